#include "edit-model/YDVideoEditModel/LineCuts.h"

#include <algorithm>

#include "edit-model/YDVideoEditModel/EditError.h"
#include "edit-model/YDVideoEditModel/PunchIn.h"
#include "edit-model/YDVideoEditModel/TimelineWords.h"

namespace YDVideoEditModel {

UsedFootage usedFootage(const EditProject& project)
{
    UsedFootage used;
    for (const EditClip& clip : project.clips)
        used[clip.source].push_back({clip.inPoint, clip.outPoint});
    return used;
}

SourceRange footageSpan(const ProjectLine& line)
{
    SourceRange span{line.start, line.end};
    for (const LinePiece& piece : line.pieces) {
        span.lowerBound = std::min(span.lowerBound, piece.inPoint);
        span.upperBound = std::max(span.upperBound, piece.outPoint);
    }
    return span;
}

std::vector<SourceRange> subtractRanges(const SourceRange& range, std::span<const SourceRange> cuts)
{
    std::vector<SourceRange> remaining{range};
    for (const SourceRange& cut : cuts) {
        std::vector<SourceRange> next;
        next.reserve(remaining.size() + 1);
        for (const SourceRange& piece : remaining) {
            if (!(cut.lowerBound < piece.upperBound && piece.lowerBound < cut.upperBound)) {
                next.push_back(piece);
                continue;
            }
            if (piece.lowerBound < cut.lowerBound)
                next.push_back({piece.lowerBound, cut.lowerBound});
            if (cut.upperBound < piece.upperBound)
                next.push_back({cut.upperBound, piece.upperBound});
        }
        remaining = std::move(next);
    }
    return remaining;
}

std::vector<SourceRange> unshownPieces(const ProjectLine& line, UsedFootage& used)
{
    std::vector<LinePiece> pieces = line.pieces.vector();
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const LinePiece& a, const LinePiece& b) { return a.inPoint < b.inPoint; });
    std::vector<SourceRange> unshown;
    for (const LinePiece& piece : pieces) {
        const auto shown = used.constFind(line.source);
        const std::vector<SourceRange> remainders =
            shown == used.constEnd() ? std::vector<SourceRange>{{piece.inPoint, piece.outPoint}}
                                     : subtractRanges({piece.inPoint, piece.outPoint}, *shown);
        for (const SourceRange& remainder : remainders) {
            if (remainder.upperBound - remainder.lowerBound >= minimumPieceLength) {
                unshown.push_back(remainder);
                used[line.source].push_back(remainder);
            }
        }
    }
    return unshown;
}

int restoreSlot(int readingIndex, const std::vector<LineReading>& readings, int clipCount)
{
    for (int i = readingIndex - 1; i >= 0; --i) {
        if (const auto& playing = readings[static_cast<std::size_t>(i)].playing)
            return playing->clips.upperBound + 1;
    }
    for (auto i = static_cast<std::size_t>(readingIndex) + 1; i < readings.size(); ++i) {
        if (const auto& playing = readings[i].playing)
            return playing->clips.lowerBound;
    }
    return clipCount;
}

std::optional<EditClip> neighbourClip(const EditProject& project, int slot)
{
    if (project.clips.empty())
        return std::nullopt;
    return project.clips[slot > 0 ? static_cast<std::size_t>(slot - 1) : 0];
}

