#pragma once
// PelloraRowView: a control that shows one PelloraRow: the title over an optional
// subtitle, and the trailing value, chevron, toggle or check. Triggering it flips a
// toggle row, otherwise runs the row's action. Dimmed rows show at 0.4. Main thread.

#include "PelloraUI/PelloraLabel.h"
#include "PelloraUI/PelloraPressable.h"
#include "PelloraUI/PelloraRow.h"

namespace PelloraUI {

class PelloraRowView : public PelloraPressable {
public:
    struct Metrics {
        double minimumHeight = 52;
        double horizontalInset = 16;
        double verticalInset = 12;
        double titleToSubtitle = 2;
        double dimmedAlpha = 0.4;
        double trailingGap = 12;
    };

    explicit PelloraRowView(const ComponentTheme& theme);
    PelloraRowView(const ComponentTheme& theme, Metrics metrics);

    void apply(const PelloraRow& row);
    const PelloraRow& row() const { return row_; }
    PelloraLabel* titleLabel() const { return title_; }
    PelloraLabel* subtitleLabel() const { return subtitle_; }
    PelloraLabel* trailingLabel() const { return trailing_; }
    int applyCount() const { return applies_; }

    QString accessibilityLabel() const override { return row_.title; }
    QString accessibilityValue() const override { return row_.accessibilityValue(); }
    QSizeF sizeThatFits(const QSizeF& size) const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;
    void stateDidChange() override;

private:
    void trigger();
    double trailingWidth() const;

    Metrics metrics_;
    PelloraRow row_;
    PelloraLabel* title_;
    PelloraLabel* subtitle_;
    PelloraLabel* trailing_;
    ColorTokens colors_;
    int applies_ = 0;
};

} // namespace PelloraUI
