/*
 * Cuts incoming sound into fixed blocks and decodes each against a loop of allowed words,
 * reporting guesses as they change. `hear` and `finish` queue sound in `Decoder::pending` and pass
 * it to `Decoder::block`, which opens an utterance when none is running and closes it through
 * `endUtterance`. `Decoder::search` builds the loop and has to succeed before any sound is
 * decoded, so the constructor ends with it and `setWords` repeats it. `dictionaryWords` turns a
 * script into words fit for that loop and needs no decoder.
 */
#include "platform/speech/StreamingRecognizer.h"

#include <pocketsphinx.h>
#include <sphinxbase/ckd_alloc.h>
#include <sphinxbase/fsg_model.h>
#include <sphinxbase/logmath.h>

#include <unicode/locid.h>
#include <unicode/rbnf.h>
#include <unicode/unistr.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <optional>

namespace speech {

namespace {

// The 140 words heard most in talking to a camera, so that speech off the script is
// heard as itself and not forced onto the script's words.
const char* const kCommonWords[] = {
    "a", "about", "after", "again", "all", "also", "am", "an", "and", "any", "are", "as", "at", "back", "be",
    "because", "been", "before", "being", "but", "by", "can", "come", "could", "day", "did", "do", "does", "don't",
    "down", "even", "every", "first", "for", "from", "get", "give", "go", "going", "good", "got", "great", "had",
    "has", "have", "he", "her", "here", "him", "his", "how", "i", "i'm", "if", "in", "into", "is", "it", "it's",
    "just", "know", "like", "little", "look", "lot", "make", "many", "me", "more", "most", "much", "my", "need",
    "new", "no", "not", "now", "of", "off", "oh", "ok", "on", "one", "only", "or", "other", "our", "out", "over",
    "people", "really", "right", "said", "say", "see", "she", "so", "some", "something", "take", "thank", "that",
    "that's", "the", "their", "them", "then", "there", "these", "they", "thing", "think", "this", "time", "to",
    "today", "too", "two", "up", "us", "very", "want", "was", "way", "we", "well", "what", "when", "where",
    "which", "who", "why", "will", "with", "would", "yeah", "yes", "you", "your",
};

// The decoder's word for a dictionary entry; fillers and silences are none.
std::optional<QString> wordOf(const char* entry) { return dictionaryWord(entry); }

// The number in English words, or empty when it cannot be spelled; the caller then keeps the
// digits as they are. Leading zeros are lost: "007" is read as 7 and gives "seven".
QString spelledNumber(const QString& digits)
{
    bool fits = false;
    const qlonglong number = digits.toLongLong(&fits);
    // Digits past the range of a 64-bit integer, such as a run of twenty nines, end here.
    if (!fits)
        return {};
    // Built once per thread, so threads share no formatter. A failed build is remembered as null,
    // and later calls on that thread give empty text without trying again.
    thread_local std::unique_ptr<icu::RuleBasedNumberFormat> formatter = [] {
        UErrorCode status = U_ZERO_ERROR;
        auto made = std::make_unique<icu::RuleBasedNumberFormat>(icu::URBNF_SPELLOUT, icu::Locale("en"), status);
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    if (!formatter)
        return {};
    icu::UnicodeString spelled;
    formatter->format(static_cast<int64_t>(number), spelled);
    // Both sides are 16-bit UTF-16 units. The length is passed because ICU's buffer need not end
    // in a zero.
    return QString(reinterpret_cast<const QChar*>(spelled.getBuffer()), spelled.length());
}

} // namespace

// The decoder's handles and the state of the utterance in progress. `spoke`, `utteranceSamples`
// and `lastHypothesis` have meaning only while `inUtterance` is set; `block` starts them afresh
// with each utterance.
struct StreamingRecognizer::Decoder {
    cmd_ln_t* config = nullptr;
    ps_decoder_t* decoder = nullptr;
    std::vector<QString> vocabulary;
    std::vector<std::int16_t> pending;
    bool inUtterance = false;
    bool spoke = false;
    std::size_t utteranceSamples = 0;
    QString lastHypothesis;

    ~Decoder()
    {
        if (decoder)
            ps_free(decoder);
        if (config)
            cmd_ln_free_r(config);
    }

