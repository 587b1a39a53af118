#pragma once
// The take preview's drag to close, as plain arithmetic: whether a drag may begin (down,
// steeper than sideways, above the foot), how the screen follows it (scaled down to half
// at a full screen's height, corners rounded by 10 points from 120 points on), and whether
// a release closes (faster than 600 points a second down, or further than 120 points while
// not moving up) or springs back. Any thread.

#include <QPointF>

namespace Pellora::PreviewDragDown {

inline constexpr double closingSpeed = 600;
inline constexpr double closingDistance = 120;
inline constexpr double fullCornerRadius = 10;
inline constexpr double springSeconds = 0.35;

// `motion`: the translation, or the velocity when the translation is zero.
bool mayBegin(QPointF motion, QPointF location, double footTop);

struct Follow {
    double scale = 1;
    QPointF offset;
    double cornerRadius = 0;
};
Follow follow(QPointF translation, double height);

bool closes(double translationY, double velocityY);

} // namespace Pellora::PreviewDragDown
