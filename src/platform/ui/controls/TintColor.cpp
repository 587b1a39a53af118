#include "platform/ui/controls/TintColor.h"

#include "platform/ui/View.h"

#include <QWidget>

namespace ui {

namespace {

// Holds a view's own tint as its child, so that it goes with the view.
class TintHolder : public QObject {
public:
    TintHolder(Color tint, QObject* parent) : QObject(parent), tint(std::move(tint))
    {
        setObjectName(QString::fromLatin1(holderName));
    }

    static constexpr const char* holderName = "ui.tintColor";
    Color tint;
};

TintHolder* holderOf(const QWidget* view)
{
    // By its type, not findChild's: without a meta-object of its own, findChild would
    // take any child of that name for one.
    return dynamic_cast<TintHolder*>(
        view->findChild<QObject*>(QString::fromLatin1(TintHolder::holderName), Qt::FindDirectChildrenOnly));
}

} // namespace

void setTintColor(QWidget* view, std::optional<Color> tint)
{
    TintHolder* holder = holderOf(view);
    if (!tint) {
        if (!holder)
            return;
        delete holder;
    } else if (holder) {
        holder->tint = std::move(*tint);
    } else {
        new TintHolder(std::move(*tint), view);
    }
    if (auto* own = dynamic_cast<View*>(view))
        own->tintColorDidChange();
    for (View* inside : view->findChildren<View*>())
        inside->tintColorDidChange();
}

std::optional<Color> ownTintColor(const QWidget* view)
{
    if (const TintHolder* holder = holderOf(view))
        return holder->tint;
    return std::nullopt;
}

Color tintColor(const QWidget* view)
{
    for (const QWidget* at = view; at; at = at->parentWidget())
        if (const TintHolder* holder = holderOf(at))
            return holder->tint;
    return SystemColor::systemBlue();
}

} // namespace ui
