#include "edit-model/YDVideoEditModel/edits/LineCuts.h"

#include <algorithm>
#include <deque>

#include "edit-model/YDVideoEditModel/edits/PunchIn.h"
#include "edit-model/YDVideoEditModel/edits/TimelineWords.h"
#include "edit-model/YDVideoEditModel/values/EditError.h"

namespace YDVideoEditModel {

namespace {

// Calls visit(index, clip) for each clip whose source may be one of `sources`, in list
// order, skipping the parts of the list that hold no clip of them.
template <typename Visit>
void forClipsOfSources(const SharedList<EditClip>& clips, std::span<const QUuid> sources, Visit&& visit)
{
    std::vector<std::uint64_t> keys;
    keys.reserve(sources.size());
    for (const QUuid& source : sources)
        keys.push_back(clipSourceKey(source));
    clips.forEachChunkMayHold(keys, [&](std::size_t start, std::span<const EditClip> items) {
        for (std::size_t i = 0; i < items.size(); ++i)
            visit(start + i, items[i]);
    });
}

// A clip of the source asked about, with its index in the list.
struct SourceClip {
    std::size_t at;
    const EditClip* clip;
};

std::vector<SourceClip> clipsOfSource(const SharedList<EditClip>& clips, const QUuid& source)
{
    std::vector<SourceClip> found;
    found.reserve(8);
    const std::uint64_t key = clipSourceKey(source);
    clips.forEachChunkMayHold(std::span(&key, 1), [&](std::size_t start, std::span<const EditClip> items) {
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i].source == source)
                found.push_back({start + i, &items[i]});
        }
    });
    return found;
}

// The lowest to highest index of the clips (of the line's source) playing a word of the
// line: a word both hold. None when none plays.
std::optional<ClosedRange<int>> playingClipsAmong(const EditProject& project, const ProjectLine& line,
                                                  std::span<const SourceClip> clips)
{
    if (clips.empty())
        return std::nullopt;
    const std::shared_ptr<const MidpointIndex> index = MidpointIndex::of(project, line.source);
    std::optional<ClosedRange<int>> playing;
    for (const SourceClip& clip : clips) {
        if (!index->hasWordsWithin({std::max(line.start, clip.clip->inPoint), std::min(line.end, clip.clip->outPoint)}))
            continue;
        const int at = static_cast<int>(clip.at);
        playing = playing ? ClosedRange<int>{playing->lowerBound, at} : ClosedRange<int>{at, at};
    }
    return playing;
}

} // namespace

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

namespace {

// A cut and where it changed the clip list.
struct ClipsCut {
    LinesCut cut;
    std::vector<ClipRange> changed; // in the new list, ascending
};

// cuttingLines, touching only the clips the lines' footage overlaps: the other clips
// stay where they are, in the chunks the list shares with the project's.
// `candidates`, when given, are the clips of the lines' sources (the one source of a
// single line), already looked up.
std::optional<ClipsCut> cutClips(const EditProject& project, std::span<const ProjectLine> lines, const MakeID& makeID,
                                 const std::vector<SourceClip>* candidates = nullptr)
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

