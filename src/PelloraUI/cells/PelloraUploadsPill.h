#pragma once
// PelloraUploadsPill: the small floating control of the video screen that says how
// many of the video's clips are uploading and how many wait ("Uploading 2 · 3 waiting"),
// with a ring of the overall upload and a downward arrow. A completed press runs the
// screen's action (it scrolls to the uploading clips). Always at least 44 x 44 points to
// touch. Follows the theme and the text size by itself. Main thread.
//
//     auto* pill = new PelloraUploadsPill(theme, [this] { scrollToUploads(); });
//     pill->setCounts(uploading, waiting, fraction);

#include "PelloraUI/tokens/PelloraMetrics.h"
#include "PelloraUI/tokens/PelloraTheming.h"
#include "design-system/YDDesignSystem/YDControl.h"

#include <functional>

namespace PelloraUI {

class PelloraUploadsPill : public YDDesignSystem::YDControl {
public:
    struct Metrics {
        double cornerRadius = PelloraRadius::card;
        double ringSide = 20;
        double ringLineWidth = 3;
        double ringInset = 1.5; // the ring's radius is half its side less this
        double spacing = 8;     // between ring, text and arrow; top, bottom and leading inset
        double trailingInset = 12;
        double textPoints = 13;
        double arrowPoints = 13;
        double secondaryAlpha = 0.6;
        double trackAlpha = 0.2;
        double minimumTouch = 44;
    };

    PelloraUploadsPill(const ComponentTheme& theme, std::function<void()> action);

    void setCounts(int uploading, int waiting, double fraction);
    int uploading() const { return uploading_; }
    int waiting() const { return waiting_; }
    // The ring's drawn part of the circle, within 0...1.
    double fraction() const { return fraction_; }
    // "Uploading 2" or "3 waiting"; and " · 3 waiting" when both counts are at least 1.
    QString primaryText() const;
    QString secondaryText() const;
    QFont textFont() const;
    double arrowPointSize() const;

    QString accessibilityLabel() const override;
    bool pointInside(const QPointF& point) const override;
    QSizeF sizeThatFits(const QSizeF& size) const override;
    QSize sizeHint() const override;

protected:
    void draw(QPainter& painter) override;
    void layoutSubviews() override;
    void stateDidChange() override;

private:
    void applyLook();
    QRectF ringFrame() const;

    Metrics metrics_;
    int uploading_ = 0;
    int waiting_ = 0;
    double fraction_ = 0;
    QImage arrow_;
    ColorTokens colors_;
};

} // namespace PelloraUI
