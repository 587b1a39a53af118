/*
 * Turns the feed's microphone buffers into recognized text. availability checks the model, the
 * library and the script's language and remembers the script; listen then starts a task that
 * converts each buffer, lets the recognizer hear it and yields the hypotheses. Closing the feed's
 * stream is what ends a run, whether by stop, the destructor or a newer listen. Runs follow one
 * another and hand a single recognizer on through Recognizers.
 */
#include "YDVideoCapture/voice/SpeechListener.h"

#include "platform/runtime/Logger.h"
#include "platform/speech/Language.h"
#include "platform/speech/StreamingRecognizer.h"

#include <cmath>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace YDVideoCapture {

namespace {

const runtime::Logger kVoiceLog("com.yarrowdune.vovuzu", "voice");

constexpr int kRecognizerRate = speech::StreamingRecognizer::sampleRate;

struct ResamplerDeleter {
    // swr_free takes the pointer's address to null it; here that is the parameter's copy.
    void operator()(SwrContext* context) const { swr_free(&context); }
};

// Captured sound to the recognizer's 16 kHz mono 16-bit, one converter per input format.
class Converter {
public:
    // Keeps one resampler across calls, because it carries filter state from buffer to buffer. A
    // change of channel count or rate builds a new one, and sound still held in the old one is
    // lost. Throws unconvertible when the resampler cannot be set up or fails. The caller must
    // pass a buffer with samples, since the pointer is followed unchecked.
    std::vector<std::int16_t> convert(const capture::AudioBuffer& buffer)
    {
        if (!context_ || channels_ != buffer.channels || rate_ != buffer.sampleRate) {
            SwrContext* made = nullptr;
            AVChannelLayout input{};
            AVChannelLayout output{};
            av_channel_layout_default(&input, buffer.channels);
            av_channel_layout_default(&output, 1);
            const int set = swr_alloc_set_opts2(&made, &output, AV_SAMPLE_FMT_S16, kRecognizerRate, &input,
                                                AV_SAMPLE_FMT_FLT, buffer.sampleRate, 0, nullptr);
            // The resampler has its own copies of the layouts, so both are released here, ahead of
            // the check that may throw.
            av_channel_layout_uninit(&input);
            av_channel_layout_uninit(&output);
            // Ownership is taken before the checks, so a context that fails to initialize is still
            // freed.
            context_.reset(made);
            if (set < 0 || !context_ || swr_init(context_.get()) < 0) {
                // Left empty, so the next call tries the setup again instead of using a half-made
                // context.
                context_.reset();
                throw VoiceListeningError(VoiceListeningError::Code::unconvertible);
            }
            channels_ = buffer.channels;
            rate_ = buffer.sampleRate;
        }
        const int frames = buffer.frames();
        const int capacity = SpeechListener::convertedCapacity(frames, buffer.sampleRate);
        std::vector<std::int16_t> converted(static_cast<std::size_t>(capacity));
        auto* out = reinterpret_cast<std::uint8_t*>(converted.data());
        // AV_SAMPLE_FMT_FLT is interleaved, so one plane pointer covers all the channels.
        const auto* in = reinterpret_cast<const std::uint8_t*>(buffer.samples->data());
        const int made = swr_convert(context_.get(), &out, capacity, &in, frames);
        if (made < 0)
            throw VoiceListeningError(VoiceListeningError::Code::unconvertible);
        // The resampler may write fewer samples than the capacity, for instance while its filter
        // fills; the unused tail is cut off.
        converted.resize(static_cast<std::size_t>(made));
        return converted;
    }

private:
    std::unique_ptr<SwrContext, ResamplerDeleter> context_;
    int channels_ = 0;
    int rate_ = 0;
};

} // namespace

const char* VoiceListeningError::what() const noexcept
{
    return code == Code::noAudioFormat ? "VoiceListeningError.noAudioFormat" : "VoiceListeningError.unconvertible";
}

// One listening run: its task, which the next run waits for.
struct SpeechListener::Run {
    runtime::TaskHandle<void> task;
};

SpeechListener::SpeechListener(std::shared_ptr<SpeechFeed> feed) : SpeechListener(std::move(feed), Options{}) {}

SpeechListener::SpeechListener(std::shared_ptr<SpeechFeed> feed, Options options)
    : feed_(std::move(feed)), options_(std::move(options))
{
}

// Ends the stream a running task reads from. The task works on captured copies and not on this
// object, so it can finish after the listener is gone.
SpeechListener::~SpeechListener() { feed_->stop(); }

int SpeechListener::convertedCapacity(int frames, int rate)
{
    if (frames <= 0 || rate <= 0)
        return 0;
    // Rounds up, so a fraction of a sample still gets room: 1024 frames at 44100 Hz make 371.5
    // samples at 16 kHz, hence 372. The product is 64-bit because 16000 times 134218 frames
    // already exceeds an int.
    return static_cast<int>((static_cast<std::int64_t>(kRecognizerRate) * frames + rate - 1) / rate);
}

