#include "Pellora/shell/MacShellWiring.h"
#include "Pellora/desktop/windows/MacWindows.h"

#include "Pellora/shell/LaterScreen.h"
#include "Pellora/shell/MainWindowIntake.h"
#include "Pellora/facts/gates/RemoteConfigUse.h"
#include "Pellora/hub/AppNavigator.h"
#include "Pellora/hub/ScreensHub.h"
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
    // The shell, once made: Make a Video and the uploads card act on it.
    auto shell = std::make_shared<QPointer<MacShellController>>();
    const AppNavigator navigator(hub, editors, std::move(reads), [shell] {
        if (*shell)
            (*shell)->pickVideos();
    });
    MainScreens screens = navigator.mainScreens();
    // Where this build has no earnings screen, the section says it comes later.
    screens.earnings = [theme, earnings = std::move(screens.earnings)](std::optional<PelloraCore::Affiliate> affiliate)
        -> ui::ViewController* {
        if (auto* made = earnings(std::move(affiliate)))
            return made;
        return new LaterScreen(theme, QStringLiteral("earnings.later"), wiringText("Earnings"),
                               wiringText("Earnings come to this window in a later version of this app."));
    };
    MacShellFactory::Dependencies made = hub.shellDependencies(editors, std::move(screens));
    made.joined = [shell](MacShellController& joined) { *shell = &joined; };
    if (!services->uploads)
        return made;
    // Footage comes in through the intake: drops on the main area and the sidebar, and
    // the movies picked in the shell's panels.
    auto joined = std::make_shared<ShellIntake>();
    // The shell's drops hook runs once its views exist: the intake is made there, and the
    // sidebar's rows reach its drop controller.
    made.drops = [services, joined, navigator, theme](MacShellController& shell) -> std::shared_ptr<SidebarDropTaking> {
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
             .autoEdit = [navigator](YDAutoEdits::AutoEditOrigin origin,
                                     ui::ViewController* over) { navigator.autoEdit(std::move(origin), over); },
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
    made.uploadsCard = [services, theme, shell, openUploads]() -> QWidget* {
        auto* card = new UploadsCard(theme, nullptr);
        QPointer<UploadsCard> guard(card);
        card->setPrimaryAction([guard, shell, openUploads] {
            if (guard && *shell)
                openUploads(**shell, guard);
        });
        card->follow(services->uploads->statePublisher());
        return card;
    };
    return made;
}

} // namespace Pellora
