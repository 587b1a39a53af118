#include "Pellora/earnings/model/EarningsScriptTile.h"

#include "platform/ui/parts/StackView.h"

namespace Pellora {

using PelloraUI::ColorTokens;
using PelloraUI::PelloraLabel;
namespace PelloraType = PelloraUI::PelloraType;

namespace {

ui::StackView* tileWords(const PelloraUI::ComponentTheme& theme, const EarningsScriptsSection::Tile& tile)
{
    auto* length = new PelloraLabel(theme, PelloraType::Style::captionStrong, &ColorTokens::textSecondary);
    length->setText(QLocale().toUpper(tile.length));
    auto* title = new PelloraLabel(theme, PelloraType::Style::headline, &ColorTokens::textPrimary);
    title->setNumberOfLines(2);
    title->setText(tile.title);
    auto* opening = new PelloraLabel(theme, PelloraType::Style::spokenCaption, &ColorTokens::textSecondary);
    opening->setNumberOfLines(3);
    opening->setText(tile.opening);
    // The words stay at the top when the row makes every tile as tall as the tallest.
    auto* words = new ui::StackView;
    words->setAxis(ui::StackView::Axis::vertical);
    words->setSpacing(4);
    for (QWidget* part : {static_cast<QWidget*>(length), static_cast<QWidget*>(title), static_cast<QWidget*>(opening)})
        words->addArrangedSubview(part);
    return words;
}

} // namespace

EarningsScriptTile::EarningsScriptTile(const PelloraUI::ComponentTheme& theme, EarningsScriptsSection::Tile tile,
                                       std::function<void()> onTap)
    : tile_(std::move(tile)),
      card_(new PelloraUI::PelloraCardView(theme, PelloraUI::PelloraCardView::Style::plain, tileWords(theme, tile_),
                                           PelloraUI::PelloraCardView::standardInsets()))
{
    card_->setParent(this);
    // A tile keeps its 210 points at every text size, so its words grow no further than
    // the longest of a title fits whole ("switched" in a headline line).
    ui::setMaximumContentSizeCategory(this, ui::ContentSizeCategory::accessibilityMedium);
    // Every press reaches the tile itself.
    card_->setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibilityIdentifier(QStringLiteral("earnings.scripts.tile.") + tile_.id);
    setPrimaryAction(std::move(onTap));
}

QString EarningsScriptTile::accessibilityLabel() const
{
    return QStringList{tile_.title, tile_.lengthLabel, tile_.opening}.join(QStringLiteral(", "));
}

QSizeF EarningsScriptTile::sizeThatFits(const QSizeF& size) const
{
    // A tile given its width by the row keeps it, whatever its words would take.
    const double width = maximumWidth() < QWIDGETSIZE_MAX ? double(maximumWidth()) : size.width();
    const QSizeF fitted = card_->sizeThatFits(QSizeF(width, -1));
    return QSizeF(width > 0 ? width : fitted.width(), fitted.height());
}

void EarningsScriptTile::layoutSubviews() { ui::setFrame(card_, QRectF(0, 0, width(), height())); }

void EarningsScriptTile::stateDidChange() { card_->setAlpha(isHighlighted() ? pressedAlpha : 1.0); }

} // namespace Pellora
