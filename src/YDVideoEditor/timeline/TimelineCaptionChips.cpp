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
#include "platform/runtime/Executor.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

namespace YDVideoEditor {

namespace {

using Side = YDVideoEditModel::CutsDisplayMap::Side;

// A chip is never narrower than this, so short lines at a low zoom would overlap.
constexpr double kLeastChipWidth = 6;
// Chips of lines that follow each other stand this far apart (one point in on each side).
constexpr double kChipGap = 2;

// The lines by index, chunk by chunk: a walk over thousands of neighbouring lines reads
// each from the chunk the one before it came from, and finds another chunk from the top
// of the list's tree only when it leaves that one (never listing every chunk: a key
// reloads the timeline, and a long edit's lines are in thousands of chunks). Their times
// only: a chunk renumbered and not yet read is read from the one it was renumbered from,
// as its times are the same, so the walk renumbers none.
class LinesByIndex {
public:
    explicit LinesByIndex(const YDVideoEditModel::SharedList<YDVideoEditModel::CaptionLine>& lines)
        : lines_(lines)
    {
    }
    const YDVideoEditModel::CaptionLine& operator[](std::size_t index)
    {
        if (index < first_ || index - first_ >= chunk_.size())
            std::tie(first_, chunk_) = lines_.chunkOfLineageHolding(index);
        return chunk_[index - first_];
    }

private:
    const YDVideoEditModel::SharedList<YDVideoEditModel::CaptionLine>& lines_;
    std::size_t first_ = 0;
    std::span<const YDVideoEditModel::CaptionLine> chunk_;
};

// The walk over the lines marks its state about once in this many lines.
constexpr int kMarkEvery = 64;

// How many lines from the front, and then from the back, both lists hold at the same
// times; what both share, and what one holds renumbered from the other, is the same
// unread: a word added near the start renumbers every later line.
std::pair<std::size_t, std::size_t> sameTimesAtEnds(const YDVideoEditModel::SharedList<YDVideoEditModel::CaptionLine>& a,
                                                    const YDVideoEditModel::SharedList<YDVideoEditModel::CaptionLine>& b)
{
    return a.alikeAtEnds(
        b,
        [](const YDVideoEditModel::CaptionLine& x, const YDVideoEditModel::CaptionLine& y) {
            return x.start == y.start && x.end == y.end;
        },
        true);
}

} // namespace

bool TimelineView::samePlaceFor(const CaptionRunsMade& made, const CaptionChipWindow& window,
                                const EditorSelection& shownSelection, int dragged,
                                const YDVideoEditModel::CutsDisplayMap& map)
{
    return made.window.offset == window.offset && made.window.width == window.width &&
           made.window.pointsPerSecond == window.pointsPerSecond && made.selection == shownSelection &&
           made.dragged == dragged && made.gaps == map.gaps;
}

bool TimelineView::sameRunsFor(const CaptionRunsMade& made, const CaptionChipWindow& window,
                               const EditorSelection& shownSelection, int dragged,
                               const YDVideoEditModel::CutsDisplayMap& map,
                               const YDVideoEditModel::SharedList<YDVideoEditModel::CaptionLine>& lines,
                               std::pair<std::size_t, std::size_t> keptAtEnds)
{
    // Line for line at the same times: every line kept from the front.
    return samePlaceFor(made, window, shownSelection, dragged, map) && made.lines.size() == lines.size() &&
           keptAtEnds.first == lines.size();
}

void TimelineView::indexCaptionLines()
{
    captionWindow.reset();
    // No lines kept for chips of an edit the timeline no longer shows.
    if (captionLines.empty())
        captionRunsMade.reset();
}

// A line split or joined renumbers every line after it: their chips, kept by number,
// would each be handed the text and place of a neighbour and the whole row painted again.
// The chips of the lines after the changed ones, at the same times, take their new
// numbers instead, so each keeps showing its own line.
void TimelineView::renumberReusableCaptionChips(std::size_t keptBack)
{
    if (!captionRunsMade || captionLines.empty())
        return;
    const auto& before = captionRunsMade->lines;
    const int shift = int(captionLines.size()) - int(before.size());
    if (shift == 0)
        return;
    const int firstAfter = int(before.size() - keptBack);
    std::vector<TimelineChipView*> renumbered;
    for (auto it = reusableChips.begin(); it != reusableChips.end();) {
        const TimelineChipKind kind = (*it)->kind();
        if (kind.value == ChipCase::caption && kind.captionIndex >= firstAfter) {
            (*it)->renumberCaption(kind.captionIndex + shift);
            renumbered.push_back(*it);
            it = reusableChips.erase(it);
        } else {
            ++it;
        }
    }
    // A changed line's chip under a number now taken by a kept one is let go.
    for (TimelineChipView* chip : renumbered) {
        const ChipKey key = chipKey(chip->itemID(), chip->kind());
        if (TimelineChipView* displaced = reusableChips.take(key)) {
            recycleTiles(*displaced);
            displaced->removeFromParent();
        }
        reusableChips.insert(key, chip);
    }
}

void TimelineView::takeCaptionChips()
{
    // The lines the runs were made from against those shown, walked once: the chips'
    // renumbering, the test of the runs and their making again all read it.
    const std::pair<std::size_t, std::size_t> keptAtEnds =
        captionRunsMade && !captionLines.empty() ? sameTimesAtEnds(captionRunsMade->lines, captionLines)
                                                 : std::pair<std::size_t, std::size_t>{};
    renumberReusableCaptionChips(keptAtEnds.second);
    captionRuns.clear();
    const double width = std::max(double(scrollView_->frame().width()), 1.0);
    const double offset = scrollView_->contentOffset().x();
    captionWindow = CaptionChipWindow{offset, width, pointsPerSecond};
    const int dragged = captionDrag ? captionDrag->index : -1;
    // The lines the runs were made from, let go below: where a key moved the breaks of
    // the lines after it, they are hundreds, freed on a worker.
    YDVideoEditModel::SharedList<YDVideoEditModel::CaptionLine> before;
    if (captionLines.empty()) {
        captionRunsMade.reset();
    } else if (!captionRunsMade ||
               !sameRunsFor(*captionRunsMade, *captionWindow, selection, dragged, cutsMap, captionLines, keptAtEnds)) {
        if (captionRunsMade)
            before = captionRunsMade->lines;
        captionRunsMade = madeCaptionRuns(std::move(captionRunsMade), keptAtEnds);
    } else {
        // The same times: kept as the lines now shown, so the next check reads only what
        // changes after them, not every line changed since the runs were made.
        before = std::exchange(captionRunsMade->lines, captionLines);
    }
    // Still held elsewhere (the lines shown, the preview's track), letting it go here frees
    // nothing: no worker woken for it.
    if (!before.empty() && !before.storageHeldElsewhere())
        runtime::threadPoolExecutor()->enqueue([lines = std::move(before)]() mutable { lines = {}; });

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

// The runs are made by walking, in order, the lines whose chips meet the visible part
// and a width on each side, with the selected and the dragged line: each line joins the
// run before it or begins one. Runs made before at the same place, zoom and own chips
// are made again by walking only from the mark before the first line whose times
// changed until the walk's state is that of a mark past the last one (the runs after it
// are the same, renumbered): a key typed in a caption changes a line or two of
// thousands, at any zoom.
TimelineView::CaptionRunsMade TimelineView::madeCaptionRuns(std::optional<CaptionRunsMade> before,
                                                            std::pair<std::size_t, std::size_t> kept)
{
    using Run = CaptionRunsMade::Run;
    using Growing = CaptionRunsMade::Growing;
    using Mark = CaptionRunsMade::Mark;
    const CaptionChipWindow& window = *captionWindow;
    const int dragged = captionDrag ? captionDrag->index : -1;
    CaptionRunsMade made{window, selection, dragged, cutsMap.gaps, captionLines, {}, {}, {}};
    const int count = int(captionLines.size());
    LinesByIndex lines(captionLines);

    // The lines both hold at the same times, from the front and from the back.
    const bool reuses = before && before->latestEnds.size() == before->lines.size() &&
                        samePlaceFor(*before, window, selection, dragged, cutsMap);
    const std::size_t front = reuses ? kept.first : 0, back = reuses ? kept.second : 0;
    const int shift = reuses ? count - int(before->lines.size()) : 0;

    // The latest ends: those of the lines before and after the changed ones as they
    // were, the latter only from where they are the same again.
    int endsSettle = count;
    if (before && before->latestEnds.size() == before->lines.size()) {
        made.latestEnds = std::move(before->latestEnds);
        const auto [keptFront, keptBack] = kept;
        auto& ends = made.latestEnds;
        const std::size_t oldChanged = ends.size() - keptFront - keptBack;
        const std::size_t newChanged = std::size_t(count) - keptFront - keptBack;
        if (newChanged < oldChanged)
            ends.erase(ends.begin() + std::ptrdiff_t(keptFront + newChanged),
                       ends.begin() + std::ptrdiff_t(keptFront + oldChanged));
        else
            ends.insert(ends.begin() + std::ptrdiff_t(keptFront + oldChanged), newChanged - oldChanged, 0.0);
        for (std::size_t i = keptFront; i < std::size_t(count); ++i) {
            const double end = lines[i].end;
            const double latest = i == 0 ? end : std::max(ends[i - 1], end);
            if (i >= keptFront + newChanged && latest == ends[i]) {
                endsSettle = int(i);
                break;
            }
            ends[i] = latest;
        }
    } else {
        made.latestEnds.reserve(std::size_t(count));
        // Ends only, which a renumbering keeps: the lines renumbered and not yet read stay so.
        captionLines.forEachChunkOfLineage([&](std::size_t, std::span<const YDVideoEditModel::CaptionLine> chunk) {
            for (const auto& line : chunk)
                made.latestEnds.push_back(std::max(made.latestEnds.empty() ? line.end : made.latestEnds.back(), line.end));
        });
    }
    const std::vector<double>& latestEnds = made.latestEnds;

    // The lines whose chips meet [left, right]: from `low` below `past`, those whose own
    // chip reaches past `left`. The lines are in timeline order, so their chips' left
    // edges only grow, and so do the latest ends.
    const double left = window.offset - window.width, right = window.offset + 2 * window.width;
    const auto chipLeft = [&](int index) { return displayX(lines[std::size_t(index)].start, Side::start) + 1; };
    int past = 0;
    for (int low = 0, high = count; low < high;) {
        const int middle = low + (high - low) / 2;
        if (chipLeft(middle) < right)
            low = past = middle + 1;
        else
            high = middle;
    }
    int low = past;
    for (int from = 0, high = past; from < high;) {
        const int middle = from + (high - from) / 2;
        if (std::max(displayX(latestEnds[std::size_t(middle)], Side::end) - 1, chipLeft(middle) + kLeastChipWidth) > left)
            low = high = middle;
        else
            from = middle + 1;
    }
    const auto meets = [&](int index) {
        return index >= low && index < past &&
               std::max(displayX(lines[std::size_t(index)].end, Side::end) - 1, chipLeft(index) + kLeastChipWidth) > left;
    };
    // Asked of every line walked: the indices, not a selection made for each.
    const int selectedLine = selection.captionIndex();
    const auto ownChip = [&](int index) { return index >= 0 && (index == selectedLine || index == dragged); };
    std::vector<int> owns;
    for (const int index : {selectedLine, dragged})
        if (index >= 0 && index < count)
            owns.push_back(index);
    std::sort(owns.begin(), owns.end());
    const int lastOwnLine = owns.empty() ? -1 : owns.back();

    std::optional<Growing> growing;
    bool lastOwn = false;
    int at = 0;
    // Again from the last mark before the first changed line, with the runs before it.
    std::size_t resumeMark = 0;
    if (reuses) {
        const auto after = std::partition_point(before->marks.begin(), before->marks.end(),
                                                [&](const Mark& mark) { return mark.line < int(front); });
        if (after != before->marks.begin()) {
            const Mark& mark = *(after - 1);
            made.runs.assign(before->runs.begin(), before->runs.begin() + std::ptrdiff_t(mark.runs - 1));
            made.marks.assign(before->marks.begin(), after);
            growing = mark.growing;
            lastOwn = mark.lastOwn;
            at = mark.line + 1;
        }
        resumeMark = std::size_t(after - before->marks.begin());
    }
    int lastMarked = made.marks.empty() ? -1 : made.marks.back().line / kMarkEvery;
    // From here on the lines are those after the changed ones, at the same times, the
    // latest ends the same and no own chip among them in either numbering.
    const int sameFrom = std::max({count - int(back), endsSettle, lastOwnLine + 1, lastOwnLine + 1 + shift});

    while (true) {
        int next = std::max(at, low);
        if (next >= past)
            next = count;
        for (const int own : owns)
            if (own >= at && own < next)
                next = own;
        if (next >= count)
            break;
        at = next + 1;
        if (!ownChip(next) && !meets(next))
            continue;
        ++captionLinesWalked;
        const auto& line = lines[std::size_t(next)];
        const double chipStart = displayX(line.start, Side::start) + 1;
        const bool isShort = displayWidth(line.start, line.end) - kChipGap < kLeastChipWidth;
        const bool own = ownChip(next);
        const bool joins = growing && !own && !lastOwn &&
                           (chipStart < growing->right ||
                            (isShort && growing->short_ && chipStart < growing->right + kChipGap + 0.5));
        if (joins) {
            growing->last = next;
            growing->end = std::max(growing->end, line.end);
        } else {
            if (growing)
                made.runs.push_back({growing->first, growing->last, growing->end});
            growing = Growing{next, next, line.end, 0, isShort, line.start};
        }
        lastOwn = own;
        // At least the least width from its start, else to a point before its end: once its
        // end is that far, the run reaches where its end does, wherever it began.
        growing->right = std::max(displayX(growing->end, Side::end) - 1,
                                  displayX(growing->start, Side::start) + 1 + kLeastChipWidth);

        if (reuses && next >= sameFrom) {
            // Where the walk before was after this line: the same state goes on alike.
            const int was = next - shift;
            while (resumeMark < before->marks.size() && before->marks[resumeMark].line < was)
                ++resumeMark;
            if (resumeMark < before->marks.size() && before->marks[resumeMark].line == was) {
                const Mark& mark = before->marks[resumeMark];
                const Growing& then = mark.growing;
                const auto byEnd = [&](const Growing& run) { return run.right == displayX(run.end, Side::end) - 1; };
                if (mark.lastOwn == lastOwn && then.end == growing->end && then.right == growing->right &&
                    then.short_ == growing->short_ &&
                    (then.start == growing->start || (byEnd(then) && byEnd(*growing)))) {
                    const Run& rest = before->runs[mark.runs - 1];
                    const std::ptrdiff_t added = std::ptrdiff_t(made.runs.size() + 1) - std::ptrdiff_t(mark.runs);
                    // The rest of the runs and marks, in one allocation each.
                    made.runs.reserve(made.runs.size() + 1 + (before->runs.size() - mark.runs));
                    made.marks.reserve(made.marks.size() + (before->marks.size() - resumeMark));
                    made.runs.push_back({growing->first, rest.last + shift, rest.end});
                    for (auto run = before->runs.begin() + std::ptrdiff_t(mark.runs); run != before->runs.end(); ++run)
                        made.runs.push_back({run->first + shift, run->last + shift, run->end});
                    for (auto later = before->marks.begin() + std::ptrdiff_t(resumeMark); later != before->marks.end();
                         ++later) {
                        Mark moved = *later;
                        moved.line += shift;
                        moved.runs = std::size_t(std::ptrdiff_t(later->runs) + added);
                        if (later->growing.first == then.first) {
                            moved.growing.first = growing->first;
                            moved.growing.start = growing->start;
                        } else {
                            moved.growing.first += shift;
                        }
                        moved.growing.last += shift;
                        made.marks.push_back(moved);
                    }
                    return made;
                }
            }
        }
        if (next / kMarkEvery != lastMarked) {
            made.marks.push_back({next, made.runs.size() + 1, *growing, lastOwn});
            lastMarked = next / kMarkEvery;
        }
    }
    if (growing)
        made.runs.push_back({growing->first, growing->last, growing->end});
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
            const ChipKey key = chipKey(chip->itemID(), chip->kind());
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
