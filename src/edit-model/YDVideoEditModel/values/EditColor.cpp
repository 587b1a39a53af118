/*
 * Turns "#RRGGBB" text into three 8-bit channels and back, and derives a QColor and a brightness
 * from them. Both text overloads end in one template, which packs the digits into a number and
 * splits it by bytes. Bad input gives an empty optional, and lower-case input comes back in upper
 * case.
 */
#include "edit-model/YDVideoEditModel/values/EditColor.h"

namespace YDVideoEditModel {

namespace {

int hexDigit(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Seven grapheme clusters of which the last six are hex digits is the same as seven
// UTF-16 units: a hex digit is one unit and joins no neighbour.
template <typename Text>
std::optional<EditColor> parse(const Text& text)
{
    if (text.size() != 7 || text[0] != '#')
        return std::nullopt;
    std::uint32_t value = 0;
    for (int index = 1; index < 7; ++index) {
        // A negative char becomes a large char16_t, so non-ASCII bytes are refused as digits.
        const int digit = hexDigit(static_cast<char16_t>(text[index]));
        if (digit < 0)
            return std::nullopt;
        // "#00FF7A" builds 0x00FF7A, which splits into 0, 255 and 122.
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return EditColor{static_cast<std::uint8_t>((value >> 16) & 0xFF), static_cast<std::uint8_t>((value >> 8) & 0xFF),
                     static_cast<std::uint8_t>(value & 0xFF)};
}

} // namespace

std::optional<EditColor> EditColor::fromHex(QStringView text)
{
    // Checked before the seven reads below, which need that many units.
    if (text.size() != 7)
        return std::nullopt;
    const char16_t units[7] = {text[0].unicode(), text[1].unicode(), text[2].unicode(), text[3].unicode(),
                               text[4].unicode(), text[5].unicode(), text[6].unicode()};
    return parse(std::u16string_view(units, 7));
}

std::optional<EditColor> EditColor::fromHex(std::string_view text)
{
    return parse(text);
}

QString EditColor::hex() const
{
    // The upper four bits pick the first digit, the lower four the second.
    static constexpr char digits[] = "0123456789ABCDEF";
    const char text[7] = {'#', digits[red >> 4], digits[red & 15], digits[green >> 4], digits[green & 15],
                          digits[blue >> 4], digits[blue & 15]};
    return QString::fromLatin1(text, 7);
}

QColor EditColor::cgColor() const
{
    return QColor::fromRgbF(static_cast<float>(red / 255.0), static_cast<float>(green / 255.0),
                            static_cast<float>(blue / 255.0), 1.0f);
}

double EditColor::luminance() const
{
    // The weights add up to 1, so white gives 1.
    return (0.2126 * red + 0.7152 * green + 0.0722 * blue) / 255.0;
}

} // namespace YDVideoEditModel
