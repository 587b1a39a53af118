#pragma once
// What crosses the camera session's interface besides its calls: the answer to the
// access request, why a capture was interrupted, and the events the session reports by
// itself (an interruption and its end, a take it ended, a failure).
//
//   session->setEventHandler([](const CaptureEvent& event) {
//       if (const auto* failed = std::get_if<CaptureEvent::Failed>(&event)) ... failed->text ...
//   });
//
// Plain values; they may cross threads.

#include <QString>

#include <variant>

namespace YDVideoCapture {

enum class CaptureAccess {
    // Camera and microphone may be used.
    granted,
    // The camera was refused (the microphone was not asked).
    cameraDenied,
    // The camera is allowed, the microphone is not.
    microphoneDenied,
    // Camera or microphone use is restricted on this computer.
    restricted,
};

enum class CaptureInterruption { audioInUse, cameraInUse, background, systemPressure, other };

// The text the screen shows for an interruption: "Recording stopped: another app is
// using the camera.", "Recording stopped: the computer is too warm. Let it cool down for
// a moment.", ...
QString message(CaptureInterruption interruption);

struct CaptureEvent {
    // The capture is interrupted for `reason`. When a capture itself was interrupted,
    // the session has already asked a recording take to end; for heat it has not, and
    // the caller stops the take.
    struct Interrupted {
        CaptureInterruption reason = CaptureInterruption::other;
        bool operator==(const Interrupted&) const = default;
    };
    // A take ended without the caller asking; `reason` says why.
    struct TakeEnded {
        QString reason;
        bool operator==(const TakeEnded&) const = default;
    };
    // A capture failed; `restarting` tells whether the session starts itself again.
    struct Failed {
        QString text;
        bool restarting = false;
        bool operator==(const Failed&) const = default;
    };
    // Nothing is interrupted or too warm any more; the session restarts by itself.
    struct InterruptionEnded {
        bool operator==(const InterruptionEnded&) const = default;
    };

    using Value = std::variant<Interrupted, TakeEnded, Failed, InterruptionEnded>;
    Value value;

    CaptureEvent(Value event) : value(std::move(event)) {}
    static CaptureEvent interrupted(CaptureInterruption reason) { return CaptureEvent(Interrupted{reason}); }
    static CaptureEvent takeEnded(QString reason) { return CaptureEvent(TakeEnded{std::move(reason)}); }
    static CaptureEvent failed(QString text, bool restarting) { return CaptureEvent(Failed{std::move(text), restarting}); }
    static CaptureEvent interruptionEnded() { return CaptureEvent(InterruptionEnded{}); }

    template <typename Case>
    const Case* as() const { return std::get_if<Case>(&value); }

    bool operator==(const CaptureEvent&) const = default;
};

} // namespace YDVideoCapture
