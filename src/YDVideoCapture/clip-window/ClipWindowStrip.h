#pragma once
// The clip-window picker's arithmetic: the strip's scale (150 pt for the clip's length,
// the length taken as 0.05 s when shorter), when the material is too short (by more than
// 1/30 s), the largest start, where the window opens, the tiles and seams of a strip,
// the bars of the waveforms under it, and the hatch's stripes.
//
//   const double scale = ClipWindowStrip::pointsPerSecond(30);       // 5
//   const auto tiles = ClipWindowStrip::tileFrames(225);             // 8 tiles of 28.125
//
// Pure; any thread.

#include "YDVideoEditorCore/cutout/Waveform.h"

#include <QLineF>
#include <QPainterPath>
#include <QRectF>

#include <vector>

namespace YDVideoCapture::ClipWindowStrip {

inline constexpr double windowWidth = 150;
inline constexpr double stripHeight = 56;
inline constexpr double contentHeight = 86;

double pointsPerSecond(double length);
bool isTooShort(double length, double total);
double largestStart(double length, double total);
// Where the window opens: the newest take's start when `atNewest`, else `start`; within
// 0 ... the largest start.
double openingStart(bool atNewest, double start, const std::vector<double>& joinTimes, double length, double total);
// One tile per 32 pt or so (rounded up, at most 300), across `width`.
std::vector<QRectF> tileFrames(double width);
std::vector<QRectF> seamFrames(const std::vector<double>& joinTimes, double pointsPerSecond);
// Half a tile's time, at least 0.5 s.
double pictureTolerance(double pointsPerSecond);
// The bars for `waveforms` starting at `starts`, over `total` seconds, in `size`.
QPainterPath bars(QSizeF size, const std::vector<YDVideoEditorCore::Waveform>& waveforms,
                  const std::vector<double>& starts, double total);
int barCount(double width);
// The hatch's 45° stripes, 10 pt apart, rising to the right.
std::vector<QLineF> hatchLines(QSizeF size);

} // namespace YDVideoCapture::ClipWindowStrip
