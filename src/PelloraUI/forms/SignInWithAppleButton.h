#pragma once
// SignInWithAppleButton: the sign-in button drawn by us, since the platform's own does
// not exist here: a rounded panel, black or white, with the apple glyph and "Sign in
// with Apple". No vendor artwork. Main thread.
#include "PelloraUI/controls/PelloraPressable.h"
#include "PelloraUI/tokens/PelloraMetrics.h"

namespace PelloraUI {

class SignInWithAppleButton : public PelloraPressable {
public:
    enum class Style { black, white };
    explicit SignInWithAppleButton(Style style, QWidget* parent = nullptr);

    Style style() const { return style_; }
    static constexpr double cornerRadius = PelloraRadius::control;

    QString accessibilityLabel() const override;

protected:
    void draw(QPainter& painter) override;

private:
    Style style_;
};

} // namespace PelloraUI
