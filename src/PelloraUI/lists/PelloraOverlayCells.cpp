#include "PelloraUI/lists/PelloraOverlayCells.h"
#include "design-system/YDDesignSystem/Metrics.h"
#include "platform/runtime/ThreadSafety.h"

#include "PelloraUI/tokens/PelloraPalette.h"


namespace PelloraUI {

namespace {

// A view as tall as it is wide holding one child centred in it (or filling it).
class SquareBox : public ui::View {
public:
    SquareBox(QWidget* child, bool fills) : child_(child), fills_(fills) { child_->setParent(this); }
    QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(size.width(), size.width()); }
    // Laid over the whole square, above the child.
    QWidget* centred = nullptr;

protected:
    void layoutSubviews() override
    {
        if (centred)
            ui::setFrame(centred, bounds());
        if (fills_) {
            ui::setFrame(child_, bounds());
            return;
        }
        const QSizeF fit = ui::fittingSize(child_, -1);
        const double w = std::min(fit.width(), double(width()));
        ui::setFrame(child_, QRectF((width() - w) / 2, (height() - fit.height()) / 2, w, fit.height()));
    }

private:
    QWidget* child_;
    bool fills_;
};

} // namespace

ActionTilePaper::ActionTilePaper(const ComponentTheme& theme, QWidget* parent)
    : View(parent), colors_(theme.state().colors)
{
    setCornerRadius(cornerRadius);
    setContinuousCorners(true);
    followTheme(this, theme, colors_, [this] { setBackgroundColor(colors_.accentMuted); });
}

// MARK: - Overlay cell

void PelloraOverlayCell::configure(const PelloraOverlayTile& tile, const ComponentTheme& theme)
{
    runtime::assertMainThread("PelloraOverlayCell::configure");
    if (!parts_) {
        auto* paper = new PelloraOverlayPaper(theme, 2, YDDesignSystem::spacing().threeQuarters);
        auto* name = new PelloraLabel(theme, PelloraType::Style::callout, &ColorTokens::textPrimary);
        name->setNumberOfLines(1);
        auto* detail = new PelloraLabel(theme, PelloraType::Style::footnote, &ColorTokens::textSecondary);
        detail->setNumberOfLines(2);
        // Words stay whole in a tile of a two-column grid: they grow no further than the
        // first accessibility size.
        ui::setMaximumContentSizeCategory(this, ui::ContentSizeCategory::accessibilityMedium);
        const PelloraTileCard card = tileCard(new SquareBox(paper, true), {name, reservingLines(detail, theme)}, this, theme);
        parts_ = Parts{card.card, paper, name, detail};
        tile_ = card;
    }
    parts_->paper->setImage(tile.image);
    parts_->name->setText(tile.name);
    parts_->detail->setText(tile.detail);
    setAccessibilityLabel(tile.name);
    setAccessibilityValue(tile.detail);
    setAccessibilityTraits(ui::AccessibilityTrait::button);
    setNeedsLayout();
}

// MARK: - Action tile cell

void PelloraActionTileCell::configure(const PelloraActionTile& tile, const ComponentTheme& theme)
{
    runtime::assertMainThread("PelloraActionTileCell::configure");
    if (!parts_) {
        auto* paper = new ActionTilePaper(theme);
        const ColorKey tint = ColorKey::kit(QStringLiteral("pellora.tint"));
        auto* symbol = new PelloraSymbolView(theme, PelloraSymbol::add, PelloraSymbolSize::regular, tint);
        auto* label = new PelloraLabel(theme, PelloraType::Style::callout, tint);
        label->setNumberOfLines(1);
        auto* row = new ui::StackView();
        row->setAxis(ui::StackView::Axis::horizontal);
        row->setSpacing(YDDesignSystem::spacing().quarter);
        row->setAlignment(ui::StackView::Alignment::center);
        row->addArrangedSubview(symbol);
        row->addArrangedSubview(label);
        // The paper fills the square; the symbol and its label sit centred on it.
        auto* square = new SquareBox(paper, true);
        auto* centred = new SquareBox(row, false);
        centred->setParent(square);
        square->centred = centred;
        // Words stay whole in a tile of a two-column grid: they grow no further than the
        // first accessibility size.
        ui::setMaximumContentSizeCategory(this, ui::ContentSizeCategory::accessibilityMedium);
        auto* name = new PelloraLabel(theme, PelloraType::Style::callout, &ColorTokens::textPrimary);
        name->setNumberOfLines(1);
        auto* detail = new PelloraLabel(theme, PelloraType::Style::footnote, &ColorTokens::textSecondary);
        detail->setNumberOfLines(2);
        const PelloraTileCard card = tileCard(square, {name, reservingLines(detail, theme)}, this, theme);
        parts_ = Parts{card.card, symbol, label, name, detail};
        tile_ = card;
    }
    parts_->symbol->setSymbol(tile.symbol);
    parts_->label->setText(tile.label);
    parts_->name->setText(tile.name);
    parts_->detail->setText(tile.detail);
    setAccessibilityLabel(tile.name);
    setAccessibilityValue(tile.detail);
    setAccessibilityTraits(ui::AccessibilityTrait::button);
    setNeedsLayout();
}

} // namespace PelloraUI
