/*
 * Runs picture requests through one file dialog and one variant, pending_, which holds nothing, a
 * waiting still request or a running series. present() opens the dialog, and its closing leads
 * through a zero-delay timer to finished(), which clears dialog_ and gives the files to the
 * pending request. An empty file list stands for a cancel throughout. A still request wakes
 * through its continuation and decodes the first file, while a series spawns readEach(), which
 * frees pending_ after its last file. Only decoding runs on the thread pool; pending_ and dialog_
 * change on the main thread.
 */
#include "Pellora/picture-picker/OverlayImagePicker.h"

#include "platform/ui/ViewController.h"

#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

namespace Pellora {

using PelloraCore::PickedPhoto;

namespace {

QString pickerWords(const char* words) { return QCoreApplication::translate("OverlayImagePicker", words); }

// The Pictures folder, else the home folder.
QString picturesFolder()
{
    // Qt may answer with an empty path, or with a folder that was never made, so both are checked.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty() && QDir(pictures).exists())
        return pictures;
    return QDir::homePath();
}

} // namespace

QString OverlayImagePicker::cutText(int picked, int limit)
{
    // Each arg() fills the lowest marker left, so the limit must come first: with 14 picked and a
    // limit of 10 it reads "the first 10 of the 14".
    return pickerWords("Only the first %1 of the %2 pictures you picked are added. Pick the others again to add them too.")
        .arg(limit)
        .arg(picked);
}

void OverlayImagePicker::tellCut(QWidget* window, int picked, int limit)
{
    auto* box = new QMessageBox(QMessageBox::Information, pickerWords("Up to %1 Pictures at a Time").arg(limit),
                                cutText(picked, limit), QMessageBox::Ok, window);
    box->setObjectName(QStringLiteral("overlayPicker.cut"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    // Opened, not run: the picker never blocks.
    box->open();
}

OverlayImagePicker::OverlayImagePicker() = default;

OverlayImagePicker::~OverlayImagePicker()
{
    // The token ends first, so that a queued answer or a reading task that runs later finds
    // `alive` false and leaves this object alone.
    life_.end();
    cancelStill();
    if (QPointer<QFileDialog> open = std::exchange(dialog_, nullptr)) {
        // Disconnected before reject(), which emits finished and would otherwise run the handler
        // set in present().
        QObject::disconnect(open, nullptr, nullptr, nullptr);
        open->reject();
        open->deleteLater();
    }
}

QStringList OverlayImagePicker::pictureNameFilters()
{
    return {pickerWords("Pictures (*.png *.jpg *.jpeg *.webp *.tif *.tiff *.heic *.heif)")};
}

void OverlayImagePicker::cancelStill()
{
    // The continuation is moved out and pending_ cleared before the resume, because the resumed
    // caller may start a new request and must find the slot empty. A series in the slot is left as
    // it is.
    if (auto* still = std::get_if<Still>(&pending_)) {
        Still waiting = std::move(*still);
        pending_ = std::monostate{};
        waiting.resume(QStringList{});
    }
}

bool OverlayImagePicker::present(ui::ViewController* from, int limit)
{
    QWidget* parent = from ? from->viewIfLoaded() : nullptr;
    // dialog_ stays set until finished() runs, so a second dialog is refused even in the moment
    // between the first one closing and its answer.
    if (!parent || from->presentedViewController() || from->isBeingDismissed() || dialog_)
        return false;
    auto* dialog = new QFileDialog(parent->window(), pickerWords("Choose Pictures"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(limit == 1 ? QFileDialog::ExistingFile : QFileDialog::ExistingFiles);
    dialog->setNameFilters(pictureNameFilters());
    dialog->setDirectory(picturesFolder());
    dialog->setWindowModality(Qt::WindowModal);
    dialog_ = dialog;
    QPointer<QFileDialog> guard(dialog);
    const ui::OwnerWatch alive = life_.watch();
    QPointer<QWidget> window(parent->window());
    QObject::connect(dialog, &QDialog::finished, dialog, [this, guard, alive, limit, window](int result) {
        // The guard covers a dialog already deleted; that and a dismissed dialog both give an
        // empty list.
        QStringList files = guard && result == QDialog::Accepted ? guard->selectedFiles() : QStringList{};
        if (files.size() > limit) {
            // The dialog cannot hold the pick to the limit: the first ones go in, and the
            // user is told which.
            tellCut(window, int(files.size()), limit);
            // With a limit of 10 and 14 files, the files at 0 to 9 stay, in the dialog's order.
            files = files.mid(0, limit);
        }
        // Answered once the dialog has left the screen, while this picker lives.
        QTimer::singleShot(0, QCoreApplication::instance(), [this, alive, files] {
            // The timer's context is the application, not the dialog, since the dialog deletes
            // itself on closing and would take the answer with it. That is why the picker's life
            // has to be checked here.
            if (alive)
                finished(files);
        });
    });
    dialog->open();
    return true;
}

void OverlayImagePicker::finished(QStringList files)
{
    // Cleared before anyone is answered, so that a resumed caller can open the next dialog at
    // once.
    dialog_ = nullptr;
    if (auto* still = std::get_if<Still>(&pending_)) {
        Still waiting = std::move(*still);
        pending_ = std::monostate{};
        waiting.resume(std::move(files));
        return;
    }
    if (auto* each = std::get_if<Each>(&pending_)) {
        // Copied, not moved: pending_ keeps its Each while the files are read, which holds
        // isPending() true and turns new requests away.
        auto handler = each->handler;
        if (files.isEmpty()) {
            pending_ = std::monostate{};
            return;
        }
        // The files and the handler move into readEach()'s by-value parameters, so the coroutine
        // owns them after this lambda is gone.
        runtime::spawnOnMain([alive = life_.watch(), this, files = std::move(files),
                              handler = std::move(handler)]() mutable {
            return readEach(alive, this, std::move(files), std::move(handler));
        });
    }
}

runtime::Task<PickedPhoto> OverlayImagePicker::pickStill(ui::ViewController* from)
{
    // An older still request gives way; a running library pick does not.
    cancelStill();
    if (!std::holds_alternative<std::monostate>(pending_))
        co_return PickedPhoto::cancelled();
    if (!from || !from->viewIfLoaded() || from->presentedViewController() || from->isBeingDismissed() || dialog_)
        co_return PickedPhoto::cancelled();
    // The continuation is stored before present() is tried, so that a refusal can be answered by
    // cancelStill() with no files. After this wait only locals are used, which lets the request
    // finish even when the picker was destroyed meanwhile.
    const QStringList files = co_await runtime::withContinuation<QStringList>([&](Still waiting) {
        pending_ = std::move(waiting);
        if (!present(from, pickingLimit))
            cancelStill();
    });
    if (files.isEmpty())
        co_return PickedPhoto::cancelled();
    const QString file = files.front();
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    std::optional<QImage> image = PelloraCore::PreparedOverlay::thumbnail(QUrl::fromLocalFile(file));
    co_await runtime::resumeOnMain();
    if (!image || image->isNull())
        co_return PickedPhoto::unreadable();
    co_return PickedPhoto::picked(std::move(*image));
}

void OverlayImagePicker::pickEach(ui::ViewController* from, int limit,
                                  std::function<void(PelloraCore::PreparedOverlay)> each)
{
    if (isPending() || !each)
        return;
    // A limit of 0 or less counts as 1, here and in the call to present().
    pending_ = Each{.handler = std::move(each), .limit = std::max(1, limit)};
    if (!present(from, std::max(1, limit)))
        pending_ = std::monostate{};
}

runtime::Task<void> OverlayImagePicker::readEach(ui::OwnerWatch alive, OverlayImagePicker* picker,
                                                 QStringList files,
                                                 std::function<void(PelloraCore::PreparedOverlay)> handler)
{
    // One picture after the other, in the dialog's order; one that is no picture is skipped.
    for (const QString& file : files) {
        co_await runtime::resumeOn(runtime::threadPoolExecutor());
        std::optional<PelloraCore::PreparedOverlay> prepared =
            PelloraCore::PreparedOverlay::read(QUrl::fromLocalFile(file), QFileInfo(file).fileName());
        co_await runtime::resumeOnMain();
        // The handler runs on the main thread and is called whether or not the picker still lives;
        // the token guards only the access to pending_ below.
        if (prepared)
            handler(std::move(*prepared));
    }
    if (alive)
        picker->pending_ = std::monostate{};
}

} // namespace Pellora
