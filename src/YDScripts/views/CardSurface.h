#pragma once
// The rounded, shadowed background of script cards: the style's surface colour and
// corner radius (continuous corners), and its card shadow when it has one. The shadow's
// colour is a fixed colour once painted, so it is resolved again whenever the view's
// light or dark look changes and whenever the view moves into a window.
//
//   auto* surface = new CardSurface(style);
//   pinEdges(surface, card);
//
// Main thread only.

#include "YDScripts/views/ScriptsStyle.h"
#include "platform/ui/View.h"

#include <optional>

namespace YDScripts {

class CardSurface : public ui::View {
public:
    explicit CardSurface(const ScriptsStyle& style);

    const std::optional<ScriptsStyle::Shadow>& shadow() const { return shadow_; }

protected:
    bool event(QEvent* event) override;
    void layoutSubviews() override;

private:
    void updateShadowColor();

    std::optional<ScriptsStyle::Shadow> shadow_;
};

} // namespace YDScripts
