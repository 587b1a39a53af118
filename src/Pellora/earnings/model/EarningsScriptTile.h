#pragma once
// EarningsScriptTile: one promo script in the scripts section's row: its length in
// capitals, its title (two lines), and its quoted first sentence (three lines), on a plain
// card that dims to 0.6 while pressed. A button: a tap runs the action it was made with.
// One accessibility element: title, spoken length and opening, with the identifier
// "earnings.scripts.tile." and the script's id.
//
//   auto* tile = new EarningsScriptTile(theme, tileValue, [this, id] { actions_.open(id); });
//
// Main thread only.

#include "Pellora/earnings/model/EarningsScriptsSection.h"
#include "PelloraUI/controls/PelloraPressable.h"
#include "PelloraUI/rows/PelloraCardView.h"

#include <functional>

namespace Pellora {

class EarningsScriptTile final : public PelloraUI::PelloraPressable {
public:
    static constexpr double pressedAlpha = 0.6;

    EarningsScriptTile(const PelloraUI::ComponentTheme& theme, EarningsScriptsSection::Tile tile,
                       std::function<void()> onTap);

    const EarningsScriptsSection::Tile& tile() const { return tile_; }
    PelloraUI::PelloraCardView* card() const { return card_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;
    bool isAccessibilityElement() const override { return true; }
    QString accessibilityLabel() const override;
    ui::AccessibilityTraits accessibilityTraits() const override { return ui::AccessibilityTrait::button; }

protected:
    void layoutSubviews() override;
    void stateDidChange() override;

private:
    EarningsScriptsSection::Tile tile_;
    PelloraUI::PelloraCardView* card_;
};

} // namespace Pellora
