#pragma once
// The look of the whole editor, chosen by the host: 28 named colours, the font of all
// editor text (and an optional face for spoken words), corner radii by element, panel
// spacing, optional icon pictures, the style forced on dialogs and the skin of panel
// controls. standard(accent) is the editor's own dark appearance. A plain value, built
// once by the host and copied into every editor part; main thread (fonts, colours).
//
//     auto appearance = VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1));
//     appearance.icon = [](EditorIcon icon, double points) { return hostPicture(icon, points); };

#include "YDControls/ControlSkin.h"
#include "YDVideoEditor/host/EditorIcon.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Traits.h"

#include <QFont>
#include <QImage>
#include <functional>
#include <optional>

namespace YDVideoEditor {

struct VideoEditorAppearance {
    struct Colors {
        ui::Color background, surface, raised, raisedHigh, hairline, textPrimary, textSecondary, textTertiary,
            accent, onAccent, destructive, warning, scrim, shadow, emptySpot, onEmptySpot, canvas, handle, onHandle,
            floating, hud, sampleTop, sampleBottom, audioItem, caption, textOverlay, imageOverlay, videoLayer;

        // The standard dark colours around `accent`.
        static Colors standard(const ui::Color& accent);
        // Black or white, whichever reads on `color` (resolved for the dark style): black
        // when its grey level (or BT.709 luminance) is above 0.6, else white.
        static ui::Color onColor(const ui::Color& color);
    };

    struct Radii {
        double small, medium, large, card, popup, toast, callout;
        std::optional<double> pill, button;
        double canvas, clip, laneItem, videoItem, addButton, cutReason, captionBox;

        static const Radii& standard();
        bool operator==(const Radii&) const = default;
    };

    struct PanelLayout {
        // Directional: left is leading, right trailing.
        ui::EdgeInsets insets;
        double doneInset, headerGap, rowSpacing;

        static const PanelLayout& standard();
        bool operator==(const PanelLayout&) const = default;
    };

    using FontMaker = std::function<QFont(double points, QFont::Weight weight)>;
    using IconMaker = std::function<std::optional<QImage>(EditorIcon icon, double points)>;

    VideoEditorAppearance(Colors colors, FontMaker uiFont, std::optional<QFont> speechFont, Radii radii,
                          PanelLayout panel);

    // The standard appearance around one accent colour: standard colours, radii and
    // panel layout, the system font, no speech face, no icon pictures, dark dialogs.
    static VideoEditorAppearance standard(const ui::Color& accent);

    Colors colors;
    FontMaker uiFont;
    std::optional<QFont> speechFont;
    Radii radii;
    PanelLayout panel;
    // Answers no picture by default: every icon shows its system symbol.
    IconMaker icon;
    ui::UserInterfaceStyle dialogStyle = ui::UserInterfaceStyle::dark;
    std::optional<YDControls::ControlSkin> controls;
};

} // namespace YDVideoEditor
