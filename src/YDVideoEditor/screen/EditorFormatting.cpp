#include "YDVideoEditor/screen/EditorFormatting.h"

#include <cmath>
#include <cstdint>

namespace YDVideoEditor {

using YDVideoEditorCore::roundScaledDecimal;

QString clockText(double seconds)
{
    const double limited = std::isfinite(seconds) && seconds > 0 ? std::min(seconds, 359999.0) : 0;
    const auto whole = std::int64_t(std::floor(limited));
    return QString::asprintf("%d:%02d", int(whole / 60), int(whole % 60));
}

QString tenthsClockText(double seconds)
{
    const double value = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
    const double tenths = std::floor(value * 10);
    // Beyond what a 64-bit count holds the text is meaningless anyway; keep it defined.
    const auto t = tenths < 9.0e18 ? std::int64_t(tenths) : std::int64_t(9'000'000'000'000'000'000);
    return QString::asprintf("%lld:%02d.%d", static_cast<long long>(t / 600), int((t / 10) % 60), int(t % 10));
}

QString multiplierText(double factor)
{
    const double rounded = roundScaledDecimal(factor * 100) / 100;
    const QChar times(0x00D7);
    if (rounded == std::trunc(rounded))
        return QString::asprintf("%.0f", rounded) + times;
    const double tens = rounded * 10;
    // A factor rounded to hundredths reads as tenths when its tenths are whole, allowing
    // for the binary representation (1.5 × 10 is exactly 15, 1.1 × 10 is not).
    if (std::abs(tens - std::round(tens)) < 1e-9)
        return QString::asprintf("%.1f", rounded) + times;
    return QString::asprintf("%.2f", rounded) + times;
}

} // namespace YDVideoEditor
