#pragma once
// Offline speech to words over pocketsphinx and its US English model: the words of
// 16 kHz mono 16-bit audio, or of a media file's first audio track, each with the
// seconds it is spoken at, in order.
//
//   speech::Recognizer recognizer;                   // loads the model; throws SpeechError
//   auto words = recognizer.recognizeFile(path, cancelled);
//   for (const auto& word : words) ... word.text, word.start, word.end ...
//
// Every input's times count from its own start, pauses included, however many inputs
// the recognizer has heard before; a file's sound is placed by its own times (a late
// start or a gap counts as silence, sound before zero is left out). Long pauses are not
// decoded (the decoder's cost follows what it hears): a stretch well below its
// surroundings' floor of loudness is passed over but for its edges, and the words after
// it keep their places. Loading the model takes a while: keep a recognizer
// and reuse it. One recognizer belongs to one thread at a time; two recognizers may run
// at once. `cancelled` is asked between blocks of audio; a cancelled run gives
// SpeechError.
//
// The audio is outside data: files open only as regular local files (through the audio
// layer's reader), and at most the longest take's audio (`runtime::longestTakeSeconds`) is
// heard: longer audio is cut there.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <QString>

namespace speech {

class SpeechError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RecognizedWord {
    QString text; // lower case, as the dictionary spells it
    double start = 0; // seconds from the start of the audio
    double end = 0;

    bool operator==(const RecognizedWord&) const = default;
};

// Where a model's three parts lie.
struct SpeechModel {
    QString acousticModel;
    QString languageModel;
    QString dictionary;

    // The Debian package's US English model.
    static SpeechModel usEnglish();
};

// Why no recognizer can run here: the decoder's library (pocketsphinx, bound on first
// use) is missing or damaged, in the words that name it; none when they can. Any thread;
// loads the library when it is whole. A recognizer made without it throws SpeechError.
std::optional<std::string> libraryProblem();

class Recognizer {
public:
    static constexpr int sampleRate = 16000;

    explicit Recognizer(const SpeechModel& model = SpeechModel::usEnglish());
    ~Recognizer();
    Recognizer(const Recognizer&) = delete;
    Recognizer& operator=(const Recognizer&) = delete;

    std::vector<RecognizedWord> recognize(std::span<const std::int16_t> samples,
                                          const std::function<bool()>& cancelled = {});
    // Throws SpeechError when the file has no audio track that decodes.
    std::vector<RecognizedWord> recognizeFile(const QString& path, const std::function<bool()>& cancelled = {});

    // How much of the last input the decoder heard, in seconds: the pauses it passed over
    // are not counted.
    double heardSeconds() const;

    struct Decoder;

private:
    std::unique_ptr<Decoder> decoder_;
};

// The word a dictionary entry stands for: alternate pronunciations ("read(2)") are the
// same word; fillers and silences ("<sil>", "[noise]", "++um++") stand for none.
std::optional<QString> dictionaryWord(const char* entry);

} // namespace speech
