#pragma once
// The look the scripts feature draws with: colours, fonts, icons, corner radii, the card
// shadow, the dialogs' style, the shared controls' skin and their feedback. The
// application fills one from its theme.
//
//   label->setFont(style.fonts.body);
//   painter.fillRect(rect, style.colors.surface.qColor(traits));
//
// A value; read it on the main thread.

#include "YDControls/ControlSkin.h"
#include "YDPresentationUI/YDAlert.h"
#include "platform/ui/Color.h"

#include <QFont>
#include <QImage>

#include <memory>
#include <optional>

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
};

} // namespace YDScripts
