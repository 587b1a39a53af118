#pragma once
// Calls back whenever a widget is resized or moved, for as long as both live: the
// plug-ins' bottom panels and cards follow the editor's layout this way. Main thread.
//
//   new ResizeWatch(root, [weak] { if (auto self = weak.lock()) self->placeViews(); });

#include <QEvent>
#include <QObject>
#include <functional>

namespace YDVideoEditor {

class ResizeWatch : public QObject {
public:
    // Owned by `watched`.
    ResizeWatch(QObject* watched, std::function<void()> onChange) : QObject(watched), onChange_(std::move(onChange))
    {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) && onChange_)
            onChange_();
        return false;
    }

private:
    std::function<void()> onChange_;
};

} // namespace YDVideoEditor
