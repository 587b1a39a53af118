#pragma once
// PelloraSpinner: the kit's indeterminate activity indicator, a thin circular track with
// a quarter arc that turns clockwise once every 0.9 s, linearly, for as long as it is
// part of a shown window (hiding it alone does not stop it; leaving the window does, and
// coming back starts again from angle 0). Reduce Motion does not stop it. Two fixed
// sizes; not an accessibility element: its host describes the wait. Main thread.
// The kit's look of the one ui::Spinner, in the theme's colours.
//
//     auto* spinner = new PelloraSpinner(theme, PelloraSpinner::Size::small, row);

#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/controls/Spinner.h"

#include <optional>

namespace PelloraUI {

class PelloraSpinner : public ui::Spinner {
public:
    enum class Size { regular, small };
    struct Metrics {
        double side;
        double lineWidth;
    };
    static Metrics metrics(Size size);
    static constexpr double turnSeconds = 0.9;
    // The spinner's look at a size.
    static ui::SpinnerStyle spinnerStyle(Size size);

    PelloraSpinner(const ComponentTheme& theme, Size size, QWidget* parent = nullptr);

    Size spinnerSize() const { return size_; }
    // Strokes in fixed colours instead of the theme's (a spinner inside a coloured button).
    void setStrokeColors(std::optional<QColor> track, std::optional<QColor> arc);
    bool isSpinning() const { return isAnimating(); }
    // How many times a turn was started from 0 (each entry into a window).
    int spinStarts() const { return animationStarts(); }
    // The arc's angle after `seconds` of turning.
    static double angleAfter(double seconds);

private:
    void applyColors();

    Size size_;
    ColorTokens colors_;
    std::optional<QColor> trackOverride_;
    std::optional<QColor> arcOverride_;
};

} // namespace PelloraUI
