#include "PelloraUI/controls/PelloraSegmentedControl.h"

#include "PelloraUI/haptics/PelloraHaptics.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/Fonts.h"

#include <QEvent>

namespace PelloraUI {

YDControls::ControlSkin pelloraControlSkin(const ColorTokens& colors)
{
    return YDControls::ControlSkin{
        .accent = colors.accent,
        .switchOff = colors.fillMuted,
        .knob = ui::Color(Qt::white),
        .knobShadow = YDDesignSystem::ShadowLayer{PelloraColors::knobShadow(colors), 3, 0, 2},
        .check = colors.accent,
        .ring = colors.textMuted,
        .track = colors.surfaceBg,
        .trackShadow = YDDesignSystem::ShadowLayer{PelloraColors::cardShadow(colors), 10, 0, 5},
        .chosenText = colors.textOnAccent,
        .idleText = colors.textSecondary,
        .font =
            [](const ui::TraitCollection& traits) {
                return ui::scaledFont(ui::systemFont(14, QFont::DemiBold), ui::TextStyle::subheadline, traits);
            },
        .trackHeight = 36,
        .trackRadius = 10,
        .thumbRadius = 7,
        .toggle = {},
        .segments = {},
    };
}

YDControls::ControlFeedback pelloraControlFeedback()
{
    return YDControls::ControlFeedback{
        [] { PelloraHaptics::shared().play(PelloraHaptic::tick); },
        [] { PelloraHaptics::shared().play(PelloraHaptic::detent); },
    };
}

PelloraSegmentedControl::PelloraSegmentedControl(const ComponentTheme& theme, std::vector<QString> titles,
                                                 int selectedIndex)
    : titles_(titles), selected_(selectedIndex), colors_(theme.state().colors),
      control_(new YDControls::SlidingSegmentedControl(pelloraControlSkin(colors_), pelloraControlFeedback(),
                                                       std::move(titles), selectedIndex))
{
    control_->setParent(this);
    // The inner control belongs to this one: its actions cannot outlive it.
    control_->addAction(ui::ControlEvent::valueChanged, [this] {
        if (auto index = control_->selectedIndex()) {
            selected_ = *index;
            sendActions(ui::ControlEvent::valueChanged);
        }
    });
    control_->addAction(ui::ControlEvent::touchDown, [] { PelloraHaptics::shared().prepare(); });
    followTheme(this, theme, colors_, [this] { control_->setSkin(pelloraControlSkin(colors_)); });
}

void PelloraSegmentedControl::setSelectedIndex(int index)
{
    if (index < 0 || index >= int(titles_.size()) || index == selected_)
        return;
    selected_ = index;
    control_->select(index, true);
}

QWidget* PelloraSegmentedControl::hitTest(const QPointF& point)
{
    return control_->hitTest(control_->mapFrom(this, point));
}

void PelloraSegmentedControl::layoutSubviews() { control_->setGeometry(rect()); }

void PelloraSegmentedControl::changeEvent(QEvent* event)
{
    YDControl::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        control_->setEnabled(isEnabled());
}

} // namespace PelloraUI
