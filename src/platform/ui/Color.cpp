#include "platform/ui/Color.h"

namespace ui {

Color::Color() : value_(QColor(0, 0, 0, 0)) {}
Color::Color(const QColor& color) : value_(color) {}
Color::Color(Qt::GlobalColor color) : value_(QColor(color)) {}

Color Color::rgba(double red, double green, double blue, double alpha)
{
    return Color(QColor::fromRgbF(float(red), float(green), float(blue), float(alpha)));
}

Color Color::clear() { return Color(); }

Color Color::dynamic(std::function<Color(const TraitCollection&)> provider)
{
    Color color;
    color.value_ = std::make_shared<const Provider>(std::move(provider));
    return color;
}

Color Color::pattern(QImage tile)
{
    Color color;
    color.value_ = std::make_shared<const QImage>(std::move(tile));
    return color;
}

bool Color::isDynamic() const { return std::holds_alternative<std::shared_ptr<const Provider>>(value_); }
bool Color::isPattern() const { return std::holds_alternative<std::shared_ptr<const QImage>>(value_); }

Color Color::resolved(const TraitCollection& traits) const
{
    Color color = *this;
    // A provider may hand back another dynamic colour; a bounded number of steps keeps
    // a provider that returns itself from looping.
    for (int depth = 0; depth < 16 && color.isDynamic(); ++depth)
        color = (*std::get<std::shared_ptr<const Provider>>(color.value_))(traits);
    return color.isDynamic() ? Color() : color;
}

std::optional<QColor> Color::components() const
{
    if (const auto* fixed = std::get_if<QColor>(&value_))
        return *fixed;
    return std::nullopt;
}

QColor Color::qColor(const TraitCollection& traits) const
{
    return resolved(traits).components().value_or(QColor(0, 0, 0, 0));
}

QBrush Color::brush(const TraitCollection& traits) const
{
    const Color color = resolved(traits);
    if (const auto* tile = std::get_if<std::shared_ptr<const QImage>>(&color.value_))
        return QBrush(**tile);
    return QBrush(*color.components());
}

Color Color::withAlphaComponent(double alpha) const
{
    if (isDynamic()) {
        Color base = *this;
        return dynamic([base, alpha](const TraitCollection& traits) {
            return base.resolved(traits).withAlphaComponent(alpha);
        });
    }
    if (const auto* fixed = std::get_if<QColor>(&value_)) {
        QColor c = *fixed;
        c.setAlphaF(float(alpha));
        return Color(c);
    }
    return *this;
}

bool operator==(const Color& a, const Color& b)
{
    if (a.value_.index() != b.value_.index())
        return false;
    if (const auto* fixed = std::get_if<QColor>(&a.value_))
        return fixed->rgba64() == std::get<QColor>(b.value_).rgba64();
    if (a.isDynamic())
        return std::get<1>(a.value_) == std::get<1>(b.value_);
    return std::get<2>(a.value_) == std::get<2>(b.value_);
}

Color lightDark(const QColor& light, const QColor& dark)
{
    return Color::dynamic([light, dark](const TraitCollection& traits) {
        return traits.userInterfaceStyle == UserInterfaceStyle::dark ? Color(dark) : Color(light);
    });
}

namespace SystemColor {

Color label() { return lightDark(QColor(0, 0, 0), QColor(255, 255, 255)); }
Color secondaryLabel() { return lightDark(QColor(60, 60, 67, 153), QColor(235, 235, 245, 153)); }
Color systemFill() { return lightDark(QColor(120, 120, 128, 51), QColor(120, 120, 128, 92)); }
Color tertiarySystemFill() { return lightDark(QColor(118, 118, 128, 31), QColor(118, 118, 128, 61)); }
Color systemGray() { return lightDark(QColor(142, 142, 147), QColor(142, 142, 147)); }
Color systemBlue() { return lightDark(QColor(0, 122, 255), QColor(10, 132, 255)); }
Color systemRed() { return lightDark(QColor(255, 59, 48), QColor(255, 69, 58)); }
Color systemBackground() { return lightDark(QColor(255, 255, 255), QColor(0, 0, 0)); }
Color secondarySystemBackground() { return lightDark(QColor(242, 242, 247), QColor(28, 28, 30)); }
Color separator() { return lightDark(QColor(60, 60, 67, 74), QColor(84, 84, 88, 153)); }

} // namespace SystemColor

} // namespace ui
