#pragma once
// PelloraChipBar: chips in one horizontally scrolling row, 8 points apart. Main thread.
#include "PelloraUI/PelloraChip.h"
#include "platform/ui/ScrollView.h"
#include <vector>

namespace PelloraUI {

class PelloraChipBar : public ui::ScrollView {
public:
    explicit PelloraChipBar(QWidget* parent = nullptr);
    static constexpr double spacing = 8;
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
