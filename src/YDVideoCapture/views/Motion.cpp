/*
 * Decides whether a view may animate and builds undelayed spring and curve animations.
 */
#include "YDVideoCapture/views/Motion.h"

#include "platform/ui/Traits.h"

#include <QWidget>

namespace YDVideoCapture {

bool isOnScreen(const QWidget* view)
{
    // A null view counts as not shown. Qt also calls a window visible when others cover it, so
    // true means shown, not necessarily seen.
    return view && view->isVisible() && view->window() && view->window()->isVisible();
}

bool animates(const QWidget* view)
{
    return isOnScreen(view) && !ui::isReduceMotionEnabled();
}

ui::Animation springAnimation(double duration, double damping, const QString& label)
{
    return ui::Animation{.duration = duration, .delay = 0, .curve = ui::TimingCurve::spring(damping, 0), .label = label};
}

ui::Animation curveAnimation(double duration, ui::TimingCurve curve, const QString& label)
{
    return ui::Animation{.duration = duration, .delay = 0, .curve = curve, .label = label};
}

} // namespace YDVideoCapture
