#pragma once
// Voice follow's listener over the offline recognizer (pocketsphinx and its US English
// model): a script can be followed when the model is installed and the script is
// English (the Compact Language Detector decides); the locale is the user's when that is
// English, else plain "en". Listening runs the streaming recognizer over the speech
// feed's buffers (brought to 16 kHz mono 16-bit with libswresample), searching a loop
// of the script's words and the most common English words, and yields a volatile
// `Heard` for every new hypothesis and a final one when the voice falls silent (or
// after 10 s).
//
//   auto listener = std::make_shared<SpeechListener>(std::make_shared<SpeechFeed>());
//   liveSession->setFrameConsumer(listener->feed());
//   auto heard = listener->listen(QLocale("en_US"));
//
// Threads: main thread; recognition runs on the thread pool, one run at a time (a new
// run begins once the previous one has wound down). The recognizer is loaded by the
// first run and kept. Releasing the listener stops its feed.

#include "YDVideoCapture/voice/SpeechFeed.h"
#include "YDVideoCapture/voice/VoiceListening.h"
#include "platform/speech/Recognizer.h"

#include <memory>
#include <mutex>
#include <vector>

namespace speech {
class StreamingRecognizer;
}

namespace YDVideoCapture {

class SpeechListener final : public VoiceListening, public std::enable_shared_from_this<SpeechListener> {
public:
    struct Options {
        speech::SpeechModel model = speech::SpeechModel::usEnglish();
        // The user's locale.
        QLocale current = QLocale::system();
    };

    explicit SpeechListener(std::shared_ptr<SpeechFeed> feed);
    SpeechListener(std::shared_ptr<SpeechFeed> feed, Options options);
    ~SpeechListener() override;

    const std::shared_ptr<SpeechFeed>& feed() const { return feed_; }

    runtime::Task<VoiceAvailability> availability(QString script) override;
    // Nothing to install here: it returns at once.
    runtime::Task<void> downloadModel(QLocale locale) override;
    runtime::AsyncChannel<Heard> listen(QLocale locale) override;
    void stop() override;

    // How many frames a 16 kHz mono buffer needs for `frames` frames at `rate`: the
    // ceiling of 16000 × frames ÷ rate.
    static int convertedCapacity(int frames, int rate);

    struct Run;
    // The recognizer, once a run loaded it, with the words it listens for; runs take it
    // and give it back, one at a time.
    struct Recognizers {
        std::mutex mutex;
        std::shared_ptr<speech::StreamingRecognizer> kept;
        std::vector<QString> keptWords;

        std::shared_ptr<speech::StreamingRecognizer> take(const speech::SpeechModel& model,
                                                          const std::vector<QString>& words);
        void give(std::shared_ptr<speech::StreamingRecognizer> recognizer);
    };

private:
    const std::shared_ptr<SpeechFeed> feed_;
    const Options options_;
    // The script asked about last: its words are what listening searches for.
    QString script_;
    std::mutex latestMutex_;
    std::shared_ptr<Run> latest_;
    const std::shared_ptr<Recognizers> recognizers_ = std::make_shared<Recognizers>();
};

} // namespace YDVideoCapture
