// Clip replacement, audio item timing and transcripts.

#include "edit-model/YDVideoEditModel/edits/ClipReplacement.h"

#include <algorithm>
#include <limits>

#include "edit-model/YDVideoEditModel/Timeline.h"
#include "edit-model/YDVideoEditModel/edits/Takes.h"

namespace YDVideoEditModel {

namespace {

// Floor in source seconds shared by three edits: the ends left of a cut audio item, the core of a
// folded replacement, and a trimmed item.
constexpr double shortestSource = EditLimits::minSourceSeconds;
// The picked footage may fall short of the clip by one frame at 30 fps.
constexpr double frameSlack = 1.0 / 30.0;

// Both conditions count: a project with J/L cuts on is still treated as folded when the features
// lack them.
bool shownAsStored(const EditProject& project, VideoEditorFeatures features)
{
    return project.jlCuts && features.contains(VideoEditorFeatures::jlCuts);
}

std::optional<std::size_t> indexOfClip(const EditProject& project, const QUuid& id)
{
    for (std::size_t index = 0; index < project.clips.size(); ++index)
        if (project.clips[index].id == id)
            return index;
    return std::nullopt;
}

std::optional<std::size_t> audioIndex(const EditProject& project, const QUuid& id)
{
    for (std::size_t index = 0; index < project.audio.size(); ++index)
        if (project.audio[index].id == id)
            return index;
    return std::nullopt;
}

// Timeline seconds of the clip's lead that the source can actually play.
double leadSeconds(const EditClip& clip)
{
    // The lead stops at source second 0. An in-point of 0.5 with a lead of 2 at speed 2 reaches
    // back only 0.5 source seconds, which is 0.25 on the timeline.
    return (clip.inPoint - std::max(clip.inPoint - clip.audioLead, 0.0)) / clip.speed;
}

bool hasWords(const EditProject& project, const QUuid& source)
{
    const TranscriptWords* words = project.transcripts.find(source);
    return words && !words->empty();
}

} // namespace

ClosedRange<double> soundRange(const EditClip& clip)
{
    // Only the lower end is clamped, since the source's duration is not known here. In 1, out 5,
    // lead 2 and tail 0.5 give 0 ... 5.5.
    return {std::max(clip.inPoint - clip.audioLead, 0.0), clip.outPoint + clip.audioTail};
}

double clipDuration(const EditProject& project, const QUuid& id, VideoEditorFeatures features)
{
    const auto index = indexOfClip(project, id);
    if (!index)
        throw EditError::unknownItem(id);
    const EditClip& clip = project.clips[*index];
    // For in 2, out 6, lead 1, tail 1 and speed 2, the stored view gives 4 / 2 = 2 seconds and the
    // folded one 6 / 2 = 3.
    if (shownAsStored(project, features))
        return (clip.outPoint - clip.inPoint) / clip.speed;
    const auto sound = soundRange(clip);
    return (sound.upperBound - sound.lowerBound) / clip.speed;
}

bool clipSoundStays(const EditProject& project, const QUuid& id, VideoEditorFeatures features)
{
    if (!features.contains(VideoEditorFeatures::extractAudio))
        return false;
    const auto index = indexOfClip(project, id);
    if (!index || project.clips[*index].volume != 0)
        return false;
    // The placement and the audio items must come from the same view, because folding changes clip
    // lengths and with them the times that are compared below.
    const EditProject shown = shownAsStored(project, features) ? project : project.withoutJLCuts();
    const auto placement = timeline(shown).placement(id);
    if (!placement)
        return false;
    const double middle = (placement->start + placement->end()) * 0.5;
    // Any item over the middle counts, whatever its source, and both of its ends are inclusive.
    return std::any_of(shown.audio.begin(), shown.audio.end(),
                       [&](const EditAudioItem& item) { return item.start <= middle && middle <= item.end(); });
}

bool clipSoundWasExtracted(const EditProject& project, const EditClip& clip)
{
    if (clip.volume != 0)
        return false;
    const auto sound = soundRange(clip);
    return std::any_of(project.audio.begin(), project.audio.end(), [&](const EditAudioItem& item) {
        // The comparisons are strict, so ranges that merely touch do not count: sound 2 ... 5
        // shares nothing with an item playing 5 ... 8.
        return item.source == clip.source && sound.upperBound > item.inPoint && sound.lowerBound < item.outPoint;
    });
}

// Each item of the clip's source is cut in three steps: choose the timeline stretch to clear,
// convert it to the item's source seconds, then keep what is left on either side as a head and a
// tail.
SharedList<EditAudioItem> audioCutAroundClip(const EditProject& project, int index, bool folded, const MakeID& makeID)
{
    const EditClip& old = project.clips.at(static_cast<std::size_t>(index));
    const auto sound = soundRange(old);
    const ClipPlacement stored = timeline(project).placements.at(static_cast<std::size_t>(index));
    const EditProject shownProject = folded ? project.withoutJLCuts() : project;
    const ClipPlacement shown =
        folded ? timeline(shownProject).placements.at(static_cast<std::size_t>(index)) : stored;

    std::vector<EditAudioItem> result;
    // Stored and folded items are paired by position, so this relies on withoutJLCuts keeping the
    // audio order; the smaller size keeps both reads in range.
    const std::size_t pairs = std::min(project.audio.size(), shownProject.audio.size());
    for (std::size_t i = 0; i < pairs; ++i) {
        const EditAudioItem& item = project.audio[i];
        const EditAudioItem& shownItem = shownProject.audio[i];
        if (item.source != old.source) {
            result.push_back(item);
            continue;
        }
        // The stretch of the shown timeline whose sound goes with the clip.
        double from = 0;
        double to = 0;
        // Folded, the clip's shown span already contains its lead and tail, so it needs no
        // widening.
        if (folded) {
            from = shown.start;
            to = shown.end();
        } else if (sound.upperBound > item.inPoint && sound.lowerBound < item.outPoint) {
            // This item plays some of the clip's own sound, so the stretch grows by the lead and
            // tail, converted to timeline seconds.
            from = stored.start - leadSeconds(old);
            to = stored.end() + old.audioTail / old.speed;
        } else {
            // The item plays other footage of the same source, so only the time under the clip's
            // picture is cleared.
            from = stored.start;
            to = stored.end();
        }
        // For an item starting at 10 with source 0 ... 20 at speed 1, a clip shown at 12 ... 15
        // gives cutFrom 2 and cutTo 5. The clamps keep a clip that reaches beyond the item from
        // widening it.
        const double cutFrom = std::max(item.inPoint + (from - shownItem.start) * item.speed, item.inPoint);
        const double cutTo = std::min(item.inPoint + (to - shownItem.start) * item.speed, item.outPoint);
        // After clamping, an empty or reversed stretch means the clip and the item do not overlap
        // in time.
        if (cutFrom >= cutTo) {
            result.push_back(item);
            continue;
        }
        EditAudioItem head = item;
        head.outPoint = cutFrom;
        EditAudioItem tail = item;
        tail.inPoint = cutTo;
        // Counted from the stored start, not the shown one, because the result goes into the
        // stored project. At speed 2, start 10 and 6 source seconds skipped, the tail starts at
        // 13.
        tail.start = item.start + (cutTo - item.inPoint) / item.speed;
        // Ends shorter than the minimum are dropped, so an item wholly under the clip disappears.
        const bool keepsHead = cutFrom - item.inPoint >= shortestSource;
        const bool keepsTail = item.outPoint - cutTo >= shortestSource;
        if (keepsHead)
            result.push_back(head);
        if (keepsTail) {
            // The head keeps the item's id when it stays; the tail then is a new item.
            if (keepsHead)
                tail.id = makeID();
            result.push_back(tail);
        }
    }
    // Checked on the final list, since one cut can turn an item into two.
    if (result.size() > static_cast<std::size_t>(EditLimits::maxAudioItems))
        throw EditError::limitReached(EditItemKind::audioItem);
    return SharedList<EditAudioItem>(std::move(result));
}

EditProject replacingClip(const EditProject& project, const QUuid& id, const EditorSource& source, const QUuid& newID,
                          VideoEditorFeatures features, const QSet<QUuid>& keptNeighbours, const MakeID& makeID,
                          double start)
{
    const auto found = indexOfClip(project, id);
    if (!found)
        throw EditError::unknownItem(id);
    const std::size_t index = *found;
    const EditClip& old = project.clips[index];
    const bool asStored = shownAsStored(project, features);

    // The shown length in timeline seconds is used directly as source seconds of the new footage:
    // 4 source seconds played at speed 2 ask for only 2 of the new source.
    const double length = std::max(clipDuration(project, id, features), shortestSource);
    if (start < 0)
        throw EditError::sourceTooShort();
    const double out = std::min(source.duration, start + length);
    const double available = out - start;
    // With length 5 and start 7, a source of 11.98 seconds gives a 4.98 second clip, while one of
    // 11.9 throws. A start past the source's end makes `available` negative and throws as well.
    if (available < length - frameSlack)
        throw EditError::sourceTooShort();
    // Asked of the original project, before the audio is cut; the audio, the volume and the
    // neighbours all depend on this one answer.
    const bool stays = clipSoundStays(project, id, features);

    EditProject result = project;
    if (!stays)
        result.audio = audioCutAroundClip(project, static_cast<int>(index), !asStored, makeID);

    // A clip whose sound was extracted gets its own sound back when that sound goes.
    const double volume = !stays && clipSoundWasExtracted(project, old) ? 1 : old.volume;
    // Fields not set here or just below keep EditClip's defaults, so the old clip's speed is not
    // carried over.
    EditClip clip{.id = newID, .source = source.id, .inPoint = start, .outPoint = out, .volume = volume,
                  .fit = old.fit, .zoom = old.zoom};
    clip.denoise = old.denoise;
    clip.removeBackground = old.removeBackground;

    if (asStored) {
        if (!stays) {
            // The neighbours' sound reached into footage that is gone.
            if (index > 0 && !keptNeighbours.contains(project.clips[index - 1].id)) {
                // Only the overlap facing the replaced clip is cleared; the neighbour's lead on
                // its other side stays.
                EditClip before = project.clips[index - 1];
                before.audioTail = 0;
                result.clips.set(index - 1, std::move(before));
            }
            if (index + 1 < project.clips.size() && !keptNeighbours.contains(project.clips[index + 1].id)) {
                EditClip after = project.clips[index + 1];
                after.audioLead = 0;
                result.clips.set(index + 1, std::move(after));
            }
        }
    } else {
        // The old clip's J/L shape, so that the folded view shows exactly start ... out.
        const double leadT = leadSeconds(old);
        const double tailT = old.audioTail / old.speed;
        // With start 10, available 6, lead 1 and tail 0.5, the core is 4.5: the clip runs 11 ...
        // 15.5 and its sound 10 ... 16.
        double core = available - leadT - tailT;
        double tail = std::max(tailT, 0.0);
        // When the footage is too short for the shape, the tail gives way before the lead.
        // Available 1, lead 0.8 and tail 0.5 become core 0.05, tail 0.15 and lead 0.8.
        if (core <= shortestSource) {
            core = shortestSource;
            if (available - leadT - shortestSource < tailT)
                tail = std::max(available - leadT - shortestSource, 0.0);
        }
        const double lead = std::max(available - core - tail, 0.0);
        clip.audioLead = lead;
        clip.audioTail = tail;
        clip.inPoint = start + lead;
        clip.outPoint = start + lead + core;
    }
    result.clips.set(index, std::move(clip));

    if (!source.words.empty() && !hasWords(project, source.id))
        result.transcripts.set(source.id, source.words);
    // Must come last: only once the clip and audio are replaced can it be seen whether the old
    // source is still used.
    return droppingStaleTranscripts(result);
}

EditProject setAudioItemStart(const EditProject& project, const QUuid& id, double start)
{
    const auto index = audioIndex(project, id);
    if (!index)
        throw EditError::unknownItem(id);
    EditProject result = project;
    EditAudioItem item = project.audio[*index];
    item.start = std::max(start, 0.0);
    result.audio.set(*index, std::move(item));
    return result;
}

EditProject trimAudioItem(const EditProject& project, const QUuid& id, std::optional<double> sourceDuration,
                          double newIn, double newOut)
{
    const auto index = audioIndex(project, id);
    if (!index)
        throw EditError::unknownItem(id);
    const TrimBounds bounds = audioItemTrimBounds(project, id);
    const EditAudioItem& item = project.audio[*index];
    const double in = item.inPoint;
    const double out = item.outPoint;

    // Stands for "no limit", so that std::min picks whichever bound is known.
    constexpr double unbounded = std::numeric_limits<double>::max();
    // An item already beyond its neighbour bound keeps its present out-point as the limit, so
    // touching it does not shorten it; the source's end still applies.
    const double maxOut =
        std::min(bounds.upper ? std::max(*bounds.upper, out) : unbounded, sourceDuration.value_or(unbounded));
    double minIn = bounds.lower ? std::min(in, *bounds.lower) : 0.0;
    if (minIn < 0)
        minIn = 0;
    // Never before the timeline's start.
    minIn = std::max(minIn, in - item.start * item.speed);

    double a = std::max(minIn, newIn);
    double b = std::min(maxOut, newOut);
    double latestIn = 0;
    // The exact comparison works because the unmoved edge is passed as stored. Dragging the
    // in-point of 2 ... 6 to 5.99 yields 5.95; dragging the out-point to 1 yields 2.05.
    if (newIn != in && newOut == out) {
        a = std::min(a, b - shortestSource);
        latestIn = b - shortestSource;
    } else {
        b = std::min(maxOut, std::max(b, a + shortestSource));
        latestIn = b - shortestSource;
    }
    // Reached when maxOut leaves no room after `a`: the in-point then moves back instead. The
    // tolerance ignores rounding differences.
    if (a > latestIn + EditLimits::timeTolerance)
        a = latestIn;
    a = std::max(a, 0.0);

    EditAudioItem trimmed = item;
    // The start moves with the in-point so the remaining sound keeps its timeline position: in 2
    // to 3 at speed 2 moves start 4 to 4.5.
    trimmed.start = std::max(item.start + (a - in) / item.speed, 0.0);
    trimmed.inPoint = a;
    trimmed.outPoint = std::max(b, a + shortestSource);
    EditProject result = project;
    result.audio.set(*index, std::move(trimmed));
    return result;
}

EditProject addingTranscript(const EditProject& project, const SharedList<EditWord>& words, const QUuid& source)
{
    if (words.empty() || hasWords(project, source))
        return project;
    // A transcript may arrive after its source has left the edit; it is then ignored.
    const auto used = sourceIDs(project);
    if (std::find(used.begin(), used.end(), source) == used.end())
        return project;
    EditProject result = project;
    result.transcripts.set(source, words);
    return result;
}

EditProject droppingStaleTranscripts(const EditProject& project)
{
    QSet<QUuid> used;
    for (const QUuid& source : sourceIDs(project))
        used.insert(source);
    // Lines count too, since restoring a cut line needs its source's words even when no clip plays
    // that source.
    for (const ProjectLine& line : project.lines)
        used.insert(line.source);
    const bool anyStale = std::any_of(project.transcripts.begin(), project.transcripts.end(),
                                      [&](const Transcripts::Entry& entry) { return !used.contains(entry.first); });
    if (!anyStale)
        return project;
    EditProject result = project;
    result.transcripts.keepOnly([&](const QUuid& source, const TranscriptWords&) { return used.contains(source); });
    return result;
}

} // namespace YDVideoEditModel
