/*
 * Builds the main window's contents: a sidebar that slides in and out beside the section pages of
 * a MainController. Choices made in the sidebar go to the main controller, whose section changes
 * come back through followSection to light the row and retitle the window. Library and clip
 * publications feed the folder tree and the count, and the set of expanded folders is restored at
 * load and written when it changes. Menu commands arrive through canPerform, validate and perform.
 * Anything that touches the sidebar depends on viewDidLoad having run, hence the null tests on
 * sidebar_.
 */
#include "Pellora/windows/MacShellController.h"

#include "Pellora/desktop/windows/DesktopToolbarOwning.h"
#include "Pellora/windows/MacMenus.h"
#include "Pellora/desktop/VideoPageShowing.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "platform/json/Json.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/TabOrder.h"
#include "platform/ui/View.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QPointer>

#include <algorithm>

namespace Pellora {

namespace {

// Looks the text up under the MacShellController translation context; a text without a translation
// comes back as passed, so the English literal doubles as the fallback.
QString shellText(const char* text) { return QCoreApplication::translate("MacShellController", text); }

// The show-sidebar button's place: 12 from the left, centred 26 below the top.
constexpr double showSidebarX = 12;
constexpr double showSidebarCentreY = 26;
// A kept expanded set longer than any library's folder list is not ours.
constexpr std::size_t expandedLimit = 10000;

} // namespace

const runtime::Logger& macShellLog()
{
    // Function-local static: made on first use, then shared by every caller.
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("mac-shell"));
    return log;
}

// The defaults key that viewDidLoad reads and refreshFolderTree writes. Changing the text would
// make the folders kept under the old one be forgotten.
const QString& MacShellController::expandedKey()
{
    static const QString key = QStringLiteral("macSidebarExpandedFolders");
    return key;
}

MacShellController* MacShellFactory::make(const QString& accountId) const
{
    // Works on a copy, so a toaster made here belongs to this shell alone and the factory's own
    // dependencies stay unchanged for the next make.
    Dependencies made = dependencies;
    // The window's own toaster when none is shared.
    PelloraUI::PelloraToaster* toaster = nullptr;
    if (!made.main.toaster)
        made.main.toaster = toaster = new PelloraUI::PelloraToaster(made.theme);
    // The toaster has to exist before the main controller, which takes it in its dependencies; it
    // can be given its parent only afterwards. A shared toaster is not reparented.
    auto* main = new MainController(made.main, accountId, MainChrome::sidebar);
    if (toaster)
        toaster->setParent(main);
    // `made` is moved from here, which is why `joined` is read from the factory's own dependencies
    // below.
    auto* shell = new MacShellController(std::move(made), main);
    if (dependencies.joined)
        dependencies.joined(*shell);
    return shell;
}

// slide_ runs from 0 (sidebar out) to 1 (sidebar gone) and calls layout() as it moves. That can
// happen before there is a view, so layout() tests for one.
MacShellController::MacShellController(MacShellFactory::Dependencies dependencies, MainController* main)
    : dependencies_(std::move(dependencies)), main_(main), slide_(0.0, [this] { layout(); })
{
    addChildViewController(main_);
}

// Ends the life token before the members are destroyed, so callbacks that hold a watch on it find
// the shell gone.
MacShellController::~MacShellController() { life_.end(); }

