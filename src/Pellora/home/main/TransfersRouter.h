#pragma once
// What the transfers list's model asks of the screen: the stop confirmations, revealing a
// saved file, and a saved Photos item (a file of the Videos folder standing in for Photos)
// revealed the same way. There is no share sheet on this desktop.
//
//   auto router = std::make_shared<TransfersRouter>(photos, showsSavedFile, theme);
//   router->controller = screen;
//
// Main thread only. The router reaches its screen weakly: the stop confirmations do
// nothing once it is gone, and a Photos lookup that ends after it drops its answer.

#include "YDExports/TransfersViewModel.h"
#include "DAVuvuvoziz/photos/PhotoLibrary.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"

#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

namespace Pellora {

class TransfersViewController;

class TransfersRouter final : public YDExports::TransfersRouting,
                              public std::enable_shared_from_this<TransfersRouter> {
public:
    TransfersRouter(std::shared_ptr<DAVuvuvoziz::PhotoLibraryProtocol> photos, std::function<void(QUrl)> showsSavedFile,
                    YDDesignSystem::ComponentTheme theme);

    void confirmStopUpload(const QString& title, std::function<void()> onConfirm) override;
    void confirmStopAll(std::function<void()> onConfirm) override;
    // Reveals the Photos item's file; says so in a toast when it cannot be read.
    void showPhotosItem(const QString& localIdentifier) override;
    void revealFile(const QUrl& file) override;
    // Opens the Videos folder that stands in for the Photos application.
    void openPhotos();

    // "Couldn’t open it in Photos. Allow Tovo AI to see your videos in …".
    static QString photosRefusalText();

    QPointer<TransfersViewController> controller;
    // Opens a link with the desktop's handler; tests replace it.
    std::function<void(QUrl)> opensLink;

private:
    std::shared_ptr<DAVuvuvoziz::PhotoLibraryProtocol> photos_;
    std::function<void(QUrl)> showsSavedFile_;
    YDDesignSystem::ComponentTheme theme_;
};

} // namespace Pellora
