// The recognizer on a 45-minute take that holds two minutes of speech: 32 sentences
// spoken by espeak-ng, one every 83 s, under the low hiss of a room, in the M4A the
// audio-track file would be. Aim: under 60 s of processor time, every sentence's first
// word dated within 0.13 s of where its voice starts.
#include "platform/speech/Recognizer.h"
#include "platform/speech/testing/SpokenMedia.h"
#include "temporary_folder.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QProcess>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

constexpr int rate = speech::Recognizer::sampleRate;
constexpr double takeSeconds = 45 * 60;
constexpr int sentences = 32;
constexpr double spacing = 83;

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The first sample louder than a quiet room.
std::size_t voiceStart(const std::vector<std::int16_t>& samples)
{
    const auto loud = std::find_if(samples.begin(), samples.end(), [](std::int16_t s) { return std::abs(int(s)) > 600; });
    return std::size_t(loud - samples.begin());
}

struct Take {
    QString path;
    std::vector<double> voiceStarts; // seconds
    double speechSeconds = 0;
};

// Writes the take into `folder`; empty path on failure, with the reason in `error`.
Take makeTake(const bench::TemporaryFolder& folder, QString& error)
{
    const QString lines[] = {
        QStringLiteral("Welcome back to the kitchen, today we are building a shelf."),
        QStringLiteral("First measure the wall and mark where the brackets go."),
        QStringLiteral("Drill two holes and push the plugs in with your thumb."),
        QStringLiteral("Now hold the board level and drive the screws home."),
        QStringLiteral("The spices go on the top shelf where the children cannot reach."),
        QStringLiteral("If the board sags, add a third bracket in the middle."),
        QStringLiteral("Paint it before you hang it, it is much easier that way."),
        QStringLiteral("That is all for today, thank you for watching."),
    };
    std::vector<std::vector<std::int16_t>> spoken;
    for (const QString& line : lines) {
        spoken.push_back(speech::test::spokenSamples(line, rate, {.leadingSilence = 0, .speed = 150, .voice = "en-us+klatt"},
                                                     &error));
        if (spoken.back().empty())
            return {};
    }
    Take take;
    std::vector<std::int16_t> samples(std::size_t(takeSeconds * rate), 0);
    for (int k = 0; k < sentences; ++k) {
        const auto& sentence = spoken[std::size_t(k) % spoken.size()];
        const std::size_t at = std::size_t((10 + k * spacing) * rate);
        std::copy(sentence.begin(), sentence.end(), samples.begin() + std::ptrdiff_t(at));
        take.voiceStarts.push_back(double(at + voiceStart(sentence)) / rate);
        take.speechSeconds += double(sentence.size()) / rate;
    }
    // -55 dBFS of hiss over all of it.
    std::minstd_rand noise(11);
    std::uniform_int_distribution<int> hiss(-100, 100);
    for (auto& sample : samples)
        sample = std::int16_t(std::clamp(int(sample) + hiss(noise), -32768, 32767));

    const QString raw = folder.filePath(QStringLiteral("take.raw"));
    QFile file(raw);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(reinterpret_cast<const char*>(samples.data()), qint64(samples.size() * sizeof(std::int16_t)))
               != qint64(samples.size() * sizeof(std::int16_t))) {
        error = QStringLiteral("cannot write the raw take");
        return {};
    }
    file.close();
    take.path = folder.filePath(QStringLiteral("take.m4a"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-nostdin", "-y", "-f", "s16le", "-ar", QString::number(rate), "-ac",
                                            "1", "-i", raw, "-c:a", "aac", "-ar", "48000", "-b:a", "64k", take.path});
    if (!ffmpeg.waitForFinished(600000) || ffmpeg.exitCode() != 0) {
        error = QString::fromUtf8(ffmpeg.readAllStandardError());
        return {};
    }
    QFile::remove(raw);
    return take;
}

void BM_RecognizeFortyFiveMinuteTake(benchmark::State& state)
{
    bench::TemporaryFolder folder;
    QString error;
    const Take take = makeTake(folder, error);
    if (take.path.isEmpty()) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    speech::Recognizer recognizer;
    double cpu = 0;
    std::vector<speech::RecognizedWord> words;
    for (auto _ : state) {
        const double begin = processCpuSeconds();
        words = recognizer.recognizeFile(take.path);
        cpu += processCpuSeconds() - begin;
    }
    // Each sentence's first word against where its voice starts.
    double worst = 0;
    int missed = 0;
    for (const double start : take.voiceStarts) {
        const auto first = std::find_if(words.begin(), words.end(),
                                        [&](const speech::RecognizedWord& word) { return word.end > start - 1; });
        if (first == words.end() || first->start > start + 6) {
            ++missed;
            continue;
        }
        worst = std::max(worst, std::abs(first->start - start));
    }
    state.counters["cpu_s"] = cpu / double(state.iterations());
    state.counters["speech_s"] = take.speechSeconds;
    state.counters["heard_s"] = recognizer.heardSeconds();
    state.counters["words"] = double(words.size());
    state.counters["worst_first_word_error_s"] = worst;
    state.counters["sentences_missed"] = missed;
}
BENCHMARK(BM_RecognizeFortyFiveMinuteTake)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
