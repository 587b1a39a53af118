#pragma once
// Picking pictures for overlays: a file dialog opened in the user's Pictures folder,
// which stands in for the photo library here. It turns what the user picks into what
// its caller needs:
//
// - `pickStill`: one picture as an image, upright, its longer side at most 1800 pixels
//   (the create-overlay sheet's photo mode, the feedback screens);
// - `pickEach`: a series of upload-ready overlays, each handed on once it is read (the
//   overlay library's "Add from Photos"), at most `limit` of them in the dialog's order;
//   a pick of more keeps the first `limit` and says so in a message over the window.
//
// At most one request is pending: while one runs a new `pickEach` is ignored and a new
// `pickStill` answers `cancelled` at once; a `pickStill` while an older still request
// waits answers that older one `cancelled` first. A still request answers exactly once:
// `picked`, `unreadable` (the file does not decode: a HEIC picture, say) or `cancelled`
// (the dialog closed, the presenter busy, or the picker gone). The dialog never blocks
// (it is opened, not run); files are read on the thread pool (regular files only, size
// and pixel caps of `PreparedOverlay`), the answers come back on the main thread. PNG and
// JPEG are Qt's own; WebP and TIFF come from the Qt image plug-ins.
//
//   OverlayImagePicker picker;
//   PickedPhoto photo = co_await picker.pickStill(sheetScreen);
//   picker.pickEach(libraryScreen, 10, [](PreparedOverlay overlay) { overlays->upload(overlay); });
//
// Main thread only.

#include "PelloraCore/pictures/PreparedOverlay.h"
#include "PelloraCore/pictures/PickedPhoto.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/Task.h"
#include "platform/ui/LifeToken.h"

#include <QFileDialog>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace ui {
class ViewController;
}

namespace Pellora {

class OverlayImagePicker {
public:
    // The most pictures the library takes in one pick, and in its picking form.
    static constexpr int libraryLimit = 10;
    static constexpr int pickingLimit = 1;

    OverlayImagePicker();
    // A still request still waiting answers `cancelled`; an open dialog closes.
    ~OverlayImagePicker();
    OverlayImagePicker(const OverlayImagePicker&) = delete;
    // What the user is told when a pick of `picked` pictures keeps only the first `limit`.
    static QString cutText(int picked, int limit);
    OverlayImagePicker& operator=(const OverlayImagePicker&) = delete;

    // One picture, from a dialog over `from`'s window.
    runtime::Task<PelloraCore::PickedPhoto> pickStill(ui::ViewController* from);
    // Up to `limit` pictures, each given to `each` once it is prepared (a file that is no
    // readable picture is skipped); nothing when a request is pending.
    void pickEach(ui::ViewController* from, int limit, std::function<void(PelloraCore::PreparedOverlay)> each);

    bool isPending() const { return !std::holds_alternative<std::monostate>(pending_); }
    // The dialog now open, if any.
    QFileDialog* dialog() const { return dialog_; }

    // The name filters of the dialog: the picture types offered.
    static QStringList pictureNameFilters();

private:
    static void tellCut(QWidget* window, int picked, int limit);
    struct Each {
        std::function<void(PelloraCore::PreparedOverlay)> handler;
        int limit = 1;
    };
    // Resumed with the picked files; none when the request ends unanswered.
    using Still = runtime::Continuation<QStringList>;

    // Opens the dialog; false when it cannot be shown over `from`.
    bool present(ui::ViewController* from, int limit);
    void finished(QStringList files);
    // Ends a waiting still request with no files.
    void cancelStill();
    static runtime::Task<void> readEach(ui::OwnerWatch alive, OverlayImagePicker* picker, QStringList files,
                                        std::function<void(PelloraCore::PreparedOverlay)> handler);

    std::variant<std::monostate, Still, Each> pending_;
    QPointer<QFileDialog> dialog_;
    // Lets the reading tasks know the picker still exists.
    ui::LifeToken life_;
};

} // namespace Pellora
