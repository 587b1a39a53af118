#include "YDScripts/views/ScriptsScrollView.h"

#include "platform/ui/parts/StackView.h"

#include <QEvent>

#include <algorithm>
#include <cmath>

namespace YDScripts {

ScriptsScrollView::ScriptsScrollView(QWidget* content, double margin) : content_(content), margin_(margin)
{
    setAlwaysBounceVertical(true);
    setShowsHorizontalScrollIndicator(false);
    setKeyboardDismissMode(ui::KeyboardDismissMode::interactive);
    ui::addSubview(contentView(), content);
    // The content's (and its children's) requests land on the content view.
    contentView()->installEventFilter(this);
}

void ScriptsScrollView::setNeedsMeasure()
{
    measuredWidth_ = -1;
    setNeedsLayout();
}

bool ScriptsScrollView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == contentView() && event->type() == QEvent::LayoutRequest)
        setNeedsMeasure();
    return ui::ScrollView::eventFilter(watched, event);
}

void ScriptsScrollView::layoutSubviews()
{
    // Scrolling lays out again on every step: the content is measured only when the width
    // changed or it asked, and never inside its own measuring.
    if (!measuring_ && measuredWidth_ != width()) {
        measuring_ = true;
        measuredWidth_ = width();
        const double inner = std::max(0.0, width() - 2 * margin_);
        const double height = std::ceil(ui::fittingSize(content_, inner).height());
        ui::setFrame(content_, QRectF(margin_, margin_, inner, height));
        setContentSize(QSizeF(width(), height + 2 * margin_));
        const QPointF largest = maximumContentOffset();
        if (contentOffset().y() > std::max(0.0, largest.y()))
            setContentOffset(QPointF(0, std::max(0.0, largest.y())));
        measuring_ = false;
    }
    ui::ScrollView::layoutSubviews();
}

} // namespace YDScripts
