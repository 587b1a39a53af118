#pragma once
// The kit's navigation bar items. PelloraBarItem makes a symbol button with a title (the
// sheets' "Close"), an item around any view, and a group of views in one item.
// PelloraBackBarItem is the kit's round back button as an item: it pops its screen's
// navigation controller, and the kit's navigation controller recognises it to keep the
// back swipe working. Main thread.
//
//     navigationItem().leftBarButtonItem = std::make_shared<PelloraBackBarItem>(this, theme);
//     navigationItem().rightBarButtonItems = {PelloraBarItem::symbol(PelloraSymbol::close, tr("Close"), theme, close)};

#include "PelloraUI/controls/PelloraIconButton.h"
#include "PelloraUI/tokens/PelloraSymbol.h"
#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <memory>
#include <vector>

namespace PelloraUI {

namespace PelloraBarItem {

inline constexpr double symbolPoints = 20;
inline constexpr double largeContentPoints = 60;
inline constexpr double groupSpacing = 8;
inline constexpr double groupMinimumHeight = 44;

// The symbol's glyph with a title; tinted "pellora.tint" as the theme is now.
std::shared_ptr<ui::BarButtonItem> symbol(PelloraSymbol symbol, const QString& title, const ComponentTheme& theme,
                                          std::function<void()> action);
std::shared_ptr<ui::BarButtonItem> custom(QWidget* view);
// The views side by side, 8 points apart, centred, at least 44 points tall.
std::shared_ptr<ui::BarButtonItem> group(const std::vector<QWidget*>& views);

} // namespace PelloraBarItem

// The horizontal row of a grouped bar item.
class PelloraBarItemGroup : public ui::View {
public:
    explicit PelloraBarItemGroup(std::vector<QWidget*> views);
    const std::vector<QPointer<QWidget>>& views() const { return views_; }
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    std::vector<QPointer<QWidget>> views_;
};

class PelloraBackBarItem : public ui::BarButtonItem {
public:
    PelloraBackBarItem(ui::ViewController* viewController, const ComponentTheme& theme);
    ~PelloraBackBarItem() override;
    PelloraIconButton* button() const { return button_; }

private:
    QPointer<PelloraIconButton> button_;
};

} // namespace PelloraUI
