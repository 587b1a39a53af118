#include "Pellora/account/settings/SettingsTabsController.h"

#include "Pellora/desktop/windows/MacWindows.h"
#include "PelloraUI/tokens/PelloraSymbol.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowGrowth.h"

#include <QAction>
#include <QActionGroup>
#include <QFocusEvent>
#include <QStyle>
#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Pellora {

SettingsTabsController::SettingsTabsController(Dependencies dependencies, MacSettingsTab first)
    : dependencies_(std::move(dependencies)), toolbar_(new QToolBar()), group_(new QActionGroup(toolbar_))
{
    const bool hasRows = dependencies_.searchAndEditorHasRows.read ? dependencies_.searchAndEditorHasRows.read() : false;
    tabs_.shown = MacSettingsTabs::shownTabs(hasRows);
    tabs_.selected = tabs_.shows(first) ? first : MacSettingsTab::account;
    toolbar_->setObjectName(QStringLiteral("com.yarrowdune.vovuzu.settings"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar_->setMovable(false);
    toolbar_->setFloatable(false);
    toolbar_->setContextMenuPolicy(Qt::PreventContextMenu);
    group_->setExclusive(true);
    for (MacSettingsTab tab : tabs_.shown)
        toolbar_->addAction(makeItem(tab));
    nameButtons();
}

namespace {

// Marks a tab button while the keyboard (Tab, Shift+Tab) has put the focus on it, so that
// the ring shows for that focus and not for the one the window gives as it opens.
class KeyboardFocusMark final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* button = qobject_cast<QWidget*>(watched);
        if (!button || (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut))
            return false;
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        const bool marked = event->type() == QEvent::FocusIn
                            && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason);
        if (button->property("keyboardFocus").toBool() != marked) {
            button->setProperty("keyboardFocus", marked);
            button->style()->unpolish(button);
            button->style()->polish(button);
        }
        return false;
    }
};

} // namespace

void SettingsTabsController::nameButtons()
{
    // The buttons carry their item's identifier, so a driven test finds them by name. Tab
    // reaches them and a click leaves the focus where it was (so the ring is the
    // keyboard's).
    for (QAction* action : toolbar_->actions())
        if (QWidget* button = toolbar_->widgetForAction(action)) {
            button->setObjectName(action->objectName());
            button->setFocusPolicy(Qt::TabFocus);
            if (!button->findChild<KeyboardFocusMark*>(QString(), Qt::FindDirectChildrenOnly))
                button->installEventFilter(new KeyboardFocusMark(button));
        }
}

SettingsTabsController::~SettingsTabsController()
{
    // Until the view holds the toolbar it is ours alone.
    if (toolbar_ && !toolbar_->parent())
        delete toolbar_.data();
    for (auto& [tab, screen] : screens_)
        delete screen.data();
}

QIcon SettingsTabsController::tabIcon(MacSettingsTab tab, const QColor& color, const QColor& selected)
{
    const QImage mask = PelloraUI::PelloraSymbols::menuImage(MacSettingsTabInfo::symbol(tab), 2);
    const auto tinted = [&mask](const QColor& tint) {
        QImage image = mask;
        if (tint.isValid()) {
            image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&image);
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(image.rect(), tint);
        }
        return QPixmap::fromImage(image);
    };
    QIcon icon(tinted(color));
    if (selected.isValid())
        icon.addPixmap(tinted(selected), QIcon::Normal, QIcon::On);
    return icon;
}

QAction* SettingsTabsController::makeItem(MacSettingsTab tab)
{
    // "&" marks a shortcut letter in an action's text: "Search & Editor" shows it doubled.
    QString label = MacSettingsTabInfo::title(tab);
    label.replace(QLatin1Char('&'), QStringLiteral("&&"));
    auto* item = new QAction(tabIcon(tab, iconColor_, selectedColor_), label, toolbar_);
    item->setToolTip(MacSettingsTabInfo::title(tab));
    item->setObjectName(MacSettingsTabInfo::toolbarIdentifier(tab));
    item->setData(MacSettingsTabInfo::toolbarIdentifier(tab));
    item->setCheckable(true);
    group_->addAction(item);
    QObject::connect(item, &QAction::triggered, this, ui::guarded(this, [this, item] {
        pick(item);
    }));
    return item;
}

QAction* SettingsTabsController::item(MacSettingsTab tab) const
{
    for (QAction* action : toolbar_->actions())
        if (action->data().toString() == MacSettingsTabInfo::toolbarIdentifier(tab))
            return action;
    return nullptr;
}

ui::ViewController* SettingsTabsController::page(MacSettingsTab tab) const
{
    const auto found = screens_.find(tab);
    return found == screens_.end() ? nullptr : found->second.data();
}

