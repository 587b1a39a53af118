#pragma once
// Speech to words as it is spoken, over pocketsphinx's US English acoustic model and
// dictionary: 16 kHz mono 16-bit sound is heard in 100 ms blocks against a word loop
// (any sequence of the given words and about 140 common English words that the
// dictionary knows). Each block that changes the best guess gives a volatile
// hypothesis; the utterance ends, with a final hypothesis, when the voice detector
// falls silent or after 10 s of speech.
//
//   speech::StreamingRecognizer recognizer(speech::SpeechModel::usEnglish(), scriptWords);  // throws SpeechError
//   for (const auto& hypothesis : recognizer.hear(samples)) ... hypothesis.text, hypothesis.isFinal ...
//   for (const auto& hypothesis : recognizer.finish()) ...
//
// Loading takes a while (the dictionary): keep one and `reset` it between runs. One
// thread at a time. The sound is outside data: any samples are taken, a block at a time.

#include "platform/speech/Recognizer.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace speech {

class StreamingRecognizer {
public:
    static constexpr int sampleRate = Recognizer::sampleRate;
    // 100 ms.
    static constexpr std::size_t blockSamples = sampleRate / 10;
    // An utterance ends after this much sound even while the voice goes on.
    static constexpr double longestUtterance = 10;

    struct Hypothesis {
        // The words heard so far in the utterance, lower case, separated by spaces.
        QString text;
        bool isFinal = false;
        bool operator==(const Hypothesis&) const = default;
    };

    // Throws SpeechError when the model cannot be loaded.
    StreamingRecognizer(const SpeechModel& model, const std::vector<QString>& words);
    ~StreamingRecognizer();
    StreamingRecognizer(const StreamingRecognizer&) = delete;
    StreamingRecognizer& operator=(const StreamingRecognizer&) = delete;

    // Searches a new word loop (a new script); the utterance in progress is dropped.
    void setWords(const std::vector<QString>& words);
    // The words of the loop, as the dictionary spells them, in order.
    const std::vector<QString>& vocabulary() const;

    std::vector<Hypothesis> hear(std::span<const std::int16_t> samples);
    // Ends the utterance in progress: its final hypothesis, when it heard words.
    std::vector<Hypothesis> finish();
    // Drops the utterance in progress and any sound not yet heard.
    void reset();

    // The common words always in the loop.
    static const std::vector<QString>& commonWords();
    // A script's words as the dictionary spells them: lower case, apostrophes kept,
    // whole numbers spelled out ("25" gives "twenty" and "five"), each once, in order.
    static std::vector<QString> dictionaryWords(const QString& text);

    struct Decoder;

private:
    std::unique_ptr<Decoder> decoder_;
};

// Whether the model's files are installed.
bool isInstalled(const SpeechModel& model);

} // namespace speech
