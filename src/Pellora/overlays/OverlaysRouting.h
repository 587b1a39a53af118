#pragma once
// What the overlay library's model asks of its router: the create-overlay sheet, the
// picture picker, the rename prompt, the delete confirmation, an overlay's choices, and
// (picking form) the one answer to the caller. `OverlaysRouter` implements it; tests
// record it.
//
//   router->showChoices(overlay.name, model->choices(overlay.id));
//
// Main thread only.

#include "PelloraCore/pictures/PreparedOverlay.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace Pellora {

// One thing the user may do with an overlay; `perform` holds the model weakly.
struct OverlayChoice {
    enum class Kind { rename, retry, delete_ };
    Kind kind = Kind::rename;
    std::function<void()> perform;
};

class OverlaysRouting {
public:
    virtual ~OverlaysRouting() = default;
    // `onAdded` gets each new overlay's id in lower case.
    virtual void createOverlay(bool forVideo, std::optional<QString> suggestion, std::function<void(QString)> onAdded) = 0;
    // Answers the picking caller once and closes the picking sheet.
    virtual void respond(std::optional<QString> overlayId) = 0;
    virtual void cancel() = 0;
    // Nothing when the screen is gone or the picker already has a request.
    virtual void pickPhotos(int limit, std::function<void(PelloraCore::PreparedOverlay)> each) = 0;
    virtual void rename(QString currentName, std::function<void(QString)> completion) = 0;
    virtual void confirmDelete(QString name, std::function<void()> confirm) = 0;
    virtual void showChoices(QString title, std::vector<OverlayChoice> choices) = 0;
};

} // namespace Pellora
