#pragma once
// The photo picker's answer: the chosen photo as a bitmap, the picker closed (or the
// sheet not on screen), or an item that is no readable picture. A value of the overlays'
// piece, beside the pictures prepared for upload, so that what picks a picture (the
// create-overlay sheet, the feedback screens) need not build the overlay creator.
//
//   PickedPhoto answer = co_await router->pickPhoto();
//   if (answer.kind() == PickedPhoto::Kind::picked) cut(answer.image());

#include <QImage>

namespace PelloraCore {

class PickedPhoto {
public:
    enum class Kind { picked, cancelled, unreadable };

    static PickedPhoto picked(QImage image) { return PickedPhoto(Kind::picked, std::move(image)); }
    static PickedPhoto cancelled() { return PickedPhoto(Kind::cancelled, {}); }
    static PickedPhoto unreadable() { return PickedPhoto(Kind::unreadable, {}); }

    Kind kind() const { return kind_; }
    // The photo of `picked`; null otherwise.
    const QImage& image() const { return image_; }

private:
    PickedPhoto(Kind kind, QImage image) : kind_(kind), image_(std::move(image)) {}

    Kind kind_;
    QImage image_;
};

} // namespace PelloraCore
