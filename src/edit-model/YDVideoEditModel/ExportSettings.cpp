#include "edit-model/YDVideoEditModel/ExportSettings.h"

#include "platform/mediaexport/values/EncoderSettings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace YDVideoEditModel {

constinit const ExportSettings ExportSettings::standard{ExportSettings::Resolution::p1080, 30};
constinit const ExportSettings ExportSettings::highest{ExportSettings::Resolution::p2160, 60};
constinit const int ExportSettings::soundBytesPerMinute = static_cast<int>(mediaexport::encoder::audioBitRate / 8 * 60);

namespace {

// The picture's figures below were measured with the export's encoder at these settings;
// a change there means measuring them again.
static_assert(mediaexport::encoder::preset == "medium" && mediaexport::encoder::h264Crf == 18,
              "the size estimates were measured with x264 \"medium\" at CRF 18");

// The factor by which a resolution scales the 1080 frame.
double scale(ExportSettings::Resolution resolution)
{
    switch (resolution) {
    case ExportSettings::Resolution::p720:
        return 2.0 / 3.0;
    case ExportSettings::Resolution::p1080:
        return 1.0;
    case ExportSettings::Resolution::p2160:
        break;
    }
    return 2.0;
}

// A side made even: twice the nearest integer (halves away from zero) of its half.
int evenSide(double side)
{
    return 2 * static_cast<int>(std::round(side * 0.5));
}

QSize baseSize(EditAspect aspect)
{
    switch (aspect) {
    case EditAspect::ratio9x16:
        return {1080, 1920};
    case EditAspect::ratio4x5:
        return {1080, 1350};
    case EditAspect::ratio1x1:
        return {1080, 1080};
    case EditAspect::ratio16x9:
        break;
    }
    return {1920, 1080};
}

} // namespace

QString title(ExportSettings::Resolution resolution)
{
    switch (resolution) {
    case ExportSettings::Resolution::p720:
        return QStringLiteral("720p");
    case ExportSettings::Resolution::p1080:
        return QStringLiteral("1080p");
    case ExportSettings::Resolution::p2160:
        break;
    }
    return QStringLiteral("4K");
}

QSize renderSize(EditAspect aspect, ExportSettings::Resolution resolution)
{
    const QSize base = baseSize(aspect);
    const double factor = scale(resolution);
    return {evenSide(base.width() * factor), evenSide(base.height() * factor)};
}

int ExportSettings::snappedFrameRate() const
{
    int best = frameRates.front();
    std::int64_t bestDistance = std::llabs(static_cast<std::int64_t>(frameRate) - best);
    for (const int rate : frameRates) {
        const std::int64_t distance = std::llabs(static_cast<std::int64_t>(frameRate) - rate);
        if (distance < bestDistance) {
            best = rate;
            bestDistance = distance;
        }
    }
    return best;
}

int ExportSettings::bytesPerMinute() const
{
    // The export's encoder keeps a quality (its preset and CRF), not a bit rate, so
    // these are what it writes for camera-like footage (soft detail, light grain,
    // steady motion) at the 16:9 frame of each resolution, in hundred thousands of
    // bytes per minute, by snapped frame rate (24, 30, 60). Busier or grainier
    // pictures take more; still or flat ones far less.
    static constexpr int table[3][3] = {{107, 113, 132}, {218, 223, 258}, {697, 741, 823}};
    const int snapped = snappedFrameRate();
    const int column = snapped == 24 ? 0 : snapped == 30 ? 1 : 2;
    return table[static_cast<int>(resolution)][column] * 100000;
}

std::int64_t ExportSettings::estimatedBytes(EditAspect aspect, double seconds) const
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    const QSize render = renderSize(aspect, resolution);
    const double factor = scale(resolution);
    const double referenceWidth = evenSide(1920 * factor);
    const double referenceHeight = evenSide(1080 * factor);
    const double area = (double(render.width()) * double(render.height())) / (referenceWidth * referenceHeight);
    // The sound's rate is fixed and the same for every picture size.
    const double perMinute = double(bytesPerMinute()) * area + double(soundBytesPerMinute);
    return static_cast<std::int64_t>(std::round(perMinute * seconds / 60));
}

namespace {

// A second of captions over a calm picture at 1080 x 1920 and 30 fps, in bytes, as the
// export's encoder writes them (lines popping in, the word spoken standing out): 21 KB,
// following the frame's area as its 0.45th power and the frame rate as its 0.2th. Over
// a picture of more than 12 times the captions' bits they cost less, and from twice that
// nothing: the words cover as much of the picture as they add.
double captionBytes(QSize render, int rate, double seconds, double captionSeconds, double pictureBitsPerSecond)
{
    if (!std::isfinite(captionSeconds) || captionSeconds <= 0)
        return 0;
    constexpr double bytesPerSecond = 21'000;
    constexpr double areaExponent = 0.45;
    constexpr double rateExponent = 0.2;
    const double perSecond = bytesPerSecond
                             * std::pow(double(render.width()) * double(render.height()) / (1080.0 * 1920.0), areaExponent)
                             * std::pow(rate / 30.0, rateExponent);
    const double calm = std::clamp(2.0 - pictureBitsPerSecond / (12.0 * 8.0 * perSecond), 0.0, 1.0);
    return perSecond * std::min(captionSeconds, seconds) * calm;
}

std::int64_t wholeBytes(double bytes)
{
    if (bytes >= double(std::numeric_limits<std::int64_t>::max()))
        return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(std::round(bytes));
}

} // namespace

