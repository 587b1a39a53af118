#pragma once
// OnboardingSliderHero: the big picture over the money slider: the stop's emoji on a
// tinted disc that grows a little with each stop. A change slides the new emoji in from
// the side the slider moved towards (rotated, small and faded) while the old one leaves
// the other way; under Reduce Motion they only cross-fade. It takes no touches. Sizes
// follow the hero's width (240 points is scale 1). Main thread.
//
//   auto* hero = new OnboardingSliderHero(theme, 9);
//   hero->show(3, QStringLiteral("💸"), 2, false, PelloraMotion::isReduced());

#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/AnimatedValue.h"
#include "platform/ui/View.h"

#include <QImage>

#include <memory>
#include <vector>

namespace Pellora {

class OnboardingSliderHero : public ui::View {
public:
    struct Metrics {
        double referenceWidth = 240;
        double baseDisc = 112;
        double discPerStop = 4;
        double emojiPoints = 64;
        double emojiGrowthPerStop = 0.015;
        double travel = 36;
        double tiltDegrees = 8;
        double enteringScale = 0.7;
        double washAlpha = 0.6;
    };

    OnboardingSliderHero(const YDDesignSystem::ComponentTheme& theme, int count);
    OnboardingSliderHero(const YDDesignSystem::ComponentTheme& theme, int count, Metrics metrics);
    ~OnboardingSliderHero() override;

    int index() const { return index_; }
    QString emoji() const;
    // Emojis still on their way out.
    int leavingCount() const { return int(leaving_.size()); }

    // width / 240, or 1 for a hero without a width.
    double scale() const;
    double emojiPointSize() const { return metrics_.emojiPoints * scale(); }
    double travel() const { return metrics_.travel * scale(); }
    // The disc's diameter as drawn now.
    double discDiameter() const;
    double emojiScale(int i) const { return 1 + metrics_.emojiGrowthPerStop * i; }
    double washScale(int i) const;

    void show(int index, const QString& emoji, int previous, bool immediate, bool reduced);

protected:
    void draw(QPainter& painter) override;

private:
    struct Glyph;
    // An emoji drawn once at one size, scale and look; a step paints it again as a
    // picture (colour emoji otherwise decode their bitmap on every draw).
    struct Picture {
        QString text;
        double points = 0;
        double scale = 0;
        double ratio = 0;
        QRgb ink = 0;
        QImage image;
    };
    void drawGlyph(QPainter& painter, const Glyph& glyph) const;
    const QImage& picture(const QString& text, double scale, double ratio, const QColor& ink) const;

    Metrics metrics_;
    int count_;
    int index_ = 0;
    PelloraUI::ColorTokens colors_;
    std::unique_ptr<Glyph> emoji_;
    std::vector<std::unique_ptr<Glyph>> leaving_;
    ui::AnimatedValue<double> wash_{1.0, [this] { update(); }};
    // One picture per emoji and resting scale seen lately (a stop each), newest last.
    mutable std::vector<Picture> pictures_;
};

} // namespace Pellora
