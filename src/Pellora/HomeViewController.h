#pragma once
// The home screen beside the desktop sidebar: the edit to continue, the folders, the
// videos as a poster grid and the library row, under a toolbar with the title, the find
// field and the picking controls. It draws each new state of its HomeViewModel once,
// shows the model's notices as toasts (a move's with Undo), and turns clicks into the
// model's opening and picking (Shift extends, Ctrl toggles; Escape ends picking).
//
//   auto* home = new HomeViewController(model, theme, posters);
//   navigation->setViewControllers({home});
//
// Main thread only. The subscriptions hold the controller weakly through the view they
// live on; a released controller draws nothing.

#include "Pellora/DesktopToolbarOwning.h"
#include "Pellora/HomeViewModel.h"
#include "Pellora/ImageLoads.h"
#include "Pellora/PosterStore.h"
#include "PelloraUI/cells/PelloraRow.h"
#include "PelloraUI/controls/PelloraSearchField.h"
#include "PelloraUI/controls/PelloraToolbarButton.h"
#include "PelloraUI/presentation/PelloraDesktopToolbar.h"
#include "PelloraUI/presentation/PelloraStateView.h"
#include "PelloraUI/presentation/PelloraToast.h"
#include "PelloraUI/presentation/PelloraToastWindow.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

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
    HomeViewController(std::shared_ptr<HomeViewModel> viewModel, YDDesignSystem::ComponentTheme theme,
                       std::shared_ptr<PosterStoreProtocol> posters);
    ~HomeViewController() override;

    const std::shared_ptr<HomeViewModel>& viewModel() const { return viewModel_; }
    PelloraUI::PelloraDesktopToolbar* desktopToolbar() override;
    ui::CollectionView* collection() const { return collection_; }
    PelloraUI::PelloraStateView* status() const { return status_; }
    PelloraUI::PelloraSearchField* findField() const { return findField_; }
    PelloraUI::PelloraToolbarButton* selectButton() const { return selectButton_; }
    PelloraUI::PelloraToolbarButton* moveButton() const { return moveButton_; }
    PelloraUI::PelloraToaster* toaster() const { return toaster_; }
    const std::optional<HomeViewModel::State>& shown() const { return shown_; }

    // Item identifiers of the collection.
    static QString itemId(const HomeItem& item);
    static std::optional<HomeItem> item(const QString& id);

    void render(const HomeViewModel::State& state, bool animated);
    void showNotice(const HomeViewModel::Notice& notice);
    void showMovedToast(const MovedToFolder& move, bool canUndo);
    void showMadeToast(const MovedToFolder& move);
    void endPicking();

    // The controls this screen hands to the main container's bar at the root.
    std::vector<QWidget*> barControls();
    // Set by the main container; called when the root's bar controls should be read again.
    std::function<void()> barChanged;

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    void viewDidLoad() override;

private:
    void select(const ui::IndexPath& path);
    void updateStatus(bool empty);
    void updateDesktopToolbar();
    void coverArrived(const QString& clipId);
    void relayout();
    PelloraUI::PelloraRow row(const HomeItem& item);
    std::optional<QImage> cover(const QString& clipId);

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
    HeldKeysRecognizer* heldKeys_ = nullptr;
    std::unique_ptr<ImageLoads<QString>> covers_;
    std::optional<HomeViewModel::State> shown_;
    ui::CollectionView* collection_ = nullptr;
    double laidOutWidth_ = -1;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace Pellora
