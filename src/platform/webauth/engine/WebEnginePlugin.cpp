#include "platform/webauth/engine/WebEnginePlugin.h"

#include "platform/webauth/engine/WebEngineWindow.h"

namespace webauth {

std::unique_ptr<EngineWindow> WebEnginePlugin::makeWindow()
{
    return std::make_unique<WebEngineWindow>();
}

} // namespace webauth
