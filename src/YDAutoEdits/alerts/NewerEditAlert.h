#pragma once
// The alert for an edit saved by a newer version of the application: it says the
// application must be updated and, when an update action is given (the updater runs),
// offers "Update" and "Not Now"; otherwise only "OK". Every choice closes the screen the
// alert is about, if it still exists (held weakly); "Update" first runs the update
// action.
//
//   NewerEditAlert::present(screen, "Tovo AI", updater ? startUpdate : nullptr, dialogs);
//
// Main thread only.

#include "YDPresentationUI/YDAlert.h"

#include <QString>

#include <functional>

namespace ui {
class ViewController;
}

namespace YDAutoEdits::NewerEditAlert {

// "This edit was saved with a newer version of <product>."
QString savedWithNewerVersion(const QString& productName);

YDPresentationUI::YDAlert alert(const QString& productName, std::function<void()> update, std::function<void()> done);

// Presented from the top of what `screen` presents (not from a screen on its way out),
// after a running transition of that screen has completed.
void present(ui::ViewController* screen, const QString& productName, std::function<void()> update,
             const YDPresentationUI::YDDialogs& dialogs);

} // namespace YDAutoEdits::NewerEditAlert
