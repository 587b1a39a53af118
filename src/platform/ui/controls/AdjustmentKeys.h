#pragma once
// The keys of every adjustable control (a slider, a stepper, a switch) while it has the
// focus: Up and Right step it up, Down and Left step it down (Left and Right swap places
// right to left), Page Up and Page Down step it by a page, Home and End take it to its
// lower and upper end. Each control applies the adjustment to its own value (its steps,
// its page, its ends) and says the new value to assistive technology
// (postAccessibilityValueChange). Main thread.
//
//   if (const auto adjustment = ui::adjustmentForKey(event, layoutDirection())) {
//       event->accept();
//       moveBy(*adjustment);
//   }

#include <QKeyEvent>

#include <optional>

class QWidget;

namespace ui {

struct Adjustment {
    enum class Kind { step, page, toEnd };
    Kind kind = Kind::step;
    // +1 up (or to the upper end), -1 down (or to the lower end).
    int direction = 1;
    bool operator==(const Adjustment&) const = default;
};

// The adjustment a key press asks for; none for any other key, or with a modifier held.
std::optional<Adjustment> adjustmentForKey(const QKeyEvent* event, Qt::LayoutDirection direction);

// Tells assistive technology that `widget`'s accessibility value changed.
void postAccessibilityValueChange(QWidget* widget);

} // namespace ui
