#include "edit-model/YDVideoEditModel/edits/TimelineWords.h"

#include <algorithm>
#include <deque>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <QChar>
#include <QHash>
#include <QStringList>

#include "edit-model/YDVideoEditModel/EditProject.h"

namespace YDVideoEditModel {

TimelineWord::TimelineWord(QString text, double start, double end, int clipIndex, QUuid clipID, QUuid source,
                           int wordIndex, std::optional<QUuid> audioID, EditWord word)
    : text(std::move(text))
    , start(start)
    , end(end)
    , clipIndex(clipIndex)
    , clipID(clipID)
    , source(source)
    , wordIndex(wordIndex)
    , audioID(audioID)
    , word(std::move(word))
{
}

TimelineWord::TimelineWord(QString text, double start, double end, int clipIndex, QUuid clipID, QUuid source,
                           int wordIndex)
    : TimelineWord(text, start, end, clipIndex, clipID, source, wordIndex, std::nullopt, EditWord(text, start, end))
{
}

QString TimelineWord::joinedText(std::span<const TimelineWord> words)
{
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(words.size()));
    for (const TimelineWord& word : words)
        texts.append(word.text);
    return texts.join(QLatin1Char(' '));
}

bool TimelineWord::sameWords(std::span<const TimelineWord> a, std::span<const TimelineWord> b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const TimelineWord& x, const TimelineWord& y) {
        return x.clipID == y.clipID && x.audioID == y.audioID && x.source == y.source && x.wordIndex == y.wordIndex
               && x.text == y.text;
    });
}

MidpointIndex MidpointIndex::fromWords(const TranscriptWords& words)
{
    MidpointIndex result;
    result.entries.reserve(words.size());
    int index = 0;
    for (const EditWord& word : words)
        result.entries.push_back({(word.start + word.end) / 2, index++});
    std::stable_sort(result.entries.begin(), result.entries.end(),
                     [](const Entry& a, const Entry& b) { return a.midpoint < b.midpoint; });
    return result;
}

namespace {

// A word list's midpoint index, with a share of the list's storage so that the list
// cannot change (nor its address be reused) while the index is kept.
struct KeptIndex {
    std::shared_ptr<const void> words;
    std::shared_ptr<const MidpointIndex> index;
};

// Enough for every source of the largest edits; past it the indexes are made afresh.
constexpr std::size_t keptIndexCount = 256;

} // namespace

std::shared_ptr<const MidpointIndex> MidpointIndex::shared(const TranscriptWords& words)
{
    static const auto none = std::make_shared<const MidpointIndex>();
    std::shared_ptr<const void> token = words.storageToken();
    if (!token)
        return none;
    thread_local std::unordered_map<const void*, KeptIndex> kept;
    if (const auto found = kept.find(token.get()); found != kept.end())
        return found->second.index;
    if (kept.size() >= keptIndexCount)
        kept.clear();
    auto index = std::make_shared<const MidpointIndex>(fromWords(words));
    const void* key = token.get();
    kept.emplace(key, KeptIndex{std::move(token), index});
    return index;
}

std::shared_ptr<const MidpointIndex> MidpointIndex::of(const EditProject& project, const QUuid& source)
{
    // One edit asks about one source several times: the last answer is kept with a
    // share of the transcripts it came from, which then cannot change while kept.
    struct Last {
        std::shared_ptr<const void> transcripts;
        QUuid source;
        std::shared_ptr<const MidpointIndex> index;
    };
    thread_local Last last;
    if (last.index && last.source == source && project.transcripts.hasStorage(last.transcripts))
        return last.index;
    const TranscriptWords* words = project.transcripts.find(source);
    std::shared_ptr<const MidpointIndex> index = shared(words ? *words : TranscriptWords());
    last = {project.transcripts.storageToken(), source, index};
    return index;
}

bool MidpointIndex::hasWordsWithin(ClosedRange<double> range) const
{
    if (!(range.lowerBound <= range.upperBound))
        return false;
    const auto entry = std::lower_bound(entries.begin(), entries.end(), range.lowerBound,
                                        [](const Entry& e, double bound) { return e.midpoint < bound; });
    return entry != entries.end() && entry->midpoint <= range.upperBound;
}

bool hasWordsWithin(const EditProject& project, const QUuid& source, ClosedRange<double> range)
{
    return MidpointIndex::of(project, source)->hasWordsWithin(range);
}

