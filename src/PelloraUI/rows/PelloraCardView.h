#pragma once
// PelloraCardView: the kit's card container: one content view inset from the card's
// edges on a 10-point continuous-cornered panel with a style's background and shadow.
// `sky` cards paint the kit's sky gradient (or the anodized surface) behind the content,
// with a soft white glow cut off by the lower right corner. Main thread.
//
//     auto* card = new PelloraCardView(theme, PelloraCardView::Style::plain, content,
//                                      PelloraCardView::standardInsets());

#include "PelloraUI/controls/PelloraAnodizedView.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/View.h"

#include <QPointer>

namespace PelloraUI {

class PelloraCardView : public ui::View {
public:
    enum class Style { plain, warning, floating, sky };

    static constexpr double cornerRadius = PelloraRadius::card;
    // The glow: a 170-point circle whose box starts 120 points in from the right edge
    // and 110 up from the bottom, white at 14 %.
    static constexpr double glowDiameter = 170;
    static constexpr double glowInsetFromRight = 120;
    static constexpr double glowInsetFromBottom = 110;
    static constexpr double glowAlpha = 0.14;

    // 16 points on every side (the spacing scale's regular step).
    static const ui::EdgeInsets& standardInsets();

    PelloraCardView(const ComponentTheme& theme, Style style, QWidget* content, const ui::EdgeInsets& insets);

    QWidget* content() const { return content_; }
    Style style() const { return style_; }
    PelloraFinish finish() const { return finish_; }
    // Rebuilds the sky backdrop when the value changes (only `sky` cards show it).
    void setFinish(PelloraFinish finish);
    // The current sky backdrop (a gradient or anodized view); none unless `sky`.
    ui::View* sky() const { return sky_; }
    // The glow's circle in the card's coordinates; empty unless a flat sky shows it.
    QPainterPath glowPath() const;
    const ColorTokens& colors() const { return colors_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;

protected:
    void layoutSubviews() override;

private:
    void installSky();
    void applyLook();

    QWidget* content_;
    PelloraFinish finish_ = PelloraFinish::flat;
    Style style_;
    ComponentTheme theme_;
    ui::EdgeInsets insets_;
    QPointer<ui::View> sky_;
    ui::View* glow_;
    ColorTokens colors_;
};

} // namespace PelloraUI
