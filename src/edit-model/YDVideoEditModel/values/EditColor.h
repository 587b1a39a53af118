#pragma once
// A colour of the document: three 8-bit channels, travelling as "#RRGGBB" text.

#include <cstdint>
#include <optional>
#include <string_view>

#include <QColor>
#include <QString>
#include <QStringView>

namespace YDVideoEditModel {

struct EditColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    // "#" and six hexadecimal digits of either case, nothing else; none otherwise.
    static std::optional<EditColor> fromHex(QStringView text);
    static std::optional<EditColor> fromHex(std::string_view text);

    // "#" and six upper-case digits.
    QString hex() const;
    // The colour in sRGB, opaque.
    QColor cgColor() const;
    // Weighted on the stored channel values, without gamma decoding; 0 ... 1.
    double luminance() const;

    bool operator==(const EditColor&) const = default;
};

} // namespace YDVideoEditModel
