#include "PelloraUI/cells/PelloraShapeTile.h"

#include "PelloraUI/tokens/PelloraMetrics.h"
#include "design-system/YDDesignSystem/Metrics.h"

#include <QPainter>
#include <cmath>

namespace PelloraUI {

PelloraShapeTile::PelloraShapeTile(const ComponentTheme& theme, const QString& shape, const QString& detail,
                                   double aspectRatio, bool showsCaptions, bool isOn)
    : aspect_(aspectRatio > 0 ? aspectRatio : 1), captions_(showsCaptions), on_(isOn),
      shape_(new PelloraLabel(theme, PelloraType::Style::headline, &ColorTokens::textPrimary)),
      detail_(new PelloraLabel(theme, PelloraType::Style::footnote, &ColorTokens::textSecondary)),
      mark_(new PelloraSelectionMark(theme)), colors_(theme.state().colors)
{
    shape_->setText(shape);
    detail_->setText(detail);
    shape_->setTextAlignment(Qt::AlignHCenter);
    detail_->setTextAlignment(Qt::AlignHCenter);
    mark_->setOn(on_);
    for (QWidget* part : std::initializer_list<QWidget*>{shape_, detail_, mark_}) {
        part->setParent(this);
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    setCornerRadius(metrics_.cornerRadius);
    setContinuousCorners(true);
    setIsAccessibilityElement(true);
    setPrimaryAction({});
    behaveAsButton();
    followTheme(this, theme, colors_, [this] { applyLook(); });
}

void PelloraShapeTile::setOn(bool on)
{
    on_ = on;
    mark_->setOn(on);
}

QString PelloraShapeTile::accessibilityLabel() const
{
    return shape_->text() + QStringLiteral(", ") + detail_->text();
}

ui::AccessibilityTraits PelloraShapeTile::accessibilityTraits() const
{
    ui::AccessibilityTraits traits = YDControl::accessibilityTraits();
    if (on_)
        traits |= ui::AccessibilityTrait::selected;
    return traits;
}

void PelloraShapeTile::applyLook()
{
    setBackgroundColor(colors_.surfaceBg);
    YDDesignSystem::applyShadow(*this, PelloraElevation::card(colors_), traitCollection());
    update();
}

QSizeF PelloraShapeTile::glyphSize() const
{
    const double side = metrics_.glyphLongSide;
    return aspect_ >= 1 ? QSizeF(side, side / aspect_) : QSizeF(side * aspect_, side);
}

QRectF PelloraShapeTile::containerFrame() const
{
    return QRectF(0, metrics_.containerTop, width(), metrics_.containerHeight);
}

QRectF PelloraShapeTile::glyphFrame() const
{
    const QSizeF glyph = glyphSize();
    const QPointF centre = containerFrame().center();
    return QRectF(centre - QPointF(glyph.width() / 2, glyph.height() / 2), glyph);
}

QRectF PelloraShapeTile::captionBarFrame() const
{
    const QRectF glyph = glyphFrame();
    const double width = glyph.width() / 2;
    const double bottom = glyph.bottom() - metrics_.captionLift * glyph.height();
    return QRectF(glyph.center().x() - width / 2, bottom - metrics_.captionHeight, width, metrics_.captionHeight);
}

QSizeF PelloraShapeTile::sizeThatFits(const QSizeF& size) const
{
    const double width = size.width() > 0 ? size.width() : 110;
    const double text = std::max(1.0, width - 2 * metrics_.labelInset);
    return QSizeF(width, std::ceil(metrics_.containerTop + metrics_.containerHeight + metrics_.labelGap +
                                   shape_->sizeThatFits(QSizeF(text, -1)).height() + metrics_.detailGap +
                                   detail_->sizeThatFits(QSizeF(text, -1)).height() + metrics_.bottom));
}

void PelloraShapeTile::layoutSubviews()
{
    const double text = std::max(1.0, width() - 2 * metrics_.labelInset);
    double y = containerFrame().bottom() + metrics_.labelGap;
    const double shapeHeight = shape_->sizeThatFits(QSizeF(text, -1)).height();
    ui::setFrame(shape_, QRectF(metrics_.labelInset, y, text, shapeHeight));
    y += shapeHeight + metrics_.detailGap;
    ui::setFrame(detail_, QRectF(metrics_.labelInset, y, text, detail_->sizeThatFits(QSizeF(text, -1)).height()));
    const QSizeF mark = QSizeF(mark_->sizeHint());
    ui::setFrame(mark_, QRectF(width() - metrics_.labelGap - mark.width(), metrics_.labelGap, mark.width(),
                               mark.height()));
    ui::Shadow shadow = layerShadow();
    QPainterPath outline;
    outline.addRoundedRect(bounds(), metrics_.cornerRadius, metrics_.cornerRadius);
    shadow.path = outline;
    setLayerShadow(shadow);
}

void PelloraShapeTile::draw(QPainter& painter)
{
    const QColor ink = colors_.textSecondary.qColor(traitCollection());
    const double border = YDDesignSystem::spacing().borderDouble;
    const double half = border / 2;
    painter.setPen(QPen(ink, border));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(glyphFrame().adjusted(half, half, -half, -half), metrics_.glyphRadius - half,
                            metrics_.glyphRadius - half);
    if (captions_) {
        QPainterPath bar;
        bar.addRoundedRect(captionBarFrame(), metrics_.captionRadius, metrics_.captionRadius);
        painter.fillPath(bar, ink);
    }
}

void PelloraShapeTile::stateDidChange()
{
    YDControl::stateDidChange();
    setAlpha(isHighlighted() ? PelloraMotion::pressOpacity() : 1.0);
}

} // namespace PelloraUI
