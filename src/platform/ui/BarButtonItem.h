#pragma once
// ui::BarButtonItem: one item of a navigation bar, given by a screen through its
// navigation item: a title or an image (drawn in the item's tint) with a primary action,
// or a custom view the bar places as it is. Subclasses mark kinds of items a container
// recognises (the kit's back item). Main thread.
//
//     auto item = std::make_shared<ui::BarButtonItem>();
//     item->title = tr("Close");
//     item->primaryAction = [this] { dismiss(true); };
//     navigationItem().rightBarButtonItems = {item};

#include "platform/ui/Color.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

namespace ui {

class BarButtonItem {
public:
    enum class Style { plain, done };

    BarButtonItem() = default;
    virtual ~BarButtonItem() = default;

    QString title;
    // An alpha mask drawn in the tint; shown in place of the title when set.
    QImage image;
    // The picture the large content viewer shows.
    QImage largeContentSizeImage;
    std::optional<Color> tintColor;
    Style style = Style::plain;
    std::function<void()> primaryAction;
    // Placed as it is; the item's other fields are then unused.
    QPointer<QWidget> customView;
    // Whether the item stands without the bar's shared item background.
    bool hidesSharedBackground = false;
    // An item that returns to the screen before: the bar leaves it out on the first screen
    // of a stack, where there is none and a press would do nothing.
    bool goesBack = false;
    // A disabled item is drawn dimmed and takes no presses; a screen that changes it on
    // a shown item calls NavigationBar::refreshItemStates.
    bool isEnabled = true;
    // The object name of the view the bar makes for the item ("scripts.deck.edit").
    QString accessibilityIdentifier;
};

} // namespace ui
