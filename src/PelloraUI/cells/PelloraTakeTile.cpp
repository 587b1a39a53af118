#include "PelloraUI/cells/PelloraTakeTile.h"

#include "PelloraUI/controls/PelloraProgressBar.h"
#include "PelloraUI/tokens/PelloraBundle.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "design-system/YDDesignSystem/Metrics.h"

#include <QPainter>
#include <QStringList>
#include <algorithm>
#include <numbers>

namespace PelloraUI {

// MARK: Take tile

PelloraTakeTile::PelloraTakeTile(const ComponentTheme& theme)
    : poster_(new PelloraPosterView(theme, metrics_.posterRadius)), lengthLabel_(new PaddedLabel(theme)),
      ring_(new PelloraUploadRing(theme))
{
    for (QWidget* part : std::initializer_list<QWidget*>{poster_, lengthLabel_, ring_}) {
        part->setParent(this);
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    lengthLabel_->hide();
    ring_->hide();
    setIsAccessibilityElement(true);
    rebuildLabel();
}

void PelloraTakeTile::setLength(const std::optional<QString>& length)
{
    length_ = length;
    lengthLabel_->label()->setText(length);
    lengthLabel_->setVisible(length.has_value());
    setNeedsLayout();
    rebuildLabel();
}

void PelloraTakeTile::setUpload(const std::optional<Upload>& upload)
{
    upload_ = upload;
    ring_->setUpload(upload);
    ring_->setVisible(upload.has_value());
    rebuildLabel();
}

void PelloraTakeTile::rebuildLabel()
{
    QStringList parts{kitText(QStringLiteral("Take"), QStringLiteral("The spoken name of a filmed take's tile."))};
    if (length_)
        parts << *length_;
    if (upload_) {
        if (upload_->kind == Upload::Kind::done)
            parts << kitText(QStringLiteral("uploaded"), QStringLiteral("After a take's length: the take is in the library."));
        else
            parts << kitText(QStringLiteral("uploading "), QStringLiteral("After a take's length, before the part sent."))
                         + percentText(upload_->fraction);
    }
    setAccessibilityLabel(parts.join(QStringLiteral(", ")));
}

void PelloraTakeTile::layoutSubviews()
{
    ui::setFrame(poster_, bounds());
    const QSizeF badge = lengthLabel_->sizeThatFits(QSizeF(-1, -1));
    const double inset = metrics_.cornerInset;
    ui::setFrame(lengthLabel_, QRectF(inset, height() - inset - badge.height(),
                                      std::min(badge.width(), std::max(0.0, width() - 2 * inset)), badge.height()));
    const QSizeF ring = QSizeF(ring_->sizeHint());
    ui::setFrame(ring_, QRectF(width() - inset - ring.width(), inset, ring.width(), ring.height()));
}

// MARK: Upload ring

PelloraUploadRing::PelloraUploadRing(const ComponentTheme& theme)
    : tick_(new PelloraSymbolView(theme, PelloraSymbol::check, PelloraSymbolSize::tiny, &ColorTokens::textOnAccent)),
      colors_(theme.state().colors)
{
    tick_->setParent(this);
    tick_->setAttribute(Qt::WA_TransparentForMouseEvents);
    tick_->hide();
    setCornerRadius(metrics_.side / 2);
    setFixedSize(int(metrics_.side), int(metrics_.side));
    followTheme(this, theme, colors_, [this] { redraw(); });
}

void PelloraUploadRing::setUpload(const std::optional<PelloraTakeTile::Upload>& upload)
{
    upload_ = upload;
    redraw();
}

QColor PelloraUploadRing::discColor() const
{
    return (isDone() ? colors_.accent : PelloraColors::posterLabel(colors_)).qColor(traitCollection());
}

QColor PelloraUploadRing::trackColor() const { return PelloraColors::posterLabelTrack(colors_).qColor(traitCollection()); }

QColor PelloraUploadRing::fillColor() const { return colors_.accent.qColor(traitCollection()); }

void PelloraUploadRing::redraw()
{
    setBackgroundColor(isDone() ? colors_.accent : PelloraColors::posterLabel(colors_));
    tick_->setVisible(isDone());
    // Done or none keep the last end: the arc is hidden, or the whole ring is.
    if (upload_ && upload_->kind == PelloraTakeTile::Upload::Kind::sending)
        strokeEnd_ = std::clamp(upload_->fraction, 0.0, 1.0);
    update();
}

QPainterPath PelloraUploadRing::circlePath() const
{
    const QPointF centre = bounds().center();
    const double r = metrics_.radius;
    QPainterPath path;
    // From the top (angle -π/2), clockwise on screen, a full turn.
    path.moveTo(centre + QPointF(0, -r));
    path.arcTo(QRectF(centre - QPointF(r, r), QSizeF(2 * r, 2 * r)), 90, -360);
    return path;
}

void PelloraUploadRing::draw(QPainter& painter)
{
    if (isDone())
        return;
    const QPointF centre = bounds().center();
    const double r = metrics_.radius;
    const QRectF box(centre - QPointF(r, r), QSizeF(2 * r, 2 * r));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(trackColor(), metrics_.lineWidth, Qt::SolidLine, Qt::RoundCap));
    painter.drawEllipse(box);
    if (strokeEnd_ <= 0)
        return;
    painter.setPen(QPen(fillColor(), metrics_.lineWidth, Qt::SolidLine, Qt::RoundCap));
    if (strokeEnd_ >= 1) {
        painter.drawEllipse(box);
        return;
    }
    // Qt's angles run anticlockwise in sixteenths of a degree; negative spans go clockwise.
    painter.drawArc(box, 90 * 16, -int(std::lround(strokeEnd_ * 360 * 16)));
}

void PelloraUploadRing::layoutSubviews()
{
    const QSizeF tick = tick_->sizeThatFits(QSizeF(-1, -1));
    ui::setFrame(tick_, QRectF(bounds().center() - QPointF(tick.width() / 2, tick.height() / 2), tick));
}

// MARK: Add tile

PelloraAddTile::PelloraAddTile(const ComponentTheme& theme, const QString& title, std::function<void()> action)
    : badge_(new ui::View(this)),
      symbol_(new PelloraSymbolView(theme, PelloraSymbol::add, PelloraSymbolSize::small,
                                    ColorKey::kit(QStringLiteral("pellora.tint")))),
      title_(new PelloraLabel(theme, PelloraType::Style::footnoteStrong, ColorKey::kit(QStringLiteral("pellora.tint")))),
      colors_(theme.state().colors)
{
    behaveAsButton();
    setCornerRadius(metrics_.cornerRadius);
    setContinuousCorners(true);
    symbol_->setParent(badge_);
    title_->setParent(this);
    title_->setText(title);
    title_->setTextAlignment(Qt::AlignHCenter);
    title_->setMaximumContentSizeCategory(ui::ContentSizeCategory::extraExtraExtraLarge);
    badge_->setCornerRadius(metrics_.badgeSide / 2);
    for (QWidget* part : std::initializer_list<QWidget*>{badge_, symbol_, title_})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    setIsAccessibilityElement(true);
    setPrimaryAction(std::move(action));
    followTheme(this, theme, colors_, [this] { applyLook(); });
}

void PelloraAddTile::applyLook()
{
    setBackgroundColor(colors_.surfaceBg);
    badge_->setBackgroundColor(colors_.accentMuted);
    update();
}

QPainterPath PelloraAddTile::outlinePath() const
{
    QPainterPath path;
    const double inset = metrics_.outlineInset;
    path.addRoundedRect(bounds().adjusted(inset, inset, -inset, -inset), metrics_.outlineRadius, metrics_.outlineRadius);
    return path;
}

QColor PelloraAddTile::outlineColor() const { return colors_.fillMuted.qColor(traitCollection()); }

void PelloraAddTile::draw(QPainter& painter)
{
    QPen pen(outlineColor(), metrics_.outlineWidth);
    // Dash lengths are in units of the pen width.
    pen.setDashPattern({metrics_.dash / metrics_.outlineWidth, metrics_.gap / metrics_.outlineWidth});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outlinePath());
}

