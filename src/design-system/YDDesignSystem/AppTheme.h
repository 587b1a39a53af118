#pragma once
// The appearance a part of the interface uses: follow the system, always light or
// always dark. Coded as its raw value, a single string.

#include "platform/json/Json.h"

#include <QString>
#include <array>
#include <optional>

namespace YDDesignSystem {

enum class AppTheme { system, light, dark };

inline constexpr std::array<AppTheme, 3> allAppThemes{AppTheme::system, AppTheme::light, AppTheme::dark};

QString toRaw(AppTheme theme);
// None for any text other than the three raw values (exact case).
std::optional<AppTheme> appThemeFromRaw(const QString& raw);

void to_json(json::Json& out, AppTheme theme);
// Throws json::DecodingError for anything but one of the three raw strings.
void from_json(const json::Json& in, AppTheme& theme);

} // namespace YDDesignSystem
