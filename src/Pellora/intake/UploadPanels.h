#pragma once
// The file-panel way into the intake: "Upload Files…" opens a panel of movies, "Upload
// Folder…" a panel of one folder; what is picked goes to `receive` with the target that
// was current when the panel opened. Only one panel waits for an answer at a time; an
// answer with no panel waiting is dropped. Panels never block: the answer is handled on
// the loop turn after the dialog has finished (and left the screen).
//
//   UploadPanels panels([](std::vector<DroppedItem> items, DropTarget target) { take(items, 0, target); });
//   QFileDialog* dialog = panels.picker(UploadPanels::Kind::files, window);
//   panels.setWaiting({.kind = UploadPanels::Kind::files, .target = target});
//   dialog->open();
//
// A panel opens where the user last picked from and, for movies, with the filter they
// last chose (both kept in `remembered`, the signed-in account's session defaults);
// otherwise in the Videos folder with every movie the intake takes as the first filter.
//
// Main thread only.

#include "Pellora/desktop/DroppedItem.h"
#include "Pellora/desktop/MovieFiles.h"
#include "platform/defaults/Defaults.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QList>
#include <QUrl>

#include <QStringList>

class QFileDialog;
class QWidget;

namespace Pellora {

class UploadPanels {
public:
    enum class Kind { files, folder };
    struct Waiting {
        Kind kind = Kind::files;
        DropTarget target;
        friend bool operator==(const Waiting&, const Waiting&) = default;
    };
    using Receive = std::function<void(std::vector<DroppedItem> items, DropTarget target)>;

    explicit UploadPanels(Receive receive, std::shared_ptr<defaults::Store> remembered = nullptr)
        : receive_(std::move(receive)), remembered_(std::move(remembered))
    {
    }

    // The keys of the last folder and movie filter picked from.
    static inline const QString folderKey = QStringLiteral("uploadPanel.folder");
    static inline const QString filterKey = QStringLiteral("uploadPanel.movieFilter");
    // The movie panel's filters: every movie type the intake takes ("All movies (…)"),
    // then one filter a type, by name.
    static QStringList movieNameFilters();
    // Where a panel opens when it remembers no folder that still exists: the Videos
    // folder, else the home folder.
    static QString standardFolder();

    // A panel of the kind over `parent`, answering this object once it has finished; the
    // caller sets `waiting` and opens it. It deletes itself after answering.
    QFileDialog* picker(Kind kind, QWidget* parent);

    const std::optional<Waiting>& waiting() const { return waiting_; }
    void setWaiting(Waiting waiting) { waiting_ = std::move(waiting); }

    // The panel's answers.
    void didPick(const QList<QUrl>& urls);
    void wasCancelled() { waiting_.reset(); }

private:
    void remember(Kind kind, const QList<QUrl>& picked, const QString& filter);

    Receive receive_;
    std::shared_ptr<defaults::Store> remembered_;
    std::optional<Waiting> waiting_;
};

} // namespace Pellora