QSizeF PelloraAddTile::sizeThatFits(const QSizeF& size) const
{
    const double width = size.width() > 0 ? size.width() : 100;
    const double text = title_->sizeThatFits(QSizeF(std::max(1.0, width - 2 * metrics_.spacing), -1)).height();
    return QSizeF(width, metrics_.badgeSide + metrics_.spacing + text + 2 * metrics_.spacing);
}

void PelloraAddTile::layoutSubviews()
{
    const double textWidth = std::max(1.0, width() - 2 * metrics_.spacing);
    const double text = title_->sizeThatFits(QSizeF(textWidth, -1)).height();
    const double stack = metrics_.badgeSide + metrics_.spacing + text;
    const double top = (height() - stack) / 2;
    ui::setFrame(badge_, QRectF((width() - metrics_.badgeSide) / 2, top, metrics_.badgeSide, metrics_.badgeSide));
    const QSizeF symbol = symbol_->sizeThatFits(QSizeF(-1, -1));
    ui::setFrame(symbol_, QRectF((metrics_.badgeSide - symbol.width()) / 2, (metrics_.badgeSide - symbol.height()) / 2,
                                 symbol.width(), symbol.height()));
    ui::setFrame(title_, QRectF(metrics_.spacing, top + metrics_.badgeSide + metrics_.spacing, textWidth, text));
}

void PelloraAddTile::stateDidChange()
{
    YDControl::stateDidChange();
    setAlpha(isHighlighted() ? PelloraMotion::pressOpacity() : 1.0);
}

} // namespace PelloraUI
