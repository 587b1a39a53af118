#pragma once
// EarningsQRSheetFactory: builds "Your QR card" for an affiliate: the model with the
// Pictures saver and the Stories hand-off, and the screen in its own navigation stack,
// shown as a sheet at the large height only. The card's icon is the application's.
//
//   presenter->present(EarningsQRSheetFactory{deps}.make(affiliate), true);
//
// Main thread only.

#include "PelloraCore/account/AffiliateClient.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ViewController.h"

#include <QImage>

namespace Pellora {

struct EarningsQRSheetFactory {
    struct Dependencies {
        YDDesignSystem::ComponentTheme theme;
        QString webDomain;
        QString picturesFolder;

    };

    // The application's icon as the card shows it; empty when the application has none.
    static QImage applicationIcon();

    ui::ViewController* make(const PelloraCore::Affiliate& affiliate) const;

    Dependencies dependencies;
};

} // namespace Pellora
