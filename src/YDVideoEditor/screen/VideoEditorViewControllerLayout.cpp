// The editor screen's layout: the column and wide frames, the switch between them, and the
// places of the screen's views and of the cloud-copy note.

#include "YDVideoEditor/screen/VideoEditorViewController.h"

#include "edit-model/YDVideoEditModel/Timeline.h"
#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditor/store/look/EditorSaveChip.h"
#include "YDVideoEditor/panels/EditorSheetHost.h"
#include "YDVideoEditor/store/look/EditorToolbar.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "edit-model/YDVideoEditModel/values/EditError.h"
#include "platform/ui/Traits.h"
#include "platform/ui/View.h"
#include "YDVideoEditor/store/look/EditorStatusViews.h"
#include "YDVideoEditor/store/look/EditorSuggestionCard.h"
#include "YDVideoEditor/store/look/EditorTopBar.h"
#include "YDVideoEditor/timeline/TimelineHeaderView.h"
#include "YDVideoEditor/timeline-gestures/TimelineMagnet.h"
#include "platform/ui/parts/Label.h"

namespace YDVideoEditor {

namespace {

// The sizes and gaps the screen's own layout uses in more than one place, in points (the
// wide arrangement's records hold the rest of its numbers).
struct ScreenLayoutMetrics {
    // Column: the timeline on the toolbar, the control bar on the timeline, the preview
    // in from both sides.
    double columnTimelineHeight = 214;
    double columnControlBarHeight = 44;
    double columnPreviewInset = 16;
    // The bottom panels' guide, in from both sides.
    double columnPanelGuideInset = 12;
    // Either way: the preview (or the cloud-copy note under it) ends this far above the
    // control bar.
    double aboveControlBar = 4;
    // The suggestion card, in from the preview's sides and bottom.
    double suggestionInset = 12;
    double suggestionHeight = 96;
    // The snapping switch's side.
    double magnetSide = 28;
};

constexpr ScreenLayoutMetrics screenLayoutMetrics;

} // namespace

EditorLayout::WideFrames VideoEditorViewController::columnFrames(const QRectF& bounds, const QMarginsF& safe)
{
    using Item = EditorLayout::Item;
    const ScreenLayoutMetrics& m = screenLayoutMetrics;
    EditorLayout::WideFrames f;
    const double w = bounds.width();
    const double top = bounds.top() + safe.top();
    const double safeBottom = bounds.bottom() - safe.bottom();
    f[Item::topBar] = QRectF(bounds.left(), top, w, 48);
    // The toolbar's top is pinned 72 above the safe bottom; the timeline sits on it (750).
    const double toolbarTop = safeBottom - 72;
    const double timelineTop = toolbarTop - m.columnTimelineHeight;
    f[Item::timeline] = QRectF(bounds.left(), timelineTop, w, m.columnTimelineHeight);
    f[Item::controlBar] =
        QRectF(bounds.left(), timelineTop - m.columnControlBarHeight, w, m.columnControlBarHeight);
    const double previewTop = f[Item::topBar].bottom() + 6;
    const double previewBottom = f[Item::controlBar].top() - m.aboveControlBar;
    f[Item::preview] = QRectF(bounds.left() + m.columnPreviewInset, previewTop, w - 2 * m.columnPreviewInset,
                              std::max(0.0, previewBottom - previewTop));
    f[Item::toast] = QRectF(bounds.left() + w / 2, f[Item::timeline].top() - 10, 0, 0);
    f[Item::bottomPanelGuide] =
        QRectF(bounds.left() + m.columnPanelGuideInset, safeBottom - 8, w - 2 * m.columnPanelGuideInset, 0);
    return f;
}

void VideoEditorViewController::layoutNow()
{
    if (!viewLoaded_)
        return;
    const EditorLayout::Kind wanted = EditorLayout::forWidth(view()->width());
    if (wanted != layout_)
        applyLayout(wanted);
    placeFrames();
}

void VideoEditorViewController::applyLayout(EditorLayout::Kind kind)
{
    sheets_->hide();
    layout_ = kind;
    sheets_->layout = kind;
    sheets_->panelsChanged();
    if (kind == EditorLayout::Kind::wide) {
        inspector_->setUp();
        inspector_->show();
        timelineSection_->show();
        timeline_->setParent(timelineSection_);
        timeline_->show();
        placeTimelineHeaderRow();
        toolsBar_->setParent(inspector_->toolSlot());
        toolsBar_->setStyle(EditorToolbar::Style::grid);
        toolsBar_->show();
        timeline_->setPlayheadMode(TimelinePlayheadMode::moving(68));
    } else {
        inspector_->hide();
        timelineSection_->hide();
        timelineHeader_->place(nullptr, nullptr, nullptr);
        timeline_->setParent(view());
        timeline_->show();
        // The switch lies just above the timeline; fit goes back to the control bar.
        magnet_->button()->setParent(view());
        magnet_->button()->show();
        fitButton_->setParent(controlBar_);
        fitButton_->show();
        toolsBar_->setParent(view());
        toolsBar_->setStyle(EditorToolbar::Style::bar);
        toolsBar_->show();
        toolsBar_->stackUnder(suggestionCard_);
        timeline_->setPlayheadMode(TimelinePlayheadMode::centred());
    }
    placeFrames();
    if (kind == EditorLayout::Kind::wide && !hasFittedWide_ && !store_->project().clips.empty()) {
        hasFittedWide_ = true;
        timeline_->zoomToFit();
    }
    sheets_->panelsChanged();
}

void VideoEditorViewController::placeFrames()
{
    using Item = EditorLayout::Item;
    const ScreenLayoutMetrics& m = screenLayoutMetrics;
    const QRectF bounds(0, 0, view()->width(), view()->height());
    const QMarginsF safe;
    ui::setFrame(loadingView_, bounds);
    if (layout_ == EditorLayout::Kind::column) {
        const auto f = columnFrames(bounds, safe);
        ui::setFrame(topBar_, f.at(Item::topBar));
        ui::setFrame(preview_, f.at(Item::preview));
        ui::setFrame(controlBar_, f.at(Item::controlBar));
        ui::setFrame(timeline_, f.at(Item::timeline));
        ui::setFrame(toolsBar_, QRectF(0, f.at(Item::timeline).bottom(), bounds.width(),
                                       bounds.height() - f.at(Item::timeline).bottom()));
        placeCutsHeader(f.at(Item::timeline).top());
        toast_->setAnchor(f.at(Item::toast).topLeft());
    } else {
        const auto records = EditorLayout::wideConstraints({.hasCloudCopyNote = false, .hasCutsHeader = false});
        const auto f = EditorLayout::wideFrames(records, bounds, safe);
        ui::setFrame(topBar_, f.at(Item::topBar));
        // Without the note the preview ends just above the control bar.
        const QRectF preview = f.at(Item::preview);
        ui::setFrame(preview_, QRectF(preview.left(), preview.top(), preview.width(),
                                      std::max(0.0, f.at(Item::controlBar).top() - m.aboveControlBar - preview.top())));
        ui::setFrame(controlBar_, f.at(Item::controlBar));
        ui::setFrame(inspector_, f.at(Item::inspector));
        const QRectF section = f.at(Item::timelineSection);
        ui::setFrame(timelineSection_, section);
        // The header and the timeline under it, in the section's own coordinates.
        const double header = f.at(Item::timelineHeader).height();
        ui::setFrame(timelineHeader_, QRectF(0, 0, section.width(), header));
        ui::setFrame(timeline_, QRectF(0, header, section.width(), std::max(0.0, section.height() - header)));
        placeCutsHeader(header);
        if (QWidget* slot = inspector_->toolSlot())
            ui::setFrame(toolsBar_, QRectF(0, 0, slot->width(), slot->height()));
        timelineHeader_->update(*timeline_);
        toast_->setAnchor(f.at(Item::toast).topLeft());
    }
    placeCloudCopyNote();
    const QRectF card = preview_->geometry();
    ui::setFrame(suggestionCard_,
                 QRectF(card.left() + m.suggestionInset, card.bottom() - m.suggestionInset - m.suggestionHeight,
                        card.width() - 2 * m.suggestionInset, m.suggestionHeight));
    placeControlBar();
    if (layout_ == EditorLayout::Kind::column) {
        // In line with the time label, centred 10 below the timeline's top.
        const double left = controlBar_->geometry().left() + timeLabel_->geometry().left();
        ui::setFrame(magnet_->button(),
                     QRectF(left, timeline_->geometry().top() + 10 - m.magnetSide / 2, m.magnetSide, m.magnetSide));
    }
}

void VideoEditorViewController::placeCloudCopyNote()
{
    if (!cloudCopyNote_ || cloudCopySources_.isEmpty())
        return;
    // In either layout the note sits just above the control bar, where the preview ended,
    // and the preview gives up the room: it now ends 8 above the note.
    const QRectF preview = preview_->geometry();
    const double height = std::ceil(cloudCopyNote_->sizeThatFits(QSizeF(preview.width(), 1e6)).height());
    const QRectF note(preview.left(), controlBar_->geometry().top() - screenLayoutMetrics.aboveControlBar - height,
                      preview.width(), height);
    ui::setFrame(cloudCopyNote_, note);
    ui::setFrame(preview_, QRectF(preview.left(), preview.top(), preview.width(),
                                  std::max(0.0, note.top() - 8 - preview.top())));
}

} // namespace YDVideoEditor
