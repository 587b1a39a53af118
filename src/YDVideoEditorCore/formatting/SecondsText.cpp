#include "YDVideoEditorCore/formatting/SecondsText.h"

#include <cmath>
#include <cstdint>

namespace YDVideoEditorCore {

double roundScaledDecimal(double scaled) { return std::round(scaled + std::copysign(1e-9, scaled)); }

QString secondsText(double seconds)
{
    const double value = std::isnan(seconds) || seconds < 0 ? 0 : seconds;
    const auto t = std::int64_t(roundScaledDecimal(value * 10));
    const auto whole = t / 10, tenths = t % 10;
    if (tenths == 0)
        return QString::number(whole) + QStringLiteral(" s");
    return QString::number(whole) + QLatin1Char('.') + QString::number(tenths) + QStringLiteral(" s");
}

} // namespace YDVideoEditorCore
