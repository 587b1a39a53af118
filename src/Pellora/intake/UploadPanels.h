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
// Main thread only.

#include "Pellora/intake/DroppedItem.h"

#include <functional>
#include <optional>
#include <vector>

#include <QList>
#include <QUrl>

#include <QStringList>

class QFileDialog;
class QWidget;

namespace Pellora {

// Every movie type the desktop knows, by the same test drops use: a movie panel's filter.
QStringList movieMimeTypes();

class UploadPanels {
public:
    enum class Kind { files, folder };
    struct Waiting {
        Kind kind = Kind::files;
        DropTarget target;
        friend bool operator==(const Waiting&, const Waiting&) = default;
    };
    using Receive = std::function<void(std::vector<DroppedItem> items, DropTarget target)>;

    explicit UploadPanels(Receive receive) : receive_(std::move(receive)) {}

    // A panel of the kind over `parent`, answering this object once it has finished; the
    // caller sets `waiting` and opens it. It deletes itself after answering.
    QFileDialog* picker(Kind kind, QWidget* parent);

    const std::optional<Waiting>& waiting() const { return waiting_; }
    void setWaiting(Waiting waiting) { waiting_ = std::move(waiting); }

    // The panel's answers.
    void didPick(const QList<QUrl>& urls);
    void wasCancelled() { waiting_.reset(); }

private:
    Receive receive_;
    std::optional<Waiting> waiting_;
};

} // namespace Pellora
