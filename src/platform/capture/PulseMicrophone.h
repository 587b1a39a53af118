#pragma once
// The sound server's default source through PulseAudio's asynchronous API (a threaded
// main loop of its own): 48 kHz float recording streams in about 20 ms fragments, each
// dated at its arrival less the source's latency on CLOCK_MONOTONIC. Without a server,
// or with one that has no source, `describe` and `start` throw DeviceError (ECONNREFUSED,
// ENODEV); a server that goes away mid-stream reports EPIPE.
//
//   capture::PulseMicrophone microphone;                 // nothing connects yet
//   microphone.start(2, onBuffer, onError);
//
// The server is found as every PulseAudio client finds it (PULSE_SERVER, the user's
// runtime folder).

#include "platform/capture/Microphone.h"

namespace capture {

class PulseMicrophone final : public Microphone {
public:
    PulseMicrophone();
    ~PulseMicrophone() override;

    MicrophoneDescription describe() override;
    void start(int channels, AudioHandler onBuffer, DeviceErrorHandler onError) override;
    void stop() override;
    bool isRunning() const override;

    struct Connection;

private:
    std::unique_ptr<Connection> running_;
};

} // namespace capture
