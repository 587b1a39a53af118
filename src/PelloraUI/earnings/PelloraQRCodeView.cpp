/*
 * Encodes text into a grid of modules and paints that grid, with eyes and an optional icon, at
 * whatever size the view has. The geometry hangs on moduleSide and codeOrigin, which fit the code
 * into the view's shorter side. Painting goes through a kept picture where possible, and
 * generation_ is raised on a new code, icon or theme so that an outdated picture is not reused.
 * The same drawCode serves both the picture and direct painting.
 */
#include "PelloraUI/earnings/PelloraQRCodeView.h"

#include "PelloraUI/tokens/PelloraPalette.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <memory>
#include <qrencode.h>

namespace PelloraUI {

std::optional<PelloraQRMatrix> PelloraQRMatrix::make(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty())
        return std::nullopt;
    // Version 0: the smallest symbol that holds the bytes at level H.
    std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0, QR_ECLEVEL_H),
        QRcode_free);
    // Besides a failed encoding this turns away widths that are no full QR size: 21, 25 and 29
    // pass, while 23 fails because 22 is not a multiple of 4.
    if (!code || code->width < 21 || (code->width - 1) % 4 != 0)
        return std::nullopt;
    PelloraQRMatrix matrix;
    matrix.size = code->width;
    // Both factors are widened first, so the product is computed as a size and not as an int.
    matrix.modules.resize(std::size_t(code->width) * std::size_t(code->width));
    for (std::size_t i = 0; i < matrix.modules.size(); ++i)
        matrix.modules[i] = (code->data[i] & 1) != 0; // bit 0: dark
    return matrix;
}

// At size 21 the far zones begin at 14: row 14, column 3 is a finder, but row 14, column 14 is
// not, as the bottom right corner has none.
bool PelloraQRMatrix::isFinder(int row, int column) const
{
    const bool top = row <= 6, left = column <= 6;
    const bool bottom = row >= size - 7, right = column >= size - 7;
    return (top && left) || (top && right) || (bottom && left);
}

PelloraQRCodeView::PelloraQRCodeView(const ComponentTheme& theme, double padding, double cornerRadius)
    : padding_(padding), cornerRadius_(cornerRadius), colors_(theme.state().colors)
{
    followTheme(this, theme, colors_, [this] {
        ++generation_;
        update();
    });
}

// An empty matrix leaves only the paper, and leaving out the icon removes the earlier one. The
// generation rises even when the same code is shown again.
void PelloraQRCodeView::show(const std::optional<PelloraQRMatrix>& matrix, const QImage& icon)
{
    matrix_ = matrix;
    icon_ = icon;
    ++generation_;
    update();
}

double PelloraQRCodeView::moduleSide() const
{
    if (!matrix_)
        return 0;
    const double side = std::min(width(), height()) - 2 * padding_;
    // The 2 is one quiet module on each side. A 258-point square with padding 14 leaves 230; a
    // size of 21 then gives 230 / 23 = 10 points per module.
    return side / (matrix_->size + 2);
}

QPointF PelloraQRCodeView::codeOrigin() const
{
    const double side = std::min(width(), height()) - 2 * padding_;
    const double module = moduleSide();
    // Centres the code along the longer side and steps in over the quiet module. In the 258-point
    // example both coordinates are 129 - 115 + 10 = 24.
    return QPointF(width() / 2.0 - side / 2 + module, height() / 2.0 - side / 2 + module);
}

bool PelloraQRCodeView::inHole(int row, int column) const
{
    if (icon_.isNull() || !matrix_)
        return false;
    // Code size and hole are both odd, so the hole sits exactly in the middle: size 25 gives 8 to
    // 16, with eight modules left on either side.
    const int lo = (matrix_->size - metrics_.holeModules) / 2;
    const int hi = lo + metrics_.holeModules - 1;
    return row >= lo && row <= hi && column >= lo && column <= hi;
}

bool PelloraQRCodeView::drawsDot(int row, int column) const
{
    // The matrix is tested first because the later checks read it. Row and column must lie inside
    // the code, as isDark indexes without a range check.
    return matrix_ && matrix_->isDark(row, column) && !matrix_->isFinder(row, column) && !inHole(row, column);
}

