#pragma once
// The camera screens' time texts: a clock of minutes and seconds ("1:15"), the same
// with two-digit minutes ("01:15") and a length read aloud ("1 minute 1 second").
//
//   label->setText(clockText(75.9));            // "1:15"
//   label->setAccessibilityLabel(spokenLength(61));   // "1 minute 1 second"
//
// Pure; any thread.

#include "YDVideoCapture/model/RecordingLengths.h"

#include <QString>

namespace YDVideoCapture {

// The whole seconds (the fraction dropped, negative as 0) as "%d:%02d".
QString clockText(double seconds);
// The same as "%02d:%02d".
QString paddedClockText(double seconds);
// The nearest whole second (negative as 0) in words: "1 second", "59 seconds",
// "1 minute", "2 minutes 5 seconds".
QString spokenLength(double seconds);
// A recording length as the record button reads it and the banner shows it: "Free
// recording", "15 second limit", ..., "10 minute limit".
QString limitText(RecordingLength length);

} // namespace YDVideoCapture
