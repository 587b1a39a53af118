#include "YDVideoEditor/PreviewGestures.h"

namespace YDVideoEditor {

std::optional<ClipPicture> ClipPicture::make(YDVideoEditModel::EditFit, QSizeF, QSizeF) { return std::nullopt; }

std::pair<double, double> PreviewGestures::sizeLimits(OverlayGestureState::Kind) { return {0, 0}; }

PreviewGestures::PreviewGestures(EditorContext context, std::weak_ptr<PreviewGesturesHost> host)
    : context_(std::move(context)), host_(std::move(host))
{
}

void PreviewGestures::previewTapped(QPointF) {}
bool PreviewGestures::previewGestureMayBegin(QPointF) { return overlaySnapped_ && !refusesGesture_ && false; }
void PreviewGestures::previewPanned(PreviewGestureState, QPointF) {}
void PreviewGestures::previewDraggedKnob(PreviewGestureState, QPointF, QPointF) {}
void PreviewGestures::previewPinched(PreviewGestureState, double) {}
bool PreviewGestures::previewActivatedCaption() { return false; }
void PreviewGestures::refreshSelection() {}
void PreviewGestures::followPlayhead(double) {}
void PreviewGestures::refreshSelectionBar() {}
void PreviewGestures::refreshCaptionHint(double) {}
void PreviewGestures::overlaysRebuilt(const YDVideoEditModel::EditProject&, bool) {}

} // namespace YDVideoEditor
