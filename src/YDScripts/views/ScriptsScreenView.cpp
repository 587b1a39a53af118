/*
 * Turns Qt's layout, show and hide events into the three callbacks, each of which may be left
 * empty; the base class handles show and hide before the callback runs.
 */
#include "YDScripts/views/ScriptsScreenView.h"

#include <QApplication>
#include <QEvent>

namespace YDScripts {

ScriptsScreenView::ScriptsScreenView(const ScriptsStyle& style)
{
    setBackgroundColor(style.colors.background);
    // It holds the focus for the sheet's keys, but is no stop of Tab.
    setFocusPolicy(Qt::ClickFocus);
}

void ScriptsScreenView::takeFocusIfNone()
{
    QWidget* focused = QApplication::focusWidget();
    // isAncestorOf is false for the view itself, so a view that already has the focus just asks
    // for it again.
    if (!focused || !isAncestorOf(focused))
        setFocus(Qt::OtherFocusReason);
}

void ScriptsScreenView::layoutSubviews()
{
    if (onLayout)
        onLayout();
}

bool ScriptsScreenView::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest) {
        ui::View::event(event);
        // A child's request changes no size here, so the layout pass is run by hand.
        layoutSubviews();
        return true;
    }
    return ui::View::event(event);
}

void ScriptsScreenView::showEvent(QShowEvent* event)
{
    ui::View::showEvent(event);
    if (onShown)
        onShown();
}

void ScriptsScreenView::hideEvent(QHideEvent* event)
{
    ui::View::hideEvent(event);
    if (onHidden)
        onHidden();
}

} // namespace YDScripts
