// The document's limits and cross-record rules, checked in a fixed order; the first
// broken rule is reported in its exact words.

#include <algorithm>
#include <span>
#include <vector>

#include <QSet>

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/Text.h"
#include "edit-model/YDVideoEditModel/values/EditLimits.h"

namespace YDVideoEditModel {

namespace {

// Throwing ends the whole validation, so the checks below need no return after a failure and may
// rely on the rules tested before them.
[[noreturn]] void fail(const QString& reason)
{
    throw InvalidEditProject(reason);
}

[[noreturn]] void fail(const char* reason)
{
    throw InvalidEditProject(QString::fromUtf8(reason));
}

// A reason built around a limit, such as "A text is 1 ... 500 characters".
QString aroundLimit(const char* lead, int limit, const char* tail)
{
    // For example, "At most ", 3 and " videos show at once" give "At most 3 videos show at once".
    return QString::fromUtf8(lead) + QString::number(limit) + QString::fromUtf8(tail);
}

// Spans below 0.049999 break the rule; the tolerance keeps edits that land a hair
// under 0.05 valid. A NaN span breaks it too.
bool tooShort(double inPoint, double outPoint)
{
    // Measured in source seconds, without the speed: a clip from 1 to 1.06 passes at speed 2
    // although it plays for only 0.03 seconds, while one from 1 to 1.04 fails at any speed.
    return !(outPoint - inPoint >= 0.049999);
}

void checkCount(std::size_t count, int limit, const char* name)
{
    // A count equal to the limit passes. With a limit of 10, 12 clips would be reported as "12
    // clips is over the limit of 10".
    if (count > static_cast<std::size_t>(limit))
        fail(QString::number(count) + QLatin1Char(' ') + QString::fromUtf8(name)
             + QStringLiteral(" is over the limit of ") + QString::number(limit));
}

void checkKeyframeList(const EditKeyframes& keyframes)
{
    if (keyframes.size() > static_cast<std::size_t>(EditLimits::maxKeyframes))
        fail(aroundLimit("An item has at most ", EditLimits::maxKeyframes, " keyframes"));
    // Times must rise strictly, so two keyframes at the same time fail, as does a NaN time beside
    // another keyframe. Lists of none or one have nothing to compare.
    for (std::size_t index = 1; index < keyframes.size(); ++index)
        if (!(keyframes[index - 1].time < keyframes[index].time))
            fail("An item's keyframes come one after another");
}

void checkLines(const SharedList<ProjectLine>& lines)
{
    // All ids are gathered before any line is examined, because a take may name a line that comes
    // later in the list.
    QSet<QUuid> ids;
    ids.reserve(static_cast<qsizetype>(lines.size()));
    for (const auto& line : lines) {
        if (ids.contains(line.id))
            fail("Line ids must be unique in the project");
        ids.insert(line.id);
    }
    for (const auto& line : lines) {
        // A line naming itself needs its own test, since its id is in the set and would pass the
        // lookup.
        if (line.takeOf && (*line.takeOf == line.id || !ids.contains(*line.takeOf)))
            fail("A line is a take of another line of the project");
        // Equal times are allowed here, unlike for texts and images; the negated form also rejects
        // NaN.
        if (!(line.start <= line.end))
            fail("A line ends no earlier than it starts");
        if (line.pieces.empty() || line.pieces.size() > static_cast<std::size_t>(EditLimits::maxLinePieces))
            fail(aroundLimit("A line has 1 ... ", EditLimits::maxLinePieces, " pieces"));
        for (const auto& piece : line.pieces)
            if (tooShort(piece.inPoint, piece.outPoint))
                fail("A line's piece lasts at least 0.05 source seconds");
        if (line.keptBecause && line.cut)
            fail("Only a kept line says why it was kept");
        // The cut reason and the spoken overlay go together in both directions: a cue without one
        // fails in this branch, and any other line that has one fails in the branch after it.
        if (!line.keptBecause && line.cut == LineCutReason::spokenOverlay) {
            // Must come before the length check below, which dereferences the overlay.
            if (!line.spokenOverlay)
                fail("A spoken overlay cue carries what it asked for");
            if (line.takeOf)
                fail("A spoken overlay cue is never another take of a line");
            if (!hasGraphemeCountIn(line.spokenOverlay->asked, 1, EditLimits::maxAskedCharacters))
                fail(aroundLimit("What a cue asked for is 1 ... ", EditLimits::maxAskedCharacters, " characters"));
        } else if (line.spokenOverlay) {
            fail("Only a spoken overlay cue carries a spoken overlay");
        }
    }
}

// Each word alone; the chunks of a list that it shares with the words checked last
// (`checked`) are those words, checked already, so an edit of a few words checks those.
void checkWords(const Transcripts& transcripts, const std::optional<Transcripts>& checked)
{
    for (const auto& [source, words] : transcripts) {
        // The count is tested even for a list that was checked before, since the chunk walk below
        // looks only at single words.
        if (words.size() > static_cast<std::size_t>(EditLimits::maxTranscriptWords))
            fail(aroundLimit("A transcript has at most ", EditLimits::maxTranscriptWords, " words"));
        // A broken rule leaves the walk by exception, so no later chunk is read.
        const auto check = [](std::size_t, std::span<const EditWord> chunk) {
            for (const auto& word : chunk) {
                if (!hasGraphemeCountIn(word.text, 1, EditLimits::maxWordCharacters))
                    fail(aroundLimit("A word is 1 ... ", EditLimits::maxWordCharacters, " characters"));
                // No emoji is fine, but an empty one fails with zero clusters. A flag made of two
                // code points, four UTF-16 units, counts as one.
                if (word.emoji && !hasGraphemeCountIn(*word.emoji, 1, 1))
                    fail("A word's emoji is one grapheme");
            }
        };
        // An edit shares every chunk it did not change with the words it changed, and
        // the subtrees of them: only the path down to what it changed is read.
        if (const TranscriptWords* before = checked ? checked->find(source) : nullptr)
            words.forEachChunkNotIn(*before, check);
        else
            words.forEachChunk(check);
    }
}

} // namespace

// Throws InvalidEditProject on a broken rule; otherwise the result tells whether the words had to
// be checked. The argument must hold transcripts that passed before, because whatever is shared
// with them is skipped: a bad word in a shared chunk would go unnoticed. Without it, every word is
// read.
bool EditProject::validate(const std::optional<Transcripts>& validatedTranscripts) const
{
    // Counts come first, so the loops below run over lists of limited size.
    checkCount(clips.size(), EditLimits::maxClips, "clips");
    checkCount(audio.size(), EditLimits::maxAudioItems, "audio items");
    checkCount(texts.size(), EditLimits::maxTexts, "texts");
    checkCount(images.size(), EditLimits::maxImages, "images");
    checkCount(videos.size(), EditLimits::maxVideos, "videos");
    checkCount(transcripts.size(), EditLimits::maxTranscripts, "transcripts");
    checkCount(lines.size(), EditLimits::maxLines, "lines");

    // One id space for every item on the timeline (lines have their own).
    QSet<QUuid> ids;
    ids.reserve(static_cast<qsizetype>(clips.size() + audio.size() + texts.size() + images.size() + videos.size()));
    // One set serves all five kinds, so a text with the id of a clip fails just like two clips
    // with the same id.
    const auto addId = [&ids](const QUuid& id) {
        if (ids.contains(id))
            fail("Item ids must be unique in the project");
        ids.insert(id);
    };
    for (const auto& clip : clips)
        addId(clip.id);
    for (const auto& item : audio)
        addId(item.id);
    for (const auto& text : texts)
        addId(text.id);
    for (const auto& image : images)
        addId(image.id);
    for (const auto& layer : videos)
        addId(layer.id);

    for (const auto& clip : clips)
        if (tooShort(clip.inPoint, clip.outPoint))
            fail("A clip lasts at least 0.05 source seconds");
    for (const auto& item : audio)
        if (tooShort(item.inPoint, item.outPoint))
            fail("An audio item lasts at least 0.05 source seconds");
    for (const auto& layer : videos)
        if (tooShort(layer.inPoint, layer.outPoint))
            fail("A video lasts at least 0.05 source seconds");
    // The 3 in the message is a literal, so it does not follow a change to what
    // exceedsVideosAtOnce tests.
    if (exceedsVideosAtOnce())
        fail(aroundLimit("At most ", 3, " videos show at once"));

    for (const auto& text : texts) {
        // A text of zero length fails, as does a NaN time; the 0.05 minimum applies to source
        // spans and not here.
        if (!(text.start < text.end))
            fail("A text ends after it starts");
        if (!hasGraphemeCountIn(text.text, 1, EditLimits::maxTextCharacters))
            fail(aroundLimit("A text is 1 ... ", EditLimits::maxTextCharacters, " characters"));
    }
    for (const auto& image : images)
        if (!(image.start < image.end))
            fail("An image ends after it starts");

    for (const auto& clip : clips)
        checkKeyframeList(clip.keyframes);
    for (const auto& text : texts)
        checkKeyframeList(text.keyframes);
    for (const auto& image : images)
        checkKeyframeList(image.keyframes);
    for (const auto& layer : videos)
        checkKeyframeList(layer.keyframes);
    // The comparison is exact, so 0.999 fails as well as 0. It runs after the loops above have
    // tested every keyframe list for length and order.
    for (const auto& clip : clips)
        for (const auto& keyframe : clip.keyframes)
            if (keyframe.opacity != 1)
                fail("A clip's keyframes have no opacity");

    checkLines(lines);

    // The words did not change since they were last checked (usually the very same
    // storage, so this ends at once).
    if (validatedTranscripts && *validatedTranscripts == transcripts)
        return false;
    // Reached when the words differ or none were passed in; even then, chunks shared with the
    // earlier words are not read again.
    checkWords(transcripts, validatedTranscripts);
    return true;
}

// Walks the records by hand and stops at the first unknown field. A new kind of record with
// unknownFields must be added here, or its fields would not be reported. A project without any is
// read in full, down to each word and keyframe.
bool EditProject::hasUnknownFields() const
{
    const auto anyKeyframe = [](const EditKeyframes& keyframes) {
        for (const auto& keyframe : keyframes)
            if (!keyframe.unknownFields.isEmpty())
                return true;
        return false;
    };
    if (!unknownFields.isEmpty())
        return true;
    for (const auto& clip : clips)
        if (!clip.unknownFields.isEmpty() || anyKeyframe(clip.keyframes))
            return true;
    for (const auto& item : audio)
        if (!item.unknownFields.isEmpty())
            return true;
    // A word's place is optional and is tested before its fields are read.
    for (const auto& [source, words] : transcripts)
        for (const auto& word : words)
            if (!word.unknownFields.isEmpty() || (word.place && !word.place->unknownFields.isEmpty()))
                return true;
    const CaptionLook& look = captions.look;
    // Stroke, shadow, glow and box may be absent and count only when set; the active and pacing
    // parts are read without such a test.
    if (!captions.unknownFields.isEmpty() || !look.unknownFields.isEmpty()
        || (look.stroke && !look.stroke->unknownFields.isEmpty())
        || (look.shadow && !look.shadow->unknownFields.isEmpty())
        || (look.glow && !look.glow->unknownFields.isEmpty()) || (look.box && !look.box->unknownFields.isEmpty())
        || !look.active.unknownFields.isEmpty() || !look.pacing.unknownFields.isEmpty())
        return true;
    if (!audioCleanup.unknownFields.isEmpty())
        return true;
    for (const auto& text : texts)
        if (!text.unknownFields.isEmpty() || anyKeyframe(text.keyframes))
            return true;
    for (const auto& image : images)
        if (!image.unknownFields.isEmpty() || anyKeyframe(image.keyframes))
            return true;
    // Three levels can hold unknown fields here: the line, its spoken overlay if it has one, and
    // each of its pieces.
    for (const auto& line : lines) {
        if (!line.unknownFields.isEmpty() || (line.spokenOverlay && !line.spokenOverlay->unknownFields.isEmpty()))
            return true;
        for (const auto& piece : line.pieces)
            if (!piece.unknownFields.isEmpty())
                return true;
    }
    // The crop has unknown fields of its own, apart from those of its layer.
    for (const auto& layer : videos)
        if (!layer.unknownFields.isEmpty() || !layer.crop.unknownFields.isEmpty() || anyKeyframe(layer.keyframes))
            return true;
    return false;
}

} // namespace YDVideoEditModel
