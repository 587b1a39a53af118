#pragma once
// MacHelp: the help actions the Help tab and the Help menu share: beta feedback with a
// picture of the front window (an editor's or another), the contact-support sheet, the
// legal pages and the support page in the desktop's browser.
//
//   MacHelp help{screens, windows};
//   help.sendFeedback(from);
//
// Main thread only.

#include "Pellora/account/LegalPage.h"
#include "Pellora/account/settings/HelpTabViewController.h"
#include "Pellora/hub/ScreensHub.h"

#include <QImage>
#include <QUrl>

#include <memory>

namespace Pellora {

class MacWindows;

struct MacHelp {
    AppScreens screens;
    std::shared_ptr<MacWindows> windows;

    void sendFeedback(ui::ViewController* from) const;
    void contactSupport(ui::ViewController* from) const;
    // In the desktop's browser; without a web site the user is told there is no page.
    void openLegalPage(ui::ViewController* from, LegalPage page) const;
    // "https://" + web domain + "/support/"; the root folder's file URL without a domain.
    QUrl supportPage() const;
    static QImage snapshot(QWidget* window);
    // The three actions of the Help tab.
    HelpTabViewController::Actions actions() const;
};

} // namespace Pellora