// Builds the view tree first, then the sidebar with its actions, then the subscriptions, since
// their handlers use sidebar_ and showSidebarButton_. The last steps bring the sidebar's lit row
// and the toolbar insets in line with the section already shown.
void MacShellController::viewDidLoad()
{
    auto* root = new ui::LayoutCallbackView;
    root->setObjectName(QStringLiteral("macShell.root"));
    // It holds the focus for the window's commands, but is no stop of the Tab chain.
    root->setFocusPolicy(Qt::ClickFocus);
    root->subscriptions().add(dependencies_.theme.bindToView<ui::View>(
        root, [](ui::View* view, const YDDesignSystem::ThemeState& theme) { view->setBackgroundColor(theme.colors.background); }));
    setView(root);

    main_->view()->setParent(root);
    main_->view()->show();

    // Made before the sidebar, which takes it in its constructor; null when no drop support was
    // supplied.
    drops_ = dependencies_.drops ? dependencies_.drops(*this) : nullptr;
    SidebarViewController::Actions actions{
        .choose = ui::guarded(this,
                              [this](const MainSection& section) {
                                  // The main controller decides first and the row is lit from its
                                  // answer, so a choice it does not carry out at once still leaves
                                  // the right row lit.
                                  main_->choose(section);
                                  followChoice();
                              }),
        .makeVideo = ui::guarded(this, [this] { pickVideos(); }),
        .openSettings =
            [this, alive = ui::watch(this)] {
                if (!alive)
                    return;
                if (dependencies_.openSettings)
                    dependencies_.openSettings(*this);
                else
                    macShellLog().notice("The Settings window is not in this version yet");
            },
        .hide = ui::guarded(this, [this] { toggleSidebar(); }),
        .newFolder =
            ui::guarded(this, [this] {
                // Passing true leaves a folder page for Your videos, where the other folder
                // actions are content with whichever home page is at the root.
                goHome(true);
                if (auto* model = homeModel())
                    model->newFolder();
            }),
        .setExpanded = ui::guarded(this, [this](const QString& id, bool open) { setExpanded(id, open); }),
        .canDrop =
            [this, alive = ui::watch(this)](const std::vector<HomeItem>& items, const QString& id) {
                // Asked while a drag is under way, so it changes nothing on screen: there is no
                // goHome here, and the plan is only tested for existing.
                auto* model = alive ? homeModel() : nullptr;
                return model && model->planFolderDrop(items, id).has_value();
            },
        .drop =
            ui::guarded(this, [this](const std::vector<HomeItem>& items, const QString& id) {
                // Goes home before the model is fetched, because homeModel() prefers the page at
                // the root of the stack, and goHome may have just replaced that page.
                goHome(false);
                if (auto* model = homeModel())
                    model->dropIntoFolder(items, id);
            }),
        .renameFolder =
            ui::guarded(this, [this](const QString& id) {
                goHome(false);
                if (auto* model = homeModel())
                    model->renameFolder(id);
            }),
        .moveFolder =
            ui::guarded(this, [this](const QString& id) {
                goHome(false);
                auto* model = homeModel();
                if (model && dependencies_.library->state().folder(id))
                    model->moveToFolder(FolderMoveSubject::folder(id));
            }),
        .deleteFolder =
            ui::guarded(this, [this](const QString& id) {
                goHome(false);
                if (auto* model = homeModel())
                    model->deleteFolder(id);
            }),
        .openUploads =
            [this, alive = ui::watch(this)] {
                if (!alive || presentedViewController() || !dependencies_.openUploads)
                    return;
                // sidebar_ is read when the action runs, not when it is built: at this point in
                // viewDidLoad the sidebar does not exist yet.
                dependencies_.openUploads(*this, sidebar_->uploadsCard());
            },
    };
    sidebar_ = new SidebarViewController(dependencies_.theme, drops_, std::move(actions), dependencies_.clock);
    addChildViewController(sidebar_);
    if (dependencies_.uploadsCard)
        sidebar_->setUploadsCard(dependencies_.uploadsCard());
    sidebar_->view()->setParent(root);
    sidebar_->view()->show();
    // The window's column of sections: the focus of a window that opens goes past it to
    // the page, and Tab reads it first.
    ui::setArrivalChrome(sidebar_->view());

    using namespace PelloraUI;
    showSidebarButton_ = new PelloraToolbarButton(dependencies_.theme,
                                                  PelloraToolbarButton::Kind::withIcon(PelloraSymbol::sidebar, shellText("Show sidebar")),
                                                  ui::guarded(this, [this] {
                                                      toggleSidebar();
                                                  }));
    showSidebarButton_->setObjectName(QStringLiteral("macShell.showSidebar"));
    showSidebarButton_->setAccessibleName(shellText("Show sidebar"));
    showSidebarButton_->setParent(root);
    // Hidden at first because the sidebar starts out; toggleSidebar shows it when the sidebar
    // goes.
    showSidebarButton_->hide();

    const ui::OwnerWatch alive = life_.watch();
    // Applied before a pushed screen shows, so its toolbar does not first appear under the
    // show-sidebar button and then jump.
    main_->navigation()->onWillShow = ui::guarded(this, [this] {
        applyToolbarInsets();
    });
    main_->onSectionChange = ui::guarded(this, [this](const MainSection& section) {
        followSection(section);
    });
    // A new top screen has its own title, so the window's title and the subscription behind it
    // move to that screen.
    bind(main_->navigation()->onDidShow.publisher(), [this](std::monostate) { followTitle(); });

    // The expanded folders as the last launch left them.
    if (dependencies_.defaults)
        if (auto stored = dependencies_.defaults->object(expandedKey()))
            if (const json::Json* kept = stored->as<json::Json>(); kept && kept->is_array() && kept->size() <= expandedLimit)
                for (const auto& id : *kept)
                    if (id.is_string())
                        expanded_.insert(QString::fromStdString(id.get<std::string>()));
    // Marks the restored set as already written, so the first refreshFolderTree does not write
    // back what was just read.
    keptExpanded_ = expanded_;

    if (dependencies_.library)
        // Shared and only the newest of a burst: a sync publishes the whole library many
        // times, and the folders need only the last.
        bind(dependencies_.library->sharedStatePublisher().receiveLatestOnMain(),
             [this, alive](const std::shared_ptr<const LibraryState>& state) {
                 // The desktop's home always offers its folders.
                 if (alive)
                     folderUpdate(*state, FolderAccess::open);
             });
    if (dependencies_.clips)
        bind(dependencies_.clips->sharedPagesPublisher().receiveOnMain(),
             [this, alive](const std::shared_ptr<const PelloraCore::ClipPagesTable>& shared) {
            if (!alive)
                return;
            const PelloraCore::ClipPagesTable& table = *shared;
            // The count is given only once the pages of the "all" scope have loaded. Until then
            // the sidebar gets no number, which keeps "not known yet" apart from a library of 0.
            const auto all = table.find(PelloraCore::ClipScope::all());
            sidebar_->setLibraryCount(all != table.end() && all->second.phase == PelloraCore::ClipPages::Phase::loaded()
                                          ? std::optional<int>(int(all->second.count()))
                                          : std::nullopt);
        });

    root->onLayout = [this] { layout(); };
    // The window shows its root without presenting it: its showing is the appearance.
    root->installEventFilter(this);
    sidebar_->setChosen(main_->shownSection());
    applyToolbarInsets();
}

