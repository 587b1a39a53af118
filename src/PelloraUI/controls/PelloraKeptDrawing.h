#pragma once
// A view's drawing kept as a picture at the device's scale and copied on each paint, for
// drawings that cost more to make than to copy (colour emoji, outlined glyphs, hundreds of
// dots). The copy stands in for the drawing only where it lands on whole device pixels at
// the device's own scale, not under a zoom or a turn. Main thread only.
//
//     if (!PelloraKeptDrawing::landsOnWholePixels(painter))
//         return drawCode(painter, traits);
//     kept_.paint(painter, size(), generation_, traits, [&](QPainter& p) { drawCode(p, traits); });

#include "platform/ui/Traits.h"

#include <QImage>
#include <cstdint>
#include <functional>
#include <optional>

class QPainter;
class QSize;

namespace PelloraUI {

class PelloraKeptDrawing {
public:
    static bool landsOnWholePixels(const QPainter& painter);

    // Copies the kept picture of a view of `size`, drawn again with `draw` first when the
    // view's `generation` (what it draws), the size, the scale or the look changed.
    void paint(QPainter& painter, const QSize& size, std::uint64_t generation, const ui::TraitCollection& traits,
               const std::function<void(QPainter&)>& draw);
    void forget() { picture_ = QImage(); }

private:
    QImage picture_;
    std::optional<std::uint64_t> generation_;
    ui::UserInterfaceStyle style_ = ui::UserInterfaceStyle::unspecified;
    ui::AccessibilityContrast contrast_ = ui::AccessibilityContrast::unspecified;
};

} // namespace PelloraUI
