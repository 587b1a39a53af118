#pragma once
// The round check mark of the batch chips and the batch mode's model rows: on, a check
// in `colors.onAccent` on an `colors.accent` disc; off, an empty ring in `batch.ring`.
// Drawn for a trait collection so its colours follow light and dark. Main thread.
//
//   image = checkGlyph(true, style, 20, ui::traitCollection(view));

#include "YDCreateOverlay/style/CreateOverlayStyle.h"

#include <QImage>

namespace YDCreateOverlay {

// A square picture `pointSize` points on a side at `devicePixelRatio`.
QImage checkGlyph(bool isOn, const CreateOverlayStyle& style, double pointSize, const ui::TraitCollection& traits,
                  double devicePixelRatio = 2);

} // namespace YDCreateOverlay
