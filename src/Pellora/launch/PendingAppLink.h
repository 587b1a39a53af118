#pragma once
// PendingAppLink: the one link destination that has not been opened yet. Links arrive at
// any time (on the launch screen, before sign-in, during onboarding); the newest one
// waits here until the root sets a receiver on the signed-in home and delivers it. A
// receiver answers true when it took the destination; false leaves it waiting.
//
//   pending->keep(PelloraPushDestination::edit(id));       // waits, logs "kept"
//   pending->receiver = [home](const PelloraPushDestination& d) { return home.open(d); };
//   pending->deliver();                                     // handed over, logs "handed"
//
// Main thread only; the receiver is called synchronously inside deliver().

#include "Pellora/basics/PelloraPushDestination.h"

#include <functional>
#include <optional>

namespace Pellora {

class PendingAppLink {
public:
    using Receiver = std::function<bool(const PelloraPushDestination&)>;

    // Replaces what waits (an older destination is dropped), then tries to hand it over.
    void keep(PelloraPushDestination destination);
    // Hands the waiting destination to the receiver; nothing without either.
    void deliver();

    const std::optional<PelloraPushDestination>& kept() const { return kept_; }

    // Written by the root switch; setting it does not deliver.
    Receiver receiver;

private:
    std::optional<PelloraPushDestination> kept_;
};

} // namespace Pellora
