#include "YDCreateOverlay/style/ActivityIndicator.h"

#include "platform/ui/FrameClock.h"

#include <QPainter>

#include <cmath>

namespace YDCreateOverlay {

namespace {
constexpr double mediumSide = 20;
constexpr double largeSide = 37;
// Spokes run from this fraction of the radius to the edge, this fraction wide.
constexpr double innerFraction = 0.45;
constexpr double widthFraction = 0.16;
constexpr double faintestAlpha = 0.22;
} // namespace

ActivityIndicator::ActivityIndicator(Size size, QWidget* parent)
    : View(parent), size_(size), color_(ui::SystemColor::secondaryLabel()),
      link_(new ui::DisplayLink(this, [this](const ui::FrameTick& tick) {
          const double turns = (tick.timestamp - startedAt_) / turnSeconds;
          const int spoke = int(std::floor((turns - std::floor(turns)) * spokes)) % spokes;
          if (spoke != leading_) {
              leading_ = spoke;
              update();
          }
      }))
{
    setUserInteractionEnabled(false);
    setVisible(false);
    resize(sizeHint());
}

double ActivityIndicator::side() const { return size_ == Size::large ? largeSide : mediumSide; }

QSize ActivityIndicator::sizeHint() const { return QSize(int(side()), int(side())); }

void ActivityIndicator::setColor(const ui::Color& color)
{
    color_ = color;
    update();
}

void ActivityIndicator::startAnimating()
{
    if (animating_)
        return;
    animating_ = true;
    startedAt_ = ui::FrameClock::shared().now();
    leading_ = 0;
    setVisible(true);
    link_->start();
}

void ActivityIndicator::stopAnimating()
{
    if (!animating_)
        return;
    animating_ = false;
    link_->invalidate();
    setVisible(false);
}

void ActivityIndicator::draw(QPainter& painter)
{
    const QColor base = color_.qColor(traitCollection());
    // Drawn at its own size in the middle of whatever room it is given.
    const double radius = std::min(side(), std::min<double>(width(), height())) / 2;
    const double lineWidth = radius * 2 * widthFraction;
    painter.translate(width() / 2.0, height() / 2.0);
    for (int i = 0; i < spokes; ++i) {
        // The leading spoke is brightest; those behind it fade.
        const int behind = (leading_ - i + spokes) % spokes;
        QColor color = base;
        color.setAlphaF(float(base.alphaF() * (1 - (1 - faintestAlpha) * behind / double(spokes - 1))));
        painter.setPen(QPen(color, lineWidth, Qt::SolidLine, Qt::RoundCap));
        const double angle = 2 * M_PI * i / spokes - M_PI / 2;
        const QPointF direction(std::cos(angle), std::sin(angle));
        painter.drawLine(direction * radius * innerFraction, direction * (radius - lineWidth / 2));
    }
}

} // namespace YDCreateOverlay
