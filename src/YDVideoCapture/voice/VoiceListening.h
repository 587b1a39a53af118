#pragma once
// The ear of voice follow: whether the teleprompter can follow the voice for a script,
// getting the speech model ready, and a stream of what is heard while a take records.
// `SpeechListener` hears the live session's microphone with the offline recognizer.
//
//   const VoiceAvailability ready = co_await listener->availability(script);
//   auto heard = listener->listen(*ready.locale());
//   while (auto words = co_await heard.next()) follower.follow(...words->text...);
//   listener->stop();
//
// Threads: called on the main thread; the stream may be read from any task.

#include "platform/runtime/AsyncChannel.h"
#include "platform/runtime/Task.h"

#include <QLocale>
#include <QString>

#include <exception>
#include <optional>

namespace YDVideoCapture {

// One recognition result: volatile results are replaced by later ones, final ones stay.
struct Heard {
    QString text;
    bool isFinal = false;
    bool operator==(const Heard&) const = default;
};

struct VoiceAvailability {
    enum class Kind {
        // Voice follow can start in the locale.
        ready,
        // The locale is supported but its speech model is not installed.
        needsModel,
        // The model for the locale is being downloaded.
        downloading,
        // This computer has no speech recognizer.
        unsupportedPhone,
        // The script's language is not supported.
        unsupportedLanguage,
    };

    Kind kind = Kind::unsupportedPhone;
    // For ready, needsModel and downloading.
    QLocale locale = QLocale::c();

    static VoiceAvailability ready(QLocale locale) { return {Kind::ready, std::move(locale)}; }
    static VoiceAvailability needsModel(QLocale locale) { return {Kind::needsModel, std::move(locale)}; }
    static VoiceAvailability downloading(QLocale locale) { return {Kind::downloading, std::move(locale)}; }
    static VoiceAvailability unsupportedPhone() { return {Kind::unsupportedPhone}; }
    static VoiceAvailability unsupportedLanguage() { return {Kind::unsupportedLanguage}; }

    bool hasLocale() const { return kind == Kind::ready || kind == Kind::needsModel || kind == Kind::downloading; }
    // Equal cases, and equal locales where they carry one.
    bool operator==(const VoiceAvailability& other) const
    {
        return kind == other.kind && (!hasLocale() || locale == other.locale);
    }
};

class VoiceListeningError : public std::exception {
public:
    enum class Code {
        // The recognizer offers no audio format.
        noAudioFormat,
        // A captured buffer cannot be brought to the recognizer's format.
        unconvertible,
    };
    explicit VoiceListeningError(Code code) : code(code) {}
    const Code code;
    const char* what() const noexcept override;
};

class VoiceListening {
public:
    virtual ~VoiceListening() = default;
    virtual runtime::Task<VoiceAvailability> availability(QString script) = 0;
    // Installs the speech model for the locale. Throws what the installation throws.
    virtual runtime::Task<void> downloadModel(QLocale locale) = 0;
    // What is heard from now on, in the locale; ends with stop(), a newer listen(), or
    // an error (VoiceListeningError or the recognizer's).
    virtual runtime::AsyncChannel<Heard> listen(QLocale locale) = 0;
    // Ends the current recognition; its stream ends once it has wound down.
    virtual void stop() = 0;
};

} // namespace YDVideoCapture
