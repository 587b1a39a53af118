#include "PelloraUI/cells/PelloraCuttingParts.h"

#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "PelloraUI/tokens/PelloraType.h"
#include "platform/ui/parts/StackView.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace PelloraUI {

namespace {

double cuttingFractionalPart(double value) { return value - std::floor(value); }

} // namespace

// MARK: - Bar

PelloraCuttingBar::PelloraCuttingBar(const ComponentTheme& theme) : colors_(theme.state().colors)
{
    setCornerRadius(barHeight / 2);
    setFixedHeight(int(barHeight));
    setIsAccessibilityElement(false);
    setUserInteractionEnabled(false);
    followTheme(this, theme, colors_, [this] { applyColors(); });
}

void PelloraCuttingBar::applyColors()
{
    const ui::TraitCollection traits = traitCollection();
    setBackgroundColor(colors_.toolbarButtonBackground);
    if (phase_.isFailed()) {
        const QColor flat = colors_.destructive.qColor(traits);
        fillColors_ = {flat, flat};
        fillLocations_.clear();
    } else {
        fillColors_.clear();
        for (const ui::Color& color : PelloraColors::sky(colors_))
            fillColors_.push_back(color.qColor(traits));
        fillLocations_.assign(PelloraGradient::skyLocations.begin(), PelloraGradient::skyLocations.end());
    }
    update();
}

void PelloraCuttingBar::setValue(double value, bool sheenRuns, double t)
{
    value_ = std::clamp(value, 0.0, 1.0);
    placeFill();
    if (!sheenRuns) {
        sheen_.reset();
    } else {
        const double w = width();
        const double s = std::max(sheenWidthFraction * w, 1.0);
        const double p = cuttingFractionalPart(t / sheenPeriod);
        sheen_ = QRectF(p * (fill_.width() + s) - s, 0, s, barHeight);
    }
    update();
}

void PelloraCuttingBar::placeFill()
{
    const double w = width();
    const double filled = w * value_;
    // The bar always grows from its leading edge.
    const double x = layoutDirection() == Qt::RightToLeft ? w - filled : 0;
    fill_ = QRectF(x, 0, filled, barHeight);
}

void PelloraCuttingBar::draw(QPainter& painter)
{
    if (fill_.width() <= 0)
        return;
    QPainterPath clip;
    clip.addRoundedRect(fill_, barHeight / 2, barHeight / 2);
    painter.setClipPath(clip, Qt::IntersectClip);
    QLinearGradient gradient(fill_.left(), 0, fill_.right(), 0);
    if (fillLocations_.empty()) {
        painter.fillRect(fill_, fillColors_.empty() ? QColor() : fillColors_.front());
    } else {
        for (std::size_t index = 0; index < fillColors_.size() && index < fillLocations_.size(); ++index)
            gradient.setColorAt(fillLocations_[index], fillColors_[index]);
        painter.fillRect(fill_, gradient);
    }
    if (sheen_) {
        // The sheen lives in the fill's coordinates, so it only shows over the filled part.
        const QRectF sheen = sheen_->translated(fill_.left(), 0);
        QLinearGradient light(sheen.left(), 0, sheen.right(), 0);
        light.setColorAt(0, QColor(255, 255, 255, 0));
        light.setColorAt(0.5, QColor(255, 255, 255, 128));
        light.setColorAt(1, QColor(255, 255, 255, 0));
        painter.fillRect(sheen, light);
    }
}

// MARK: - Step view

PelloraCuttingStepView::PelloraCuttingStepView(const ComponentTheme& theme, const PelloraCutting::Step& step)
    : title_(step.title), symbol_(step.symbol),
      name_(new PelloraLabel(theme, PelloraType::Style::small, &ColorTokens::textPrimary)),
      colors_(theme.state().colors)
{
    name_->setParent(this);
    name_->setNumberOfLines(1);
    name_->setText(step.title);
    setUserInteractionEnabled(false);
    // A fixed size, not following the user's text size: the body metric at Large.
    const double dpr = 2;
    glyphMask_ = PelloraGlyphs::image(PelloraSymbols::glyph(symbol_), glyphPoints, dpr);
    checkMask_ = PelloraGlyphs::image(PelloraGlyph{QStringLiteral("checkmark")}, glyphPoints, dpr);
    followTheme(this, theme, colors_, [this] { applyLook(); });
}

void PelloraCuttingStepView::applyLook()
{
    const ui::TraitCollection traits = traitCollection();
    ring_ = colors_.accent.qColor(traits);
    checkColor_ = colors_.textOnAccent.qColor(traits);
    const PelloraCutting::StepState shown = state_.value_or(PelloraCutting::StepState::next);
    switch (shown) {
    case PelloraCutting::StepState::done:
        disc_ = colors_.accent.qColor(traits);
        glyphAlpha_ = 0;
        checkAlpha_ = 1;
        name_->setAlpha(1);
        break;
    case PelloraCutting::StepState::now:
        disc_ = colors_.accent.qColor(traits);
        glyphAlpha_ = 1;
        glyphColor_ = colors_.textOnAccent.qColor(traits);
        checkAlpha_ = 0;
        name_->setAlpha(1);
        break;
    case PelloraCutting::StepState::next:
        disc_ = colors_.toolbarButtonBackground.qColor(traits);
        glyphAlpha_ = 1;
        glyphColor_ = colors_.textSecondary.qColor(traits);
        checkAlpha_ = 0;
        name_->setAlpha(0.6);
        break;
    }
    update();
}

