/*
 * Follows the update gate and keeps windows covered while an update is required. State changes
 * reach apply, which acts when the requirement begins or ends and calls coverWindows or
 * uncoverWindows. Windows that show later come through an application-wide event filter to the
 * same coverWindows. Each Cover entry remembers what raise changed in its window, so that
 * uncoverWindows can put it back. The object must be owned by a shared_ptr before start, since its
 * callbacks hold it weakly.
 */
#include "Pellora/desktop/windows/MacUpdateFloor.h"

#include "Pellora/desktop/windows/MacUpdateRequiredViewController.h"
#include "Pellora/facts/WebPages.h"
#include "platform/runtime/Task.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "platform/ui/WatchedObjects.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>

#include <algorithm>

namespace Pellora {

namespace {

QString floorWords(const char* text) { return QCoreApplication::translate("MacUpdateFloor", text); }

// Tells the floor when a top-level window shows, so windows opened under the floor are covered.
class WindowShows final : public QObject {
public:
    explicit WindowShows(std::function<void()> shown) : shown_(std::move(shown)) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sees events of every object in the application, so the widget test has to
        // come before the cast. Qt marks a widget visible before sending its show event, so
        // applicationWindows already includes this window when shown_ runs.
        if (event->type() == QEvent::Show && ui::widgetOf(watched) && static_cast<QWidget*>(watched)->isWindow() &&
            dynamic_cast<ui::Window*>(watched))
            shown_();
        return false;
    }

private:
    std::function<void()> shown_;
};

// Keeps the cover over the whole window as the window changes size.
class CoverFit final : public QObject {
public:
    // Parented to the cover, so it is deleted with it, and Qt then drops the event filter.
    CoverFit(QWidget* window, QWidget* cover) : QObject(cover), cover_(cover) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && cover_)
            ui::setFrame(cover_, QRectF(QPointF(0, 0), static_cast<QWidget*>(watched)->size()));
        return false;
    }

private:
    QPointer<QWidget> cover_;
};

} // namespace

MacUpdateFloor::MacUpdateFloor(Dependencies dependencies) : dependencies_(std::move(dependencies))
{
    if (!dependencies_.windows)
        dependencies_.windows = &MacUpdateFloor::applicationWindows;
}

MacUpdateFloor::~MacUpdateFloor()
{
    // Whatever is already gone reads as null through its QPointer, and deleting null does nothing.
    delete showWatcher_.data();
    for (Cover& cover : covers_)
        delete cover.controller.data();
}

std::vector<QWidget*> MacUpdateFloor::applicationWindows()
{
    std::vector<QWidget*> windows;
    // Hidden windows are left out; WindowShows brings them in when they appear.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (dynamic_cast<ui::Window*>(widget) && widget->isVisible())
            windows.push_back(widget);
    return windows;
}

QUrl MacUpdateFloor::downloadPage() const
{
    return webPageURL(dependencies_.webDomain, QStringLiteral("/mac/"));
}

void MacUpdateFloor::start()
{
    std::weak_ptr<MacUpdateFloor> weak = weak_from_this();
    if (!dependencies_.gate)
        return;
    // The present state is applied directly, and dropFirst skips the publisher's first value.
    // Windows already open are covered here, before the watcher for later ones exists.
    apply(dependencies_.gate->state().ask);
    subscriptions_.push_back(dependencies_.gate->statePublisher().dropFirst().receiveOnMain().sink(
        [weak](const PelloraCore::UpdateGate::State& state) {
            if (auto self = weak.lock())
                self->apply(state.ask);
        }));
    // The callback doesn't keep the gate alive between refreshes, but held does so until an
    // awaited refresh has finished.
    const auto refresh = [gate = std::weak_ptr<PelloraCore::UpdateGate>(dependencies_.gate)] {
        runtime::spawnOnMain([gate]() -> runtime::Task<void> {
            if (auto held = gate.lock())
                co_await held->refresh();
        });
    };
    if (dependencies_.lifecycle)
        subscriptions_.push_back(dependencies_.lifecycle->eventPublisher()
                                     .filter([](YDLifecycle::AppLifecycleEvent event) { return event == YDLifecycle::AppLifecycleEvent::active; })
                                     .receiveOnMain()
                                     .sink([refresh](const YDLifecycle::AppLifecycleEvent&) { refresh(); }));
    showWatcher_ = new WindowShows([weak] {
        if (auto self = weak.lock())
            self->coverWindows();
    });
    refresh();
}

