#include "YDVideoEditor/store/look/PanelEntrance.h"

#include "platform/ui/Accessibility.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Traits.h"

namespace YDVideoEditor {

void enterPanel(ui::View* panel, QWidget* firstLine, bool wasHidden, const QByteArray& key, double& shift)
{
    panel->show();
    panel->raise();
    panel->setNeedsLayout();
    ui::postAccessibilityNotification(ui::AccessibilityNotification::layoutChanged, firstLine);
    if (!wasHidden)
        return;
    const bool reduceMotion = ui::isReduceMotionEnabled();
    shift = reduceMotion ? 0 : 10;
    // The shift is the panel's own member, so it lives as long as the animation.
    ui::animate(panel, key,
                ui::Animation{.duration = reduceMotion ? 0.15 : 0.25, .label = QString::fromLatin1(key)},
                [panel, &shift, from = shift](double t) {
                    panel->setAlpha(t);
                    shift = ui::lerp(from, 0, t);
                    panel->setNeedsLayout();
                });
}

} // namespace YDVideoEditor
