#pragma once
// Fonts that ship in a resource bundle: registered for this process (not installed for
// the user), and looked up by name, registering on demand.
//
// Qt 6.4 cannot set the axes of a variable font, so withVariation sets the font's
// weight and the font database picks the nearest static face of the family.

#include "platform/ui/parts/Bundle.h"

#include <QFont>
#include <optional>
#include <vector>

namespace YDDesignSystem {

// OpenType axis tags, as big-endian 32-bit numbers.
enum class FontAxis : std::uint32_t { weight = 2003265652 }; // 'wght'

std::optional<FontAxis> fontAxisFromRaw(std::uint32_t raw);

struct BundledFonts {
    // Our fonts are a few hundred kilobytes; a larger file in the bundle is not one of them.
    static constexpr qsizetype maximumFontBytes = 16 * 1024 * 1024;

    ui::Bundle bundle;
    std::vector<QString> files;

    // Registers every file; returns the names that failed, in order.
    std::vector<QString> registerFonts() const;
    // Registers one file; true when its fonts are usable afterwards (also when they
    // were registered already).
    bool registerFile(const QString& file) const;
    // The font named `name` (a family, or a family and style such as "DejaVuSans-Bold")
    // at `size` points; registers the bundle's files when the name is not known yet.
    std::optional<QFont> font(const QString& name, double size) const;
};

// The font with `axis` set to `value` (weight: 1 to 1000, 400 regular, 700 bold).
QFont withVariation(const QFont& font, FontAxis axis, double value);

} // namespace YDDesignSystem
