/*
 * Joins the transcript to the clips and derives the script view's rows, the cut summary and the
 * opening line from the result. lineReadings does the join once per project; the other functions
 * work on its readings, and their overloads taking a project just make the readings first, so a
 * caller that needs several answers should make them once and pass them on. A line counts as
 * playing as soon as one of its words has a span, whatever cut reason it stores: the clips decide,
 * and the reason only explains a line with no playing word.
 */
#include "edit-model/YDVideoEditModel/edits/ScriptRows.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <QStringList>

#include "edit-model/YDVideoEditModel/edits/TimelineWords.h"
#include "platform/format/Durations.h"

namespace YDVideoEditModel {

namespace {

// The hull also covers a gap between the two: times [2, 3] and [8, 9] give [2, 9], so a second
// inside the result need not be one where the word or line plays.
PlayingSpan joined(const PlayingSpan& a, const PlayingSpan& b)
{
    return PlayingSpan{{std::min(a.time.lowerBound, b.time.lowerBound), std::max(a.time.upperBound, b.time.upperBound)},
                       {std::min(a.clips.lowerBound, b.clips.lowerBound), std::max(a.clips.upperBound, b.clips.upperBound)}};
}

// Where every word of each source plays, over all clips that play it; indexed by the
// word's position in its transcript.
using PlayingSpans = QHash<QUuid, std::vector<std::optional<PlayingSpan>>>;

// The first playing word of a source makes a vector as long as its transcript, so that wordIndex
// can be used as the subscript. A source with no playing word gets no entry, which callers have to
// check for.
PlayingSpans playingSpans(const EditProject& project)
{
    PlayingSpans spans;
    for (const ClipWordSpan& word : *sharedClipWordSpans(project)) {
        auto source = spans.find(word.source);
        if (source == spans.end())
            source = spans.insert(word.source, std::vector<std::optional<PlayingSpan>>(
                                                   project.transcripts.value(word.source).size()));
        // Empty until the first clip playing the word is met, then widened: a word played by clips
        // 2 and 5 ends with the clip range [2, 5].
        std::optional<PlayingSpan>& span = (*source)[static_cast<std::size_t>(word.wordIndex)];
        const PlayingSpan here{{word.start, word.end}, {word.clipIndex, word.clipIndex}};
        span = span ? joined(*span, here) : here;
    }
    return spans;
}

// Holds only lines with a playing word, so a failed lookup by id means that the line is unknown or
// does not play.
QHash<QUuid, ProjectLine> playingLinesOf(const std::vector<LineReading>& readings)
{
    QHash<QUuid, ProjectLine> lines;
    for (const LineReading& reading : readings) {
        if (reading.playing)
            lines.insert(reading.line.id, reading.line);
    }
    return lines;
}

// The ums are single words left out of playing lines; the other numbers count whole lines that do
// not play.
struct CutCounts {
    int retakes = 0;
    int offScript = 0;
    int unclear = 0;
    int ums = 0;
    int warmUps = 0;
    int byYou = 0;
};

// Items at zero are dropped and the rest keep the order of the table. Without items there is no
// text, whatever the total: two retakes and one um read "2 retakes, 1 um" after the duration.
std::optional<QString> cutSummaryText(const CutCounts& counts, double total)
{
    struct Item {
        int count;
        const char* one;
        const char* more;
    };
    const Item items[] = {{counts.retakes, "retake", "retakes"},   {counts.offScript, "off script", "off script"},
                          {counts.unclear, "unclear", "unclear"},  {counts.ums, "um", "ums"},
                          {counts.warmUps, "warm-up", "warm-ups"}, {counts.byYou, "cut by you", "cut by you"}};
    QStringList parts;
    for (const Item& item : items) {
        if (item.count >= 1)
            parts << QStringLiteral("%1 %2").arg(item.count).arg(QLatin1String(item.count == 1 ? item.one : item.more));
    }
    if (parts.isEmpty())
        return std::nullopt;
    return QStringLiteral("Cut ") + cutDurationText(total) + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
}

} // namespace

std::vector<LineReading> lineReadings(const EditProject& project)
{
    std::vector<LineReading> readings;
    if (project.lines.empty())
        return readings;
    readings.reserve(project.lines.size());

    const PlayingSpans spans = playingSpans(project);
    // Lines of one source share its index, so it is fetched once per source and not once per line.
    QHash<QUuid, std::shared_ptr<const MidpointIndex>> indexes;
    for (const ProjectLine& line : project.lines) {
        LineReading reading{line, {}, std::nullopt};
        if (const TranscriptWords* words = project.transcripts.find(line.source)) {
            const auto sourceSpans = spans.constFind(line.source);
            auto index = indexes.find(line.source);
            if (index == indexes.end())
                index = indexes.insert(line.source, MidpointIndex::shared(*words));
            const auto& entries = (*index)->entries;
            // The binary searches rely on entries ascending by midpoint. Both ends of the line are
            // inclusive: for a line [10, 12], midpoints 10 and 12 belong to it and 12.1 does not,
            // and a midpoint on the border of two touching lines is read in both.
            auto entry = std::partition_point(entries.begin(), entries.end(),
                                              [&](const auto& e) { return e.midpoint < line.start; });
            // Searching on from `entry` keeps `last` from falling before it, so the difference
            // below cannot be negative.
            const auto last = std::partition_point(entry, entries.end(),
                                                   [&](const auto& e) { return e.midpoint <= line.end; });
            reading.words.reserve(static_cast<std::size_t>(last - entry));
            for (; entry != last; ++entry) {
                std::optional<PlayingSpan> play;
                // Without spans for the source no clip plays any of its words, and `play` stays
                // empty for all of them.
                if (sourceSpans != spans.constEnd())
                    play = (*sourceSpans)[static_cast<std::size_t>(entry->index)];
                reading.words.push_back({(*words)[static_cast<std::size_t>(entry->index)], play});
                if (play)
                    reading.playing = reading.playing ? joined(*reading.playing, *play) : *play;
            }
        }
        readings.push_back(std::move(reading));
    }
    return readings;
}

// Playing is tested first, so a line that stores a cut reason but plays gets a kept row. Only then
// does a missing reason mean that the line was removed in the editor.
ScriptRow ScriptRow::fromReading(const LineReading& reading, const QHash<QUuid, ProjectLine>& playingLines)
{
    ScriptRow row;
    row.line = reading.line;
    if (reading.playing) {
        row.state = State::kept(reading.playing->time);
    } else if (!reading.line.cut) {
        row.state = State::removed(Removal::byYou());
    } else {
        std::optional<ProjectLine> keptTake;
        if (reading.line.takeOf) {
            // Looks up just the line named by takeOf. When that one does not play the row has no
            // kept take, even if another take of the sentence plays.
            const auto found = playingLines.constFind(*reading.line.takeOf);
            if (found != playingLines.constEnd())
                keptTake = *found;
        }
        row.state = State::removed(Removal::automatic(*reading.line.cut, std::move(keptTake)));
    }
    // Each word carries its own flag, since a kept line can hold words that no clip plays.
    row.words.reserve(reading.words.size());
    for (const LineReading::Word& word : reading.words)
        row.words.push_back({word.word.text, word.play.has_value(), isFillerWord(word.word.text)});
    return row;
}

std::vector<ScriptRow> scriptRows(const EditProject& project) { return scriptRows(lineReadings(project)); }

// Say the script is A, B, C, D, where A plays at 5 s, C at 2 s, and B and D are removed. B is
// anchored to A and D to C, so the rows come out as C, D, A, B.
std::vector<ScriptRow> scriptRows(const std::vector<LineReading>& readings)
{
    const QHash<QUuid, ProjectLine> playingLines = playingLinesOf(readings);

    struct Playing {
        std::size_t position;
        double start;
        const LineReading* reading;
    };
    std::vector<Playing> playing;
    std::vector<ScriptRow> leading;
    QHash<QUuid, std::vector<ScriptRow>> anchored;
    std::optional<QUuid> anchor;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const LineReading& reading = readings[i];
        if (reading.words.empty())
            continue;
        // The anchor is the latest playing line in script order, not timeline order; removed lines
        // keep joining it until the next playing line.
        if (reading.playing) {
            anchor = reading.line.id;
            playing.push_back({i, reading.playing->time.lowerBound, &reading});
        } else {
            ScriptRow row = ScriptRow::fromReading(reading, playingLines);
            if (anchor)
                anchored[*anchor].push_back(std::move(row));
            else
                leading.push_back(std::move(row));
        }
    }
    // std::sort is not stable, so the script position settles equal starts.
    std::sort(playing.begin(), playing.end(), [](const Playing& a, const Playing& b) {
        return a.start != b.start ? a.start < b.start : a.position < b.position;
    });