namespace {

// One stretch of one source's sound shown on the timeline.
struct WordSpan {
    QUuid source;
    ClosedRange<double> heard; // source seconds whose words belong to the span
    ClosedRange<double> shown; // timeline seconds the word times are held in
    double start = 0;          // timeline time at which `inPoint` plays
    double inPoint = 0;
    double speed = 1;
    std::optional<QUuid> audioID;

    static WordSpan forClip(const ClipPlacement& placement)
    {
        const EditClip& clip = placement.clip;
        // The picture range: J/L sound around it lends no words.
        return {clip.source,     {clip.inPoint, clip.outPoint}, {placement.start, placement.end()}, placement.start,
                clip.inPoint,    clip.speed,                    std::nullopt};
    }

    static std::optional<WordSpan> forAudioItem(const EditAudioItem& item, const ClipPlacement& placement,
                                                const EditProject& project)
    {
        const double lo = std::max(placement.start, item.start);
        const double hi = std::min(placement.end(), item.end());
        if (!(hi - lo > EditLimits::timeTolerance) || project.transcripts.empty())
            return std::nullopt;
        const TranscriptWords* words = project.transcripts.find(item.source);
        if (!words || words->empty())
            return std::nullopt;
        return WordSpan{item.source, {item.sourceTime(lo), item.sourceTime(hi)}, {lo, hi}, item.start,
                        item.inPoint, item.speed, item.id};
    }
};

using MidpointCache = QHash<QUuid, std::shared_ptr<const MidpointIndex>>;

// A span's word on the timeline: its times moved by the span and held inside it.
std::pair<double, double> timelineTimes(const WordSpan& span, const EditWord& word)
{
    const double mappedStart = span.start + (word.start - span.inPoint) / span.speed;
    const double mappedEnd = span.start + (word.end - span.inPoint) / span.speed;
    const double start = std::max(span.shown.lowerBound, mappedStart);
    const double end = std::max(start, std::min(span.shown.upperBound, mappedEnd));
    return {start, end};
}

// Audio items lend a placement their words only where the clip is muted, and only when
// captions do not follow the clips.
std::vector<WordSpan> audioItemSpans(const EditProject& project, const ClipPlacement& placement)
{
    std::vector<WordSpan> spans;
    if (project.captionsFollowClips || placement.clip.volume != 0)
        return spans;
    for (const EditAudioItem& item : project.audio)
        if (auto span = WordSpan::forAudioItem(item, placement, project))
            spans.push_back(std::move(*span));
    return spans;
}

// Calls `emit(word, index, start, end)` for each transcript word of the span, in
// midpoint order, with its timeline times.
template <typename Emit>
void forEachSpanWord(const EditProject& project, const WordSpan& span, MidpointCache& cache, Emit&& emit)
{
    if (project.transcripts.empty())
        return;
    const TranscriptWords* words = project.transcripts.find(span.source);
    if (!words || words->empty())
        return;
    auto cached = cache.find(span.source);
    if (cached == cache.end())
        cached = cache.insert(span.source, MidpointIndex::shared(*words));
    const std::vector<MidpointIndex::Entry>& entries = (*cached)->entries;
    auto entry = std::lower_bound(entries.begin(), entries.end(), span.heard.lowerBound,
                                  [](const MidpointIndex::Entry& e, double bound) { return e.midpoint < bound; });
    for (; entry != entries.end() && entry->midpoint <= span.heard.upperBound; ++entry) {
        const EditWord& word = (*words)[static_cast<std::size_t>(entry->index)];
        const auto [start, end] = timelineTimes(span, word);
        emit(word, entry->index, start, end);
    }
}

void appendSpanWords(const EditProject& project, const WordSpan& span, const ClipPlacement& placement,
                     MidpointCache& cache, std::vector<TimelineWord>& out)
{
    forEachSpanWord(project, span, cache, [&](const EditWord& word, int index, double start, double end) {
        out.emplace_back(word.text, start, end, placement.index, placement.clip.id, span.source, index, span.audioID,
                         word);
    });
}

// Hands `take` the words of every placement in order.
template <typename Take>
void eachWord(const EditProject& project, bool withAudioItems, Take&& take)
{
    if (project.transcripts.empty())
        return;
    MidpointCache cache;
    for (const ClipPlacement& placement : timeline(project).placements) {
        const std::vector<WordSpan> spans =
            withAudioItems ? audioItemSpans(project, placement) : std::vector<WordSpan>();
        if (spans.empty()) {
            const WordSpan span = WordSpan::forClip(placement);
            forEachSpanWord(project, span, cache, [&](const EditWord& word, int index, double start, double end) {
                take(TimelineWord(word.text, start, end, placement.index, placement.clip.id, span.source, index,
                                  span.audioID, word));
            });
            continue;
        }
        // The items' spans replace the clip's own words, even when they hold none.
        std::vector<TimelineWord> gathered;
        for (const WordSpan& span : spans)
            appendSpanWords(project, span, placement, cache, gathered);
        std::stable_sort(gathered.begin(), gathered.end(),
                         [](const TimelineWord& a, const TimelineWord& b) { return a.start < b.start; });
        for (TimelineWord& word : gathered)
            take(std::move(word));
    }
}

// Every word usually plays once: lists of timeline words reserve this many, one
// allocation instead of a dozen regrowths, which would each fault in fresh pages.
std::size_t transcriptWordCount(const EditProject& project)
{
    std::size_t count = 0;
    for (const auto& entry : project.transcripts)
        count += entry.second.size();
    return count;
}

std::vector<TimelineWord> wordsOf(const EditProject& project, bool withAudioItems)
{
    std::vector<TimelineWord> result;
    if (project.transcripts.empty())
        return result;
    result.reserve(transcriptWordCount(project));
    eachWord(project, withAudioItems, [&](TimelineWord&& word) { result.push_back(std::move(word)); });
    return result;
}

} // namespace

