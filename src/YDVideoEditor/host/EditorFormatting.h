#pragma once
// The editor's time, speed and seconds texts, used by the transport, the timeline, the
// panels, the preview and the recording screens. Pure functions, any thread.
//
//     clockText(61.9)        // "1:01"
//     tenthsClockText(61.25) // "1:01.2"
//     multiplierText(1.25)   // "1.25×"
//     secondsText(2.05)      // "2.1 s"

#include "YDVideoEditorCore/safezone/SecondsText.h"

#include <QString>

namespace YDVideoEditor {

// Minutes and seconds of the whole seconds ("%d:%02d"); negative, zero and non-finite
// inputs read as 0, and the input is limited to 359999 s.
QString clockText(double seconds);
// Minutes, seconds and tenths ("%d:%02d.%d"), rounded down; negative and non-finite
// inputs read as 0; no upper limit.
QString tenthsClockText(double seconds);
// A speed factor rounded to hundredths (halves away from zero) with as few decimals as
// it needs, and "×".
QString multiplierText(double factor);
// The seconds text is the editor core's, shared with the camera screens.
using YDVideoEditorCore::secondsText;

} // namespace YDVideoEditor
