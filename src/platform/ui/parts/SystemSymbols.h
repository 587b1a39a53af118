#pragma once
// System symbols: the named pictures that the design asks of the platform ("xmark",
// "play.fill"). None ship with this platform, so one table maps every name the
// application uses to a file of a free icon set (Lucide, ISC licence) compiled into this
// library, and the file is drawn as an alpha mask (a template image: whoever shows it
// tints it). A weight thickens or thins the set's strokes; names whose design is solid
// ("play.fill") have their closed shapes filled. Main thread (QSvgRenderer).
//
//     QImage mask = ui::systemSymbolImage(QStringLiteral("xmark"), 17, ui::SymbolWeight::semibold);
//     painter.drawImage(rect, ui::tintedMask(mask, colour));

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <optional>

namespace ui {

enum class SymbolWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };

// The icon set's stroke width (of its 24-unit grid) for a weight; 2 at regular.
double symbolStrokeWidth(SymbolWeight weight);

// The file (under ":/ui/symbols/", without ".svg") that draws a system symbol name, and
// whether its closed shapes are filled; none for a name the table does not cover.
struct SystemSymbolFile {
    QString file;
    bool filled = false;
};
std::optional<SystemSymbolFile> systemSymbolFile(const QString& name);

// The named symbol as a square alpha mask of `points` (device pixel ratio applied),
// cached per name, size and weight for the process; null for a name the table lacks.
QImage systemSymbolImage(const QString& name, double points, SymbolWeight weight = SymbolWeight::regular,
                         double devicePixelRatio = 1);

// Draws an icon-set SVG (a 24-unit grid of strokes) square at `pixels` as an alpha mask,
// with strokes of `strokeWidth` grid units and, when `filled`, its shapes filled; null
// when the SVG cannot be read or `pixels` is not positive.
QImage drawSymbolMask(QByteArray svg, int pixels, double devicePixelRatio, double strokeWidth = 2,
                      bool filled = false);

// A mask filled with `color` where it is opaque.
QImage tintedMask(const QImage& mask, const QColor& color);

} // namespace ui
