#include "design-system/YDDesignSystem/YDControl.h"

#include <QPointer>

namespace YDDesignSystem {

YDControl::YDControl(QWidget* parent) : ui::Control(parent)
{
    QPointer<YDControl> self = this;
    addAction(ui::ControlEvent::touchUpInside, [self] {
        if (self)
            self->sendActions(ui::ControlEvent::primaryActionTriggered);
    });
}

} // namespace YDDesignSystem