// Places the three parts for the current slide. At 0 the sidebar spans 8 to 256 and the page
// starts at 264; at 0.5 the sidebar's right edge is at 128 and the page at 132; at 1 both are at
// 0. The page therefore widens as the sidebar leaves.
void MacShellController::layout()
{
    QWidget* root = viewIfLoaded();
    if (!root || !sidebar_)
        return;
    const double slid = slide_.value();
    const double width = root->width();
    const double height = root->height();
    const double sidebarX = 8 - (248 + 8) * slid;
    const double contentX = 264 * (1 - slid);
    // A window less than 16 high would give a negative height, hence the floor of 0; the page's
    // width has the same floor.
    ui::setFrame(sidebar_->view(), QRectF(sidebarX, 8, 248, std::max(0.0, height - 16)));
    ui::setFrame(main_->view(), QRectF(contentX, 0, std::max(0.0, width - contentX), height));
    const QSizeF button = showSidebarButton_->sizeThatFits(QSizeF(width, height));
    // Centred on its line: a button 28 high gets its top at 26 - 14 = 12.
    ui::setFrame(showSidebarButton_, QRectF(showSidebarX, showSidebarCentreY - button.height() / 2, button.width(), button.height()));
    // The button lies over the page's corner, so it has to be above the page in the stacking order
    // to be seen and clicked.
    showSidebarButton_->raise();
}

