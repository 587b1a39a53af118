#pragma once
// The values of the find-originals sheet and the texts made from them: the prompt's body,
// one row per take of the summary, the summary after a folder walk or a picked file, the
// state the sheet follows, and the memory of the 720p answers given in this run.
//
//   ui.body->setText(text(RelinkPromptBody::uploadedFromWeb()));
//   heading->setText(summary.title());            // "2 of 3 takes found in “Footage”"
//   row.kind.detail();                            // "4K · 1:02:05"
//
// Plain values; texts are translated for the current locale. Main thread for
// RelinkChoices, like the models that share it.

#include "YDVideoEditor/host/EditorHostTypes.h"

#include <cstdint>
#include <optional>
#include <set>
#include <variant>
#include <vector>

#include <QString>

namespace Pellora {

struct RelinkPromptBody {
    // Empty for "uploaded from the web"; the one drive's name otherwise.
    std::optional<QString> driveNotConnected;

    static RelinkPromptBody uploadedFromWeb() { return {}; }
    static RelinkPromptBody onDrive(QString volumeName) { return {std::move(volumeName)}; }

    friend bool operator==(const RelinkPromptBody&, const RelinkPromptBody&) = default;
};

QString text(const RelinkPromptBody& body);

struct MatchedRow {
    struct Kind {
        enum class Case { onDrive, found, notInFolder, notThisTake, noDetails };
        Case kind = Case::notInFolder;
        QString volumeName;                  // onDrive
        std::optional<std::int64_t> shortSide; // found, pixels
        std::optional<double> seconds;       // found

        static Kind onDrive(QString volume) { return {Case::onDrive, std::move(volume), {}, {}}; }
        static Kind found(std::optional<std::int64_t> shortSide, std::optional<double> seconds)
        {
            return {Case::found, {}, shortSide, seconds};
        }
        static Kind notInFolder() { return {Case::notInFolder, {}, {}, {}}; }
        static Kind notThisTake() { return {Case::notThisTake, {}, {}, {}}; }
        static Kind noDetails() { return {Case::noDetails, {}, {}, {}}; }

        // The reason under the name; none for a found take.
        std::optional<QString> problem() const;
        // "4K · 1:02:05" for a found take, each part when known; none otherwise.
        std::optional<QString> detail() const;

        friend bool operator==(const Kind&, const Kind&) = default;
    };

    QString clipId;
    QString name;
    Kind kind;

    friend bool operator==(const MatchedRow&, const MatchedRow&) = default;
};

inline constexpr std::int64_t listedFoundRows = 6;

struct MatchedSummary {
    QString folderName;
    std::int64_t found = 0;
    std::int64_t findable = 0;
    std::int64_t withoutFacts = 0;
    std::vector<MatchedRow> rows;
    std::int64_t moreFound = 0;
    bool stoppedEarly = false;

    QString title() const;
    QString detail() const;
    static QString moreFoundText(std::int64_t count);
    static QString stoppedEarlyText();

    friend bool operator==(const MatchedSummary&, const MatchedSummary&) = default;
};

struct RelinkState {
    struct Prompt {
        RelinkPromptBody body;
        friend bool operator==(const Prompt&, const Prompt&) = default;
    };
    struct Scanning {
        QString folderName;
        friend bool operator==(const Scanning&, const Scanning&) = default;
    };
    struct Matched {
        MatchedSummary summary;
        friend bool operator==(const Matched&, const Matched&) = default;
    };
    struct FindingOne {
        QString clipId;
        friend bool operator==(const FindingOne&, const FindingOne&) = default;
    };
    struct Finished {
        YDVideoEditor::EditorOriginalsAnswer answer;
        friend bool operator==(const Finished&, const Finished&) = default;
    };
    struct ChoosingFolder {
        friend bool operator==(const ChoosingFolder&, const ChoosingFolder&) = default;
    };

    std::variant<Prompt, Scanning, Matched, FindingOne, Finished, ChoosingFolder> value;

    template <class Case>
    bool is() const { return std::holds_alternative<Case>(value); }
    template <class Case>
    const Case* as() const { return std::get_if<Case>(&value); }

    friend bool operator==(const RelinkState&, const RelinkState&) = default;
};

// The sets of clip ids the user chose to export at 720p in this run; never stored.
class RelinkChoices {
public:
    std::set<std::set<QString>> exportedAt720;
};

} // namespace Pellora
