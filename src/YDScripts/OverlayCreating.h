#pragma once
// Opens the application's overlay creation on top of a script deck, with the overlay
// description of one script line filled in (implemented by the router's route of one
// open deck).
//
//   overlays->createOverlay(part.overlay.value());
//
// Main thread only.

#include <QString>

namespace YDScripts {

class OverlayCreating {
public:
    virtual ~OverlayCreating() = default;
    virtual void createOverlay(QString describing) = 0;
};

} // namespace YDScripts
