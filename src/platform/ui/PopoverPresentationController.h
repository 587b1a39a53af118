#pragma once

#include "platform/ui/PresentationController.h"

#include <QPointer>
#include <QRect>
#include <QRectF>

namespace ui {

// A popover: the presented view in a Qt::Popup window next to a source view, sized by
// the presented controller's preferred content size. A click outside closes it.
class PopoverPresentationController : public PresentationController {
public:
    PopoverPresentationController(ViewController* presented, ViewController* presenting);

    QWidget* sourceView() const { return source_; }
    void setSourceView(QWidget* view) { source_ = view; }
    QRectF sourceRect() const { return sourceRect_; }
    void setSourceRect(const QRectF& rect) { sourceRect_ = rect; }

    QRectF frameOfPresentedViewInContainerView() const override;
    void preferredContentSizeDidChange(ViewController* child) override;
    std::shared_ptr<AnimatedTransitioning> defaultAnimator(bool presenting) override;

    // Where the popup window goes, in global coordinates.
    QRect popupGeometry() const;

protected:
    QWidget* makeContainerView(QWidget* window) override;

private:
    QPointer<QWidget> source_;
    QRectF sourceRect_;
};

} // namespace ui
