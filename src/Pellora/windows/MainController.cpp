/*
 * Runs the container around one navigation stack, whose root is the home screen or a chosen
 * section. Uploads, exports and waiting edits are followed from viewDidLoad on, and their news
 * ends in the transfers button, a haptic or a toast. Requests to go somewhere enter through choose
 * and open, which first drop a pending earnings read, then change the stack's root or push over
 * it. The chrome decides where things go: with the sidebar the transfers button sits in home's
 * toolbar, with the bar the buttons form one group that is rebuilt on each refresh.
 */
#include "Pellora/windows/MainController.h"

#include "Pellora/desktop/windows/DesktopToolbarOwning.h"
#include "Pellora/home/main/TransfersViewController.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "PelloraUI/presentation/PelloraBarItem.h"
#include "PelloraUI/sheets/PelloraSheet.h"
#include "YDExports/ExportJob.h"
#include "platform/runtime/Operators.h"

#include <QCoreApplication>
#include <QLocale>
#include "PelloraCore/values/FailureTexts.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/ui/LifeToken.h"

#include <algorithm>

namespace Pellora {

namespace {

// Fixes the translation context, so texts from lambdas and helpers are looked up under the same
// name.
QString mainWords(const char* text) { return QCoreApplication::translate("MainController", text); }

} // namespace

MainController::MainController(MainFactory::Dependencies dependencies, QString accountId, MainChrome chrome)
    : dependencies_(std::move(dependencies)), accountId_(std::move(accountId)), chrome_(chrome)
{
}

// The watch ends first, so a callback that still arrives finds `alive` false and leaves the
// members alone. The transfers button is deleted here only while it has no parent; otherwise its
// parent deletes it.
MainController::~MainController()
{
    life_.end();
    earningsRead_.cancelAll();
    if (transfersButton_ && !transfersButton_->parent())
        delete transfersButton_.data();
}

// Made on first use and then kept, so going back to the videos finds the same screen. Stays null
// when there is no way to make one, which callers such as refreshBarItems check.
HomeViewController* MainController::home()
{
    if (!home_ && dependencies_.screens.home)
        home_ = dependencies_.screens.home(std::nullopt, chrome_ == MainChrome::bar ? HomeLayout::stack : HomeLayout::sidebar);
    return home_;
}

// Made on first use, so open and choose work before this controller's view is loaded.
PelloraUI::PelloraNavigationController* MainController::navigation()
{
    if (!navigation_) {
        navigation_ = new PelloraUI::PelloraNavigationController(dependencies_.theme, home(), true, true);
        const ui::OwnerWatch alive = life_.watch();
        navigation_->subscriptions().bind(navigation_->onWillShow.publisher(), [this, alive](auto) {
            if (!alive)
                return;
            hideBarForTop();
            topChanged();
        });
        // The root went in before the subscription above existed, so the bar is set for it by
        // hand.
        hideBarForTop();
    }
    return navigation_;
}

void MainController::hideBarForTop()
{
    // Screens with a desktop toolbar draw their own top; the stack's bar would double it.
    // The bar chrome's buttons live in that bar, so it always shows there.
    if (navigation_)
        navigation_->setNavigationBarHidden(chrome_ == MainChrome::sidebar &&
                                            dynamic_cast<DesktopToolbarOwning*>(navigation_->topViewController()) != nullptr);
}

// Tells the old top that it leaves and then the new one that it comes, in that order. `appeared_`
// remembers who was told last, so a second notice for the same top sends nothing.
void MainController::topChanged()
{
    ui::ViewController* top = navigation_ ? navigation_->topViewController() : nullptr;
    if (top == appeared_)
        return;
    if (appeared_)
        appeared_->viewWillDisappear(false);
    appeared_ = top;
    if (top)
        top->viewWillAppear(false);
}

void MainController::viewDidLoad()
{
    auto* stack = navigation();
    auto* root = new ui::LayoutCallbackView;
    setView(root);
    addChildViewController(stack);
    QWidget* content = stack->view();
    content->setParent(root);
    // QWidget::setParent leaves a widget hidden, so it has to be shown again.
    content->show();
    // The stack fills the container.
    root->onLayout = [root, content = QPointer<QWidget>(content)] {
        if (content)
            ui::setFrame(content, QRectF(0, 0, root->width(), root->height()));
    };
    const ui::OwnerWatch alive = life_.watch();
    if (auto* top = home())
        top->barChanged = [this, alive] {
            if (alive)
                refreshBarItems();
        };
    // Read before the first refresh, so the bar starts with the right buttons.
    showsSearch_ = dependencies_.showsSearch.read ? dependencies_.showsSearch.read() : false;
    refreshBarItems();
    followTransfersAndEdits();
}

// Wires up whichever services are present; a missing one just leaves its feature out. The handlers
// hold a watch and do nothing once this controller has ended.
void MainController::followTransfersAndEdits()
{
    const ui::OwnerWatch alive = life_.watch();
    if (dependencies_.showsSearch.read)
        bind(dependencies_.showsSearch.changes, [this, alive](bool shows) {
            // A repeated value is dropped, as a refresh would rebuild the bar's buttons for
            // nothing.
            if (!alive || shows == showsSearch_)
                return;
            showsSearch_ = shows;
            refreshBarItems();
        });
    // Needs both, since one button stands for uploads and exports together. The direct call sets
    // it from the present state without waiting for the first delivery.
    if (dependencies_.uploads && dependencies_.exports) {
        updateTransfers(transfersInProgress(dependencies_.uploads->state(), dependencies_.exports->jobs()),
                        exportsWaitForUser(dependencies_.exports->jobs()));
        // Fires when either side changes and carries the latest value of the other, so the count
        // always covers both.
        bind(dependencies_.uploads->statePublisher().combineLatest(dependencies_.exports->jobsPublisher()).receiveOnMain(),
             [this, alive](const std::tuple<DAVuvuvoziz::UploadQueueState, std::vector<YDExports::ExportJob>>& pair) {
                 if (!alive)
                     return;
                 const auto& [state, jobs] = pair;
                 updateTransfers(transfersInProgress(state, jobs), exportsWaitForUser(jobs));
                 landTransfers(state, jobs);
             });
    }
    if (dependencies_.waitingEdits) {
        bind(dependencies_.waitingEdits->messages().receiveOnMain(), [this, alive](const QString& text) {
            if (alive)
                sayWaitingMessage(text);
        });
        // One toast per value: the ids are not looked at.
        bind(dependencies_.waitingEdits->made().receiveOnMain(), [this, alive](const std::vector<QString>&) {
            if (alive)
                sayTakesAreIn();
        });
    }
    if (dependencies_.libraryProblems)
        bind(dependencies_.libraryProblems->receiveOnMain(), [this, alive](const QString& text) {
            if (alive && dependencies_.toaster)
                dependencies_.toaster->showInWindow(PelloraUI::PelloraToast::error(text));
        });
}

// Made once, hidden. If that happens before the view is loaded the button has no parent yet, which
// is the case the destructor looks after.
PelloraUI::PelloraIconButton* MainController::transfersButton()
{
    if (!transfersButton_) {
        const ui::OwnerWatch alive = life_.watch();
        transfersButton_ = new PelloraUI::PelloraIconButton(dependencies_.theme, PelloraUI::PelloraIconButton::Style::round,
                                                            PelloraUI::PelloraSymbol::transfers, mainWords("Transfers"),
                                                            [this, alive] {
                                                                if (alive)
                                                                    openTransfers();
                                                            });
        transfersButton_->setAccessibilityIdentifier(QStringLiteral("main.transfers"));
        transfersButton_->hide();
        // The container keeps the one button; bar refreshes only place it.
        transfersButton_->setParent(viewIfLoaded());
    }
    return transfersButton_;
}

// Counts work that is still moving: one queued upload, one finishing upload and one rendering
// export give 3. An interrupted or failed export adds nothing here; exportsWaitForUser looks for
// those.
int MainController::transfersInProgress(const DAVuvuvoziz::UploadQueueState& state,
                                        const std::vector<YDExports::ExportJob>& jobs)
{
    using Upload = DAVuvuvoziz::UploadPhase::Kind;
    using Export = YDExports::ExportJob::Phase;
    int count = 0;
    for (const auto& job : state.jobs)
        if (job.phase.kind == Upload::queued || job.phase.kind == Upload::uploading || job.phase.kind == Upload::finishing)
            ++count;
    for (const auto& job : jobs)
        if (job.phase == Export::queued || job.phase == Export::downloading || job.phase == Export::rendering ||
            job.phase == Export::saving)
            ++count;
    return count;
}

// Such exports are not in progress, yet they keep the transfers button in reach when the count is
// 0. An empty list gives false.
bool MainController::exportsWaitForUser(const std::vector<YDExports::ExportJob>& jobs)
{
    return std::any_of(jobs.begin(), jobs.end(), [](const YDExports::ExportJob& job) {
        return job.phase == YDExports::ExportJob::Phase::interrupted || job.phase == YDExports::ExportJob::Phase::failed;
    });
}

// Brings home's controls in line with `transfersShown_`, `showsSearch_` and the chrome. The
// sidebar chrome just adds the transfers button to the toolbar or takes it away; the bar chrome
// puts a new group together and disposes of the previous one.
void MainController::refreshBarItems()
{
    auto* top = home();
    if (!top)
        return;
    if (chrome_ == MainChrome::sidebar) {
        auto* transfers = transfersButton();
        top->setToolbarAccessories(transfersShown_ ? std::vector<QWidget*>{transfers} : std::vector<QWidget*>{});
        // Taken out of the toolbar, the button goes back to the container, hidden, ready for the
        // next transfer.
        if (!transfersShown_) {
            transfers->setParent(viewIfLoaded());
            transfers->hide();
        }
        return;
    }
    const ui::OwnerWatch alive = life_.watch();
    // Makes a new button on each refresh; the ones from the last refresh go away with their old
    // group.
    const auto button = [this, alive](PelloraUI::PelloraSymbol symbol, const char* label, const char* identifier,
                                      void (MainController::*action)()) {
        auto* made = new PelloraUI::PelloraIconButton(dependencies_.theme, PelloraUI::PelloraIconButton::Style::round,
                                                      symbol, mainWords(label), [this, alive, action] {
                                                          if (alive)
                                                              (this->*action)();
                                                      });
        made->setAccessibilityIdentifier(QString::fromLatin1(identifier));
        return made;
    };
    // The order of pushes is the order in the group: home's own controls, search, transfers,
    // settings.
    std::vector<QWidget*> views = top->barControls();
    if (showsSearch_)
        views.push_back(button(PelloraUI::PelloraSymbol::search, "Search", "main.search", &MainController::openSearch));
    // The kit's group leaves room for hidden views: a hidden transfers button stays out.
    auto* transfers = transfersButton();
    if (transfersShown_)
        views.push_back(transfers);
    views.push_back(button(PelloraUI::PelloraSymbol::account, "Settings", "main.settings", &MainController::openSettings));
    auto item = PelloraUI::PelloraBarItem::group(views);
    top->navigationItem().rightBarButtonItems = {item};
    // Has to come before the old group is deleted: the button may still be its child, and Qt would
    // delete it along with the group.
    if (!transfersShown_) {
        transfers->setParent(viewIfLoaded());
        transfers->hide();
    }
    if (navigation_)
        navigation_->updateNavigationBar();
    // The kept views moved into the new group; the old one holds only its own buttons.
    if (barGroup_)
        barGroup_->deleteLater();
    // Remembered so that the next refresh can delete it. That deletion is deferred, so a refresh
    // set off by a button in the old group doesn't destroy the button during its own click.
    barGroup_ = item->customView;
}

// The number changes on each call, but the bar is refreshed only when the button has to come or
// go. From 3 to 2 just the count changes; from 1 to 0 the button leaves, unless an export waits
// for the user.
void MainController::updateTransfers(int count, bool exportsWait)
{
    auto* button = transfersButton();
    button->setCount(count);
    button->setAccessibilityValue(count > 0 ? mainWords("%1 in progress").arg(QLocale().toString(count)) : QString());
    const bool shown = count > 0 || exportsWait;
    if (transfersShown_ == shown)
        return;
    transfersShown_ = shown;
    refreshBarItems();
}

void MainController::landTransfers(const DAVuvuvoziz::UploadQueueState& state, const std::vector<YDExports::ExportJob>& jobs)
{
    // Called on every delivery, before anything is decided about haptics, so `landing_` also gets
    // the states that play nothing.
    const auto landed = landing_.update(state.jobs, jobs);
    const bool listOnTop = navigation_ && dynamic_cast<TransfersViewController*>(navigation_->topViewController());
    // A finished save is felt on any screen, a finished upload only while the transfers list is on
    // top. Both at once still play a single haptic.
    if (landed.saves || (landed.uploads && listOnTop))
        PelloraUI::PelloraHaptics::shared().play(PelloraUI::PelloraHaptic::success);
}

void MainController::openTransfers()
{
    // Does nothing when there is no way to make the screen, or when none comes back.
    if (auto* screen = dependencies_.screens.transfers ? dependencies_.screens.transfers() : nullptr)
        pushAnimatedIfShown(screen);
}

void MainController::openSearch()
{
    if (auto* screen = dependencies_.screens.search ? dependencies_.screens.search() : nullptr)
        pushAnimatedIfShown(screen);
}

void MainController::openSettings()
{
    auto* screen = dependencies_.screens.settings ? dependencies_.screens.settings(accountId_) : nullptr;
    if (!screen)
        return;
    // Settings get a navigation stack of their own inside the sheet, so what they push stays there
    // and the main stack is left as it was.
    auto* sheet = new PelloraUI::PelloraNavigationController(dependencies_.theme, screen, true, true);
    PelloraUI::PelloraSheet::configure(sheet, {ui::SheetPresentationController::Detent::large()});
    present(sheet, true);
}

void MainController::sayWaitingMessage(const QString& text)
{
    if (dependencies_.toaster)
        dependencies_.toaster->showInWindow(PelloraUI::PelloraToast::error(text));
}

void MainController::sayTakesAreIn()
{
    if (dependencies_.toaster)
        dependencies_.toaster->showInWindow(
            PelloraUI::PelloraToast::success(mainWords("Your takes are in, and your new version is being cut.")));
}

// Makes the controller the sole entry of the stack, without animation. If it is already alone
// there the stack isn't touched; if pages lie over it, they go. Listeners hear of it only when the
// section differs from the one shown before.
void MainController::showSection(ui::ViewController* controller, const MainSection& section)
{
    auto* stack = navigation();
    if (stack->viewControllers() != std::vector<ui::ViewController*>{controller})
        stack->setViewControllers({controller}, false);
    // Covers folder screens as well as the main home, since both are HomeViewControllers.
    if (auto* homeRoot = dynamic_cast<HomeViewController*>(stack->viewControllers().front()))
        homeRoot->desktopToolbar()->setLeadingInset(toolbarLeadingInset);
    hideBarForTop();
    if (section == shownSection_)
        return;
    // Stored before the callback, so a listener that calls choose with this same section ends in a
    // pop to the root, not in a second switch.
    shownSection_ = section;
    if (onSectionChange)
        onSectionChange(section);
}

void MainController::choose(const MainSection& section)
{
    // Otherwise an earnings answer that comes late would replace the section picked after it.
    cancelEarningsRead();
    // Choosing the section already shown goes back to its first screen.
    if (section == shownSection_) {
        navigation()->popToRootViewController(false);
        return;
    }
    const HomeLayout layout = chrome_ == MainChrome::bar ? HomeLayout::stack : HomeLayout::sidebar;
    switch (section.kind) {
    case MainSection::Kind::yourVideos:
        showSection(home(), section);
        return;
    // Each change to a folder makes a new screen for its id, while the videos section reuses the
    // one from home().
    case MainSection::Kind::folder:
        if (dependencies_.screens.home)
            showSection(dependencies_.screens.home(section.id, layout), section);
        return;
    case MainSection::Kind::library:
        if (dependencies_.screens.library)
            if (auto* screen = dependencies_.screens.library())
                showSection(screen, section);
        return;
    // This section needs an answer from the server first. Until it comes, the old section stays on
    // screen and `shownSection_` still names it.
    case MainSection::Kind::earnings: {
        readEarnings([this, alive = ui::watch(this), section](ui::ViewController* screen) {
            if (alive && screen)
                showSection(screen, section);
        });
        return;
    }
    }
}

// Opens what a notification points to, over a clean root: the stack is popped first, so pages
// opened one after another don't pile up.
void MainController::open(const PelloraPushDestination& destination)
{
    cancelEarningsRead();
    // Videos and edits belong over the videos section, so the sidebar chrome switches to it first.
    // Otherwise the page would lie over, say, the library.
    const bool page = destination.kind == PelloraPushDestination::Kind::video || destination.kind == PelloraPushDestination::Kind::edit;
    if (chrome_ == MainChrome::sidebar && page)
        showSection(home(), MainSection::yourVideos());
    navigation()->popToRootViewController(false);
    switch (destination.kind) {
    case PelloraPushDestination::Kind::video:
        if (dependencies_.screens.videoPage)
            if (auto* screen = dependencies_.screens.videoPage(destination.id))
                pushAnimatedIfShown(screen);
        return;
    case PelloraPushDestination::Kind::edit:
        // The editor is presented by this controller rather than pushed on its stack.
        if (dependencies_.editors)
            dependencies_.editors->presentEditor(destination.id, this);
        return;
    case PelloraPushDestination::Kind::earnings:
        // With the sidebar, earnings are a section and replace the root. With the bar, they are
        // pushed over it as a page.
        if (chrome_ == MainChrome::sidebar) {
            choose(MainSection::earnings());
            return;
        }
        {
            readEarnings([this, alive = ui::watch(this)](ui::ViewController* screen) {
                if (alive && screen)
                    pushAnimatedIfShown(screen);
            });
        }
        return;
    }
}

void MainController::pushAnimatedIfShown(ui::ViewController* page)
{
    auto* stack = navigation();
    QWidget* view = stack->viewIfLoaded();
    // Animates only when the stack is really on screen. A page opened before the window shows is
    // simply there from the start.
    stack->pushViewController(page, view && view->window() && view->isVisible());
}

// Key 0 is the one readEarnings starts its read under; the two must match.
void MainController::cancelEarningsRead() { earningsRead_.cancel(0); }

// Fetches the summary and hands the finished screen to `then`. Without a client nothing happens at
// all, and after a failure `then` isn't called.
void MainController::readEarnings(std::function<void(ui::ViewController*)> then)
{
    auto client = dependencies_.affiliateClient;
    if (!client)
        return;
    // The read holds the client and not this controller; only the answer's handler touches `this`,
    // behind the guard.
    earningsRead_.start(
        0,
        [client]() -> runtime::Task<EarningsAnswer> {
            // Any exception becomes a text here, so the handler deals with a summary or a message
            // and never with a throw.
            try {
                co_return EarningsAnswer{co_await client->summary(), std::nullopt};
            } catch (...) {
                co_return EarningsAnswer{std::nullopt,
                                         PelloraCore::message(RUZadedaDUR::APIFailure::from(std::current_exception()))};
            }
        },
        YDConcurrency::Then(ui::guarded(this, [this, then = std::move(then)](EarningsAnswer answer) {
            // shownSection_ hasn't changed at this point, as it changes only in showSection, so it
            // still names the section on screen.
            if (answer.failure) {
                if (dependencies_.toaster)
                    dependencies_.toaster->showInWindow(PelloraUI::PelloraToast::error(*answer.failure));
                // The sidebar puts its selection back on the section still shown.
                if (onSectionChange)
                    onSectionChange(shownSection_);
                return;
            }
            if (dependencies_.screens.earnings)
                then(dependencies_.screens.earnings(std::move(answer.affiliate)));
        })));
}

// Starts at the controller itself and climbs by parent, or by presenter where there is no parent.
// From a settings page that leads through its navigation stack to the main controller that
// presented the sheet. Null when the climb ends without a find, and for a null start.
MainController* MainController::nearestMainController(ui::ViewController* controller)
{
    for (ui::ViewController* each = controller; each;) {
        if (auto* main = dynamic_cast<MainController*>(each))
            return main;
        // An owner without a container yet is passed over, and the climb goes on above it.
        if (auto* owner = dynamic_cast<MainContainerOwning*>(each); owner && owner->mainContainer())
            return owner->mainContainer();
        each = each->parentViewController() ? each->parentViewController() : each->presentingViewController();
    }
    return nullptr;
}

} // namespace Pellora
