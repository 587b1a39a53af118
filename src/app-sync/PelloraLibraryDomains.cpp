#include "app-sync/PelloraLibraryDomains.h"

#include "app-sync/PelloraAccountSettingsSyncDomain.h"
#include "app-sync/PelloraClipSyncDomain.h"
#include "app-sync/PelloraClipTagSyncDomain.h"
#include "app-sync/PelloraOverlaySyncDomain.h"
#include "app-sync/PelloraProjectSyncDomain.h"
#include "app-sync/PelloraTagSyncDomain.h"
#include "app-sync/PelloraVideoFolderSyncDomain.h"

namespace AppSync {

YDSync::SyncDomains libraryDomains(const std::shared_ptr<PelloraSyncAnswers>& answers)
{
    (void)answers;
    return {
        std::make_shared<PelloraProjectSyncDomain>(),
        std::make_shared<PelloraVideoFolderSyncDomain>(),
        std::make_shared<PelloraTagSyncDomain>(),
        std::make_shared<PelloraClipTagSyncDomain>(),
        std::make_shared<PelloraClipSyncDomain>(),
        // The edit domains stand here, in this order: video edit, edit copy, edit-project
        // save (the last one holds `answers`).
        std::make_shared<PelloraOverlaySyncDomain>(),
        std::make_shared<PelloraAccountSettingsSyncDomain>(),
    };
}

} // namespace AppSync
