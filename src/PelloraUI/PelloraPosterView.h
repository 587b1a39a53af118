#pragma once
// PelloraPosterView: a video poster: a picture filling a rounded, clipped frame over one
// of the kit's four placeholder tones. Main thread.
//
//     auto* poster = new PelloraPosterView(theme, 6);  poster->setTone(index);

#include "PelloraUI/PelloraTheming.h"
#include "platform/ui/View.h"

#include <QImage>

namespace PelloraUI {

class PelloraPosterView : public ui::View {
public:
    PelloraPosterView(const ComponentTheme& theme, double cornerRadius);

    const QImage& image() const { return image_; }
    void setImage(const QImage& image);
    int tone() const { return tone_; }
    // Any integer: taken modulo the four tones, negative numbers wrapping.
    void setTone(int tone);
    static int toneIndex(int tone);

protected:
    void draw(QPainter& painter) override;

private:
    void applyLook();

    QImage image_;
    int tone_ = 0;
    ColorTokens colors_;
};

} // namespace PelloraUI
