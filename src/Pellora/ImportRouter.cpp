#include "Pellora/ImportRouter.h"

#include "Pellora/UploadPanels.h"
#include "PelloraCore/DocumentPickerVideo.h"
#include "platform/runtime/Logger.h"

#include <QFileDialog>

namespace Pellora {

namespace {

const runtime::Logger& importLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("import"));
    return log;
}

} // namespace

void ImportRouter::pickFromPhotos(Completion completion)
{
    if (picks == Picks::several) {
        importLog().notice("No camera roll on the Mac; takes come in from files");
        return;
    }
    importLog().notice("No photo library on this desktop; nothing picked from Photos");
    if (completion)
        completion({});
}

void ImportRouter::pickFromFiles(Completion completion)
{
    if (!controller)
        return;
    picked = std::move(completion);
    auto* dialog = new QFileDialog(controller->view());
    dialog->setObjectName(QStringLiteral("import.files"));
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setMimeTypeFilters(movieMimeTypes());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The router may go before the panel answers: the answer then goes nowhere.
    std::weak_ptr<ImportRouter> weak = weak_from_this();
    auto done = std::make_shared<bool>(false);
    QObject::connect(dialog, &QFileDialog::urlsSelected, dialog, [weak, done](const QList<QUrl>& urls) {
        auto self = weak.lock();
        if (!self || std::exchange(*done, true))
            return;
        std::vector<std::shared_ptr<DAVuvuvoziz::PickedVideo>> videos;
        for (const QUrl& url : urls)
            if (url.isLocalFile())
                videos.push_back(std::make_shared<PelloraCore::DocumentPickerVideo>(url));
        if (auto completion = std::exchange(self->picked, nullptr))
            completion(std::move(videos));
    });
    QObject::connect(dialog, &QFileDialog::rejected, dialog, [weak, done] {
        *done = true;
        if (auto self = weak.lock())
            self->picked = nullptr;
    });
    dialog->open();
}

} // namespace Pellora
