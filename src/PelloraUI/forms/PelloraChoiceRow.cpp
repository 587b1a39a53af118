/*
 * Builds one chip per title and shares the row's width equally among them. A tap travels from the
 * chip to onSelect as an index and changes no chip; the new choice appears once the owner calls
 * setChosen().
 */
#include "PelloraUI/forms/PelloraChoiceRow.h"
#include "PelloraUI/haptics/PelloraHaptics.h"

namespace PelloraUI {

PelloraChoiceRow::PelloraChoiceRow(const ComponentTheme& theme, std::vector<QString> titles)
{
    for (std::size_t i = 0; i < titles.size(); ++i) {
        auto* chip = new PelloraChoiceChip(theme, titles[i]);
        chip->setParent(this);
        // Captured by value, so each chip keeps its own position after the loop has moved on.
        const int index = int(i);
        // The chips are this row's children: their actions cannot outlive it.
        chip->addAction(ui::ControlEvent::primaryActionTriggered, [this, index] {
            PelloraHaptics::shared().play(PelloraHaptic::tick);
            onSelect.send(index);
        });
        chips_.push_back(chip);
    }
}

// Visits every chip, so the earlier choice is cleared in the same pass. It sends nothing through
// onSelect, so a handler may call it without looping.
void PelloraChoiceRow::setChosen(std::optional<int> index)
{
    for (std::size_t i = 0; i < chips_.size(); ++i)
        chips_[i]->setChosen(index && *index == int(i));
}

QSize PelloraChoiceRow::sizeHint() const
{
    int height = 0, width = 0;
    for (PelloraChoiceChip* chip : chips_) {
        height = std::max(height, chip->sizeHint().height());
        width += chip->sizeHint().width();
    }
    // Chips of 60, 80 and 70 give 210 + 2 * 8 = 226. The maximum keeps an empty row from
    // subtracting a gap.
    return QSize(width + int(spacing) * std::max(0, int(chips_.size()) - 1), height);
}

void PelloraChoiceRow::layoutSubviews()
{
    const int n = int(chips_.size());
    // Also guards the division by n below.
    if (n == 0)
        return;
    // Three chips in 320 get (320 - 16) / 3, about 101.3 each. Shares ignore title length, so a
    // long title may get less than its natural width and shrink inside its chip.
    const double each = std::max(0.0, (width() - spacing * (n - 1)) / n);
    for (int i = 0; i < n; ++i)
        ui::setFrame(chips_[std::size_t(i)], QRectF(i * (each + spacing), 0, each, height()));
}

} // namespace PelloraUI
