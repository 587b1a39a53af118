#pragma once
// A palette for tests: every token a distinct colour, the background white in light
// and black in dark.

#include "design-system/YDDesignSystem/ThemeProvider.h"

namespace YDDesignSystem::test {

class TestPalette : public ThemePalette {
public:
    explicit TestPalette(QColor accent = QColor(0, 90, 255)) : accent_(accent) {}
    mutable int asked = 0;

    ColorTokens colorTokens(AppTheme theme) const override
    {
        ++asked;
        ColorTokens tokens{};
        int n = 0;
        for (const auto& descriptor : ColorTokens::coreTokenDescriptors()) {
            tokens.*descriptor.keyPath = ui::Color(QColor(n, n, n));
            ++n;
        }
        tokens.background = theme == AppTheme::dark ? QColor(Qt::black) : QColor(Qt::white);
        tokens.accent = accent_;
        return tokens;
    }

private:
    QColor accent_;
};

} // namespace YDDesignSystem::test
