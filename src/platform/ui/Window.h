#pragma once

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

namespace ui {

// The application's own name ("Tovo AI"), which menus and the About box say, and what
// every window title ends with after it: the window system shows each top-level
// window as "<its title> — <name><marker>" (the file and message dialogs' too), so a
// stand-in run's marker (" — stand-in service") always comes last. Set once, before
// any window is made; a window's own title is only the name of what it shows.
void setApplicationName(const QString& name, const QString& titleMarker = {});
// The name alone, without the marker (the display name when none was set).
QString applicationName();
// The marker set with the name; empty when none.
QString applicationTitleMarker();

// A top-level window whose content is a root view controller's view.
class Window : public View {
public:
    explicit Window(QWidget* parent = nullptr);
    // Hides a window still shown before anything of it goes: the focus it gives up then
    // ends what its holder was doing (a field typed in commits) on a window still whole.
    ~Window() override;
    ViewController* rootViewController() const { return root_; }
    // Takes ownership of the controller.
    void setRootViewController(ViewController* controller);
    // A menu bar along the top edge, above the root view (which keeps the rest).
    void setMenuBar(QWidget* bar);
    QWidget* menuBar() const { return menuBar_; }
    // A tool bar under the menu bar, above the root view (a Settings window's tabs):
    // like the menu bar it stays whole and usable while something is presented, which
    // lies under it as a sheet hangs under a desktop window's tool bar.
    void setToolBar(QWidget* bar);
    QWidget* toolBar() const { return toolBar_; }
    // What the root view and everything presented over it keep: the window below its
    // menu bar and tool bar.
    QRect contentRect() const;

protected:
    void layoutSubviews() override;

private:
    // Makes `bar` the one in `slot`, a child along the top edge.
    void placeBar(QPointer<QWidget>& slot, QWidget* bar);

    QPointer<ViewController> root_;
    QPointer<QWidget> menuBar_;
    QPointer<QWidget> toolBar_;
};

// Where presentations over `window` lie: a ui::Window's content rectangle, else the
// whole window.
QRect presentationArea(const QWidget* window);

} // namespace ui
