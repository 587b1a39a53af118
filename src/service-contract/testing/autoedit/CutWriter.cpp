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
    std::erase_if(words, [](const Schemas::Word& word) {
        return !std::isfinite(word.start) || !std::isfinite(word.end) || word.start < 0 || word.end < word.start ||
               word.text.trimmed().isEmpty();
    });
    std::stable_sort(words.begin(), words.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    return words;
}

} // namespace

bool CutWriter::isFiller(const QString& word)
{
    const QString text = bare(word);
    return text == u"um" || text == u"uh" || text == u"erm" || text == u"hmm";
}

bool CutWriter::endsSentence(const QString& word)
{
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
        if (sourceId.isNull())
            throw CutFailed("a clip id is no UUID");
        const auto words = usableWords(source.words);
        if (words.empty())
            continue;
        anyWords = true;
        const double end = source.durationSeconds && *source.durationSeconds >= words.back().end
                               ? *source.durationSeconds
                               : words.back().end + halfKept;
        spoken += end;

        std::vector<EditWord> transcript;
        transcript.reserve(words.size());
        for (const auto& word : words)
            transcript.emplace_back(word.text, word.start, word.end);
        if (std::none_of(transcripts.begin(), transcripts.end(), [&](const auto& e) { return e.first == sourceId; }))
            transcripts.emplace_back(sourceId, YDVideoEditModel::TranscriptWords(std::move(transcript)));

        // Walk the kept words; `from` opens the current stretch at a source time.
        std::optional<double> from;
        std::size_t previous = 0;     // the last kept word
        bool cutSincePrevious = false; // a filler was cut after it
        const auto close = [&](double to) {
            clips.push_back(EditClip{.id = QUuid::createUuidV5(clipNamespace,
                                                               editId + u'/' + QString::number(clips.size())),
                                     .source = sourceId,
                                     .inPoint = *from,
                                     .outPoint = to});
            summary.keptSeconds += to - *from;
            from.reset();
        };
        for (std::size_t i = 0; i < words.size(); ++i) {
            const auto& word = words[i];
            if (options.removeFillers && isFiller(word.text)) {
                ++summary.fillers;
                cutSincePrevious = true;
                continue;
            }
            // The quiet next to the word, up to the word (kept or cut) before it.
            const double quietBefore = std::max(0.0, word.start - (i > 0 ? words[i - 1].end : 0.0));
            if (!from) {
                from = word.start - std::min(halfKept, quietBefore);
            } else {
                const auto& before = words[previous];
                // Quiet is measured between neighbouring words: a cut filler is no pause.
                const double gap = quietBefore;
                // A sentence pause (0.7 s) is a long one too, and so shortened.
                const bool newSentence = endsSentence(before.text) || gap >= sentencePause;
                if (cutSincePrevious || gap > longPause) {
                    // The cut keeps at most 0.15 s of quiet across it: half on each side,
                    // and never more than the quiet next to the kept words.
                    if (gap > longPause)
                        ++summary.pauses;
                    const double quietAfter = std::max(0.0, words[previous + 1].start - before.end);
                    close(before.end + std::min(halfKept, quietAfter));
                    from = word.start - std::min(halfKept, quietBefore);
                } else if (newSentence) {
                    // A new sentence after a short pause: the stretches meet halfway.
                    const double middle = before.end + gap / 2;
                    close(middle);
                    from = middle;
                }
            }
            previous = i;
            cutSincePrevious = false;
        }
        if (from) {
            const auto& last = words[previous];
            const double after = previous + 1 < words.size() ? words[previous + 1].start : end;
            close(std::min(end, last.end + std::min(halfKept, std::max(0.0, after - last.end))));
        }
    }
    if (!anyWords)
        return std::nullopt;

    summary.removedSeconds = std::max(0.0, spoken - summary.keptSeconds);
    EditProject project;
    project.clips = YDVideoEditModel::SharedList<EditClip>(std::move(clips));
    project.transcripts = YDVideoEditModel::Transcripts(std::move(transcripts));
    project.captions.enabled = options.captions;
    try {
        project.validate();
    } catch (const YDVideoEditModel::InvalidEditProject& invalid) {
        throw CutFailed(invalid.what());
    }
    cut.document = SchemaCoding::decode<Schemas::EditDocument>(project.toJson());
    cut.project = std::move(project);
    return cut;
}

} // namespace PelloraAPIContract::Testing
