#pragma once
// The look the scripts feature draws with: colours, fonts, icons, corner radii, the card
// shadow, the dialogs' style, the shared controls' skin and their feedback, and the kit's
// theme for the kit's views the feature embeds (its text views). The application fills
// one from its theme. Its makers turn it into ready controls: chips (`filledButton`,
// repainted with `paintChip`), plain buttons, action buttons, text views and text
// fields; every title keeps the font it is made with and follows the text size.
//
//   label->setFont(style.fonts.body);
//   auto* chip = style.filledButton(ScriptsWords::ageLabel(band), false);
//   style.paintChip(chip, state.ageBand == band);
//
// A value; read it and make controls on the main thread.

#include "YDControls/ControlSkin.h"
#include "YDPresentationUI/YDAlert.h"
#include "YDScripts/views/ScriptsButton.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/Color.h"
#include "platform/ui/Fonts.h"

#include <QFont>
#include <QImage>

#include <memory>
#include <optional>

namespace YDControls {
class InsetTextField;
}

namespace PelloraUI {
class ScriptsTextView;
}

namespace YDScripts {

struct ScriptsStyle {
    struct Colors {
        ui::Color background, surface, text, secondaryText, accent, link, onAccent, picked, flag, problem, cue, onCue,
            badge, onBadge, skeleton;
    };
    struct Fonts {
        QFont headline, body, speech, footnote, caption, button;
    };
    struct Icons {
        QImage menu, tick, untick, cue;
    };
    struct Shadow {
        ui::Color color;
        double opacity = 1;
        double radius = 0;
        QPointF offset;
    };

    Colors colors;
    Fonts fonts;
    Icons icons;
    double cornerRadius = 0;
    std::optional<double> buttonCornerRadius;
    std::optional<Shadow> cardShadow;
    std::shared_ptr<YDPresentationUI::YDDialogs> dialogs;
    YDControls::ControlSkin controls;
    YDControls::ControlFeedback controlFeedback;
    // The kit's text views follow it; none: the kit's light look.
    std::optional<YDDesignSystem::ComponentTheme> theme;

    // MARK: Makers (main thread; the caller owns what they make)

    // A chip: filled, capsule, medium, the footnote font, painted picked or not.
    ScriptsButton* filledButton(const QString& title, bool picked) const;
    // Picked: accent with onAccent and the selected trait; else surface with text.
    void paintChip(ScriptsButton* chip, bool picked) const;
    // Plain, in the link colour, 8 points above and below, none at the sides, leading.
    ScriptsButton* plainButton(const QFont& font) const;
    // Finishes a prepared look: capsule without `buttonCornerRadius`, else that fixed
    // radius; the title in the button font.
    ScriptsButton* actionButton(ScriptsButton::Configuration configuration) const;
    // The kit's text view, growing from 88 points; `placeholder` shows while it is empty.
    PelloraUI::ScriptsTextView* textView(const QString& placeholder = {}) const;
    // A one-line field with the placeholder in the secondary colour, a clear button while
    // editing and at least 44 points tall.
    YDControls::InsetTextField* textField(const QString& placeholder) const;

    // The text style a font of this style follows the text size by.
    ui::TextStyle textStyle(const QFont& font) const;

    static constexpr double textViewMinimumHeight = 88;
    static constexpr double textFieldMinimumHeight = 44;
    static constexpr double plainButtonVerticalInset = 8;
};

} // namespace YDScripts
