#pragma once
// The named colours every view is coloured with: 26 fixed tokens and a dictionary of
// further named colours that belong to the application ("pellora.tint"). Values may be
// dynamic colours that resolve differently for light, dark and contrast.

#include "platform/ui/Color.h"

#include <QString>
#include <map>
#include <vector>

namespace YDDesignSystem {

struct ColorTokens {
    ui::Color background;
    ui::Color secondaryScreenBackground;
    ui::Color surfaceBg;
    ui::Color surfaceBgSecondary;
    ui::Color toolbarButtonBackground;
    ui::Color invertedBg;
    ui::Color fillFaint;
    ui::Color fillSubtle;
    ui::Color fillMuted;
    ui::Color fillBold;
    ui::Color textPrimary;
    ui::Color textSecondary;
    ui::Color textMuted;
    ui::Color textInverted;
    ui::Color textOnAccent;
    ui::Color textOnDark;
    ui::Color accent;
    ui::Color accentMuted;
    ui::Color accentPressed;
    ui::Color border;
    ui::Color borderSecondary;
    ui::Color borderSubtle;
    ui::Color destructive;
    ui::Color destructiveMuted;
    ui::Color success;
    ui::Color successMuted;
    std::map<QString, ui::Color> domain;

    bool operator==(const ColorTokens&) const = default;

    // The colour under `key` in `domain`, or clear when there is none.
    ui::Color domainColor(const QString& key) const;
    // Adds the key or replaces its colour.
    void setDomainColor(const QString& key, const ui::Color& color);
    // Reads the keyed colour (clear when absent), changes it and writes it back.
    template <class F>
    void modifyDomainColor(const QString& key, F change)
    {
        ui::Color color = domainColor(key);
        change(color);
        setDomainColor(key, color);
    }

    using KeyPath = ui::Color ColorTokens::*;

    // A fixed token by display name, for tools that list and tune tokens.
    struct TokenDescriptor {
        QString name;
        KeyPath keyPath;
    };
    // The 26 fixed tokens in field order ("Background" ... "Success Muted").
    static const std::vector<TokenDescriptor>& coreTokenDescriptors();
};

} // namespace YDDesignSystem
