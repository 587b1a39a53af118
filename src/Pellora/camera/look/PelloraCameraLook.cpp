/*
 * Maps the application's colour tokens, title font and kit icons onto the camera screens'
 * appearance. appearance() fills in the colours at once but hands over displayFont() and icon() as
 * function pointers, so fonts and images are made when the camera code calls them with a size.
 * icon() picks a kit icon through kitIcon() and then renders it.
 */
#include "Pellora/camera/look/PelloraCameraLook.h"

#include "PelloraUI/tokens/PelloraPalette.h"
#include "PelloraUI/tokens/PelloraSymbol.h"
#include "PelloraUI/tokens/PelloraType.h"

namespace Pellora::PelloraCameraLook {

using PelloraUI::PelloraIcon;
using YDVideoCapture::RecordingIcon;

namespace {

// The switch has no default, so a compiler that checks enum switches can point out a new camera
// icon. The return after it covers values outside the enumeration.
std::optional<PelloraIcon> kitIcon(RecordingIcon icon)
{
    switch (icon) {
    case RecordingIcon::close: return PelloraIcon::close;
    case RecordingIcon::startOver: return PelloraIcon::back;
    case RecordingIcon::flip: return PelloraIcon::cameraFlip;
    case RecordingIcon::flashOff: return PelloraIcon::flashOff;
    case RecordingIcon::flashOn: return PelloraIcon::flashFill;
    case RecordingIcon::countdown: return PelloraIcon::timer;
    case RecordingIcon::grid: return PelloraIcon::grid;
    case RecordingIcon::teleprompter: return PelloraIcon::teleprompter;
    case RecordingIcon::safeZone: return std::nullopt;
    // Shares the chevron with collapse; icon() turns both.
    case RecordingIcon::moreTools: return PelloraIcon::chevron;
    case RecordingIcon::deleteLast: return PelloraIcon::deleteBack;
    case RecordingIcon::finish: return PelloraIcon::check;
    case RecordingIcon::play: return PelloraIcon::playFill;
    case RecordingIcon::collapse: return PelloraIcon::chevron;
    case RecordingIcon::discard: return PelloraIcon::trash;
    case RecordingIcon::slower: return PelloraIcon::minus;
    case RecordingIcon::faster: return PelloraIcon::plus;
    case RecordingIcon::footage: return PelloraIcon::photo;
    case RecordingIcon::cameraOff: return PelloraIcon::cameraOff;
    case RecordingIcon::microphoneOff: return PelloraIcon::micOff;
    // The kit draws no lock icon yet: no image.
    case RecordingIcon::restricted: return std::nullopt;
    }
    return std::nullopt;
}

QColor colour(const ui::Color& color) { return color.qColor(); }

} // namespace

QFont displayFont(double points) { return PelloraUI::PelloraType::baseFont(PelloraUI::PelloraType::Style::title, points); }

std::optional<QImage> icon(RecordingIcon icon, double points)
{
    const auto kit = kitIcon(icon);
    if (!kit)
        return std::nullopt;
    QImage image = PelloraUI::PelloraIcons::image(*kit, points);
    // A null image becomes none, so a caller that gets a value can draw it.
    if (image.isNull())
        return std::nullopt;
    // The test is on the camera icon and not on the kit's, so another camera icon mapped to the
    // chevron would stay unturned unless it is added here.
    if (icon == RecordingIcon::moreTools || icon == RecordingIcon::collapse)
        return PelloraUI::PelloraGlyphs::turned(image); // a quarter turn clockwise
    return image;
}

YDVideoCapture::RecordingAppearance appearance(const YDDesignSystem::ColorTokens& colors)
{
    namespace kit = PelloraUI::PelloraColors;
    YDVideoCapture::RecordingAppearance look(colour(kit::tint(colors)));
    // Cleared first, so the gradient holds just the sky colours, in their order, and none that the
    // appearance was built with.
    look.gradient.clear();
    for (const ui::Color& sky : kit::sky(colors))
        look.gradient.push_back(colour(sky));
    look.lit = colour(kit::editorAccent(colors));
    look.sheet = colour(colors.surfaceBg);
    // Plain addresses carry no state, so neither function can depend on the colours passed here.
    look.displayFont = &displayFont;
    look.icon = &icon;
    look.controls = YDVideoCapture::RecordingControlsLook::compact;
    look.pictureOutline = colour(kit::cameraOutline(colors));
    return look;
}

} // namespace Pellora::PelloraCameraLook
