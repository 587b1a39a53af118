#include "Pellora/shell/MacShellWiring.h"
#include "Pellora/desktop/MacWindows.h"

#include "Pellora/earnings/EarningsCodeFactory.h"
#include "Pellora/earnings/EarningsFactory.h"
#include "Pellora/earnings/EarningsViewController.h"
#include "Pellora/home/HomeFactory.h"
#include "Pellora/search/SearchViewController.h"
#include "Pellora/home/LibraryFactory.h"
#include "Pellora/app-intake/MainWindowIntake.h"
#include "Pellora/main/MoveToFolderFactory.h"
#include "Pellora/services/RemoteConfigUse.h"
#include "Pellora/windows/MacVideoPageFactory.h"
#include "Pellora/hub/ScreensHub.h"
#include "Pellora/main/TransfersFactory.h"
#include "Pellora/windows/UploadsCard.h"
#include "Pellora/windows/UploadsPopoverViewController.h"
#include "Pellora/desktop/VideoPageShowing.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Subject.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace Pellora {

namespace {

QString wiringText(const char* text) { return QCoreApplication::translate("MacShellController", text); }

// The shell a widget of the main window belongs to.
MacShellController* shellAbove(QWidget* widget)
{
    for (QWidget* each = widget; each; each = each->parentWidget())
        if (auto* shell = dynamic_cast<MacShellController*>(ui::ViewController::owning(each)))
            return shell;
    return nullptr;
}

// Calls back once the main navigation has finished moving, with its top page; never when
// the shell went. A transition lasts 0.35 s, so a few seconds is more than enough.
void whenSettled(QPointer<MacShellController> shell, std::function<void(ui::ViewController*)> done, int turnsLeft = 400)
{
    if (!shell)
        return;
    auto* navigation = shell->mainContainer()->navigation();
    if (!navigation->isInTransition() || turnsLeft <= 0) {
        done(navigation->topViewController());
        return;
    }
    QTimer::singleShot(10, shell, [shell, done = std::move(done), turnsLeft]() mutable {
        whenSettled(shell, std::move(done), turnsLeft - 1);
    });
}

// The sidebar's rows over the intake's drop controller.
class SidebarFinderDrops final : public SidebarDropTaking {
public:
    explicit SidebarFinderDrops(MainWindowIntake::SidebarDrops drops) : drops_(std::move(drops)) {}
    bool canHandle(const QMimeData& drag) override { return drops_.canHandle(drag); }
    void update(const QMimeData& drag, std::optional<Target> target) override
    {
        drops_.update(drag, target ? std::optional<std::optional<QString>>(target->folderId) : std::nullopt);
    }
    void exit() override { drops_.exit(); }
    void end(const QMimeData& drag) override { drops_.end(drag); }
    void take(const QMimeData& drag, std::optional<QString> folderId) override { drops_.take(drag, std::move(folderId)); }

private:
    MainWindowIntake::SidebarDrops drops_;
};

// The window's way in for footage, made once per shell.
struct ShellIntake {
    MainWindowIntake::Take take;
};

} // namespace