std::optional<LinesCut> cuttingLines(const EditProject& project, std::span<const ProjectLine> lines,
                                     const MakeID& makeID)
{
    // By source, in the order first met; a few lines at most, so a list beats hashing
    // the source of every clip.
    std::vector<std::pair<QUuid, std::vector<SourceRange>>> cutRanges;
    for (const ProjectLine& line : lines) {
        auto entry = std::find_if(cutRanges.begin(), cutRanges.end(),
                                  [&](const auto& ranges) { return ranges.first == line.source; });
        if (entry == cutRanges.end())
            entry = cutRanges.insert(cutRanges.end(), {line.source, {}});
        entry->second.push_back(footageSpan(line));
    }
    if (project.clips.empty())
        return std::nullopt;

    std::vector<EditClip> clips;
    clips.reserve(project.clips.size() + 1);
    std::optional<int> slot;
    QHash<QUuid, std::shared_ptr<const MidpointIndex>> indexes;
    for (const EditClip& clip : project.clips) {
        std::vector<SourceRange> overlapping;
        if (const auto ranges = std::find_if(cutRanges.begin(), cutRanges.end(),
                                             [&](const auto& entry) { return entry.first == clip.source; });
            ranges != cutRanges.end()) {
            for (const SourceRange& range : ranges->second) {
                if (range.upperBound > clip.inPoint && range.lowerBound < clip.outPoint)
                    overlapping.push_back(range);
            }
        }
        if (overlapping.empty()) {
            clips.push_back(clip);
            continue;
        }
        double firstCut = overlapping.front().lowerBound;
        for (const SourceRange& range : overlapping)
            firstCut = std::min(firstCut, range.lowerBound);

        auto index = indexes.find(clip.source);
        if (index == indexes.end())
            index = indexes.insert(clip.source, MidpointIndex::shared(project.transcripts.value(clip.source)));
        const auto& entries = (*index)->entries;

        for (const SourceRange& remainder : subtractRanges({clip.inPoint, clip.outPoint}, overlapping)) {
            if (remainder.upperBound - remainder.lowerBound < minimumPieceLength)
                continue;
            // Footage without a word left in it (the breath around a cut line) goes too.
            const auto word = std::partition_point(entries.begin(), entries.end(), [&](const auto& entry) {
                return entry.midpoint < remainder.lowerBound;
            });
            if (word == entries.end() || word->midpoint > remainder.upperBound)
                continue;
            if (!slot && remainder.lowerBound >= firstCut)
                slot = static_cast<int>(clips.size());
            EditClip piece = clip;
            if (remainder.lowerBound > clip.inPoint) {
                piece.id = makeID();
                piece.inPoint = remainder.lowerBound;
                piece.audioLead = 0;
            }
            if (remainder.upperBound < clip.outPoint) {
                piece.outPoint = remainder.upperBound;
                piece.audioTail = 0;
            }
            clips.push_back(std::move(piece));
        }
        if (!slot)
            slot = static_cast<int>(clips.size());
    }
    if (!slot)
        return std::nullopt;
    if (clips.size() > static_cast<std::size_t>(EditLimits::maxClips))
        throw EditError::limitReached(EditItemKind::clip);

    LinesCut cut{project, *slot};
    cut.project.clips = SharedList<EditClip>(std::move(clips));
    return cut;
}

std::optional<EditProject> restoringLines(const EditProject& project, std::span<const ProjectLine> lines, int slot,
                                          const std::optional<EditClip>& neighbour, const MakeID& makeID)
{
    UsedFootage used = usedFootage(project);
    std::vector<EditClip> restored;
    for (const ProjectLine& line : lines) {
        for (const SourceRange& piece : unshownPieces(line, used)) {
            EditClip clip(makeID(), line.source, piece.lowerBound, piece.upperBound, neighbour ? neighbour->speed : 1,
                          neighbour ? neighbour->volume : 1, 0, 0, neighbour ? neighbour->fit : EditFit::fill, 1,
                          neighbour ? neighbour->denoise : 0);
            restored.push_back(std::move(clip));
        }
    }
    if (restored.empty())
        return std::nullopt;
    if (project.clips.size() + restored.size() > static_cast<std::size_t>(EditLimits::maxClips))
        throw EditError::limitReached(EditItemKind::clip);

    EditProject result = project;
    std::vector<EditClip>& clips = result.clips.mutate();
    const auto at = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(slot, 0)), 0, clips.size());
    clips.insert(clips.begin() + static_cast<std::ptrdiff_t>(at), restored.begin(), restored.end());
    return result;
}

namespace {

std::size_t lineIndexOf(const EditProject& project, const QUuid& lineID)
{
    const auto& lines = project.lines.vector();
    const auto found =
        std::find_if(lines.begin(), lines.end(), [&](const ProjectLine& line) { return line.id == lineID; });
    if (found == lines.end())
        throw EditError::unknownItem(lineID);
    return static_cast<std::size_t>(found - lines.begin());
}

// Which lines play, answered from the clips and the sources' kept word indexes rather
// than by reading every line's words: a tap cuts or restores one line, and most of what
// a full reading makes would be thrown away.
class LinePlay {
public:
    explicit LinePlay(const EditProject& project)
        : project_(project)
    {
    }

    // Whether the line's source has a word within the line's times.
    bool hasWords(const ProjectLine& line) const
    {
        return hasWordsWithin(project_, line.source, {line.start, line.end});
    }

