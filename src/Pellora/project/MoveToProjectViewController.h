#pragma once
// The move-takes sheet: "New video" (which turns into a name row with Move), then every
// video of the library with its poster and take count; the video the takes are in says
// "Here now", and the video being filled says which take is moving. A failure shows as
// a toast, with Try Again when some takes still wait for the same video.
//
//   auto* screen = new MoveToProjectViewController(model, theme, posters);
//
// Main thread only. While a video is made or takes move, Cancel and the rows are off and
// the sheet cannot be swiped away.

#include "Pellora/services/ImageLoads.h"
#include "Pellora/project/MoveToProjectViewModel.h"
#include "Pellora/services/PosterStore.h"
#include "Pellora/common/SheetBarItem.h"
#include "PelloraUI/lists/PelloraGroupView.h"
#include "PelloraUI/forms/PelloraFieldRow.h"
#include "PelloraUI/controls/PelloraFootnote.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "PelloraUI/sheets/PelloraToastWindow.h"
#include "platform/ui/ViewController.h"

namespace Pellora {

class MoveToProjectViewController final : public ui::ViewController {
public:
    MoveToProjectViewController(std::shared_ptr<MoveToProjectViewModel> viewModel, PelloraUI::ComponentTheme theme,
                                std::shared_ptr<PosterStoreProtocol> posters);

    const MoveToProjectViewModel& viewModel() const { return *viewModel_; }
    PelloraUI::PelloraGroupView* group() const { return group_; }
    PelloraUI::PelloraFootnote* footnote() const { return footnote_; }
    PelloraUI::PelloraFieldRow* nameRow();
    PelloraUI::PelloraButton* cancelButton() const { return cancelItem_.button; }
    PelloraUI::PelloraToaster* toaster() const { return toaster_; }

protected:
    void viewDidLoad() override;

private:
    void render(const MoveToProjectViewModel::State& state);
    PelloraUI::PelloraRow videoRow(const MoveToProjectViewModel::Row& row, const MoveToProjectViewModel::State& state);
    ImageLoads<QString>& covers();

    std::shared_ptr<MoveToProjectViewModel> viewModel_;
    PelloraUI::ComponentTheme theme_;
    std::shared_ptr<PosterStoreProtocol> posters_;
    PelloraUI::PelloraGroupView* group_;
    PelloraUI::PelloraFootnote* footnote_;
    PelloraUI::PelloraToaster* toaster_;
    PelloraUI::PelloraFieldRow* nameRow_ = nullptr;
    SheetBarItem cancelItem_;
    std::optional<ImageLoads<QString>> covers_;
    std::optional<MoveToProjectViewModel::State> drawn_;
};

} // namespace Pellora
