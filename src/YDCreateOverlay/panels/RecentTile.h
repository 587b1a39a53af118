#pragma once
// One picture of the describe form's Recent strip: a 76-point square on the surface
// colour, the draft's picture filling it (cut at the edges) once it has been loaded.
// Read by assistive technologies as a button named with the draft's words. A tap runs
// its primary action. Main thread.
//
//   auto* tile = new RecentTile(style);
//   tile->setAccessibilityLabel(draft.words);
//   tile->setImage(thumbnail);

#include "YDCreateOverlay/style/CreateOverlayStyle.h"
#include "design-system/YDDesignSystem/YDControl.h"

#include <QImage>

namespace YDCreateOverlay {

class RecentTile : public YDDesignSystem::YDControl {
public:
    static constexpr double side = 76;

    explicit RecentTile(const CreateOverlayStyle& style, QWidget* parent = nullptr);

    const QImage& image() const { return image_; }
    void setImage(const QImage& image);

    QSizeF sizeThatFits(const QSizeF&) const override { return QSizeF(side, side); }
    QSize sizeHint() const override { return QSize(int(side), int(side)); }

protected:
    void draw(QPainter& painter) override;
    void stateDidChange() override;

private:
    CreateOverlayStyle style_;
    QImage image_;
};

} // namespace YDCreateOverlay
