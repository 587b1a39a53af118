/*
 * Gates mouse presses and wheel turns on one flag. With scrolling off the event is ignored, so Qt
 * offers it to the parent widget; otherwise the base scroll view handles it.
 */
#include "YDScripts/deck/DeckPager.h"

#include <QMouseEvent>
#include <QWheelEvent>

namespace YDScripts {

DeckPager::DeckPager()
{
    setPagingEnabled(true);
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
}

void DeckPager::mousePressEvent(QMouseEvent* event)
{
    if (!scrollEnabled_) {
        event->ignore();
        return;
    }
    ui::ScrollView::mousePressEvent(event);
}

void DeckPager::wheelEvent(QWheelEvent* event)
{
    if (!scrollEnabled_) {
        event->ignore();
        return;
    }
    ui::ScrollView::wheelEvent(event);
}

} // namespace YDScripts