    // The lowest to highest index of the clips playing a word of the line (its
    // reading's `playing->clips`); none when none plays.
    std::optional<ClosedRange<int>> playingClips(const ProjectLine& line) const
    {
        if (!clipsBySource_) {
            // One line: a look at every clip is cheaper than sorting them by source.
            std::shared_ptr<const MidpointIndex> index;
            std::optional<ClosedRange<int>> playing;
            int at = 0;
            for (const EditClip& clip : project_.clips) {
                if (clip.source == line.source) {
                    if (!index)
                        index = MidpointIndex::of(project_, line.source);
                    note(*index, line, clip, at, playing);
                }
                ++at;
            }
            return playing;
        }
        const auto clips = clipsBySource_->constFind(line.source);
        if (clips == clipsBySource_->constEnd())
            return std::nullopt;
        const std::shared_ptr<const MidpointIndex> index = MidpointIndex::of(project_, line.source);
        std::optional<ClosedRange<int>> playing;
        for (const int at : *clips)
            note(*index, line, project_.clips[static_cast<std::size_t>(at)], at, playing);
        return playing;
    }

    // restoreSlot, asking only the lines it needs.
    int restoreSlot(std::size_t lineIndex)
    {
        if (!clipsBySource_) {
            clipsBySource_.emplace();
            int at = 0;
            for (const EditClip& clip : project_.clips)
                (*clipsBySource_)[clip.source].push_back(at++);
        }
        const auto& lines = project_.lines;
        for (std::size_t i = lineIndex; i-- > 0;) {
            if (const auto playing = playingClips(lines[i]))
                return playing->upperBound + 1;
        }
        for (std::size_t i = lineIndex + 1; i < lines.size(); ++i) {
            if (const auto playing = playingClips(lines[i]))
                return playing->lowerBound;
        }
        return static_cast<int>(project_.clips.size());
    }

private:
    // Adds clip `at` when it plays one of the line's words: a word both hold.
    static void note(const MidpointIndex& index, const ProjectLine& line, const EditClip& clip, int at,
                     std::optional<ClosedRange<int>>& playing)
    {
        if (!index.hasWordsWithin({std::max(line.start, clip.inPoint), std::min(line.end, clip.outPoint)}))
            return;
        playing = playing ? ClosedRange<int>{playing->lowerBound, at} : ClosedRange<int>{at, at};
    }

    const EditProject& project_;
    // Clip indexes by source, ascending; made when many lines are asked about.
    std::optional<QHash<QUuid, std::vector<int>>> clipsBySource_;
};

} // namespace

EditProject cutLine(const EditProject& project, const QUuid& lineID, const MakeID& makeID)
{
    const ProjectLine& line = project.lines[lineIndexOf(project, lineID)];
    if (!LinePlay(project).playingClips(line))
        return project;
    const std::optional<LinesCut> cut = cuttingLines(project, std::span(&line, 1), makeID);
    if (!cut)
        return project;
    return applyingPunchIn(cut->project);
}

EditProject restoreLine(const EditProject& project, const QUuid& lineID, const MakeID& makeID)
{
    const std::size_t index = lineIndexOf(project, lineID);
    const ProjectLine& line = project.lines[index];
    LinePlay play(project);
    // A spoken overlay cue's words are never kept.
    if (line.cut == LineCutReason::spokenOverlay || !play.hasWords(line) || play.playingClips(line))
        return project;
    const int slot = play.restoreSlot(index);
    const std::optional<EditProject> restored =
        restoringLines(project, std::span(&line, 1), slot, neighbourClip(project, slot), makeID);
    if (!restored)
        return project;
    return applyingPunchIn(*restored);
}

EditProject swappingHook(const EditProject& project, const QUuid& takeID, const MakeID& makeID)
{
    const std::vector<LineReading> readings = lineReadings(project);
    const std::optional<ProjectLine> opening = openingLine(readings);
    if (!opening)
        throw EditError::unknownItem(takeID);
    const std::vector<ProjectLine> takes = otherTakes(*opening, readings);
    const auto take = std::find_if(takes.begin(), takes.end(), [&](const ProjectLine& line) { return line.id == takeID; });
    if (take == takes.end())
        throw EditError::unknownItem(takeID);

    const std::optional<LinesCut> cut = cuttingLines(project, std::span(&*opening, 1), makeID);
    if (!cut)
        throw EditError::unknownItem(takeID);
    const std::optional<EditProject> restored =
        restoringLines(cut->project, std::span(&*take, 1), cut->slot, neighbourClip(cut->project, cut->slot), makeID);
    if (!restored)
        throw EditError::unknownItem(takeID);
    return applyingPunchIn(*restored);
}

} // namespace YDVideoEditModel
