/*
 * Lays out and paints a small pill of a symbol followed by a word. Size and layout measure both
 * children afresh with no limit and use the same insets, so the two must be changed together. The
 * fill comes from the theme callback and is painted by the view itself, beneath its children.
 */
#include "Pellora/versions/PreviewLoopPill.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace Pellora {

using namespace PelloraUI;

PreviewLoopPill::PreviewLoopPill(const YDDesignSystem::ComponentTheme& theme)
{
    const QString text = QCoreApplication::translate("PreviewLoopPill", "Moment");
    icon_ = new PelloraSymbolView(theme, PelloraSymbol::retry, PelloraSymbolSize::tiny, &ColorTokens::textOnDark);
    icon_->setParent(this);
    label_ = new PelloraLabel(theme, PelloraType::Style::captionStrong, &ColorTokens::textOnDark);
    label_->setNumberOfLines(1);
    label_->setText(text);
    label_->setParent(this);
    // The pill speaks as one element, with the same translated word that its label shows.
    setIsAccessibilityElement(true);
    setAccessibilityLabel(text);
    // The colour is resolved against the pill's own traits and kept in `fill_`, so draw() needs no
    // theme; update() then asks for the repaint.
    subscriptions().add(theme.bindToView<PreviewLoopPill>(this, [](PreviewLoopPill* pill, const YDDesignSystem::ThemeState& state) {
        pill->fill_ = state.colors.textOnDark.withAlphaComponent(0.16).qColor(pill->traitCollection());
        pill->update();
    }));
}

QSizeF PreviewLoopPill::sizeThatFits(const QSizeF&) const
{
    const QSizeF icon = icon_->sizeThatFits(QSizeF(-1, -1));
    const QSizeF label = label_->sizeThatFits(QSizeF(-1, -1));
    // 36 high; as tall as its word with the same room above and below (7 points at the
    // default size) once a large text size makes the word taller.
    constexpr double room = 7;
    // A word 26.4 high gives 27 + 14 = 41, which wins over 36; a word 18 high gives 32, so the
    // pill stays at 36.
    const double tall = std::max({height, std::ceil(label.height()) + 2 * room, std::ceil(icon.height()) + 2 * room});
    // The offered size is ignored: an icon 14 wide and a word 50 wide make 22 + 14 + 4 + 50 = 90,
    // however little room there is.
    return QSizeF(2 * sideInset + icon.width() + spacing + label.width(), tall);
}

void PreviewLoopPill::layoutSubviews()
{
    const QSizeF icon = icon_->sizeThatFits(QSizeF(-1, -1));
    const QSizeF label = label_->sizeThatFits(QSizeF(-1, -1));
    // Qualified because the class's constant `height` hides the widget's method; the plain name
    // would centre on 36 even in a taller pill.
    const double mid = QWidget::height() / 2.0;
    ui::setFrame(icon_, QRectF(sideInset, mid - icon.height() / 2, icon.width(), icon.height()));
    ui::setFrame(label_, QRectF(sideInset + icon.width() + spacing, mid - label.height() / 2, label.width(), label.height()));
}

void PreviewLoopPill::draw(QPainter& painter)
{
    QPainterPath path;
    path.addRoundedRect(bounds(), cornerRadius, cornerRadius);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, fill_);
}

} // namespace Pellora
