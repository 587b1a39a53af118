#pragma once
// Which of a take's pictures a working copy keeps, deciding each in time order from the
// last one kept: a picture at least `leastGap` after it and, with `slotsASecond`, only the
// picture that shows at the start of each 1/slotsASecond of the take's timeline (the last
// picture at or before it: the one a preview composing that many frames a second draws
// there). A gap alone keeps one picture in two of a 50 fps take for a preview that draws
// 30 a second (25 shown, one frame in six held twice); slots keep the 30 of its 50 the
// preview draws. Which picture shows at a slot's start takes the picture's length: the
// take's nominal one (`pictureLength`; without it the first picture of each slot is kept).
// A little either way counts as on time, for a take whose clock stamps its pictures
// unevenly.
//
//   const PictureKeeping keeping{.leastGap = 0.015, .slotsASecond = 30, .pictureLength = 1 / 50.0};
//   if (keeping.keeps(lastKept, t)) lastKept = t;

#include <cmath>
#include <optional>

namespace mediaexport {

struct PictureKeeping {
    double leastGap = 0.015;
    double slotsASecond = 0; // 0: no slots
    double pictureLength = 0;

    bool keeps(std::optional<double> lastKept, double time) const
    {
        if (!lastKept)
            return true;
        if (time < *lastKept + leastGap)
            return false;
        return slotsASecond <= 0 || slotOf(time) > slotOf(*lastKept);
    }

private:
    // How far, in slots, a picture's end may pass a slot's start and still count as before
    // it (and, without a length, a picture's time come before the start and count as in it).
    static constexpr double kUneven = 0.06;

    // The slot in which the picture at `time` ends: the first whose start it does not show at.
    double slotOf(double time) const
    {
        const double end = (time + pictureLength) * slotsASecond;
        return std::floor(pictureLength > 0 ? end - kUneven : end + kUneven);
    }
};

} // namespace mediaexport
