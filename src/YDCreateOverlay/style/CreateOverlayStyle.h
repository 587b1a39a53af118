#pragma once
// The whole look of the create-overlay sheet in one value: colours, fonts, corner radii,
// the skin and feedback of its segmented controls and switches, which stars stepper text
// cards use, which device its texts name, and the colours of describe batches. The host
// that opens the sheet builds it once; every panel, batch view and screen of the sheet
// takes a copy and reads nothing else. Beside it, the builders that give the sheet's
// controls one look: buttons, the segmented-control skins, the crop pill, text fields.
//
//   CreateOverlayStyle style(colors, fonts, 10, 10.0, skin, feedback, StarsStepper::buttons, DeviceWords::mac);
//   SheetButton* save = style.makeButton(SheetButtonConfiguration::filled());
//   RoomyButton* pill = style.makeCropPill();
//   style.markCropPill(pill, /*isCropped*/ true);
//
// Fonts are given at the default text size; views scale them for the text size they
// are shown at (`ui::scaledFont`). A value; the builders run on the main thread.

#include "YDControls/ControlSkin.h"
#include "YDCreateOverlay/style/StarsStepping.h"
#include "foundation/YDPlatformInterface/DeviceWords.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"

#include <QFont>
#include <QString>

#include <optional>

namespace YDControls {
class InsetTextField;
}

namespace YDCreateOverlay {

class RoomyButton;
class SheetButton;
struct SheetButtonConfiguration;
using YDPlatformInterface::DeviceWords;

struct CreateOverlayStyle {
    struct Colors {
        ui::Color background;    // the sheet's and the crop screen's background
        ui::Color surface;       // text fields, secondary buttons, the crop pill when not cropped
        ui::Color text;          // primary text
        ui::Color secondaryText; // hints, notices that are no problems, placeholders
        ui::Color accent;        // the primary button's fill; the caret
        ui::Color onAccent;      // the primary button's title
        ui::Color problem;       // notices that report a problem
        ui::Color checkerLight;  // the checkerboard's light squares
        ui::Color checkerDark;   // and its dark ones
    };
    struct Fonts {
        QFont headline;
        QFont body;     // text fields
        QFont footnote; // notices, the warning line, hints
        QFont button;   // button titles, segment labels
    };
    // The colours of describe batches; the batch views say where each goes.
    struct BatchColors {
        ui::Color wash;
        ui::Color tint;
        ui::Color faint;
        ui::Color ring;
        ui::Color warning;
        ui::Color onWarning;
        ui::Color quiet;
        ui::Color shimmer;
    };

    Colors colors;
    Fonts fonts;
    double cornerRadius = 0;                  // text fields and card-like surfaces
    std::optional<double> buttonCornerRadius; // none: capsule buttons
    YDControls::ControlSkin controls;
    YDControls::ControlFeedback controlFeedback;
    StarsStepper stars = StarsStepper::buttons;
    DeviceWords deviceWords = DeviceWords::mac;
    BatchColors batch;

    CreateOverlayStyle(Colors colors, Fonts fonts, double cornerRadius, std::optional<double> buttonCornerRadius,
                       YDControls::ControlSkin controls, YDControls::ControlFeedback controlFeedback,
                       StarsStepper stars, DeviceWords deviceWords, BatchColors batch);
    // The batch colours derived from `colors`: wash surface, tint accent, faint
    // background, ring secondary text, warning surface, on-warning text, quiet secondary
    // text, shimmer surface.
    CreateOverlayStyle(Colors colors, Fonts fonts, double cornerRadius, std::optional<double> buttonCornerRadius,
                       YDControls::ControlSkin controls, YDControls::ControlFeedback controlFeedback,
                       StarsStepper stars, DeviceWords deviceWords);
    static BatchColors derivedBatchColors(const Colors& colors);

    // MARK: Builders (main thread)

    // A button of `configuration` with the sheet's corners (capsule without
    // `buttonCornerRadius`, else fixed at it) and title font `fonts.button`, following
    // the text size.
    SheetButton* makeButton(SheetButtonConfiguration configuration) const;
    // `font` at `pointSize`, scaled for the text size of `traits` as body text.
    static QFont scaledBodyFont(const QFont& font, double pointSize, const ui::TraitCollection& traits);
    // `controls` with the label font `fonts.button` at 15 points (14 when compact); the
    // compact skin also has the `batch.faint` track without a shadow, 32 high, radius
    // 12 and a thumb radius of 10.
    YDControls::ControlSkin segmentSkin(bool compact) const;
    // The crop pill: a filled capsule with the "crop" symbol, 5 points from its title,
    // insets 6, 10, 6, 12, `fonts.button` at 14 scaled as a footnote up to 20, a soft
    // shadow. `markCropPill` gives it its title and colours.
    RoomyButton* makeCropPill() const;
    // "Cropped" on `batch.wash` in `batch.tint`, or "Crop" on `colors.surface` in
    // `colors.text`, for a pill with a configuration; the accessibility label "Crop" and
    // the value "Cropped" or none in either case.
    void markCropPill(SheetButton* pill, bool isCropped) const;
    // The sheet's text field: `fonts.body` following the text size, `colors.text` with an
    // `colors.accent` caret on `colors.surface`, `cornerRadius` continuous corners, the
    // placeholder in `colors.secondaryText`, a clear button while editing, the return
    // key "done", at least 44 points tall.
    YDControls::InsetTextField* makeTextField(const QString& placeholder) const;
};

} // namespace YDCreateOverlay
