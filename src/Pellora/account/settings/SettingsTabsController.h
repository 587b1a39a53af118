#pragma once
// SettingsTabsController: the Settings window's root: a toolbar of tabs (icon above its
// label, not movable, one checked at a time; the window's tool bar once attached, so the
// sheets a page presents hang under it) over the page of the selected tab. Pages
// are made on first show and kept for the window's life. Choosing a tab swaps the page,
// titles the window after it, remembers it in the window manager (the next Settings
// window opens on it) and fixes the window's size to 680 wide by the page's height plus
// the toolbar (through ui::WindowGrowth, so a sheet taller than the page grows the window
// while it shows and the tab's size comes back after); a page that prefers a taller
// content size (its rows at a larger text size) gets that height instead, up to the
// screen's less the window's frame; a window placed for the first time goes centred, a
// third of the way down, and one grown later past the screen's foot goes up to keep whole.
// The Search & Editor item follows its remote setting, inserted second or removed in
// place; losing it while shown falls back to Account.
//
//   auto* tabs = new SettingsTabsController(dependencies, windows->settingsTab);
//   window->setRootViewController(tabs);
//   tabs->attach(window);
//
// Main thread only.

#include "Pellora/desktop/windows/MacSettingsTab.h"
#include "Pellora/basics/RemoteSetting.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ViewController.h"

#include <QPointer>
#include <QColor>
#include <QIcon>
#include <QToolBar>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QAction;
class QActionGroup;

namespace ui {
class Window;
}

namespace Pellora {

class MacWindows;

struct SettingsWindowStyle {
    double width = 680;
};

class SettingsTabsController : public ui::ViewController, public MacSettingsShowing {
public:
    struct Dependencies {
        std::function<ui::ViewController*(MacSettingsTab)> makeTab;
        RemoteSetting<bool> searchAndEditorHasRows;
        std::shared_ptr<MacWindows> windows;
        // The toolbar's colours; none keeps the platform's.
        std::optional<YDDesignSystem::ComponentTheme> theme;
    };

    SettingsTabsController(Dependencies dependencies, MacSettingsTab first);
    ~SettingsTabsController() override;

    void attach(ui::Window* window);
    // A toolbar item was clicked.
    void pick(QAction* item);

    MacSettingsTab selectedTab() const override { return tabs_.selected; }
    bool shows(MacSettingsTab tab) const override { return tabs_.shows(tab); }
    void show(MacSettingsTab tab) override;

    const MacSettingsTabs& tabs() const { return tabs_; }
    QToolBar* toolbar() const { return toolbar_; }
    QAction* item(MacSettingsTab tab) const;
    ui::ViewController* page(MacSettingsTab tab) const;
    // The size the window is fixed to for a tab.
    QSize windowSize(MacSettingsTab tab) const;
    // Where the window first stands on the screen's `available` area: centred across and
    // a third of the way down with its `frame` (the title bar and borders) counted, so
    // that the whole of it lies on the area. Its own rectangle, without the frame.
    static QRect placedWindow(const QRect& available, QSize size, const QMargins& frame);
    // The window manager has framed the window: the window is fitted again inside the
    // frame, and placed again where it was placed before its frame was known and the
    // frame would not lie whole on the screen.
    void windowFramed(const QMargins& frame);

protected:
    void loadView() override;
    void childPreferredContentSizeDidChange(ui::ViewController* child) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAction* makeItem(MacSettingsTab tab);
    // The tab's symbol as a mask in `color`, and in `selected` while it is the checked tab.
    static QIcon tabIcon(MacSettingsTab tab, const QColor& color, const QColor& selected = {});
    void nameButtons();
    void showSelected();
    void fitWindow();
    // The height of what stands above the page in the window: the menu bar and the tabs.
    int barsHeight() const;
    // The height the window manager's frame adds to the window's (0 before it has one).
    int frameHeight() const { return frame_.top() + frame_.bottom(); }
    void applyShownTabs(bool hasRows);
    void layOut();

    Dependencies dependencies_;
    SettingsWindowStyle style_;
    MacSettingsTabs tabs_;
    std::map<MacSettingsTab, QPointer<ui::ViewController>> screens_;
    QPointer<ui::Window> window_;
    QPointer<QToolBar> toolbar_;
    QActionGroup* group_;
    bool placed_ = false;
    // The window manager's frame around the window, once it has been seen.
    QMargins frame_;
    bool framed_ = false;
    // The window whose events come through eventFilter.
    QPointer<QObject> filtered_;
    // How far a taller tab has moved the window up from where it stood.
    int raised_ = 0;
    QColor selectedColor_;
    QColor iconColor_;
};

} // namespace Pellora
