#pragma once
// PelloraOverlayPaper: the paper an overlay picture sits on: a "pellora.overlayTile"
// sheet with continuous corners that clips, and the picture aspect-fitted inside it,
// `inset` points from every edge, multiplied onto the paper (white areas of a picture
// take the paper's colour). No picture leaves the paper empty. Main thread.
//
//     auto* paper = new PelloraOverlayPaper(theme, 6, 6);  paper->setImage(preview);

#include "PelloraUI/tokens/PelloraTheming.h"

#include <QImage>

namespace PelloraUI {

class PelloraOverlayPaper : public ui::View {
public:
    PelloraOverlayPaper(const ComponentTheme& theme, double cornerRadius, double inset);

    const QImage& image() const { return image_; }
    void setImage(const QImage& image);
    double inset() const { return inset_; }
    // Where the picture is drawn (aspect fit inside the inset bounds).
    QRectF imageFrame() const;

protected:
    void draw(QPainter& painter) override;

private:
    double inset_;
    QImage image_;
    ColorTokens colors_;
};

} // namespace PelloraUI
