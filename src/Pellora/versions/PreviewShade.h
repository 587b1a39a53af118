#pragma once
// Darkens the take preview's top and bottom so its chrome reads over any video: the
// midnight colour at 0.45 at the top edge, clear from 22 % to 52 % of the height, 0.82 at
// the bottom edge. Follows the theme; takes no touches. Main thread.

#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/View.h"

#include <QColor>
#include <QImage>

#include <array>

namespace Pellora {

class PreviewShade : public ui::View {
public:
    static constexpr std::array<double, 4> locations{0, 0.22, 0.52, 1};
    static constexpr std::array<double, 4> opacities{0.45, 0, 0, 0.82};

    explicit PreviewShade(const YDDesignSystem::ComponentTheme& theme);

    const QColor& color() const { return color_; }

protected:
    void draw(QPainter& painter) override;

private:
    void fillShade(QPainter& painter, const QRectF& bounds) const;

    QColor color_;
    // The shade drawn at the view's size in device pixels, and its clear rows.
    QImage picture_;
    QColor pictureColor_;
    int clearFrom_ = 0;
    int clearTo_ = 0;
};

} // namespace Pellora