runtime::Task<VoiceAvailability> SpeechListener::availability(QString script)
{
    // Keeps the listener alive across the suspension; the object must therefore be owned by a
    // shared_ptr.
    const auto self = shared_from_this();
    // listen takes its dictionary words from this script, so availability has to run for a new
    // script before listen does. The options are copied here too, ahead of the move to the thread
    // pool.
    script_ = script;
    const speech::SpeechModel model = options_.model;
    const QLocale current = options_.current;
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    if (!speech::isInstalled(model))
        co_return VoiceAvailability::unsupportedPhone();
    // A recognizer library that is missing or damaged turns voice follow off, and only it.
    if (const auto problem = speech::libraryProblem()) {
        kVoiceLog.error("Voice follow is off: {}", runtime::pub(QString::fromStdString(*problem)));
        co_return VoiceAvailability::unsupportedPhone();
    }
    if (speech::dominantLanguage(script) != QStringLiteral("en"))
        co_return VoiceAvailability::unsupportedLanguage();
    // The user's own English when they speak it (a British user keeps en_GB), else plain English.
    const QLocale locale = current.language() == QLocale::English ? current : QLocale(QLocale::English);
    co_return VoiceAvailability::ready(locale);
}

runtime::Task<void> SpeechListener::downloadModel(QLocale)
{
    // The model comes with the system's package: there is nothing to install.
    co_return;
}

runtime::AsyncChannel<Heard> SpeechListener::listen(QLocale)
{
    runtime::AsyncChannel<Heard> heard;
    // Starting the feed also closes the earlier run's stream. Without that, the new task would
    // wait below for a run that has no reason to end.
    runtime::AsyncChannel<capture::AudioBuffer> buffers = feed_->start();
    auto run = std::make_shared<Run>();
    std::shared_ptr<Run> previous;
    {
        std::lock_guard lock(latestMutex_);
        previous = latest_;
        latest_ = run;
    }
    const auto words = speech::StreamingRecognizer::dictionaryWords(script_);
    const auto model = options_.model;
    auto recognizers = recognizers_;
    run->task = runtime::spawn(runtime::threadPoolExecutor(), [previous, heard, buffers, words, model,
                                                               recognizers]() -> runtime::Task<void> {
        // Two recognitions never run at once: the earlier one winds down first.
        if (previous) {
            // An error of the earlier run must not keep this one from starting.
            try {
                co_await previous->task.value();
            } catch (...) {
            }
        }
        std::shared_ptr<speech::StreamingRecognizer> recognizer;
        try {
            // On failure the recognizer stays null and the reader gets the error, but the task
            // goes on to drain the feed until its stream ends.
            recognizer = recognizers->take(model, words);
        } catch (const std::exception& failure) {
            kVoiceLog.error("Voice follow cannot listen: {}", runtime::pub(QString::fromUtf8(failure.what())));
            heard.finish(std::current_exception());
        }
        Converter converter;
        bool converting = recognizer != nullptr;
        while (const auto buffer = co_await buffers.next()) {
            if (!converting)
                continue; // drained, so the feed never backs up
            try {
                const auto samples = converter.convert(*buffer);
                for (const auto& hypothesis : recognizer->hear(samples))
                    if (!heard.yield(Heard{hypothesis.text, hypothesis.isFinal}).accepted)
                        converting = false;
            } catch (...) {
                // A conversion or recognition error ends the reader's stream at once; the buffers
                // that follow are skipped.
                heard.finish(std::current_exception());
                converting = false;
            }
        }
        // The feed ended (a stop, or a newer run): sound not heard yet is dropped.
        if (recognizer) {
            // Reset comes before give: once given back, the recognizer may be taken by another
            // run.
            recognizer->reset();
            recognizers->give(std::move(recognizer));
        }
        heard.finish();
    });
    return heard;
}

void SpeechListener::stop() { feed_->stop(); }

// The recognizer outlives its runs: loading the dictionary takes a while.
std::shared_ptr<speech::StreamingRecognizer>
SpeechListener::Recognizers::take(const speech::SpeechModel& model, const std::vector<QString>& words)
{
    std::shared_ptr<speech::StreamingRecognizer> recognizer;
    std::vector<QString> loaded;
    {
        std::lock_guard lock(mutex);
        // Moved out, so no second caller can get the same recognizer. If building it or changing
        // its words throws, nothing is kept and the next take builds a new one.
        recognizer = std::move(kept);
        kept.reset();
        loaded = keptWords;
    }
    if (!recognizer) {
        // Done outside the lock, which is then not held during the slow load.
        recognizer = std::make_shared<speech::StreamingRecognizer>(model, words);
    } else if (loaded != words) {
        recognizer->setWords(words);
    }
    {
        std::lock_guard lock(mutex);
        // Noted at take and not at give. This matches the kept recognizer because listen's tasks
        // wait for each other.
        keptWords = words;
    }
    return recognizer;
}

void SpeechListener::Recognizers::give(std::shared_ptr<speech::StreamingRecognizer> recognizer)
{
    std::lock_guard lock(mutex);
    kept = std::move(recognizer);
}

} // namespace YDVideoCapture