    // The decoder's current best guess without fillers or pronunciation marks: "<sil> i read(2)
    // it" gives "i read it". Empty when nothing but silence was heard.
    QString hypothesis()
    {
        const char* text = ps_get_hyp(decoder, nullptr);
        if (!text)
            return {};
        QStringList words;
        for (const QString& piece : QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (const auto word = wordOf(piece.toUtf8().constData()))
                words << *word;
        return words.join(QLatin1Char(' '));
    }

    // Does nothing without an open utterance, so it may follow a `block` that has already closed
    // it. An utterance without words adds no hypothesis.
    void endUtterance(std::vector<Hypothesis>& heard)
    {
        if (!inUtterance)
            return;
        // Cleared before the decoder is asked, so that after a failure the next block starts a new
        // utterance.
        inUtterance = false;
        if (ps_end_utt(decoder) < 0)
            throw SpeechError("the speech decoder could not finish an utterance");
        // Read after the utterance is ended, since the decoder settles its result there. It is
        // added even when it equals the last volatile text: the caller needs the final mark.
        const QString text = hypothesis();
        if (!text.isEmpty())
            heard.push_back({text, true});
        lastHypothesis.clear();
    }

    void block(std::span<const std::int16_t> samples, std::vector<Hypothesis>& heard)
    {
        if (!inUtterance) {
            if (ps_start_utt(decoder) < 0)
                throw SpeechError("the speech decoder could not start an utterance");
            inUtterance = true;
            spoke = false;
            utteranceSamples = 0;
            lastHypothesis.clear();
        }
        if (ps_process_raw(decoder, samples.data(), samples.size(), FALSE, FALSE) < 0)
            throw SpeechError("the speech decoder refused the audio");
        utteranceSamples += samples.size();
        const bool inSpeech = ps_get_in_speech(decoder) != 0;
        // Remembers that a voice was heard at some time in this utterance. Without it the silence
        // before the first word would end the utterance at its first block.
        spoke = spoke || inSpeech;
        const QString text = hypothesis();
        if (!text.isEmpty() && text != lastHypothesis) {
            heard.push_back({text, false});
            lastHypothesis = text;
        }
        // 10 s at 16000 samples a second is 160000 samples, so with full blocks of 1600 the
        // hundredth ends the utterance. This also holds when no voice was detected.
        const bool tooLong = utteranceSamples >= static_cast<std::size_t>(longestUtterance * sampleRate);
        if ((spoke && !inSpeech) || tooLong)
            endUtterance(heard);
    }

    // Replaces the word loop. Script words come first and common words after them, which is the
    // order `vocabulary` shows. Throws when no word is in the dictionary, which also keeps the
    // division by the vocabulary's size below from meeting zero.
    void search(const std::vector<QString>& words)
    {
        vocabulary.clear();
        QSet<QString> seen;
        const auto add = [&](const QString& word) {
            if (word.isEmpty() || seen.contains(word))
                return;
            // Noted before the lookup, so a repeated word the dictionary lacks is looked up only
            // once.
            seen.insert(word);
            const QByteArray utf8 = word.toUtf8();
            char* pronunciation = ps_lookup_word(decoder, utf8.constData());
            if (!pronunciation)
                return;
            // The lookup hands over an allocated string. Only its presence matters here.
            ckd_free(pronunciation);
            vocabulary.push_back(word);
        };
        for (const QString& word : words)
            add(word.toLower());
        for (const char* word : kCommonWords)
            add(QString::fromLatin1(word));
        if (vocabulary.empty())
            throw SpeechError("no word to listen for");
        // A loop: from the start state any word leads to the end state, which leads back
        // (without a word) to the start; every word is as likely as the others. (Built
        // here rather than parsed from a grammar: the grammar parser leaks.)
        logmath_t* logmath = ps_get_logmath(decoder);
        const float languageWeight = static_cast<float>(cmd_ln_float32_r(config, "-lw"));
        fsg_model_t* loop = fsg_model_init("loop", logmath, languageWeight, 2);
        loop->start_state = 0;
        loop->final_state = 1;
        // Each of N words gets probability 1/N, as a logarithm in the decoder's own base, scaled
        // by the language weight the decoder was configured with. With 200 words and a weight of
        // 10 that is ten times the logarithm of 0.005.
        const int32 each =
            static_cast<int32>(logmath_log(logmath, 1.0 / static_cast<double>(vocabulary.size())) * languageWeight);
        for (const QString& word : vocabulary) {
            const int id = fsg_model_word_add(loop, word.toUtf8().constData());
            fsg_model_trans_add(loop, 0, 1, each, id);
        }
        fsg_model_null_trans_add(loop, 1, 0, 0);
        // The decoder does not change its search in the middle of an utterance, so an open one is
        // ended first and its result is left unread.
        if (inUtterance) {
            ps_end_utt(decoder);
            inUtterance = false;
        }
        const int set = ps_set_fsg(decoder, "loop", loop);
        // The decoder holds its own reference to the loop. Ours is released before the result is
        // checked, so a refusal does not leak it.
        fsg_model_free(loop);
        if (set < 0 || ps_set_search(decoder, "loop") < 0)
            throw SpeechError("the word loop was refused");
    }
};

StreamingRecognizer::StreamingRecognizer(const SpeechModel& model, const std::vector<QString>& words)
    : decoder_(std::make_unique<Decoder>())
{
    // Comes before any pocketsphinx call, because the library is bound on first use.
    if (const auto problem = libraryProblem())
        throw SpeechError("speech recognition cannot run: " + *problem);
    if (!isInstalled(model))
        throw SpeechError("the speech model is missing");
    const QByteArray hmm = QFile::encodeName(model.acousticModel);
    const QByteArray dict = QFile::encodeName(model.dictionary);
    // A loop of words gives every word the same chance: a strong word insertion penalty
    // and a heavier language weight keep short words ("a", "to") from filling pauses.
    decoder_->config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-dict", dict.constData(),
                                   "-wip", "0.01", "-lw", "10", "-logfn", "/dev/null", nullptr);
    if (!decoder_->config)
        throw SpeechError("the speech decoder's settings were refused");
    decoder_->decoder = ps_init(decoder_->config);
    if (!decoder_->decoder)
        throw SpeechError("the speech model could not be loaded");
    decoder_->search(words);
}

// Defined here, where `Decoder` is a complete type that `unique_ptr` can delete.
StreamingRecognizer::~StreamingRecognizer() = default;

void StreamingRecognizer::setWords(const std::vector<QString>& words)
{
    // Sound queued under the old words is not decoded against the new ones.
    decoder_->pending.clear();
    decoder_->search(words);
}

const std::vector<QString>& StreamingRecognizer::vocabulary() const { return decoder_->vocabulary; }

// Samples short of a block wait for the next call. Two calls of 1000 samples give nothing at
// first, then one block of 1600 with 400 left over. One call may return several hypotheses, even a
// volatile and a final one from the same block.
std::vector<StreamingRecognizer::Hypothesis> StreamingRecognizer::hear(std::span<const std::int16_t> samples)
{
    std::vector<Hypothesis> heard;
    auto& pending = decoder_->pending;
    pending.insert(pending.end(), samples.begin(), samples.end());
    std::size_t used = 0;
    while (pending.size() - used >= blockSamples) {
        decoder_->block(std::span(pending).subspan(used, blockSamples), heard);
        used += blockSamples;
    }
    // Erased once after the loop, not per block, so the remaining samples move only once.
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
    return heard;
}

std::vector<StreamingRecognizer::Hypothesis> StreamingRecognizer::finish()
{
    std::vector<Hypothesis> heard;
    if (!decoder_->pending.empty()) {
        // The tail is shorter than a block. It may open an utterance, or close the current one; in
        // the latter case `endUtterance` below adds nothing.
        decoder_->block(decoder_->pending, heard);
        decoder_->pending.clear();
    }
    decoder_->endUtterance(heard);
    return heard;
}

// Keeps the loaded model and the word loop, so hearing can go on at once.
void StreamingRecognizer::reset()
{
    decoder_->pending.clear();
    if (decoder_->inUtterance) {
        ps_end_utt(decoder_->decoder);
        decoder_->inUtterance = false;
    }
    decoder_->lastHypothesis.clear();
}

const std::vector<QString>& StreamingRecognizer::commonWords()
{
    static const std::vector<QString> words = [] {
        std::vector<QString> made;
        for (const char* word : kCommonWords)
            made.push_back(QString::fromLatin1(word));
        return made;
    }();
    return words;
}

std::vector<QString> StreamingRecognizer::dictionaryWords(const QString& text)
{
    std::vector<QString> words;
    QSet<QString> seen;
    // Normalizes one word and keeps it if it is new and not empty.
    const auto keep = [&](QString word) {
        word = word.toLower();
        // The typographic apostrophe becomes the plain one the dictionary uses, so both spellings
        // of "don't" match.
        word.replace(QChar(0x2019), QLatin1Char('\''));
        QString cleaned;
        for (const QChar c : word)
            if (c.isLetterOrNumber() || c == QLatin1Char('\''))
                cleaned.append(c);
        // Apostrophes at the edges are quotation marks here: 'hello' in single quotes gives hello.
        while (cleaned.startsWith(QLatin1Char('\'')))
            cleaned.remove(0, 1);
        while (cleaned.endsWith(QLatin1Char('\'')))
            cleaned.chop(1);
        if (!cleaned.isEmpty() && !seen.contains(cleaned)) {
            seen.insert(cleaned);
            words.push_back(cleaned);
        }
    };
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    qsizetype start = 0;
    // `start` moves on even when a piece is skipped, so spaces and punctuation between words never
    // join the next piece.
    for (qsizetype end = finder.toNextBoundary(); end >= 0; start = end, end = finder.toNextBoundary()) {
        if (!(finder.boundaryReasons() & QTextBoundaryFinder::EndOfItem))
            continue;
        const QString piece = text.mid(start, end - start);
        // Only pieces made wholly of digits are spelled out; "3d" stays as it is.
        bool digits = !piece.isEmpty();
        for (const QChar c : piece)
            digits = digits && c.isDigit();
        if (!digits) {
            keep(piece);
            continue;
        }
        const QString spelled = spelledNumber(piece);
        if (spelled.isEmpty()) {
            keep(piece);
            continue;
        }
        // ICU joins tens and units with a hyphen: "twenty-five" becomes two words, each a
        // dictionary entry of its own.
        for (const QString& part : spelled.split(QRegularExpression(QStringLiteral("[\\s\\-]+")), Qt::SkipEmptyParts))
            keep(part);
    }
    return words;
}

bool isInstalled(const SpeechModel& model)
{
    // The language model is not checked, since the word loop takes its place. `mdef` stands for
    // the whole acoustic model folder.
    return QFile::exists(model.dictionary) && QFile::exists(model.acousticModel + QStringLiteral("/mdef"));
}

} // namespace speech
