#include "PelloraUI/mascot/PelloraBurstView.h"

#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraPalette.h"

#include <QPainter>
#include <array>

namespace PelloraUI {

namespace {

constexpr std::array<QPointF, 18> starPoints{{
    {0.5, 0},     {0.61, 0.18}, {0.82, 0.08}, {0.79, 0.31}, {1, 0.37},    {0.84, 0.54},
    {0.97, 0.74}, {0.73, 0.76}, {0.68, 0.98}, {0.5, 0.84},  {0.32, 0.98}, {0.27, 0.76},
    {0.03, 0.74}, {0.16, 0.54}, {0, 0.37},    {0.21, 0.31}, {0.18, 0.08}, {0.39, 0.18},
}};

// Linear between keyframes.
double keyframes(double t, std::initializer_list<std::pair<double, double>> frames)
{
    auto previous = *frames.begin();
    for (const auto& frame : frames) {
        if (t <= frame.first) {
            if (frame.first == previous.first)
                return frame.second;
            const double u = (t - previous.first) / (frame.first - previous.first);
            return previous.second + (frame.second - previous.second) * u;
        }
        previous = frame;
    }
    return previous.second;
}

} // namespace

PelloraBurstView::PelloraBurstView(const ComponentTheme& theme, const QString& word)
    : colors_(theme.state().colors),
      word_(new PelloraLabel(theme, PelloraType::Style::cardTitle, ColorKey::kit(QStringLiteral("pellora.onHighlighter"))))
{
    resize(size.toSize());
    setUserInteractionEnabled(false);
    setAccessibilityElementsHidden(true);
    word_->setText(word);
    word_->setTextAlignment(Qt::AlignHCenter);
    word_->setNumberOfLines(1);
    // The word is drawn by this view, inside the tilt.
    word_->setParent(this);
    word_->hide();
    followTheme(this, theme, colors_, [this] { update(); });
}

QPainterPath PelloraBurstView::starPath()
{
    QPainterPath path;
    path.moveTo(starPoints[0].x() * size.width(), starPoints[0].y() * size.height());
    for (std::size_t i = 1; i < starPoints.size(); ++i)
        path.lineTo(starPoints[i].x() * size.width(), starPoints[i].y() * size.height());
    path.closeSubpath();
    return path;
}

double PelloraBurstView::scaleAt(double t) { return keyframes(t, {{0, 0}, {0.3, 1.15}, {0.45, 1}, {1, 1}}); }
double PelloraBurstView::opacityAt(double t) { return keyframes(t, {{0, 1}, {0.8, 1}, {1, 0}}); }

double PelloraBurstView::currentOpacity() const { return popping_ ? opacityAt(time_.value()) : 0.0; }

void PelloraBurstView::pop()
{
    time_.stop();
    popping_ = false;
    update();
    if (PelloraMotion::isReduced())
        return;
    popping_ = true;
    time_.start(0, 1, ui::Animation{duration, 0, ui::TimingCurve::easeOut(), QStringLiteral("pop")},
                [this](bool finished) {
                    if (finished) {
                        popping_ = false;
                        update();
                    }
                });
}

void PelloraBurstView::paintEvent(QPaintEvent* event)
{
    if (!popping_)
        return;
    View::paintEvent(event);
}

void PelloraBurstView::draw(QPainter& painter)
{
    const double t = time_.value();
    painter.setOpacity(painter.opacity() * opacityAt(t));
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(scaleAt(t), scaleAt(t));
    painter.rotate(tiltDegrees);
    painter.translate(-size.width() / 2, -size.height() / 2);
    painter.fillPath(starPath(), PelloraColors::highlighter(colors_).qColor(traitCollection()));
    // The word, shrunk to fit its 72-point box down to 60 % of its size.
    const QRectF box(22, 30, 72, 36);
    QFont font = word_->font();
    const double natural = QFontMetricsF(font).horizontalAdvance(word_->text());
    if (natural > box.width())
        font.setPixelSize(std::max(1, int(ui::pointSize(font) * std::max(0.6, box.width() / natural))));
    painter.setFont(font);
    painter.setPen(PelloraColors::onHighlighter(colors_).qColor(traitCollection()));
    painter.drawText(box, Qt::AlignCenter, QFontMetricsF(font).elidedText(word_->text(), Qt::ElideRight, box.width()));
}

} // namespace PelloraUI
