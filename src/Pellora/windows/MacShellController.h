#pragma once
// The main window while someone is signed in: the sidebar on the left and the main
// container beside it, a "Show sidebar" button while the sidebar is slid out, the file
// panels of "Upload Files…" and "Upload Folder…", and the places where the drop
// controller and the uploads card and popover join. It keeps the expanded sidebar
// folders in the session defaults ("macSidebarExpandedFolders"), follows the library's
// folders, and is the signed-in home links and notifications are handed to.
//
//   MacShellFactory factory{dependencies};
//   MacShellController* shell = factory.make(accountId);
//   window->setRootViewController(shell);
//
// Main thread only. Sidebar actions and subscriptions hold the shell weakly.

#include "Pellora/windows/SignedInHome.h"
#include "Pellora/desktop/DroppedItem.h"
#include "Pellora/desktop/SidebarDropTaking.h"
#include "Pellora/windows/MacAppCommands.h"
#include "Pellora/common/library-seam/LibraryClientProtocol.h"
#include "Pellora/desktop/MacPlatformParts.h"
#include "Pellora/windows/MainController.h"
#include "Pellora/windows/SidebarViewController.h"
#include "Pellora/intake/UploadPanels.h"
#include "PelloraCore/library/ClipPages.h"
#include "PelloraUI/controls/PelloraToolbarButton.h"
#include "platform/defaults/Defaults.h"
#include "platform/runtime/Logger.h"
#include "platform/ui/AnimatedValue.h"
#include "platform/ui/LifeToken.h"

#include <QSet>

#include <functional>
#include <memory>

namespace Pellora {

class MacShellController;

const runtime::Logger& macShellLog();

struct MacShellFactory {
    struct Dependencies {
        std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips;
        std::shared_ptr<LibraryClientProtocol> library;
        // The session-defaults suite's store.
        std::shared_ptr<defaults::Store> defaults;
        YDDesignSystem::ComponentTheme theme;
        std::shared_ptr<EditorPresenting> editors;
        // The main container's services and screens.
        MainFactory::Dependencies main;
        // Where the other parts of the window join; each may be empty.
        // The drop controller for files from outside the application, made for the shell.
        std::function<std::shared_ptr<SidebarDropTaking>(MacShellController& shell)> drops;
        // Picked files and where they go (the intake).
        std::function<void(std::vector<DroppedItem> items, DropTarget target)> takePicked;
        // The sidebar's uploads card, and the popover opened from it.
        std::function<QWidget*()> uploadsCard;
        std::function<void(MacShellController& shell, QWidget* anchor)> openUploads;
        std::function<void(MacShellController& shell)> openSettings;
        // Told once the shell is made, for what acts on the live shell from outside it (the
        // home screen's Make a Video opens the shell's panel of movies).
        std::function<void(MacShellController& shell)> joined;
        // The clock of the sidebar's spring-loaded folders.
        std::shared_ptr<runtime::Clock> clock = runtime::continuousClock();
    };
    Dependencies dependencies;

    MacShellController* make(const QString& accountId) const;
};

class MacShellController final : public ui::ViewController,
                                 public SignedInHome,
                                 public MainContainerOwning,
                                 public UploadFilesAnswering,
                                 public MacShellCommands {
public:
    using FolderAccess = HomeViewModel::FolderAccess;
    static const QString& expandedKey();

    MacShellController(MacShellFactory::Dependencies dependencies, MainController* main);
    ~MacShellController() override;

    // SignedInHome
    ui::ViewController* controller() override { return this; }
    void open(const PelloraPushDestination& destination) override;
    void presentEditor(const QString& editId) override;
    // MainContainerOwning
    MainController* mainContainer() const override { return main_; }
    // UploadFilesAnswering: the movie panel for the request's target, or for what shows.
    bool canUploadFiles() const override { return !presentedViewController(); }
    void uploadFiles(const std::optional<UploadRequest>& request) override;
    void uploadFolder();
    // MacShellCommands: the window's "Upload Files…" (a request's target, else what
    // shows) and "Upload Folder…", and New Video.
    bool presentsSomething() const override { return presentedViewController() != nullptr; }
    void newVideo() override { pickVideos(); }
    bool canPerform(const ui::Command& command) const override;
    void perform(const ui::Command& command) override;
    // Hide Sidebar reads "Show Sidebar" while the sidebar is hidden.
    void validate(const ui::Command& command, ui::CommandState& state) const override;

    // The window's commands.
    void toggleSidebar();
    void pickVideos();
    bool canRenameSelection() const;
    void renameSelection();
    QString toggleSidebarTitle() const;

    bool isSidebarHidden() const { return sidebarHidden_; }
    SidebarViewController* sidebar() const { return sidebar_; }
    PelloraUI::PelloraToolbarButton* showSidebarButton() const { return showSidebarButton_; }
    // Where the two columns are headed (their frames follow over 0.25 s).
    double sidebarLeading() const { return sidebarHidden_ ? -248 : 8; }
    double contentLeading() const { return sidebarHidden_ ? 0 : 264; }
    double toolbarInset() const { return sidebarHidden_ ? 52 : 0; }
    const QSet<QString>& expanded() const { return expanded_; }
    FolderAccess folderAccess() const { return folderAccess_; }
    std::shared_ptr<SidebarDropTaking> drops() const { return drops_; }
    UploadPanels* panels() { return panels_.get(); }
    // The panel open now, if any (tests answer it).
    QWidget* openPanel() const { return panel_; }

    // What the shell follows; public for the window and tests.
    void followSection(const MainSection& section);
    // The sidebar after a choice or a destination: the earnings row while its read runs,
    // else the section shown.
    void followChoice();
    // The window's title: what the top screen calls itself (its desktop toolbar's title,
    // else its navigation title), else the shown section's name.
    QString shownTitle() const;
    void setExpanded(const QString& folderId, bool expanded);
    void folderUpdate(const LibraryState& state, FolderAccess access);
    std::vector<QString> ancestors(const QString& folderId) const;
    // The target of a panel without a request: the page on top, a shown folder, else the
    // library root.
    DropTarget shownTarget() const;

    void viewDidAppear(bool animated) override;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layout();
    void refreshFolderTree();
    void applyToolbarInsets();
    // Titles the window after shownTitle(), and follows the top screen's toolbar title.
    void followTitle();
    void goHome(bool yourVideosOnly);
    HomeViewModel* homeModel();
    void openPanel(UploadPanels::Kind kind, DropTarget target);

    MacShellFactory::Dependencies dependencies_;
    MainController* main_;
    SidebarViewController* sidebar_ = nullptr;
    PelloraUI::PelloraToolbarButton* showSidebarButton_ = nullptr;
    std::shared_ptr<SidebarDropTaking> drops_;
    std::unique_ptr<UploadPanels> panels_;
    QPointer<QWidget> panel_;
    bool sidebarHidden_ = false;
    bool loggedInsets_ = false;
    QSet<QString> expanded_;
    QSet<QString> keptExpanded_;
    QSet<QString> knownFolders_;
    FolderAccess folderAccess_ = FolderAccess::hidden;
    runtime::AnyCancellable titleFollowing_;
    // 0 with the sidebar shown, 1 slid out.
    ui::AnimatedValue<double> slide_;
    ui::LifeToken life_;
};

} // namespace Pellora
