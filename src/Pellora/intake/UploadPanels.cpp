#include "Pellora/intake/UploadPanels.h"

#include "Pellora/intake/DropPlan.h"
#include "Pellora/intake/DroppedLoads.h"
#include "platform/runtime/Logger.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QMimeDatabase>
#include <QPointer>
#include <QTimer>

namespace Pellora {

namespace {

const runtime::Logger& intakeLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("intake"));
    return log;
}

} // namespace

// Every movie type the desktop knows, by the same test drops use.
QStringList movieMimeTypes()
{
    QStringList names;
    for (const QMimeType& type : QMimeDatabase().allMimeTypes()) {
        const QStringList suffixes = type.suffixes();
        if (!suffixes.isEmpty() && isMovieExtension(suffixes.front()))
            names << type.name();
    }
    names.sort();
    return names;
}

QFileDialog* UploadPanels::picker(Kind kind, QWidget* parent)
{
    auto* dialog = new QFileDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (kind == Kind::files) {
        dialog->setFileMode(QFileDialog::ExistingFiles);
        dialog->setMimeTypeFilters(movieMimeTypes());
    } else {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
    }
    QPointer<QFileDialog> guard(dialog);
    // The answer outlives the dialog: it goes out while the window that owns these panels
    // is still there.
    QObject* owner = parent ? static_cast<QObject*>(parent) : QCoreApplication::instance();
    QObject::connect(dialog, &QDialog::finished, dialog, [this, guard, owner](int result) {
        const QList<QUrl> picked = guard && result == QDialog::Accepted ? guard->selectedUrls() : QList<QUrl>{};
        const bool accepted = result == QDialog::Accepted;
        // Answered once the panel has left the screen, on the next loop turn.
        QTimer::singleShot(0, owner, [this, picked, accepted] {
            if (accepted)
                didPick(picked);
            else
                wasCancelled();
        });
    });
    return dialog;
}

void UploadPanels::didPick(const QList<QUrl>& urls)
{
    if (!waiting_)
        return;
    const Waiting waiting = *waiting_;
    waiting_.reset();
    intakeLog().info("upload_panel_picked count={}", static_cast<long>(urls.size()));
    receive_(droppedItems(urls), waiting.target);
}

} // namespace Pellora
