#pragma once

#include "platform/ui/View.h"

#include <QPointer>

namespace ui {

class PresentationController;

// The view the built-in presentations place their views in: it covers the window below
// a ui::Window's menu bar (which stays usable, and hides nothing presented), swallows the
// touches that reach it, asks its presentation controller to lay it out, hands it the
// keys no view inside answered, and keeps Tab and Shift+Tab among the controls inside
// while the presentation holds the keyboard (PresentationController.h).
class TransitionView : public View {
public:
    TransitionView(PresentationController* controller, QWidget* window);

protected:
    void layoutSubviews() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void fitWindow();

    QPointer<PresentationController> controller_;
};

} // namespace ui
