/*
 * Makes test speech by running espeak-ng to write a WAV and then ffmpeg to turn it into a movie,
 * an M4A or raw samples. Both public functions go through `run`, which blocks until the program
 * ends, and both stop at the first step that fails.
 */
#include "platform/speech/testing/SpokenMedia.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cstring>

namespace speech::test {

namespace {

// Fails when the program cannot start, takes over two minutes, crashes or exits with a code other
// than zero. `error` may be null and is written only on failure.
bool run(const QString& program, const QStringList& arguments, QString* error)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (error)
            *error = program + QStringLiteral(": ") + QString::fromUtf8(process.readAllStandardError());
        return false;
    }
    return true;
}

} // namespace

QString spokenMovie(const QString& path, const QString& sentence, const SpokenMediaOptions& options, QString* error)
{
    const QString voice = path + QStringLiteral(".voice.wav");
    // The "--" ends the options, so a sentence that begins with a dash is still spoken.
    if (!run(QStringLiteral("espeak-ng"),
             {"-v", options.voice, "-s", QString::number(options.speed), "-w", voice, "--", sentence}, error))
        return {};
    const QString delay = QString::number(int(options.leadingSilence * 1000));
    QStringList arguments = {"-v", "error", "-y"};
    // The picture has to be the first input: the sound's stream label and the "0:v" map below
    // count on it. A source that already has options takes a colon, giving
    // "color=c=gray:s=64x64:r=10"; a bare one takes an equals sign, giving
    // "testsrc2=s=64x64:r=10".
    if (options.withPicture)
        arguments << "-f" << "lavfi" << "-i"
                  << QStringLiteral("%1%2s=%3x%4:r=%5")
                         .arg(options.pictureSource,
                              options.pictureSource.contains(QLatin1Char('=')) ? QStringLiteral(":") : QStringLiteral("="))
                         .arg(options.width)
                         .arg(options.height)
                         .arg(options.frameRate);
    arguments << "-i" << voice;
    const QString sound = options.withPicture ? QStringLiteral("1:a") : QStringLiteral("0:a");
    // The padding must be finite, because the generated picture has no end and `-shortest` stops
    // the movie where the sound stops.
    const QString pad = options.minimumDuration > 0 ? QStringLiteral("whole_dur=%1").arg(options.minimumDuration)
                                                    : QStringLiteral("pad_dur=0.3");
    arguments << "-filter_complex" << QStringLiteral("[%1]adelay=%2:all=1,apad=%3[a]").arg(sound, delay, pad)
              << "-map" << "[a]";
    if (options.withPicture)
        arguments << "-map" << "0:v" << "-c:v" << "libx264" << "-preset" << "ultrafast" << "-pix_fmt" << "yuv420p";
    arguments << "-c:a" << "aac" << "-ar" << "48000" << "-ac" << "1" << "-shortest" << path;
    if (!run(QStringLiteral("ffmpeg"), arguments, error))
        return {};
    QFile::remove(voice);
    return path;
}

// Of the options only the voice, the speed and the leading silence count here. Both files lie in a
// temporary folder that is deleted on return.
std::vector<std::int16_t> spokenSamples(const QString& sentence, int sampleRate, const SpokenMediaOptions& options,
                                        QString* error)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return {};
    const QString voice = folder.filePath(QStringLiteral("voice.wav"));
    const QString raw = folder.filePath(QStringLiteral("voice.raw"));
    if (!run(QStringLiteral("espeak-ng"),
             {"-v", options.voice, "-s", QString::number(options.speed), "-w", voice, "--", sentence}, error))
        return {};
    // In whole milliseconds, as `adelay` takes it: 1.5 s gives 1500.
    const QString delay = QString::number(int(options.leadingSilence * 1000));
    // Raw output has no header, so the file's bytes are the samples themselves.
    if (!run(QStringLiteral("ffmpeg"),
             {"-v", "error", "-y", "-i", voice, "-af", QStringLiteral("adelay=%1:all=1").arg(delay), "-f", "s16le", "-ac",
              "1", "-ar", QString::number(sampleRate), raw},
             error))
        return {};
    QFile file(raw);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // Two bytes make a sample; an odd last byte would be dropped. The copy takes the little-endian
    // data as it is, so it relies on a little-endian machine.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(bytes.size()) / sizeof(std::int16_t));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(std::int16_t));
    return samples;
}

} // namespace speech::test
