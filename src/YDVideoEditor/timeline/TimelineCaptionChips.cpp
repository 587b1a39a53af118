// TimelineView's caption chips. A long edit holds thousands of caption lines: chips are
// made for the lines whose chips meet the visible part of the timeline and a width of it
// on each side, and made again once the view has scrolled half a width from where they
// were made or the zoom changed, so opening, scrolling and every frame drawn cost what
// the view shows, whatever the edit's length. Lines whose chips would overlap the chip
// before them share that chip, a run named by its first line, and so do lines too short
// for a chip of their own at this zoom that follow a run of such lines within the gap
// between two chips: zoomed far out, the row shows one bar where the lines are dense, as
// their overlapping chips did. The selected line and the one being retimed always have a
// chip of their own.

#include "YDVideoEditor/timeline/TimelineViewInternal.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "YDVideoEditor/timeline/TimelineChipView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

namespace YDVideoEditor {

namespace {

using Side = YDVideoEditModel::CutsDisplayMap::Side;

// A chip is never narrower than this, so short lines at a low zoom would overlap.
constexpr double kLeastChipWidth = 6;
// Chips of lines that follow each other stand this far apart (one point in on each side).
constexpr double kChipGap = 2;

// Whether two lists of lines start and end at the same times, line for line; the chunks
// both share are equal unread.
bool sameTimes(const YDVideoEditModel::SharedList<YDVideoEditModel::CaptionLine>& a,
               const YDVideoEditModel::SharedList<YDVideoEditModel::CaptionLine>& b)
{
    return a.equalBy(b, [](const YDVideoEditModel::CaptionLine& x, const YDVideoEditModel::CaptionLine& y) {
        return x.start == y.start && x.end == y.end;
    });
}

// The lines by index, chunk by chunk: a walk over thousands of neighbouring lines reads
// each from the chunk the one before it came from, instead of finding each from the top
// of the list's tree.
class LinesByIndex {
public:
    explicit LinesByIndex(const YDVideoEditModel::SharedList<YDVideoEditModel::CaptionLine>& lines)
    {
        lines.forEachChunk([&](std::size_t first, std::span<const YDVideoEditModel::CaptionLine> chunk) {
            chunks_.push_back({first, chunk});
        });
    }
    const YDVideoEditModel::CaptionLine& operator[](std::size_t index)
    {
        if (!holds(at_, index)) {
            const auto after = std::upper_bound(chunks_.begin(), chunks_.end(), index,
                                                [](std::size_t i, const Chunk& chunk) { return i < chunk.first; });
            at_ = std::size_t(after - chunks_.begin()) - 1;
        }
        return chunks_[at_].lines[index - chunks_[at_].first];
    }

private:
    struct Chunk {
        std::size_t first;
        std::span<const YDVideoEditModel::CaptionLine> lines;
    };
    bool holds(std::size_t chunk, std::size_t index) const
    {
        return chunk < chunks_.size() && chunks_[chunk].first <= index &&
               index - chunks_[chunk].first < chunks_[chunk].lines.size();
    }
    std::vector<Chunk> chunks_;
    std::size_t at_ = 0;
};

} // namespace

bool TimelineView::sameRunsFor(const CaptionRunsMade& made, const CaptionChipWindow& window,
                               const EditorSelection& shownSelection, int dragged,
                               const YDVideoEditModel::CutsDisplayMap& map,
                               const YDVideoEditModel::SharedList<YDVideoEditModel::CaptionLine>& lines)
{
    if (!(made.window.offset == window.offset && made.window.width == window.width &&
          made.window.pointsPerSecond == window.pointsPerSecond && made.selection == shownSelection &&
          made.dragged == dragged && made.map == map))
        return false;
    // Against the kept lines that split alike, which read only what differs; else line by line.
    const bool likeOther = !made.lines.splitsLike(lines) && !made.otherLines.empty() && made.otherLines.splitsLike(lines);
    return sameTimes(likeOther ? made.otherLines : made.lines, lines);
}

void TimelineView::indexCaptionLines()
{
    captionLatestEnds.clear();
    captionLinesIndexed = false;
    captionWindow.reset();
    // No lines kept for chips of an edit the timeline no longer shows.
    if (captionLines.empty())
        captionRunsMade.reset();
}

void TimelineView::indexCaptionEnds()
{
    if (captionLinesIndexed)
        return;
    captionLatestEnds.clear();
    captionLatestEnds.reserve(captionLines.size());
    // Chunk by chunk: lines a retype laid out again stay in chunks, never joined.
    captionLines.forEachChunk([&](std::size_t, std::span<const YDVideoEditModel::CaptionLine> chunk) {
        for (const auto& line : chunk)
            captionLatestEnds.push_back(
                std::max(captionLatestEnds.empty() ? line.end : captionLatestEnds.back(), line.end));
    });
    captionLinesIndexed = true;
}

std::vector<int> TimelineView::captionLinesMeeting(double left, double right) const
{
    LinesByIndex lines(captionLines);
    // The lines are in timeline order, so their chips' left edges only grow.
    const auto chipLeft = [&](int index) { return displayX(lines[std::size_t(index)].start, Side::start) + 1; };
    int past = 0;
    for (int low = 0, high = int(captionLines.size()); low < high;) {
        const int middle = low + (high - low) / 2;
        if (chipLeft(middle) < right)
            low = past = middle + 1;
        else
            high = middle;
    }
    std::vector<int> found;
    for (int index = past - 1; index >= 0; --index) {
        const double least = chipLeft(index) + kLeastChipWidth;
        if (std::max(displayX(captionLatestEnds[std::size_t(index)], Side::end) - 1, least) <= left)
            break;
        const auto& line = lines[std::size_t(index)];
        if (std::max(displayX(line.end, Side::end) - 1, least) > left)
            found.push_back(index);
    }
    std::reverse(found.begin(), found.end());
    return found;
}

void TimelineView::takeCaptionChips()
{
    captionRuns.clear();
    const double width = std::max(double(scrollView_->frame().width()), 1.0);
    const double offset = scrollView_->contentOffset().x();
    captionWindow = CaptionChipWindow{offset, width, pointsPerSecond};
    const int dragged = captionDrag ? captionDrag->index : -1;
    if (captionLines.empty())
        captionRunsMade.reset();
    else if (!captionRunsMade || !sameRunsFor(*captionRunsMade, *captionWindow, selection, dragged, cutsMap, captionLines)) {
        indexCaptionEnds();
        captionRunsMade = CaptionRunsMade{*captionWindow, selection, dragged, cutsMap, captionLines, captionChipRuns(), {}};
    } else {
        // The same times: kept as the lines now shown, so the next check reads only what
        // changes after them, not every line changed since the runs were made; the lines
        // before them stay too when they split otherwise.
        if (!captionRunsMade->lines.splitsLike(captionLines))
            captionRunsMade->otherLines = std::move(captionRunsMade->lines);
        captionRunsMade->lines = captionLines;
    }

    for (const auto& run : captionRunsMade ? captionRunsMade->runs : std::vector<CaptionRunsMade::Run>{}) {
        const auto& line = captionLines[std::size_t(run.first)];
        captionRuns.insert(run.first, CaptionRun{run.last, {line.start, std::max(line.start, run.end)}});
        auto* chip = takeChip(std::nullopt, TimelineChipView::Kind::caption(run.first));
        const QString text = YDVideoEditModel::TimelineWord::joinedText(line.words);
        const bool selected = selection == EditorSelection::caption(run.first);
        const bool alone = run.last == run.first;
        // A shared chip is too narrow per line for any title and moves no edge.
        chip->edgesMove = alone && retimesCaptions;
        chip->configure(alone ? text : QString(), QStringLiteral("Caption, ") + text, selected);
        chip->setAccessibilityCustomActions(selected && retimesCaptions ? captionTimingActions(run.first)
                                                                        : std::vector<ui::AccessibilityCustomAction>{});
    }
}

std::vector<TimelineView::CaptionRunsMade::Run> TimelineView::captionChipRuns() const
{
    const CaptionChipWindow& window = *captionWindow;
    std::vector<int> lines = captionLinesMeeting(window.offset - window.width, window.offset + 2 * window.width);
    // Asked of every line the window meets: the indices, not a selection made for each.
    const int selectedLine = selection.captionIndex(), draggedLine = captionDrag ? captionDrag->index : -1;
    const auto ownChip = [&](int index) { return index >= 0 && (index == selectedLine || index == draggedLine); };
    for (int index : {selection.captionIndex(), captionDrag ? captionDrag->index : -1})
        if (index >= 0 && std::size_t(index) < captionLines.size() && ownChip(index) &&
            !std::binary_search(lines.begin(), lines.end(), index))
            lines.insert(std::upper_bound(lines.begin(), lines.end(), index), index);

    struct Run {
        int first = 0;
        int last = 0;
        double end = 0;
        double right = 0;
        bool short_ = false; // made of lines too short for a chip of their own
        double start = 0;    // its first line's
    };
    std::vector<Run> runs;
    bool lastOwn = false;
    LinesByIndex byIndex(captionLines);
    for (const int index : lines) {
        const auto& line = byIndex[std::size_t(index)];
        const double left = displayX(line.start, Side::start) + 1;
        const bool isShort = displayWidth(line.start, line.end) - kChipGap < kLeastChipWidth;
        const bool own = ownChip(index);
        const bool joins = !runs.empty() && !own && !lastOwn &&
                           (left < runs.back().right ||
                            (isShort && runs.back().short_ && left < runs.back().right + kChipGap + 0.5));
        if (joins) {
            Run& run = runs.back();
            run.last = index;
            run.end = std::max(run.end, line.end);
        } else {
            runs.push_back({index, index, line.end, 0, isShort, line.start});
        }
        lastOwn = own;
        Run& run = runs.back();
        const double start = run.start;
        run.right = displayX(start, Side::start) + 1 + std::max(displayWidth(start, run.end) - 2, kLeastChipWidth);
    }
    std::vector<CaptionRunsMade::Run> made;
    made.reserve(runs.size());
    for (const Run& run : runs)
        made.push_back({run.first, run.last, run.end});
    return made;
}

bool TimelineView::captionChipsAreStale() const
{
    if (captionLines.empty())
        return false;
    if (!captionWindow)
        return true;
    const double width = std::max(double(scrollView_->frame().width()), 1.0);
    return captionWindow->pointsPerSecond != pointsPerSecond || captionWindow->width != width ||
           std::abs(scrollView_->contentOffset().x() - captionWindow->offset) > width / 2;
}

void TimelineView::refreshCaptionChips()
{
    // The other chips keep their places in `chips`: audio chips first, then the caption
    // chips, then the layer chips, as a whole refresh orders them.
    std::vector<TimelineChipView*> audio, layers;
    reusableChips.clear();
    for (auto* chip : chips) {
        switch (chip->kind().value) {
        case ChipCase::caption: {
            const QString key = chipKey(chip->itemID(), chip->kind());
            if (!reusableChips.contains(key))
                reusableChips.insert(key, chip);
            break;
        }
        case ChipCase::audio: audio.push_back(chip); break;
        default: layers.push_back(chip); break;
        }
    }
    chips = std::move(audio);
    takeCaptionChips();
    chips.insert(chips.end(), layers.begin(), layers.end());
    raiseSelectedChip();
    dropLeftoverChips();
}

std::pair<double, double> TimelineView::captionChipSpan(int first) const
{
    if (const auto found = captionRuns.constFind(first); found != captionRuns.cend())
        return found->span;
    if (first < 0 || std::size_t(first) >= captionLines.size())
        return {0, 0};
    const auto& line = captionLines[std::size_t(first)];
    return {line.start, std::max(line.start, line.end)};
}

} // namespace YDVideoEditor
