// Feeds arbitrary bytes, as a movie file, to the audio-track readers: the probe, the
// copy and the encode. Each either fails and leaves no file, or makes a file that holds
// something; a crash, a sanitizer report, an exception other than the probe's
// std::runtime_error, or another outcome is a finding.

#include "platform/audiotrack/AudioTrackFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString movie = dir.filePath("movie");
    {
        QFile file(movie);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    try {
        if (!audiotrack::probe(movie).hasAudio)
            return 0;
    } catch (const std::runtime_error&) {
        return 0;
    }
    const auto keptAsSaid = [](bool made, const QString& file) {
        const QFileInfo info(file);
        const bool kept = made ? info.isFile() && info.size() > 0 : !info.exists();
        QFile::remove(file);
        return kept;
    };
    const QString copy = dir.filePath("copy.m4a");
    if (!keptAsSaid(audiotrack::copyTrack(movie, copy), copy))
        std::abort();
    // A few bytes may place a sound hours into the timeline, whose silence is encoded as
    // a real take's would be: each input gets a second, as a user's cancel would.
    const QString encoded = dir.filePath("encoded.m4a");
    QElapsedTimer started;
    started.start();
    if (!keptAsSaid(audiotrack::encode(movie, encoded, 48000, [&] { return started.elapsed() > 1000; }), encoded))
        std::abort();
    return 0;
}
