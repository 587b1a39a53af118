#include "PelloraUI/presentation/PelloraBarItem.h"

#include "PelloraUI/tokens/PelloraBundle.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/containers/NavigationController.h"


namespace PelloraUI {

namespace PelloraBarItem {

std::shared_ptr<ui::BarButtonItem> symbol(PelloraSymbol symbol, const QString& title, const ComponentTheme& theme,
                                          std::function<void()> action)
{
    auto item = std::make_shared<ui::BarButtonItem>();
    item->title = title;
    item->image = PelloraSymbols::menuImage(symbol);
    item->primaryAction = std::move(action);
    // Read once: the item does not follow later theme changes.
    item->tintColor = PelloraColors::tint(theme.state().colors);
    item->largeContentSizeImage = PelloraGlyphs::image(PelloraSymbols::glyph(symbol), largeContentPoints);
    return item;
}

std::shared_ptr<ui::BarButtonItem> custom(QWidget* view)
{
    auto item = std::make_shared<ui::BarButtonItem>();
    item->customView = view;
    item->hidesSharedBackground = true;
    return item;
}

std::shared_ptr<ui::BarButtonItem> group(const std::vector<QWidget*>& views)
{
    auto item = std::make_shared<ui::BarButtonItem>();
    item->customView = new PelloraBarItemGroup(views);
    item->hidesSharedBackground = true;
    return item;
}

} // namespace PelloraBarItem

PelloraBarItemGroup::PelloraBarItemGroup(std::vector<QWidget*> views)
{
    for (QWidget* view : views) {
        ui::addSubview(this, view);
        views_.emplace_back(view);
    }
    resize(sizeThatFits(QSizeF()).toSize());
}

QSizeF PelloraBarItemGroup::sizeThatFits(const QSizeF&) const
{
    double width = 0;
    double height = PelloraBarItem::groupMinimumHeight;
    int count = 0;
    for (const QPointer<QWidget>& view : views_) {
        if (!view)
            continue;
        const QSizeF size = view->size().isEmpty() ? QSizeF(view->sizeHint()) : QSizeF(view->size());
        width += size.width() + (count++ > 0 ? PelloraBarItem::groupSpacing : 0);
        height = std::max(height, size.height());
    }
    return QSizeF(width, height);
}

void PelloraBarItemGroup::layoutSubviews()
{
    double x = 0;
    for (const QPointer<QWidget>& view : views_) {
        if (!view)
            continue;
        const QSizeF size = view->size().isEmpty() ? QSizeF(view->sizeHint()) : QSizeF(view->size());
        ui::setFrame(view, QRectF(x, (height() - size.height()) / 2, size.width(), size.height()));
        x += size.width() + PelloraBarItem::groupSpacing;
    }
}

PelloraBackBarItem::PelloraBackBarItem(ui::ViewController* viewController, const ComponentTheme& theme)
{
    const QString label = kitText(QStringLiteral("Back"), QStringLiteral("The round button that returns to the screen before."));
    button_ = new PelloraIconButton(theme, PelloraIconButton::Style::round, PelloraSymbol::back, label,
                                    [screen = QPointer<ui::ViewController>(viewController)] {
                                        if (!screen)
                                            return;
                                        for (ui::ViewController* parent = screen->parentViewController(); parent;
                                             parent = parent->parentViewController())
                                            if (auto* navigation = dynamic_cast<ui::NavigationController*>(parent)) {
                                                navigation->popViewController(true);
                                                return;
                                            }
                                    });
    button_->resize(button_->sizeHint());
    customView = button_.data();
    hidesSharedBackground = true;
    goesBack = true;
    title = label;
}

PelloraBackBarItem::~PelloraBackBarItem()
{
    // The button goes with its item (the bar holds it only weakly).
    delete button_.data();
}

} // namespace PelloraUI
