#pragma once
// PelloraAction: a titled action a screen hands to a kit view (a toast's button, a
// chip). The view shows the title and calls perform on the main thread.

#include <QString>
#include <functional>

namespace PelloraUI {

struct PelloraAction {
    QString title;
    std::function<void()> perform;
};

} // namespace PelloraUI
