#pragma once
// One tool of the capture rail: a 44-point icon at its trailing edge and the tool's name
// to the left of it, shown only while the rail is open. Closed, it takes touches only on
// its icon. Lit (torch on, grid on, safe zone shown) tints the icon in `litColor` or the
// appearance's lit colour. Pressed, it dims to 0.6; disabled, its icon dims to 0.35.
//
//   button->configure(RecordingIcon::grid, QStringLiteral("Grid"), theme);
//   button->setLit(settings.showsGrid);
//   button->setPrimaryAction([this] { ... });
//
// Main thread.

#include "YDVideoCapture/views/IconView.h"
#include "YDVideoCapture/views/RecordingTheme.h"
#include "design-system/YDDesignSystem/YDControl.h"
#include "platform/ui/AnimatedValue.h"
#include "platform/ui/parts/Label.h"

#include <optional>

namespace YDVideoCapture {

class RailButton : public YDDesignSystem::YDControl {
public:
    static constexpr double iconSide = 44;

    explicit RailButton(QWidget* parent = nullptr);

    void configure(RecordingIcon icon, const QString& name, const RecordingTheme& theme);
    void setIconImage(RecordingIcon icon);
    void setLit(bool lit);
    bool isLit() const { return isLit_; }
    std::optional<QColor> litColor;
    bool showsName() const { return showsName_; }
    void setShowsName(bool shows) { showsName_ = shows; }
    // 0 hidden (shifted 10 pt right) ... 1 shown.
    void setNameShown(double shown);
    // Half-turns of the icon (the more button points the other way while open).
    void setIconTurn(double halfTurns);

    IconView* icon() const { return icon_; }
    ui::Label* name() const { return name_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;
    bool pointInside(const QPointF& point) const override;
    QString accessibilityLabel() const override;
    ui::AccessibilityTraits accessibilityTraits() const override;

protected:
    void layoutSubviews() override;
    void stateDidChange() override;
    void changeEvent(QEvent* event) override;

private:
    void tint();

    std::optional<RecordingTheme> theme_;
    IconView* icon_;
    ui::Label* name_;
    bool isLit_ = false;
    bool showsName_ = false;
    bool wasEnabled_ = true;
    double nameShown_ = 0;
    ui::AnimatedValue<double> iconAlpha_;
};

} // namespace YDVideoCapture
