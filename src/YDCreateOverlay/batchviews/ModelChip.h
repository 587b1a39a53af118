#pragma once
// One image model of the batch settings strip: a check glyph and the model's name in a
// capsule (a fixed radius of 22 once taller than 44 points), washed when checked. A tap
// runs its primary action; it answers touches in at least 44 points of height (never
// wider than itself). Read by assistive technologies as one button named after the
// model, selected while checked. Main thread.
//
//   auto* chip = new ModelChip(model.name, style);
//   chip->setUp();
//   chip->setChecked(true);

#include "YDCreateOverlay/style/CreateOverlayStyle.h"
#include "design-system/YDDesignSystem/YDControl.h"

namespace ui {
class Label;
}

namespace YDCreateOverlay {

class SheetImageView;

class ModelChip : public YDDesignSystem::YDControl {
public:
    static constexpr double glyphPoints = 20;
    static constexpr double minimumHeight = 32;
    static constexpr double maximumRadius = 22;
    static constexpr double minimumTouchHeight = 44;

    ModelChip(QString name, const CreateOverlayStyle& style, QWidget* parent = nullptr);

    // Once, right after it is made: the name, the layout and the unchecked look.
    void setUp();
    // The checked or unchecked look and traits; nothing when unchanged.
    void setChecked(bool checked);

    const QString& name() const { return name_; }
    bool isChecked() const { return isChecked_; }
    SheetImageView* circle() const { return circle_; }
    ui::Label* label() const { return label_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;
    bool pointInside(const QPointF& point) const override;

protected:
    void layoutSubviews() override;
    void stateDidChange() override;

private:
    void applyLook();

    QString name_;
    CreateOverlayStyle style_;
    SheetImageView* circle_;
    ui::Label* label_;
    bool isChecked_ = false;
};

} // namespace YDCreateOverlay
