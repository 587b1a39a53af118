/*
 * Paints a test picture: at 200 by 100, the dark red block starts at (50, 25) and measures 100 by
 * 50.
 */
#include "YDCreateOverlay/testing/CreateOverlayFakes.h"

namespace YDCreateOverlay::testing {

QImage blockPicture(QSize size, QColor ground)
{
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(ground);
    QPainter painter(&picture);
    painter.fillRect(QRect(size.width() / 4, size.height() / 4, size.width() / 2, size.height() / 2), Qt::darkRed);
    return picture;
}

} // namespace YDCreateOverlay::testing
