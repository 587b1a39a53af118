#pragma once
// The dialog maker that shows alerts as the platform's own alert (ui::AlertController):
// the first primary action is the preferred one; submit actions are enabled only while
// the field's trimmed text is not empty.

#include "YDPresentationUI/YDAlert.h"

namespace YDPresentationUI {

class YDSystemDialogs : public YDDialogs {
public:
    ui::ViewController* controller(const YDAlert& alert) const override;
};

} // namespace YDPresentationUI