// Runs each time the root is shown, through eventFilter. The tab order, title and toaster are set
// again each time, while loggedInsets_ keeps the log line to the first showing in a visible
// window.
void MacShellController::viewDidAppear(bool)
{
    QWidget* root = viewIfLoaded();
    if (!root)
        return;
    // Tab reads the sidebar's column first, then the page beside it (the show-sidebar
    // button floats over the page's corner).
    ui::orderTabChain({sidebar_ ? sidebar_->view() : nullptr, showSidebarButton_, main_->view()});
    followTitle();
    if (dependencies_.main.toaster && root->window())
        dependencies_.main.toaster->install(root->window());
    if (loggedInsets_ || !root->window() || !root->window()->isVisible())
        return;
    loggedInsets_ = true;
    // This platform's windows reserve no area of their own at the edges.
    const QRect frame = root->window()->rect();
    macShellLog().notice("{}", runtime::pub(QString::asprintf("window safe area insets top %f leading %f bottom %f trailing %f, size %fx%f",
                                                              0.0, 0.0, 0.0, 0.0, double(frame.width()), double(frame.height()))));
}

// Watches the root without consuming anything: every event goes on to the base class.
// viewIfLoaded() is compared rather than view(), so that filtering does not itself ask for a view.
bool MacShellController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewIfLoaded() && event->type() == QEvent::Show)
        viewDidAppear(false);
    // The main window became the active one again (after an editor or Settings): the
    // application's toasts show over it from now on.
    if (watched == viewIfLoaded() && event->type() == QEvent::WindowActivate && dependencies_.main.toaster
        && viewIfLoaded()->window())
        dependencies_.main.toaster->install(viewIfLoaded()->window());
    return ui::ViewController::eventFilter(watched, event);
}

// An edit opens in an editor window and leaves the page and the lit row here as they are; every
// other destination changes the main controller's page, so the row is followed afterwards.
void MacShellController::open(const PelloraPushDestination& destination)
{
    if (destination.kind == PelloraPushDestination::Kind::edit) {
        presentEditor(destination.id);
        return;
    }
    main_->open(destination);
    followChoice();
}

void MacShellController::presentEditor(const QString& editId)
{
    if (dependencies_.editors)
        dependencies_.editors->presentEditor(editId, this);
    else
        macShellLog().notice("No editor windows here, so edit {} does not open", runtime::pub(editId));
}

QString MacShellController::toggleSidebarTitle() const
{
    return sidebarHidden_ ? shellText("Show Sidebar") : shellText("Hide Sidebar");
}

