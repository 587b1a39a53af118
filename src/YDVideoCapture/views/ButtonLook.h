#pragma once
// How one of the camera screens' buttons looks, as a value the button is given whole:
// an optional image (a mask tinted in the foreground, or a picture), an optional title
// and its font, the foreground and background colours, the background's corners (a
// capsule or a radius), how far the background sits inside the button, the content's
// insets, the gap between image and title, a stroke, and a spinner in place of the
// image. Each screen builds the looks of its buttons; the button only paints one.
//
//   ButtonLook look{.image = theme.icon(RecordingIcon::close, 22, ui::SymbolWeight::semibold),
//                   .foreground = Qt::white};
//   closeButton->setLook(look);
//
// A plain value; main thread.

#include "platform/ui/Geometry.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include <optional>

namespace YDVideoCapture {

struct ButtonLook {
    std::optional<QImage> image;
    // The image is an alpha mask painted in the foreground colour.
    bool imageIsTemplate = true;
    std::optional<QString> title;
    QFont font;
    QColor foreground = Qt::white;
    QColor background = Qt::transparent;
    // A capsule, else this radius.
    bool capsule = false;
    double cornerRadius = 0;
    // The background's rectangle inside the button.
    ui::EdgeInsets backgroundInsets;
    ui::EdgeInsets contentInsets;
    // Between the image and the title.
    double imagePadding = 0;
    std::optional<QColor> stroke;
    double strokeWidth = 1;
    // A turning spinner before the title (the image's place).
    bool showsActivity = false;
};

} // namespace YDVideoCapture
