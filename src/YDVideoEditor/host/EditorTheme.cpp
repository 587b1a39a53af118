/*
 * Turns the host's appearance into the fonts, icon masks and control skin that the editor's views
 * ask for. Optional parts of the appearance are tested first and have a fallback: the UI font for
 * the speech face, system symbols for pictures, a derived skin for the controls.
 */
#include "YDVideoEditor/host/EditorTheme.h"

#include <QPainter>
#include <algorithm>

namespace YDVideoEditor {

QFont EditorTheme::monospacedDigitsFont(double points, QFont::Weight weight) const
{
    return appearance.uiFont(points, weight);
}

QFont EditorTheme::scaledFont(ui::TextStyle style, const std::function<QFont(double)>& base,
                              const ui::TraitCollection& traits) const
{
    // The reference is measured at Large whatever size the user has set, so the limit below does
    // not grow with that setting.
    ui::TraitCollection large = traits;
    large.preferredContentSizeCategory = ui::ContentSizeCategory::large;
    const double reference = ui::pointSize(ui::preferredFont(style, large));
    const double scaled = ui::scaledValue(reference, style, traits.preferredContentSizeCategory);
    // A reference of 17 stops at 27.2. The base function receives the size already scaled and must
    // not scale it again.
    return base(std::min(scaled, 1.6 * reference));
}

QFont EditorTheme::weightedScaledFont(ui::TextStyle style, QFont::Weight weight, const ui::TraitCollection& traits) const
{
    if (!appearance.speechFont)
        return scaledFont(style, [&](double points) { return appearance.uiFont(points, weight); }, traits);
    const QFont face = *appearance.speechFont;
    return scaledFont(style, [&](double points) {
        QFont font = face;
        // Pixel sizes are whole and must be above zero, so 27.2 becomes 27 and tiny sizes become
        // 1.
        font.setPixelSize(std::max(1, int(std::lround(points))));
        if (weight >= QFont::DemiBold)
            font.setBold(true);
        return font;
    }, traits);
}

QImage EditorTheme::image(EditorIcon icon, double points, ui::SymbolWeight weight, double devicePixelRatio) const
{
    return image(icon, points, symbolName(icon), weight, devicePixelRatio);
}

QImage EditorTheme::image(EditorIcon icon, double points, const QString& fallbackSymbol, ui::SymbolWeight weight,
                          double devicePixelRatio) const
{
    if (appearance.icon) {
        // An empty optional and a null picture both fall through to the system symbol.
        if (auto picture = appearance.icon(icon, points); picture && !picture->isNull())
            return templateImage(*picture);
    }
    return ui::systemSymbolImage(fallbackSymbol, points, weight, devicePixelRatio);
}

YDControls::ControlSkin EditorTheme::controlSkin() const
{
    return appearance.controls ? *appearance.controls : derivedControlSkin();
}

YDControls::ControlSkin EditorTheme::derivedControlSkin() const
{
    const auto& c = appearance.colors;
    // The system skin fills whatever the assignments below leave alone, so they have to follow it.
    YDControls::ControlSkin skin = YDControls::ControlSkin::system(c.accent, c.onAccent);
    skin.accent = c.accent;
    skin.switchOff = c.raisedHigh;
    skin.knob = c.handle;
    skin.knobShadow = YDDesignSystem::ShadowLayer{c.shadow.withAlphaComponent(0.55), 3, 0, 2};
    skin.check = c.onAccent;
    skin.ring = c.raisedHigh;
    skin.track = c.raised;
    skin.trackShadow = std::nullopt;
    skin.chosenText = c.onAccent;
    skin.idleText = c.textPrimary;
    // Captures a copy of the font function, not the theme, so the skin can outlive the theme it
    // came from.
    skin.font = [font = appearance.uiFont](const ui::TraitCollection& traits) {
        return ui::scaledFont(font(14, QFont::DemiBold), ui::TextStyle::subheadline, traits);
    };
    skin.trackHeight = 38;
    skin.trackRadius = appearance.radii.large;
    skin.thumbRadius = 9;
    return skin;
}

YDControls::ControlFeedback EditorTheme::controlFeedback() const
{
    // Each closure shares ownership of the haptics; with none set, the feedback does nothing.
    return YDControls::ControlFeedback{
        .selection = [haptics = haptics] { if (haptics) haptics->play(YDVideoEditorCore::VideoFeel::step); },
        .detent = [haptics = haptics] { if (haptics) haptics->play(YDVideoEditorCore::VideoFeel::detent); },
    };
}

// Black is only a carrier here: views tint the mask again when they draw it.
QImage templateImage(const QImage& image) { return ui::tintedMask(image, Qt::black); }

} // namespace YDVideoEditor
