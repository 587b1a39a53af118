#pragma once
// How long the countdown before a take runs, and how long a video may grow.
//
//   startCountdown(CountdownLength::three, std::nullopt);
//   const double limit = lengthLimit(RecordingLength::fifteen);   // 15 s
//
// Plain values; any thread.

#include <optional>

namespace YDVideoCapture {

// The raw value is the countdown in seconds.
enum class CountdownLength { three = 3, ten = 10 };

// None for any other number of seconds.
std::optional<CountdownLength> countdownLengthFromRaw(int seconds);

enum class RecordingLength { free, fifteen, thirty, sixty, threeMinutes, tenMinutes };

// Seconds: 1200 (so a free recording still stops at 20 minutes), 15, 30, 60, 180, 600.
double lengthLimit(RecordingLength length);

} // namespace YDVideoCapture