MacShellFactory::Dependencies macShellDependencies(const std::shared_ptr<AppServices>& services, SignedInReads reads,
                                                   std::shared_ptr<EditorPresenting> editors)
{
    const YDDesignSystem::ComponentTheme theme = *services->theme;
    const AppScreens hub(services);
    // The auto-edit sheet over a page; once the edit started it shows the video's page.
    // The sheet reaches the page maker weakly: the page maker holds the sheet's maker.
    struct PageMaker {
        std::function<ui::ViewController*(QString projectId)> make;
    };
    auto pages = std::make_shared<PageMaker>();
    const auto autoEdit = [hub, weakPages = std::weak_ptr<PageMaker>(pages)](YDAutoEdits::AutoEditOrigin origin,
                                                                             ui::ViewController* over) {
        AutoEditScreens screens{
            .makeVideoPage = [weakPages](QString id) -> ui::ViewController* {
                auto held = weakPages.lock();
                return held && held->make ? held->make(std::move(id)) : nullptr;
            },
            .makeAllVersions = nullptr,
            .makeOverlayLibrary = [hub]() -> ui::ViewController* {
                return OverlaysFactory{hub.overlaysDependencies()}.makeLibrary();
            },
            .makeReferencePicker =
                [hub](std::shared_ptr<ReferenceLibrary> library, std::optional<QString> pickedId,
                      std::function<void(YDAutoEdits::AutoEditReference)> picked, std::function<void(QString)> forgot) {
                    return hub.referencePicker(std::move(library), std::move(pickedId), std::move(picked), std::move(forgot));
                },
        };
        AutoEditFactory{hub.autoEditDependencies(std::move(screens))}.present(std::move(origin), AutoEditRouter::Finishing::versions(), over);
    };
    // The auto-edit sheet over picked takes, from a takes screen.
    const auto footageSheet = [autoEdit](std::vector<QString> clipIds, std::optional<QString> id, ui::ViewController* presenter) {
        autoEdit(YDAutoEdits::AutoEditOrigin::footage(std::move(clipIds), std::move(id)), presenter);
    };
    // The page of one video, pushed by home, by links and after Make a Video.
    std::function<ui::ViewController*(QString projectId)> videoPage;
    if (services->edits) {
        pages->make = [hub, editors, footageSheet](QString projectId) -> ui::ViewController* {
            MacVideoPageFactory factory{.dependencies = hub.videoPageDependencies(
                                            editors, footageSheet,
                                            // The video's takes, from the page's footage row.
                                            [hub, editors, footageSheet](QString videoId) -> ui::ViewController* {
                                                return ProjectFactory{hub.projectFactoryDependencies(editors, footageSheet)}.make(videoId);
                                            })};
            return factory.makeVideoPage(projectId);
        };
        videoPage = [pages](QString projectId) { return pages->make(std::move(projectId)); };
    }
    // The library section and the home screen's library row: All Footage (the takes
    // screen without a video), Overlays and All Versions.
    LibraryScreens libraryPages;
    if (services->edits) {
        libraryPages.allVersions = [hub, editors]() -> ui::ViewController* {
            return EditsFactory{hub.editsDependencies(editors)}.make(EditsListPageKind::all, YDAutoEdits::EditsScope::all(),
                                                                     EditsListLayout::wide);
        };
        libraryPages.allFootage = [hub, editors, footageSheet]() -> ui::ViewController* {
            return ProjectFactory{hub.projectFactoryDependencies(editors, footageSheet)}.make(std::nullopt);
        };
    }
    // The overlay library, pushed to manage it.
    libraryPages.overlays = [hub]() -> ui::ViewController* { return OverlaysFactory{hub.overlaysDependencies()}.makeLibrary(); };
    const auto library = [reads, hub, libraryPages]() -> ui::ViewController* {
        return LibraryFactory{hub.libraryDependencies(libraryPages, reads.overlays)}.make();
    };
    const HomeFactory::Dependencies home = hub.homeDependencies(
            HomeScreens{
                .editors = editors,
                .library = library,
                .videoPage = videoPage,
                // A new video comes from movies picked in the window's panel.
                .makeVideo =
                    [](std::optional<QString>, ui::ViewController* from) {
                        if (auto* main = MainController::nearestMainController(from))
                            if (auto* shell = dynamic_cast<MacShellController*>(main->parentViewController()))
                                shell->pickVideos();
                    },
                // The move-to-folder sheet over the home screen that asked.
                .moveToFolder =
                    [hub](FolderMoveSubject subject, std::function<void(MovedToFolder)> moved, ui::ViewController* from) {
                        if (from)
                            from->present(hub.moveToFolder(std::move(subject), std::move(moved)), true);
                    },
            },
            reads);
    MainScreens screens{
        .home = [home](std::optional<QString> folderId, HomeLayout layout) { return HomeFactory{home}.make(std::move(folderId), layout); },
        .library = library,
        .earnings =
            [theme, hub](std::optional<PelloraCore::Affiliate> affiliate) -> ui::ViewController* {
                // With a code the earnings screen, without one the code claim.
                ui::ViewController* made =
                    affiliate ? static_cast<ui::ViewController*>(
                                    EarningsFactory{hub.earningsDependencies()}.make(*affiliate))
                              : EarningsCodeFactory{hub.earningsCodeDependencies()}.make();
                if (made)
                    return made;
                return new SectionLaterScreen(theme, QStringLiteral("earnings.later"), wiringText("Earnings"),
                                              wiringText("Earnings come to this window in a later version of this app."));
            },
        .videoPage = videoPage,
        .transfers = [hub]() -> ui::ViewController* { return TransfersFactory{hub.transfersDependencies()}.make(); },
        // The take search, which only the bar chrome opens.
        .search = [hub, weakPages = std::weak_ptr<PageMaker>(pages)]() -> ui::ViewController* {
            AutoEditScreens screens{
                .makeVideoPage = [weakPages](QString id) -> ui::ViewController* {
                    auto held = weakPages.lock();
                    return held && held->make ? held->make(std::move(id)) : nullptr;
                },
                .makeAllVersions = nullptr,
                .makeOverlayLibrary = [hub]() -> ui::ViewController* {
                    return OverlaysFactory{hub.overlaysDependencies()}.makeLibrary();
                },
                .makeReferencePicker = nullptr,
            };
            return SearchFactory{hub.searchDependencies(std::move(screens))}.make();
        },
        // The bar chrome's Settings list (the desktop's own way in is the Settings window).
        .settings = [hub](QString accountId) { return hub.settingsList(accountId); },
    };
    MacShellFactory::Dependencies made = hub.shellDependencies(editors, std::move(screens));
    if (!services->uploads)
        return made;
    // Footage comes in through the intake: drops on the main area and the sidebar, and
    // the movies picked in the shell's panels.
    auto joined = std::make_shared<ShellIntake>();
    // The shell's drops hook runs once its views exist: the intake is made there, and the
    // sidebar's rows reach its drop controller.
    made.drops = [services, joined, autoEdit, theme](MacShellController& shell) -> std::shared_ptr<SidebarDropTaking> {
        QPointer<MacShellController> self(&shell);
        auto* toaster = new PelloraUI::PelloraToaster(theme, &shell);
        auto made = MainWindowIntake::make(
            services,
            {.window = shell.view(),
             .mainArea = shell.mainContainer()->view(),
             .toast =
                 [self, toaster](const QString& text) {
                     if (self)
                         toaster->show(text, PelloraUI::PelloraToaster::Feel::neutral, std::nullopt, self->view());
                 },
             .openPage =
                 [self](const QString& projectId, std::function<void(ui::ViewController*)> whenShown) {
                     if (!self)
                         return;
                     self->mainContainer()->open(PelloraPushDestination::video(projectId));
                     whenSettled(self, std::move(whenShown));
                 },
             .autoEdit = autoEdit,
             .shownFolder =
                 [self]() -> std::optional<QString> {
                     if (self && self->mainContainer()->shownSection().kind == MainSection::Kind::folder)
                         return self->mainContainer()->shownSection().id;
                     return std::nullopt;
                 },
             .shownVideo =
                 [self]() -> std::optional<QString> {
                     if (self)
                         if (auto* page = dynamic_cast<VideoPageShowing*>(self->mainContainer()->navigation()->topViewController()))
                             return page->projectId();
                     return std::nullopt;
                 },
             .foldersOpen = [self]() { return self && self->folderAccess() == MacShellController::FolderAccess::open; },
             .presentsSomething = [self]() { return self && self->presentedViewController(); }});
        joined->take = std::move(made.take);
        return std::make_shared<SidebarFinderDrops>(std::move(made.sidebar));
    };
    made.takePicked = [joined](std::vector<DroppedItem> items, DropTarget target) {
        if (joined->take)
            joined->take(std::move(items), std::move(target));
    };
    // The uploads card at the sidebar's foot, following the upload queue, and its popover.
    const auto openUploads = [hub](MacShellController& shell, QWidget* anchor) {
        if (shell.presentedViewController())
            return;
        presentUploadsPopover(hub.uploadsPopoverDependencies(), &shell, anchor);
    };
    made.openUploads = openUploads;
    made.uploadsCard = [services, theme, openUploads]() -> QWidget* {
        auto* card = new UploadsCard(theme, nullptr);
        QPointer<UploadsCard> guard(card);
        card->setPrimaryAction([guard, openUploads] {
            if (guard)
                if (auto* shell = shellAbove(guard))
                    openUploads(*shell, guard);
        });
        card->subscriptions().add(services->uploads->statePublisher().receiveOnMain().sink(
            [guard](const DAVuvuvoziz::UploadQueueState& state) {
                if (!guard)
                    return;
                const bool wasShown = guard->summary().has_value();
                guard->setSummary(UploadsSummary::make(state.jobs));
                // The sidebar places the card only while it shows: it makes room again.
                if (wasShown != guard->summary().has_value())
                    if (auto* sidebar = dynamic_cast<ui::View*>(guard->parentWidget()))
                        sidebar->setNeedsLayout();
            }));
        return card;
    };
    return made;
}

