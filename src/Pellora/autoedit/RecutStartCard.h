#pragma once
// RecutStartCard: the selectable card with which a re-cut's start is chosen ("This
// version", "All takes"): a title, a detail of one or more lines and a round selection
// mark over the surface colour, with an accent border and wash while selected, faded
// while disabled and pressed in while highlighted. It decides nothing: its owner listens
// to the primary action and sets `setSelected` and `setEnabled`.
//
//   auto* card = new RecutStartCard(theme, tr("All takes"), tr("All takes…"));
//   card->setPrimaryAction([this] { chooseAllTakes(); });
//
// Main thread only. A change of selection in a window fades the wash over 0.12 s.

#include "PelloraUI/controls/PelloraLabel.h"
#include "design-system/YDDesignSystem/YDControl.h"
#include "platform/ui/AnimatedValue.h"
#include "platform/ui/parts/StackView.h"

#include <QPointer>

namespace Pellora {

struct RecutStartCardStyle {
    double cornerRadius = 10;
    double inset = 12;       // the column from each edge
    double titleGap = 8;     // title to mark
    double detailGap = 4;    // title row to detail
    double markSide = 20;
    double minimumHeight = 52;
    double selectedBorder = 1.5;
    double border = 1;
    double washAlpha = 0.08;
    double disabledAlpha = 0.4;
    double changeSeconds = 0.12;
};

class RecutStartCard : public YDDesignSystem::YDControl {
public:
    RecutStartCard(const YDDesignSystem::ComponentTheme& theme, const QString& title, const QString& detail);

    PelloraUI::PelloraLabel* titleLabel() const { return title_; }
    PelloraUI::PelloraLabel* detailLabel() const { return detail_; }
    // Sets the detail and the spoken value.
    void setDetail(const QString& detail);
    // The wash's share of its full strength now (0 while not selected).
    double washLevel() const { return wash_.value(); }
    double pressScale() const { return scale_.value(); }
    int selectionChanges() const { return selectionChanges_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;
    bool isAccessibilityElement() const override { return true; }
    ui::AccessibilityTraits accessibilityTraits() const override;

    static const RecutStartCardStyle& style();

protected:
    void stateDidChange() override;
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    class Mark;
    void applyLook();

    YDDesignSystem::ColorTokens colors_;
    PelloraUI::PelloraLabel* title_;
    PelloraUI::PelloraLabel* detail_;
    Mark* mark_;
    bool wasSelected_ = false;
    bool wasHighlighted_ = false;
    bool wasEnabled_ = true;
    int selectionChanges_ = 0;
    ui::AnimatedValue<double> wash_{0.0, [this] { update(); }};
    ui::AnimatedValue<double> scale_{1.0, [this] { ui::setTransformScale(this, scale_.value()); }};
};

} // namespace Pellora
