#include "platform/speech/testing/SpokenMedia.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

namespace speech::test {

namespace {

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
    if (!run(QStringLiteral("espeak-ng"),
             {"-v", "en-us", "-s", QString::number(options.speed), "-w", voice, "--", sentence}, error))
        return {};
    const QString delay = QString::number(int(options.leadingSilence * 1000));
    QStringList arguments = {"-v", "error", "-y"};
    if (options.withPicture)
        arguments << "-f" << "lavfi" << "-i" << "color=c=gray:s=64x64:r=10";
    arguments << "-i" << voice;
    const QString sound = options.withPicture ? QStringLiteral("1:a") : QStringLiteral("0:a");
    arguments << "-filter_complex" << QStringLiteral("[%1]adelay=%2:all=1,apad=pad_dur=0.3[a]").arg(sound, delay)
              << "-map" << "[a]";
    if (options.withPicture)
        arguments << "-map" << "0:v" << "-c:v" << "libx264" << "-preset" << "ultrafast" << "-pix_fmt" << "yuv420p";
    arguments << "-c:a" << "aac" << "-ar" << "48000" << "-ac" << "1" << "-shortest" << path;
    if (!run(QStringLiteral("ffmpeg"), arguments, error))
        return {};
    QFile::remove(voice);
    return path;
}

} // namespace speech::test
