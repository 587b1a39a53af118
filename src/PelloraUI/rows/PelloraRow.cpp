/*
 * Describes a list row as plain values, without creating views. The factories each set a trailing
 * kind along with just the fields that kind uses, and the later questions about speech and
 * interaction are answered from the kind alone. A row then combines its own texts with the
 * trailing part's for accessibility, and offers a chip's action as a custom action.
 */
#include "PelloraUI/rows/PelloraRow.h"

#include <QStringList>

namespace PelloraUI {

using TrailingKind = PelloraRow::Trailing::Kind;

// The value and the menu items travel together; makeButtonAndMore uses the same menu field for its
// extra items, so the kind tells how to read it.
PelloraRow::Trailing PelloraRow::Trailing::makeMenu(QString value, std::vector<PelloraMenuItem> menu)
{
    Trailing trailing = withText(Kind::menu, std::move(value));
    trailing.menu = std::move(menu);
    return trailing;
}

PelloraRow::Trailing PelloraRow::Trailing::makeSelection(bool isOn)
{
    Trailing trailing = of(Kind::selection);
    trailing.isOn = isOn;
    return trailing;
}

// The row only carries the starting state and the handler; isOn here does not change when the
// handler is called.
PelloraRow::Trailing PelloraRow::Trailing::makeToggle(bool isOn, std::function<void(bool)> changed)
{
    Trailing trailing = of(Kind::toggle);
    trailing.isOn = isOn;
    trailing.changed = std::move(changed);
    return trailing;
}

PelloraRow::Trailing PelloraRow::Trailing::makeStepper(ui::StepperDescribed value)
{
    Trailing trailing = of(Kind::stepper);
    trailing.stepper = std::move(value);
    return trailing;
}

PelloraRow::Trailing PelloraRow::Trailing::makeButton(PelloraAction action)
{
    Trailing trailing = of(Kind::button);
    trailing.action = std::move(action);
    return trailing;
}

// Fills the same field as makeButton, but the kind differs: a chip action does not count as an
// interactive control and is offered through customActions instead.
PelloraRow::Trailing PelloraRow::Trailing::makeChipAction(PelloraAction action)
{
    Trailing trailing = of(Kind::chipAction);
    trailing.action = std::move(action);
    return trailing;
}

PelloraRow::Trailing PelloraRow::Trailing::makeButtonAndMore(PelloraAction action, std::vector<PelloraMenuItem> more)
{
    Trailing trailing = of(Kind::buttonAndMore);
    trailing.action = std::move(action);
    trailing.menu = std::move(more);
    return trailing;
}

// Keeps symbol, label and handler in separate fields, not in a PelloraAction, so action stays
// unset for this kind.
PelloraRow::Trailing PelloraRow::Trailing::makeSymbolButton(PelloraSymbol symbol, QString label,
                                                            std::function<void()> perform)
{
    Trailing trailing = of(Kind::symbolButton);
    trailing.symbol = symbol;
    trailing.label = std::move(label);
    trailing.perform = std::move(perform);
    return trailing;
}

// Reuses the symbol button's fields, then overwrites the kind. Without that step spokenText would
// skip the value, since it goes by kind and not by whether text is set.
PelloraRow::Trailing PelloraRow::Trailing::makeValueAndSymbolButton(QString value, PelloraSymbol symbol, QString label,
                                                                    std::function<void()> perform)
{
    Trailing trailing = makeSymbolButton(symbol, std::move(label), std::move(perform));
    trailing.kind = Kind::valueAndSymbolButton;
    trailing.text = std::move(value);
    return trailing;
}

// Only kinds that show a text answer here. A kind missing from the list falls to the default and
// adds nothing to the spoken value, so a new kind with text has to be added.
std::optional<QString> PelloraRow::Trailing::spokenText() const
{
    switch (kind) {
    case Kind::value:
    case Kind::valueAndChevron:
    case Kind::menu:
    case Kind::amount:
    case Kind::struckAmount:
    case Kind::chip:
    case Kind::valueAndSymbolButton:
        return text;
    default:
        return std::nullopt;
    }
}

// A menu and a chip action count as false although both carry something to perform. New kinds are
// also false until listed.
bool PelloraRow::Trailing::isInteractiveControl() const
{
    switch (kind) {
    case Kind::toggle:
    case Kind::stepper:
    case Kind::button:
    case Kind::buttonAndMore:
    case Kind::symbolButton:
    case Kind::valueAndSymbolButton:
        return true;
    default:
        return false;
    }
}

// status is not a parameter, so a row starts with that member's default and a caller assigns it
// afterwards.
PelloraRow::PelloraRow(QString title, ColorKey titleColor, PelloraType::Style titleStyle,
                       std::optional<QString> subtitle, std::optional<double> progress, Leading leading,
                       Trailing trailing, std::function<void()> action)
    : title(std::move(title)), titleColor(titleColor), titleStyle(titleStyle), subtitle(std::move(subtitle)),
      progress(progress), leading(std::move(leading)), trailing(std::move(trailing)), action(std::move(action))
{
}

// Shorthand for a body-style title in the primary text colour, with no subtitle, progress or
// leading part.
PelloraRow PelloraRow::titleTrailing(QString title, Trailing trailing, std::function<void()> action)
{
    return PelloraRow(std::move(title), &ColorTokens::textPrimary, PelloraType::Style::body, std::nullopt,
                      std::nullopt, Leading{}, std::move(trailing), std::move(action));
}

// Joins what is present in a fixed order: subtitle, status, trailing text. A subtitle "Backup", a
// status "Paused" and a value "3" give "Backup, Paused, 3"; with none of them the result is an
// empty string.
QString PelloraRow::spokenValue() const
{
    QStringList parts;
    if (subtitle)
        parts << *subtitle;
    if (status)
        parts << status->text;
    if (const std::optional<QString> text = trailing.spokenText())
        parts << *text;
    return parts.join(QStringLiteral(", "));
}

// Returns nothing unless the trailing part is a chip action that has its action set.
std::optional<std::vector<ui::AccessibilityCustomAction>> PelloraRow::customActions() const
{
    if (trailing.kind != TrailingKind::chipAction || !trailing.action)
        return std::nullopt;
    // Copied so that the closure can outlive this row value.
    const PelloraAction action = *trailing.action;
    return std::vector<ui::AccessibilityCustomAction>{{action.title, [action] {
                                                           if (action.perform)
                                                               action.perform();
                                                           // Reports the action as handled, whether or not a
                                                           // handler was set.
                                                           return true;
                                                       }}};
}

} // namespace PelloraUI
