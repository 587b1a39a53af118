#pragma once
// The mascot: a clapperboard with a face, drawn in a fixed 120 × 120 canvas (origin top
// left, y down, angles in degrees, positive clockwise).
//
// - PelloraMascotOutline: the 40-point polygons of eyes, mouths and tongues and their
//   builders; any two outlines blend point by point.
// - PelloraMascotPose: one frame of the mascot (figure motion, face, extras) and the
//   blend of two poses.
// - PelloraMascotDrawing: the layer tree that draws a pose. apply() sets every
//   pose-dependent path, opacity and transform; paint() draws the tree. It never follows
//   the theme (fixed colours). Main thread; the pose types are plain values.
//
//     PelloraMascotDrawing drawing;
//     drawing.apply(PelloraMascotMoods::rest(PelloraMascotMood::idle, 0));
//     drawing.paint(painter, 72.0 / 120);

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QTransform>
#include <array>
#include <vector>

class QPainter;

namespace PelloraUI {

struct PelloraMascotOutline {
    std::vector<QPointF> points;

    bool operator==(const PelloraMascotOutline&) const = default;

    static constexpr int pointCount = 40;

    // A brush stroke along the quadratic Bézier start → control → end, pointed at both ends.
    static PelloraMascotOutline stroke(double width, QPointF start, QPointF control, QPointF end);
    static PelloraMascotOutline ellipse(QPointF center, QPointF radii);
    // An open laughing mouth with its straight upper edge on y = 80.
    static PelloraMascotOutline grin(double centerX, double halfWidth, double depth);
    // A closed, sleepy eye: a straight lid with a half ellipse hanging below.
    static PelloraMascotOutline lid(QPointF center, double halfWidth, double depth);
    // A wavy frown.
    static PelloraMascotOutline wobble(double width, double amplitude, double phase);
    // A five-lobed star eye.
    static PelloraMascotOutline star(QPointF center, double size);

    // Point by point over the shorter list.
    PelloraMascotOutline interpolated(const PelloraMascotOutline& to, double fraction) const;
    // The closed polygon through the points.
    QPainterPath path() const;
};

struct PelloraMascotPose {
    struct Eye {
        PelloraMascotOutline outline;
        double shine = 0;
        QPointF shineCenter;
        bool operator==(const Eye&) const = default;
    };
    struct Mouth {
        PelloraMascotOutline outline;
        PelloraMascotOutline tongue;
        double tongueShows = 0;
        bool operator==(const Mouth&) const = default;
    };
    struct Brow {
        double angle = 0;
        double lift = 0;
        double shows = 0;
        bool operator==(const Brow&) const = default;
    };
    struct Drop {
        double y = 0;
        double shows = 0;
        bool operator==(const Drop&) const = default;
    };
    struct Snores {
        double phase = 0;
        double shows = 0;
        bool operator==(const Snores&) const = default;
    };
    struct Confetti {
        double age = 0;
        double lift = 0;
        double shows = 0;
        bool operator==(const Confetti&) const = default;
    };
    struct Exclamation {
        double scale = 1;
        double lift = 0;
        double shows = 0;
        bool operator==(const Exclamation&) const = default;
    };
    struct Extras {
        std::vector<double> thoughts{0, 0, 0};
        Drop drop;
        Snores snores;
        Confetti confetti;
        std::vector<double> glints{0, 0, 0, 0};
        Exclamation exclamation;
        double voice = 0;
        bool operator==(const Extras&) const = default;
    };

    double lift = 0;
    double lean = 0;
    double stretchX = 1;
    double stretchY = 1;
    double clapper = 0;
    Eye leftEye;
    Eye rightEye;
    Mouth mouth;
    Brow leftBrow;
    Brow rightBrow;
    Extras extras;

    bool operator==(const PelloraMascotPose&) const = default;

    // This pose (fraction 0) blended towards `to` (fraction 1). Positions of extras are
    // weighted by their visibility on each side, so a hidden extra keeps the other
    // side's position while it fades.
    PelloraMascotPose interpolated(const PelloraMascotPose& to, double fraction) const;
};

class PelloraMascotDrawing {
public:
    // One drawn layer: a path (or a rounded box for confetti), its look and a transform
    // into its parent's coordinates.
    struct Layer {
        QPainterPath path;
        double opacity = 1;
        QTransform transform;
        QColor fill = Qt::transparent;
        QColor stroke = Qt::transparent;
        double lineWidth = 0;
    };

    static constexpr double canvasSize = 120;

    PelloraMascotDrawing();

    void apply(const PelloraMascotPose& pose);
    // Draws the canvas scaled by `scale`, at the painter's origin.
    void paint(QPainter& painter, double scale) const;

    // The layers, as the last apply() left them.
    const Layer& figure() const { return figure_; }
    const Layer& tilt() const { return tilt_; }
    const Layer& clapper() const { return clapper_; }
    const Layer& leftEye() const { return leftEye_; }
    const Layer& rightEye() const { return rightEye_; }
    const Layer& leftShine() const { return leftShine_; }
    const Layer& rightShine() const { return rightShine_; }
    const Layer& leftBrow() const { return leftBrow_; }
    const Layer& rightBrow() const { return rightBrow_; }
    const Layer& mouth() const { return mouth_; }
    const Layer& tongue() const { return tongue_; }
    const Layer& tongueMask() const { return tongueMask_; }
    const std::array<Layer, 3>& thoughts() const { return thoughts_; }
    const Layer& drop() const { return drop_; }
    const std::array<Layer, 3>& snores() const { return snores_; }
    const std::array<Layer, 3>& snoreOutlines() const { return snoreOutlines_; }
    const std::array<Layer, 12>& confetti() const { return confetti_; }
    const std::array<Layer, 4>& glints() const { return glints_; }
    const Layer& exclamation() const { return exclamation_; }
    const Layer& voice() const { return voice_; }
    const Layer& voiceOutline() const { return voiceOutline_; }

    // The fixed colours.
    static QColor ink() { return QColor(11, 11, 16); }
    static QColor white() { return QColor(255, 255, 255); }
    static QColor yellow() { return QColor(255, 216, 77); }
    static QColor sky() { return QColor(159, 227, 255); }
    static QColor tonguePink() { return QColor(255, 93, 122); }
    static std::array<QColor, 12> confettiColors();

private:
    Layer figure_, tilt_, clapper_, stick_, stripes_, board_;
    Layer leftBrow_, rightBrow_, leftEye_, rightEye_, mouth_, leftShine_, rightShine_, tongue_, tongueMask_;
    std::array<Layer, 3> thoughts_;
    Layer drop_;
    std::array<Layer, 3> snores_;
    std::array<Layer, 3> snoreOutlines_;
    std::array<Layer, 12> confetti_;
    std::array<Layer, 4> glints_;
    Layer exclamation_, voiceOutline_, voice_;
};

} // namespace PelloraUI
