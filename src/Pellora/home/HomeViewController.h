#pragma once
// The home screen: the edit to continue, the folders, the videos as a poster grid and
// the library row. Beside the desktop sidebar (`sidebar` layout) it sits under a toolbar
// with the title, the find field and the picking controls; in the container's bar chrome
// (`stack` layout) it has a "Make a Video" button over a fade at the bottom, hands its
// "New folder" button to the bar and shows a one-time folder tip. It draws each new state
// of its HomeViewModel once, shows the model's notices as toasts (a move's with Undo),
// and turns clicks into the model's opening and picking (Shift extends, Ctrl toggles;
// Escape ends picking).
//
// Videos and folders are dragged as in-process HomeItem drags (HomeItemDrag): onto a
// folder they move there, onto a video they make a folder of both. An accepted drop
// "lands": the target folder keeps its old counts until the landing wait (0.35 s on the
// continuous clock) has passed and the model has reported the outcome, whichever comes
// later, and only then is the confirmation toast shown. A secondary click opens a row's
// menu; the chosen action runs once the menu has closed.
//
//   auto* home = new HomeViewController(model, theme, posters);
//   navigation->setViewControllers({home});
//
// Main thread only. The subscriptions, waits and actions hold the controller weakly; a
// released controller draws nothing and a late wait or completion does nothing.

#include "Pellora/desktop/windows/DesktopToolbarOwning.h"
#include "Pellora/home/HomeViewModel.h"
#include "Pellora/services/ImageLoads.h"
#include "Pellora/services/PosterStore.h"
#include "PelloraUI/rows/PelloraRow.h"
#include "PelloraUI/forms/PelloraSearchField.h"
#include "PelloraUI/controls/PelloraToolbarButton.h"
#include "PelloraUI/presentation/PelloraDesktopToolbar.h"
#include "PelloraUI/presentation/PelloraPopoverView.h"
#include "PelloraUI/mascot/PelloraStateView.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "PelloraUI/sheets/PelloraToastWindow.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/runtime/Clock.h"
#include "platform/ui/collections/CollectionView.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/ViewController.h"

#include <QMenu>
#include <QPixmap>
#include <QPointer>

class QMimeData;

namespace PelloraUI {
class PelloraBottomFade;
class PelloraButton;
class PelloraIconButton;
} // namespace PelloraUI

#include <memory>
#include <optional>

