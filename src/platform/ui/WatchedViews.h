#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <utility>
#include <vector>

namespace ui {

// Makes `watched` the views of `views`, with `filter` installed on each and taken off
// those no longer among them: a view laid over another follows the views between the
// two as they move, show and hide.
inline void watchViews(QObject* filter, std::vector<QPointer<QWidget>>& watched, std::vector<QPointer<QWidget>> views)
{
    if (views == watched)
        return;
    for (const QPointer<QWidget>& view : watched)
        if (view)
            view->removeEventFilter(filter);
    watched = std::move(views);
    for (const QPointer<QWidget>& view : watched)
        if (view)
            view->installEventFilter(filter);
}

} // namespace ui
