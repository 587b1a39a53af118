#pragma once
// A title item of a sheet's navigation bar that the sheet can switch off (Cancel while a
// move runs, Done while tags are written): the bar draws plain items it cannot disable,
// so the item carries a small text button of the kit as its view.
//
//   cancel_ = SheetBarItem(theme, tr("Cancel"), QStringLiteral("moveToFolder.cancel"), false, [weak] { ... });
//   navigationItem().leftBarButtonItem = cancel_.item;
//   cancel_.button->setEnabled(phase == Phase::picking);
//
// Main thread only. The action never runs while the button is off.

#include "PelloraUI/controls/PelloraButton.h"
#include "platform/ui/BarButtonItem.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace Pellora {

struct SheetBarItem {
    SheetBarItem() = default;
    // `done` draws the title in the bar's done style.
    SheetBarItem(const PelloraUI::ComponentTheme& theme, const QString& title, const QString& identifier, bool done,
                 std::function<void()> action);

    std::shared_ptr<ui::BarButtonItem> item;
    QPointer<PelloraUI::PelloraButton> button;
};

} // namespace Pellora
