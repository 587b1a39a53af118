#pragma once
// PelloraChipBar: chips in one horizontally scrolling row, 8 points apart, with room for
// their shadows above and below. Main thread.
#include "PelloraUI/controls/PelloraChip.h"
#include "platform/ui/ScrollView.h"
#include <vector>

namespace PelloraUI {

class PelloraChipBar : public ui::ScrollView {
public:
    explicit PelloraChipBar(QWidget* parent = nullptr);
    static constexpr double spacing = 8;
    // Room above and below the chips for their card shadow (blur 10, 5 points down): a
    // view cannot paint beyond its bounds here, so the bar is that much taller.
    static constexpr double shadowRoomTop = 6;
    static constexpr double shadowRoomBottom = 16;
    // Replaces the bar's chips (each once, in order).
    void setChips(const std::vector<PelloraChip*>& chips);
    const std::vector<PelloraChip*>& chips() const { return chips_; }
    QSize sizeHint() const override;

protected:
    void layoutSubviews() override;

private:
    std::vector<PelloraChip*> chips_;
};

} // namespace PelloraUI
