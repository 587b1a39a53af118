// Feeds arbitrary bytes to the audio track reader as a media file and decodes what it
// finds in its first streams, the first to 48 kHz stereo and the second to mono. Every
// buffer holds whole frames of the channels asked for; one that does not is a finding.
#include "platform/audio/AudioTrackReader.h"
#include "platform/media/MediaError.h"
#include "platform/runtime/testing/ScratchFolder.h"

#include <QFile>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString path = runtime::test::scratchPath(QStringLiteral("audio-track.bin"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    for (int stream = 0; stream < 2; ++stream) {
        media::AssetTrack track;
        track.url = QUrl::fromLocalFile(path);
        track.streamIndex = stream;
        try {
            audio::AudioTrackReader reader(track);
            // The first stream in stereo (most inputs have no second), the second in mono.
            const int channels = 2 - stream;
            if (!reader.setOutput(channels, 48000))
                continue;
            reader.startReading();
            // Bounded, so one input cannot stall the run.
            for (int buffers = 0; buffers < 256; ++buffers) {
                const auto buffer = reader.copyNextSampleBuffer();
                if (!buffer)
                    break;
                if (buffer->samples.size() % std::size_t(channels) != 0)
                    std::abort();
            }
        } catch (const media::MediaError&) {
        }
    }
    return 0;
}
