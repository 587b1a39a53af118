#pragma once
// Keyboard frame changes, as the on-screen keyboard of the input method reports them
// (QInputMethod's keyboard rectangle). A desktop with a hardware keyboard posts none.
// Each change carries, in its user info, the keyboard's end frame in global
// coordinates and the duration of its animation.

#include "platform/runtime/Publisher.h"

#include <QVariantMap>

namespace ui {

// QRectF: where the keyboard ends up, in global coordinates (empty when it goes away).
inline const QString keyboardFrameEndUserInfoKey = QStringLiteral("keyboardFrameEnd");
// double: seconds the keyboard takes to move.
inline const QString keyboardAnimationDurationUserInfoKey = QStringLiteral("keyboardAnimationDuration");

// Every keyboard-will-change-frame notification, delivered synchronously on the main
// thread.
runtime::Publisher<QVariantMap> keyboardWillChangeFrameNotifications();
void postKeyboardWillChangeFrame(const QVariantMap& userInfo);

// Forwards the input method's keyboard rectangle changes (once).
void installKeyboardBridge();

} // namespace ui
