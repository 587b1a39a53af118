#include "PelloraUI/controls/PelloraSpinner.h"

namespace PelloraUI {

PelloraSpinner::Metrics PelloraSpinner::metrics(Size size)
{
    return size == Size::regular ? Metrics{28, 3} : Metrics{16, 2};
}

ui::SpinnerStyle PelloraSpinner::spinnerStyle(Size size)
{
    const Metrics m = metrics(size);
    ui::SpinnerStyle style;
    style.side = m.side;
    style.lineWidth = m.lineWidth;
    // The stroke's outer edge touches the bounds.
    style.ringInset = m.lineWidth / 2;
    // A quarter of the circle from the top, clockwise.
    style.arcStartDegrees = 90;
    style.arcSpanDegrees = -90;
    style.turnSeconds = turnSeconds;
    style.followsWindow = true;
    return style;
}

PelloraSpinner::PelloraSpinner(const ComponentTheme& theme, Size size, QWidget* parent)
    : Spinner(spinnerStyle(size), parent), size_(size), colors_(theme.state().colors)
{
    const int side = int(metrics(size).side);
    setFixedSize(side, side);
    applyColors();
    followTheme(this, theme, colors_, [this] { applyColors(); });
}

void PelloraSpinner::setStrokeColors(std::optional<QColor> track, std::optional<QColor> arc)
{
    trackOverride_ = std::move(track);
    arcOverride_ = std::move(arc);
    applyColors();
}

double PelloraSpinner::angleAfter(double seconds) { return Spinner::angleAfter(spinnerStyle(Size::regular), seconds); }

void PelloraSpinner::applyColors()
{
    setTrackColor(trackOverride_ ? ui::Color(*trackOverride_) : colors_.surfaceBgSecondary);
    setColor(arcOverride_ ? ui::Color(*arcOverride_) : colors_.accent);
}

} // namespace PelloraUI
