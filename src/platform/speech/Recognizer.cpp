#include "platform/speech/Recognizer.h"

#include "platform/audio/AudioTrackReader.h"
#include "platform/runtime/LongestTake.h"
#include "platform/media/MediaError.h"
#include "platform/ondemand/OnDemand.h"

#include <pocketsphinx.h>

#include <QFile>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>

namespace speech {

namespace {

// Audio is taken in half-second blocks, so cancelling is answered quickly, and an
// utterance ends every 30 s, so a long recording never grows one search without
// bound. A word spoken across such a boundary may be heard as two.
constexpr std::size_t blockSamples = Recognizer::sampleRate / 2;
constexpr std::size_t utteranceSamples = std::size_t(Recognizer::sampleRate) * 30;
constexpr std::size_t maximumSamples = std::size_t(runtime::longestTakeSeconds) * Recognizer::sampleRate;

// A media file may hold video before its audio; the first streams are tried in order.
constexpr int streamsTried = 8;

// Long silences are not decoded: the decoder's cost follows the audio it hears, and a
// long take is mostly pauses. Loudness is judged in 10 ms frames against the quietest
// frame of the last ten seconds (the room's floor): a frame well above it, and above
// digital near-silence, is voiced. The half second after voice and the third of a
// second before it are always heard, so a pause shorter than those together is heard
// whole and a word's quiet edges are never cut; what a pause holds beyond them is left
// out, and the next utterance starts where its audio lies, so the words keep their
// times.
constexpr std::size_t gateFrame = Recognizer::sampleRate / 100;
constexpr std::size_t floorFrames = 1000;
constexpr double aboveFloor = 4;        // 12 dB
constexpr double quietest = 32768e-3;   // -60 dBFS, as an RMS in sample units
constexpr std::size_t keptAfter = Recognizer::sampleRate / 2;
constexpr std::size_t keptBefore = Recognizer::sampleRate / 3;

// Decides, frame by frame, which samples are heard; hands them on with their place.
class SilenceGate {
public:
    using Hear = std::function<void(std::span<const std::int16_t> samples, std::size_t at)>;

    void begin()
    {
        partial_.clear();
        floor_.clear();
        frames_ = 0;
        held_.clear();
        holding_ = true;
        sinceVoice_ = 0;
        position_ = 0;
    }

    // The place of the next sample, in samples from the input's start.
    std::size_t position() const { return position_ + partial_.size(); }

    void push(std::span<const std::int16_t> samples, const Hear& hear)
    {
        while (!samples.empty()) {
            const std::size_t take = std::min(samples.size(), gateFrame - partial_.size());
            partial_.insert(partial_.end(), samples.begin(), samples.begin() + std::ptrdiff_t(take));
            samples = samples.subspan(take);
            if (partial_.size() == gateFrame)
                frame(hear);
        }
    }

    // `count` samples of no sound at all (a late start, a gap in the file's times):
    // silent, and no part of the room's floor.
    void pushSilence(std::size_t count, const Hear& hear)
    {
        if (!partial_.empty()) {
            const std::size_t fill = std::min(count, gateFrame - partial_.size());
            partial_.insert(partial_.end(), fill, 0);
            count -= fill;
            if (partial_.size() < gateFrame)
                return;
            frame(hear);
        }
        // Heard while the half second after voice lasts; beyond it only held, and of
        // what is held only the last third of a second is kept.
        static const std::vector<std::int16_t> zeros(gateFrame, 0);
        while (count >= gateFrame && !holding_) {
            silent(zeros, hear);
            count -= gateFrame;
        }
        const std::size_t whole = count - count % gateFrame;
        holdZeros(whole);
        count -= whole;
        partial_.assign(count, 0);
    }

    // The last part of a frame is judged on its own.
    void finish(const Hear& hear)
    {
        if (!partial_.empty())
            frame(hear);
    }

private:
    void frame(const Hear& hear)
    {
        double energy = 0;
        for (const std::int16_t sample : partial_)
            energy += double(sample) * double(sample);
        const double rms = std::sqrt(energy / double(partial_.size()));
        // The quietest frame of the window: a deque of rising levels.
        while (!floor_.empty() && floor_.back().second >= rms)
            floor_.pop_back();
        floor_.emplace_back(frames_, rms);
        if (floor_.front().first + floorFrames <= frames_)
            floor_.pop_front();
        ++frames_;
        const bool voiced = rms > std::max(quietest, floor_.front().second * aboveFloor);
        if (voiced)
            loud(partial_, hear);
        else
            silent(partial_, hear);
        partial_.clear();
    }

    void loud(std::span<const std::int16_t> samples, const Hear& hear)
    {
        if (holding_) {
            holding_ = false;
            if (!held_.empty()) {
                const std::vector<std::int16_t> before(held_.begin(), held_.end());
                hear(before, position_ - held_.size());
            }
            held_.clear();
        }
        hear(samples, position_);
        position_ += samples.size();
        sinceVoice_ = 0;
    }

