/*
 * Takes ownership of one content widget, works out its own size from the fixed dimensions and the
 * content's, and stretches the content over its bounds.
 */
#include "YDCreateOverlay/style/SizedBox.h"

#include "platform/ui/parts/StackView.h"

#include <cmath>

namespace YDCreateOverlay {

SizedBox::SizedBox(QWidget* content, Size size, QWidget* parent) : View(parent), content_(content), size_(size)
{
    content->setParent(this);
}

void SizedBox::setSize(Size size)
{
    size_ = size;
    updateGeometry();
    setNeedsLayout();
}

QSizeF SizedBox::sizeThatFits(const QSizeF& given) const
{
    // A fixed width wins over the offered one; -1 marks it as still open, and the content then
    // decides. With a width of 124 and no height, the content is measured at 124.
    double width = size_.width.value_or(given.width() > 0 ? given.width() : -1);
    if (width < 0 && content_)
        width = ui::fittingSize(content_, -1).width();
    double height = 0;
    if (size_.height)
        height = *size_.height;
    else if (size_.square)
        height = width;
    else if (content_)
        height = ui::fittingSize(content_, width).height();
    return QSizeF(std::max(0.0, width), height);
}

QSize SizedBox::sizeHint() const
{
    const QSizeF size = sizeThatFits(QSizeF(-1, -1));
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

void SizedBox::layoutSubviews()
{
    // The pointer turns null if the content is deleted elsewhere.
    if (content_)
        ui::setFrame(content_, bounds());
}

} // namespace YDCreateOverlay
