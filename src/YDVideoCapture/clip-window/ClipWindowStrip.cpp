/*
 * Does the strip's sums on plain values and keeps no state between calls. The scale from
 * pointsPerSecond is what seamFrames and pictureTolerance are given, so seams and picture times
 * agree with the strip's width, and openingStart takes its upper limit from largestStart.
 */
#include "YDVideoCapture/clip-window/ClipWindowStrip.h"

#include <algorithm>
#include <cmath>

namespace YDVideoCapture::ClipWindowStrip {

double pointsPerSecond(double length)
{
    return windowWidth / (length <= 0.05 ? 0.05 : length);
}

bool isTooShort(double length, double total)
{
    // With a total of 2.98 s a 3 s clip still fits, since 3 - 0.033 is below 2.98; its largest
    // start is then 0.
    return length - 1.0 / 30 > total;
}

double largestStart(double length, double total)
{
    return std::max(total - length, 0.0);
}

double openingStart(bool atNewest, double start, const std::vector<double>& joinTimes, double length, double total)
{
    double opening = start;
    // Takes of 4, 3 and 5 s join at 4 and 7, so the newest starts at 7; a 6 s clip can start no
    // later than 12 - 6 = 6 and opens there.
    if (atNewest)
        opening = joinTimes.empty() ? 0 : joinTimes.back();
    return std::clamp(opening, 0.0, largestStart(length, total));
}

std::vector<QRectF> tileFrames(double width)
{
    std::vector<QRectF> tiles;
    // The negated test also catches NaN, and a width of 0 would give a count of 0 to divide by.
    if (!(width > 0))
        return tiles;
    const int count = std::min(300, int(std::ceil(width / 32)));
    const double each = width / count;
    tiles.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i)
        tiles.emplace_back(each * i, 0, each, stripHeight);
    return tiles;
}

std::vector<QRectF> seamFrames(const std::vector<double>& joinTimes, double scale)
{
    std::vector<QRectF> seams;
    for (const double t : joinTimes)
        seams.emplace_back(t * scale - 1.5, 0, 3, stripHeight);
    return seams;
}

double pictureTolerance(double scale)
{
    return std::max(32 / scale * 0.5, 0.5);
}

int barCount(double width)
{
    return std::max(1, int(width / 3));
}

QPainterPath bars(QSizeF size, const std::vector<YDVideoEditorCore::Waveform>& waveforms, const std::vector<double>& starts,
                  double total)
{
    QPainterPath path;
    const int n = barCount(size.width());
    const double slot = size.width() / n;
    const double barWidth = std::max(slot - 1, 1.0);
    for (int i = 0; i < n; ++i) {
        const double t = (i + 0.5) / n * total;
        // Searched from the back, so the part found is the latest one to have begun by t, the time
        // at the bar's middle.
        std::ptrdiff_t part = -1;
        for (std::ptrdiff_t k = std::ptrdiff_t(starts.size()) - 1; k >= 0; --k)
            if (starts[std::size_t(k)] <= t) {
                part = k;
                break;
            }
        if (part < 0) {
            if (waveforms.empty())
                continue;
            part = 0;
        }
        if (std::size_t(part) >= waveforms.size())
            continue;
        const double start = std::size_t(part) < starts.size() ? starts[std::size_t(part)] : 0;
        const auto slice = waveforms[std::size_t(part)].slice(t - start, t - start + total / n);
        const double amplitude = slice.empty() ? 0 : *std::max_element(slice.begin(), slice.end());
        const double h = std::max(size.height() * amplitude, 2.0);
        path.addRoundedRect(QRectF(slot * i, (size.height() - h) * 0.5, barWidth, h), 0.5, 0.5);
    }
    return path;
}

std::vector<QLineF> hatchLines(QSizeF size)
{
    std::vector<QLineF> lines;
    // Starting one height to the left lets the first stripes cross the top left corner.
    for (double x = -size.height(); x < size.width(); x += 10)
        lines.emplace_back(x, size.height(), x + size.height(), 0);
    return lines;
}

} // namespace YDVideoCapture::ClipWindowStrip
