#pragma once
// The library's sync domains in the order the engine asks and answers them: project,
// video folder, tag, clip tag, clip, video edit, edit copy, edit-project save, overlay,
// account settings.

#include "YDSync/SyncDomain.h"
#include "app-sync/PelloraSyncAnswers.h"

#include <memory>

namespace AppSync {

// One value of each domain; the edit-project domain shares `answers` with the transport.
YDSync::SyncDomains libraryDomains(const std::shared_ptr<PelloraSyncAnswers>& answers);

} // namespace AppSync
