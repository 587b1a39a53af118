#pragma once
// One image model in the describe form's list: its name, its line and about how long it
// takes, and a mark: a tick on the chosen row when one image is made at a time, a round
// check on every row (filled when checked) with batches. Read by assistive technologies
// as one button with the name, the line and the seconds, selected when chosen. Main
// thread.
//
//   auto* row = new ModelRow(choice, /*isChosen*/ true, ModelRow::Mark::checkmark, style);
//   row->setChosen(false);

#include "YDCreateOverlay/drafting/OverlayDescribing.h"
#include "YDCreateOverlay/style/CreateOverlayStyle.h"
#include "design-system/YDDesignSystem/YDControl.h"

namespace ui {
class Label;
}

namespace YDCreateOverlay {

class SheetImageView;

class ModelRow : public YDDesignSystem::YDControl {
public:
    enum class Mark { checkmark, circle };

    static constexpr double minimumHeight = 56;
    static constexpr ui::EdgeInsets insets{12, 16, 12, 16};

    ModelRow(OverlayModelChoice choice, bool isChosen, Mark markKind, const CreateOverlayStyle& style,
             QWidget* parent = nullptr);

    const OverlayModelChoice& choice() const { return choice_; }
    bool isChosen() const { return isChosen_; }
    Mark markKind() const { return markKind_; }
    SheetImageView* mark() const { return mark_; }
    void setChosen(bool chosen);

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;
    void stateDidChange() override;

private:
    void applyChosen();
    double textWidth(double width) const;

    OverlayModelChoice choice_;
    bool isChosen_;
    Mark markKind_;
    CreateOverlayStyle style_;
    ui::Label* name_;
    ui::Label* line_;
    SheetImageView* mark_;
};

} // namespace YDCreateOverlay
