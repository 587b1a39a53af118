#pragma once
// PaddedLabel: the kit's small plate for a text laid over a poster (a length, a count):
// a one-line label in the `small` style and the dark "pellora.onWhite" ink, 3 points
// from the plate's top and bottom and 5 from its sides, on a "pellora.posterLabel"
// plate with 4-point continuous corners. Follows the theme; hiding the plate hides the
// label with it. Main thread.
//
//     auto* length = new PaddedLabel(theme);  length->label()->setText(QStringLiteral("0:12"));

#include "PelloraUI/controls/PelloraLabel.h"

namespace PelloraUI {

class PaddedLabel : public ui::View {
public:
    struct Metrics {
        double vertical = 3;
        double horizontal = 5;
        double cornerRadius = 4;
    };

    explicit PaddedLabel(const ComponentTheme& theme);

    PelloraLabel* label() const { return label_; }
    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;

protected:
    void layoutSubviews() override;

private:
    Metrics metrics_;
    PelloraLabel* label_;
    ColorTokens colors_;
};

} // namespace PelloraUI
