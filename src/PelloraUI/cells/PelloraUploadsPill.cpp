#include "PelloraUI/cells/PelloraUploadsPill.h"

#include "PelloraUI/controls/PelloraProgressBar.h"
#include "PelloraUI/tokens/PelloraBundle.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraSymbol.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/parts/Bundle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace PelloraUI {

PelloraUploadsPill::PelloraUploadsPill(const ComponentTheme& theme, std::function<void()> action)
    : colors_(theme.state().colors)
{
    setCornerRadius(metrics_.cornerRadius);
    setContinuousCorners(true);
    setPrimaryAction(std::move(action));
    setIsAccessibilityElement(true);
    behaveAsButton();
    setAccessibilityHint(kitText(QStringLiteral("Shows the clips uploading now."),
                                 QStringLiteral("Hint of the pill that counts the clips uploading and waiting.")));
    setAccessibilityValue(percentText(0));
    followTextSize(this, [this] { applyLook(); });
    followTheme(this, theme, colors_, [this] { applyLook(); });
}

void PelloraUploadsPill::setCounts(int uploading, int waiting, double fraction)
{
    uploading_ = uploading;
    waiting_ = waiting;
    fraction_ = std::clamp(fraction, 0.0, 1.0);
    setAccessibilityValue(percentText(fraction_));
    updateGeometry();
    setNeedsLayout();
    update();
}

namespace {
QString waitingText(int waiting)
{
    return ui::formatLocalized(kitText(QStringLiteral("%lld waiting"), QStringLiteral("How many clips wait to upload.")),
                               std::vector<std::int64_t>{waiting});
}
} // namespace

QString PelloraUploadsPill::primaryText() const
{
    if (uploading_ < 1)
        return waitingText(waiting_);
    return ui::formatLocalized(kitText(QStringLiteral("Uploading %lld"), QStringLiteral("How many clips are uploading.")),
                               std::vector<std::int64_t>{uploading_});
}

QString PelloraUploadsPill::secondaryText() const
{
    if (uploading_ >= 1 && waiting_ >= 1)
        return QStringLiteral(" \u00B7 ") + waitingText(waiting_);
    return QString();
}

QString PelloraUploadsPill::accessibilityLabel() const
{
    if (uploading_ >= 1 && waiting_ >= 1)
        return ui::formatLocalized(kitText(QStringLiteral("Uploading %lld, %lld waiting"),
                                           QStringLiteral("Spoken: how many clips are uploading and how many wait.")),
                                   std::vector<std::int64_t>{uploading_, waiting_});
    return primaryText();
}

QFont PelloraUploadsPill::textFont() const
{
    return ui::scaledFont(ui::systemFont(metrics_.textPoints, QFont::DemiBold), ui::TextStyle::subheadline,
                          traitCollection());
}

double PelloraUploadsPill::arrowPointSize() const
{
    return std::round(ui::scaledValue(metrics_.arrowPoints, ui::TextStyle::body,
                                      traitCollection().preferredContentSizeCategory));
}

void PelloraUploadsPill::applyLook()
{
    setBackgroundColor(colors_.invertedBg);
    arrow_ = tinted(PelloraGlyphs::image(PelloraGlyph{QStringLiteral("arrow.down")}, arrowPointSize(),
                                         devicePixelRatioF()),
                    colors_.textInverted.qColor(traitCollection()));
    YDDesignSystem::applyShadow(*this, PelloraElevation::floating(colors_), traitCollection());
    updateGeometry();
    setNeedsLayout();
    update();
}

QSizeF PelloraUploadsPill::sizeThatFits(const QSizeF&) const
{
    const QFontMetricsF font(textFont());
    const double text = font.horizontalAdvance(primaryText() + secondaryText());
    const QSizeF arrow = arrow_.isNull() ? QSizeF() : QSizeF(arrow_.size()) / arrow_.devicePixelRatio();
    const double width = metrics_.spacing + metrics_.ringSide + metrics_.spacing + text + metrics_.spacing +
                         arrow.width() + metrics_.trailingInset;
    const double content = std::max({metrics_.ringSide, font.height(), arrow.height()});
    return QSizeF(std::ceil(width), std::ceil(content + 2 * metrics_.spacing));
}

QSize PelloraUploadsPill::sizeHint() const { return sizeThatFits(QSizeF(-1, -1)).toSize(); }

bool PelloraUploadsPill::pointInside(const QPointF& point) const
{
    // Grown to 44 points in each direction where the pill is smaller.
    const double dx = std::min((width() - metrics_.minimumTouch) / 2, 0.0);
    const double dy = std::min((height() - metrics_.minimumTouch) / 2, 0.0);
    return bounds().adjusted(dx, dy, -dx, -dy).contains(point);
}

QRectF PelloraUploadsPill::ringFrame() const
{
    return QRectF(metrics_.spacing, (height() - metrics_.ringSide) / 2, metrics_.ringSide, metrics_.ringSide);
}

void PelloraUploadsPill::layoutSubviews()
{
    ui::Shadow shadow = layerShadow();
    QPainterPath outline;
    outline.addRoundedRect(bounds(), metrics_.cornerRadius, metrics_.cornerRadius);
    shadow.path = outline;
    setLayerShadow(shadow);
}

void PelloraUploadsPill::draw(QPainter& painter)
{
    const ui::TraitCollection traits = traitCollection();
    const QColor ink = colors_.textInverted.qColor(traits);
    // Ring: the full track, then the sent part from the top, clockwise.
    const QRectF ring = ringFrame();
    const double radius = std::min(ring.width(), ring.height()) / 2 - metrics_.ringInset;
    const QRectF circle(ring.center() - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
    QColor track = ink;
    track.setAlphaF(track.alphaF() * metrics_.trackAlpha);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(track, metrics_.ringLineWidth, Qt::SolidLine, Qt::RoundCap));
    painter.drawEllipse(circle);
    if (fraction_ > 0) {
        painter.setPen(QPen(colors_.accent.qColor(traits), metrics_.ringLineWidth, Qt::SolidLine, Qt::RoundCap));
        if (fraction_ >= 1)
            painter.drawEllipse(circle);
        else
            painter.drawArc(circle, 90 * 16, -int(std::lround(fraction_ * 360 * 16)));
    }
    // Text: the secondary part dimmed.
    const QFont font = textFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    const double x = ring.right() + metrics_.spacing;
    const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    painter.setPen(ink);
    painter.drawText(QPointF(x, baseline), primaryText());
    if (!secondaryText().isEmpty()) {
        QColor dim = ink;
        dim.setAlphaF(dim.alphaF() * metrics_.secondaryAlpha);
        painter.setPen(dim);
        painter.drawText(QPointF(x + metrics.horizontalAdvance(primaryText()), baseline), secondaryText());
    }
    if (!arrow_.isNull()) {
        const QSizeF arrow = QSizeF(arrow_.size()) / arrow_.devicePixelRatio();
        painter.drawImage(QRectF(width() - metrics_.trailingInset - arrow.width(), (height() - arrow.height()) / 2,
                                 arrow.width(), arrow.height()),
                          arrow_);
    }
}

void PelloraUploadsPill::stateDidChange()
{
    YDControl::stateDidChange();
    setAlpha(isHighlighted() ? PelloraMotion::pressOpacity() : 1.0);
}

} // namespace PelloraUI
