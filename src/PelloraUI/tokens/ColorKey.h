#pragma once
// ColorKey: a colour-token selector, what kit views name their colours by: one of the 26
// standard fields of ColorTokens, or a kit colour read from the tokens' domain. The
// colour is looked up in the view's current tokens each time its look is applied.
//
//     ColorKey ink = &ColorTokens::textSecondary;
//     ColorKey mark = ColorKey::kit(QStringLiteral("pellora.highlighter"));
//     ui::Color c = ink(colors);

#include "design-system/YDDesignSystem/ColorTokens.h"

#include <QString>
#include <variant>

namespace PelloraUI {

class ColorKey {
public:
    ColorKey(YDDesignSystem::ColorTokens::KeyPath field) : key_(field) {}
    static ColorKey kit(QString domainKey) { return ColorKey(std::move(domainKey)); }

    ui::Color operator()(const YDDesignSystem::ColorTokens& tokens) const
    {
        if (const auto* field = std::get_if<YDDesignSystem::ColorTokens::KeyPath>(&key_))
            return tokens.**field;
        return tokens.domainColor(std::get<QString>(key_));
    }
    bool operator==(const ColorKey&) const = default;

private:
    explicit ColorKey(QString domainKey) : key_(std::move(domainKey)) {}
    std::variant<YDDesignSystem::ColorTokens::KeyPath, QString> key_;
};

} // namespace PelloraUI
