#pragma once
// A PulseAudio server of the caller's own, without a sound card (a null sink), so the
// player's QAudioSink output can be measured where no desktop sound runs: started in
// its own XDG_RUNTIME_DIR, and this process pointed at it (XDG_RUNTIME_DIR and
// PULSE_SERVER). Stopped when the object goes. Run as root, the server only warns.
//
//   player::testing::PrivateSoundServer server;
//   if (!server.reason().empty()) skip(server.reason());
//   auto output = player::SinkAudioOutput::make();
//
// Main thread; make it before the first QAudioSink or QMediaDevices use.

#include <chrono>
#include <string>

#include <QProcess>
#include <QTemporaryDir>

namespace player::testing {

class PrivateSoundServer {
public:
    explicit PrivateSoundServer(std::chrono::milliseconds startLimit = std::chrono::seconds(10));
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    // Why no server runs; empty when it does.
    const std::string& reason() const { return reason_; }

private:
    QTemporaryDir runtimeDir_;
    QProcess server_;
    std::string reason_;
};

} // namespace player::testing
