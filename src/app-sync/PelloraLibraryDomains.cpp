/*
 * Builds new domain objects on each call and returns them as one list. Position in the list
 * carries meaning, so a new domain needs a chosen place, not just the end. The domains are built
 * without arguments except the edit-project one.
 */
#include "app-sync/PelloraLibraryDomains.h"

#include "app-sync/PelloraAccountSettingsSyncDomain.h"
#include "app-sync/PelloraClipSyncDomain.h"
#include "app-sync/PelloraClipTagSyncDomain.h"
#include "app-sync/PelloraEditCopySyncDomain.h"
#include "app-sync/PelloraEditProjectSyncDomain.h"
#include "app-sync/PelloraOverlaySyncDomain.h"
#include "app-sync/PelloraProjectSyncDomain.h"
#include "app-sync/PelloraTagSyncDomain.h"
#include "app-sync/PelloraVideoEditSyncDomain.h"
#include "app-sync/PelloraVideoFolderSyncDomain.h"

namespace AppSync {

// Pass the same answers object that the transport holds; with a separate one the two would have no
// common state.
YDSync::SyncDomains libraryDomains(const std::shared_ptr<PelloraSyncAnswers>& answers)
{
    return {
        std::make_shared<PelloraProjectSyncDomain>(),
        std::make_shared<PelloraVideoFolderSyncDomain>(),
        std::make_shared<PelloraTagSyncDomain>(),
        std::make_shared<PelloraClipTagSyncDomain>(),
        std::make_shared<PelloraClipSyncDomain>(),
        std::make_shared<PelloraVideoEditSyncDomain>(),
        std::make_shared<PelloraEditCopySyncDomain>(),
        std::make_shared<PelloraEditProjectSyncDomain>(answers),
        std::make_shared<PelloraOverlaySyncDomain>(),
        std::make_shared<PelloraAccountSettingsSyncDomain>(),
    };
}

} // namespace AppSync
