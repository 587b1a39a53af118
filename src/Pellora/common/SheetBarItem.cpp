#include "Pellora/common/SheetBarItem.h"

#include "platform/ui/View.h"

namespace Pellora {

namespace {

constexpr double itemWidth = 80;
constexpr double itemHeight = 36;

} // namespace

SheetBarItem::SheetBarItem(const PelloraUI::ComponentTheme& theme, const QString& title, const QString& identifier, bool done,
                           std::function<void()> action)
{
    button = new PelloraUI::PelloraButton(theme, title, std::nullopt, PelloraUI::PelloraButton::Treatment::text,
                                          PelloraUI::PelloraButton::Size::small, std::move(action));
    button->setObjectName(identifier);
    // The bar sizes a kit view to the whole row; a plain holder keeps the button its size.
    auto* holder = new QWidget();
    holder->setFixedSize(int(itemWidth), int(itemHeight));
    button->setParent(holder);
    ui::setFrame(button, QRectF(0, 0, itemWidth, itemHeight));
    item = std::make_shared<ui::BarButtonItem>();
    item->title = title;
    item->style = done ? ui::BarButtonItem::Style::done : ui::BarButtonItem::Style::plain;
    item->customView = holder;
}

} // namespace Pellora