SectionLaterScreen::SectionLaterScreen(YDDesignSystem::ComponentTheme theme, QString identifier, QString title, QString message)
    : theme_(std::move(theme)), identifier_(std::move(identifier)), title_(std::move(title)), message_(std::move(message))
{
    navigationItem().title = title_;
}

PelloraUI::PelloraDesktopToolbar* SectionLaterScreen::desktopToolbar()
{
    if (!toolbar_) {
        toolbar_ = new PelloraUI::PelloraDesktopToolbar(theme_);
        toolbar_->setTitle(title_);
    }
    return toolbar_;
}

void SectionLaterScreen::viewDidLoad()
{
    auto* root = new ui::LayoutCallbackView;
    root->setObjectName(identifier_);
    root->subscriptions().add(theme_.bindToView<ui::View>(
        root, [](ui::View* view, const YDDesignSystem::ThemeState& theme) { view->setBackgroundColor(theme.colors.background); }));
    desktopToolbar()->setParent(root);
    status_ = new PelloraUI::PelloraStateView(theme_);
    status_->setParent(root);
    status_->setState(PelloraUI::PelloraStateView::State::emptyAsleep(title_, message_));
    root->onLayout = [this, root] {
        const double toolbarHeight = toolbar_->sizeThatFits(QSizeF(root->width(), -1)).height();
        ui::setFrame(toolbar_, QRectF(0, 0, root->width(), toolbarHeight));
        ui::setFrame(status_, QRectF(0, toolbarHeight, root->width(), std::max(0.0, root->height() - toolbarHeight)));
    };
    setView(root);
}

} // namespace Pellora