// Flips the state, gives toolbars their new inset at once, then lets the sidebar slide. Pressing
// it again in mid-slide is allowed: the animation turns towards the new end.
void MacShellController::toggleSidebar()
{
    const bool wasHidden = sidebarHidden_;
    sidebarHidden_ = !wasHidden;
    main_->toolbarLeadingInset = toolbarInset();
    applyToolbarInsets();
    QWidget* hideButton = sidebar_ ? sidebar_->hideButton() : nullptr;
    const QWidget* root = viewIfLoaded();
    const QWidget* focus = root ? root->window()->focusWidget() : nullptr;
    // Noted before the button's visibility changes, because Qt moves the focus on when a focused
    // widget is hidden and the answer would be lost.
    const bool onToggle = focus && (focus == showSidebarButton_ || focus == hideButton);
    if (showSidebarButton_)
        showSidebarButton_->setVisible(sidebarHidden_);
    if (!sidebar_)
        return;
    // Coming back, the sidebar has to be visible before the slide starts; going, it stays visible
    // until the slide ends.
    if (!sidebarHidden_)
        sidebar_->view()->show();
    // The toggle pressed goes (or slides away): its counterpart takes the focus, so the
    // next Return undoes it.
    if (QWidget* other = sidebarHidden_ ? static_cast<QWidget*>(showSidebarButton_) : hideButton; onToggle && other)
        other->setFocus(Qt::OtherFocusReason);
    // The sidebar is hidden at the end of the slide so that Tab cannot reach rows outside the
    // window. sidebarHidden_ is read again there: if the sidebar was called back before the slide
    // ended, it must stay visible.
    PelloraUI::PelloraMotion::animate(slide_, sidebarHidden_ ? 1.0 : 0.0, PelloraUI::PelloraMotion::standard, [this, alive = ui::watch(this)](bool) {
        if (alive && sidebarHidden_ && sidebar_)
            sidebar_->view()->hide();
    });
}

void MacShellController::applyToolbarInsets()
{
    // Every screen of the stack that draws a desktop toolbar starts it right of the
    // show-sidebar button while the sidebar is out, and so does the stack's own bar over
    // the screens that draw none (its back button).
    main_->navigation()->navigationBar()->setLeadingInset(toolbarInset());
    for (ui::ViewController* screen : main_->navigation()->viewControllers())
        if (auto* owner = dynamic_cast<DesktopToolbarOwning*>(screen))
            owner->desktopToolbar()->setLeadingInset(toolbarInset());
}

// Handles a section change, whoever caused it. For a folder, the ones above it are opened so that
// its row exists, and the tree is refreshed before the row is lit. The folder itself is not
// opened: showing C in A > B > C opens A and B.
void MacShellController::followSection(const MainSection& section)
{
    if (section.kind == MainSection::Kind::folder) {
        for (const QString& id : ancestors(section.id))
            expanded_.insert(id);
        refreshFolderTree();
    }
    // The focus stays where it is: on the sidebar's list when its keys chose, else it
    // went with the page into the new one.
    if (sidebar_)
        sidebar_->setChosen(section);
    followTitle();
}

void MacShellController::followChoice()
{
    // Earnings shows only once the service has answered, which can take a minute: its row
    // is lit from the click on, as a list lights the row clicked, so the click is seen to
    // have been taken. A read that fails or is cancelled puts the lit row back on the
    // section shown; one cancelled for the section already shown tells nobody, so it is
    // put back here.
    if (sidebar_)
        sidebar_->setChosen(main_->isReadingEarnings() ? MainSection::earnings() : main_->shownSection());
}

// Takes the first title found: the top screen's toolbar, its navigation item, then the name of the
// section. A folder that the library does not know falls through to "Your videos".
QString MacShellController::shownTitle() const
{
    if (ui::ViewController* top = main_->navigation()->topViewController()) {
        if (auto* owner = dynamic_cast<DesktopToolbarOwning*>(top))
            if (const QString title = owner->desktopToolbar()->title(); !title.isEmpty())
                return title;
        if (!top->navigationItem().title.isEmpty())
            return top->navigationItem().title;
    }
    const MainSection& section = main_->shownSection();
    switch (section.kind) {
    case MainSection::Kind::library:
        return shellText("Library");
    case MainSection::Kind::earnings:
        return shellText("Earnings");
    case MainSection::Kind::folder:
        if (dependencies_.library)
            if (const auto folder = dependencies_.library->state().folder(section.id))
                return folder->name;
        break;
    case MainSection::Kind::yourVideos:
        break;
    }
    return shellText("Your videos");
}

