#pragma once
// The camera screens' motion rules in one place: a view animates only while it is on
// screen and Reduce Motion is off; the standard springs and fades of the screens.
//
//   if (animates(this)) ui::animate(this, "open", springAnimation(0.32, 0.86, "rail"), step);
//
// Main thread.

#include "platform/ui/Animator.h"

#include <QString>

class QWidget;

namespace YDVideoCapture {

// The view is shown in a window and Reduce Motion is off.
bool animates(const QWidget* view);
// The view is shown in a window.
bool isOnScreen(const QWidget* view);
ui::Animation springAnimation(double duration, double damping, const QString& label);
ui::Animation curveAnimation(double duration, ui::TimingCurve curve, const QString& label);

} // namespace YDVideoCapture
