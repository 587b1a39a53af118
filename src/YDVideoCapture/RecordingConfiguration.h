#pragma once
// How the recording screen is opened: which tools it offers, its look, where it keeps
// the takes, the teleprompter script, and, when a take is to replace a clip, how long
// the take must be.
//
//   RecordingConfiguration config;
//   config.features = RecordingFeatures::standard & ~RecordingFeatures::followsVoice;
//   config.replacement = RecordingReplacement{.length = 3.2, .showsFootage = false};
//
// A plain value; built and read on the main thread.

#include "YDVideoCapture/RecordingAppearance.h"

#include <QString>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <optional>

namespace defaults {
class Store;
}

namespace YDVideoCapture {

// The recording screen's tools, as bits.
struct RecordingFeatures {
    std::uint32_t rawValue = 0;

    static constexpr std::uint32_t standard = 0xFB3B;
    static constexpr std::uint32_t teleprompter = 0x800;
    // The teleprompter follows the speaker's voice (with the teleprompter and a script).
    static constexpr std::uint32_t followsVoice = 0x2000;

    bool contains(std::uint32_t member) const { return (rawValue & member) == member; }
    bool operator==(const RecordingFeatures&) const = default;
};

// A take that must cover a clip of `length` seconds.
struct RecordingReplacement {
    double length = 0;
    bool showsFootage = false;
    bool operator==(const RecordingReplacement&) const = default;
};

struct RecordingConfiguration {
    enum class Exit { close };

    RecordingFeatures features{RecordingFeatures::standard};
    // The application sets its own; white is only a placeholder.
    RecordingAppearance appearance{QColor(Qt::white)};
    std::optional<QString> title;
    // Where the takes go: one "session-<uuid>" folder per opening.
    QUrl directory;
    std::optional<QString> session;
    std::optional<QString> teleprompterScript;
    std::optional<QString> tip;
    // Where the screen keeps the user's camera choices.
    std::shared_ptr<defaults::Store> keptChoices;
    std::optional<RecordingReplacement> replacement;
    Exit exit = Exit::close;
    bool showsFootage = false;
};

} // namespace YDVideoCapture
