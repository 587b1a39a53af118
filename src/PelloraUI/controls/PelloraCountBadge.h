#pragma once
// PelloraCountBadge: the accent capsule with a count over an icon button's corner;
// hidden below 1, the count in the user's locale. Main thread.
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/tokens/PelloraTheming.h"

namespace PelloraUI {

class PelloraCountBadge : public ui::View {
public:
    explicit PelloraCountBadge(const ComponentTheme& theme, QWidget* parent = nullptr);
    // Hidden below 1; the count in the user's locale (grouped digits, no abbreviation).
    void setCount(int count);
    QString text() const { return label_->text(); }
    QSizeF sizeThatFits(const QSizeF&) const override;
    QSize sizeHint() const override;
    bool isAccessibilityElement() const override { return false; }

protected:
    void layoutSubviews() override;

private:
    ColorTokens colors_;
    PelloraLabel* label_;
};

} // namespace PelloraUI
