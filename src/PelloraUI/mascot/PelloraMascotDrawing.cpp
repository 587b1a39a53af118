#include "PelloraUI/mascot/PelloraMascotDrawing.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace PelloraUI {

namespace {

constexpr double pi = std::numbers::pi;

QPointF bezier(QPointF start, QPointF control, QPointF end, double t)
{
    const double u = 1 - t;
    return u * u * start + 2 * u * t * control + t * t * end;
}

double taper(double t)
{
    if (t <= 0)
        return 0;
    return std::pow(std::sin(pi * std::min(t, 1.0)), 0.22);
}

// Outlines a centre line given for s in [0, 1]: 21 points on the plus side, 19 back on
// the minus side, tapered to points at both ends.
template <class Line>
PelloraMascotOutline outlineAlong(double width, Line line)
{
    auto offset = [&](double s) {
        const QPointF d = line(std::min(s + 0.001, 1.0)) - line(std::max(s - 0.001, 0.0));
        double length = std::hypot(d.x(), d.y());
        if (length <= 1e-6)
            length = 1e-6;
        const QPointF normal(d.y() / length, -d.x() / length);
        return normal * (width / 2) * taper(s);
    };
    PelloraMascotOutline outline;
    outline.points.reserve(PelloraMascotOutline::pointCount);
    for (int i = 0; i <= 20; ++i) {
        const double s = i / 20.0;
        outline.points.push_back(line(s) + offset(s));
    }
    for (int i = 19; i >= 1; --i) {
        const double s = i / 20.0;
        outline.points.push_back(line(s) - offset(s));
    }
    return outline;
}

double mix(double from, double to, double t) { return from + (to - from) * t; }
QPointF mix(QPointF from, QPointF to, double t) { return from + (to - from) * t; }

std::vector<double> mixList(const std::vector<double>& from, const std::vector<double>& to, double t)
{
    std::vector<double> out(std::min(from.size(), to.size()));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = mix(from[i], to[i], t);
    return out;
}

// A value of an extra weighted by how visible it is on each side.
template <class Value>
Value weighted(Value a, double showsA, Value b, double showsB, double t)
{
    const double wa = (1 - t) * showsA;
    const double wb = t * showsB;
    if (wa + wb > 0)
        return (a * wa + b * wb) / (wa + wb);
    return b;
}

PelloraMascotDrawing::Layer shape(QColor fill, QColor stroke, double lineWidth)
{
    PelloraMascotDrawing::Layer layer;
    layer.fill = fill;
    layer.stroke = stroke;
    layer.lineWidth = lineWidth;
    return layer;
}

QTransform rotationAbout(QPointF pivot, double degrees)
{
    return QTransform::fromTranslate(-pivot.x(), -pivot.y()) * QTransform().rotate(degrees)
           * QTransform::fromTranslate(pivot.x(), pivot.y());
}

QPainterPath circle(QPointF center, double radius)
{
    QPainterPath path;
    path.addEllipse(center, radius, radius);
    return path;
}

void drawLayer(QPainter& painter, const PelloraMascotDrawing::Layer& layer, const QPainterPath* clip = nullptr)
{
    if (layer.opacity <= 0 || layer.path.isEmpty())
        return;
    painter.save();
    painter.setTransform(layer.transform, true);
    painter.setOpacity(painter.opacity() * std::min(layer.opacity, 1.0));
    if (clip)
        painter.setClipPath(*clip, Qt::IntersectClip);
    if (layer.fill.alpha() > 0)
        painter.fillPath(layer.path, layer.fill);
    if (layer.stroke.alpha() > 0 && layer.lineWidth > 0) {
        QPen pen(layer.stroke, layer.lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.strokePath(layer.path, pen);
    }
    painter.restore();
}

} // namespace

// MARK: Outlines

PelloraMascotOutline PelloraMascotOutline::stroke(double width, QPointF start, QPointF control, QPointF end)
{
    return outlineAlong(width, [&](double t) { return bezier(start, control, end, t); });
}

PelloraMascotOutline PelloraMascotOutline::ellipse(QPointF center, QPointF radii)
{
    PelloraMascotOutline outline;
    for (int i = 0; i < pointCount; ++i) {
        const double phi = 2 * pi * i / 40 + pi;
        outline.points.emplace_back(center.x() + radii.x() * std::cos(phi), center.y() + radii.y() * std::sin(phi));
    }
    return outline;
}

PelloraMascotOutline PelloraMascotOutline::grin(double centerX, double halfWidth, double depth)
{
    PelloraMascotOutline outline;
    for (int i = 0; i <= 20; ++i)
        outline.points.emplace_back(centerX - halfWidth + 2 * halfWidth * i / 20, 80);
    for (int k = 1; k <= 19; ++k)
        outline.points.push_back(bezier(QPointF(centerX + halfWidth, 80), QPointF(centerX, 80 + 2 * depth),
                                        QPointF(centerX - halfWidth, 80), k / 20.0));
    return outline;
}

PelloraMascotOutline PelloraMascotOutline::lid(QPointF center, double halfWidth, double depth)
{
    PelloraMascotOutline outline;
    for (int i = 0; i <= 20; ++i)
        outline.points.emplace_back(center.x() - halfWidth + 2 * halfWidth * i / 20, center.y());
    for (int k = 1; k <= 19; ++k)
        outline.points.emplace_back(center.x() + halfWidth * std::cos(k * pi / 20),
                                    center.y() + depth * std::sin(k * pi / 20));
    return outline;
}

PelloraMascotOutline PelloraMascotOutline::wobble(double width, double amplitude, double phase)
{
    return outlineAlong(width, [&](double s) {
        const double x = 52 + 22 * s;
        const double curve = (x - 63) / 11;
        return QPointF(x, 82 + 5 * curve * curve + amplitude * std::sin(22 * phase + 8 * s));
    });
}

PelloraMascotOutline PelloraMascotOutline::star(QPointF center, double size)
{
    PelloraMascotOutline outline;
    for (int i = 0; i < pointCount; ++i) {
        const double phi = 2 * pi * i / 40 + pi;
        const double rho = size * (0.42 + 0.58 * std::pow(std::abs(std::cos(2.5 * (phi + pi / 2))), 1.7));
        outline.points.emplace_back(center.x() + rho * std::cos(phi), center.y() + rho * std::sin(phi));
    }
    return outline;
}

PelloraMascotOutline PelloraMascotOutline::interpolated(const PelloraMascotOutline& to, double fraction) const
{
    PelloraMascotOutline out;
    const std::size_t count = std::min(points.size(), to.points.size());
    out.points.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        out.points.push_back(mix(points[i], to.points[i], fraction));
    return out;
}

QPainterPath PelloraMascotOutline::path() const
{
    QPainterPath path;
    if (points.empty())
        return path;
    path.moveTo(points.front());
    for (std::size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    path.closeSubpath();
    return path;
}

// MARK: Poses

PelloraMascotPose PelloraMascotPose::interpolated(const PelloraMascotPose& to, double t) const
{
    auto eye = [t](const Eye& a, const Eye& b) {
        return Eye{a.outline.interpolated(b.outline, t), mix(a.shine, b.shine, t), mix(a.shineCenter, b.shineCenter, t)};
    };
    auto brow = [t](const Brow& a, const Brow& b) {
        return Brow{mix(a.angle, b.angle, t), mix(a.lift, b.lift, t), mix(a.shows, b.shows, t)};
    };
    const Extras& a = extras;
    const Extras& b = to.extras;
    PelloraMascotPose out;
    out.lift = mix(lift, to.lift, t);
    out.lean = mix(lean, to.lean, t);
    out.stretchX = mix(stretchX, to.stretchX, t);
    out.stretchY = mix(stretchY, to.stretchY, t);
    out.clapper = mix(clapper, to.clapper, t);
    out.leftEye = eye(leftEye, to.leftEye);
    out.rightEye = eye(rightEye, to.rightEye);
    out.mouth = Mouth{mouth.outline.interpolated(to.mouth.outline, t), mouth.tongue.interpolated(to.mouth.tongue, t),
                      mix(mouth.tongueShows, to.mouth.tongueShows, t)};
    out.leftBrow = brow(leftBrow, to.leftBrow);
    out.rightBrow = brow(rightBrow, to.rightBrow);
    out.extras.thoughts = mixList(a.thoughts, b.thoughts, t);
    out.extras.glints = mixList(a.glints, b.glints, t);
    out.extras.drop = {weighted(a.drop.y, a.drop.shows, b.drop.y, b.drop.shows, t), mix(a.drop.shows, b.drop.shows, t)};
    out.extras.snores = {weighted(a.snores.phase, a.snores.shows, b.snores.phase, b.snores.shows, t),
                         mix(a.snores.shows, b.snores.shows, t)};
    const QPointF confetti = weighted(QPointF(a.confetti.age, a.confetti.lift), a.confetti.shows,
                                      QPointF(b.confetti.age, b.confetti.lift), b.confetti.shows, t);
    out.extras.confetti = {confetti.x(), confetti.y(), mix(a.confetti.shows, b.confetti.shows, t)};
    const QPointF exclamation = weighted(QPointF(a.exclamation.scale, a.exclamation.lift), a.exclamation.shows,
                                         QPointF(b.exclamation.scale, b.exclamation.lift), b.exclamation.shows, t);
    out.extras.exclamation = {exclamation.x(), exclamation.y(), mix(a.exclamation.shows, b.exclamation.shows, t)};
    out.extras.voice = mix(a.voice, b.voice, t);
    return out;
}

// MARK: Drawing

std::array<QColor, 12> PelloraMascotDrawing::confettiColors()
{
    const QColor pink(255, 93, 162), cyan(124, 240, 255), lime(182, 255, 92), orange(255, 138, 61);
    return {yellow(), pink, white(), cyan, yellow(), pink, white(), lime, orange, white(), cyan, yellow()};
}

PelloraMascotDrawing::PelloraMascotDrawing()
{
    tilt_.transform = rotationAbout(QPointF(60, 60), -6);

    const QTransform stickTurn = rotationAbout(QPointF(58, 31), -14);
    stick_ = shape(white(), ink(), 6);
    QPainterPath stick;
    stick.addRoundedRect(QRectF(16, 20, 84, 22), 8, 8);
    stick_.path = stickTurn.map(stick);
    stripes_ = shape(ink(), Qt::transparent, 0);
    QPainterPath stripes;
    for (const auto& quad : {std::array<QPointF, 4>{QPointF(30, 22), QPointF(40, 40), QPointF(50, 40), QPointF(40, 22)},
                             std::array<QPointF, 4>{QPointF(56, 22), QPointF(66, 40), QPointF(76, 40), QPointF(66, 22)},
                             std::array<QPointF, 4>{QPointF(82, 22), QPointF(91, 38), QPointF(96, 36), QPointF(90, 22)}}) {
        stripes.moveTo(quad[0]);
        for (int corner = 1; corner < 4; ++corner)
            stripes.lineTo(quad[corner]);
        stripes.closeSubpath();
    }
    stripes_.path = stickTurn.map(stripes);
    board_ = shape(white(), ink(), 6);
    board_.path.addRoundedRect(QRectF(18, 44, 86, 58), 16, 16);

    leftBrow_ = rightBrow_ = shape(Qt::transparent, ink(), 4.5);
    leftEye_ = rightEye_ = mouth_ = shape(ink(), ink(), 1.4);
    leftShine_ = rightShine_ = shape(white(), Qt::transparent, 0);
    tongue_ = shape(tonguePink(), Qt::transparent, 0);

    const std::array<std::pair<QPointF, double>, 3> bubbles{
        {{QPointF(104, 6), 3}, {QPointF(114, -4), 4}, {QPointF(127, -13), 5.5}}};
    for (std::size_t i = 0; i < thoughts_.size(); ++i) {
        thoughts_[i] = shape(white(), ink(), 1.6);
        thoughts_[i].path = circle(bubbles[i].first, bubbles[i].second);
    }
    drop_ = shape(sky(), ink(), 2);
    for (std::size_t i = 0; i < snores_.size(); ++i) {
        snoreOutlines_[i] = shape(Qt::transparent, ink(), 2);
        snores_[i] = shape(Qt::transparent, white(), 2);
    }
    const std::array<QColor, 12> colors = confettiColors();
    for (std::size_t i = 0; i < confetti_.size(); ++i) {
        confetti_[i] = shape(colors[i], ink(), 1);
        confetti_[i].path.addRoundedRect(QRectF(-2.5, -4, 5, 8), 1.5, 1.5);
        confetti_[i].opacity = 0;
    }
    for (Layer& glint : glints_)
        glint = shape(white(), ink(), 1.2);
    exclamation_ = shape(yellow(), ink(), 2.5);
    exclamation_.path.addRoundedRect(QRectF(-3.2, -16, 6.4, 16), 3.2, 3.2);
    exclamation_.path.addEllipse(QRectF(-3.6, 3.4, 7.2, 7.2));
    QPainterPath lines;
    lines.moveTo(120, 2);
    lines.quadTo(126, 8, 120, 14);
    lines.moveTo(127, -4);
    lines.quadTo(137, 8, 127, 20);
    voiceOutline_ = shape(Qt::transparent, ink(), 5.4);
    voiceOutline_.path = lines;
    voice_ = shape(Qt::transparent, white(), 3);
    voice_.path = lines;
}

void PelloraMascotDrawing::apply(const PelloraMascotPose& pose)
{
    const QPointF pivot(60, 102);
    figure_.transform = QTransform::fromTranslate(-pivot.x(), -pivot.y()) * QTransform::fromScale(pose.stretchX, pose.stretchY)
                        * QTransform().rotate(pose.lean) * QTransform::fromTranslate(0, pose.lift)
                        * QTransform::fromTranslate(pivot.x(), pivot.y());
    clapper_.transform = rotationAbout(QPointF(20, 48), pose.clapper);

    auto eye = [](Layer& eyeLayer, Layer& shine, const PelloraMascotPose::Eye& value) {
        eyeLayer.path = value.outline.path();
        shine.opacity = value.shine;
        shine.path = value.shine > 0 ? circle(value.shineCenter, 3) : QPainterPath();
    };
    eye(leftEye_, leftShine_, pose.leftEye);
    eye(rightEye_, rightShine_, pose.rightEye);

    auto brow = [](Layer& layer, QPointF center, const PelloraMascotPose::Brow& value) {
        const double alpha = value.angle * std::numbers::pi / 180;
        const double c = std::cos(alpha), s = std::sin(alpha);
        layer.opacity = value.shows;
        QPainterPath path;
        path.moveTo(center.x() - 6 * c - value.lift * s, center.y() - 6 * s + value.lift * c);
        path.lineTo(center.x() + 6 * c - value.lift * s, center.y() + 6 * s + value.lift * c);
        layer.path = path;
    };
    brow(leftBrow_, QPointF(46, 55), pose.leftBrow);
    brow(rightBrow_, QPointF(80, 54), pose.rightBrow);

    mouth_.path = pose.mouth.outline.path();
    tongueMask_.path = mouth_.path;
    tongue_.path = pose.mouth.tongue.path();
    tongue_.opacity = pose.mouth.tongueShows;

    const PelloraMascotPose::Extras& extras = pose.extras;
    for (std::size_t i = 0; i < thoughts_.size() && i < extras.thoughts.size(); ++i)
        thoughts_[i].opacity = extras.thoughts[i];

    drop_.opacity = extras.drop.shows;
    drop_.path = QPainterPath();
    if (extras.drop.shows > 0) {
        const double y = extras.drop.y;
        drop_.path.moveTo(110, y - 9);
        drop_.path.quadTo(104, y, 106, y + 3);
        drop_.path.cubicTo(106, y + 8.5, 114, y + 8.5, 114, y + 3);
        drop_.path.quadTo(116, y, 110, y - 9);
        drop_.path.closeSubpath();
    }

    for (std::size_t i = 0; i < snores_.size(); ++i) {
        const double raw = double(i) / 3 + extras.snores.phase;
        const double o = raw - std::floor(raw);
        const double size = 9 + 7 * o;
        QPainterPath letter;
        if (extras.snores.shows > 0) {
            const double x0 = 104 + 14 * o + 3 * std::sin(9 * o);
            const double y0 = 24 - 34 * o;
            letter.moveTo(x0, y0 - 0.55 * size);
            letter.lineTo(x0 + 0.62 * size, y0 - 0.55 * size);
            letter.lineTo(x0, y0);
            letter.lineTo(x0 + 0.62 * size, y0);
        }
        const double opacity = extras.snores.shows * std::sin(pi * o);
        snores_[i].path = snoreOutlines_[i].path = letter;
        snores_[i].opacity = snoreOutlines_[i].opacity = opacity;
        snoreOutlines_[i].lineWidth = 0.16 * size + 2.4;
        snores_[i].lineWidth = 0.16 * size;
    }

    const int pieces = int(confetti_.size());
    for (int i = 0; i < pieces; ++i) {
        const double theta = -pi * (0.1 + 0.8 * i / (pieces - 1));
        const double speed = 70 + 22 * (i % 3);
        const double age = extras.confetti.age;
        const QPointF position(60 + age * speed * std::cos(theta),
                               90 * age * age + extras.confetti.lift + age * speed * std::sin(theta));
        confetti_[i].opacity = extras.confetti.shows;
        confetti_[i].transform = QTransform().rotate(600 * age + 47 * i) * QTransform::fromTranslate(position.x(), position.y());
    }

    static const std::array<QPointF, 4> glintCenters{QPointF(2, 18), QPointF(118, 6), QPointF(124, 78), QPointF(-6, 84)};
    for (std::size_t i = 0; i < glints_.size() && i < extras.glints.size(); ++i) {
        const double size = extras.glints[i];
        QPainterPath star;
        if (size > 0.02) {
            const QPointF c = glintCenters[i];
            const double arm = 7 * size;
            star.moveTo(c.x() - arm, c.y());
            star.quadTo(c, QPointF(c.x(), c.y() - arm));
            star.quadTo(c, QPointF(c.x() + arm, c.y()));
            star.quadTo(c, QPointF(c.x(), c.y() + arm));
            star.quadTo(c, QPointF(c.x() - arm, c.y()));
            star.closeSubpath();
        }
        glints_[i].path = star;
    }

    exclamation_.opacity = extras.exclamation.shows;
    exclamation_.transform = QTransform::fromScale(extras.exclamation.scale, extras.exclamation.scale)
                             * QTransform::fromTranslate(114, extras.exclamation.lift + 2);
    voice_.opacity = voiceOutline_.opacity = extras.voice;
}

void PelloraMascotDrawing::paint(QPainter& painter, double scale) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);

    painter.save();
    painter.setTransform(figure_.transform, true);
    painter.setTransform(tilt_.transform, true);
    painter.save();
    painter.setTransform(clapper_.transform, true);
    drawLayer(painter, stick_);
    drawLayer(painter, stripes_);
    painter.restore();
    drawLayer(painter, board_);
    for (const Layer* layer : {&leftBrow_, &rightBrow_, &leftEye_, &rightEye_, &mouth_, &leftShine_, &rightShine_})
        drawLayer(painter, *layer);
    // The tongue shows only inside the mouth.
    drawLayer(painter, tongue_, &tongueMask_.path);
    painter.restore();

    for (const Layer& thought : thoughts_)
        drawLayer(painter, thought);
    drawLayer(painter, drop_);
    for (std::size_t i = 0; i < snores_.size(); ++i) {
        drawLayer(painter, snoreOutlines_[i]);
        drawLayer(painter, snores_[i]);
    }
    for (const Layer& piece : confetti_)
        drawLayer(painter, piece);
    for (const Layer& glint : glints_)
        drawLayer(painter, glint);
    drawLayer(painter, exclamation_);
    drawLayer(painter, voiceOutline_);
    drawLayer(painter, voice_);
    painter.restore();
}

} // namespace PelloraUI
