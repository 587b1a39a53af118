/*
 * Measures and places the chips with one walk, `wrap`: sizeThatFits and heightForWidth call it
 * without frames, layoutSubviews with them, so the measured height and the placed rows agree.
 * layoutSubviews keeps the height it found for sizeHint.
 */
#include "YDScripts/views/WrappingChipsView.h"

#include "platform/ui/parts/StackView.h"

#include <algorithm>
#include <cmath>

namespace YDScripts {

WrappingChipsView::WrappingChipsView(QWidget* parent) : ui::View(parent) { setHeightFollowsWidth(); }

void WrappingChipsView::setChips(std::vector<QWidget*> chips)
{
    // A chip that is not passed again is left without a Qt parent, so nothing here deletes it.
    for (QWidget* chip : chips_)
        chip->setParent(nullptr);
    chips_ = std::move(chips);
    for (QWidget* chip : chips_)
        ui::addSubview(this, chip);
    setNeedsLayout();
    updateGeometry();
}

double WrappingChipsView::wrap(double width, std::vector<QRectF>* frames) const
{
    if (chips_.empty())
        return 0;
    double x = 0, y = 0, rowHeight = 0;
    for (QWidget* chip : chips_) {
        const QSizeF fit = ui::fittingSize(chip, width);
        const double w = std::min(fit.width(), width);
        const double h = std::max(fit.height(), minimumChipHeight);
        // The first chip of a row never wraps, so a chip as wide as the view adds no empty row. At
        // width 100, chips 60 and 40 wide: 68 + 40 exceeds 100, so the second starts a new row.
        if (x > 0 && x + w > width) {
            y += rowHeight + spacing;
            x = 0;
            rowHeight = 0;
        }
        if (frames)
            frames->emplace_back(x, y, w, h);
        rowHeight = std::max(rowHeight, h);
        x += w + spacing;
    }
    return y + rowHeight;
}

QSizeF WrappingChipsView::sizeThatFits(const QSizeF& size) const
{
    return QSizeF(size.width(), wrap(std::max(0.0, size.width()), nullptr));
}

QSize WrappingChipsView::sizeHint() const
{
    return QSize(width(), int(std::ceil(measuredHeight_)));
}

int WrappingChipsView::heightForWidth(int width) const { return int(std::ceil(wrap(width, nullptr))); }

void WrappingChipsView::layoutSubviews()
{
    std::vector<QRectF> frames;
    const double height = wrap(width(), &frames);
    for (std::size_t i = 0; i < chips_.size(); ++i)
        ui::setFrame(chips_[i], frames[i]);
    // Asking the parent on every pass would invite another layout each time.
    if (height != measuredHeight_) {
        measuredHeight_ = height;
        updateGeometry();
    }
}

} // namespace YDScripts
