#pragma once
// The new hook sheet: the take an edit opens with now, the other takes of its first
// line to pick from, the name the copy will get, and "Make Hook"; a state view while the
// edit is read, when it is not finished, has no other takes, or could not be read.
//
//   auto* screen = new NewHookViewController(model, theme, posters);
//
// Main thread only. While the copy is made the rows take no taps, "Cancel" does nothing
// and the sheet cannot be swiped away.

#include "Pellora/services/ImageLoads.h"
#include "Pellora/services/PosterStore.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraFootnote.h"
#include "PelloraUI/lists/PelloraGroupView.h"
#include "PelloraUI/mascot/PelloraStateView.h"
#include "YDAutoEdits/models/NewHookViewModel.h"
#include "platform/ui/ViewController.h"

namespace Pellora {

class NewHookViewController final : public ui::ViewController {
public:
    NewHookViewController(std::shared_ptr<YDAutoEdits::NewHookViewModel> viewModel,
                          const PelloraUI::ComponentTheme& theme, std::shared_ptr<PosterStoreProtocol> posters);

    PelloraUI::PelloraGroupView* current() const { return current_; }
    PelloraUI::PelloraGroupView* others() const { return others_; }
    PelloraUI::PelloraFootnote* copyName() const { return copyName_; }
    PelloraUI::PelloraButton* button() const { return button_; }
    PelloraUI::PelloraStateView* status() const { return status_; }
    bool isCancelEnabled() const { return cancelEnabled_; }

    // The poster placeholder tone: the clip id's first two characters as hexadecimal.
    static int placeholderTone(const QString& clipId);

protected:
    void viewDidLoad() override;

private:
    void layOut();
    void render(const YDAutoEdits::NewHookViewModel::State& state);
    void renderStatus(const YDAutoEdits::NewHookViewModel::State::Phase& phase);
    PelloraUI::PelloraRow takeRow(const YDAutoEdits::HookTake& take, QString title);
    ImageLoads<QString>& posterLoads();

    std::shared_ptr<YDAutoEdits::NewHookViewModel> viewModel_;
    PelloraUI::ComponentTheme theme_;
    std::shared_ptr<PosterStoreProtocol> posters_;
    PelloraUI::PelloraGroupView* current_;
    PelloraUI::PelloraGroupView* others_;
    PelloraUI::PelloraFootnote* copyName_;
    PelloraUI::PelloraButton* button_;
    PelloraUI::PelloraStateView* status_;
    ui::StackView* story_ = nullptr;
    bool cancelEnabled_ = true;
    ui::SubscriptionBag subscriptions_;
    std::optional<ImageLoads<QString>> posterLoads_;
};

} // namespace Pellora
