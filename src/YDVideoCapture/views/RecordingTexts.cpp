#include "YDVideoCapture/views/RecordingTexts.h"

#include <cmath>
#include <cstdint>

namespace YDVideoCapture {

namespace {

std::int64_t wholeSeconds(double seconds)
{
    return std::isfinite(seconds) && seconds > 0 ? std::int64_t(std::floor(seconds)) : 0;
}

QString secondsWords(std::int64_t seconds)
{
    return seconds == 1 ? QStringLiteral("1 second") : QString::number(seconds) + QStringLiteral(" seconds");
}

} // namespace

QString clockText(double seconds)
{
    const auto whole = wholeSeconds(seconds);
    return QString::asprintf("%lld:%02lld", static_cast<long long>(whole / 60), static_cast<long long>(whole % 60));
}

QString paddedClockText(double seconds)
{
    const auto whole = wholeSeconds(seconds);
    return QString::asprintf("%02lld:%02lld", static_cast<long long>(whole / 60), static_cast<long long>(whole % 60));
}

QString spokenLength(double seconds)
{
    const auto total = std::isfinite(seconds) && seconds > 0 ? std::int64_t(std::llround(seconds)) : 0;
    if (total < 60)
        return secondsWords(total);
    const auto minutes = total / 60, rest = total % 60;
    QString text = minutes == 1 ? QStringLiteral("1 minute") : QString::number(minutes) + QStringLiteral(" minutes");
    if (rest != 0)
        text += QLatin1Char(' ') + secondsWords(rest);
    return text;
}

QString limitText(RecordingLength length)
{
    switch (length) {
    case RecordingLength::free:
        return QStringLiteral("Free recording");
    case RecordingLength::fifteen:
        return QStringLiteral("15 second limit");
    case RecordingLength::thirty:
        return QStringLiteral("30 second limit");
    case RecordingLength::sixty:
        return QStringLiteral("60 second limit");
    case RecordingLength::threeMinutes:
        return QStringLiteral("3 minute limit");
    case RecordingLength::tenMinutes:
        return QStringLiteral("10 minute limit");
    }
    return {};
}

} // namespace YDVideoCapture