// Sets the window's title now and again whenever the top screen's toolbar changes its own, as when
// a video is renamed.
void MacShellController::followTitle()
{
    const auto retitle = [this] {
        QWidget* root = viewIfLoaded();
        // A root without a parent is its own window(); there is no real window to title then, so
        // nothing is set.
        if (root && root->window() && root->window() != root)
            root->window()->setWindowTitle(shownTitle());
    };
    // Dropped first, so a screen that is no longer on top cannot retitle the window.
    titleFollowing_.cancel();
    if (ui::ViewController* top = main_->navigation()->topViewController())
        if (auto* owner = dynamic_cast<DesktopToolbarOwning*>(top))
            titleFollowing_ = owner->desktopToolbar()->titleChanges().sink([retitle](const QString&) { retitle(); });
    retitle();
}

// The folders above one, nearest first and without the folder itself: for C in B in A it gives B,
// A. A top-level or unknown folder gives an empty list.
std::vector<QString> MacShellController::ancestors(const QString& folderId) const
{
    std::vector<QString> found;
    if (!dependencies_.library)
        return found;
    const LibraryState state = dependencies_.library->state();
    // Starts with the folder itself, so two folders that are each other's parent end the walk:
    // from A it finds B, then meets A again and stops.
    QSet<QString> seen{folderId};
    std::optional<VideoFolder> folder = state.folder(folderId);
    while (folder && folder->parentId) {
        const QString parent = *folder->parentId;
        if (seen.contains(parent))
            break; // a loop of parents
        seen.insert(parent);
        folder = state.folder(parent);
        // A parent id with no folder behind it ends the walk and is left out of the result.
        if (!folder)
            break;
        found.push_back(parent);
    }
    return found;
}

void MacShellController::setExpanded(const QString& folderId, bool open)
{
    // Stops when the folder is already in the wanted state, so nothing is rebuilt or written for
    // it.
    if (expanded_.contains(folderId) == open)
        return;
    if (open) {
        expanded_.insert(folderId);
    } else {
        expanded_.remove(folderId);
        // Closing a folder above the one shown would hide the lit row, so the closed folder is
        // chosen instead: with Italy shown inside Trips, closing Trips shows Trips. followSection
        // then opens what lies above Trips but not Trips itself, so the close holds.
        const MainSection& shown = main_->shownSection();
        if (shown.kind == MainSection::Kind::folder) {
            const auto above = ancestors(shown.id);
            if (std::find(above.begin(), above.end(), folderId) != above.end())
                main_->choose(MainSection::folder(folderId));
        }
    }
    refreshFolderTree();
}

// Writes the expanded set if it differs from the last one written, then gives the sidebar its
// rows. Callers change expanded_ first and call this afterwards.
void MacShellController::refreshFolderTree()
{
    if (expanded_ != keptExpanded_) {
        // Updated before the write, so a write that throws is logged once and not repeated on
        // every library update; the next change of the set writes again.
        keptExpanded_ = expanded_;
        if (dependencies_.defaults) {
            QStringList ids(expanded_.begin(), expanded_.end());
            // A QSet has no fixed order; sorting makes the same set be stored as the same list.
            ids.sort();
            json::Json list = json::Json::array();
            for (const QString& id : ids)
                list.push_back(id.toStdString());
            try {
                dependencies_.defaults->set(expandedKey(), defaults::Value(std::move(list)));
            } catch (const std::exception& error) {
                macShellLog().error("The expanded folders were not kept: {}", runtime::pub(QString::fromUtf8(error.what())));
            }
        }
    }
    if (sidebar_ && dependencies_.library)
        // Shared: a copy of the state would copy every video for the folders alone.
        sidebar_->setFolders(SidebarFolderTree::rows(dependencies_.library->sharedState()->folders, expanded_), expanded_,
                             folderAccess_);
}

