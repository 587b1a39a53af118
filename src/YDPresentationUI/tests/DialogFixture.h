/*
 * Gives presentation tests a shown window and colours they can compare with rendered pixels.
 * Palette supplies the tokens, TestDialogStyle hands them to dialogs through one shared
 * ThemeProvider, and Stage holds the window, root controller and style for a test. Stage::SetUp
 * shows the window, so a fixture that overrides it must call it, after any setup that has to be in
 * place before the first paint.
 */
#pragma once
// A window with a root controller, a theme with light and dark colours, and a dialog
// style made of the platform's labels, buttons and fields, for the presentation tests.

#include "YDPresentationUI/YDAlert.h"
#include "design-system/YDDesignSystem/ThemeProvider.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/parts/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/PresentationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

namespace YDPresentationUI::test {

// Accent and destructiveRed are the same in light and dark, so a test can check them without
// asking which appearance is on.
inline const QColor lightSurface(255, 255, 255), darkSurface(28, 28, 30), accent(40, 90, 255),
    destructiveRed(230, 40, 40), pressedFill(225, 225, 232);

class Palette : public YDDesignSystem::ThemePalette {
public:
    // Most tokens are light/dark pairs that follow the appearance in force; `theme` affects
    // surfaceBg alone, which becomes plain darkSurface for AppTheme::dark. Tokens not set here
    // keep their value-initialised state.
    YDDesignSystem::ColorTokens colorTokens(YDDesignSystem::AppTheme theme) const override
    {
        YDDesignSystem::ColorTokens tokens{};
        const auto pick = [](QColor light, QColor dark) { return ui::lightDark(light, dark); };
        const bool fixedDark = theme == YDDesignSystem::AppTheme::dark;
        tokens.surfaceBg = fixedDark ? ui::Color(darkSurface) : pick(lightSurface, darkSurface);
        tokens.background = pick(QColor(242, 242, 247), QColor(0, 0, 0));
        tokens.textPrimary = pick(QColor(20, 20, 24), QColor(245, 245, 245));
        tokens.textSecondary = pick(QColor(110, 110, 118), QColor(160, 160, 168));
        tokens.accent = accent;
        tokens.textOnAccent = QColor(Qt::white);
        // The screenshot test for the action sheet's hairline repeats these two colours as
        // literals, so change both places together.
        tokens.border = pick(QColor(210, 210, 216), QColor(60, 60, 66));
        tokens.fillFaint = pick(pressedFill, QColor(44, 44, 48));
        tokens.destructive = destructiveRed;
        return tokens;
    }
};

class TestDialogStyle : public YDDialogStyle {
public:
    std::shared_ptr<YDDesignSystem::ThemeProvider> provider =
        std::make_shared<YDDesignSystem::ThemeProvider>(std::make_shared<Palette>(), YDDesignSystem::AppTheme::system);
    // The roles passed to makeButton, in call order. It is mutable because makeButton is const.
    // Nothing clears it, but googletest builds a new fixture for each test, so a Stage test starts
    // with it empty.
    mutable std::vector<YDAlert::Role> madeRoles;

    YDDesignSystem::ComponentTheme theme() const override { return YDDesignSystem::ComponentTheme(provider); }
    double alertCornerRadius() const override { return 20; }
    YDDesignSystem::ColorTokens::KeyPath alertBackground() const override { return &YDDesignSystem::ColorTokens::surfaceBg; }

    QWidget* makeLabel(const QString& text, YDDialogText kind) const override
    {
        auto* label = new ui::Label(text);
        label->setNumberOfLines(0);
        const bool title = kind == YDDialogText::alertTitle || kind == YDDialogText::sheetTitle;
        label->setFont(ui::systemFont(title ? 17 : 15, title ? QFont::Bold : QFont::Normal));
        label->setAdjustsFontForContentSizeCategory(true, ui::TextStyle::body);
        label->setAlignment(kind == YDDialogText::alertTitle || kind == YDDialogText::alertMessage
                                ? Qt::AlignHCenter | Qt::AlignTop
                                : Qt::AlignLeft | Qt::AlignVCenter);
        // Copied once per label: a label made earlier is not given new tokens if the provider's
        // change.
        const auto tokens = provider->colors();
        // The destructive action is tested first, then the two quieter kinds, alert message and
        // sheet subtitle; the rest, titles included, take the primary text colour.
        label->setTextColor(kind == YDDialogText::sheetDestructiveAction ? tokens.destructive
                            : kind == YDDialogText::alertMessage || kind == YDDialogText::sheetSubtitle
                                ? tokens.textSecondary
                                : tokens.textPrimary);
        return label;
    }

    // Secondary and cancel buttons keep ui::Button's own look. The identifier becomes the object
    // name, which lets a test find the button with findChild.
    ui::Control* makeButton(const QString& title, YDAlert::Role role, const QString& identifier) const override
    {
        madeRoles.push_back(role);
        auto* button = new ui::Button(title);
        button->setObjectName(identifier);
        if (role == YDAlert::Role::primary) {
            button->setStyle(ui::Button::Style::filled);
            button->setTintColor(accent);
        } else if (role == YDAlert::Role::destructive) {
            button->setTintColor(destructiveRed);
        }
        return button;
    }

    // One ui::TextField fills both members of the result.
    YDDialogTextField makeTextField(const QString& placeholder) const override
    {
        auto* field = new ui::TextField();
        field->setPlaceholderText(placeholder);
        return YDDialogTextField{field, field};
    }
};

struct Stage : ::testing::Test {
    ui::Window window;
    // Exists before SetUp runs, so a derived fixture can fill its view before the window is shown.
    ui::ViewController* root = new ui::ViewController();
    TestDialogStyle style;

    void SetUp() override { show(QSize(800, 600)); }
    void show(QSize size)
    {
        window.setRootViewController(root);
        ui::test::showWindow(&window, size);
    }
    // The view that holds the presented controller, or null while root presents nothing.
    QWidget* container() const
    {
        ui::ViewController* presented = root->presentedViewController();
        return presented ? presented->presentationController()->containerView() : nullptr;
    }
};

} // namespace YDPresentationUI::test
