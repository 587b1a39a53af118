#pragma once
// Small shared pieces of the editor's views: the pointer-hover recognizer and the two
// hover highlights built on it. Main thread.
//
//     addHoverHighlight(toolButton, theme);                 // raised background under the pointer
//     new EditorHoverRecognizer(button, [button = QPointer(button), theme](bool over) {
//         swapHoverBackground(over, button, theme); });

#include "YDVideoEditor/host/EditorTheme.h"
#include "platform/ui/Gestures.h"

#include <QPointer>
#include <functional>

namespace YDVideoEditor {

class EditorButton;

// Follows the pointer over its view (hover events, WA_Hover): began when it enters,
// changed while it moves, ended when it leaves. report() calls `changed` with true in
// the began and changed states and false in every other. A child of its view.
class EditorHoverRecognizer : public ui::GestureRecognizer {
public:
    EditorHoverRecognizer(QWidget* view, std::function<void(bool)> changed);
    void report();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(bool)> changed_;
};

// Rounds the view (radius 10, continuous corners) and gives it the theme's raised
// background while the pointer is over it.
void addHoverHighlight(ui::View* view, const EditorTheme& theme);

// For a button styled by its configuration: entering turns a raised background
// raisedHigh, leaving turns raisedHigh back to raised; other backgrounds stay.
void swapHoverBackground(bool over, const QPointer<EditorButton>& button, const EditorTheme& theme);

} // namespace YDVideoEditor
