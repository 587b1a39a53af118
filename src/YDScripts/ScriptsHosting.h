#pragma once
// What the scripts feature needs of the application it runs in: its screens wrapped in the
// application's sheets, the create-overlay sheet for a script line's overlay cue, and short
// messages shown over a view.
//
//   presenter->present(host->sheet(deck, {Detent::large()}), true);
//   host->say(QStringLiteral("Script saved"), presenter->view());
//
// Main thread only.

#include "platform/ui/SheetPresentationController.h"
#include "platform/ui/ViewController.h"

#include <QString>

#include <vector>

namespace YDScripts {

class ScriptsHosting {
public:
    virtual ~ScriptsHosting() = default;
    // The controller to present for a feature screen, with those detents.
    virtual ui::ViewController* sheet(ui::ViewController* screen,
                                      std::vector<ui::SheetPresentationController::Detent> detents) = 0;
    virtual void createOverlay(QString description, ui::ViewController* presenter) = 0;
    virtual void say(QString text, QWidget* view) = 0;
};

} // namespace YDScripts
