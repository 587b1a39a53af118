#include "PelloraUI/controls/PelloraChipBar.h"
#include <algorithm>

namespace PelloraUI {

PelloraChipBar::PelloraChipBar(QWidget* parent) : ScrollView(parent)
{
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
}

void PelloraChipBar::setChips(const std::vector<PelloraChip*>& chips)
{
    for (PelloraChip* chip : chips_) {
        if (std::find(chips.begin(), chips.end(), chip) == chips.end())
            chip->setParent(nullptr);
    }
    chips_.clear();
    for (PelloraChip* chip : chips) {
        if (std::find(chips_.begin(), chips_.end(), chip) != chips_.end())
            continue;
        chip->setParent(contentView());
        chip->show();
        chips_.push_back(chip);
    }
    setNeedsLayout();
}

QSize PelloraChipBar::sizeHint() const
{
    int height = 0;
    for (PelloraChip* chip : chips_)
        height = std::max(height, chip->sizeHint().height());
    return QSize(320, int(height + shadowRoomTop + shadowRoomBottom));
}

void PelloraChipBar::layoutSubviews()
{
    ScrollView::layoutSubviews();
    double x = 0;
    for (PelloraChip* chip : chips_) {
        const QSize size = chip->sizeHint();
        const double room = height() - shadowRoomTop - shadowRoomBottom;
        ui::setFrame(chip, QRectF(x, shadowRoomTop + (room - size.height()) / 2.0, size.width(), size.height()));
        x += size.width() + spacing;
    }
    setContentSize(QSizeF(std::max(0.0, x - spacing), height()));
}

} // namespace PelloraUI
