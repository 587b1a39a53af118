// Feeds arbitrary bytes to the audio track reader as a media file and decodes what it
// finds in its first streams, to 48 kHz mono and stereo.
#include "platform/audio/AudioTrackReader.h"
#include "platform/media/MediaError.h"
#include "platform/runtime/testing/ScratchFolder.h"

#include <QFile>
#include <QUrl>

#include <cstddef>
#include <cstdint>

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
            if (!reader.setOutput(stream + 1, 48000))
                continue;
            reader.startReading();
            // Bounded, so one input cannot stall the run.
            for (int buffers = 0; buffers < 256 && reader.copyNextSampleBuffer(); ++buffers) {
            }
        } catch (const media::MediaError&) {
        }
    }
    return 0;
}