    // Each overlapped clip, by its index, with the pieces that replace it.
    struct Replacement {
        std::size_t at;
        std::vector<EditClip> pieces;
    };
    std::vector<Replacement> replacements;
    std::optional<int> slot;
    std::ptrdiff_t grown = 0; // clips made minus clips replaced so far
    std::optional<QUuid> indexed;
    std::shared_ptr<const MidpointIndex> index;
    std::vector<SourceRange> overlapping;
    const auto cutClip = [&](std::size_t at, const EditClip& clip) {
        const auto ranges = std::find_if(cutRanges.begin(), cutRanges.end(),
                                         [&](const auto& entry) { return entry.first == clip.source; });
        if (ranges == cutRanges.end())
            return;
        overlapping.clear();
        for (const SourceRange& range : ranges->second) {
            if (range.upperBound > clip.inPoint && range.lowerBound < clip.outPoint)
                overlapping.push_back(range);
        }
        if (overlapping.empty())
            return;
        double firstCut = overlapping.front().lowerBound;
        for (const SourceRange& range : overlapping)
            firstCut = std::min(firstCut, range.lowerBound);

        if (indexed != clip.source) {
            index = MidpointIndex::of(project, clip.source);
            indexed = clip.source;
        }
        const auto& entries = index->entries;
        // Where this clip's pieces go in the new list.
        const auto newAt = static_cast<std::ptrdiff_t>(at) + grown;
        Replacement replacement{at, {}};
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
                slot = static_cast<int>(newAt + static_cast<std::ptrdiff_t>(replacement.pieces.size()));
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
            replacement.pieces.push_back(std::move(piece));
        }
        if (!slot)
            slot = static_cast<int>(newAt + static_cast<std::ptrdiff_t>(replacement.pieces.size()));
        grown += static_cast<std::ptrdiff_t>(replacement.pieces.size()) - 1;
        replacements.push_back(std::move(replacement));
    };
    if (candidates) {
        for (const SourceClip& candidate : *candidates)
            cutClip(candidate.at, *candidate.clip);
    } else {
        std::vector<QUuid> sources;
        for (const auto& entry : cutRanges)
            sources.push_back(entry.first);
        forClipsOfSources(project.clips, sources, cutClip);
    }
    if (!slot)
        return std::nullopt;
    const auto total = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(project.clips.size()) + grown);
    if (total > static_cast<std::size_t>(EditLimits::maxClips))
        throw EditError::limitReached(EditItemKind::clip);

    ClipsCut result{{project, *slot}, {}};
    result.changed.reserve(replacements.size());
    std::ptrdiff_t shift = 0;
    for (const Replacement& replacement : replacements) {
        result.changed.push_back({static_cast<std::size_t>(static_cast<std::ptrdiff_t>(replacement.at) + shift),
                                  replacement.pieces.size()});
        shift += static_cast<std::ptrdiff_t>(replacement.pieces.size()) - 1;
    }
    SharedList<EditClip>& clips = result.cut.project.clips;
    if (replacements.size() * SharedList<EditClip>::chunkCapacity > clips.size()) {
        // Clips all over the list: one new list.
        std::vector<EditClip> all;
        all.reserve(total);
        std::size_t next = 0;
        for (Replacement& replacement : replacements) {
            for (; next < replacement.at; ++next)
                all.push_back(project.clips[next]);
            std::move(replacement.pieces.begin(), replacement.pieces.end(), std::back_inserter(all));
            next = replacement.at + 1;
        }
        for (; next < project.clips.size(); ++next)
            all.push_back(project.clips[next]);
        clips = SharedList<EditClip>(std::move(all));
    } else {
        // From the back, so that the indexes of the earlier ones still hold.
        for (auto replacement = replacements.rbegin(); replacement != replacements.rend(); ++replacement)
            clips.replace(replacement->at, 1, std::move(replacement->pieces));
    }
    return result;
}

} // namespace

std::optional<LinesCut> cuttingLines(const EditProject& project, std::span<const ProjectLine> lines,
                                     const MakeID& makeID)
{
    std::optional<ClipsCut> cut = cutClips(project, lines, makeID);
    if (!cut)
        return std::nullopt;
    return std::move(cut->cut);
}

