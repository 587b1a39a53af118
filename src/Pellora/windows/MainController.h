#pragma once
// The signed-in main container beside the desktop sidebar: one navigation stack whose
// root is the screen of the chosen section (your videos, a folder, the library,
// earnings), with pages pushed above it. It also opens what links and notifications name:
// a video's page, an edit in its editor window, the earnings section.
//
//   auto* main = new MainController(dependencies, accountId, MainChrome::sidebar);
//   main->onSectionChange = [sidebar](const MainSection& s) { sidebar->setChosen(s); };
//   main->choose(MainSection::folder(id));
//
// Main thread only. The earnings read is the container's one piece of asynchronous work:
// the latest read wins, and a read that ends after the container is gone is dropped.

#include "Pellora/desktop/EditorPresenting.h"
#include "Pellora/home/HomeRouting.h"
#include "Pellora/home/HomeViewController.h"
#include "Pellora/basics/PelloraPushDestination.h"
#include "Pellora/basics/RemoteSetting.h"
#include "Pellora/home/main/TransfersLanding.h"
#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "PelloraUI/controls/PelloraIconButton.h"
#include "YDAutoEdits/models/WaitingEdits.h"
#include "YDExports/ExportCenter.h"
#include "PelloraCore/account/AffiliateClient.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "YDConcurrency/LatestTasks.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/ViewController.h"

#include <QHash>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace Pellora {

struct MainSection {
    enum class Kind { yourVideos, folder, library, earnings };
    Kind kind = Kind::yourVideos;
    QString id; // folder only

    static MainSection yourVideos() { return {}; }
    static MainSection folder(QString id) { return {Kind::folder, std::move(id)}; }
    static MainSection library() { return {Kind::library, {}}; }
    static MainSection earnings() { return {Kind::earnings, {}}; }
    std::optional<QString> folderId() const { return kind == Kind::folder ? std::optional<QString>(id) : std::nullopt; }
    bool operator==(const MainSection&) const = default;
};

inline size_t qHash(const MainSection& section, size_t seed = 0)
{
    return qHashMulti(seed, int(section.kind), section.kind == MainSection::Kind::folder ? section.id : QString());
}

enum class MainChrome { bar, sidebar };

// The screens of the sections and the pages the container opens, as the window makes
// them.
struct MainScreens {
    std::function<HomeViewController*(std::optional<QString> folderId, HomeLayout layout)> home;
    std::function<ui::ViewController*()> library;
    // The earnings screen for the account's affiliate record (none: no code yet).
    std::function<ui::ViewController*(std::optional<PelloraCore::Affiliate> affiliate)> earnings;
    std::function<ui::ViewController*(QString projectId)> videoPage;
    // The bar chrome's pages: the transfers list and the search screen, pushed; the
    // settings screen of an account, which the container puts in a sheet.
    std::function<ui::ViewController*()> transfers;
    std::function<ui::ViewController*()> search;
    std::function<ui::ViewController*(QString accountId)> settings;
};

struct MainFactory {
    struct Dependencies {
        std::shared_ptr<PelloraCore::AffiliateClientProtocol> affiliateClient;
        YDDesignSystem::ComponentTheme theme;
        QPointer<PelloraUI::PelloraToaster> toaster;
        std::shared_ptr<EditorPresenting> editors;
        MainScreens screens;
        // What the container shows besides its stack: transfers in progress, the
        // waiting edits' toasts, and (bar chrome) whether search is offered.
        std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads;
        std::shared_ptr<YDExports::ExportCenterProtocol> exports;
        std::shared_ptr<YDAutoEdits::WaitingEditsProtocol> waitingEdits;
        RemoteSetting<bool> showsSearch;
        // What the library's sync must tell the user (a full disk), said as a toast.
        std::optional<runtime::Publisher<QString>> libraryProblems;
    };
    Dependencies dependencies;
};

class MainController : public ui::ViewController {
public:
    MainController(MainFactory::Dependencies dependencies, QString accountId, MainChrome chrome);
    ~MainController() override;

    const QString& accountId() const { return accountId_; }
    MainChrome chrome() const { return chrome_; }
    HomeViewController* home();
    PelloraUI::PelloraNavigationController* navigation();

    const MainSection& shownSection() const { return shownSection_; }
    std::function<void(const MainSection&)> onSectionChange;
    double toolbarLeadingInset = 0;

    void showSection(ui::ViewController* controller, const MainSection& section);
    void choose(const MainSection& section);
    void open(const PelloraPushDestination& destination);
    void cancelEarningsRead();
    bool isReadingEarnings() const { return earningsRead_.isRunning(0); }

    static MainController* nearestMainController(ui::ViewController* controller);

    // The bar chrome's items and what the container shows in both chromes. The transfers
    // button is on Home: in its navigation bar in the bar chrome, at the end of its desktop
    // toolbar in the sidebar chrome (whose navigation bar holds no items).
    PelloraUI::PelloraIconButton* transfersButton();
    // Whether the transfers button is shown: some transfer is in progress, or an export
    // waits for the user (paused or failed, its Retry in the transfers list).
    bool showsTransfers() const { return transfersShown_; }
    const TransfersLanding& landing() const { return landing_; }
    bool showsSearch() const { return showsSearch_; }
    // Uploads queued, uploading or finishing, plus exports queued or running.
    static int transfersInProgress(const DAVuvuvoziz::UploadQueueState& state,
                                   const std::vector<YDExports::ExportJob>& jobs);
    // Exports paused or failed: the list offers them again even with nothing in progress.
    static bool exportsWaitForUser(const std::vector<YDExports::ExportJob>& jobs);
    void refreshBarItems();
    void updateTransfers(int count, bool exportsWait = false);
    void landTransfers(const DAVuvuvoziz::UploadQueueState& state, const std::vector<YDExports::ExportJob>& jobs);
    void openTransfers();
    void openSearch();
    void openSettings();
    void sayWaitingMessage(const QString& text);
    void sayTakesAreIn();

protected:
    void viewDidLoad() override;

private:
    struct EarningsAnswer {
        std::optional<PelloraCore::Affiliate> affiliate;
        std::optional<QString> failure;
    };
    void readEarnings(std::function<void(ui::ViewController*)> then);
    void pushAnimatedIfShown(ui::ViewController* page);
    void hideBarForTop();
    void topChanged();
    void followTransfersAndEdits();

    MainFactory::Dependencies dependencies_;
    QString accountId_;
    MainChrome chrome_;
    QPointer<HomeViewController> home_;
    QPointer<PelloraUI::PelloraNavigationController> navigation_;
    // The screen last told it appears: the stack's top.
    QPointer<ui::ViewController> appeared_;
    YDConcurrency::LatestTasks<int> earningsRead_;
    MainSection shownSection_;
    QPointer<PelloraUI::PelloraIconButton> transfersButton_;
    QPointer<QWidget> barGroup_; // the bar item's group last made
    TransfersLanding landing_;
    bool transfersShown_ = false;
    bool showsSearch_ = false;
    ui::LifeToken life_;
};

// The window's signed-in home answers for its main container.
class MainContainerOwning {
public:
    virtual ~MainContainerOwning() = default;
    virtual MainController* mainContainer() const = 0;
};

} // namespace Pellora
