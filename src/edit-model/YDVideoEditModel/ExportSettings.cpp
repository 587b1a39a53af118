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

std::int64_t ExportSettings::estimatedBytes(EditAspect aspect, double seconds,
                                            const std::vector<ExportSourceStretch>& stretches) const
{
    if (!std::isfinite(seconds) || seconds <= 0)
        return 0;
    // Measured with the export's encoder (its preset and CRF) over flat, soft, natural,
    // dark, grainy and fast pictures, from sources written by quality and by bit rate:
    // its file holds about 1.25 times a source's bits per pixel and frame, never less
    // than 0.0003 (one flat colour) nor more than 4 (heavy grain); a picture scaled up to
    // n times the pixels takes about n^0.75 times the bytes (the enlarged detail is
    // smooth), and one scaled down about n^1.2 (the scaling averages grain away); frames
    // the export repeats cost next to nothing, and fewer frames than the source's save
    // a little (24 of 30 about a tenth).
    constexpr double qualityFactor = 1.25;
    constexpr double leastBitsPerPixel = 0.0003;
    constexpr double mostBitsPerPixel = 4.0;
    constexpr double growingExponent = 0.75;
    constexpr double shrinkingExponent = 1.2;
    constexpr double rateExponent = 0.6;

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
                std::clamp(stretch.bitsPerSecond / (sourcePixels * stretch.frameRate), leastBitsPerPixel, mostBitsPerPixel);
            const double scale = exportPixels / sourcePixels;
            perSecond = qualityFactor * bitsPerPixel * sourcePixels * stretch.frameRate
                        * std::pow(scale, scale >= 1 ? growingExponent : shrinkingExponent)
                        * std::pow(std::min(exportRate, stretch.frameRate) / stretch.frameRate, rateExponent);
        }
        pictureBits += perSecond * stretch.seconds;
        covered += stretch.seconds;
    }
    if (covered <= 0)
        return estimatedBytes(aspect, seconds);
    // Layers and gaps make the stretches add up to more or less than the edit: their
    // weighted picture, over the edit's length.
    const double bytes = (pictureBits / covered / 8.0 + double(soundBytesPerMinute) / 60.0) * seconds;
    if (bytes >= double(std::numeric_limits<std::int64_t>::max()))
        return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(std::round(bytes));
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
