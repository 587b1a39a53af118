#pragma once
// Seconds as the editor and the camera screens write them: whole seconds, then "." and
// the tenths when they are not 0, then " s". Pure functions, any thread.
//
//     secondsText(2.05)      // "2.1 s"
//     secondsText(12.96)     // "13 s"

#include <QString>

namespace YDVideoEditorCore {

// The input rounded to tenths (halves away from zero); negative or not-a-number reads as 0.
QString secondsText(double seconds);

// Rounds half away from zero a value that was scaled from a decimal input: 2.005 × 100
// is 200.49999999999997 in binary, and the user typed a half.
double roundScaledDecimal(double scaled);

} // namespace YDVideoEditorCore
