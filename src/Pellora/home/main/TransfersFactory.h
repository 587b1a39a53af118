#pragma once
// Makes the transfers list: its router, its model (started at once, so it follows the
// upload queue and the export jobs from now on) and its screen, ready to push.
//
//   auto* screen = TransfersFactory{dependencies}.make();
//   navigation->pushViewController(screen, animated);
//
// Main thread only.

#include "Pellora/services/PosterStore.h"
#include "DAVuvuvoziz/photos/PhotoLibrary.h"
#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "YDExports/ExportCenter.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/ViewController.h"

#include <QUrl>

#include <functional>
#include <memory>

namespace Pellora {

struct TransfersFactory {
    struct Dependencies {
        std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads;
        std::shared_ptr<YDExports::ExportCenterProtocol> exports;
        std::shared_ptr<DAVuvuvoziz::PhotoLibraryProtocol> photos;
        QString placeName; // where saves go ("Movies" for the Movies folder)
        std::function<void(QUrl)> showsSavedFile;
        std::shared_ptr<PosterStoreProtocol> posters;
        YDDesignSystem::ComponentTheme theme;
        // The clock the model throttles the queues' updates on.
        std::shared_ptr<runtime::Clock> clock = runtime::suspendingClock();
    };
    Dependencies dependencies;

    // A TransfersViewController.
    ui::ViewController* make() const;
};

} // namespace Pellora
