#include "Pellora/versions/PreviewLoopPill.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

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
    setIsAccessibilityElement(true);
    setAccessibilityLabel(text);
    subscriptions().add(theme.bindToView<PreviewLoopPill>(this, [](PreviewLoopPill* pill, const YDDesignSystem::ThemeState& state) {
        pill->fill_ = state.colors.textOnDark.withAlphaComponent(0.16).qColor(pill->traitCollection());
        pill->update();
    }));
}

QSizeF PreviewLoopPill::sizeThatFits(const QSizeF&) const
{
    const QSizeF icon = icon_->sizeThatFits(QSizeF(-1, -1));
    const QSizeF label = label_->sizeThatFits(QSizeF(-1, -1));
    return QSizeF(2 * sideInset + icon.width() + spacing + label.width(), height);
}

void PreviewLoopPill::layoutSubviews()
{
    const QSizeF icon = icon_->sizeThatFits(QSizeF(-1, -1));
    const QSizeF label = label_->sizeThatFits(QSizeF(-1, -1));
    ui::setFrame(icon_, QRectF(sideInset, (height - icon.height()) / 2, icon.width(), icon.height()));
    ui::setFrame(label_, QRectF(sideInset + icon.width() + spacing, (height - label.height()) / 2, label.width(), label.height()));
}

void PreviewLoopPill::draw(QPainter& painter)
{
    QPainterPath path;
    path.addRoundedRect(bounds(), cornerRadius, cornerRadius);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, fill_);
}

} // namespace Pellora