std::int64_t ExportSettings::estimatedBytes(EditAspect aspect, double seconds,
                                            const std::vector<ExportSourceStretch>& stretches,
                                            double captionSeconds) const
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    // Measured with the export's encoder (its preset and CRF) over talking heads and
    // test pictures 5 to 30 s long (flat, soft with light grain, busy with grain, sharp
    // moving patterns), written by quality (as this computer's camera and ffmpeg write
    // them) and by bit rate (as phones do): the encoder's bits per pixel and frame follow
    // a source's about as its 0.62th power, for the more bits a source has the less they
    // say of its picture (a phone writes its fixed rate whatever it films); a flat
    // picture (a single colour, under 0.002) costs next to nothing. A picture scaled up
    // to n times the pixels takes about n^0.81 times the bytes (the enlarged detail is
    // smooth), one scaled down about n^1.06; frames the export repeats cost nothing, and
    // fewer frames than the source's save little (24 of 30, 3 %). Still, the same bits
    // per pixel may come out at half or twice that: the measured picture holds better.
    constexpr double densityFactor = 0.39;
    constexpr double densityExponent = 0.62;
    constexpr double flatBitsPerPixel = 0.002;
    constexpr double mostBitsPerPixel = 4.0;
    constexpr double growingExponent = 0.81;
    constexpr double shrinkingExponent = 1.06;
    constexpr double rateExponent = 0.15;

    const QSize render = renderSize(aspect, resolution);
    const double exportPixels = double(render.width()) * double(render.height());
    const double exportRate = snappedFrameRate();
    const double cameraLikeBits = 8.0 * (double(estimatedBytes(aspect, 60)) - double(soundBytesPerMinute)) / 60.0;
    double pictureBits = 0;
    double covered = 0;
    for (const auto& stretch : stretches) {
        if (!std::isfinite(stretch.seconds) || stretch.seconds <= 0)
            continue;
        const double sourcePixels = double(stretch.pixels.width()) * double(stretch.pixels.height());
        double perSecond = cameraLikeBits;
        if (sourcePixels > 0 && std::isfinite(stretch.frameRate) && stretch.frameRate > 0
            && std::isfinite(stretch.bitsPerSecond) && stretch.bitsPerSecond > 0) {
            const double bitsPerPixel =
                std::min(stretch.bitsPerSecond / (sourcePixels * stretch.frameRate), mostBitsPerPixel);
            const double written = densityFactor * std::pow(bitsPerPixel, densityExponent)
                                   * std::min(1.0, bitsPerPixel / flatBitsPerPixel);
            const double scale = exportPixels / sourcePixels;
            perSecond = written * sourcePixels * stretch.frameRate
                        * std::pow(scale, scale >= 1 ? growingExponent : shrinkingExponent)
                        * std::pow(std::min(exportRate, stretch.frameRate) / stretch.frameRate, rateExponent);
        }
        pictureBits += perSecond * stretch.seconds;
        covered += stretch.seconds;
    }
    // Layers and gaps make the stretches add up to more or less than the edit: their
    // weighted picture, over the edit's length.
    const double picturePerSecond = covered > 0 ? pictureBits / covered : cameraLikeBits;
    return wholeBytes((picturePerSecond / 8.0 + double(soundBytesPerMinute) / 60.0) * seconds
                      + captionBytes(render, snappedFrameRate(), seconds, captionSeconds, picturePerSecond));
}

std::int64_t ExportSettings::estimatedBytes(EditAspect aspect, double seconds, std::int64_t pictureBytes,
                                            double captionSeconds) const
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    const double picture = double(std::max<std::int64_t>(pictureBytes, 0));
    return wholeBytes(picture + double(soundBytesPerMinute) / 60.0 * seconds
                      + captionBytes(renderSize(aspect, resolution), snappedFrameRate(), seconds, captionSeconds,
                                     8.0 * picture / seconds));
}

ExportSettings ExportSettings::fromJson(const Json& value)
{
    coding::KeyedReader reader(value);
    const std::string_view raw = reader.requiredStringView("resolution");
    const auto resolution = fromRaw<Resolution>(raw);
    if (!resolution)
        coding::failCorrupted("resolution", QStringLiteral("Cannot initialize Resolution from invalid String value ")
                                                + QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())));
    const std::int64_t frameRate = reader.requiredInt("frameRate");
    if (frameRate < std::numeric_limits<int>::min() || frameRate > std::numeric_limits<int>::max())
        coding::failCorrupted("frameRate", QStringLiteral("Parsed JSON number <%1> does not fit in Int.").arg(frameRate));
    return {*resolution, static_cast<int>(frameRate)};
}

Json ExportSettings::toJson() const
{
    coding::ObjectWriter writer;
    writer.putRaw("resolution", resolution);
    writer.put("frameRate", frameRate);
    return writer.take();
}

} // namespace YDVideoEditModel
