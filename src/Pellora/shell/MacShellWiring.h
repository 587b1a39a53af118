#pragma once
// What the signed-in main window is made of in this application: the shell's
// dependencies from the composition root (a section whose own screen comes later shows a
// LaterScreen).
//
//   auto shell = MacShellFactory{macShellDependencies(services, reads)}.make(accountId);
//
// Main thread only.

#include "Pellora/hub/AppServices.h"
#include "Pellora/hub/ScreensHub.h"
#include "Pellora/windows/MacShellController.h"

#include <memory>

namespace Pellora {

// `editors` opens an edit's editor window; none: editing opens nothing (logged).
MacShellFactory::Dependencies macShellDependencies(const std::shared_ptr<AppServices>& services, SignedInReads reads,
                                                   std::shared_ptr<EditorPresenting> editors = nullptr);

} // namespace Pellora
