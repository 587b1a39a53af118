#pragma once
// Color: a fixed sRGB colour, a pattern, or a dynamic colour that a provider resolves
// anew for each trait collection (light or dark, contrast), so that one token value
// follows the appearance without being rebuilt.

#include "platform/ui/Traits.h"

#include <QBrush>
#include <QColor>
#include <QImage>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace ui {

class Color {
public:
    // Fully transparent.
    Color();
    Color(const QColor& color); // NOLINT(google-explicit-constructor): a fixed colour
    Color(Qt::GlobalColor color); // NOLINT(google-explicit-constructor)

    // sRGB components and alpha, each 0 to 1.
    static Color rgba(double red, double green, double blue, double alpha = 1.0);
    static Color clear();
    static Color dynamic(std::function<Color(const TraitCollection&)> provider);
    // A tiled image: it paints, but has no components to read.
    static Color pattern(QImage tile);

    bool isDynamic() const;
    bool isPattern() const;

    // Never dynamic: a dynamic colour asks its provider (again, if it gives another
    // dynamic colour); fixed colours and patterns are returned as they are.
    Color resolved(const TraitCollection& traits) const;
    Color resolved() const { return resolved(TraitCollection::current()); }

    // The components of a fixed colour; none for a pattern or an unresolved dynamic one.
    std::optional<QColor> components() const;

    // Resolved for `traits`; a pattern gives transparent (use brush() to paint it).
    QColor qColor(const TraitCollection& traits) const;
    QColor qColor() const { return qColor(TraitCollection::current()); }
    QBrush brush(const TraitCollection& traits) const;

    // The same colour with the given alpha (a dynamic colour stays dynamic).
    Color withAlphaComponent(double alpha) const;

    // Fixed colours compare by value; dynamic colours and patterns by identity.
    friend bool operator==(const Color& a, const Color& b);

private:
    using Provider = std::function<Color(const TraitCollection&)>;
    std::variant<QColor, std::shared_ptr<const Provider>, std::shared_ptr<const QImage>> value_;
};

// The platform's own colours (labels, fills, greys), each light and dark.
namespace SystemColor {
Color label();
Color secondaryLabel();
Color systemFill();
Color tertiarySystemFill();
Color systemGray();
Color systemBlue();
Color systemRed();
Color systemBackground();
Color secondarySystemBackground();
Color separator();
} // namespace SystemColor

// Picks `dark` in a dark collection, `light` otherwise.
Color lightDark(const QColor& light, const QColor& dark);

} // namespace ui
