#pragma once
// What the live session does with the application's shared audio set-up around a
// capture: remember it when the capture is first wanted, allow haptics while recording,
// put it back when the capture stops. The desktop has no shared audio session to change,
// so `AppAudioSession` keeps the set-up as a value of its own: saving remembers it,
// restoring puts it back and forgets it, and nothing ever fails.
//
//   auto audio = std::make_shared<AppAudioSession>();
//   audio->saveCurrentSetup();  audio->allowHapticsWhileRecording();  audio->restoreSavedSetup();
//
// Any thread.

#include "platform/runtime/ThreadSafety.h"

#include <QString>

#include <optional>

namespace YDVideoCapture {

class CaptureAudioSession {
public:
    virtual ~CaptureAudioSession() = default;
    // Remembers the current set-up, replacing anything remembered before.
    virtual void saveCurrentSetup() = 0;
    // Puts the remembered set-up back and forgets it; nothing when none is remembered.
    virtual void restoreSavedSetup() = 0;
    virtual void allowHapticsWhileRecording() = 0;
};

class AppAudioSession final : public CaptureAudioSession {
public:
    struct Setup {
        QString category = QStringLiteral("playback");
        QString mode = QStringLiteral("default");
        unsigned options = 0;
        bool allowsHaptics = false;
        bool operator==(const Setup&) const = default;
    };

    void saveCurrentSetup() override;
    void restoreSavedSetup() override;
    void allowHapticsWhileRecording() override;

    Setup current() const;
    std::optional<Setup> saved() const;

private:
    mutable runtime::Mutex mutex_;
    Setup current_ TOVO_GUARDED_BY(mutex_);
    std::optional<Setup> saved_ TOVO_GUARDED_BY(mutex_);
};

} // namespace YDVideoCapture
