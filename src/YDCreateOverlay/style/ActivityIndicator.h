#pragma once
// The platform's spinning wait mark: eight spokes around a centre, the brightest one
// stepping round once a second on the frame clock while it animates. Two sizes (medium
// 20 points, large 37); hidden while stopped. Not an accessibility element: its host
// says what is awaited. Main thread.
//
//   auto* spinner = new ActivityIndicator(ActivityIndicator::Size::large, square);
//   spinner->setColor(style.colors.secondaryText);
//   spinner->startAnimating();

#include "platform/ui/Color.h"
#include "platform/ui/View.h"

namespace ui {
class DisplayLink;
}

namespace YDCreateOverlay {

class ActivityIndicator : public ui::View {
public:
    enum class Size { medium, large };

    static constexpr int spokes = 8;
    static constexpr double turnSeconds = 1.0;

    explicit ActivityIndicator(Size size, QWidget* parent = nullptr);

    void setColor(const ui::Color& color);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    // The spoke drawn brightest now.
    int leadingSpoke() const { return leading_; }

    double side() const;
    QSizeF sizeThatFits(const QSizeF&) const override { return QSizeF(side(), side()); }
    QSize sizeHint() const override;

protected:
    void draw(QPainter& painter) override;

private:
    Size size_;
    ui::Color color_;
    bool animating_ = false;
    int leading_ = 0;
    double startedAt_ = 0;
    ui::DisplayLink* link_;
};

} // namespace YDCreateOverlay
