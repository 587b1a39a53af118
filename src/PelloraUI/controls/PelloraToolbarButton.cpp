#include "PelloraUI/controls/PelloraToolbarButton.h"

#include "PelloraUI/tokens/PelloraMetrics.h"
#include "platform/ui/Fonts.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace PelloraUI {

PelloraToolbarButton::PelloraToolbarButton(const ComponentTheme& theme, Kind kind, std::function<void()> action)
    : kind_(std::move(kind)), colors_(theme.state().colors),
      hover_(new PelloraHover([this](bool) { applyLook(); }))
{
    setFixedHeight(int(buttonHeight));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    hover_->attach(this);
    setPrimaryAction(std::move(action));
    followTextSize(this, [this] { applyLook(); });
    followTheme(this, theme, colors_, [this] { applyLook(); });
}

void PelloraToolbarButton::setKind(Kind kind)
{
    kind_ = std::move(kind);
    applyLook();
}

QFont PelloraToolbarButton::textFont() const
{
    return ui::systemFont(ui::scaledValue(13, ui::TextStyle::subheadline, traitCollection().preferredContentSizeCategory),
                          QFont::DemiBold);
}

void PelloraToolbarButton::applyLook()
{
    const ui::TraitCollection traits = traitCollection();
    setAccessibilityLabel(kind_.text);
    if (kind_.isIcon) {
        foreground_ = colors_.textSecondary.qColor(traits);
        background_ = hover_->isHovered() ? colors_.surfaceBgSecondary.qColor(traits) : QColor(Qt::transparent);
        symbolPoints_ = std::round(ui::scaledValue(17, ui::TextStyle::body, traits.preferredContentSizeCategory));
        image_ = tinted(PelloraGlyphs::image(PelloraSymbols::glyph(kind_.symbol), symbolPoints_, devicePixelRatioF()),
                        foreground_);
    } else {
        // The pointer does not change a text button.
        foreground_ = colors_.textPrimary.qColor(traits);
        background_ = colors_.surfaceBg.qColor(traits);
        image_ = QImage();
    }
    setFixedHeight(int(fittedHeight()));
    updateGeometry();
    update();
}

double PelloraToolbarButton::fittedHeight() const
{
    // The default size's room around a 17-point symbol, or around the text's line.
    if (kind_.isIcon)
        return std::max(buttonHeight, symbolPoints_ + (buttonHeight - 17));
    constexpr double lineRoom = 4;
    return std::max(buttonHeight, std::ceil(QFontMetricsF(textFont()).height()) + 2 * lineRoom);
}

QSize PelloraToolbarButton::sizeHint() const
{
    const int side = int(fittedHeight());
    if (kind_.isIcon)
        return QSize(side, side);
    const double text = QFontMetricsF(textFont()).horizontalAdvance(kind_.text);
    return QSize(int(std::ceil(text + 2 * textInset)), side);
}

void PelloraToolbarButton::stateDidChange()
{
    PelloraPressable::stateDidChange();
    applyPressLook(false);
}

void PelloraToolbarButton::draw(QPainter& painter)
{
    if (background_.alpha() > 0) {
        QPainterPath shape;
        shape.addRoundedRect(bounds(), cornerRadius, cornerRadius);
        painter.fillPath(shape, background_);
    }
    if (kind_.isIcon) {
        if (image_.isNull())
            return;
        const QSizeF side = QSizeF(image_.size()) / image_.devicePixelRatio();
        painter.drawImage(QRectF(QPointF((width() - side.width()) / 2, (height() - side.height()) / 2), side), image_);
        return;
    }
    const QFont font = textFont();
    painter.setFont(font);
    painter.setPen(foreground_);
    const QRectF area = bounds().adjusted(textInset, 0, -textInset, 0);
    painter.drawText(area, Qt::AlignCenter, QFontMetricsF(font).elidedText(kind_.text, Qt::ElideRight, area.width()));
}

} // namespace PelloraUI
