#include "design-system/YDDesignSystem/YDControl.h"

namespace YDDesignSystem {

YDControl::YDControl(QWidget* parent) : ui::Control(parent)
{
    // The action belongs to this control, so it cannot outlive it.
    addAction(ui::ControlEvent::touchUpInside, [this] { sendActions(ui::ControlEvent::primaryActionTriggered); });
}

} // namespace YDDesignSystem
