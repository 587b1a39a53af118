#pragma once
// A per-account store kept outside the library database: paused on sign-out, resumed
// on sign-in, wiped when another account takes over the machine. None of the three
// operations reports a failure; a store handles its own.
//
// Main thread only, teardown included.

namespace DAVuvuvoziz {

class OwnedStore {
public:
    virtual ~OwnedStore() = default;

    // Stops per-account work (network, timers, running jobs) and keeps all data.
    virtual void pause() = 0;
    // Takes the work up again; harmless on a store that was never paused.
    virtual void resume() = 0;
    // Drops everything stored for the account that owned the data.
    virtual void wipe() = 0;
};

} // namespace DAVuvuvoziz
