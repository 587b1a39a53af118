#pragma once
// PelloraChoiceRow: equal-width choice chips, one per choice; it reports taps by index
// (after a tick) and shows the choice its owner sets. Main thread.
#include "PelloraUI/forms/PelloraChoiceChip.h"
#include "platform/ui/ValueOut.h"
#include <functional>
#include <optional>
#include <vector>

namespace PelloraUI {

class PelloraChoiceRow : public ui::View {
public:
    static constexpr double spacing = 8;

    PelloraChoiceRow(const ComponentTheme& theme, std::vector<QString> titles);

    // Told about taps, by index; the row changes nothing itself. Assign a handler, or bind
    // onSelect.publisher().
    ui::ValueOut<int> onSelect;
    // Chooses the chip at `index` (none, or one past the end: no chip).
    void setChosen(std::optional<int> index);
    const std::vector<PelloraChoiceChip*>& chips() const { return chips_; }

    QSize sizeHint() const override;

protected:
    void layoutSubviews() override;

private:
    std::vector<PelloraChoiceChip*> chips_;
};

} // namespace PelloraUI
