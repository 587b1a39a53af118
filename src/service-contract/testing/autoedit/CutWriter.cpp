/*
 * Turns the clips of an edit and their heard words into a timeline that leaves out long pauses
 * and, if asked, filler words. Each source goes through the same steps: its usable words are
 * sorted, its filler and quiet spans collected, the gaps between kept words searched for cuts, and
 * what remains added as timeline clips. Clips, transcripts and summary gather across the sources
 * in their given order. All times are seconds within the source. The span helpers search by
 * bisection, so their lists must have gone through joined first.
 */
#include "service-contract/testing/autoedit/CutWriter.h"

#include "service-contract/SchemaCoding/SchemaCoding.h"

#include <QUuid>

#include <algorithm>
#include <cmath>

namespace PelloraAPIContract::Testing {

namespace Schemas = Components::Schemas;
using YDVideoEditModel::EditClip;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::EditWord;

namespace {

// Timeline clip ids come from the edit's id and the clip's place, so a cut made twice is
// the same document.
const QUuid clipNamespace = QUuid::fromString(QStringLiteral("{5c0e7d1a-3b64-4f0e-9a8e-2d7c41e0b9f3}"));

// Strips only the ends: "Um," becomes "um", "uh-huh" keeps its hyphen, and a word of punctuation
// alone becomes empty.
QString bare(const QString& word)
{
    QString text = word.trimmed().toLower();
    while (!text.isEmpty() && !text.back().isLetterOrNumber())
        text.chop(1);
    while (!text.isEmpty() && !text.front().isLetterOrNumber())
        text.remove(0, 1);
    return text;
}

std::vector<Schemas::Word> usableWords(std::vector<Schemas::Word> words)
{
    // Times that are not finite go before the sort, because a NaN start would break its ordering.
    // A word of zero length stays.
    std::erase_if(words, [](const Schemas::Word& word) {
        return !std::isfinite(word.start) || !std::isfinite(word.end) || word.start < 0 || word.end < word.start ||
               word.text.trimmed().isEmpty();
    });
    std::stable_sort(words.begin(), words.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    return words;
}

// Nothing shorter is a stretch of its own.
constexpr double cutEpsilon = 1e-9;

struct Span {
    double start = 0;
    double end = 0;
};

// Sorted spans with overlaps joined.
std::vector<Span> joined(std::vector<Span> spans)
{
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
    std::vector<Span> out;
    for (const Span& span : spans) {
        // Drops empty and reversed spans too, so each span that comes out has a positive length.
        if (span.end - span.start <= cutEpsilon)
            continue;
        // Spans that merely touch are joined as well: 1–2 and 2–3 give 1–3. The max keeps the
        // longer end when one span lies inside another, as 2–3 does in 1–5.
        if (!out.empty() && span.start <= out.back().end)
            out.back().end = std::max(out.back().end, span.end);
        else
            out.push_back(span);
    }
    return out;
}

// What the time between two kept words (or a clip's edge) holds, piece by piece.
struct Piece {
    enum class Kind { audible, quiet, filler };
    double start = 0;
    double end = 0;
    Kind kind = Kind::audible;
};

bool covers(const std::vector<Span>& spans, double at)
{
    // Only the last span starting at or before the time can hold it, which is true because joined
    // spans are sorted and do not overlap. The start belongs to a span, the end does not.
    const auto it = std::upper_bound(spans.begin(), spans.end(), at, [](double t, const Span& s) { return t < s.start; });
    return it != spans.begin() && at < std::prev(it)->end;
}

// [from, to] cut into cut fillers, quiet and the rest (audible), neighbours of a kind joined.
std::vector<Piece> piecesBetween(double from, double to, const std::vector<Span>& fillers, const std::vector<Span>& quiet)
{
    // For a gap of 2–5 with a filler at 3–3.4 and quiet at 2–3 and 3.4–5, the edges sort to 2, 3,
    // 3, 3.4, 3.4, 5. The repeated ones make empty pieces that are skipped, leaving quiet 2–3,
    // filler 3–3.4 and quiet 3.4–5.
    std::vector<double> edges{from, to};
    for (const auto* spans : {&fillers, &quiet}) {
        // Only the spans that reach into [from, to].
        auto it = std::lower_bound(spans->begin(), spans->end(), from, [](const Span& s, double t) { return s.end < t; });
        for (; it != spans->end() && it->start < to; ++it)
            for (const double edge : {it->start, it->end})
                if (edge > from && edge < to)
                    edges.push_back(edge);
    }
    std::sort(edges.begin(), edges.end());
    std::vector<Piece> pieces;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        const double a = edges[i];
        const double b = edges[i + 1];
        if (b - a <= cutEpsilon)
            continue;
        // Every span edge inside the gap is a piece edge, so the middle speaks for the whole
        // piece. Where a filler overlaps quiet, the filler wins.
        const double middle = (a + b) / 2;
        const Piece::Kind kind = covers(fillers, middle) ? Piece::Kind::filler
                                 : covers(quiet, middle) ? Piece::Kind::quiet
                                                         : Piece::Kind::audible;
        if (!pieces.empty() && pieces.back().kind == kind && std::abs(pieces.back().end - a) <= cutEpsilon)
            pieces.back().end = b;
        else
            pieces.push_back({a, b, kind});
    }
    return pieces;
}

} // namespace

// The whole stripped word must match, so "Um," is a filler and "umbrella" is not.
bool CutWriter::isFiller(const QString& word)
{
    const QString text = bare(word);
    return text == u"um" || text == u"uh" || text == u"erm" || text == u"hmm";
}

bool CutWriter::endsSentence(const QString& word)
{
    // Closing quotes and brackets are peeled off first, so a word ending in a full stop and then a
    // quote still ends its sentence.
    QString text = word.trimmed();
    while (!text.isEmpty() && (text.back() == u'"' || text.back() == u'\'' || text.back() == u')'))
        text.chop(1);
    return text.endsWith(u'.') || text.endsWith(u'!') || text.endsWith(u'?');
}

std::optional<Cut> CutWriter::write(const QString& editId, const std::vector<CutSource>& sources,
                                    const Schemas::StoredEditOptions& options)
{
    constexpr double halfKept = keptPause / 2;
    Cut cut;
    auto& summary = cut.summary;
    summary.judge = Schemas::EditJudge::rules;
    std::vector<EditClip> clips;
    std::vector<YDVideoEditModel::Transcripts::Entry> transcripts;
    double spoken = 0; // seconds of the sources the cut chose from
    bool anyWords = false;

    for (const auto& source : sources) {
        const QUuid sourceId = QUuid::fromString(source.clipId);
        // Checked before the words, so a bad id fails the cut even for a clip that would have been
        // skipped as wordless.
        if (sourceId.isNull())
            throw CutFailed("a clip id is no UUID");
        const auto words = usableWords(source.words);
        // A skipped clip adds no transcript and no spoken time, so its length does not show up as
        // removed seconds.
        if (words.empty())
            continue;
        anyWords = true;
        // The given duration counts only if it reaches the last word's end. With that end at 9.0,
        // a duration of 12 gives 12, while 8.5 or none gives 9.0 plus half the kept pause.
        const double end = source.durationSeconds && *source.durationSeconds >= words.back().end
                               ? *source.durationSeconds
                               : words.back().end + halfKept;
        spoken += end;

        std::vector<EditWord> transcript;
        transcript.reserve(words.size());
        for (const auto& word : words)
            transcript.emplace_back(word.text, word.start, word.end);
        // A clip listed twice puts its stretches on the timeline twice but its transcript in only
        // once.
        if (std::none_of(transcripts.begin(), transcripts.end(), [&](const auto& e) { return e.first == sourceId; }))
            transcripts.emplace_back(sourceId, YDVideoEditModel::TranscriptWords(std::move(transcript)));

        // The fillers to cut, and where the sound is quiet: as read, or else wherever no
        // word is spoken.
        std::vector<Span> fillers;
        std::vector<std::size_t> kept; // the words that stay
        for (std::size_t i = 0; i < words.size(); ++i) {
            if (options.removeFillers && isFiller(words[i].text)) {
                ++summary.fillers;
                fillers.push_back({words[i].start, words[i].end});
            } else {
                kept.push_back(i);
            }
        }
        fillers = joined(std::move(fillers));
        std::vector<Span> quiet;
        // An empty list is not the same as none: it says that nothing is quiet, so pauses without
        // a filler stay as audible sound.
        if (source.quiet) {
            for (const auto& stretch : *source.quiet)
                quiet.push_back({stretch.start, stretch.end});
        } else {
            // The furthest word end so far. Words at 1.0–1.5 and 2.0–2.4 in a clip of 3 s give
            // quiet at 0–1.0, 1.5–2.0 and 2.4–3.
            double after = 0;
            for (const auto& word : words) {
                if (word.start > after)
                    quiet.push_back({after, word.start});
                after = std::max(after, word.end);
            }
            if (end > after)
                quiet.push_back({after, end});
        }
        quiet = joined(std::move(quiet));

        // What goes between two kept words (or before the first, after the last): each run
        // of quiet and cut fillers with a filler in it, longer than a long pause, or at the
        // clip's edge, keeping at most half the kept pause of quiet on a side with sound.
        std::vector<Span> cuts;
        std::vector<double> splits; // sentence ends where nothing is cut
        const auto cutBetween = [&](double from, double to, bool first, bool last) {
            const std::vector<Piece> pieces = piecesBetween(from, to, fillers, quiet);
            bool anyCut = false;
            for (std::size_t i = 0; i < pieces.size();) {
                if (pieces[i].kind == Piece::Kind::audible) {
                    ++i;
                    continue;
                }
                std::size_t j = i;
                bool filler = false;
                std::int64_t longQuiet = 0;
                for (; j < pieces.size() && pieces[j].kind != Piece::Kind::audible; ++j) {
                    filler = filler || pieces[j].kind == Piece::Kind::filler;
                    if (pieces[j].kind == Piece::Kind::quiet && pieces[j].end - pieces[j].start > longPause)
                        ++longQuiet;
                }
                const double runStart = pieces[i].start;
                const double runEnd = pieces[j - 1].end;
                // Only a run that touches the clip's own edge counts as being there. Quiet that
                // follows an opening noise is treated like any pause inside the clip.
                const bool atStart = first && runStart <= from + cutEpsilon;
                const bool atEnd = last && runEnd >= to - cutEpsilon;
                if (atStart || atEnd || filler || runEnd - runStart > longPause) {
                    // A run that begins or ends with a filler keeps nothing on that side, so the
                    // cut starts or stops right at the filler.
                    const auto quietAt = [&](const Piece& piece) {
                        return piece.kind == Piece::Kind::quiet ? std::min(halfKept, piece.end - piece.start) : 0.0;
                    };
                    const double left = atStart ? 0.0 : quietAt(pieces[i]);
                    const double right = atEnd ? 0.0 : quietAt(pieces[j - 1]);
                    // Quiet at the clip's start that is no longer than half the kept pause is kept
                    // whole by the right side, which leaves nothing to cut.
                    if (runEnd - right - (runStart + left) > cutEpsilon) {
                        cuts.push_back({runStart + left, runEnd - right});
                        anyCut = true;
                    }
                    // Pauses are counted by quiet piece, not by run: two long ones around a filler
                    // count as two. Lead-in and tail are left out of the count.
                    if (!atStart && !atEnd)
                        summary.pauses += longQuiet;
                }
                i = j;
            }
            return anyCut;
        };
        // With nothing but fillers the whole clip is one gap with both edges. If its quiet was
        // derived from the words, no stretch of it remains.
        if (kept.empty()) {
            cutBetween(0, end, true, true);
        } else {
            cutBetween(0, words[kept.front()].start, true, false);
            for (std::size_t k = 1; k < kept.size(); ++k) {
                const auto& before = words[kept[k - 1]];
                const auto& word = words[kept[k]];
                // A cut already parts the two words, so a split is needed only where nothing was
                // cut.
                if (cutBetween(before.end, word.start, false, false))
                    continue;
                // A new sentence after a pause too short to cut (a sentence pause, 0.7 s,
                // with sound in it, among them): the stretches meet halfway.
                const double gap = std::max(0.0, word.start - before.end);
                // If "done." ends at 4.0 and the next word starts at 4.3, the split falls at 4.15.
                // Words that overlap have a gap of zero and split at the first one's end.
                if (endsSentence(before.text) || gap >= sentencePause)
                    splits.push_back(before.end + gap / 2);
            }
            cutBetween(words[kept.back()].end, end, false, true);
        }

        // What the cuts leave, split at the sentence ends, one clip a stretch.
        const auto close = [&](double from, double to) {
            if (to - from <= cutEpsilon)
                return;
            // The number runs on across all sources, so ids differ within a cut even when a source
            // comes twice.
            clips.push_back(EditClip{.id = QUuid::createUuidV5(clipNamespace,
                                                               editId + u'/' + QString::number(clips.size())),
                                     .source = sourceId,
                                     .inPoint = from,
                                     .outPoint = to});
            summary.keptSeconds += to - from;
        };
        // Start of the stretch not yet closed. With an end of 10, a cut at 3–4 and splits at 1.5
        // and 7, the stretches are 0–1.5, 1.5–3, 4–7 and 7–10, which keeps 9 s and removes 1.
        double at = 0;
        std::size_t split = 0;
        const auto keep = [&](double to) {
            // Moves forward only, so cuts and splits must both be in time order, as the walk over
            // the kept words adds them. A split that is not past `at` is dropped.
            for (; split < splits.size() && splits[split] < to; ++split)
                if (splits[split] > at) {
                    close(at, splits[split]);
                    at = splits[split];
                }
            close(at, to);
        };
        for (const Span& cut : cuts) {
            keep(cut.start);
            at = std::max(at, cut.end);
        }
        keep(end);
    }
    // No usable word in any source gives no cut at all. Clips holding only fillers do not end
    // here.
    if (!anyWords)
        return std::nullopt;

    // Rounding in the two sums could otherwise leave a tiny negative number.
    summary.removedSeconds = std::max(0.0, spoken - summary.keptSeconds);
    EditProject project;
    project.clips = YDVideoEditModel::SharedList<EditClip>(std::move(clips));
    project.transcripts = YDVideoEditModel::Transcripts(std::move(transcripts));
    project.captions.enabled = options.captions;
    // Callers see an invalid project as CutFailed, the same type as for a bad clip id.
    try {
        project.validate();
    } catch (const YDVideoEditModel::InvalidEditProject& invalid) {
        throw CutFailed(invalid.what());
    }
    // Must come before the move below, which empties the project it reads.
    cut.document = SchemaCoding::decode<Schemas::EditDocument>(project.toJson());
    cut.project = std::move(project);
    return cut;
}

} // namespace PelloraAPIContract::Testing
