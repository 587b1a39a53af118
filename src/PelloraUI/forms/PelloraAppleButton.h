#pragma once
// PelloraAppleButton: the welcome screens' sign-in button. The platform's own sign-in
// button does not exist here: SignInWithAppleButton draws it, in the black or white
// form (a rounded 10-point panel with the apple glyph and "Sign in with Apple"), and no
// vendor artwork is used. PelloraAppleButton picks the form from the theme (black when
// the inverted background is dark), replaces the inner button when that changes, and
// covers it with an inverted panel and a spinner while the sign-in runs. It is exactly
// 52 points high. Events out: a tap of the inner button (its primary action) goes out
// through taps_, whose handler is the action. Main thread.
//
//     auto* signIn = new PelloraAppleButton(theme, [this] { startSignIn(); });
//     signIn->setLoading(true);

#include "PelloraUI/controls/PelloraSpinner.h"
#include "PelloraUI/forms/SignInWithAppleButton.h"
#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/ValueOut.h"

#include <functional>
#include <optional>

namespace PelloraUI {

class PelloraAppleButton : public ui::View {
public:
    static constexpr double buttonHeight = 52;
    static constexpr double disabledAlpha = 0.45;

    PelloraAppleButton(const ComponentTheme& theme, std::function<void()> action);

    bool isLoading() const { return loading_; }
    void setLoading(bool loading);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    void setAction(std::function<void()> action) { taps_.setHandler(std::move(action)); }
    // Every tap, for owners besides the one action.
    runtime::Publisher<std::monostate> taps() const { return taps_.publisher(); }

    SignInWithAppleButton* appleButton() const { return button_; }
    std::optional<SignInWithAppleButton::Style> appleStyle() const { return style_; }
    ui::View* cover() const { return cover_; }
    PelloraSpinner* spinner() const { return spinner_; }

    QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(size.width(), buttonHeight); }
    QSize sizeHint() const override { return QSize(280, int(buttonHeight)); }

protected:
    void layoutSubviews() override;

private:
    void applyTheme();
    void applyState();

    ui::ValueOut<void> taps_;
    bool loading_ = false;
    bool enabled_ = true;
    ColorTokens colors_;
    SignInWithAppleButton* button_ = nullptr;
    std::optional<SignInWithAppleButton::Style> style_;
    ui::View* cover_;
    PelloraSpinner* spinner_;
};

} // namespace PelloraUI
