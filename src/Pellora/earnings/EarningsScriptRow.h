#pragma once
// EarningsScriptRow: one script in the scripts list: its length in capitals with a "NEW"
// pill for a script of the last seven days, its title, its quoted first sentence on one
// line, a round check mark once it was recorded here, and a chevron, on a plain card that
// dims to 0.6 while pressed. One accessibility element, a button, identified
// "earnings.scripts.row." and the script's id. EarningsRecordedMark is the check mark.
//
//   auto* row = new EarningsScriptRow(theme, value, [this, id] { open(id); });
//
// Main thread only.

#include "Pellora/earnings/EarningsScriptsViewModel.h"
#include "PelloraUI/controls/PelloraPressable.h"
#include "PelloraUI/rows/PelloraCardView.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/ui/parts/StackView.h"

#include <functional>

namespace Pellora {

class EarningsRecordedMark final : public ui::View {
public:
    // At the default text size; the wash grows with the check at larger sizes.
    static constexpr double side = 28;
    explicit EarningsRecordedMark(const PelloraUI::ComponentTheme& theme);
    double diameter() const;
    QSizeF sizeThatFits(const QSizeF&) const override { return {diameter(), diameter()}; }
    QSize sizeHint() const override { return QSizeF(diameter(), diameter()).toSize(); }

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    QWidget* check_;
    QColor wash_;
    runtime::AnyCancellable themeSubscription_;
};

class EarningsScriptRow final : public PelloraUI::PelloraPressable {
public:
    static constexpr double pressedAlpha = 0.6;
    EarningsScriptRow(const PelloraUI::ComponentTheme& theme, EarningsScriptsViewModel::Row row, std::function<void()> onTap);

    const EarningsScriptsViewModel::Row& row() const { return row_; }
    PelloraUI::PelloraCardView* card() const { return card_; }
    QWidget* recordedMark() const { return mark_; }
    QWidget* newPill() const { return pill_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;
    bool isAccessibilityElement() const override { return true; }
    QString accessibilityLabel() const override;
    ui::AccessibilityTraits accessibilityTraits() const override { return ui::AccessibilityTrait::button; }

protected:
    void layoutSubviews() override;
    void stateDidChange() override;

private:
    // The pill goes under the length at accessibility text sizes, where both would not fit.
    void fitTextSize() const;

    EarningsScriptsViewModel::Row row_;
    QWidget* pill_ = nullptr;
    ui::StackView* top_ = nullptr;
    QWidget* mark_ = nullptr;
    PelloraUI::PelloraCardView* card_ = nullptr;
};

} // namespace Pellora
