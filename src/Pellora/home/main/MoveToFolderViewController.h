#pragma once
// The move-to-folder sheet: "Your videos" and every folder as rows (indented by depth,
// the places that cannot take the subject dimmed, "Here now" where it sits, a check on
// the chosen one), a "New folder" row, and the move button under them.
//
//   auto* screen = new MoveToFolderViewController(model, theme);
//   auto* sheet = new PelloraUI::PelloraNavigationController(theme, screen, false, false);
//
// Main thread only. While a folder is made or the move runs, Cancel and the rows are off
// and the sheet cannot be swiped away.

#include "Pellora/home/main/MoveToFolderViewModel.h"
#include "Pellora/common/SheetBarItem.h"
#include "PelloraUI/lists/PelloraGroupView.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "PelloraUI/sheets/PelloraToastWindow.h"
#include "platform/ui/ViewController.h"

namespace Pellora {

class MoveToFolderViewController final : public ui::ViewController {
public:
    MoveToFolderViewController(std::shared_ptr<MoveToFolderViewModel> viewModel, PelloraUI::ComponentTheme theme);

    const MoveToFolderViewModel& viewModel() const { return *viewModel_; }
    PelloraUI::PelloraGroupView* group() const { return group_; }
    PelloraUI::PelloraButton* moveButton() const { return moveButton_; }
    PelloraUI::PelloraButton* cancelButton() const { return cancelItem_.button; }
    PelloraUI::PelloraToaster* toaster() const { return toaster_; }

protected:
    void viewDidLoad() override;

private:
    void render(const MoveToFolderViewModel::State& state);
    PelloraUI::PelloraRow placeRow(const MoveToFolderViewModel::Row& row, const MoveToFolderViewModel::State& state);
    PelloraUI::PelloraRow newFolderRow(MoveToFolderViewModel::Phase phase);

    std::shared_ptr<MoveToFolderViewModel> viewModel_;
    PelloraUI::ComponentTheme theme_;
    PelloraUI::PelloraGroupView* group_;
    PelloraUI::PelloraToaster* toaster_;
    PelloraUI::PelloraButton* moveButton_;
    SheetBarItem cancelItem_;
    std::optional<MoveToFolderViewModel::State> drawn_;
};

} // namespace Pellora
