/*
 * Dismisses the sheet through a weak pointer, and copies the opener's callback into the dismissal
 * so that the callback need not outlive the router elsewhere.
 */
#include "Pellora/project/MoveToProjectRouter.h"

#include "Pellora/basics/RouterActions.h"

namespace Pellora {

MoveToProjectRouter::MoveToProjectRouter(std::function<void(MovedTakes)> moved) : moved_(std::move(moved)) {}

void MoveToProjectRouter::close()
{
    if (controller)
        controller->dismiss(true);
}

void MoveToProjectRouter::finish(MovedTakes moved)
{
    dismissThen(controller, [opener = moved_, moved = std::move(moved)] {
        if (opener)
            opener(moved);
    });
}

} // namespace Pellora