    std::vector<ScriptRow> rows = std::move(leading);
    rows.reserve(readings.size());
    for (const Playing& line : playing) {
        rows.push_back(ScriptRow::fromReading(*line.reading, playingLines));
        const auto group = anchored.constFind(line.reading->line.id);
        if (group != anchored.constEnd())
            rows.insert(rows.end(), group->begin(), group->end());
    }
    return rows;
}

QString cutDurationText(double seconds) { return format::minutesAndSecondsInShort(seconds); }

std::optional<QString> cutSummary(const EditProject& project) { return cutSummary(lineReadings(project)); }

// A line that does not play adds its whole source length once; a playing line adds only its
// unplayed filler words, and other unplayed words in it are not counted. A retake from 10 to 14 s
// and an unplayed 0.3 s um give 4.3 s in total.
std::optional<QString> cutSummary(const std::vector<LineReading>& readings)
{
    CutCounts counts;
    double total = 0;
    for (const LineReading& reading : readings) {
        // Skipped before anything is added, so overlay cues affect neither the counts nor the
        // total, and their case in the switch below is never reached.
        if (reading.words.empty() || reading.line.cut == LineCutReason::spokenOverlay)
            continue;
        if (!reading.playing) {
            total += reading.line.end - reading.line.start;
            // Has to come before the switch, which reads the reason without checking that there is
            // one.
            if (!reading.line.cut) {
                ++counts.byYou;
                continue;
            }
            switch (*reading.line.cut) {
            case LineCutReason::retake: ++counts.retakes; break;
            case LineCutReason::offScript: ++counts.offScript; break;
            case LineCutReason::unclear: ++counts.unclear; break;
            case LineCutReason::filler: ++counts.warmUps; break;
            case LineCutReason::spokenOverlay: break;
            }
            continue;
        }
        for (const LineReading::Word& word : reading.words) {
            if (!word.play && isFillerWord(word.word.text)) {
                ++counts.ums;
                total += word.word.end - word.word.start;
            }
        }
    }
    return cutSummaryText(counts, total);
}