    void silent(std::span<const std::int16_t> samples, const Hear& hear)
    {
        if (!holding_ && sinceVoice_ < keptAfter) {
            hear(samples, position_);
            sinceVoice_ += samples.size();
            position_ += samples.size();
            return;
        }
        holding_ = true;
        held_.insert(held_.end(), samples.begin(), samples.end());
        position_ += samples.size();
        trimHeld();
    }

    void holdZeros(std::size_t count)
    {
        if (count == 0)
            return;
        holding_ = true;
        held_.insert(held_.end(), std::min(count, keptBefore), 0);
        position_ += count;
        trimHeld();
    }

    void trimHeld()
    {
        if (held_.size() > keptBefore)
            held_.erase(held_.begin(), held_.begin() + std::ptrdiff_t(held_.size() - keptBefore));
    }

    std::vector<std::int16_t> partial_;
    std::deque<std::pair<std::size_t, double>> floor_;
    std::size_t frames_ = 0;
    // Silence not yet heard, up to the next voice: it ends where the input stands.
    std::deque<std::int16_t> held_;
    bool holding_ = true;
    std::size_t sinceVoice_ = 0;
    std::size_t position_ = 0;
};

} // namespace

std::optional<std::string> libraryProblem()
{
    if (const auto problem = ondemand::load("pocketsphinx"))
        return problem->text();
    return std::nullopt;
}

SpeechModel SpeechModel::usEnglish()
{
    const QString folder = QStringLiteral("/usr/share/pocketsphinx/model/en-us/");
    return {folder + QStringLiteral("en-us"), folder + QStringLiteral("en-us.lm.bin"),
            folder + QStringLiteral("cmudict-en-us.dict")};
}

std::optional<QString> dictionaryWord(const char* entry)
{
    if (!entry || !*entry)
        return std::nullopt;
    QString word = QString::fromUtf8(entry);
    if (word.startsWith(u'<') || word.startsWith(u'[') || word.startsWith(u'+'))
        return std::nullopt;
    if (const auto open = word.indexOf(u'('); open > 0 && word.endsWith(u')'))
        word.truncate(open);
    if (word.isEmpty())
        return std::nullopt;
    return word;
}

struct Recognizer::Decoder {
    cmd_ln_t* config = nullptr;
    ps_decoder_t* decoder = nullptr;
    double framesPerSecond = 100;
    SilenceGate gate;
    bool inUtterance = false;
    std::size_t utteranceStart = 0; // where the utterance's first sample lies in the input
    std::size_t utteranceHeard = 0;
    std::size_t heard = 0; // samples decoded of this input
    std::vector<RecognizedWord> words;

    ~Decoder()
    {
        if (decoder)
            ps_free(decoder);
        if (config)
            cmd_ln_free_r(config);
    }

    void begin()
    {
        words.clear();
        gate.begin();
        inUtterance = false;
        utteranceStart = 0;
        utteranceHeard = 0;
        heard = 0;
    }

    void endUtterance()
    {
        if (!inUtterance)
            return;
        inUtterance = false;
        if (ps_end_utt(decoder) < 0)
            throw SpeechError("the speech decoder could not finish an utterance");
        const double offset = double(utteranceStart) / Recognizer::sampleRate;
        for (ps_seg_t* segment = ps_seg_iter(decoder); segment; segment = ps_seg_next(segment)) {
            const auto word = dictionaryWord(ps_seg_word(segment));
            if (!word)
                continue;
            int first = 0, last = 0;
            ps_seg_frames(segment, &first, &last);
            words.push_back({*word, offset + first / framesPerSecond, offset + (last + 1) / framesPerSecond});
        }
    }

    // Decodes samples that lie at `at` in the input; what does not follow on from the
    // utterance's last sample starts a new one there.
    void decode(std::span<const std::int16_t> samples, std::size_t at)
    {
        if (inUtterance && at != utteranceStart + utteranceHeard)
            endUtterance();
        while (!samples.empty() && at < maximumSamples) {
            if (!inUtterance) {
                // The decoder counts its frames from the start of a stream, across
                // utterances and across inputs; a new stream for every utterance keeps
                // its words' frames relative to the utterance, whose place in the
                // input is kept here.
                if (ps_start_stream(decoder) < 0 || ps_start_utt(decoder) < 0)
                    throw SpeechError("the speech decoder could not start an utterance");
                inUtterance = true;
                utteranceStart = at;
                utteranceHeard = 0;
            }
            const std::size_t count = std::min({samples.size(), utteranceSamples - utteranceHeard, maximumSamples - at});
            if (ps_process_raw(decoder, samples.data(), count, FALSE, FALSE) < 0)
                throw SpeechError("the speech decoder refused the audio");
            utteranceHeard += count;
            heard += count;
            at += count;
            samples = samples.subspan(count);
            if (utteranceHeard >= utteranceSamples)
                endUtterance();
        }
    }