void PelloraCuttingStepView::setRing(double scale, double opacity)
{
    if (scale == ringScale_ && opacity == ringOpacity_)
        return;
    ringScale_ = scale;
    ringOpacity_ = opacity;
    update();
}

QRectF PelloraCuttingStepView::discFrame() const
{
    return QRectF(0, (height() - discSide) / 2, discSide, discSide);
}

QSizeF PelloraCuttingStepView::sizeThatFits(const QSizeF& size) const
{
    const QSizeF name = ui::fittingSize(name_, -1);
    const double width = discSide + spacing + name.width();
    return QSizeF(size.width() > 0 ? std::min(size.width(), width) : width, std::max(discSide, name.height()));
}

QSize PelloraCuttingStepView::sizeHint() const { return sizeThatFits(QSizeF(-1, -1)).toSize(); }

void PelloraCuttingStepView::layoutSubviews()
{
    // The name stays within the trailing edge, cut when the step is narrow.
    const QSizeF name = ui::fittingSize(name_, -1);
    const double x = discSide + spacing;
    const double w = std::max(0.0, std::min(name.width(), width() - x));
    ui::setFrame(name_, QRectF(x, (height() - name.height()) / 2, w, name.height()));
}

void PelloraCuttingStepView::draw(QPainter& painter)
{
    const QRectF disc = discFrame();
    const QPointF centre = disc.center();
    if (ringOpacity_ > 0) {
        painter.save();
        painter.setOpacity(painter.opacity() * ringOpacity_);
        painter.setPen(QPen(ring_, ringWidth));
        painter.setBrush(Qt::NoBrush);
        const double r = discSide / 2 * ringScale_;
        painter.drawEllipse(centre, r - ringWidth / 2, r - ringWidth / 2);
        painter.restore();
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc_);
    painter.drawEllipse(disc);
    auto drawMask = [&](const QImage& mask, const QColor& color, double alpha, double scale) {
        if (mask.isNull() || alpha <= 0)
            return;
        const QSizeF size = QSizeF(mask.size()) / mask.devicePixelRatio() * scale;
        painter.save();
        painter.setOpacity(painter.opacity() * alpha);
        painter.drawImage(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size), tinted(mask, color));
        painter.restore();
    };
    drawMask(glyphMask_, glyphColor_, glyphAlpha_, 1);
    drawMask(checkMask_, checkColor_, checkAlpha_, checkScale_.value());
}

// MARK: - Rolling label

PelloraRollingLabel::PelloraRollingLabel(const ComponentTheme& theme) : theme_(theme)
{
    setUserInteractionEnabled(false);
}

void PelloraRollingLabel::setText(const QString& text, ColorKey color, bool animated)
{
    if (showing_ && showing_->first == text && showing_->second == color)
        return;
    showing_ = std::make_pair(text, color);
    auto* label = new PelloraLabel(theme_, PelloraType::Style::footnote, color);
    label->setParent(this);
    label->setNumberOfLines(1);
    label->setText(text);
    label->show();
    PelloraLabel* old = current_;
    // A roll still running finishes at once: its leaving label goes.
    if (leaving_) {
        roll_.set(1.0);
        delete leaving_.data();
    }
    current_ = label;
    if (animated && old) {
        layoutIfNeeded();
        distance_ = std::max(double(old->height()), minimumRoll);
        leaving_ = old;
        roll_.set(0.0);
        PelloraMotion::spring(roll_, 1.0, rollDuration, 1.0, [this, old = QPointer<PelloraLabel>(old)] {
            if (old && old == leaving_) {
                delete old.data();
                leaving_ = nullptr;
                placeLabels();
            }
        }, QStringLiteral("cutting.roll"));
        placeLabels();
        return;
    }
    delete old;
    roll_.set(1.0);
    placeLabels();
    updateGeometry();
}

QSizeF PelloraRollingLabel::sizeThatFits(const QSizeF& size) const
{
    if (!current_)
        return QSizeF(size.width(), PelloraType::lineHeight(PelloraType::Style::footnote));
    return QSizeF(size.width(), ui::fittingSize(current_, size.width()).height());
}

QSize PelloraRollingLabel::sizeHint() const { return sizeThatFits(QSizeF(width(), -1)).toSize(); }

void PelloraRollingLabel::layoutSubviews() { placeLabels(); }

void PelloraRollingLabel::placeLabels()
{
    const double p = roll_.value();
    if (current_) {
        const double h = ui::fittingSize(current_, width()).height();
        ui::setFrame(current_, QRectF(0, leaving_ ? distance_ * (1 - p) : 0, width(), h));
        current_->setAlpha(leaving_ ? p : 1.0);
    }
    if (leaving_) {
        const double h = ui::fittingSize(leaving_, width()).height();
        ui::setFrame(leaving_, QRectF(0, -distance_ * p, width(), h));
        leaving_->setAlpha(1 - p);
    }
}

} // namespace PelloraUI
