#pragma once
// AutoEditViewController: the sheet in which an auto edit is set up before the service
// cuts it: what will be cut (or, for a re-cut, where it starts), the video to edit like,
// the cutting options, the entry to the advanced options and the start button. It holds
// nothing of its own beyond what it shows: it draws the auto-edit model's state with the
// user's overlays, hands the reference library's items to the model, and turns every tap
// into one model operation; navigation runs through the model's router.
//
//   auto* sheet = new AutoEditViewController({.viewModel = model, .overlays = overlays, ...});
//   sheet->navigationItem().title = tr("Auto Edit");   // the factory does this
//
// Main thread only. Every subscription and row action holds the sheet weakly.

#include "Pellora/autoedit/AutoEditWords.h"
#include "Pellora/services/ImageLoads.h"
#include "Pellora/common/overlays-seam/OverlaysClientProtocol.h"
#include "Pellora/autoedit/RecutStartCard.h"
#include "Pellora/autoedit/ReferenceLibrary.h"
#include "Pellora/basics/RemoteSetting.h"
#include "PelloraUI/lists/PelloraGroupView.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "RUZadedaDUR/SignedImages.h"
#include "YDAutoEdits/models/AutoEditViewModel.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Pellora {

class AutoEditViewController : public ui::ViewController {
public:
    struct Inputs {
        std::shared_ptr<YDAutoEdits::AutoEditViewModel> viewModel;
        std::shared_ptr<OverlaysClientProtocol> overlays;
        std::shared_ptr<ReferenceLibrary> references;
        std::shared_ptr<RUZadedaDUR::SignedImageCache> posters; // may be null: no posters
        RemoteSetting<bool> editsLikeAVideo;
        YDDesignSystem::ComponentTheme theme;
        std::function<void()> openOverlays;
        std::function<void()> openReferences;
    };

    explicit AutoEditViewController(Inputs inputs);
    ~AutoEditViewController() override;

    YDAutoEdits::AutoEditViewModel& viewModel() const { return *inputs_.viewModel; }
    PelloraUI::PelloraLabel* summary() const { return summary_; }
    PelloraUI::PelloraLabel* subtitle() const { return subtitle_; }
    QWidget* joinedNote() const { return joined_; }
    QWidget* startSection() const { return startSection_; }
    RecutStartCard* thisVersion() const { return thisVersion_; }
    RecutStartCard* allTakes() const { return allTakes_; }
    PelloraUI::PelloraGroupView* reference() const { return reference_; }
    PelloraUI::PelloraGroupView* options() const { return options_; }
    PelloraUI::PelloraGroupView* advanced() const { return advanced_; }
    PelloraUI::PelloraButton* button() const { return button_; }
    PelloraUI::PelloraLabel* line() const { return line_; }
    bool readsReferences() const { return readsReferences_; }
    // How often the reference group was rebuilt.
    int referenceDraws() const { return referenceDraws_; }

protected:
    void viewDidLoad() override;

private:
    void buildTree(ui::View* root);
    void applyGate(bool on);
    void render(const YDAutoEdits::AutoEditViewModel::State& state, const PelloraCore::OverlaysState& overlays);
    void drawCards(const std::optional<YDAutoEdits::RecutChoice>& recut, bool isWorking);
    void drawReferenceGroup();
    void libraryToModel(const ReferenceLibrary::State& library);
    void tapThisVersion();
    void tapAllTakes();
    void tapButton();

    Inputs inputs_;
    QPointer<PelloraUI::PelloraLabel> summary_;
    QPointer<PelloraUI::PelloraLabel> subtitle_;
    QPointer<RecutStartCard> thisVersion_;
    QPointer<RecutStartCard> allTakes_;
    QPointer<PelloraUI::PelloraGroupView> reference_;
    QPointer<PelloraUI::PelloraGroupView> options_;
    QPointer<PelloraUI::PelloraGroupView> advanced_;
    QPointer<PelloraUI::PelloraButton> button_;
    QPointer<PelloraUI::PelloraLabel> line_;
    QPointer<QWidget> joined_;
    QPointer<QWidget> startSection_;
    bool readsReferences_ = false;
    AutoEditWords::Offer::Action buttonAction_ = AutoEditWords::Offer::Action::make;
    std::unique_ptr<ImageLoads<QString>> posterLoads_;
    int referenceDraws_ = 0;
    std::vector<runtime::AnyCancellable> subscriptions_;
};

} // namespace Pellora
