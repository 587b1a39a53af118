#pragma once
// PelloraSpinner: the kit's indeterminate activity indicator, a thin circular track with
// a quarter arc that turns clockwise once every 0.9 s, linearly, for as long as it is
// part of a shown window (hiding it alone does not stop it; leaving the window does, and
// coming back starts again from angle 0). Reduce Motion does not stop it. Two fixed
// sizes; not an accessibility element: its host describes the wait. Main thread.
//
//     auto* spinner = new PelloraSpinner(theme, PelloraSpinner::Size::small, row);

#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/View.h"

#include <QElapsedTimer>
#include <QTimer>
#include <optional>

namespace PelloraUI {

class PelloraSpinner : public ui::View {
public:
    enum class Size { regular, small };
    struct Metrics {
        double side;
        double lineWidth;
    };
    static Metrics metrics(Size size);
    static constexpr double turnSeconds = 0.9;

    PelloraSpinner(const ComponentTheme& theme, Size size, QWidget* parent = nullptr);

    Size spinnerSize() const { return size_; }
    // Strokes in fixed colours instead of the theme's (a spinner inside a coloured button).
    void setStrokeColors(std::optional<QColor> track, std::optional<QColor> arc);
    bool isSpinning() const { return spinning_; }
    // How many times a turn was started from 0 (each entry into a window).
    int spinStarts() const { return starts_; }
    // The arc's angle now, in radians.
    double angle() const;
    // The arc's angle after `seconds` of turning.
    static double angleAfter(double seconds);

    QSize sizeHint() const override;
    QSizeF sizeThatFits(const QSizeF&) const override;
    bool isAccessibilityElement() const override { return false; }

protected:
    void draw(QPainter& painter) override;
    bool event(QEvent* event) override;

private:
    void updateSpinning();

    Size size_;
    ColorTokens colors_;
    std::optional<QColor> trackOverride_;
    std::optional<QColor> arcOverride_;
    bool spinning_ = false;
    int starts_ = 0;
    QElapsedTimer turning_;
    QTimer frames_;
};

} // namespace PelloraUI
