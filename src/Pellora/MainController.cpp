#include "Pellora/MainController.h"

#include "Pellora/DesktopToolbarOwning.h"
#include "PelloraCore/FailureTexts.h"
#include "RUZadedaDUR/APIFailure.h"

namespace Pellora {

MainController::MainController(MainFactory::Dependencies dependencies, QString accountId, MainChrome chrome)
    : dependencies_(std::move(dependencies)), accountId_(std::move(accountId)), chrome_(chrome)
{
}

MainController::~MainController()
{
    *alive_ = false;
    earningsRead_.cancelAll();
}

HomeViewController* MainController::home()
{
    if (!home_ && dependencies_.screens.home)
        home_ = dependencies_.screens.home(std::nullopt, chrome_ == MainChrome::bar ? HomeLayout::stack : HomeLayout::sidebar);
    return home_;
}

PelloraUI::PelloraNavigationController* MainController::navigation()
{
    if (!navigation_) {
        navigation_ = new PelloraUI::PelloraNavigationController(dependencies_.theme, home(), true, true);
        std::weak_ptr<bool> alive = alive_;
        navigation_->subscriptions().bind(navigation_->onWillShow.publisher(), [this, alive](auto) {
            if (alive.expired())
                return;
            hideBarForTop();
            topChanged();
        });
        hideBarForTop();
    }
    return navigation_;
}

void MainController::hideBarForTop()
{
    // Screens with a desktop toolbar draw their own top; the stack's bar would double it.
    if (navigation_)
        navigation_->setNavigationBarHidden(dynamic_cast<DesktopToolbarOwning*>(navigation_->topViewController()) != nullptr);
}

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
    content->show();
    // The stack fills the container.
    root->onLayout = [root, content = QPointer<QWidget>(content)] {
        if (content)
            ui::setFrame(content, QRectF(0, 0, root->width(), root->height()));
    };
}

void MainController::showSection(ui::ViewController* controller, const MainSection& section)
{
    auto* stack = navigation();
    if (stack->viewControllers() != std::vector<ui::ViewController*>{controller})
        stack->setViewControllers({controller}, false);
    if (auto* homeRoot = dynamic_cast<HomeViewController*>(stack->viewControllers().front()))
        homeRoot->desktopToolbar()->setLeadingInset(toolbarLeadingInset);
    hideBarForTop();
    if (section == shownSection_)
        return;
    shownSection_ = section;
    if (onSectionChange)
        onSectionChange(section);
}

void MainController::choose(const MainSection& section)
{
    cancelEarningsRead();
    if (section == shownSection_) {
        navigation()->popToRootViewController(false);
        return;
    }
    const HomeLayout layout = chrome_ == MainChrome::bar ? HomeLayout::stack : HomeLayout::sidebar;
    switch (section.kind) {
    case MainSection::Kind::yourVideos:
        showSection(home(), section);
        return;
    case MainSection::Kind::folder:
        if (dependencies_.screens.home)
            showSection(dependencies_.screens.home(section.id, layout), section);
        return;
    case MainSection::Kind::library:
        if (dependencies_.screens.library)
            if (auto* screen = dependencies_.screens.library())
                showSection(screen, section);
        return;
    case MainSection::Kind::earnings: {
        QPointer<MainController> self(this);
        readEarnings([self, section](ui::ViewController* screen) {
            if (self && screen)
                self->showSection(screen, section);
        });
        return;
    }
    }
}

void MainController::open(const PelloraPushDestination& destination)
{
    cancelEarningsRead();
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
        if (dependencies_.editors)
            dependencies_.editors->presentEditor(destination.id, this);
        return;
    case PelloraPushDestination::Kind::earnings:
        if (chrome_ == MainChrome::sidebar) {
            choose(MainSection::earnings());
            return;
        }
        {
            QPointer<MainController> self(this);
            readEarnings([self](ui::ViewController* screen) {
                if (self && screen)
                    self->pushAnimatedIfShown(screen);
            });
        }
        return;
    }
}

void MainController::pushAnimatedIfShown(ui::ViewController* page)
{
    auto* stack = navigation();
    QWidget* view = stack->viewIfLoaded();
    stack->pushViewController(page, view && view->window() && view->isVisible());
}

void MainController::cancelEarningsRead() { earningsRead_.cancel(0); }

void MainController::readEarnings(std::function<void(ui::ViewController*)> then)
{
    auto client = dependencies_.affiliateClient;
    if (!client)
        return;
    QPointer<MainController> self(this);
    earningsRead_.start(
        0,
        [client]() -> runtime::Task<EarningsAnswer> {
            try {
                co_return EarningsAnswer{co_await client->summary(), std::nullopt};
            } catch (...) {
                co_return EarningsAnswer{std::nullopt,
                                         PelloraCore::message(RUZadedaDUR::APIFailure::from(std::current_exception()))};
            }
        },
        YDConcurrency::Then([self, then = std::move(then)](EarningsAnswer answer) {
            if (!self)
                return;
            if (answer.failure) {
                if (self->dependencies_.toaster)
                    self->dependencies_.toaster->showInWindow(PelloraUI::PelloraToast::error(*answer.failure));
                // The sidebar puts its selection back on the section still shown.
                if (self->onSectionChange)
                    self->onSectionChange(self->shownSection_);
                return;
            }
            if (self->dependencies_.screens.earnings)
                then(self->dependencies_.screens.earnings(std::move(answer.affiliate)));
        }));
}

MainController* MainController::nearestMainController(ui::ViewController* controller)
{
    for (ui::ViewController* each = controller; each;) {
        if (auto* main = dynamic_cast<MainController*>(each))
            return main;
        if (auto* owner = dynamic_cast<MainContainerOwning*>(each); owner && owner->mainContainer())
            return owner->mainContainer();
        each = each->parentViewController() ? each->parentViewController() : each->presentingViewController();
    }
    return nullptr;
}

} // namespace Pellora
