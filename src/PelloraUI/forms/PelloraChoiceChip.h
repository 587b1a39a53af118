#pragma once
// PelloraChoiceChip: one choice of a choice row: a bordered chip with a one-line title,
// tinted on an accent-muted fill while chosen. Main thread.
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraPressable.h"
#include "PelloraUI/tokens/PelloraMetrics.h"

namespace PelloraUI {

class PelloraChoiceChip : public PelloraPressable {
public:
    static constexpr double minimumHeight = 44;
    static constexpr double cornerRadius = PelloraRadius::small;
    static constexpr double borderWidth = 1.5;
    // A title too long for the chip shrinks down to this before it is cut.
    static constexpr double minimumTitleScale = 0.7;

    PelloraChoiceChip(const ComponentTheme& theme, QString title);

    bool isChosen() const { return chosen_; }
    void setChosen(bool chosen);
    PelloraLabel* titleLabel() const { return label_; }
    QColor borderColorNow() const { return border_; }
    QColor backgroundNow() const { return fill_; }

    QSize sizeHint() const override;
    QString accessibilityLabel() const override { return title_; }
    ui::AccessibilityTraits accessibilityTraits() const override;

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;
    // The focus ring follows the rounded card.
    QPainterPath focusHaloShape() const override;
    void stateDidChange() override;

private:
    void applyLook();

    QString title_;
    bool chosen_ = false;
    ColorTokens colors_;
    PelloraLabel* label_;
    QColor fill_;
    QColor border_;
};

} // namespace PelloraUI
