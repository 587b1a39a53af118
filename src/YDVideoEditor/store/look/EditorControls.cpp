/*
 * Turns Qt hover events into recognizer states, and those into a yes or no that the two highlight
 * helpers use to change a background. The event filter only watches: it returns false for each
 * event, so the view still handles its own.
 */
#include "YDVideoEditor/store/look/EditorControls.h"

#include "YDVideoEditor/host/EditorButton.h"

#include <QEvent>

namespace YDVideoEditor {

EditorHoverRecognizer::EditorHoverRecognizer(QWidget* view, std::function<void(bool)> changed)
    : ui::GestureRecognizer(view), changed_(std::move(changed))
{
    // Qt sends hover events only to widgets with this attribute.
    view->setAttribute(Qt::WA_Hover);
    action = [this](ui::GestureRecognizer&) { report(); };
}

void EditorHoverRecognizer::report()
{
    if (changed_)
        changed_(state() == State::began || state() == State::changed);
}

bool EditorHoverRecognizer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != view() || !isEnabled())
        return false;
    switch (event->type()) {
    case QEvent::HoverEnter:
        setState(State::began);
        break;
    case QEvent::HoverMove:
        // A move can arrive without an enter seen here, for instance when the recognizer was
        // enabled with the pointer already inside; it then counts as the beginning.
        setState(state() == State::began || state() == State::changed ? State::changed : State::began);
        break;
    case QEvent::HoverLeave:
        setState(State::ended);
        break;
    default:
        break;
    }
    return false;
}

void addHoverHighlight(ui::View* view, const EditorTheme& theme)
{
    view->setCornerRadius(10);
    view->setContinuousCorners(true);
    const ui::Color raised = theme.colors().raised;
    // The callback holds a copied colour and a guarded pointer, so it needs neither the theme to
    // live on nor the view to exist still.
    new EditorHoverRecognizer(view, [target = QPointer<ui::View>(view), raised](bool over) {
        if (target)
            target->setBackgroundColor(over ? raised : ui::Color::clear());
    });
}

void swapHoverBackground(bool over, const QPointer<EditorButton>& button, const EditorTheme& theme)
{
    if (!button)
        return;
    auto configuration = button->configuration();
    if (!configuration.background)
        return;
    const auto& colors = theme.colors();
    // Only an exact match is swapped, so a button given another background meanwhile keeps it.
    if (over && *configuration.background == colors.raised)
        configuration.background = colors.raisedHigh;
    else if (!over && *configuration.background == colors.raisedHigh)
        configuration.background = colors.raised;
    else
        return;
    button->setConfiguration(configuration);
}

} // namespace YDVideoEditor
