#include "PelloraUI/controls/PelloraChip.h"

#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "PelloraUI/tokens/PelloraType.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPainter>
#include <cmath>

namespace PelloraUI {

namespace {

const QString pickerSuffix = QStringLiteral("\u00a0\u25be");

} // namespace

PelloraChip::PelloraChip(const ComponentTheme& theme, QString title, std::optional<PelloraSymbol> symbol, Style style,
                         std::function<void()> action)
    : title_(std::move(title)), symbol_(symbol), style_(style), colors_(theme.state().colors)
{
    if (style_ == Style::filter)
        setMinimumHeight(int(filterMinimumHeight));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAction(std::move(action));
    followTextSize(this, [this] { applyLook(); });
    followTheme(this, theme, colors_, [this] { applyLook(); });
}

void PelloraChip::setTitle(const QString& title)
{
    title_ = title;
    applyLook();
}

void PelloraChip::setSymbol(std::optional<PelloraSymbol> symbol)
{
    symbol_ = symbol;
    applyLook();
}

void PelloraChip::setOpensPicker(bool opens)
{
    opensPicker_ = opens;
    applyLook();
}

void PelloraChip::setAction(std::function<void()> action)
{
    // A tap runs the primary action; with a menu shown as the primary action it opens the
    // menu instead.
    setPrimaryAction([this, action = std::move(action)] {
        if (showsMenu_ && !menu_.empty()) {
            openMenu();
            return;
        }
        if (action)
            action();
    });
}

void PelloraChip::openMenu()
{
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const PelloraMenuItem& item : menu_)
        QObject::connect(menu->addAction(item.title), &QAction::triggered, menu, [handler = item.handler] {
            if (handler)
                handler();
        });
    menu->popup(mapToGlobal(QPoint(0, height())));
}

void PelloraChip::setMenu(std::vector<PelloraMenuItem> menu, bool showsAsPrimaryAction)
{
    menu_ = std::move(menu);
    showsMenu_ = showsAsPrimaryAction;
    applyLook();
}

QString PelloraChip::shownTitle() const { return showsMenu_ || opensPicker_ ? title_ + pickerSuffix : title_; }

PelloraGlyph PelloraChip::shownGlyph() const
{
    // Selected chips show the filled icons, as round icon buttons do.
    return PelloraIconButton::glyph(isSelected() ? PelloraIconButton::Style::round : PelloraIconButton::Style::plain,
                                    symbol_.value_or(PelloraSymbol::more));
}

QFont PelloraChip::titleFont() const
{
    return PelloraType::font(style_ == Style::filter ? PelloraType::Style::chip : PelloraType::Style::small,
                             traitCollection());
}

QMarginsF PelloraChip::insets() const
{
    if (style_ == Style::wash)
        return QMarginsF(9, 3, 9, 3);
    const double quarter = YDDesignSystem::spacing().quarter;
    return QMarginsF(13, quarter, 13, quarter);
}

void PelloraChip::applyLook()
{
    const ui::TraitCollection traits = traitCollection();
    setAccessibilityHint(opensPicker_ ? QCoreApplication::translate("PelloraChip", "Opens a list to pick from")
                                      : QString());
    std::optional<YDDesignSystem::ShadowLayer> shadow;
    if (style_ == Style::wash) {
        foreground_ = PelloraColors::tint(colors_).qColor(traits);
        background_ = colors_.toolbarButtonBackground.qColor(traits);
    } else if (isSelected()) {
        foreground_ = colors_.textOnAccent.qColor(traits);
        background_ = colors_.accent.qColor(traits);
    } else {
        foreground_ = colors_.textPrimary.qColor(traits);
        background_ = colors_.surfaceBg.qColor(traits);
        shadow = PelloraElevation::card(colors_);
    }
    YDDesignSystem::applyShadow(*this, shadow, traits);
    if (symbol_) {
        const double points = std::round(ui::scaledValue(13, ui::TextStyle::body, traits.preferredContentSizeCategory));
        image_ = tinted(PelloraGlyphs::image(shownGlyph(), points, devicePixelRatioF()), foreground_);
    } else {
        image_ = QImage();
    }
    updateGeometry();
    update();
}

QSize PelloraChip::sizeHint() const
{
    const QFontMetricsF metrics(titleFont());
    const QMarginsF in = insets();
    double width = metrics.horizontalAdvance(shownTitle()) + in.left() + in.right();
    double content = metrics.height();
    if (!image_.isNull()) {
        const QSizeF side = QSizeF(image_.size()) / image_.devicePixelRatio();
        width += side.width() + symbolSpacing;
        content = std::max(content, side.height());
    }
    double height = content + in.top() + in.bottom();
    if (style_ == Style::filter)
        height = std::max(height, filterMinimumHeight);
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

void PelloraChip::stateDidChange()
{
    PelloraPressable::stateDidChange();
    applyPressLook(false);
    if (isSelected() != wasSelected_) {
        wasSelected_ = isSelected();
        applyLook();
    }
}

void PelloraChip::layoutSubviews()
{
    ui::Shadow shadow = layerShadow();
    QPainterPath path;
    path.addRoundedRect(bounds(), cornerRadius, cornerRadius);
    shadow.path = path;
    setLayerShadow(shadow);
}

void PelloraChip::draw(QPainter& painter)
{
    QPainterPath shape;
    shape.addRoundedRect(bounds(), cornerRadius, cornerRadius);
    painter.fillPath(shape, background_);
    const QMarginsF in = insets();
    const QRectF area = bounds().marginsRemoved(in);
    const QFont font = titleFont();
    const QFontMetricsF metrics(font);
    double left = area.left();
    double textWidth = area.width();
    if (!image_.isNull()) {
        const QSizeF side = QSizeF(image_.size()) / image_.devicePixelRatio();
        painter.drawImage(QRectF(QPointF(left, (height() - side.height()) / 2), side), image_);
        left += side.width() + symbolSpacing;
        textWidth -= side.width() + symbolSpacing;
    }
    painter.setFont(font);
    painter.setPen(foreground_);
    painter.drawText(QRectF(left, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft,
                     metrics.elidedText(shownTitle(), Qt::ElideRight, textWidth + 0.5));
}

} // namespace PelloraUI
