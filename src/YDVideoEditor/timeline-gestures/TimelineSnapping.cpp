// The timeline's snapping: the times a moving edge may snap to, the on-screen measure
// the search uses (so thresholds are points at the current zoom) and the guide line.

#include "YDVideoEditor/timeline/TimelineChipView.h"
#include "YDVideoEditor/timeline/TimelineContentView.h"
#include "YDVideoEditor/timeline/TimelineView.h"

#include <cmath>

namespace YDVideoEditor {

using YDVideoEditModel::TimelineSnap;

// Collects times in seconds, unsorted and possibly repeated. `excluded` is the item being dragged,
// which must not snap to its own edges; `clipEdges` adds the timeline's start, end and cuts.
std::vector<double> TimelineView::snapTargets(const std::optional<QUuid>& excluded, bool clipEdges) const
{
    std::vector<double> targets;
    // While the edge scroll runs the playhead itself moves: it is no target then.
    if (!isEdgeScrolling())
        targets.push_back(playheadTime());
    if (clipEdges) {
        targets.push_back(0);
        targets.push_back(timeline.duration);
        for (const auto& cut : timeline.cuts())
            targets.push_back(cut.time);
    }
    for (const TimelineChipView* chip : chips) {
        if (chip->kind().value == TimelineChipKind::Case::caption || chip->itemID() == excluded)
            continue;
        const auto [start, end] = chipSpan(*chip);
        targets.push_back(start);
        targets.push_back(end);
    }
    return targets;
}

// Turns an edge's time into content points. The side tells the display map which side of a cut the
// edge belongs to; an index outside `edges` counts as a start.
double TimelineView::snapEdgeX(int edge, const std::vector<SnapEdge>& edges, double time) const
{
    const auto side = edge >= 0 && std::size_t(edge) < edges.size() ? edges[std::size_t(edge)].side
                                                                     : YDVideoEditModel::CutsDisplayMap::Side::start;
    return cutsMap.displayTime(time, side) * pointsPerSecond;
}

// A new snap needs more travel than snapDistance, so a press or tiny move next to a target doesn't
// jump to it; a held snap skips that test. Travel comes in points and is searched in seconds: 30
// pt at 60 points per second is 0.5 s.
std::optional<TimelineSnap> TimelineView::findSnap(const std::vector<SnapEdge>& edges,
                                                   const std::vector<double>& targets,
                                                   const std::optional<TimelineSnap>& held, double travel) const
{
    if (!snapsEdges || (!held && std::abs(travel) <= TimelineSnap::snapDistance))
        return std::nullopt;
    std::vector<double> times;
    for (const SnapEdge& edge : edges)
        times.push_back(edge.time);
    return TimelineSnap::find(times, targets, held, travel / pointsPerSecond,
                              [this, &edges](int edge, double time) { return snapEdgeX(edge, edges, time); });
}

void TimelineView::hideSnap()
{
    snapGuide_->setHidden(true);
    shownSnapTarget.reset();
}

void TimelineView::showSnap(const std::optional<TimelineSnap>& snap, const std::vector<SnapEdge>& edges, bool reached)
{
    if (!snap || !reached) {
        hideSnap();
        return;
    }
    // The haptic plays once per target, not on every move while held. hideSnap() forgets the
    // target, so coming back to it plays again.
    if (!shownSnapTarget || *shownSnapTarget != snap->target) {
        if (theme_.haptics)
            theme_.haptics->play(YDVideoEditorCore::VideoFeel::snap);
    }
    shownSnapTarget = snap->target;
    // The guide is 2 pt wide and centred on the edge: for an edge at 200 it covers 199 to 201.
    const double x = snapEdgeX(snap->edge, edges, snap->target) - 1;
    snapGuide_->setFrame(QRectF(x, 0, 2, contentView_->bounds().height()));
    snapGuide_->setHidden(false);
    snapGuide_->bringToFront();
}

} // namespace YDVideoEditor
