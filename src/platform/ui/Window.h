#pragma once

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

namespace ui {

// A top-level window whose content is a root view controller's view.
class Window : public View {
public:
    explicit Window(QWidget* parent = nullptr);
    ViewController* rootViewController() const { return root_; }
    // Takes ownership of the controller.
    void setRootViewController(ViewController* controller);
    // A menu bar along the top edge, above the root view (which keeps the rest).
    void setMenuBar(QWidget* bar);
    QWidget* menuBar() const { return menuBar_; }

protected:
    void layoutSubviews() override;

private:
    QPointer<ViewController> root_;
    QPointer<QWidget> menuBar_;
};

} // namespace ui
