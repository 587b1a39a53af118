#pragma once
// Draws a text card into a transparent picture at 3 pixels a point: a filled rounded
// card (a capsule when the look says so) with one or two centred rows, the words in the
// look's fonts, a price's old price struck through, a rating as five stars (full, half,
// empty: the system symbols "star.fill", "star.leadinghalf.filled", "star"). Colours are
// resolved for the light style, so light and dark give the same pixels. A card wider
// than 400 points is scaled down whole. No state, no cache; main thread (fonts, symbols).
//
//   QImage preview = TextCardRenderer::render(card, look, look.colors[0].fill, look.colors[0].ink);

#include "YDCreateOverlay/textcards/TextCard.h"

#include <QImage>

#include <optional>

namespace YDCreateOverlay::TextCardRenderer {

inline constexpr double scale = 3;
inline constexpr double maximumWidth = 400; // points

// The card drawn on `fill` with `ink`; callers do not render blank cards.
std::optional<QImage> render(const TextCard& card, const TextCardLook& look, const ui::Color& fill,
                             const ui::Color& ink);

} // namespace YDCreateOverlay::TextCardRenderer
