#pragma once
// The script of an edit read against its clips: which words of each script line play on
// the timeline and where, the rows of the script view (kept lines where they play,
// removed lines with the reason), the summary of what the edit leaves out, and the
// opening line with its unused takes. Nothing is stored: every call reads the project.

#include <optional>
#include <vector>

#include <QHash>
#include <QString>
#include <QUuid>

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/values/EditLimits.h"

namespace YDVideoEditModel {

// Where a word or a line plays: the timeline seconds from the earliest start to the
// latest end of its words, and the lowest to highest index of the clips playing them.
struct PlayingSpan {
    ClosedRange<double> time;
    ClosedRange<int> clips;

    bool operator==(const PlayingSpan&) const = default;
};

// One script line read word by word.
struct LineReading {
    struct Word {
        EditWord word;
        std::optional<PlayingSpan> play; // none: no clip plays the word

        bool operator==(const Word&) const = default;
    };

    ProjectLine line;
    std::vector<Word> words; // ascending midpoint, ties in transcript order
    std::optional<PlayingSpan> playing; // the hull of the words' spans; none when none plays

    bool operator==(const LineReading&) const = default;
};

struct ScriptWord {
    QString text;
    bool plays = false;
    bool isFiller = false;

    bool operator==(const ScriptWord&) const = default;
};

// A script line as the script view shows it.
struct ScriptRow {
    // Why a line does not play: cut by the auto edit (with its reason and the playing
    // take kept in its place, if any), or removed in the editor.
    struct Removal {
        std::optional<LineCutReason> reason; // none: removed by you
        std::optional<ProjectLine> keptTake; // only for a removal by the auto edit

        static Removal automatic(LineCutReason reason, std::optional<ProjectLine> keptTake)
        {
            return Removal{reason, std::move(keptTake)};
        }
        static Removal byYou() { return Removal{}; }
        bool isByYou() const { return !reason; }

        bool operator==(const Removal&) const = default;
    };

    // Kept (with the timeline range where the line plays) or removed.
    struct State {
        std::optional<ClosedRange<double>> playing;
        std::optional<Removal> removal;

        static State kept(ClosedRange<double> playing) { return State{playing, std::nullopt}; }
        static State removed(Removal removal) { return State{std::nullopt, std::move(removal)}; }
        bool isKept() const { return playing.has_value(); }

        bool operator==(const State&) const = default;
    };

    ProjectLine line;
    std::vector<ScriptWord> words;
    State state;

    const QUuid& id() const { return line.id; }

    // The row of one reading; `playingLines` (line id to line, of the lines that play)
    // gives a retake's kept take.
    static ScriptRow fromReading(const LineReading& reading, const QHash<QUuid, ProjectLine>& playingLines);

    bool operator==(const ScriptRow&) const = default;
};

// One reading per line of the project, in script order.
std::vector<LineReading> lineReadings(const EditProject& project);

// The rows in display order: removed lines ahead of the first playing line, then every
// playing line in timeline order followed by the removed lines that come after it in
// the script. Lines without transcript words get no row.
std::vector<ScriptRow> scriptRows(const EditProject& project);
// The same from readings already made (one pass over the transcript serves both).
std::vector<ScriptRow> scriptRows(const std::vector<LineReading>& readings);

// "Cut 1 min 5 s: 2 retakes, 1 off script, 3 ums", or none when nothing is left out.
std::optional<QString> cutSummary(const EditProject& project);
std::optional<QString> cutSummary(const std::vector<LineReading>& readings);
// A length of seconds as the summary words it: "1 s", "2 min", "2 min 5 s".
QString cutDurationText(double seconds);

// The playing line that starts first on the timeline (the earlier line on a tie).
std::optional<ProjectLine> openingLine(const EditProject& project);
std::optional<ProjectLine> openingLine(const std::vector<LineReading>& readings);
// The other takes of a line that have words and do not play, in script order.
std::vector<ProjectLine> otherTakes(const ProjectLine& line, const EditProject& project);
std::vector<ProjectLine> otherTakes(const ProjectLine& line, const std::vector<LineReading>& readings);
int openingLineTakeCount(const EditProject& project);

} // namespace YDVideoEditModel