std::vector<TimelineWord> timelineWords(const EditProject& project)
{
    return wordsOf(project, true);
}

TimelineWord clipWord(const ClipPlacement& placement, const EditWord& word, int index)
{
    const WordSpan span = WordSpan::forClip(placement);
    const auto [start, end] = timelineTimes(span, word);
    return TimelineWord(word.text, start, end, placement.index, placement.clip.id, span.source, index, span.audioID,
                        word);
}

void forEachTimelineWord(const EditProject& project, const std::function<void(TimelineWord&&)>& take)
{
    eachWord(project, true, take);
}

std::vector<TimelineWord> clipWords(const EditProject& project)
{
    return wordsOf(project, false);
}

namespace {

std::vector<ClipWordSpan> makeClipWordSpans(const EditProject& project)
{
    std::vector<ClipWordSpan> result;
    if (project.transcripts.empty())
        return result;
    result.reserve(transcriptWordCount(project));
    MidpointCache cache;
    const Timeline& placed = timeline(project);
    for (const ClipPlacement& placement : placed.placements) {
        const WordSpan span = WordSpan::forClip(placement);
        forEachSpanWord(project, span, cache, [&](const EditWord&, int index, double start, double end) {
            result.push_back(ClipWordSpan{start, end, placement.index, index, span.source});
        });
    }
    return result;
}

// What the spans are made of: each clip's place in its source and speed (not its look
// or sound), and each transcript's words (by a share of their storage).
struct ClipGeometry {
    QUuid source;
    double inPoint = 0;
    double outPoint = 0;
    double speed = 1;
    bool operator==(const ClipGeometry&) const = default;
};

struct KeptSpans {
    std::vector<ClipGeometry> clips;
    std::vector<std::pair<QUuid, std::shared_ptr<const void>>> words;
    std::shared_ptr<const std::vector<ClipWordSpan>> spans;

    bool matches(const EditProject& project) const
    {
        if (clips.size() != project.clips.size() || words.size() != project.transcripts.size())
            return false;
        auto clip = clips.begin();
        for (const EditClip& other : project.clips) {
            if (!(*clip++ == ClipGeometry{other.source, other.inPoint, other.outPoint, other.speed}))
                return false;
        }
        auto entry = words.begin();
        for (const auto& [source, list] : project.transcripts) {
            if (entry->first != source || entry->second != list.storageToken())
                return false;
            ++entry;
        }
        return true;
    }

    static KeptSpans of(const EditProject& project)
    {
        KeptSpans kept;
        kept.clips.reserve(project.clips.size());
        for (const EditClip& clip : project.clips)
            kept.clips.push_back({clip.source, clip.inPoint, clip.outPoint, clip.speed});
        kept.words.reserve(project.transcripts.size());
        for (const auto& [source, list] : project.transcripts)
            kept.words.emplace_back(source, list.storageToken());
        kept.spans = std::make_shared<const std::vector<ClipWordSpan>>(makeClipWordSpans(project));
        return kept;
    }
};

// A cut and its restore, a reading before and after: a few edits in turn.
constexpr std::size_t keptSpansCount = 4;

} // namespace

