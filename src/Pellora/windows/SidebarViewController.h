#pragma once
// The left column of the main window: a rounded card with the hide-sidebar button, the
// word mark, "Make a Video", a list of "Your videos", "Library", "Earnings" and the
// folder tree, the uploads card, and the settings button. The shell feeds it the folder
// rows, the expanded set, the Library count and the chosen section; every decision of
// the user leaves through `Actions` and the sidebar never changes the library itself.
//
//   auto* sidebar = new SidebarViewController(theme, drops, actions);
//   sidebar->setFolders(SidebarFolderTree::rows(folders, expanded), expanded, access);
//   sidebar->setChosen(MainSection::library());
//
// Main thread only. Buttons, menus and the spring-loading wait hold the sidebar weakly.

#include "Pellora/desktop/SidebarDropTaking.h"
#include "Pellora/home/HomeRouting.h"
#include "Pellora/home/HomeViewModel.h"
#include "Pellora/home/SpringLoading.h"
#include "Pellora/windows/MainController.h"
#include "Pellora/windows/SidebarFolderTree.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraIconButton.h"
#include "PelloraUI/controls/PelloraToolbarButton.h"
#include "PelloraUI/presentation/PelloraSidebarRow.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/collections/CollectionView.h"

#include <QHash>
#include <QMenu>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QMimeData;
class QDragMoveEvent;
class QDropEvent;

namespace Pellora {

class SidebarViewController : public ui::ViewController {
public:
    using FolderAccess = HomeViewModel::FolderAccess;

    struct Actions {
        std::function<void(const MainSection&)> choose;
        std::function<void()> makeVideo;
        std::function<void()> openSettings;
        std::function<void()> hide;
        std::function<void()> newFolder;
        std::function<void(const QString& folderId, bool expanded)> setExpanded;
        std::function<bool(const std::vector<HomeItem>& items, const QString& folderId)> canDrop;
        std::function<void(const std::vector<HomeItem>& items, const QString& folderId)> drop;
        std::function<void(const QString& folderId)> renameFolder;
        std::function<void(const QString& folderId)> moveFolder;
        std::function<void(const QString& folderId)> deleteFolder;
        std::function<void()> openUploads;
    };

    static constexpr double springSeconds = springLoadSeconds;

    SidebarViewController(YDDesignSystem::ComponentTheme theme, std::shared_ptr<SidebarDropTaking> finderDrops,
                          Actions actions, std::shared_ptr<runtime::Clock> clock = runtime::continuousClock());
    ~SidebarViewController() override;

    // The shell's inputs.
    void setFolders(std::vector<SidebarFolderTree::Row> tree, QSet<QString> expanded, FolderAccess access);
    void setLibraryCount(std::optional<int> count);
    const MainSection& chosen() const { return chosen_; }
    // Sets the chosen section and selects its row (or nothing when it has none).
    void setChosen(const MainSection& section);
    // The uploads card the shell places above the settings row (it hides itself while
    // there is nothing to report); its presses open the uploads popover.
    void setUploadsCard(QWidget* card);
    QWidget* uploadsCard() const { return uploadsCard_; }

    // Drag feedback.
    void setLitFolder(const std::optional<QString>& folderId);
    const std::optional<QString>& litFolder() const { return litFolder_; }
    void springOpenFolder(const std::optional<QString>& folderId);
    std::optional<QString> springingFolder() const;

    // The list's items and what is on screen.
    static QString itemId(const MainSection& section);
    static std::optional<MainSection> section(const QString& itemId);
    ui::CollectionView* collection() const { return collection_; }
    PelloraUI::PelloraSidebarRow* row(const MainSection& section) const;
    std::optional<MainSection> selected() const { return selected_; }
    SidebarFoldersHeader* foldersHeader() const { return foldersHeader_; }
    const std::vector<SidebarFolderTree::Row>& tree() const { return tree_; }
    FolderAccess folderAccess() const { return folderAccess_; }
    int refreshes() const { return refreshes_; }
    PelloraUI::PelloraToolbarButton* hideButton() const { return hideButton_; }
    PelloraUI::PelloraButton* makeVideoButton() const { return makeVideoButton_; }
    PelloraUI::PelloraIconButton* settingsButton() const { return settingsButton_; }
    // The folder's context menu while it is open.
    QMenu* contextMenu() const { return menu_; }

    // Where the column starts below the top: centred in the title-bar band when the
    // window reserves one at the top (safeTop above 0), else 14.
    static double columnTop(double minY, double safeTop);
    void setTitleBarBand(double minY, double safeTop);

    // Keys pressed on the list: true when the sidebar took the key.
    bool press(int key);
    // Opens the context menu of the row under `point` (in the list's coordinates).
    void openMenu(const QPointF& point, const QPoint& globalPoint);
    // Starts a drag (tests replace it; the default runs a QDrag).
    std::function<void(QMimeData* data)> startDrag;

    // The drop protocol, as the list's drag events drive it; `point` in the list.
    bool dragMoved(const QMimeData& data, const QPointF& point);
    void dragLeft(const QMimeData* data);
    bool dropped(const QMimeData& data, const QPointF& point);

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row;
    struct Spring {
        QString folderId;
        std::shared_ptr<runtime::ClockTimer> timer;
    };

    // What the list drew before a change of folders: its tree and expanded set.
    struct Drawn {
        const std::vector<SidebarFolderTree::Row>* tree = nullptr;
        const QSet<QString>* expanded = nullptr;
    };

    // Without `drawn` every row that stays is drawn again.
    void refresh(std::optional<Drawn> drawn = std::nullopt);
    void applySelection();
    void configureRow(ui::CollectionViewCell& cell, const QString& item);
    void decorate(PelloraUI::PelloraSidebarRow& row, const MainSection& section);
    const SidebarFolderTree::Row* treeRow(const QString& folderId) const;
    std::optional<MainSection> itemAt(const QPointF& point) const;
    void relayout();
    void stopSpring();
    void clearDrag();
    bool chevronClicked(const QPointF& point);
    void beginFolderDrag(const QString& folderId);

    YDDesignSystem::ComponentTheme theme_;
    std::shared_ptr<SidebarDropTaking> finderDrops_;
    Actions actions_;
    std::shared_ptr<runtime::Clock> clock_;
    MainSection chosen_;
    std::optional<int> libraryCount_;
    FolderAccess folderAccess_ = FolderAccess::hidden;
    std::vector<SidebarFolderTree::Row> tree_;
    QSet<QString> expanded_;
    QHash<QString, std::size_t> treeIndex_; // the row of each folder id in tree_
    std::optional<QString> litFolder_;
    std::optional<Spring> springOpen_;
    std::function<void()> afterMenu_;
    QPointer<QMenu> menu_;
    QPointer<SidebarFoldersHeader> foldersHeader_;
    std::optional<MainSection> selected_;
    double columnTop_ = 14;
    int refreshes_ = 0;

    PelloraUI::PelloraToolbarButton* hideButton_ = nullptr;
    PelloraUI::PelloraLabel* wordmark_ = nullptr;
    PelloraUI::PelloraButton* makeVideoButton_ = nullptr;
    ui::CollectionView* collection_ = nullptr;
    QPointer<QWidget> uploadsCard_;
    PelloraUI::PelloraIconButton* settingsButton_ = nullptr;
    std::optional<QPointF> pressAt_;
    std::optional<QString> pressedFolder_;
    bool chevronPress_ = false;
    ui::LifeToken life_;
};

} // namespace Pellora
