#pragma once
// SearchAndEditorViewController: the "Search & Editor" page over the settings model: the
// "Visual search for new takes" switch (shown only while the gate is on and a choice has
// been read) and, only where the platform films takes, the "Replace Clips" switch. The
// Editor section is built once, when the view loads, if the model says so.
//
//   auto* page = new SearchAndEditorViewController(model, theme);
//
// Main thread only. The page starts no work: the model writes the choice to the service.

#include "Pellora/account/SettingsPageFrame.h"
#include "Pellora/account/SettingsViewModel.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace PelloraUI {
class PelloraFootnote;
class PelloraGroupView;
class PelloraSectionHeader;
}

namespace Pellora {

class SearchAndEditorViewController : public ui::ViewController {
public:
    SearchAndEditorViewController(std::shared_ptr<SettingsViewModel> viewModel, YDDesignSystem::ComponentTheme theme);
    ~SearchAndEditorViewController() override;

    PelloraUI::PelloraSectionHeader* searchHeader() const { return searchHeader_; }
    PelloraUI::PelloraGroupView* searchGroup() const { return searchGroup_; }
    PelloraUI::PelloraFootnote* searchFootnote() const { return searchFootnote_; }
    PelloraUI::PelloraGroupView* editorGroup() const { return editorGroup_; }
    ui::StackView* stack() const { return frame_.stack(); }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void render(const SettingsViewModel::State& state);

    std::shared_ptr<SettingsViewModel> viewModel_;
    YDDesignSystem::ComponentTheme theme_;
    SettingsPageFrame frame_;
    PelloraUI::PelloraSectionHeader* searchHeader_;
    PelloraUI::PelloraGroupView* searchGroup_;
    PelloraUI::PelloraFootnote* searchFootnote_;
    PelloraUI::PelloraGroupView* editorGroup_;
    bool viewMade_ = false;
    bool editorAdded_ = false;
};

} // namespace Pellora