void MacUpdateFloor::apply(const std::optional<PelloraCore::UpdateAsk>& ask)
{
    // Asks of required, required, none cover once, do nothing, then uncover, so a repeated ask
    // doesn't start another update check. The flag is set before coverWindows, which returns at
    // once while it is false.
    if (ask && ask->kind == PelloraCore::UpdateAsk::Kind::required) {
        if (isRequired_)
            return;
        isRequired_ = true;
        coverWindows();
        if (auto updates = dependencies_.updates.lock(); updates && updates->isRunning())
            updates->checkForUpdates();
        return;
    }
    if (!isRequired_)
        return;
    isRequired_ = false;
    uncoverWindows();
}

std::vector<QWidget*> MacUpdateFloor::covers() const
{
    std::vector<QWidget*> up;
    for (const Cover& cover : covers_)
        if (cover.view && cover.up)
            up.push_back(cover.view);
    return up;
}

QString MacUpdateFloor::buttonTitle() const
{
    // The same test picks the action in makeCover, so a new cover's title and action agree.
    if (auto updates = dependencies_.updates.lock(); updates && updates->isRunning())
        return floorWords("Update Tovo AI");
    return floorWords("Download from ") + dependencies_.webDomain;
}

void MacUpdateFloor::coverWindows()
{
    if (!isRequired_)
        return;
    const QString title = buttonTitle();
    // Stale entries go first, so that a window whose cover was dropped finds none in the loop
    // below and gets a new one.
    std::erase_if(covers_, [&title](Cover& cover) {
        // A kept cover whose button no longer says what it would do is made afresh.
        const bool gone = !cover.window || !cover.view || (!cover.up && cover.title != title);
        if (gone)
            delete cover.controller.data();
        return gone;
    });
    for (QWidget* window : dependencies_.windows()) {
        const auto kept =
            std::find_if(covers_.begin(), covers_.end(), [window](const Cover& cover) { return cover.window == window; });
        // This runs again for each window that shows, so a cover already up is left alone. Raising
        // it twice would record the cover as the earlier focus and lose the list of disabled
        // actions.
        if (kept == covers_.end())
            makeCover(window);
        else if (!kept->up)
            raise(*kept);
    }
}

void MacUpdateFloor::makeCover(QWidget* window)
{
    Cover cover;
    cover.window = window;
    cover.title = buttonTitle();

    std::weak_ptr<MacUpdateFloor> weak = weak_from_this();
    std::function<void()> action;
    if (auto updates = dependencies_.updates.lock(); updates && updates->isRunning()) {
        action = [weak] {
            auto self = weak.lock();
            // Tested again at the press, because the updater may have stopped since the cover was
            // made; the press then does nothing.
            auto updates = self ? self->dependencies_.updates.lock() : nullptr;
            if (updates && updates->isRunning())
                updates->checkForUpdates();
        };
    } else {
        action = [weak] {
            auto self = weak.lock();
            if (!self)
                return;
            const QUrl page = self->downloadPage();
            if (page.isValid() && self->dependencies_.openURL)
                self->dependencies_.openURL(page);
        };
    }
    auto* controller = new MacUpdateRequiredViewController(dependencies_.theme, cover.title, std::move(action));
    QWidget* view = controller->view();
    view->setParent(window);
    ui::setFrame(view, QRectF(QPointF(0, 0), window->size()));
    new CoverFit(window, view);
    view->setFocusPolicy(Qt::ClickFocus); // it holds the keyboard, but is no Tab stop
    cover.view = view;
    cover.controller = controller;
    covers_.push_back(std::move(cover));
    // Raised after the move into covers_, so that the focus, actions and up flag are recorded in
    // the stored entry.
    raise(covers_.back());
}

void MacUpdateFloor::raise(Cover& cover)
{
    QWidget* window = cover.window;
    QWidget* view = cover.view;
    // Read before the focus moves to the cover, or there would be nothing to give back.
    cover.focusBefore = window->focusWidget();
    if (QWidget* focused = QApplication::focusWidget(); focused && window->isAncestorOf(focused))
        focused->clearFocus();
    view->show();
    view->raise();
    view->setFocus(Qt::OtherFocusReason);
    cover.disabled.clear();
    // Just the enabled actions are recorded. Of three with one already off, two are disabled here
    // and two come back, and the third stays off.
    for (QAction* item : window->findChildren<QAction*>())
        if (item->isEnabled()) {
            item->setEnabled(false);
            cover.disabled.emplace_back(item);
        }
    cover.up = true;
}

void MacUpdateFloor::uncoverWindows()
{
    for (Cover& cover : covers_) {
        if (!cover.up)
            continue;
        cover.up = false;
        // An action deleted while the window was covered reads as null and is skipped.
        for (const QPointer<QAction>& item : cover.disabled)
            if (item)
                item->setEnabled(true);
        cover.disabled.clear();
        if (cover.view)
            cover.view->hide();
        // Comes after hide, since Qt may move the focus itself when a focused widget is hidden.
        // The entry stays in covers_ for the next requirement.
        if (cover.focusBefore)
            cover.focusBefore->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace Pellora
