#pragma once
// PelloraMenuItem: one entry of an icon button's menu, a plain value. A header of its own,
// so that a row's value carries a menu without the button that opens it. Main thread (the
// handler runs when the entry is chosen).
//
//     PelloraMenuItem rename{tr("Rename"), PelloraSymbol::rename, [this] { rename(); }};

#include "PelloraUI/tokens/PelloraSymbol.h"

#include <QString>
#include <functional>
#include <optional>

namespace PelloraUI {

// One entry of an icon button's menu.
struct PelloraMenuItem {
    QString title;
    std::optional<PelloraSymbol> symbol;
    std::function<void()> handler;
    bool destructive = false;
};

} // namespace PelloraUI