    // Hears samples through the gate, up to the limit; false once it is reached.
    bool hear(std::span<const std::int16_t> samples)
    {
        const std::size_t room = maximumSamples - std::min(gate.position(), maximumSamples);
        gate.push(samples.first(std::min(samples.size(), room)), toDecoder());
        return gate.position() < maximumSamples;
    }

    bool hearSilence(std::size_t count)
    {
        const std::size_t room = maximumSamples - std::min(gate.position(), maximumSamples);
        gate.pushSilence(std::min(count, room), toDecoder());
        return gate.position() < maximumSamples;
    }

    void finish()
    {
        gate.finish(toDecoder());
        endUtterance();
    }

    SilenceGate::Hear toDecoder()
    {
        return [this](std::span<const std::int16_t> samples, std::size_t at) { decode(samples, at); };
    }
};

Recognizer::Recognizer(const SpeechModel& model)
    : decoder_(std::make_unique<Decoder>())
{
    if (const auto problem = libraryProblem())
        throw SpeechError("speech recognition cannot run: " + *problem);
    for (const auto& path : {model.languageModel, model.dictionary})
        if (!QFile::exists(path))
            throw SpeechError("the speech model is missing: " + path.toStdString());
    const QByteArray hmm = QFile::encodeName(model.acousticModel);
    const QByteArray lm = QFile::encodeName(model.languageModel);
    const QByteArray dict = QFile::encodeName(model.dictionary);
    // The decoder's progress notes would flood the log; they go nowhere. Silence stays
    // in: with it removed, the frames of an utterance that holds pauses no longer count
    // from the utterance's start, and every word after the first pause comes back late.
    decoder_->config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm", lm.constData(), "-dict",
                                   dict.constData(), "-remove_silence", "no", "-logfn", "/dev/null", nullptr);
    if (!decoder_->config)
        throw SpeechError("the speech decoder's settings were refused");
    decoder_->decoder = ps_init(decoder_->config);
    if (!decoder_->decoder)
        throw SpeechError("the speech model could not be loaded");
    decoder_->framesPerSecond = std::max(1, int(cmd_ln_int32_r(decoder_->config, "-frate")));
}

Recognizer::~Recognizer() = default;

double Recognizer::heardSeconds() const { return double(decoder_->heard) / sampleRate; }

std::vector<RecognizedWord> Recognizer::recognize(std::span<const std::int16_t> samples,
                                                  const std::function<bool()>& cancelled)
{
    auto& d = *decoder_;
    d.begin();
    while (!samples.empty()) {
        if (cancelled && cancelled()) {
            d.endUtterance();
            throw SpeechError("cancelled");
        }
        const auto block = samples.first(std::min(samples.size(), blockSamples));
        samples = samples.subspan(block.size());
        if (!d.hear(block))
            break;
    }
    d.finish();
    return std::move(d.words);
}

std::vector<RecognizedWord> Recognizer::recognizeFile(const QString& path, const std::function<bool()>& cancelled)
{
    for (int stream = 0; stream < streamsTried; ++stream) {
        media::AssetTrack track;
        track.url = QUrl::fromLocalFile(path);
        track.streamIndex = stream;
        std::unique_ptr<audio::AudioTrackReader> reader;
        try {
            reader = std::make_unique<audio::AudioTrackReader>(track);
        } catch (const media::MediaError&) {
            continue; // no audio in this stream (or none at all)
        }
        if (!reader->setOutput(1, sampleRate))
            continue;
        reader->startReading();

        auto& d = *decoder_;
        d.begin();
        std::vector<std::int16_t> block;
        bool listening = true;
        while (listening) {
            if (cancelled && cancelled()) {
                reader->cancelReading();
                d.endUtterance();
                throw SpeechError("cancelled");
            }
            auto buffer = reader->copyNextSampleBuffer();
            if (!buffer)
                break;
            // Heard where the file's times put it: a late start or a gap is silence,
            // sound before zero or overlapping is left out.
            const auto placed = audio::placeBuffer(*buffer, 1, sampleRate, d.gate.position());
            if (placed.silence > 0 && !d.hearSilence(std::size_t(placed.silence)))
                break;
            block.resize(buffer->samples.size() - placed.dropped);
            std::transform(buffer->samples.begin() + std::ptrdiff_t(placed.dropped), buffer->samples.end(), block.begin(),
                           [](float sample) {
                               const float clamped = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
                               return std::int16_t(std::lrint(clamped * 32767.0f));
                           });
            listening = d.hear(block);
        }
        d.finish();
        if (reader->status() == audio::AudioTrackReader::Status::failed)
            throw SpeechError("the audio track could not be decoded");
        return std::move(d.words);
    }
    throw SpeechError("the file has no audio track");
}

} // namespace speech