namespace Pellora {

// The modifier keys held at the last press on the collection; a click reads and clears them.
class HeldKeysRecognizer : public QObject {
public:
    explicit HeldKeysRecognizer(QObject* parent = nullptr) : QObject(parent) {}
    Qt::KeyboardModifiers held = Qt::NoModifier;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class HomeViewController : public ui::ViewController, public DesktopToolbarOwning {
public:
    // The record of one accepted drop until its confirmation is shown.
    struct Landing {
        QString folderId; // the target folder, or the folder the drop made
        MovedToFolder move;
        bool isNew = false;
        std::optional<HomeViewModel::FolderItem> before; // the folder's row before the drop
        bool hasLanded = false;                          // the landing wait has passed
        std::optional<bool> undoable;                    // none until the model reports
    };

    // The clock drives the landing's and the folder tip's waits (tests pass a manual one).
    HomeViewController(std::shared_ptr<HomeViewModel> viewModel, YDDesignSystem::ComponentTheme theme,
                       std::shared_ptr<PosterStoreProtocol> posters,
                       std::shared_ptr<runtime::Clock> clock = runtime::continuousClock());
    ~HomeViewController() override;

    const std::shared_ptr<HomeViewModel>& viewModel() const { return viewModel_; }
    PelloraUI::PelloraDesktopToolbar* desktopToolbar() override;
    ui::CollectionView* collection() const { return collection_; }
    PelloraUI::PelloraStateView* status() const { return status_; }
    PelloraUI::PelloraSearchField* findField() const { return findField_; }
    PelloraUI::PelloraToolbarButton* selectButton() const { return selectButton_; }
    PelloraUI::PelloraToolbarButton* moveButton() const { return moveButton_; }
    PelloraUI::PelloraToaster* toaster() const { return toaster_; }
    const std::shared_ptr<const HomeViewModel::State>& shown() const { return shown_; }

    // Item identifiers of the collection.
    static QString itemId(const HomeItem& item);
    static std::optional<HomeItem> item(const QString& id);

    void render(const std::shared_ptr<const HomeViewModel::State>& state, bool animated);
    void showNotice(const HomeViewModel::Notice& notice);
    void showMovedToast(const MovedToFolder& move, bool canUndo);
    void showMadeToast(const MovedToFolder& move);
    void endPicking();

    // Drag and drop. The items a drag from `item` carries (none for the continue-editing
    // and library rows), leaving out those already `carried`.
    std::vector<HomeItem> dragItems(const HomeItem& item, const std::vector<HomeItem>& carried = {}) const;
    // Where dragged `items` would land over `over`: a folder or video that takes them.
    std::optional<HomeItem> dropTarget(const std::vector<HomeItem>& items, const std::optional<HomeItem>& over) const;
    const std::optional<HomeItem>& litTarget() const { return litTarget_; }
    const std::optional<Landing>& landing() const { return landing_; }
    // The picture a drag of the item shows: its cell cut to the cell's lift outline on a
    // clear background (the whole cell when it has no outline); empty while off screen.
    QPixmap dragPreview(const HomeItem& item) const;
    // Starts the drag with its data; by default a QDrag of the collection showing the
    // lifted cell's preview (tests record).
    std::function<void(QMimeData* data)> startDrag;

    // Context menus: opens the menu of the row under `point` (collection coordinates).
    void openMenu(const QPointF& point, const QPoint& globalPoint);
    QMenu* contextMenu() const { return menu_; }

    // The `stack` layout: the controls for the navigation bar, told through `barChanged`
    // when the root's should be read again.
    std::vector<QWidget*> barControls();
    std::function<void()> barChanged;
    // The `sidebar` layout: views of the container after the desktop toolbar's own
    // controls (the transfers button), in order; taken out again when no longer listed,
    // and never deleted here.
    void setToolbarAccessories(std::vector<QWidget*> views);
    PelloraUI::PelloraIconButton* newFolderButton();
    PelloraUI::PelloraButton* makeVideoButton();
    PelloraUI::PelloraBottomFade* bottomFade() const { return bottomFade_; }
    PelloraUI::PelloraPopoverView* folderTip() const { return folderTip_; }
    bool canShowTip() const;

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void select(const ui::IndexPath& path);
    void updateStatus(bool empty);
    void updateDesktopToolbar();
    void coverArrived(const QString& clipId);
    void relayout();
    void layoutStack(double width, double height);
    PelloraUI::PelloraRow row(const HomeItem& item);
    std::optional<QImage> cover(const QString& clipId);
    std::optional<HomeItem> itemAt(const QPointF& point) const;
    void reconfigure(std::vector<HomeItem> items);

    // Drag and drop.
    bool dragEvent(QEvent* event);
    void setLitTarget(const std::optional<HomeItem>& target);
    void springLoad(const std::optional<HomeItem>& target);
    void openListedFolder(const QString& folderId);
    void dropIntoFolder(const std::vector<HomeItem>& items, const QString& folderId);
    void dropOntoVideo(const std::vector<HomeItem>& items, const QString& videoId);
    void landMadeFolder(const MovedToFolder& move);
    void flySnapshots(std::vector<QWidget*> snapshots, const QString& folderId);
    void startLanding(Landing landing);
    void endLanding();
    void finishLanding();
    bool matchesLanding(const HomeViewModel::Notice& notice);

    // The `stack` layout.
    void updateBarItems();
    void scheduleFolderTip();
    void showFolderTip();
    void stopFolderTipWait();

    std::shared_ptr<HomeViewModel> viewModel_;
    YDDesignSystem::ComponentTheme theme_;
    std::shared_ptr<PosterStoreProtocol> posters_;
    PelloraUI::PelloraStateView* status_ = nullptr;
    PelloraUI::PelloraToaster* toaster_ = nullptr;
    PelloraUI::PelloraDesktopToolbar* desktopToolbar_ = nullptr;
    PelloraUI::PelloraSearchField* findField_ = nullptr;
    QWidget* findBox_ = nullptr;
    PelloraUI::PelloraToolbarButton* selectButton_ = nullptr;
    PelloraUI::PelloraToolbarButton* moveButton_ = nullptr;
    std::vector<QWidget*> toolbarControls_;
    std::vector<QPointer<QWidget>> accessories_;
    HeldKeysRecognizer* heldKeys_ = nullptr;
    std::unique_ptr<ImageLoads<QString>> covers_;
    std::shared_ptr<const HomeViewModel::State> shown_;
    std::shared_ptr<const HomeViewModel::VideoRows> rows_; // of shown_'s videos
    ui::CollectionView* collection_ = nullptr;
    double laidOutWidth_ = -1;
    // Whether the last state drawn was picking: the focus moves only as picking begins.
    bool drewPicking_ = false;
    std::shared_ptr<runtime::Clock> clock_;
    std::function<void()> afterMenu_;
    QPointer<QMenu> menu_;
    std::optional<HomeItem> litTarget_;
    std::optional<Landing> landing_;
    std::shared_ptr<runtime::ClockTimer> landingWait_;
    std::shared_ptr<runtime::ClockTimer> springWait_;
    std::optional<QPointF> pressAt_;
    std::optional<HomeItem> pressed_;
    QPixmap lifted_; // the preview of the drag being started
    bool swallowRelease_ = false;
    PelloraUI::PelloraIconButton* newFolderButton_ = nullptr;
    PelloraUI::PelloraButton* makeVideoButton_ = nullptr;
    PelloraUI::PelloraBottomFade* bottomFade_ = nullptr;
    QPointer<PelloraUI::PelloraPopoverView> folderTip_; // gone once dismissed
    bool folderTipMade_ = false;                        // one tip per screen
    std::shared_ptr<runtime::ClockTimer> folderTipWait_;
    ui::LifeToken life_;
};

} // namespace Pellora
