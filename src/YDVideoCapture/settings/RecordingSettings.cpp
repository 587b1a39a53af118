/*
 * Moves camera and teleprompter settings onto listed values. A teleprompter step scans the
 * ascending speeds or text sizes for the neighbour of the current value and returns a changed
 * copy, or nothing at the end of the list. Fitting to a device settles the camera first, then the
 * resolution, then the frame rate, because each choice decides which values the next may take.
 */
#include "YDVideoCapture/settings/RecordingSettings.h"

#include "YDVideoCapture/settings/CaptureCapabilities.h"

#include <algorithm>
#include <cmath>

namespace YDVideoCapture {

namespace {

// Speeds compare within this much.
constexpr double kSpeedTolerance = 0.001;

// The value itself when offered; else the highest below it; else the lowest. `offered`
// ascends and is not empty.
template <typename T>
T nearestBelow(const std::vector<T>& offered, T wanted)
{
    if (std::find(offered.begin(), offered.end(), wanted) != offered.end())
        return wanted;
    // Ascending order makes the last smaller value the highest one: 60 wanted from 24 and 30 gives
    // 30. With nothing smaller the first entry is the lowest: 24 wanted from 30 and 60 gives 30.
    std::optional<T> below;
    for (const T& value : offered)
        if (value < wanted)
            below = value;
    return below.value_or(offered.front());
}

} // namespace

const std::vector<double>& TeleprompterSettings::speeds()
{
    static const std::vector<double> values = [] {
        std::vector<double> made;
        // Dividing a whole counter keeps rounding errors from adding up, as repeated adding of 0.1
        // would.
        for (int tenths = 5; tenths <= 20; ++tenths)
            made.push_back(tenths / 10.0);
        return made;
    }();
    return values;
}

const std::vector<double>& TeleprompterSettings::textSizes()
{
    static const std::vector<double> values{22, 26, 30, 36, 44};
    return values;
}

std::optional<TeleprompterSettings> TeleprompterSettings::applying(TeleprompterStep step) const
{
    TeleprompterSettings next = *this;
    std::optional<double> found;
    switch (step) {
    case TeleprompterStep::slower:
        // No break here: the last match is the closest lower speed. The tolerance keeps a speed
        // that is a rounding error off its listed value from matching itself, so 1.0 steps to 0.9.
        for (double value : speeds())
            if (value < speed - kSpeedTolerance)
                found = value;
        if (!found)
            return std::nullopt;
        next.speed = *found;
        break;
    case TeleprompterStep::faster:
        // The first match is the closest higher speed, hence the break; 2.0 finds none.
        for (double value : speeds())
            if (value > speed + kSpeedTolerance) {
                found = value;
                break;
            }
        if (!found)
            return std::nullopt;
        next.speed = *found;
        break;
    case TeleprompterStep::smaller:
        for (double value : textSizes())
            if (value < textSize)
                found = value;
        if (!found)
            return std::nullopt;
        next.textSize = *found;
        break;
    case TeleprompterStep::larger:
        for (double value : textSizes())
            if (value > textSize) {
                found = value;
                break;
            }
        if (!found)
            return std::nullopt;
        next.textSize = *found;
        break;
    }
    return next;
}

QString TeleprompterSettings::announcement(TeleprompterStep step) const
{
    switch (step) {
    case TeleprompterStep::slower:
    case TeleprompterStep::faster:
        return QStringLiteral("Speed %1 times").arg(QString::asprintf("%.1f", speed));
    case TeleprompterStep::smaller:
    case TeleprompterStep::larger:
        return QStringLiteral("Text size %1").arg(static_cast<long long>(std::lround(textSize)));
    }
    return {};
}

RecordingSettings RecordingSettings::fitted(const CaptureCapabilities& capabilities) const
{
    if (capabilities.cameras.empty())
        return *this;
    RecordingSettings result = *this;
    if (!capabilities.camera(result.position))
        result.position = otherPosition(result.position);
    // The dereference relies on the other position having a camera whenever the wanted one has
    // none.
    const CaptureCapabilities::Camera& camera = *capabilities.camera(result.position);

    std::vector<CaptureResolution> resolutions;
    for (const auto& [resolution, rates] : camera.formats)
        resolutions.push_back(resolution);
    if (!resolutions.empty())
        result.resolution = nearestBelow(resolutions, result.resolution);

    // Looked up by the resolution just chosen, since rates differ between resolutions. Without an
    // entry or rates the wanted rate stays, which also keeps the list given to nearestBelow from
    // being empty.
    if (const auto rates = camera.formats.find(result.resolution); rates != camera.formats.end() && !rates->second.empty())
        result.frameRate = nearestBelow(rates->second, result.frameRate);

    if (result.codec == CaptureCodec::hevc && !capabilities.supportsHEVC)
        result.codec = CaptureCodec::h264;
    // Stereo can only be switched off here; a mono choice stays mono.
    result.stereo = result.stereo && capabilities.supportsStereoAudio;
    return result;
}

} // namespace YDVideoCapture
