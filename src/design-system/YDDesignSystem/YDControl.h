#pragma once
// The base of the kit's controls: a control that also reports its primary action when
// it is tapped (touch up inside), so clients can attach their handlers to that one
// event.

#include "platform/ui/Control.h"

namespace YDDesignSystem {

class YDControl : public ui::Control {
public:
    explicit YDControl(QWidget* parent = nullptr);
};

} // namespace YDDesignSystem
