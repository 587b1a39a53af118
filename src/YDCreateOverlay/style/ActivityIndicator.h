#pragma once
// The platform's spinning wait mark: eight spokes around a centre, the brightest one
// stepping round once a second on the frame clock while it animates. Two sizes (medium
// 20 points, large 37); hidden while stopped. Not an accessibility element: its host
// says what is awaited. Main thread. The overlay's look of the one ui::Spinner.
//
//   auto* spinner = new ActivityIndicator(ActivityIndicator::Size::large, square);
//   spinner->setColor(style.colors.secondaryText);
//   spinner->startAnimating();

#include "platform/ui/controls/Spinner.h"

namespace YDCreateOverlay {

class ActivityIndicator : public ui::Spinner {
public:
    enum class Size { medium, large };

    static constexpr int spokes = 8;
    static constexpr double turnSeconds = 1.0;
    // The mark's look at a size.
    static ui::SpinnerStyle spinnerStyle(Size size);

    explicit ActivityIndicator(Size size, QWidget* parent = nullptr);

    // The spoke drawn brightest now.
    int leadingSpoke() const { return step(); }
    double side() const { return style().side; }
};

} // namespace YDCreateOverlay
