#pragma once
// The tag picker: a field that makes a new tag on Return, every library tag as a row
// marked with how many of the selected clips carry it (a check on all, a dash on some),
// and two notes. Taps choose; Done writes every choice in one go; Cancel drops them.
//
//   auto* screen = new TagsViewController(model, theme);
//
// Main thread only.

#include "Pellora/common/SheetBarItem.h"
#include "Pellora/project/TagsViewModel.h"
#include "PelloraUI/controls/PelloraTextField.h"
#include "PelloraUI/lists/PelloraGroupView.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "PelloraUI/sheets/PelloraToastWindow.h"
#include "platform/ui/ViewController.h"

namespace Pellora {

class TagsViewController final : public ui::ViewController {
public:
    TagsViewController(std::shared_ptr<TagsViewModel> viewModel, PelloraUI::ComponentTheme theme);

    const TagsViewModel& viewModel() const { return *viewModel_; }
    PelloraUI::PelloraTextField* field() const { return field_; }
    PelloraUI::PelloraGroupView* group() const { return group_; }
    PelloraUI::PelloraToaster* toaster() const { return toaster_; }
    PelloraUI::PelloraButton* doneButton() const { return doneItem_.button; }

protected:
    void viewDidLoad() override;

private:
    void render(const TagsViewModel::State& state);

    std::shared_ptr<TagsViewModel> viewModel_;
    PelloraUI::ComponentTheme theme_;
    PelloraUI::PelloraTextField* field_;
    PelloraUI::PelloraGroupView* group_;
    PelloraUI::PelloraToaster* toaster_;
    SheetBarItem doneItem_;
    std::optional<TagsViewModel::State> drawn_;
};

} // namespace Pellora
