/*
 * Groups line readings into takes and linked takes into groups, offers a choice where a group has
 * both a playing and an unused take, and carries out the swap. choosingTake derives the choices
 * afresh from the project it is given, so the ids are checked against its present state. It then
 * cuts the playing lines, restores the chosen ones at the freed slot, moves the timed items and
 * derives the punch-in, each step working on the result of the one before. The trim bounds of
 * audio items are worked out apart from all this.
 */
#include "edit-model/YDVideoEditModel/edits/Takes.h"

#include <algorithm>
#include <limits>

#include <QSet>
#include <QStringList>

#include "edit-model/YDVideoEditModel/Timeline.h"
#include "edit-model/YDVideoEditModel/edits/PunchIn.h"
#include "edit-model/YDVideoEditModel/values/EditError.h"

namespace YDVideoEditModel {

// Looks at the stored reasons, not at whether the lines play: a take removed in the editor has no
// reason and still counts as uncut.
bool LineTake::isUncut() const
{
    return std::none_of(lines.begin(), lines.end(), [](const ProjectLine& line) { return line.cut.has_value(); });
}

std::optional<LineKeptReason> LineTake::keptBecause() const
{
    for (const ProjectLine& line : lines) {
        if (line.keptBecause)
            return line.keptBecause;
    }
    return std::nullopt;
}

namespace {

// The readings are pointers into the caller's vector, which must outlive the groups and stay
// unchanged; `take` holds copies that can be handed out.
struct ReadTake {
    std::vector<const LineReading*> readings;
    LineTake take;
};

// A named id can belong to a line whose own take is left out for having no words, so it need not
// be found among `takes`.
struct TakeGroup {
    std::vector<QUuid> named; // ids some line names as its takeOf, each once
    std::vector<ReadTake> takes;
};

// Takes are the lines sharing a take key (their `take`, else their own id); groups join
// takes through `takeOf` links, following them from take to take.
std::vector<TakeGroup> takeGroups(const std::vector<LineReading>& readings)
{
    QHash<QUuid, std::vector<const LineReading*>> takes;
    // The order in which keys are first met. A QHash has no order to rely on, and groups and their
    // takes are to follow the script.
    std::vector<QUuid> keys;
    QHash<QUuid, QUuid> keyOfLine;
    for (const LineReading& reading : readings) {
        // A spoken overlay cue is a request for a picture, not a reading of the script.
        if (reading.line.cut == LineCutReason::spokenOverlay)
            continue;
        // Two lines sharing take T form one take; a line without a take is a take by itself under
        // its own id.
        const QUuid key = reading.line.take.value_or(reading.line.id);
        auto found = takes.find(key);
        if (found == takes.end()) {
            keys.push_back(key);
            found = takes.insert(key, {});
        }
        found->push_back(&reading);
        keyOfLine.insert(reading.line.id, key);
    }

    // Links from a take key to another of the same group; a key without an entry is the root of
    // its group. Links are made only between two different roots, so no cycle arises and the walk
    // up ends.
    QHash<QUuid, QUuid> parent;
    const auto root = [&](QUuid key) {
        for (auto up = parent.constFind(key); up != parent.constEnd() && *up != key; up = parent.constFind(key))
            key = *up;
        return key;
    };
    for (const LineReading& reading : readings) {
        const auto& takeOf = reading.line.takeOf;
        // Links from an overlay cue, or to a line that is a cue or has no reading, join nothing.
        if (!takeOf || !keyOfLine.contains(reading.line.id) || !keyOfLine.contains(*takeOf))
            continue;
        // Roots are linked, not the keys themselves, as a second insert for one key would replace
        // its first link and split the group. With B a take of A and C a take of B, B links to A,
        // and C then links straight to A, the root of B.
        const QUuid from = root(keyOfLine.value(reading.line.id));
        const QUuid to = root(keyOfLine.value(*takeOf));
        if (from != to)
            parent.insert(from, to);
    }

    std::vector<TakeGroup> groups;
    QHash<QUuid, std::size_t> groupOfRoot;
    for (const QUuid& key : keys) {
        const std::vector<const LineReading*>& takeReadings = takes.value(key);
        // One line with words is enough to keep the take, and its wordless lines then stay in it.
        const bool worded = std::any_of(takeReadings.begin(), takeReadings.end(),
                                        [](const LineReading* reading) { return !reading->words.empty(); });
        if (!worded)
            continue;
        const QUuid top = root(key);
        auto group = groupOfRoot.constFind(top);
        if (group == groupOfRoot.constEnd()) {
            // An index and not a pointer, because adding groups can move the earlier ones in
            // memory.
            group = groupOfRoot.insert(top, groups.size());
            groups.emplace_back();
        }
        ReadTake read{takeReadings, {}};
        QStringList words;
        for (const LineReading* reading : takeReadings) {
            read.take.lines.push_back(reading->line);
            for (const LineReading::Word& word : reading->words)
                words << word.word.text;
            // Adds up the pieces without the gaps between them: [1, 3] and [5, 6] give 3 seconds,
            // not 5.
            for (const LinePiece& piece : reading->line.pieces)
                read.take.length += piece.outPoint - piece.inPoint;
            read.take.plays = read.take.plays || reading->playing.has_value();
        }
        read.take.words = words.join(u' ');
        groups[*group].takes.push_back(std::move(read));
    }

    // A separate pass, as the groups have to exist before ids are attached to them. A group whose
    // takes all lack words was never made and is passed over.
    for (const LineReading& reading : readings) {
        const auto& takeOf = reading.line.takeOf;
        if (!takeOf || !keyOfLine.contains(*takeOf))
            continue;
        const auto group = groupOfRoot.constFind(root(keyOfLine.value(*takeOf)));
        if (group == groupOfRoot.constEnd())
            continue;
        std::vector<QUuid>& named = groups[*group].named;
        if (std::find(named.begin(), named.end(), *takeOf) == named.end())
            named.push_back(*takeOf);
    }
    return groups;
}

// Whether the lines' footage also serves as an audio item (the sound of a spoken
// overlay, say): such a take is never the playing take of a choice.
bool feedsAudioItem(const EditProject& project, const std::vector<ProjectLine>& lines)
{
    // The comparisons are strict, so footage that only touches does not count: a span [4, 6] and
    // an item from 6 to 8 do not overlap.
    for (const ProjectLine& line : lines) {
        const SourceRange span = footageSpan(line);
        for (const EditAudioItem& item : project.audio) {
            if (item.source == line.source && item.inPoint < span.upperBound && span.lowerBound < item.outPoint)
                return true;
        }
    }
    return false;
}

// Moves the timed items after a swap at `at` that took out `removed` seconds and put in
// `inserted`: items after the removed footage follow it, items that started inside it
// past the new footage's end start at that end.
EditProject shiftingOverlays(const EditProject& project, double at, double removed, double inserted)
{
    // With at 10, removed 4 and inserted 2: a start of 16 becomes 14 and 14 becomes 12, following
    // the footage; 13 lies past the new end and becomes 12; 11 and 10 stay.
    const auto newStart = [&](double start) {
        // The tolerance lets an item that rounding put just short of the removed footage's end
        // still move with what follows.
        if (start >= at + removed - EditLimits::timeTolerance)
            return start + inserted - removed;
        if (start > at && start > at + inserted)
            return at + inserted;
        return start;
    };

    EditProject result = project;
    std::vector<QUuid> moved;
    const auto shiftSpans = [&](auto& items) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            const double start = newStart(items[i].start);
            if (start == items[i].start)
                continue;
            auto item = items[i];
            // Start and end move by the same amount, which keeps the item's length.
            const double by = start - item.start;
            item.start += by;
            item.end += by;
            moved.push_back(item.id);
            items.set(i, std::move(item));
        }
    };
    shiftSpans(result.texts);
    shiftSpans(result.images);
    for (std::size_t i = 0; i < result.videos.size(); ++i) {
        const double start = newStart(result.videos[i].start);
        if (start == result.videos[i].start)
            continue;
        // Only the start is written here, while texts and images also have an end to move along.
        EditVideoLayer layer = result.videos[i];
        layer.start = start;
        moved.push_back(layer.id);
        result.videos.set(i, std::move(layer));
    }
    // Audio items move by the same rule but are not added to `moved`, so their ids are not passed
    // to the track step below.
    if (!result.audio.empty()) {
        for (EditAudioItem& item : result.audio.mutate())
            item.start = newStart(item.start);
    }
    // Runs after all items have moved, so that tracks are settled against final times and not
    // against items still at their old place.
    for (const QUuid& id : moved)
        result = result.normalizedLayerTracks(id);
    return result;
}

} // namespace

