#pragma once
// ui::Spinner: the one indeterminate activity indicator. Its look is a SpinnerStyle
// value: a ring (an arc turning over an optional full-circle track) or spokes (the
// brightest one stepping round, those behind it fading), its side and stroke, how long a
// turn takes and whether the mark turns smoothly or in steps. It turns on the frame
// clock, from angle 0 at each start, and keeps still at that angle while Reduce Motion is
// on (whatever its style; it turns again when the setting goes off). By default it shows only between startAnimating()
// and stopAnimating(); a style that follows its window turns instead for as long as it
// is part of a shown window (hiding it alone does not stop it). Not an accessibility
// element: its host says what is awaited. Main thread.
//
//     ui::SpinnerStyle style;            // a 20-point three-quarter ring
//     style.turnSeconds = 0.9;
//     auto* spinner = new ui::Spinner(style, parent);
//     spinner->setColor(ui::SystemColor::secondaryLabel());
//     spinner->startAnimating();
//
// A control that draws the mark inside its own bounds (a button's busy state) calls
// Spinner::paint with the angle from Spinner::shownAngle.

#include "platform/ui/Color.h"
#include "platform/ui/View.h"

#include <optional>

namespace ui {

class DisplayLink;

struct SpinnerStyle {
    enum class Mark { ring, spokes };
    Mark mark = Mark::ring;
    // The side of the square the mark is drawn in, centred in the view.
    double side = 20;
    // Ring: the stroke of the arc and the track.
    double lineWidth = 2;
    // Ring: the circle's distance from each edge of the square, to the stroke's middle.
    double ringInset = 1;
    // Ring: where the arc starts at angle 0 and how far it runs, in degrees
    // counter-clockwise from three o'clock (a negative span runs clockwise).
    double arcStartDegrees = 0;
    double arcSpanDegrees = 270;
    // Spokes: how many; each runs from this fraction of the radius to the edge and is
    // this fraction of the side wide; the one furthest behind the leader keeps this alpha.
    int spokes = 8;
    double spokeInnerFraction = 0.45;
    double spokeWidthFraction = 0.16;
    double faintestSpokeAlpha = 0.22;
    // One clockwise turn, in seconds.
    double turnSeconds = 1.0;
    // 0: the mark turns smoothly; otherwise it moves in this many steps a turn.
    int stepsPerTurn = 0;
    // Shown only while it animates.
    bool hidesWhenStopped = true;
    // Turns by itself while part of a shown window; startAnimating/stopAnimating do nothing.
    bool followsWindow = false;

    // The same look with every length multiplied by `factor`.
    SpinnerStyle scaled(double factor) const;
};

class Spinner : public View {
public:
    explicit Spinner(SpinnerStyle style = {}, QWidget* parent = nullptr);

    const SpinnerStyle& style() const { return style_; }
    void setStyle(SpinnerStyle style);
    const Color& color() const { return color_; }
    // The arc's (or the spokes') colour.
    void setColor(const Color& color);
    // Ring: the full circle under the arc; none draws no track.
    void setTrackColor(std::optional<Color> color);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    // How many times a turn was started from angle 0.
    int animationStarts() const { return starts_; }
    // The mark's angle as last drawn, in radians clockwise from its start.
    double angle() const { return angle_; }
    // Which step of a stepped turn shows (the leading spoke); 0 for a smooth turn.
    int step() const;

    // The angle after `seconds` of turning.
    static double angleAfter(const SpinnerStyle& style, double seconds);
    // The angle a turning mark shows `seconds` after its start: angleAfter, or its start
    // (0) while Reduce Motion is on, since no spinner turns then.
    static double shownAngle(const SpinnerStyle& style, double seconds);
    // Draws the mark centred in `box` at `angle`.
    static void paint(QPainter& painter, const SpinnerStyle& style, const QRectF& box, const QColor& color,
                      std::optional<QColor> track, double angle);

    QSize sizeHint() const override;
    QSizeF sizeThatFits(const QSizeF&) const override;
    bool isAccessibilityElement() const override { return false; }

protected:
    void draw(QPainter& painter) override;
    bool event(QEvent* event) override;

private:
    void run(bool running);
    void followWindow();

    SpinnerStyle style_;
    Color color_;
    std::optional<Color> track_;
    bool animating_ = false;
    int starts_ = 0;
    double startedAt_ = 0;
    double angle_ = 0;
    DisplayLink* link_;
};

} // namespace ui
