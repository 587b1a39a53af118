#pragma once
// ui::MenuBar: a window's menu bar that shows when it holds the keys, as the desktop's own
// menu bars do. Alt alone, F10 or a menu closed by Escape leaves the bar holding the
// keyboard between its menus: its chosen title is then drawn highlighted (the style draws
// a title only while its menu is open), Left and Right move along the titles, Down or
// Return opens one (before any window shortcut on those keys), and Tab, Shift+Tab or a second Escape hands the keys back to the page:
// to the control that had the focus (its ring showing), else to the page's first control.
// A click anywhere else gives them back too. Fill it from a MenuModel. Main thread.
//
//   auto* bar = new ui::MenuBar(window);
//   menus.fill(bar);
//   window->setMenuBar(bar);

#include <QMenuBar>

namespace ui {

class MenuBar : public QMenuBar {
public:
    explicit MenuBar(QWidget* parent = nullptr);

    // Whether the bar holds the keyboard between its menus (no menu of it open).
    bool holdsKeyboard() const;

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    class PressWatcher;
    // Gives the keys back to the page (Qt's own way: the Escape the bar answers); with
    // `toFirstControl`, to the page's first control when no control had the focus.
    void handKeysBack(bool toFirstControl);

    // While it has the focus: a press of the pointer outside it (an object of its own, as
    // the bar itself is the filter Qt installs and removes for Alt).
    QObject* pressWatcher_;
};

} // namespace ui
