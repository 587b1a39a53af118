#pragma once
// The editor's look in this application: the editor's standard dark appearance built for
// the kit's editor accent, with the application's surface and text colours, its corner
// radii, the kit's icons wherever the kit has one, and light dialogs.
//
//   auto colors = PelloraUI::PelloraPalette::provider(AppTheme::dark)->state().colors;
//   config.appearance = makeEditorAppearance(colors, PelloraType::font(Style::spokenLine, traits));
//
// Pure values; main thread (fonts and images).

#include "YDVideoEditor/host/EditorIcon.h"
#include "YDVideoEditor/host/VideoEditorAppearance.h"
#include "design-system/YDDesignSystem/ColorTokens.h"

#include <QFont>
#include <QImage>
#include <optional>

namespace Pellora {

// `VideoEditorAppearance.pellora(colors:speechFont:)`.
YDVideoEditor::VideoEditorAppearance pelloraEditorAppearance(const YDDesignSystem::ColorTokens& colors,
                                                             std::optional<QFont> speechFont);
// The appearance the editor host opens every editor with.
inline YDVideoEditor::VideoEditorAppearance makeEditorAppearance(const YDDesignSystem::ColorTokens& colors,
                                                                 std::optional<QFont> speechFont)
{
    return pelloraEditorAppearance(colors, std::move(speechFont));
}

// The kit's picture of an editor icon at 20/17 of `points` (whole points), or none when
// the kit has no such icon; the chevrons turn a quarter turn down or up.
std::optional<QImage> pelloraIconImage(YDVideoEditor::EditorIcon icon, double points);

} // namespace Pellora
