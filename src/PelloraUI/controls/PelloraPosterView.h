#pragma once
// PelloraPosterView: a video poster: a picture aspect-filling a rounded, clipped frame
// over one of the kit's four placeholder tones, which shows while there is no picture
// (or while it loads). Not an accessibility element: the row or cell holding it speaks.
// Pictures that come from disk load off the main thread (loadImage): the tone shows
// at once, and a later setImage or loadImage wins over a load still running, so a
// recycled cell never shows the picture of the item it showed before. Main thread.
//
//     auto* poster = new PelloraPosterView(theme, 6);  poster->setTone(index);
//     poster->loadImage([path] { return QImage(path); });

#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/View.h"

#include <QImage>
#include <atomic>
#include <functional>
#include <memory>

namespace PelloraUI {

class PelloraPosterView : public ui::View {
public:
    PelloraPosterView(const ComponentTheme& theme, double cornerRadius);

    // The picture (null for none); setting one drops any load still running.
    const QImage& image() const { return image_; }
    void setImage(const QImage& image);
    // Clears the picture now and shows what `read` gives, read on the thread pool,
    // unless another picture or load was asked for in the meantime.
    void loadImage(std::function<QImage()> read);
    bool isLoading() const { return loading_; }

    int tone() const { return tone_; }
    // Any integer: taken modulo the four tones, negative numbers wrapping.
    void setTone(int tone);
    static int toneIndex(int tone);

    bool isAccessibilityElement() const override { return false; }

protected:
    void draw(QPainter& painter) override;

private:
    void applyLook();
    void present(const QImage& image);

    QImage image_;
    int tone_ = 0;
    bool loading_ = false;
    ColorTokens colors_;
    // The number of the newest picture asked for; a load shows only while it is newest.
    std::shared_ptr<std::atomic<quint64>> latest_ = std::make_shared<std::atomic<quint64>>(0);
    // Gone with the view: loads finishing later find it expired.
    ui::LifeToken life_;
};

} // namespace PelloraUI
