#pragma once
// How the camera screen is opened: which features it offers, the settings it starts
// from, its look, where it keeps the takes, the camera session (none: the live camera),
// the teleprompter script and its marks, a tip, a clip it replaces, the dialogs and
// haptics it uses, and how it is left.
//
//   RecordingConfiguration config{.features = RecordingFeatures::all.subtracting(RecordingFeatures::voiceFollow),
//                                 .directory = QUrl::fromLocalFile(folder)};
//   config.replacement = RecordingReplacement{.length = 3.2, .showsFootage = false};
//
// A plain value; built and read on the main thread.

#include "YDVideoCapture/settings/RecordingAppearance.h"
#include "YDVideoCapture/settings/RecordingFeatures.h"
#include "YDVideoCapture/settings/RecordingSettings.h"
#include "YDVideoEditorCore/host/VideoHaptics.h"
#include "platform/ui/TextRange.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <vector>

namespace defaults {
class Store;
}

namespace YDPresentationUI {
class YDDialogs;
}

namespace YDVideoCapture {

class CaptureSessionControlling;

// A take that must cover a clip of `length` seconds.
struct RecordingReplacement {
    double length = 0;
    // Existing footage may be offered in place of a new take.
    bool showsFootage = false;
    bool operator==(const RecordingReplacement&) const = default;
};

// A hint shown while fewer than `takes` takes have been finished and it was not closed.
struct RecordingTip {
    QString text;
    int takes = 0;
    bool operator==(const RecordingTip&) const = default;
};

// How the screen is left: with a close control, or by the way to the other screens.
enum class RecordingExit { close, screens };

struct RecordingConfiguration {
    RecordingFeatures features = RecordingFeatures::all;
    // The settings the screen starts from.
    RecordingSettings defaults = RecordingSettings::standard();
    // The application sets its own; white is only a placeholder.
    RecordingAppearance appearance{QColor(Qt::white)};
    std::optional<QString> title;
    // Where the takes go: one "session-<uuid>" folder per screen.
    QUrl directory;
    // The camera session; none: the screen makes the live one.
    std::shared_ptr<CaptureSessionControlling> session;
    std::optional<QString> teleprompterScript;
    // Marked ranges of the script (UTF-16).
    std::vector<ui::TextRange> teleprompterMarks;
    // Where the screen keeps the user's camera choices.
    std::shared_ptr<defaults::Store> keptChoices;
    std::optional<RecordingTip> tip;
    std::optional<RecordingReplacement> replacement;
    std::shared_ptr<YDPresentationUI::YDDialogs> dialogs;
    RecordingExit exit = RecordingExit::close;
    std::shared_ptr<YDVideoEditorCore::VideoHaptics> haptics = std::make_shared<YDVideoEditorCore::SystemVideoHaptics>();
    // The screen offers a way to the user's footage.
    bool showsFootage = false;
};

} // namespace YDVideoCapture
