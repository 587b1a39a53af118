// The home screen's `stack` arrangement, for the container's bar chrome: the collection
// under the bar with a "Make a Video" button pinned over a fade at the bottom, the
// "New folder" button handed to the bar, and the one-time tip that points at it.
#include "Pellora/home/HomeViewController.h"

#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraIconButton.h"
#include "PelloraUI/presentation/PelloraBarItem.h"
#include "PelloraUI/presentation/PelloraBottomFade.h"
#include "PelloraUI/presentation/PelloraPopoverView.h"
#include "platform/runtime/Executor.h"
#include "platform/ui/containers/NavigationController.h"

#include <QCoreApplication>

namespace Pellora {

namespace {

using namespace PelloraUI;

QString homeStackText(const char* text) { return QCoreApplication::translate("HomeViewController", text); }

// Becomes a wait of int(0.6 * 1000) = 600 ms in scheduleFolderTip.
constexpr double folderTipWaitSeconds = 0.6;
// The design system's half spacing and the screen's side margin.
constexpr double stackHalfSpacing = 8;
constexpr double stackSideMargin = 16;

// Climbs the parents and returns the nearest navigation controller, or null when the screen is not
// inside one. The search starts at the parent, so the controller itself is not considered.
ui::NavigationController* homeNavigation(const ui::ViewController* controller)
{
    for (ui::ViewController* each = controller->parentViewController(); each; each = each->parentViewController())
        if (auto* stack = dynamic_cast<ui::NavigationController*>(each))
            return stack;
    return nullptr;
}

} // namespace

// Made on first use and the same button afterwards, so the bar items and the tip's anchor refer to
// one widget.
PelloraIconButton* HomeViewController::newFolderButton()
{
    if (!newFolderButton_) {
        const ui::OwnerWatch alive = life_.watch();
        newFolderButton_ = new PelloraIconButton(theme_, PelloraIconButton::Style::round, PelloraSymbol::folderAdd,
                                                 homeStackText("New folder"), [this, alive] {
                                                     if (alive)
                                                         viewModel_->newFolder();
                                                 });
        newFolderButton_->setObjectName(QStringLiteral("home.newFolder"));
        // The bar takes the button; the screen keeps it for the controller's life.
        QObject::connect(this, &QObject::destroyed, newFolderButton_, [button = QPointer(newFolderButton_)] {
            // A button with a parent is deleted by that parent under Qt's ownership. One that is
            // in no bar when the screen goes would be left over, so it is deleted here; the
            // QPointer covers a button already gone.
            if (button && !button->parentWidget())
                delete button;
        });
    }
    return newFolderButton_;
}

// Made on first use without a parent. layoutStack reads the member directly, so this must have
// been called before the first layout.
PelloraButton* HomeViewController::makeVideoButton()
{
    if (!makeVideoButton_) {
        const ui::OwnerWatch alive = life_.watch();
        makeVideoButton_ = new PelloraButton(theme_, homeStackText("Make a Video"), PelloraSymbol::add, PelloraButton::Treatment::record,
                                             PelloraButton::Size::regular, [this, alive] {
                                                 if (alive)
                                                     viewModel_->makeVideo();
                                             });
        makeVideoButton_->setObjectName(QStringLiteral("home.makeVideo"));
    }
    return makeVideoButton_;
}

std::vector<QWidget*> HomeViewController::barControls() { return {newFolderButton()}; }

// Places the views from the bottom up. For 400 by 800 and a button 50 high the button's top is 800
// - 8 - 50 = 742 and its width 400 - 32 = 368, and the status view gets the 734 above it. The
// collection takes the full area and runs under the button.
void HomeViewController::layoutStack(double width, double height)
{
    ui::setFrame(collection_, QRectF(0, 0, width, height));
    // The height depends on the width the button will really get, so the margins are taken off
    // before asking.
    const double buttonHeight = makeVideoButton_->sizeThatFits(QSizeF(width - 2 * stackSideMargin, -1)).height();
    const double buttonTop = height - stackHalfSpacing - buttonHeight;
    ui::setFrame(makeVideoButton_, QRectF(stackSideMargin, buttonTop, width - 2 * stackSideMargin, buttonHeight));
    // On a very low screen the button's top can come out below 8 or negative; the height is held
    // at zero.
    ui::setFrame(status_, QRectF(0, 0, width, std::max(0.0, buttonTop - stackHalfSpacing)));
    // Attached after the button has its frame and before coveredHeight() is read for the inset.
    bottomFade_->attach(viewIfLoaded(), makeVideoButton_);
    // The last row scrolls clear of the button and its fade.
    ui::EdgeInsets inset = collection_->contentInset();
    // Set only when it differs, so a layout pass that changes nothing does not touch the
    // collection's inset again.
    if (inset.bottom != bottomFade_->coveredHeight()) {
        inset.bottom = bottomFade_->coveredHeight();
        collection_->setContentInset(inset);
    }
    // A new width means rendering the same state again. shown_ is emptied first, so render() does
    // not find that state already in place; the local copy keeps it alive meanwhile.
    if (shown_ && width != laidOutWidth_) {
        const auto state = std::exchange(shown_, nullptr);
        render(state, false);
    }
}

// Inside a folder the screen fills its own navigation item. At the top level it only reports the
// change through barChanged, which may be unset.
void HomeViewController::updateBarItems()
{
    if (viewModel_->layout() != HomeLayout::stack)
        return;
    if (viewModel_->folderId()) {
        navigationItem().rightBarButtonItems = {PelloraBarItem::group(barControls())};
        return;
    }
    if (barChanged)
        barChanged();
}

// The tip needs a visible screen in a window, with nothing presented over it, at the top of its
// navigation stack. A screen outside a navigation controller does not qualify, as the tip is shown
// in that controller's view.
bool HomeViewController::canShowTip() const
{
    const QWidget* root = viewIfLoaded();
    if (!root || !root->window() || !root->isVisible() || presentedViewController())
        return false;
    const auto* stack = homeNavigation(this);
    return stack && stack->topViewController() == this;
}

// Starts the wait before the tip. Repeated calls are harmless: a wait under way or a tip already
// made by this screen ends them here.
void HomeViewController::scheduleFolderTip()
{
    if (folderTipMade_ || folderTipWait_ || !viewModel_->shouldShowFolderTip() || !canShowTip())
        return;
    const ui::OwnerWatch alive = life_.watch();
    auto fired = std::make_shared<std::weak_ptr<runtime::ClockTimer>>();
    folderTipWait_ = clock_->schedule(clock_->now() + std::chrono::milliseconds(int(folderTipWaitSeconds * 1000)), [this, alive, fired] {
        // The timer's callback continues on the main executor, and a wait stopped or replaced in
        // between is recognised by comparing timers.
        runtime::mainExecutor()->enqueue([this, alive, fired] {
            if (!alive || !folderTipWait_ || fired->lock() != folderTipWait_)
                return;
            folderTipWait_.reset();
            // Everything is read again: the screen may have changed during the wait.
            if (!folderTipMade_ && viewModel_->shouldShowFolderTip() && canShowTip())
                showFolderTip();
        });
    });
    *fired = folderTipWait_;
}

// Clearing the member matters as much as cancelling: a callback already queued then finds no wait
// and returns.
void HomeViewController::stopFolderTipWait()
{
    if (folderTipWait_) {
        folderTipWait_->cancel();
        folderTipWait_.reset();
    }
}

// Shows the tip on the button. If the button is not visible yet it returns before folderTipMade_
// is set, so a later scheduleFolderTip can try again.
void HomeViewController::showFolderTip()
{
    auto* stack = homeNavigation(this);
    QWidget* anchor = newFolderButton();
    if (!stack || !stack->viewIfLoaded() || !anchor->window() || !anchor->isVisible())
        return;
    auto* tip = new PelloraPopoverView(theme_, std::nullopt,
                                       homeStackText("Sort your videos into folders. Drag a video onto one to move it."),
                                       QStringLiteral("home.folderTip"));
    std::weak_ptr<HomeViewModel> model = viewModel_;
    // The tip may outlive the model, so it is held weakly. Being dismissed, not being shown, is
    // what marks the tip as seen.
    tip->onDismiss = [model] {
        auto self = model.lock();
        if (!self || !self->dependencies().defaults)
            return;
        const auto& defaults = self->dependencies().defaults;
        if (!defaults->value<bool>(HomeViewModel::folderTipKey()).value_or(false))
            defaults->set(HomeViewModel::folderTipKey(), true);
    };
    folderTip_ = tip;
    // Set for the life of this screen, whether or not the defaults can store the flag.
    folderTipMade_ = true;
    tip->show(stack->viewIfLoaded(), anchor);
}

} // namespace Pellora
