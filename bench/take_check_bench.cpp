// What the check before a small take is sent as it is costs at intake: a 3-minute 720p
// take and a 10-minute 540p one (key pictures every 2 s, phone-like data rates), made by
// ffmpeg in a temporary folder, or the takes named on the command line, each checked
// three times in turn; prints the seconds of each round.
//
//   taskset -c 12,13 build/bench/take_check_bench [take ...]
#include "platform/media/PictureCheck.h"

#include "temporary_folder.h"

#include <chrono>
#include <cstdio>

#include <QProcess>
#include <QStringList>
#include <QUrl>

namespace {

bool makeTake(const QString& path, const QString& size, int seconds, const QString& rate)
{
    const QString length = QString::number(seconds);
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {"-v", "error", "-nostdin", "-y", "-f", "lavfi", "-i",
                  QStringLiteral("testsrc2=size=%1:rate=30:duration=%2").arg(size, length), "-f", "lavfi", "-i",
                  "sine=frequency=440:duration=" + length, "-c:v", "libx264", "-preset", "veryfast", "-b:v", rate, "-g",
                  "60", "-pix_fmt", "yuv420p", "-c:a", "aac", "-movflags", "+faststart", path});
    return ffmpeg.waitForFinished(-1) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

} // namespace

int main(int argc, char** argv)
{
    bench::TemporaryFolder folder;
    QStringList takes;
    for (int i = 1; i < argc; ++i)
        takes << QString::fromLocal8Bit(argv[i]);
    if (takes.isEmpty()) {
        takes << folder.filePath("720p-3min.mp4") << folder.filePath("540p-10min.mp4");
        if (!makeTake(takes[0], "1280x720", 180, "3M") || !makeTake(takes[1], "960x540", 600, "2M")) {
            std::fprintf(stderr, "ffmpeg could not make the takes\n");
            return 1;
        }
    }
    for (int round = 1; round <= 3; ++round) {
        for (const QString& take : takes) {
            const auto start = std::chrono::steady_clock::now();
            try {
                media::checkTakePictures(QUrl::fromLocalFile(take), nullptr);
            } catch (const std::exception& error) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(take), error.what());
                return 1;
            }
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            std::printf("round %d  %-60s %.3f s\n", round, qPrintable(take), took.count());
            std::fflush(stdout);
        }
    }
    return 0;
}
