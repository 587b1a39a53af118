/*
 * Turns a theme into its raw text and back, with the JSON functions built on the same pair.
 * Reading compares against what toRaw gives, so a new theme needs both a case there and a place in
 * allAppThemes.
 */
#include "design-system/YDDesignSystem/AppTheme.h"

namespace YDDesignSystem {

QString toRaw(AppTheme theme)
{
    switch (theme) {
    case AppTheme::system:
        return QStringLiteral("system");
    case AppTheme::light:
        return QStringLiteral("light");
    case AppTheme::dark:
        return QStringLiteral("dark");
    }
    return {};
}

std::optional<AppTheme> appThemeFromRaw(const QString& raw)
{
    for (AppTheme theme : allAppThemes) {
        if (toRaw(theme) == raw)
            return theme;
    }
    return std::nullopt;
}

void to_json(json::Json& out, AppTheme theme) { out = toRaw(theme).toStdString(); }

void from_json(const json::Json& in, AppTheme& theme)
{
    if (!in.is_string())
        throw json::DecodingError("AppTheme: expected a string");
    const auto parsed = appThemeFromRaw(QString::fromStdString(in.get<std::string>()));
    if (!parsed)
        throw json::DecodingError("AppTheme: not one of \"system\", \"light\", \"dark\"");
    // Assigned only after both checks, so a throw leaves the caller's theme unchanged.
    theme = *parsed;
}

} // namespace YDDesignSystem
