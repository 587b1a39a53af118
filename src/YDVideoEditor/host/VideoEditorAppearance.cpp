/*
 * Builds the editor's standard dark look from a single accent colour and picks black or white for
 * content drawn on top of a colour. Apart from the accent and the onAccent derived from it, the
 * palette is fixed. The standard radii and panel spacing are shared constants handed out by
 * reference, and the constructor copies them, so changing one appearance leaves the others alone.
 */
#include "YDVideoEditor/host/VideoEditorAppearance.h"

#include "platform/ui/Fonts.h"

namespace YDVideoEditor {

namespace {

// An opaque or translucent grey of the given level, not just white: white(0, 1) is solid black.
ui::Color white(double level, double alpha) { return ui::Color::rgba(level, level, level, alpha); }

} // namespace

VideoEditorAppearance::Colors VideoEditorAppearance::Colors::standard(const ui::Color& accent)
{
    // Designated initialisers have to follow the declaration order of the fields, so a new colour
    // must take the same position here as in the struct.
    return Colors{
        .background = ui::Color::rgba(0.039, 0.039, 0.047),
        .surface = ui::Color::rgba(0.078, 0.078, 0.094),
        .raised = ui::Color::rgba(0.122, 0.122, 0.141),
        .raisedHigh = ui::Color::rgba(0.173, 0.173, 0.196),
        .hairline = white(1, 0.08),
        .textPrimary = white(1, 1),
        .textSecondary = white(1, 0.62),
        .textTertiary = white(1, 0.38),
        .accent = accent,
        .onAccent = onColor(accent),
        .destructive = ui::Color::rgba(1, 0.271, 0.227),
        .warning = ui::Color::rgba(0.949, 0.702, 0.294),
        .scrim = white(0, 1),
        .shadow = white(0, 1),
        .emptySpot = ui::Color::rgba(1, 0.894, 0.361),
        .onEmptySpot = ui::Color::rgba(0.071, 0.082, 0.129),
        .canvas = white(0, 1),
        .handle = white(1, 1),
        .onHandle = white(0, 1),
        .floating = white(0.08, 0.72),
        .hud = white(0.14, 0.88),
        .sampleTop = ui::Color::rgba(0.42, 0.48, 0.56),
        .sampleBottom = ui::Color::rgba(0.16, 0.19, 0.25),
        .audioItem = ui::Color::rgba(0.161, 0.678, 0.588),
        .caption = ui::Color::rgba(0.33, 0.48, 1),
        .textOverlay = ui::Color::rgba(0.643, 0.427, 1),
        .imageOverlay = ui::Color::rgba(1, 0.592, 0.235),
        .videoLayer = ui::Color::rgba(0.91, 0.773, 0.278),
    };
}

ui::Color VideoEditorAppearance::Colors::onColor(const ui::Color& color)
{
    ui::TraitCollection dark;
    dark.userInterfaceStyle = ui::UserInterfaceStyle::dark;
    // Components read in double from the 16-bit store (QColor's float accessors would
    // move 0.6 above 0.6).
    const QRgba64 resolved = color.qColor(dark).rgba64();
    // Alpha is not read, so a translucent colour is judged as if it were opaque.
    const double red = resolved.red() / 65535.0, green = resolved.green() / 65535.0, blue = resolved.blue() / 65535.0;
    double level;
    // Greys skip the weighted sum, whose rounding could push a level sitting on the threshold over
    // it. A grey of 0.6 is stored as 39321, and 39321 / 65535.0 gives exactly the double 0.6, so
    // it gets white. For other colours the weights decide: pure green gives 0.7152 and gets black,
    // pure red gives 0.2126 and gets white.
    if (red == green && green == blue)
        level = red;
    else
        level = 0.2126 * red + 0.7152 * green + 0.0722 * blue;
    // Exactly 0.6 reads better in white.
    return level > 0.6 ? white(0, 1) : white(1, 1);
}

const VideoEditorAppearance::Radii& VideoEditorAppearance::Radii::standard()
{
    // Built on the first call and shared afterwards. The two radii set to nullopt carry no number,
    // so code that reads them has to handle the empty case.
    static const Radii radii{.small = 4, .medium = 10, .large = 12, .card = 20, .popup = 16, .toast = 18,
                             .callout = 14, .pill = std::nullopt, .button = std::nullopt, .canvas = 6,
                             .clip = 7, .laneItem = 5, .videoItem = 6, .addButton = 8, .cutReason = 6,
                             .captionBox = 7};
    return radii;
}

const VideoEditorAppearance::PanelLayout& VideoEditorAppearance::PanelLayout::standard()
{
    static const PanelLayout layout{
        .insets = {.top = 18, .left = 20, .bottom = 12, .right = 20}, .doneInset = 16, .headerGap = 16, .rowSpacing = 18};
    return layout;
}

// The icon maker starts as a function that answers no picture, so it can be called even when the
// host never sets one. The dialog style and control skin keep the defaults from their
// declarations.
VideoEditorAppearance::VideoEditorAppearance(Colors colors, FontMaker uiFont, std::optional<QFont> speechFont,
                                             Radii radii, PanelLayout panel)
    : colors(std::move(colors)),
      uiFont(std::move(uiFont)),
      speechFont(std::move(speechFont)),
      radii(radii),
      panel(panel),
      icon([](EditorIcon, double) { return std::optional<QImage>(); })
{
}

VideoEditorAppearance VideoEditorAppearance::standard(const ui::Color& accent)
{
    // Passed as a function because size and weight are known only where text is drawn.
    return VideoEditorAppearance(Colors::standard(accent), [](double points, QFont::Weight weight) {
        return ui::systemFont(points, weight);
    }, std::nullopt, Radii::standard(), PanelLayout::standard());
}

} // namespace YDVideoEditor
