#pragma once
// PelloraGradientView: a patch of the kit's sky gradient with fixed-radius or capsule
// corners, repainted for its size on every layout and recoloured at once on every
// theme state. The filled shape is kept as a picture for its size, pixel ratio, corners
// and colours, so that a repaint copies it (the same pixels as filling it afresh).
// PelloraBottomFade: a strip that fades the screen background in from clear over its
// top 40 points; a screen attaches it below its action bar on every layout pass and
// insets its list by coveredHeight(). Both ignore touches. Main thread.
//
//     auto* mark = new PelloraGradientView(theme, PelloraCorners::capsule());
//     fade->attach(rootView, actionBar);  list->setBottomInset(fade->coveredHeight());

#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/View.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPointer>

namespace PelloraUI {

// The kit's corner shape: a fixed radius, or half the current height.
struct PelloraCorners {
    static PelloraCorners radius(double points) { return PelloraCorners{false, points}; }
    static PelloraCorners capsule() { return PelloraCorners{true, 0}; }
    double radiusFor(double height) const { return isCapsule ? height * 0.5 : points; }

    bool isCapsule = false;
    double points = 0;
    bool operator==(const PelloraCorners&) const = default;
};

class PelloraGradientView : public ui::View {
public:
    PelloraGradientView(const ComponentTheme& theme, PelloraCorners corners);

    PelloraCorners corners() const { return corners_; }
    const ColorTokens& colors() const { return colors_; }
    // The gradient as painted now (for the current size and tokens).
    QLinearGradient gradient() const { return gradient_; }

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    void repaint();
    // Copies the kept picture into `painter`, making it first if the shape, gradient or
    // ratio changed; false (nothing painted) where a copy would not match a fresh fill.
    bool drawPicture(QPainter& painter, const QPainterPath& shape);

    PelloraCorners corners_;
    ColorTokens colors_;
    QLinearGradient gradient_;
    // The fill of pictureShape_ with pictureGradient_, at the picture's pixel ratio.
    QImage picture_;
    QPainterPath pictureShape_;
    QLinearGradient pictureGradient_;
};

} // namespace PelloraUI