QRectF PelloraQRCodeView::iconFrame() const
{
    if (icon_.isNull() || !matrix_)
        return QRectF();
    const double module = moduleSide();
    const QPointF origin = codeOrigin();
    const QPointF centre = origin + QPointF(matrix_->size * module / 2, matrix_->size * module / 2);
    // One module less than the hole, which leaves half a module of bare paper around the icon.
    const double side = metrics_.iconModules * module;
    return QRectF(centre - QPointF(side / 2, side / 2), QSizeF(side, side));
}

void PelloraQRCodeView::resizeEvent(QResizeEvent* event)
{
    View::resizeEvent(event);
    update();
}

void PelloraQRCodeView::draw(QPainter& painter)
{
    const ui::TraitCollection traits = traitCollection();
    // Hundreds of round dots cost more to fill than a picture of them costs to copy: the
    // code is drawn once into a picture at the device's scale and copied on each paint,
    // where the copy lands on whole device pixels (not under a zoom or a turn).
    if (!PelloraKeptDrawing::landsOnWholePixels(painter)) {
        drawCode(painter, traits);
        return;
    }
    // Size, generation and traits tell the kept picture what it shows. Anything else that drawCode
    // comes to depend on has to raise generation_ when it changes.
    drawn_.paint(painter, size(), std::uint64_t(generation_), traits, [&](QPainter& picture) { drawCode(picture, traits); });
}

void PelloraQRCodeView::drawCode(QPainter& painter, const ui::TraitCollection& traits) const
{
    QPainterPath paper;
    paper.addRoundedRect(bounds(), cornerRadius_, cornerRadius_);
    painter.fillPath(paper, PelloraColors::qrPaper(colors_).qColor(traits));
    if (!matrix_)
        return;
    const int n = matrix_->size;
    const double m = moduleSide();
    const QPointF origin = codeOrigin();

    // Dots, gathered into one path.
    QPainterPath dots;
    // With 10-point modules the radius is 4.4, so neighbouring dots stay 1.2 points apart.
    const double radius = metrics_.dot * m / 2;
    for (int row = 0; row < n; ++row)
        for (int column = 0; column < n; ++column)
            if (drawsDot(row, column))
                dots.addEllipse(origin + QPointF((column + 0.5) * m, (row + 0.5) * m), radius, radius);
    painter.fillPath(dots, PelloraColors::qrInk(colors_).qColor(traits));

    // Eyes: a ring over the finder's outer module ring and a rounded pupil.
    const QColor eye = PelloraColors::qrEye(colors_).qColor(traits);
    // x counts columns and y counts rows, the reverse of isFinder's argument order; the second
    // point is the top right eye.
    for (const QPoint finder : {QPoint(0, 0), QPoint(n - 7, 0), QPoint(0, n - 7)}) {
        const QPointF corner = origin + QPointF(finder.x() * m, finder.y() * m);
        painter.setPen(QPen(eye, m));
        painter.setBrush(Qt::NoBrush);
        // The pen is one module wide and centred on the outline, so a 6-module square set in by
        // half a module covers the full 7 modules.
        painter.drawRoundedRect(QRectF(corner + QPointF(0.5 * m, 0.5 * m), QSizeF(6 * m, 6 * m)),
                                metrics_.eyeRingRadius * m, metrics_.eyeRingRadius * m);
        QPainterPath pupil;
        // Covers modules 2 to 4 of the finder, leaving one light module between pupil and ring.
        pupil.addRoundedRect(QRectF(corner + QPointF(2 * m, 2 * m), QSizeF(3 * m, 3 * m)), m, m);
        painter.fillPath(pupil, eye);
    }

    if (!icon_.isNull()) {
        // Keeps the icon's clip and smoothing from outlasting this block.
        painter.save();
        const QRectF frame = iconFrame();
        QPainterPath clip;
        clip.addRoundedRect(frame, frame.width() / 4, frame.width() / 4);
        painter.setClipPath(clip);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(frame, icon_);
        painter.restore();
    }
}

} // namespace PelloraUI
