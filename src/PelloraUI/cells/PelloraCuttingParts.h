#pragma once
// The three small views of the cut progress card. PelloraCuttingBar: a 6-point bar
// filled from its leading edge with the sky gradient (flat destructive when the cut
// failed) and a white sheen sweeping the filled part every 1.6 s. PelloraCuttingStepView:
// one step of a cut as a 20-point disc with the step's symbol or a check, a pulse ring,
// and the step's name. PelloraRollingLabel: a status line that rolls the old text up and
// out and the new one up and in. The card decides when they change. Main thread.
//
//     bar->setValue(0.42, true, mediaTime);
//     status->setText(detail, &ColorTokens::textSecondary, true);

#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/tiles/PelloraCutting.h"
#include "PelloraUI/tokens/ColorKey.h"
#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/AnimatedValue.h"
#include "platform/ui/View.h"

#include <QImage>
#include <QPointer>
#include <optional>

namespace PelloraUI {

class PelloraCuttingBar : public ui::View {
public:
    static constexpr double barHeight = 6;
    static constexpr double sheenPeriod = 1.6;
    static constexpr double sheenWidthFraction = 0.4;

    explicit PelloraCuttingBar(const ComponentTheme& theme);

    PelloraCutting::Phase phase() const { return phase_; }
    // Set by the card, which then calls applyColors().
    void setPhase(PelloraCutting::Phase phase) { phase_ = phase; }
    void applyColors();

    double value() const { return value_; }
    // Draws `value` (limited to 0...1); the sheen shows at media time `t` while it runs.
    void setValue(double value, bool sheenRuns, double t);

    // What is drawn now, in the bar's coordinates (the sheen in the fill's).
    QRectF fillFrame() const { return fill_; }
    std::optional<QRectF> sheenFrame() const { return sheen_; }
    // The fill's colours and their locations (empty locations for the flat fill).
    const std::vector<QColor>& fillColors() const { return fillColors_; }
    const std::vector<double>& fillLocations() const { return fillLocations_; }

    QSize sizeHint() const override { return QSize(100, int(barHeight)); }
    QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(size.width(), barHeight); }

protected:
    void layoutSubviews() override { placeFill(); }
    void draw(QPainter& painter) override;

private:
    void placeFill();

    PelloraCutting::Phase phase_ = PelloraCutting::Phase::working();
    double value_ = 0;
    ColorTokens colors_;
    QRectF fill_;
    std::optional<QRectF> sheen_;
    std::vector<QColor> fillColors_;
    std::vector<double> fillLocations_;
};

class PelloraCuttingStepView : public ui::View {
public:
    static constexpr double discSide = 20;
    static constexpr double ringWidth = 2;
    static constexpr double glyphPoints = 13;
    static constexpr double spacing = 6;

    PelloraCuttingStepView(const ComponentTheme& theme, const PelloraCutting::Step& step);

    QString title() const { return title_; }
    std::optional<PelloraCutting::StepState> state() const { return state_; }
    // Written by the card, which then calls applyLook().
    void setState(std::optional<PelloraCutting::StepState> state) { state_ = state; }
    void applyLook();

    // The pulse ring, driven by the card.
    double ringScale() const { return ringScale_; }
    double ringOpacity() const { return ringOpacity_; }
    void setRing(double scale, double opacity);

    // The look applied now.
    QColor discColor() const { return disc_; }
    double glyphAlpha() const { return glyphAlpha_; }
    QColor glyphColor() const { return glyphColor_; }
    double checkAlpha() const { return checkAlpha_; }
    double nameAlpha() const { return name_->alpha(); }
    // The check's scale (shrinks to 0.4 before a step turns done, springing back).
    ui::AnimatedValue<double>& checkScale() { return checkScale_; }
    PelloraLabel* nameLabel() const { return name_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;

protected:
    void layoutSubviews() override;
    void draw(QPainter& painter) override;

private:
    QRectF discFrame() const;

    QString title_;
    PelloraSymbol symbol_;
    PelloraLabel* name_;
    std::optional<PelloraCutting::StepState> state_;
    ColorTokens colors_;
    QImage glyphMask_;
    QImage checkMask_;
    QColor disc_;
    QColor ring_;
    QColor glyphColor_;
    QColor checkColor_;
    double glyphAlpha_ = 1;
    double checkAlpha_ = 0;
    double ringScale_ = 1;
    double ringOpacity_ = 0;
    ui::AnimatedValue<double> checkScale_{1.0, [this] { update(); }};
};

class PelloraRollingLabel : public ui::View {
public:
    // A roll moves the labels by at least this much.
    static constexpr double minimumRoll = 16;
    static constexpr double rollDuration = 0.38;

    explicit PelloraRollingLabel(const ComponentTheme& theme);

    // Rolls to `text` in `color`; nothing happens for the text and colour on show.
    void setText(const QString& text, ColorKey color, bool animated);

    PelloraLabel* current() const { return current_; }
    // The label rolling out, while a roll runs.
    PelloraLabel* leaving() const { return leaving_; }
    // How far the running roll moves its labels.
    double rollDistance() const { return distance_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;

protected:
    void layoutSubviews() override;

private:
    void placeLabels();

    ComponentTheme theme_;
    QPointer<PelloraLabel> current_;
    QPointer<PelloraLabel> leaving_;
    std::optional<std::pair<QString, ColorKey>> showing_;
    double distance_ = 0;
    ui::AnimatedValue<double> roll_{1.0, [this] { placeLabels(); }};
};

} // namespace PelloraUI
