// Feeds arbitrary bytes to the composition readers as a media file: the video track
// reader seeks in and decodes its first streams (for a while leaving out the pictures
// nothing refers to), the audio reader mixes them at another speed and volume, as an
// export or the player would; and to the check of a take's pictures that the intake
// makes. A picture the video reader hands out as an image is of the size it was asked
// to scale to; one of another size is a finding.
#include "platform/media/CompositionAudioReader.h"
#include "platform/media/MediaError.h"
#include "platform/media/PictureCheck.h"
#include "platform/media/VideoTrackReader.h"
#include "platform/runtime/testing/ScratchFolder.h"

#include <QFile>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

std::shared_ptr<media::AssetTrack> trackOf(const QString& path, int stream, media::MediaType type)
{
    auto track = std::make_shared<media::AssetTrack>();
    track->trackID = stream + 1;
    track->url = QUrl::fromLocalFile(path);
    track->streamIndex = stream;
    track->mediaType = type;
    track->timeRange = {media::MediaTime::zero(), media::MediaTime(1, 1)};
    return track;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const QString path = runtime::test::scratchPath(QStringLiteral("media-readers.bin"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    try {
        media::checkTakePictures(QUrl::fromLocalFile(path), nullptr);
    } catch (const media::MediaError&) {
    }
    for (int stream = 0; stream < 2; ++stream) {
        try {
            media::VideoTrackReader reader(*trackOf(path, stream, media::MediaType::video),
                                           {.cachedFrames = 2, .threads = 1, .outputSize = QSize(32, 32)});
            // Forward, back across a key frame, and past the end; as decoded pictures
            // and as images, a cached frame converted late.
            // Then on with only the pictures others refer to, at drawn times and between
            // them, and back to all of them;
            // then a time readied before it is read.
            int ask = 0;
            const auto read = [&](const media::MediaTime& time) {
                if (const auto frame = reader.frameAt(time, ask++ % 2 ? media::PictureForm::image : media::PictureForm::decoded);
                    frame && !frame->image.isNull() && frame->image.size() != QSize(32, 32))
                    std::abort();
            };
            for (const auto& time : {media::MediaTime(1, 10), media::MediaTime(1, 10), media::MediaTime(1, 2),
                                     media::MediaTime(0, 1), media::MediaTime(30, 1)})
                read(time);
            reader.setDecodingFewer(true);
            read(media::MediaTime(1, 5));
            reader.setDrawnEvery(media::MediaTime(1, 30));
            read(media::MediaTime(2, 5));
            // Between those drawn times, as another cut's are: just ahead, then just behind.
            read(media::MediaTime(2, 5) + media::MediaTime(1, 20));
            read(media::MediaTime(2, 5) + media::MediaTime(1, 60));
            reader.setDecodingFewer(false);
            read(media::MediaTime(3, 10));
            // Readied a step at a time ahead of the read, as a player readies a cut.
            for (int step = 0; step < 64 && !reader.prepare(media::MediaTime(7, 10)); ++step) {
            }
            read(media::MediaTime(7, 10));
        } catch (const media::MediaError&) {
        }
        try {
            // Answering a picture's start before the next picture is decoded, as
            // thumbnails are read: on its start, just after it, on, back and past the end.
            media::VideoTrackReader reader(*trackOf(path, stream, media::MediaType::video),
                                           {.cachedFrames = 2, .threads = 1, .outputSize = QSize(32, 32),
                                            .answersOnPictureStart = true});
            for (const auto& time : {media::MediaTime(0, 1), media::MediaTime(1, 60), media::MediaTime(1, 2),
                                     media::MediaTime(1, 10), media::MediaTime(30, 1)})
                if (const auto frame = reader.frameAt(time); frame && frame->image.size() != QSize(32, 32))
                    std::abort();
        } catch (const media::MediaError&) {
        }
        try {
            auto composition = std::make_shared<media::Composition>();
            const auto track = composition->addMutableTrack(media::MediaType::audio);
            track->insertTimeRange({media::MediaTime::zero(), media::MediaTime(1, 2)},
                                   trackOf(path, stream, media::MediaType::audio), media::MediaTime::zero());
            track->scaleTimeRange({media::MediaTime::zero(), media::MediaTime(1, 2)}, media::MediaTime(1, 4));
            media::AudioMixInputParameters parameters(track->trackID());
            parameters.setVolumeRamp(0, 1, {media::MediaTime::zero(), media::MediaTime(1, 4)});
            auto mix = std::make_shared<media::AudioMix>();
            mix->setInputParameters({parameters});
            media::CompositionAudioReader reader(composition, mix, {media::MediaTime::zero(), media::MediaTime(1, 4)});
            std::vector<float> chunk;
            while (reader.read(chunk, 4096)) {
            }
        } catch (const media::MediaError&) {
        }
    }
    return 0;
}
