#include "YDVideoEditor/EditorPreviewView.h"

#include "platform/player/Player.h"

#include <QResizeEvent>
#include <QWheelEvent>

namespace YDVideoEditor {

class EditorPreviewView::CanvasNode : public ui::Node {};

EditorPreviewView::EditorPreviewView(EditorTheme theme, QWidget* parent)
    : ui::NodeView(parent), theme_(std::move(theme)), overlayClock_([this] { return now(); })
{
    canvas_ = rootNode()->add<CanvasNode>();
    selectionBox_ = canvas_->add<ui::Node>();
    playBadge_ = canvas_->add<ui::Node>();
    hud_ = rootNode()->add<ui::Node>();
}

EditorPreviewView::~EditorPreviewView() = default;

void EditorPreviewView::configure(std::shared_ptr<player::Player>) {}
void EditorPreviewView::setDelegate(std::weak_ptr<EditorPreviewViewDelegate> delegate) { delegate_ = std::move(delegate); }
void EditorPreviewView::setAspect(double) {}
QRectF EditorPreviewView::canvasFrame() const { return {}; }
void EditorPreviewView::setHasPlayerItem(bool) {}
void EditorPreviewView::installOverlayRoot(layers::LayerPtr, QSizeF) {}
layers::LayerPtr EditorPreviewView::overlayLayer(const QString&) const { return {}; }
void EditorPreviewView::overlaysChanged() {}
void EditorPreviewView::detachOverlayClock() {}
void EditorPreviewView::playTake(std::shared_ptr<player::Player>) {}
void EditorPreviewView::stopTake() {}
void EditorPreviewView::setPlaying(bool) {}
void EditorPreviewView::setStatus(std::optional<QString>) {}
void EditorPreviewView::setBadge(std::optional<QString>) {}
void EditorPreviewView::setPill(std::optional<QString>) {}
void EditorPreviewView::showWork(std::optional<QString>, bool) {}
void EditorPreviewView::showHud(const QString&) {}
void EditorPreviewView::scheduleHudHide() {}
void EditorPreviewView::hideHudNow() {}
void EditorPreviewView::restoreWorkPillAlpha() {}
double EditorPreviewView::hudAlpha() const { return 0; }
void EditorPreviewView::setSelectionRect(std::optional<QRectF>) {}
void EditorPreviewView::setShowsKnobs(bool shows) { showsKnobs_ = shows; }
void EditorPreviewView::setSizePillText(std::optional<QString>) {}
void EditorPreviewView::setCanvasHintText(std::optional<QString>) {}
void EditorPreviewView::setShowsNoMatch(bool shows) { showsNoMatch_ = shows; }
void EditorPreviewView::setKeyframes(std::optional<PreviewKeyframes>) {}
void EditorPreviewView::setSpotPlaceholderRect(std::optional<QRectF>) {}
void EditorPreviewView::layoutSelection() {}
std::optional<QPointF> EditorPreviewView::knobAt(QPointF) const { return std::nullopt; }
void EditorPreviewView::setShownCaption(std::optional<PreviewCaption>) {}
void EditorPreviewView::setCaptionHintRect(std::optional<QRectF>) {}
void EditorPreviewView::layoutCaptionParts() {}
void EditorPreviewView::showInlineCaption(QWidget* editor, std::vector<int>) { inlineEditor_ = editor; }
void EditorPreviewView::layoutInlineCaption() {}
void EditorPreviewView::hideInlineCaption() {}
PreviewBubblePlacement EditorPreviewView::placeBubble(const QRectF&, QSizeF, QSizeF, const QRectF&) { return {}; }
void EditorPreviewView::resizeEvent(QResizeEvent* event) { ui::NodeView::resizeEvent(event); }
void EditorPreviewView::wheelEvent(QWheelEvent* event) { ui::NodeView::wheelEvent(event); }
void EditorPreviewView::layoutCanvas() {}
QPointF EditorPreviewView::toUnit(QPointF) const { return {}; }

} // namespace YDVideoEditor
