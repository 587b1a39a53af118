#pragma once
// The kit's small pictures. A PelloraSymbol names what a control shows; its glyph is a
// kit icon (PelloraIcon), the icon turned a quarter turn clockwise, or a system symbol
// name. Neither kind ships with this platform: both are drawn from one free SVG icon set
// (Lucide, ISC licence): kit icons from the kit bundle through the table in
// PelloraSymbol.cpp, system symbol names through the UI layer's (ui::systemSymbolImage). Images are alpha
// masks (template images): whoever shows one tints it (tinted()). Drawn icons are cached
// per name and point size for the process. Main thread.
//
//     QImage mask = PelloraSymbols::image(PelloraSymbol::search, PelloraSymbolSize::regular, traits);
//     painter.drawImage(rect, tinted(mask, colour));

#include "platform/ui/Traits.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <optional>
#include <variant>
#include <vector>

namespace PelloraUI {

enum class PelloraIcon {
    library, edits, search, searchFill, person, personFill, film, layers, tag, tagFill, speech, back, chevron,
    wand, sparkles, trash, share, download, folder, cameraFlip, pause, photo, project, video, pencil, retry,
    waveform, eye, lines, arrows, warning, more, copy, qrcode, link, pin, info, folderOpen, folderAdd,
    folderMove, bell, speaker, speakerOff, earnings, sidebar, videos, flashOff, flashFill, timer, grid,
    teleprompter, deleteBack, playFill, cameraOff, micOff, close, check, minus, plus,
};

enum class PelloraSymbol {
    account, add, allFootage, apple, autoEdit, back, check, chevron, city, close, collapse, copy, create,
    delete_, edits, earnings, emptyProject, expand, export_, files, folder, folderAdd, folderMove, folderOpen,
    flipCamera, importVideo, library, link, mixed, more, notifications, openInBrowser, overlays, pause,
    photos, play, project, qrcode, recut, rename, record, retry, said, scrollDown, search, seen, sidebar,
    sound, muted, sort, spokenOverlay, tag, teleprompter, tip, transfers, videos, warning,
};

// Base point sizes before the text size scales them.
enum class PelloraSymbolSize { large, regular, small, tiny };
double basePoints(PelloraSymbolSize size);

// What a symbol draws.
struct PelloraGlyph {
    struct Turned {
        PelloraIcon icon;
        bool operator==(const Turned&) const = default;
    };
    std::variant<PelloraIcon, Turned, QString> kind;
    bool operator==(const PelloraGlyph&) const = default;
};

namespace PelloraIcons {
const std::vector<PelloraIcon>& all();
QString rawValue(PelloraIcon icon);
std::optional<PelloraIcon> fromRawValue(const QString& raw);
// The icon as a square alpha mask at `points` (device pixel ratio applied), from the
// cache once drawn; null when the bundle lacks it (nothing is cached then).
QImage image(PelloraIcon icon, double points, double devicePixelRatio = 1);
} // namespace PelloraIcons

namespace PelloraSymbols {
const std::vector<PelloraSymbol>& all();
PelloraGlyph glyph(PelloraSymbol symbol);
// The point size of a symbol size at the traits' text size (body metrics), whole points.
double pointSize(PelloraSymbolSize size, const ui::TraitCollection& traits);
QImage image(PelloraSymbol symbol, PelloraSymbolSize size, const ui::TraitCollection& traits,
             double devicePixelRatio = 1);
// At 20 points, unscaled.
QImage menuImage(PelloraSymbol symbol, double devicePixelRatio = 1);
} // namespace PelloraSymbols

namespace PelloraGlyphs {
QImage image(const PelloraGlyph& glyph, double points, double devicePixelRatio = 1);
// The image turned a quarter turn clockwise about its centre.
QImage turned(const QImage& image);
} // namespace PelloraGlyphs

// The file (in the kit bundle's "icons" folder) that draws an icon raw value or a system
// symbol name; none for a name the set does not cover.
std::optional<QString> iconFile(const QString& name);

// A mask filled with `color` where it is opaque.
QImage tinted(const QImage& mask, const QColor& color);

} // namespace PelloraUI
