#pragma once
// PelloraRow: the value of one list row that a screen hands to a row view: its title and
// subtitle, a hint, the trailing element, whether it is dimmed and what triggering it
// does. Pure value.

#include "PelloraUI/PelloraAction.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace PelloraUI {

struct PelloraRow {
    struct Trailing {
        enum class Kind { none, chevron, value, toggle, selection, chipAction };
        Kind kind = Kind::none;
        // `value`'s text; `toggle` and `selection` are on when true.
        QString text;
        bool isOn = false;
        std::optional<PelloraAction> action; // `chipAction`
    };

    QString title;
    std::optional<QString> subtitle;
    std::optional<QString> status;
    std::optional<QString> accessibilityHint;
    QString accessibilityIdentifier;
    Trailing trailing;
    bool isDimmed = false;
    // Run when the row is triggered (a toggle row flips instead).
    std::function<void()> action;
    // A toggle row's new value.
    std::function<void(bool)> onToggle;

    // The spoken value: subtitle, status and the trailing value, present ones, ", ".
    QString accessibilityValue() const;
};

} // namespace PelloraUI
