#include "PelloraUI/forms/PelloraAppleButton.h"

#include "PelloraUI/tokens/PelloraBundle.h"
#include "PelloraUI/tokens/PelloraSymbol.h"
#include "platform/ui/Fonts.h"

#include <QKeyEvent>
#include <QPainter>
#include <cmath>

namespace PelloraUI {

PelloraAppleButton::PelloraAppleButton(const ComponentTheme& theme, std::function<void()> action)
    : taps_(std::move(action)), colors_(theme.state().colors), cover_(new ui::View(this)),
      spinner_(new PelloraSpinner(theme, PelloraSpinner::Size::small, cover_))
{
    setFixedHeight(int(buttonHeight));
    cover_->setUserInteractionEnabled(false);
    cover_->setCornerRadius(SignInWithAppleButton::cornerRadius);
    cover_->setContinuousCorners(true);
    followTheme(this, theme, colors_, [this] { applyTheme(); });
    applyState();
}

void PelloraAppleButton::applyTheme()
{
    const ui::TraitCollection traits = traitCollection();
    cover_->setBackgroundColor(colors_.invertedBg);
    const QColor inverted = colors_.invertedBg.qColor(traits);
    QColor ink = colors_.textInverted.qColor(traits);
    QColor track = ink;
    track.setAlphaF(0.3f);
    spinner_->setStrokeColors(track, ink);
    // The white level of the inverted background picks the form that stands out.
    const auto wanted = inverted.lightnessF() < 0.5 ? SignInWithAppleButton::Style::black
                                                    : SignInWithAppleButton::Style::white;
    if (style_ == wanted)
        return;
    // The new form takes the focus the old one had: Return still signs in after a look
    // switched live.
    const bool focused = button_ && button_->hasFocus();
    delete button_;
    button_ = new SignInWithAppleButton(wanted, this);
    // The inner button is this view's child: its primary action cannot outlive the view.
    button_->setPrimaryAction([this] { taps_.send(); });
    button_->stackUnder(cover_);
    button_->setGeometry(rect());
    button_->show();
    style_ = wanted;
    applyState();
    if (focused)
        button_->setFocus(Qt::OtherFocusReason);
}

void PelloraAppleButton::setLoading(bool loading)
{
    loading_ = loading;
    applyState();
}

void PelloraAppleButton::setEnabled(bool enabled)
{
    enabled_ = enabled;
    applyState();
}

void PelloraAppleButton::applyState()
{
    cover_->setVisible(loading_);
    if (button_) {
        button_->setEnabled(enabled_ && !loading_);
        button_->setAccessibilityValue(loading_ ? kitText(QStringLiteral("Signing in"),
                                                          QStringLiteral("The sign-in button while signing in."))
                                                : QString());
    }
    // A loading button is never dimmed; a disabled idle one is.
    setAlpha(enabled_ || loading_ ? 1.0 : disabledAlpha);
}

void PelloraAppleButton::layoutSubviews()
{
    if (button_)
        button_->setGeometry(rect());
    cover_->setGeometry(rect());
    const QSize side = spinner_->sizeHint();
    spinner_->setGeometry((width() - side.width()) / 2, (int(buttonHeight) - side.height()) / 2, side.width(),
                          side.height());
}

} // namespace PelloraUI
