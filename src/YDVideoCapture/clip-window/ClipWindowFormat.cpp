/*
 * Turns a window start into a scroll offset: start 4.2 s, length 3 s, total 10 s, width 150 and
 * inset 100 give 4.2 * 50 - 100 = 110.
 */
#include "YDVideoCapture/clip-window/ClipWindowFormat.h"

#include <algorithm>

namespace YDVideoCapture::ClipWindowFormat {

double contentOffset(double start, double inset, double length, double total, double width)
{
    double clamped = 0;
    if (start >= 0) {
        const double latest = total - length;
        clamped = latest < 0 ? 0 : std::min(start, latest);
    }
    const double seconds = length <= 0.05 ? 0.05 : length;
    return clamped * (width / seconds) - inset;
}

} // namespace YDVideoCapture::ClipWindowFormat