std::optional<ProjectLine> openingLine(const EditProject& project)
{
    return openingLine(lineReadings(project));
}

std::optional<ProjectLine> openingLine(const std::vector<LineReading>& readings)
{
    const LineReading* first = nullptr;
    for (const LineReading& reading : readings) {
        if (reading.playing && (!first || reading.playing->time.lowerBound < first->playing->time.lowerBound))
            first = &reading;
    }
    if (!first)
        return std::nullopt;
    return first->line;
}

// The family is the id that the other takes name. With B and C both takes of A, asking for B gives
// A and C where they do not play. Links are followed one step only: a line that is a take of B is
// not found from A.
std::vector<ProjectLine> otherTakes(const ProjectLine& line, const std::vector<LineReading>& readings)
{
    const QUuid family = line.takeOf.value_or(line.id);
    std::vector<ProjectLine> takes;
    for (const LineReading& reading : readings) {
        const ProjectLine& other = reading.line;
        if (other.id == line.id || reading.words.empty() || reading.playing)
            continue;
        if (other.id == family || other.takeOf == family)
            takes.push_back(other);
    }
    return takes;
}

std::vector<ProjectLine> otherTakes(const ProjectLine& line, const EditProject& project)
{
    return otherTakes(line, lineReadings(project));
}

// One set of readings serves both steps. The opening line itself is not counted, and the result is
// 0 when nothing plays.
int openingLineTakeCount(const EditProject& project)
{
    const std::vector<LineReading> readings = lineReadings(project);
    const std::optional<ProjectLine> opening = openingLine(readings);
    return opening ? static_cast<int>(otherTakes(*opening, readings).size()) : 0;
}

} // namespace YDVideoEditModel