std::vector<TakeChoice> takeChoicesFromReadings(const EditProject& project, const std::vector<LineReading>& readings)
{
    // Script position of each line id, the first one if an id occurs twice; used to find which
    // named line comes first.
    QHash<QUuid, int> lineIndex;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        if (!lineIndex.contains(readings[i].line.id))
            lineIndex.insert(readings[i].line.id, static_cast<int>(i));
    }

    struct Choice {
        double start;
        TakeChoice choice;
    };
    std::vector<Choice> choices;
    for (const TakeGroup& group : takeGroups(readings)) {
        const LineReading* picked = nullptr;
        const ReadTake* pickedTake = nullptr;
        // Among the takes that play and feed no audio item, the line starting earliest on the
        // timeline decides the playing take. Strict comparison leaves a tie with the take met
        // first.
        for (const ReadTake& take : group.takes) {
            if (!take.take.plays || feedsAudioItem(project, take.take.lines))
                continue;
            for (const LineReading* reading : take.readings) {
                if (reading->playing
                    && (!picked || reading->playing->time.lowerBound < picked->playing->time.lowerBound)) {
                    picked = reading;
                    pickedTake = &take;
                }
            }
        }
        if (!picked)
            continue;
        // With every take playing there is nothing to swap in; this also drops a group with a
        // single take.
        if (std::all_of(group.takes.begin(), group.takes.end(), [](const ReadTake& take) { return take.take.plays; }))
            continue;

        TakeChoice choice;
        std::optional<int> firstNamed;
        // The id comes from the script and not from what plays, so it stays the same when a swap
        // makes another take of the group the playing one.
        for (const QUuid& id : group.named) {
            const int index = lineIndex.value(id, std::numeric_limits<int>::max());
            if (!firstNamed || index < *firstNamed) {
                firstNamed = index;
                choice.id = id;
            }
        }
        if (!firstNamed)
            choice.id = picked->line.id;
        choice.line = picked->line.id;
        // Clip indexes in the readings are positions in project.clips, so the readings must have
        // been made from this very project.
        choice.clip = project.clips[static_cast<std::size_t>(picked->playing->clips.lowerBound)].id;
        choice.playing = pickedTake->take;
        for (const ReadTake& take : group.takes) {
            // Other playing takes are left out. If A plays at 3 s, B does not play and C plays at
            // 9 s, the choice is between A and B.
            if (!take.take.plays || take.take.id() == choice.playing.id())
                choice.takes.push_back(take.take);
        }
        choices.push_back({picked->playing->time.lowerBound, std::move(choice)});
    }
    // Stable, so that choices starting at the same time keep group order.
    std::stable_sort(choices.begin(), choices.end(), [](const Choice& a, const Choice& b) { return a.start < b.start; });

    std::vector<TakeChoice> result;
    result.reserve(choices.size());
    for (Choice& choice : choices)
        result.push_back(std::move(choice.choice));
    return result;
}

