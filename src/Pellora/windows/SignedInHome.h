#pragma once
// What the root screen switch needs of the signed-in home the windows make: the
// controller it shows, and where links, notifications and the menu's commands go.
//
//   if (auto* home = dynamic_cast<SignedInHome*>(root)) home->open(destination);
//
// Main thread only.

#include "Pellora/basics/PelloraPushDestination.h"

#include <QString>

namespace ui {
class ViewController;
}

namespace Pellora {

// The signed-in home: edits open in their editor window, everything else in the main
// container.
class SignedInHome {
public:
    virtual ~SignedInHome() = default;
    virtual ui::ViewController* controller() = 0;
    virtual void open(const PelloraPushDestination& destination) = 0;
    virtual void presentEditor(const QString& editId) = 0;
};

} // namespace Pellora
