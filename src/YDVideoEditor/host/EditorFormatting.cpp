#include "YDVideoEditor/host/EditorFormatting.h"

#include "platform/format/Durations.h"

#include <cmath>
#include <cstdint>

namespace YDVideoEditor {

using YDVideoEditorCore::roundScaledDecimal;

QString clockText(double seconds) { return format::clock(format::flooredSeconds(seconds, 359999)); }

QString tenthsClockText(double seconds) { return format::tenthsClock(seconds); }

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