// Takes in a new library state: finds the folders that have gone, prunes the expanded set, leaves
// the page of a folder that no longer exists, then redraws the tree.
void MacShellController::folderUpdate(const LibraryState& state, FolderAccess access)
{
    QSet<QString> ids;
    for (const VideoFolder& folder : state.folders)
        ids.insert(folder.id);
    // Compared with the previous update: known a and b, now only b, gives a. The first update
    // removes nothing, so a folder shown before the library has arrived is not closed for being
    // absent.
    const QSet<QString> removed = knownFolders_ - ids;
    knownFolders_ = ids;
    folderAccess_ = access;
    // Pruned only against a loaded list that has folders. An empty list during loading would
    // otherwise clear the set, and refreshFolderTree would then store the loss.
    if (state.phase == LibraryState::Phase::loaded() && !state.folders.empty())
        expanded_ = SidebarFolderTree::keptExpanded(expanded_, state.folders);
    const MainSection& shown = main_->shownSection();
    if (shown.kind == MainSection::Kind::folder && (access == FolderAccess::hidden || removed.contains(shown.id))) {
        // A pending Earnings read is dropped first, as its answer would take the window away from
        // the page shown here.
        main_->cancelEarningsRead();
        main_->showSection(main_->home(), MainSection::yourVideos());
    }
    refreshFolderTree();
}

// Brings a home page to the front. With false, any home page at the root will do and the screens
// above it are popped; with true, or when the root is something else such as Earnings, the window
// goes to Your videos.
void MacShellController::goHome(bool yourVideosOnly)
{
    auto* stack = main_->navigation();
    if (!yourVideosOnly && !stack->viewControllers().empty() && dynamic_cast<HomeViewController*>(stack->viewControllers().front())) {
        stack->popToRootViewController(false);
        return;
    }
    main_->cancelEarningsRead();
    if (main_->shownSection() != MainSection::yourVideos())
        main_->showSection(main_->home(), MainSection::yourVideos());
    else
        stack->popToRootViewController(false);
}

// The model of the home page at the root of the stack, so an action works on the page the user
// sees; otherwise that of the main controller's own home. Can be null, which callers test.
HomeViewModel* MacShellController::homeModel()
{
    auto* stack = main_->navigation();
    if (!stack->viewControllers().empty())
        if (auto* home = dynamic_cast<HomeViewController*>(stack->viewControllers().front()))
            return home->viewModel().get();
    auto* home = main_->home();
    return home ? home->viewModel().get() : nullptr;
}

// Where an upload from the menu goes: the video whose page is on top, else the folder shown, else
// the library outside any folder. A video page that has no project id yet falls through to the
// section.
DropTarget MacShellController::shownTarget() const
{
    if (auto* page = dynamic_cast<VideoPageShowing*>(main_->navigation()->topViewController()))
        if (auto id = page->projectId())
            return DropTarget::video(*id);
    const MainSection& shown = main_->shownSection();
    if (shown.kind == MainSection::Kind::folder && folderAccess_ == FolderAccess::open)
        return DropTarget::library(shown.id);
    return DropTarget::library(std::nullopt);
}

void MacShellController::uploadFiles(const std::optional<UploadRequest>& request)
{
    if (presentedViewController())
        return;
    // A request that names its own target wins over what the window shows.
    openPanel(UploadPanels::Kind::files, request ? request->target : shownTarget());
}

void MacShellController::uploadFolder()
{
    if (presentedViewController())
        return;
    openPanel(UploadPanels::Kind::folder, shownTarget());
}

// Answers for the window's four commands and refuses them all while something is presented. Rename
// also needs one picked video; any other action gives false and is left to another responder.
bool MacShellController::canPerform(const ui::Command& command) const
{
    if (presentsSomething())
        return false;
    const bool upload = command.action == QLatin1String(MacMenus::uploadFiles) || command.action == QLatin1String(MacMenus::uploadFolder);
    if (command.action == QLatin1String(MacMenus::renameSelection))
        return canRenameSelection();
    return upload || command.action == QLatin1String(MacMenus::toggleShellSidebar);
}

