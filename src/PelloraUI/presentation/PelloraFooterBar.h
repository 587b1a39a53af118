#pragma once
// PelloraFooterBar: the opaque strip at the bottom of a screen that holds its main
// actions, in the screen's background colour under a hairline and a soft upward shadow.
// The caller's content sits 12 points below the top, 20 points inside a readable column
// (at most 560 wide), and clear of the bottom: 8 above the safe area, and at least 40
// above the bottom of the bar's superview. The bar is as tall as that needs. Main thread.
//
//     auto* footer = new PelloraFooterBar(theme, actionsStack);
//     footer->setParent(root);  // pinned to the bottom by the screen's layout

#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/View.h"

namespace PelloraUI {

class PelloraFooterBar : public ui::View {
public:
    struct Metrics {
        double hairline = 0.5;      // borderHalf
        double top = 12;            // threeQuarters
        double side = 20;           // quarter + 16
        double readableWidth = 560;
        double aboveSafeArea = 8;   // half
        double preferredBottom = 4; // quarter
        double aboveScreenBottom = 40; // double + half
    };

    PelloraFooterBar(const ComponentTheme& theme, QWidget* content);
    PelloraFooterBar(const ComponentTheme& theme, QWidget* content, Metrics metrics);

    QWidget* content() const { return content_; }
    // The window's bottom safe-area inset (none on desktops unless set).
    void setBottomSafeAreaInset(double inset);
    // Where the content goes in a bar of this width (its height from the content).
    QRectF contentFrame(double width) const;

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    double contentHeight(double width) const;
    double bottomGap() const;

    QWidget* content_;
    Metrics metrics_;
    double safeBottom_ = 0;
    ColorTokens colors_;
};

} // namespace PelloraUI
