/*
 * Answers the transfers model's requests by presenting dialogs and toasts on the screen or by
 * handing files to injected callbacks. The stop confirmations test the weak pointer to the screen
 * at once, a Photos lookup only after its wait. A Photos item that is found ends in revealFile,
 * the same path a saved file takes.
 */
#include "Pellora/home/main/TransfersRouter.h"

#include "Pellora/facts/PromptAlerts.h"
#include "Pellora/home/main/TransfersViewController.h"
#include "PelloraUI/presentation/PelloraCardPresentation.h"
#include "platform/media/Asset.h"
#include "platform/openurl/OpenURL.h"
#include "platform/photos/VideoFolder.h"

#include <QCoreApplication>

namespace Pellora {

namespace {

QString routerWords(const char* text) { return QCoreApplication::translate("TransfersRouter", text); }

} // namespace

TransfersRouter::TransfersRouter(std::shared_ptr<DAVuvuvoziz::PhotoLibraryProtocol> photos,
                                 std::function<void(QUrl)> showsSavedFile, YDDesignSystem::ComponentTheme theme)
    : opensLink([](QUrl link) { runtime::spawnOnMain([link]() -> runtime::Task<void> { co_await openurl::openURL(link); }); }),
      photos_(std::move(photos)), showsSavedFile_(std::move(showsSavedFile)), theme_(std::move(theme))
{
}

QString TransfersRouter::photosRefusalText()
{
    const QString app = QStringLiteral("Tovo AI");
    return routerWords("Couldn’t open it in Photos. Allow %1 to see your videos in Settings › Apps › %2 › Photos.")
        .arg(app, app);
}

void TransfersRouter::confirmStopUpload(const QString& title, std::function<void()> onConfirm)
{
    // Returning here drops onConfirm without running it, so nothing is stopped.
    if (!controller)
        return;
    controller->present(PelloraUI::PelloraDialogStyle(theme_).controller(PromptAlerts::stopUpload(title, std::move(onConfirm))),
                        true);
}

void TransfersRouter::confirmStopAll(std::function<void()> onConfirm)
{
    if (!controller)
        return;
    controller->present(PelloraUI::PelloraDialogStyle(theme_).controller(PromptAlerts::stopAllUploads(std::move(onConfirm))),
                        true);
}

void TransfersRouter::showPhotosItem(const QString& localIdentifier)
{
    // The task holds the router weakly but shares ownership of the photo library, so the lookup
    // can finish even if the router goes meanwhile.
    std::weak_ptr<TransfersRouter> weak = weak_from_this();
    runtime::spawnOnMain([weak, photos = photos_, localIdentifier]() -> runtime::Task<void> {
        const auto video = co_await photos->video(localIdentifier);
        const auto self = weak.lock();
        // Either can vanish during the wait: the router itself, or just the screen while the
        // router is still held elsewhere.
        if (!self || !self->controller)
            co_return;
        if (video) {
            self->revealFile(video->url());
            co_return;
        }
        self->controller->toaster()->show(photosRefusalText(), PelloraUI::PelloraToaster::Feel::error, std::nullopt,
                                          self->controller->view());
    });
}

void TransfersRouter::revealFile(const QUrl& file)
{
    // Calling an empty std::function throws, so without a callback this does nothing.
    if (showsSavedFile_)
        showsSavedFile_(file);
}

void TransfersRouter::openPhotos()
{
    // The member is public and may have been set to an empty function.
    if (opensLink)
        opensLink(QUrl::fromLocalFile(photos::VideoFolder::standardRoot()));
}

} // namespace Pellora
