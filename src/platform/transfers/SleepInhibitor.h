#pragma once
// Keeps the machine from idle sleep while transfers run: an "idle:sleep" block taken
// from logind over D-Bus, held as long as this object lives. Where no logind answers
// (a container, CI) a log line says so and nothing is held.
//
//   auto hold = SleepInhibitor::acquire("Uploading and downloading videos");
//   ...
//   hold.reset();                       // the block ends
//
// Main thread only.

#include <memory>

#include <QString>

namespace transfers {

class SleepInhibitor {
public:
    static std::unique_ptr<SleepInhibitor> acquire(const QString& reason);
    ~SleepInhibitor();
    SleepInhibitor(const SleepInhibitor&) = delete;
    SleepInhibitor& operator=(const SleepInhibitor&) = delete;

    bool isHeld() const { return descriptor_ >= 0; }

private:
    explicit SleepInhibitor(int descriptor) : descriptor_(descriptor) {}
    int descriptor_ = -1;
};

} // namespace transfers
