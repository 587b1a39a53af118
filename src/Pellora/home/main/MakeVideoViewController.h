#pragma once
// The "New Video" sheet's screen: where the takes come from ("Camera roll", the Videos
// folder standing in for Photos, chosen through "Choose videos…"; or "Your footage", the
// library's takes as a poster grid), a button to film new takes, and "Auto Edit" and
// "Open in Editor" at the bottom. It draws each distinct state of its MakeVideoViewModel
// and shows the model's notices as error toasts.
//
//   auto model = MakeVideoFactory{dependencies}.make(homeScreen, folderId);
//
// Main thread only. The screen owns its model; every action holds the screen weakly.

#include "Pellora/clip-grid/ClipGridTiles.h"
#include "Pellora/common/parts/NextPageAsking.h"
#include "Pellora/home/main/MakeVideoViewModel.h"
#include "Pellora/services/PosterStore.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraIconButton.h"
#include "PelloraUI/controls/PelloraSegmentedControl.h"
#include "PelloraUI/mascot/PelloraStateView.h"
#include "PelloraUI/presentation/PelloraBottomFade.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "PelloraUI/sheets/PelloraToastWindow.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/collections/CollectionView.h"

#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

namespace Pellora {

class MakeVideoViewController : public ui::ViewController {
public:
    MakeVideoViewController(std::shared_ptr<MakeVideoViewModel> viewModel, YDDesignSystem::ComponentTheme theme,
                            std::shared_ptr<PosterStoreProtocol> posters);
    ~MakeVideoViewController() override;

    const std::shared_ptr<MakeVideoViewModel>& viewModel() const { return viewModel_; }
    PelloraUI::PelloraSegmentedControl* sources() const { return sources_; }
    PelloraUI::PelloraIconButton* recordButton() const { return recordButton_; }
    PelloraUI::PelloraButton* nextButton() const { return nextButton_; }
    PelloraUI::PelloraButton* editorButton() const { return editorButton_; }
    PelloraUI::PelloraButton* cancelButton() const { return cancelButton_; }
    PelloraUI::PelloraButton* photosButton() const { return photosButton_; }
    QWidget* photos() const { return photos_; }
    PelloraUI::PelloraStateView* status() const { return status_; }
    PelloraUI::PelloraToaster* toaster() const { return toaster_.get(); }
    ui::CollectionView* collection() const { return collection_; }

    void render(const MakeVideoViewModel::State& state);
    // The files chosen in the Photos picker, in the order it gave them; the first 50 count.
    void pickedPhotos(const QStringList& files);
    // Opens the Photos picker (the Videos folder), never blocking.
    void choosePhotos();
    // The Videos folder the picker opens in; tests point it elsewhere.
    QString photosFolder;

protected:
    void viewDidLoad() override;

private:
    void drawStatus(const MakeVideoViewModel::State& state);
    void tileTapped(const ui::IndexPath& path);
    void redraw(const QString& clipId);
    void showNotice(const QString& text);

    std::shared_ptr<MakeVideoViewModel> viewModel_;
    YDDesignSystem::ComponentTheme theme_;
    std::shared_ptr<PosterStoreProtocol> posters_;
    QPointer<PelloraUI::PelloraStateView> status_;
    std::unique_ptr<PelloraUI::PelloraToaster> toaster_;
    QPointer<PelloraUI::PelloraSegmentedControl> sources_;
    QPointer<PelloraUI::PelloraIconButton> recordButton_;
    QPointer<PelloraUI::PelloraButton> nextButton_;
    QPointer<PelloraUI::PelloraButton> editorButton_;
    QPointer<PelloraUI::PelloraButton> cancelButton_;
    QPointer<PelloraUI::PelloraButton> photosButton_;
    QPointer<QWidget> photos_;
    PelloraUI::PelloraBottomFade* bottomFade_ = nullptr;
    ui::CollectionView* collection_ = nullptr;
    std::unique_ptr<NextPageAsking> nextPages_;
    std::unique_ptr<ClipGridTiles> tiles_;
    std::optional<MakeVideoViewModel::State> drawn_;
};

} // namespace Pellora
