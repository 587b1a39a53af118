/*
 * Builds one complete sheet style from literal colours and system fonts, so each call gives the
 * same colours and sizes.
 */
#include "YDCreateOverlay/testing/TestStyle.h"

namespace YDCreateOverlay::testing {

CreateOverlayStyle testStyle()
{
    CreateOverlayStyle::Colors colors{
        .background = QColor(242, 242, 247), .surface = QColor(255, 255, 255), .text = QColor(20, 20, 20),
        .secondaryText = QColor(110, 110, 115), .accent = QColor(20, 20, 20), .onAccent = QColor(255, 255, 255),
        .problem = QColor(220, 40, 40), .checkerLight = QColor(255, 255, 255), .checkerDark = QColor(225, 225, 230)};
    CreateOverlayStyle::Fonts fonts{.headline = ui::systemFont(17, QFont::DemiBold),
                                    .body = ui::systemFont(17),
                                    .footnote = ui::systemFont(13),
                                    .button = ui::systemFont(17, QFont::DemiBold)};
    // The control skin takes its accent pair from the same `colors` value as the sheet, so a
    // changed accent here reaches the shared controls as well.
    return CreateOverlayStyle(colors, fonts, 10, 10.0, YDControls::ControlSkin::system(colors.accent, colors.onAccent),
                              YDControls::ControlFeedback{}, StarsStepper::buttons, DeviceWords::mac);
}

} // namespace YDCreateOverlay::testing
