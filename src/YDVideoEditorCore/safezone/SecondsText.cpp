/*
 * Leaves the text to the shared duration formatter and rounds scaled decimals itself.
 */
#include "YDVideoEditorCore/safezone/SecondsText.h"

#include "platform/format/Durations.h"

#include <cmath>
#include <cstdint>

namespace YDVideoEditorCore {

// The nudge away from zero lifts 200.49999999999997 past the half, giving 201.
double roundScaledDecimal(double scaled) { return std::round(scaled + std::copysign(1e-9, scaled)); }

QString secondsText(double seconds) { return format::tenthsOfSeconds(seconds); }

} // namespace YDVideoEditorCore
