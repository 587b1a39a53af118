/*
 * Looks up and stores the open-ended domain colours by string key, and lists the fixed tokens as
 * pairs of a display name and a pointer to member. A pointer in that list is bound to no object,
 * so one list serves every ColorTokens: `tokens.*keyPath` reads or replaces the colour in a given
 * set. Domain colours do not appear in the list.
 */
#include "design-system/YDDesignSystem/ColorTokens.h"

namespace YDDesignSystem {

ui::Color ColorTokens::domainColor(const QString& key) const
{
    // find() leaves the map as it is for an unknown key. Inserting an entry on a read would make
    // two otherwise equal token sets compare unequal, as operator== includes `domain`.
    auto found = domain.find(key);
    return found == domain.end() ? ui::Color::clear() : found->second;
}

void ColorTokens::setDomainColor(const QString& key, const ui::Color& color) { domain[key] = color; }

const std::vector<ColorTokens::TokenDescriptor>& ColorTokens::coreTokenDescriptors()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The rows are written by hand: a new colour field compiles without one, but is then
    // not listed.
    static const std::vector<TokenDescriptor> descriptors{
        {QStringLiteral("Background"), &ColorTokens::background},
        {QStringLiteral("Secondary Screen Background"), &ColorTokens::secondaryScreenBackground},
        {QStringLiteral("Surface Background"), &ColorTokens::surfaceBg},
        {QStringLiteral("Secondary Surface Background"), &ColorTokens::surfaceBgSecondary},
        {QStringLiteral("Toolbar Button Background"), &ColorTokens::toolbarButtonBackground},
        {QStringLiteral("Inverted Background"), &ColorTokens::invertedBg},
        {QStringLiteral("Fill Faint"), &ColorTokens::fillFaint},
        {QStringLiteral("Fill Subtle"), &ColorTokens::fillSubtle},
        {QStringLiteral("Fill Muted"), &ColorTokens::fillMuted},
        {QStringLiteral("Fill Bold"), &ColorTokens::fillBold},
        {QStringLiteral("Primary Text"), &ColorTokens::textPrimary},
        {QStringLiteral("Secondary Text"), &ColorTokens::textSecondary},
        {QStringLiteral("Muted Text"), &ColorTokens::textMuted},
        {QStringLiteral("Inverted Text"), &ColorTokens::textInverted},
        {QStringLiteral("Text On Accent"), &ColorTokens::textOnAccent},
        {QStringLiteral("Text On Dark"), &ColorTokens::textOnDark},
        {QStringLiteral("Accent"), &ColorTokens::accent},
        {QStringLiteral("Accent Muted"), &ColorTokens::accentMuted},
        {QStringLiteral("Accent Pressed"), &ColorTokens::accentPressed},
        {QStringLiteral("Border"), &ColorTokens::border},
        {QStringLiteral("Secondary Border"), &ColorTokens::borderSecondary},
        {QStringLiteral("Subtle Border"), &ColorTokens::borderSubtle},
        {QStringLiteral("Destructive"), &ColorTokens::destructive},
        {QStringLiteral("Destructive Muted"), &ColorTokens::destructiveMuted},
        {QStringLiteral("Success"), &ColorTokens::success},
        {QStringLiteral("Success Muted"), &ColorTokens::successMuted},
    };
    return descriptors;
}

} // namespace YDDesignSystem
