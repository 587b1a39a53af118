/*
 * Turns raw countdown seconds into their enumerator and a recording length into its limit in
 * seconds.
 */
#include "YDVideoCapture/model/RecordingLengths.h"

namespace YDVideoCapture {

std::optional<CountdownLength> countdownLengthFromRaw(int seconds)
{
    switch (seconds) {
    case 3:
        return CountdownLength::three;
    case 10:
        return CountdownLength::ten;
    default:
        return std::nullopt;
    }
}

double lengthLimit(RecordingLength length)
{
    switch (length) {
    case RecordingLength::free:
        return 1200;
    case RecordingLength::fifteen:
        return 15;
    case RecordingLength::thirty:
        return 30;
    case RecordingLength::sixty:
        return 60;
    case RecordingLength::threeMinutes:
        return 180;
    case RecordingLength::tenMinutes:
        return 600;
    }
    // Reached only by a value outside the enumerators, which gets the same 20 minutes as a free
    // recording.
    return 1200;
}

} // namespace YDVideoCapture
