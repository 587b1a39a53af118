#include "YDVideoCapture/screen/CameraPreviewView.h"

#include <QPainter>

namespace YDVideoCapture {

CameraPreviewView::CameraPreviewView(QWidget* parent) : ui::View(parent) {}

void CameraPreviewView::setLayer(std::shared_ptr<CapturePreviewLayer> layer)
{
    layer_ = std::move(layer);
    painted_ = 0;
    update();
}

void CameraPreviewView::setLayerHidden(bool hidden)
{
    if (layerHidden_ == hidden)
        return;
    layerHidden_ = hidden;
    update();
}

void CameraPreviewView::refresh()
{
    if (layer_ && layer_->generation() != painted_)
        update();
}

void CameraPreviewView::draw(QPainter& painter)
{
    if (!layer_ || layerHidden_)
        return;
    painted_ = layer_->generation();
    painter.save();
    painter.setClipPath(backgroundShape());
    layer_->paint(painter, bounds());
    painter.restore();
}

} // namespace YDVideoCapture