void MacShellController::validate(const ui::Command& command, ui::CommandState& state) const
{
    // The one command whose title depends on state: it names what the next press will do.
    if (command.action == QLatin1String(MacMenus::toggleShellSidebar))
        state.title = toggleSidebarTitle();
}

void MacShellController::perform(const ui::Command& command)
{
    // Asked again at the moment of running, since the selection or a presented sheet may have
    // changed after the menu was validated.
    if (!canPerform(command))
        return;
    if (command.action == QLatin1String(MacMenus::toggleShellSidebar)) {
        toggleSidebar();
        return;
    }
    if (command.action == QLatin1String(MacMenus::renameSelection)) {
        renameSelection();
        return;
    }
    if (command.action == QLatin1String(MacMenus::uploadFolder)) {
        uploadFolder();
        return;
    }
    // What is left after the branches above is Upload Files. The pointer form of any_cast gives
    // null for a sender of another type instead of throwing, and the target then comes from the
    // window.
    const auto* request = std::any_cast<UploadRequest>(&command.sender);
    uploadFiles(request ? std::optional<UploadRequest>(*request) : std::nullopt);
}

// Picks files for new videos, so unlike uploadFiles it passes over a video page on top: from a
// video opened in folder f, the files go to f and not into that video.
void MacShellController::pickVideos()
{
    if (presentedViewController())
        return;
    const MainSection& shown = main_->shownSection();
    const bool inFolder = shown.kind == MainSection::Kind::folder && folderAccess_ == FolderAccess::open;
    openPanel(UploadPanels::Kind::files, DropTarget::library(inFolder ? std::optional<QString>(shown.id) : std::nullopt));
}

void MacShellController::openPanel(UploadPanels::Kind kind, DropTarget target)
{
    // Made on the first pick and kept, so later panels share the same callback and remembered
    // places.
    if (!panels_) {
        // The account's session defaults remember where its panels last picked from.
        panels_ = std::make_unique<UploadPanels>([this, alive = ui::watch(this)](std::vector<DroppedItem> items, DropTarget to) {
            // Handed on after the panel's own turn has ended.
            QMetaObject::invokeMethod(
                this,
                ui::guarded(alive, [this, items = std::move(items), to = std::move(to)]() mutable {
                    if (dependencies_.takePicked)
                        dependencies_.takePicked(std::move(items), std::move(to));
                    else
                        macShellLog().notice("No intake here yet, so {} picked files are not taken", items.size());
                }),
                Qt::QueuedConnection);
        }, dependencies_.defaults);
    }
    // One panel at a time: an earlier one still open is closed before the next is made.
    if (panel_)
        panel_->close();
    QFileDialog* dialog = panels_->picker(kind, view());
    // The target is fixed when the panel opens and comes back with the picked files, so changing
    // section meanwhile does not redirect them.
    panels_->setWaiting({.kind = kind, .target = std::move(target)});
    panel_ = dialog;
    // open() returns at once and blocks only this window; the result arrives through the callback
    // given to UploadPanels.
    dialog->open();
}

bool MacShellController::canRenameSelection() const
{
    if (presentedViewController())
        return false;
    // Only the top screen counts: a home page under a video page offers no rename. No selection,
    // or two videos picked, gives false.
    auto* home = dynamic_cast<HomeViewController*>(main_->navigation()->topViewController());
    return home && home->viewModel()->state().picked && home->viewModel()->state().picked->size() == 1;
}

void MacShellController::renameSelection()
{
    if (!canRenameSelection())
        return;
    // canRenameSelection has just established both the screen's type and the single pick, so the
    // cast and front() need no test of their own.
    auto* home = static_cast<HomeViewController*>(main_->navigation()->topViewController());
    home->viewModel()->renameVideo(home->viewModel()->state().picked->front());
}

} // namespace Pellora