void SettingsTabsController::loadView()
{
    auto* root = new ui::LayoutCallbackView();
    // The window's tool bar once the controller is attached (sheets then hang under it);
    // the root's top until then.
    if (!window_)
        toolbar_->setParent(root);
    root->onLayout = [this] { layOut(); };
    if (dependencies_.theme)
        root->subscriptions().add(dependencies_.theme->bindToView<ui::View>(
            root, [this](ui::View* view, const YDDesignSystem::ThemeState& state) {
                const ui::TraitCollection traits = view->traitCollection();
                const QColor text = state.colors.textPrimary.qColor(traits);
                const QColor accent = state.colors.accent.qColor(traits);
                // The selected tab sits on a faint fill in the accent; the tab the
                // keyboard is on has the focus ring.
                toolbar_->setStyleSheet(
                    QStringLiteral("QToolBar { background: %1; border: none; } QToolButton { color: %2; border: 2px solid "
                                   "transparent; border-radius: 6px; padding: 2px 6px; } QToolButton:checked { background: "
                                   "%3; color: %4; } QToolButton[keyboardFocus=\"true\"] { border-color: %5; }")
                        .arg(state.colors.background.qColor(traits).name(), text.name(),
                             state.colors.fillFaint.qColor(traits).name(), accent.name(),
                             ui::SystemColor::systemBlue().qColor(traits).name()));
                // The symbols are masks: drawn in the text colour of the look, the
                // selected one in the accent.
                for (QAction* action : toolbar_->actions())
                    if (const auto tab = MacSettingsTabInfo::fromToolbarIdentifier(action->data().toString()))
                        action->setIcon(tabIcon(*tab, text, accent));
                iconColor_ = text;
                selectedColor_ = accent;
            }));
    setView(root);
}

void SettingsTabsController::layOut()
{
    QWidget* root = view();
    // On the root's top only while no window holds the bar.
    const int bar = toolbar_->parentWidget() == root ? toolbar_->sizeHint().height() : 0;
    if (bar)
        ui::setFrame(toolbar_, QRectF(0, 0, root->width(), bar));
    if (ui::ViewController* shown = page(tabs_.selected); shown && shown->isViewLoaded())
        ui::setFrame(shown->view(), QRectF(0, bar, root->width(), std::max(0, root->height() - bar)));
}

int SettingsTabsController::barsHeight() const
{
    // The window's bars above the page: its menu bar and the tabs as its tool bar.
    if (window_ && window_->toolBar() == toolbar_)
        return window_->contentRect().top();
    // Not yet the window's: the tabs on the root's top, the menu bar above the root.
    return toolbar_->sizeHint().height() + (window_ ? window_->contentRect().top() : 0);
}

QSize SettingsTabsController::windowSize(MacSettingsTab tab) const
{
    const int bar = barsHeight();
    const int own = int(MacSettingsTabInfo::pageHeight(tab)) + bar;
    // A page whose content is taller than the tab's height (its rows at a larger text
    // size) has the window grow to it, up to the screen's height, so that its last row
    // is not cut off.
    const ui::ViewController* shown = page(tab);
    int height = shown ? int(std::ceil(shown->preferredContentSize().height())) + bar : own;
    const QScreen* screen = window_ && window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
    if (screen)
        height = std::min(height, screen->availableGeometry().height() - frameHeight());
    return QSize(int(style_.width), std::max(own, height));
}

void SettingsTabsController::childPreferredContentSizeDidChange(ui::ViewController* child)
{
    if (window_ && child && child == page(tabs_.selected))
        fitWindow();
}

void SettingsTabsController::attach(ui::Window* window)
{
    window_ = window;
    // The tabs are the window's tool bar: what the pages present lies under them.
    if (window_) {
        window_->setToolBar(toolbar_);
        window_->installEventFilter(this);
        filtered_ = window_.data();
    }
    showSelected();
    subscriptions().add(dependencies_.searchAndEditorHasRows.changes.receiveOnMain().sink([this](const bool& hasRows) {
        applyShownTabs(hasRows);
    }));
}

bool SettingsTabsController::eventFilter(QObject* watched, QEvent* event)
{
    // The window manager frames the window once it shows, after it was first sized and
    // placed: the window is fitted again then, once, to keep whole inside its frame. A
    // window framed where it stands has no move, but it is activated after.
    // The window is told apart as a QObject: its events go on while it is destroyed, when
    // it is no longer a ui::Window.
    const QEvent::Type type = event->type();
    if (!framed_ && (type == QEvent::Move || type == QEvent::Show || type == QEvent::WindowActivate) && watched == filtered_
        && window_)
        if (const QMargins frame = MacWindows::frameMargins(window_); !frame.isNull())
            windowFramed(frame);
    return ui::ViewController::eventFilter(watched, event);
}

void SettingsTabsController::windowFramed(const QMargins& frame)
{
    if (!window_)
        return;
    framed_ = true;
    frame_ = frame;
    // Placed before its title bar was known, a window as tall as the screen (the largest
    // text) would hang that title bar above the screen's top, out of the user's reach.
    const QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
    if (screen && !screen->availableGeometry().contains(window_->geometry().marginsAdded(frame_))) {
        placed_ = false;
        raised_ = 0;
    }
    fitWindow();
}