std::shared_ptr<const std::vector<ClipWordSpan>> sharedClipWordSpans(const EditProject& project)
{
    thread_local std::deque<KeptSpans> kept; // the most recently used first
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (it->matches(project)) {
            if (it != kept.begin()) {
                KeptSpans found = std::move(*it);
                kept.erase(it);
                kept.push_front(std::move(found));
            }
            return kept.front().spans;
        }
    }
    kept.push_front(KeptSpans::of(project));
    if (kept.size() > keptSpansCount)
        kept.pop_back();
    return kept.front().spans;
}

std::vector<ClipWordSpan> clipWordSpans(const EditProject& project)
{
    return *sharedClipWordSpans(project);
}

bool hasAudioItemWords(const EditProject& project, const ClipPlacement& placement)
{
    return !audioItemSpans(project, placement).empty();
}

std::optional<HeardSpan> heardSpan(const EditProject& project, const TimelineWord& word)
{
    const std::optional<ClipPlacement> placement = timeline(project).placement(word.clipID);
    if (!placement)
        return std::nullopt;
    if (!word.audioID) {
        const WordSpan span = WordSpan::forClip(*placement);
        return HeardSpan{span.heard, span.speed};
    }
    for (const WordSpan& span : audioItemSpans(project, *placement))
        if (span.audioID == word.audioID)
            return HeardSpan{span.heard, span.speed};
    return std::nullopt;
}

namespace {

// isFillerWord for text of ASCII only, without making a string: the same letters kept,
// the same runs squeezed, the same list.
std::optional<bool> isAsciiFillerWord(const QString& text)
{
    char squeezed[4] = {};
    std::size_t length = 0;
    std::size_t letters = 0;
    for (const QChar character : text) {
        const char16_t c = character.unicode();
        if (c >= 0x80)
            return std::nullopt;
        if (QChar::isPunct(c))
            continue;
        if (!QChar::isLetter(c))
            return false;
        const char lower = char(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        ++letters;
        if (length > 0 && squeezed[length - 1] == lower)
            continue;
        // No filler has more than three letters once its runs are squeezed.
        if (length == 3)
            return false;
        squeezed[length++] = lower;
    }
    if (length == 0)
        return false;
    const std::string_view word(squeezed, length);
    if (word == "m")
        return letters > 1;
    for (const std::string_view filler : {"um", "uh", "uhm", "erm", "er", "ah", "hm"})
        if (word == filler)
            return true;
    return false;
}

} // namespace

bool isFillerWord(const QString& text)
{
    if (const auto ascii = isAsciiFillerWord(text))
        return *ascii;
    // Code points of the lower-cased text without punctuation; letters only.
    std::vector<char32_t> cleaned;
    for (const char32_t c : text.toLower().toUcs4()) {
        if (QChar::isPunct(c))
            continue;
        if (!QChar::isLetter(c))
            return false;
        cleaned.push_back(c);
    }
    if (cleaned.empty())
        return false;
    QString squeezed;
    char32_t previous = 0;
    for (const char32_t c : cleaned) {
        if (c != previous)
            squeezed.append(QString::fromUcs4(&c, 1));
        previous = c;
    }
    // A lone "m" is a letter, not a hum; two or more are.
    if (squeezed == QLatin1String("m"))
        return cleaned.size() > 1;
    static const QStringList fillers{QStringLiteral("um"), QStringLiteral("uh"), QStringLiteral("uhm"),
                                     QStringLiteral("erm"), QStringLiteral("er"), QStringLiteral("ah"),
                                     QStringLiteral("hm")};
    return fillers.contains(squeezed);
}

bool endsSentence(const QString& text)
{
    // Every mark looked for is one UTF-16 unit; any other unit, a surrogate half too,
    // ends the look as the code point it belongs to would.
    for (auto it = text.crbegin(); it != text.crend(); ++it) {
        switch (it->unicode()) {
        case U'"':
        case U'\'':
        case U'\u201D':
        case U'\u2019':
        case U')':
        case U']':
            continue;
        case U'.':
        case U'?':
        case U'!':
        case U'\u2026':
            return true;
        default:
            return false;
        }
    }
    return false;
}

} // namespace YDVideoEditModel
