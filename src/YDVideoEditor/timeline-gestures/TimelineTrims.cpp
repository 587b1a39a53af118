// Trims by the selected clip's handles: the pointer's travel becomes seconds, the
// trailing edge snaps, each step goes to the delegate (which changes the clip as one
// interactive change), a leading trim scrolls so the content under the pointer follows
// it, and a drag resting near an edge auto-scrolls.

#include "YDVideoEditor/timeline/EditorGestureLog.h"
#include "YDVideoEditor/timeline/TimelineView.h"

#include <cmath>

namespace YDVideoEditor {

using YDVideoEditModel::CutsDisplayMap;
using Phase = TimelineGesturePhase;

namespace {

TrimHandleView::Edge handleEdge(TimelineView::TrimEdge edge)
{
    return edge == TimelineView::TrimEdge::trailing ? TrimHandleView::Edge::trailing : TrimHandleView::Edge::leading;
}

} // namespace

// The beginning is logged before trim() runs and the end after it, so the two lines show the
// clip's in and out points before and after the drag.
void TimelineView::handleTrimPan(ui::NodeGestureRecognizer& recognizer, TrimEdge edge)
{
    using State = ui::NodeGestureRecognizer::State;
    auto& pan = static_cast<ui::NodePanRecognizer&>(recognizer);
    const State state = pan.state();
    const double translation = pan.translation(nullptr).x();
    const double x = pan.location(nullptr).x();
    const Phase phase = state == State::began ? Phase::began : state == State::changed ? Phase::changed : Phase::ended;
    if (state == State::began)
        logTrim(QStringLiteral("began, ") + pan.description(), edge);
    trim(edge, phase, true, translation, x);
    if (state != State::began && state != State::changed)
        logTrim(ui::NodeGestureRecognizer::stateName(state) + QStringLiteral(" after ") + QString::asprintf("%.3f", translation) +
                    QStringLiteral(" pt"),
                edge);
}

// The in and out points are added when a single clip is selected and still has a placement;
// otherwise the line ends with `text`.
void TimelineView::logTrim(const QString& text, TrimEdge edge) const
{
    QString line = QStringLiteral("trim by the ") +
                   (edge == TrimEdge::leading ? QStringLiteral("start") : QStringLiteral("end")) +
                   QStringLiteral(" handle: ") + text;
    if (selection.kind() == EditorSelection::Kind::clip) {
        if (const auto placement = timeline.placement(selection.id()))
            line += QStringLiteral("; the clip plays ") + QString::asprintf("%.3f", placement->clip.inPoint) +
                    QStringLiteral(" to ") + QString::asprintf("%.3f", placement->clip.outPoint) +
                    QStringLiteral(" s of its take");
    }
    timelineGestureLog().info("{}", runtime::pub(line));
}

// Runs one step of a trim, called by the pan and by each edge-scroll frame. `translation` is the
// pointer's travel in view points without any scrolling, and `x` its place in the view. Without a
// single selected clip that has a placement, the edge scroll and guide are put away and nothing is
// trimmed.
void TimelineView::trim(TrimEdge edge, Phase phase, bool snaps, double translation, double x)
{
    const auto placement = selection.kind() == EditorSelection::Kind::clip ? timeline.placement(selection.id())
                                                                           : std::nullopt;
    if (!placement) {
        edgeDrag.reset();
        stopEdgeScroll();
        hideSnap();
        return;
    }
    const QUuid clipID = placement->clip.id;
    const double shift = edgeDrag ? edgeDrag->shift : 0;
    const auto target = delegate.lock();
    switch (phase) {
    case Phase::began: {
        // The scroll offset and the clip's end are kept as they were at the start. Each step is
        // measured from these and not from the step before, so rounding doesn't add up.
        trimState = TrimState{clipID, edge, scrollView_->contentOffset().x(), placement->start + placement->duration};
        trimSnap.reset();
        stopEdgeScroll();
        EdgeDrag drag;
        drag.kind = EdgeDragKind::trim;
        drag.startFingerX = x;
        drag.fingerX = x;
        drag.startOffset = scrollView_->contentOffset().x();
        drag.scrolledTo = drag.startOffset;
        edgeDrag = drag;
        // Each edge-scroll frame moves the trim on by the scrolled distance.
        continueEdgeDrag = [this](const EdgeDrag& scrolled) {
            if (trimState)
                trim(trimState->edge, Phase::changed, true, scrolled.translation, scrolled.fingerX);
        };
        if (theme_.haptics)
            theme_.haptics->play(YDVideoEditorCore::VideoFeel::step);
        if (target)
            target->timelineViewDidTrim(clipID, handleEdge(edge), Phase::began, 0);
        return;
    }
    case Phase::changed: {
        if (!trimState)
            return;
        const TrimState start = *trimState;
        // The scrolled distance counts as travel: 20 pt scrolled and 30 pt dragged make 50 pt,
        // which is 0.5 s at 100 points per second.
        const double travel = shift + translation;
        double delta = travel / pointsPerSecond;
        const std::vector<SnapEdge> edges{{start.end, CutsDisplayMap::Side::end}};
        if (start.edge == TrimEdge::trailing && snaps) {
            // The previous snap goes back in as the held one, so the search knows what to hold on
            // to. Clip edges are left out, so the targets are the playhead and the chips.
            trimSnap = findSnap(edges, snapTargets(std::nullopt, false), trimSnap, travel);
            if (trimSnap)
                delta = trimSnap->delta;
        } else {
            trimSnap.reset();
        }
        if (target)
            target->timelineViewDidTrim(start.clipID, handleEdge(start.edge), Phase::changed, delta);
        // Read after the delegate's call, because the placement now tells how much of the
        // requested change was made.
        if (const auto now = timeline.placement(start.clipID)) {
            const double newEnd = now->start + now->duration;
            // A leading trim leaves the clip's start in place on the timeline and pulls its end
            // in. With an end at 10 s and a delta of 0.5 s, a trailing trim should end at 10.5 s
            // and a leading one at 9.5 s.
            const double sent = start.edge == TrimEdge::trailing ? start.end + delta : start.end - delta;
            const bool reached = std::abs(newEnd - sent) <= 1e-4;
            // The last step's flag is read before it is overwritten below, so the log gets one
            // line when the edge first stops and not one per move.
            const bool wasLimited = edgeDrag && edgeDrag->isLimited;
            if (!reached && !wasLimited)
                logTrim(QStringLiteral("the edge stopped short of the pointer (the take's first or last frame, or "
                                       "the clip's least length)"),
                        start.edge);
            showSnap(trimSnap, edges, reached);
            if (edgeDrag) {
                edgeDrag->fingerX = x;
                edgeDrag->translation = translation;
                edgeDrag->isLimited = !reached;
                startEdgeScroll();
            }
            // Scrolls by the change in length so the handle stays under the pointer. With an
            // offset of 300, 20 pt scrolled, 30 pt dragged and the end 0.5 s earlier at 100 points
            // per second, the new offset is 20 + 300 - 50 = 270: the content sits 30 pt further
            // right, as far as the pointer went. isSettingOffset is up just for this call.
            if (start.edge == TrimEdge::leading) {
                isSettingOffset = true;
                scrollView_->setContentOffset(QPointF(shift + start.offset + (newEnd - start.end) * pointsPerSecond,
                                                      scrollView_->contentOffset().y()));
                isSettingOffset = false;
            }
        }
        layoutTrimHandles();
        return;
    }
    case Phase::ended: {
        edgeDrag.reset();
        stopEdgeScroll();
        hideSnap();
        // The state is emptied before the delegate is told, while the copy still names the clip
        // and edge the trim began with, even if the selection has changed since.
        const std::optional<TrimState> start = std::exchange(trimState, std::nullopt);
        trimSnap.reset();
        continueEdgeDrag = nullptr;
        if (target)
            target->timelineViewDidTrim(start ? start->clipID : clipID, handleEdge(start ? start->edge : edge),
                                        Phase::ended, 0);
        // A leading trim sets its offset without a clamp while it runs, so the offset is brought
        // back into range here.
        if (!playheadMode.isCentred())
            clampContentOffset();
        layoutTrimHandles();
        return;
    }
    }
}

} // namespace YDVideoEditor
