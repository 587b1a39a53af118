#pragma once
// StepperDescribed: an owner's state of a stepper (ui::Stepper::Described): the text its
// centre shows, the text spoken and one closure per direction (none disables that side).
// A plain value in a header of its own, so that a value that carries a stepper's state
// (a list row's) names it without the control. Main thread (the closures run on a step).
//
//   ui::StepperDescribed state{QString::number(n), tr("%n takes", "", n),
//                              nullptr, [=] { setCount(n + 1); }};

#include <QString>

#include <functional>

namespace ui {

struct StepperDescribed {
    QString text;
    QString spokenText;
    std::function<void()> decrease;
    std::function<void()> increase;
};

} // namespace ui
