#pragma once
// SupportFactory: the contact-support sheet, ready to present: its router, the model
// (started on the client's current draft) and the screen in a navigation controller made
// a page sheet at the large detent with a grabber. The client outlives every sheet.
//
//   over->present(SupportFactory::make(services->support, theme), true);
//
// Main thread only. The sheet owns the screen, the screen the model, the model the
// router, which holds the sheet weakly.

#include "PelloraCore/account/SupportClient.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"

#include <memory>

namespace ui {
class ViewController;
}

namespace Pellora {

struct SupportFactory {
    static ui::ViewController* make(std::shared_ptr<PelloraCore::SupportClientProtocol> client,
                                    const YDDesignSystem::ComponentTheme& theme);
};

} // namespace Pellora