void SettingsTabsController::showSelected()
{
    const MacSettingsTab tab = tabs_.selected;
    ui::ViewController* shown = page(tab);
    if (!shown && dependencies_.makeTab) {
        shown = dependencies_.makeTab(tab);
        screens_[tab] = shown;
    }
    for (ui::ViewController* child : std::vector<ui::ViewController*>(childViewControllers()))
        if (child != shown) {
            if (QWidget* old = child->viewIfLoaded()) {
                old->hide();
                old->setParent(nullptr);
            }
            child->removeFromParentViewController();
        }
    if (shown && shown->parentViewController() != this) {
        addChildViewController(shown);
        shown->view()->setParent(view());
        shown->view()->show();
        layOut();
    }
    if (QAction* selected = item(tab))
        selected->setChecked(true);
    if (dependencies_.windows)
        dependencies_.windows->settingsTab = tab;
    if (window_) {
        window_->setWindowTitle(MacSettingsTabInfo::title(tab));
        fitWindow();
        windowsLog().info("settings: shows {}", runtime::pub(MacSettingsTabInfo::toRaw(tab)));
    }
}

void SettingsTabsController::fitWindow()
{
    const QSize size = windowSize(tabs_.selected);
    // A sheet taller than the page grows the window while it shows: the tab's size is
    // then the one the window goes back to.
    const ui::WindowGrowth* growth = ui::WindowGrowth::existing(window_);
    const bool sized = growth && growth->isGrown() ? growth->ownSize() == size
                                                   : window_->minimumSize() == size && window_->maximumSize() == size;
    if (sized && placed_)
        return;
    if (!sized)
        ui::WindowGrowth::fixSize(window_, size);
    const QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    if (!placed_) {
        placed_ = true;
        // The window's own rectangle: where the frame goes is the window manager's, and
        // before it has framed the window Qt cannot know it.
        if (screen)
            window_->setGeometry(placedWindow(available, window_->size(), frame_));
    } else if (screen && !(growth && growth->isGrown())) {
        // A taller tab grows the window at its foot: where that would pass the screen's
        // foot, the window goes up as far as it must (never above the screen's top), so
        // its last rows are not left off the screen where no scrolling reaches them; a
        // shorter tab after it takes it back down as far as it went up.
        const int top = window_->geometry().top() - frame_.top() + raised_;
        const int over = top + frameHeight() + size.height() - (available.y() + available.height());
        const int raised = std::clamp(over, 0, std::max(0, top - available.y()));
        if (raised != raised_) {
            window_->move(window_->pos() - QPoint(0, raised - raised_));
            raised_ = raised;
        }
    }
    layOut();
}

QRect SettingsTabsController::placedWindow(const QRect& available, QSize size, const QMargins& frame)
{
    const QSize outer = size.grownBy(frame);
    // Never left of or above the area's corner, so the title bar stays in reach.
    const int x = available.x() + std::max(0, int((available.width() - outer.width()) * 0.5));
    const int y = available.y() + std::max(0, (available.height() - outer.height()) / 3);
    return QRect(QPoint(x + frame.left(), y + frame.top()), size);
}

void SettingsTabsController::pick(QAction* picked)
{
    const auto tab = MacSettingsTabInfo::fromToolbarIdentifier(picked ? picked->data().toString() : QString());
    if (!tab)
        return;
    if (*tab == tabs_.selected) {
        // The toolbar unchecks nothing of its own, but keep the selection drawn.
        picked->setChecked(true);
        return;
    }
    show(*tab);
}

void SettingsTabsController::show(MacSettingsTab tab)
{
    if (tab == tabs_.selected || !tabs_.shows(tab))
        return;
    tabs_.selected = tab;
    showSelected();
}

void SettingsTabsController::applyShownTabs(bool hasRows)
{
    const MacSettingsTabs before = tabs_;
    tabs_.shown = MacSettingsTabs::shownTabs(hasRows);
    if (!tabs_.shows(tabs_.selected))
        tabs_.selected = MacSettingsTab::account;
    if (tabs_ == before)
        return;
    const bool had = before.shows(MacSettingsTab::searchAndEditor);
    const bool has = tabs_.shows(MacSettingsTab::searchAndEditor);
    if (had && !has) {
        if (QAction* gone = item(MacSettingsTab::searchAndEditor)) {
            toolbar_->removeAction(gone);
            group_->removeAction(gone);
            gone->deleteLater();
        }
    } else if (!had && has) {
        const QList<QAction*> actions = toolbar_->actions();
        toolbar_->insertAction(actions.size() > 1 ? actions.at(1) : nullptr, makeItem(MacSettingsTab::searchAndEditor));
        nameButtons();
    }
    if (tabs_.selected != before.selected)
        showSelected();
    else if (QAction* selected = item(tabs_.selected))
        selected->setChecked(true);
}

} // namespace Pellora