namespace {

// A restore and where its clips went.
struct ClipsRestored {
    EditProject project;
    ClipRange inserted;
};

std::optional<ClipsRestored> restoreClips(const EditProject& project, std::span<const ProjectLine> lines, int slot,
                                          const std::optional<EditClip>& neighbour, const MakeID& makeID)
{
    // Only the lines' sources are asked about: their clips, in list order.
    std::vector<QUuid> sources;
    for (const ProjectLine& line : lines) {
        if (std::find(sources.begin(), sources.end(), line.source) == sources.end())
            sources.push_back(line.source);
    }
    UsedFootage used;
    forClipsOfSources(project.clips, sources, [&](std::size_t, const EditClip& clip) {
        if (std::find(sources.begin(), sources.end(), clip.source) != sources.end())
            used[clip.source].push_back({clip.inPoint, clip.outPoint});
    });
    std::vector<EditClip> restored;
    for (const ProjectLine& line : lines) {
        for (const SourceRange& piece : unshownPieces(line, used)) {
            EditClip clip{.id = makeID(), .source = line.source, .inPoint = piece.lowerBound,
                          .outPoint = piece.upperBound, .speed = neighbour ? neighbour->speed : 1,
                          .volume = neighbour ? neighbour->volume : 1,
                          .fit = neighbour ? neighbour->fit : EditFit::fill,
                          .denoise = neighbour ? neighbour->denoise : 0};
            restored.push_back(std::move(clip));
        }
    }
    if (restored.empty())
        return std::nullopt;
    if (project.clips.size() + restored.size() > static_cast<std::size_t>(EditLimits::maxClips))
        throw EditError::limitReached(EditItemKind::clip);

    ClipsRestored result{project, {}};
    const auto at = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(slot, 0)), 0, project.clips.size());
    result.inserted = {at, restored.size()};
    result.project.clips.replace(at, 0, std::move(restored));
    return result;
}

} // namespace

std::optional<EditProject> restoringLines(const EditProject& project, std::span<const ProjectLine> lines, int slot,
                                          const std::optional<EditClip>& neighbour, const MakeID& makeID)
{
    std::optional<ClipsRestored> restored = restoreClips(project, lines, slot, neighbour, makeID);
    if (!restored)
        return std::nullopt;
    return std::move(restored->project);
}

namespace {

// Line ids to their first index, per line list (by a share of its storage): a script
// is tapped line after line while its lines stay the same.
struct KeptLineIndex {
    std::shared_ptr<const void> lines;
    QHash<QUuid, std::size_t> firstIndex;
};
constexpr std::size_t keptLineIndexCount = 4;
// Below this many lines a look at each is as quick as hashing.
constexpr std::size_t indexedLinesFrom = 32;

std::size_t lineIndexOf(const EditProject& project, const QUuid& lineID)
{
    const auto& lines = project.lines;
    if (lines.size() < indexedLinesFrom) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].id == lineID)
                return i;
        }
        throw EditError::unknownItem(lineID);
    }
    thread_local std::deque<KeptLineIndex> kept; // the most recently made first
    const std::shared_ptr<const void> token = lines.storageToken();
    auto entry = std::find_if(kept.begin(), kept.end(), [&](const KeptLineIndex& index) { return index.lines == token; });
    if (entry == kept.end()) {
        KeptLineIndex index{token, {}};
        index.firstIndex.reserve(static_cast<qsizetype>(lines.size()));
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (!index.firstIndex.contains(lines[i].id))
                index.firstIndex.insert(lines[i].id, i);
        kept.push_front(std::move(index));
        if (kept.size() > keptLineIndexCount)
            kept.pop_back();
        entry = kept.begin();
    }
    const auto found = entry->firstIndex.constFind(lineID);
    if (found == entry->firstIndex.constEnd())
        throw EditError::unknownItem(lineID);
    return *found;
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
        if (!clipsBySource_)
            return playingClipsAmong(project_, line, clipsOfSource(project_.clips, line.source));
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
        // A list in one piece is sorted by source once; a list in chunks is searched
        // by the chunks' keys.
        if (!clipsBySource_ && project_.clips.chunkCount() == 1) {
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
    // Both questions are about the clips of the line's source: looked up once.
    const std::vector<SourceClip> clips = clipsOfSource(project.clips, line.source);
    if (!playingClipsAmong(project, line, clips))
        return project;
    std::optional<ClipsCut> cut = cutClips(project, std::span(&line, 1), makeID, &clips);
    if (!cut)
        return project;
    return applyingPunchIn(std::move(cut->cut.project), project, cut->changed);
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
    std::optional<ClipsRestored> restored =
        restoreClips(project, std::span(&line, 1), slot, neighbourClip(project, slot), makeID);
    if (!restored)
        return project;
    return applyingPunchIn(std::move(restored->project), project, std::span(&restored->inserted, 1));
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
