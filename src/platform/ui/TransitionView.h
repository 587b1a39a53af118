#pragma once

#include "platform/ui/View.h"

#include <QPointer>

namespace ui {

class PresentationController;

// The view the built-in presentations place their views in: it covers the window below
// a ui::Window's menu bar (which stays usable, and hides nothing presented) and tool bar
// (which shows whole but takes no clicks while something is presented over the window,
// as a desktop window's tool bar under a sheet), swallows the
// touches that reach it, asks its presentation controller to lay it out, hands it the
// keys no view inside answered, and keeps Tab and Shift+Tab among the controls inside
// while the presentation holds the keyboard (PresentationController.h).
class TransitionView : public View {
public:
    TransitionView(PresentationController* controller, QWidget* window);
    ~TransitionView() override;

protected:
    void layoutSubviews() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void fitWindow();
    // Counts this view among those over the window's tool bar, which is enabled only
    // while none is.
    void holdToolBar(bool held);

    QPointer<PresentationController> controller_;
    QPointer<QWidget> toolBar_;
    bool holdsToolBar_ = false;
};

} // namespace ui