std::vector<TakeChoice> takeChoices(const EditProject& project)
{
    return takeChoicesFromReadings(project, lineReadings(project));
}

EditProject choosingTake(const EditProject& project, const QUuid& choiceID, const QUuid& takeID, const MakeID& makeID)
{
    const std::vector<LineReading> readings = lineReadings(project);
    const std::vector<TakeChoice> choices = takeChoicesFromReadings(project, readings);
    const auto choice = std::find_if(choices.begin(), choices.end(),
                                     [&](const TakeChoice& candidate) { return candidate.id == choiceID; });
    if (choice == choices.end())
        throw EditError::unknownItem(takeID);
    // The playing take is in this list too, hence the second test: choosing it again throws and
    // does not swap it for itself.
    const auto take = std::find_if(choice->takes.begin(), choice->takes.end(), [&](const LineTake& candidate) {
        return candidate.id() == takeID && !candidate.plays;
    });
    if (take == choice->takes.end())
        throw EditError::unknownItem(takeID);

    QSet<QUuid> playingLines;
    for (const LineReading& reading : readings) {
        if (reading.playing)
            playingLines.insert(reading.line.id);
    }
    // A take plays as soon as one of its lines does, so it may hold lines without playing footage;
    // only the playing ones are handed over to be cut.
    std::vector<ProjectLine> outgoing;
    for (const ProjectLine& line : choice->playing.lines) {
        if (playingLines.contains(line.id))
            outgoing.push_back(line);
    }

    const std::optional<LinesCut> cut = cuttingLines(project, outgoing, makeID);
    if (!cut)
        throw EditError::unknownItem(takeID);
    // Copied from the project as it was before the cut, since the clip may no longer be in
    // cut->project.
    std::optional<EditClip> neighbour;
    for (const EditClip& clip : project.clips) {
        if (clip.id == choice->clip) {
            neighbour = clip;
            break;
        }
    }
    const std::optional<EditProject> restored = restoringLines(cut->project, take->lines, cut->slot, neighbour, makeID);
    if (!restored)
        throw EditError::unknownItem(takeID);

    // The slot is a clip position in the cut project, so its start is where the new footage goes
    // in. A slot past the last clip means the end of the timeline.
    const Timeline cutTimeline = timeline(cut->project);
    const double at = static_cast<std::size_t>(cut->slot) < cutTimeline.placements.size()
                          ? cutTimeline.placements[static_cast<std::size_t>(cut->slot)].start
                          : cutTimeline.duration;
    // Both lengths are measured against the cut project. If the timeline goes from 60 s to 56 s by
    // the cut and to 59 s by the restore, 4 s were removed and 3 s inserted, and items after the
    // swap move 1 s earlier.
    const double removed = timeline(project).duration - cutTimeline.duration;
    const double inserted = timeline(*restored).duration - cutTimeline.duration;
    return applyingPunchIn(shiftingOverlays(*restored, at, removed, inserted));
}

// For an item from 10 to 15 with others of its source at [2, 6], [7, 9] and [20, 25], the bounds
// are 9 and 20. An item overlapping it by more than the tolerance, say [12, 18], sets no bound.
TrimBounds audioItemTrimBounds(const EditProject& project, const QUuid& itemID)
{
    const auto item = std::find_if(project.audio.begin(), project.audio.end(),
                                   [&](const EditAudioItem& candidate) { return candidate.id == itemID; });
    if (item == project.audio.end())
        throw EditError::unknownItem(itemID);
    TrimBounds bounds;
    for (const EditAudioItem& other : project.audio) {
        if (other.id == item->id || other.source != item->source)
            continue;
        // value_or supplies the candidate itself while no bound is set, so the first one found is
        // taken as it is. The tolerance keeps a neighbour that touches the item counted as a bound
        // despite rounding.
        if (other.outPoint <= item->inPoint + EditLimits::timeTolerance)
            bounds.lower = std::max(bounds.lower.value_or(other.outPoint), other.outPoint);
        if (other.inPoint >= item->outPoint - EditLimits::timeTolerance)
            bounds.upper = std::min(bounds.upper.value_or(other.inPoint), other.inPoint);
    }
    return bounds;
}

} // namespace YDVideoEditModel
