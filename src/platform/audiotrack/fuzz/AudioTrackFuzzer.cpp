// Feeds arbitrary bytes, as a movie file, to the audio-track readers: the probe, the
// copy and the encode. Each either fails or makes a file; a crash, a sanitizer report
// or an exception other than the probe's std::runtime_error is a finding.

#include "platform/audiotrack/AudioTrackFiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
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
    audiotrack::copyTrack(movie, dir.filePath("copy.m4a"));
    audiotrack::encode(movie, dir.filePath("encoded.m4a"), 48000, [] { return false; });
    return 0;
}
