/*
 * Builds the open dialogs for movies and folders and carries their answer to `receive_`. `picker`
 * prepares a dialog; when it finishes, the picks are copied out, the place is remembered, and a
 * zero timer calls `didPick` or `wasCancelled` on the next loop turn. `waiting_` ties the two ends
 * together: the caller sets it before the answer arrives, and the first answer clears it. The
 * handlers hold a plain `this`, so this object has to last until the answer has gone out.
 */
#include "Pellora/intake/UploadPanels.h"

#include "Pellora/intake/DropPlan.h"
#include "Pellora/intake/DroppedLoads.h"
#include "platform/photos/VideoFolder.h"
#include "platform/runtime/Logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QMimeDatabase>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace Pellora {

namespace {

const runtime::Logger& intakeLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("intake"));
    return log;
}

} // namespace

QStringList UploadPanels::movieNameFilters()
{
    const QMimeDatabase database;
    QStringList patterns;
    // The name is kept beside the filter so that sorting goes by the name alone.
    std::vector<std::pair<QString, QString>> oneType; // name, filter
    for (const QString& name : movieMimeTypes()) {
        // A name the database doesn't know gives an invalid type without suffixes, which adds no
        // filter below.
        const QMimeType type = database.mimeTypeForName(name);
        // Only the names the intake takes: a type's other globs (a playlist, say) are left out.
        QStringList own;
        // A type with the accepted suffixes mp4 and m4v yields "*.mp4 *.MP4 *.m4v *.M4V".
        for (const QString& suffix : type.suffixes()) {
            if (!isMovieExtension(suffix))
                continue;
            // Names are matched as written: both cases, as cameras write either.
            for (const QString& each : {suffix.toLower(), suffix.toUpper()}) {
                const QString pattern = QStringLiteral("*.") + each;
                if (!own.contains(pattern))
                    own << pattern;
                // Two types may share a suffix: each lists it in its own filter, but the combined
                // one names it once.
                if (!patterns.contains(pattern))
                    patterns << pattern;
            }
        }
        if (!own.isEmpty())
            oneType.emplace_back(type.comment(), QStringLiteral("%1 (%2)").arg(type.comment(), own.join(u' ')));
    }
    std::sort(oneType.begin(), oneType.end(),
              [](const auto& a, const auto& b) { return QString::localeAwareCompare(a.first, b.first) < 0; });
    // This entry is added whatever the database holds, so `picker` can take the first filter
    // without checking for an empty list.
    QStringList filters{QCoreApplication::translate("UploadPanels", "All movies (%1)").arg(patterns.join(u' '))};
    // Types that end up with the same name and patterns show as one entry.
    for (const auto& [name, filter] : oneType)
        if (!filter.isEmpty() && !filters.contains(filter))
            filters << filter;
    return filters;
}

QString UploadPanels::standardFolder()
{
    const QString videos = photos::VideoFolder::standardRoot();
    // The Videos folder may be unset or not exist; the home folder stands in for it.
    if (!videos.isEmpty() && QFileInfo(videos).isDir())
        return videos;
    return QDir::homePath();
}

QFileDialog* UploadPanels::picker(Kind kind, QWidget* parent)
{
    auto* dialog = new QFileDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    // No store and no stored value both read as an empty string, which the checks below treat as
    // nothing remembered.
    const auto kept = [&](const QString& key) {
        return remembered_ ? remembered_->value<QString>(key).value_or(QString()) : QString();
    };
    const QString folder = kept(folderKey);
    // The remembered folder may have been deleted or unmounted since the last pick.
    dialog->setDirectory(!folder.isEmpty() && QFileInfo(folder).isDir() ? folder : standardFolder());
    if (kind == Kind::files) {
        dialog->setFileMode(QFileDialog::ExistingFiles);
        const QStringList filters = movieNameFilters();
        dialog->setNameFilters(filters);
        const QString filter = kept(filterKey);
        // What is stored is the filter's whole visible text, so a change of language or of the
        // known types makes it match nothing; the combined filter is then chosen.
        dialog->selectNameFilter(filters.contains(filter) ? filter : filters.front());
    } else {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
    }
    // The dialog deletes itself on close, so the handler reaches it through a pointer that turns
    // null with it.
    QPointer<QFileDialog> guard(dialog);
    // The answer outlives the dialog: it goes out while the window that owns these panels
    // is still there.
    QObject* owner = parent ? static_cast<QObject*>(parent) : QCoreApplication::instance();
    QObject::connect(dialog, &QDialog::finished, dialog, [this, guard, owner, kind](int result) {
        // Copied by value here, because the dialog may be gone by the time the timer fires.
        const QList<QUrl> picked = guard && result == QDialog::Accepted ? guard->selectedUrls() : QList<QUrl>{};
        const bool accepted = result == QDialog::Accepted;
        if (accepted && guard)
            remember(kind, picked, kind == Kind::files ? guard->selectedNameFilter() : QString());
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

void UploadPanels::remember(Kind kind, const QList<QUrl>& picked, const QString& filter)
{
    // The first pick alone decides the folder: "/home/u/Clips/a.mov" keeps "/home/u/Clips", and a
    // picked folder "/home/u/Clips" keeps "/home/u".
    if (!remembered_ || picked.isEmpty() || !picked.front().isLocalFile())
        return;
    // The folder the pick was made in: a movie's own, or the one holding a picked folder.
    const QString folder = QFileInfo(picked.front().toLocalFile()).absolutePath();
    // A failed save costs only the memory of the place; the pick itself is still delivered.
    try {
        remembered_->set(folderKey, folder);
        // A folder pick has no filter and leaves the stored movie filter as it was.
        if (kind == Kind::files && !filter.isEmpty())
            remembered_->set(filterKey, filter);
    } catch (const std::exception& error) {
        intakeLog().error("The panel's folder could not be kept: {}", runtime::pub(QString::fromLocal8Bit(error.what())));
    }
}

void UploadPanels::didPick(const QList<QUrl>& urls)
{
    if (!waiting_)
        return;
    // Copied and cleared before `receive_` runs, so the receiver may set up another panel without
    // having its waiting entry wiped.
    const Waiting waiting = *waiting_;
    waiting_.reset();
    intakeLog().info("upload_panel_picked count={}", static_cast<long>(urls.size()));
    receive_(droppedItems(urls), waiting.target);
}

} // namespace Pellora
