#pragma once
// PelloraBeatBar: story-style progress through a fixed number of beats: equal
// segments, full before the current beat, filled by a fraction at it, empty after.
// White-on-dark decoration: no touches, hidden from assistive technologies. Its host
// calls set() on every frame while its showcase plays. Main thread.
//
//     beats->set(slide, elapsed / slideLength);

#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/View.h"

namespace PelloraUI {

class PelloraBeatBar : public ui::View {
public:
    static constexpr double barHeight = 5;
    static constexpr double spacing = 5;
    static constexpr double trackAlpha = 0.3;

    PelloraBeatBar(const ComponentTheme& theme, int count);

    void set(int beat, double progress);
    int beat() const { return beat_; }
    double progress() const { return progress_; }
    int count() const { return count_; }
    QRectF trackFrame(int index) const;
    // The filled share of segment `index`.
    double fraction(int index) const;

    QSize sizeHint() const override { return QSize(200, int(barHeight)); }
    QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(size.width(), barHeight); }

protected:
    void draw(QPainter& painter) override;

private:
    int count_;
    int beat_ = 0;
    double progress_ = 0;
    ColorTokens colors_;
};

} // namespace PelloraUI
