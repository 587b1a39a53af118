#pragma once
// AppScreens: the one place screens get their services. Each method fills one screen
// factory's Dependencies record from the composition root: the shared services as they
// are, the small live clients a screen owns made afresh, the theme, and the session
// suite's defaults. A value over AppServices; copies share it and it keeps nothing
// between calls.
//
//   AppScreens screens(services);
//   auto* host = EditorHostFactory{screens.editorHostDependencies(shell), 0}.make(editId);
//
// Main thread only, like the screens that call it.

#include "Pellora/AppServices.h"
#include "Pellora/EditorHostFactory.h"

#include <memory>

namespace Pellora {

class AppScreens {
public:
    explicit AppScreens(std::shared_ptr<AppServices> services) : services(std::move(services)) {}

    // The editor window's host of one edit; `shell` says how that window closes and how
    // another edit's window opens.
    EditorHostFactory::Dependencies editorHostDependencies(const AppServices::EditorWindowParts& shell) const;

    const std::shared_ptr<AppServices> services;
};

} // namespace Pellora
