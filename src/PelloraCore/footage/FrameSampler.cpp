/*
 * Walks a video's timeline at a fixed spacing and turns the moments worth keeping into small
 * JPEGs. The task asks the generator for one picture at a time, hashes it, compares the hash with
 * that of the last kept frame, and encodes what remains. The comparison state lives inside the
 * task, so runs share nothing but the constant standard rules.
 */
#include "PelloraCore/footage/FrameSampler.h"

#include "platform/media/Asset.h"
#include "platform/media/ImageGenerator.h"
#include "platform/runtime/Continuation.h"

#include <bit>
#include <cmath>
#include <exception>

#include <QBuffer>

namespace PelloraCore {

namespace {

// A picture, or none when the generator could not make one at that time.
runtime::Task<std::optional<QImage>> imageAt(std::shared_ptr<media::ImageGenerator> generator, std::int64_t ms)
{
    // Turns the generator's callback into something to await. An error and a null picture both
    // come back as no value, so one bad moment costs a frame and does not end the sampling.
    co_return co_await runtime::withContinuation<std::optional<QImage>>(
        [&](runtime::Continuation<std::optional<QImage>> continuation) {
            generator->generateImage(media::MediaTime(ms, 1000),
                                     [continuation](QImage image, media::MediaTime, std::exception_ptr error) {
                                         continuation.resume(error || image.isNull() ? std::nullopt
                                                                                     : std::optional(std::move(image)));
                                     });
        });
}

} // namespace

const FrameSampler::Rules& FrameSampler::Rules::standard()
{
    static const Rules rules;
    return rules;
}

runtime::Task<std::vector<SampledFrame>> FrameSampler::sample(QUrl video) const
{
    // The sampler may be a temporary: the task keeps its own copy of the rules.
    return sampleWith(rules, std::move(video));
}

runtime::Task<std::vector<SampledFrame>> FrameSampler::sampleWith(Rules rules, QUrl video)
{
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    auto asset = media::Asset::make(video);
    const double seconds = (co_await asset->loadDuration()).seconds();
    std::vector<SampledFrame> frames;
    // The negated comparison also catches NaN; infinity needs its own check, since casting it to
    // an integer is undefined.
    if (!(seconds > 0) || !std::isfinite(seconds))
        co_return frames;
    const auto durationMs = static_cast<std::int64_t>(seconds * 1000);

    auto generator = media::ImageGenerator::make(asset);
    generator->setAppliesPreferredTrackTransform(true);
    generator->setMaximumSize(QSizeF(rules.longSide, rules.longSide));
    generator->setRequestedTimeTolerance(media::MediaTime(250, 1000), media::MediaTime(250, 1000));
    // One picture at a time through the whole file: one decoder, reading or seeking
    // forward, closed when the job ends with the generator.
    generator->setKeepsDecoderOpen(true);

    std::int64_t lastKeptMs = 0;
    std::uint64_t lastHash = 0;
    bool kept = false;
    for (std::int64_t at = 0; at < durationMs; at += rules.spacingMs) {
        runtime::checkCancellation();
        const auto image = co_await imageAt(generator, at);
        if (!image)
            continue;
        const std::uint64_t hash = differenceHash(*image);
        // With the standard rules a still scene is kept at 0, skipped from 2000 to 8000, and kept
        // again at 10000, because 10000 - 0 is no longer below `keepAfterMs`.
        if (kept && rules.nearDuplicateBits && at - lastKeptMs < rules.keepAfterMs &&
            std::popcount(hash ^ lastHash) <= *rules.nearDuplicateBits)
            continue;
        auto jpeg = encodeJPEG(*image, rules.maximumJPEGBytes);
        if (!jpeg)
            continue;
        frames.push_back(SampledFrame{at, std::move(*jpeg)});
        if (frames.size() == rules.limit)
            co_return frames;
        // Reached only after a successful encode: a dropped picture must not become the one later
        // frames are compared with.
        lastKeptMs = at;
        lastHash = hash;
        kept = true;
    }
    co_return frames;
}

std::uint64_t FrameSampler::differenceHash(const QImage& image)
{
    if (image.isNull())
        return 0;
    // Nine columns give eight neighbour pairs per row, 64 bits over eight rows. A row that darkens
    // steadily to the right adds 0xFF.
    const QImage grey =
        image.scaled(9, 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_Grayscale8);
    std::uint64_t hash = 0;
    for (int row = 0; row < 8; ++row) {
        const uchar* pixels = grey.constScanLine(row);
        for (int column = 0; column < 8; ++column)
            hash = (hash << 1) | (pixels[column] > pixels[column + 1] ? 1 : 0);
    }
    return hash;
}

std::optional<QByteArray> FrameSampler::encodeJPEG(const QImage& image, std::int64_t maximumBytes)
{
    for (const int quality : {70, 40}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // A failed save gives up at once; only a JPEG that is too large leads to the second
        // quality.
        if (!image.save(&buffer, "JPEG", quality))
            return std::nullopt;
        if (bytes.size() <= maximumBytes)
            return bytes;
    }
    return std::nullopt;
}

} // namespace PelloraCore
