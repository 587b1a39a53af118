/*
 * Translates the application's palette and icon set into the editor's terms. The appearance starts
 * as the editor's standard look for the accent, then has chosen colours and radii replaced and an
 * icon callback installed. That callback picks a kit icon, draws it at a scaled size and turns the
 * shared chevron picture for the down and up cases. An empty answer means that there is no picture
 * to use.
 */
#include "Pellora/editor-host/EditorAppearance.h"

#include "PelloraUI/tokens/PelloraPalette.h"
#include "PelloraUI/tokens/PelloraSymbol.h"

#include <QTransform>
#include <cmath>

namespace Pellora {

using PelloraUI::PelloraIcon;
using YDVideoEditor::EditorIcon;
using YDVideoEditor::VideoEditorAppearance;

namespace {

// Down, up, forward and next share one chevron, so the direction is lost here; `pelloraIconImage`
// restores it by testing the editor icon again. Another turned icon needs a change in both places.
std::optional<PelloraIcon> kitIcon(EditorIcon icon)
{
    switch (icon) {
    case EditorIcon::play: return PelloraIcon::playFill;
    case EditorIcon::pause: return PelloraIcon::pause;
    case EditorIcon::retry: return PelloraIcon::retry;
    case EditorIcon::chevronDown:
    case EditorIcon::chevronUp:
    case EditorIcon::chevronForward:
    case EditorIcon::next: return PelloraIcon::chevron;
    case EditorIcon::previous: return PelloraIcon::back;
    case EditorIcon::script: return PelloraIcon::lines;
    case EditorIcon::image: return PelloraIcon::photo;
    case EditorIcon::video: return PelloraIcon::video;
    case EditorIcon::audio: return PelloraIcon::waveform;
    case EditorIcon::duplicate: return PelloraIcon::copy;
    case EditorIcon::delete_: return PelloraIcon::trash;
    case EditorIcon::layer: return PelloraIcon::layers;
    case EditorIcon::editWords: return PelloraIcon::pencil;
    case EditorIcon::aiMarks: {
        // The icon after the wand in the kit's list.
        const auto& icons = PelloraUI::PelloraIcons::all();
        // Both ends are checked before stepping on: with no wand, or with the wand last, there is
        // no following entry to read. The result depends on the order of the kit's list.
        const auto wand = std::find(icons.begin(), icons.end(), PelloraIcon::wand);
        if (wand == icons.end() || std::next(wand) == icons.end())
            return std::nullopt;
        return *std::next(wand);
    }
    case EditorIcon::search: return PelloraIcon::search;
    case EditorIcon::save:
    case EditorIcon::download: return PelloraIcon::download;
    case EditorIcon::film: return PelloraIcon::film;
    case EditorIcon::lockedVideo: return std::nullopt; // the kit has no lock picture
    case EditorIcon::warning:
    case EditorIcon::warningFilled: return PelloraIcon::warning;
    default: return std::nullopt;
    }
}

} // namespace

std::optional<QImage> pelloraIconImage(EditorIcon icon, double points)
{
    const std::optional<PelloraIcon> kit = kitIcon(icon);
    if (!kit)
        return std::nullopt;
    // For example, 17 points ask for 20, 34 ask for 40, and 12 give 14.1, rounded to 14.
    const double asked = std::round(points * 20.0 / 17.0);
    const QImage image = PelloraUI::PelloraIcons::image(*kit, asked);
    if (image.isNull())
        return std::nullopt;
    if (icon == EditorIcon::chevronDown)
        return PelloraUI::PelloraGlyphs::turned(image);
    if (icon == EditorIcon::chevronUp) {
        // A negative angle turns against the clock, as y runs downward in Qt. The pixel ratio is
        // then set from the source, so the turned picture keeps its size in points.
        QImage up = image.transformed(QTransform().rotate(-90));
        up.setDevicePixelRatio(image.devicePixelRatio());
        return up;
    }
    return image;
}

VideoEditorAppearance pelloraEditorAppearance(const YDDesignSystem::ColorTokens& colors, std::optional<QFont> speechFont)
{
    // Has to come first: whatever is not assigned below keeps its standard value.
    VideoEditorAppearance appearance = VideoEditorAppearance::standard(PelloraUI::PelloraColors::editorAccent(colors));
    auto& set = appearance.colors;
    set.background = colors.secondaryScreenBackground;
    set.surface = colors.surfaceBg;
    set.raised = colors.fillFaint;
    set.raisedHigh = colors.fillSubtle;
    set.hairline = colors.border;
    set.textPrimary = colors.textPrimary;
    set.textSecondary = colors.textSecondary;
    set.textTertiary = colors.textMuted;
    set.destructive = colors.destructive;
    appearance.speechFont = std::move(speechFont);
    auto& radii = appearance.radii;
    radii.small = 4;
    radii.medium = radii.large = radii.card = radii.popup = radii.toast = radii.callout = 10;
    radii.pill = 10;
    radii.button = 10;
    radii.canvas = 6;
    radii.clip = 8;
    radii.laneItem = radii.videoItem = 6;
    radii.addButton = 8;
    radii.cutReason = radii.captionBox = 6;
    appearance.icon = [](EditorIcon icon, double points) { return pelloraIconImage(icon, points); };
    appearance.dialogStyle = ui::UserInterfaceStyle::light;
    return appearance;
}

} // namespace Pellora
