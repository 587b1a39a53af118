#pragma once
// The export pack sheet: the six videos of one edit as tiles the user switches on and
// off, the quality rows, and one button that exports the chosen videos. While the edit
// is read, or when reading failed, a state view takes the screen's place.
//
//   auto* screen = new ExportPackViewController(model, theme);
//
// Main thread only; every action holds the screen weakly.

#include "Pellora/versions/ExportPackViewModel.h"
#include "Pellora/versions/ExportQualityRows.h"
#include "PelloraUI/cells/PelloraShapeTile.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraFootnote.h"
#include "PelloraUI/mascot/PelloraStateView.h"
#include "platform/ui/ViewController.h"

#include <map>

namespace Pellora {

class ExportPackViewController final : public ui::ViewController {
public:
    ExportPackViewController(std::shared_ptr<ExportPackViewModel> viewModel, const PelloraUI::ComponentTheme& theme);

    PelloraUI::PelloraStateView* status() const { return status_; }
    ui::StackView* content() const { return content_; }
    PelloraUI::PelloraLabel* lede() const { return lede_; }
    PelloraUI::PelloraFootnote* named() const { return named_; }
    ExportQualityRows* quality() const { return quality_; }
    PelloraUI::PelloraButton* button() const { return button_; }
    PelloraUI::PelloraShapeTile* tile(const ExportPackVideo& video) const;

    static QString buttonTitle(int count);

protected:
    void viewDidLoad() override;

private:
    void layOut();
    ui::StackView* makeTileRow(const std::vector<ExportPackVideo>& videos);
    void render(const ExportPackViewModel::State& state);

    std::shared_ptr<ExportPackViewModel> viewModel_;
    PelloraUI::ComponentTheme theme_;
    PelloraUI::PelloraStateView* status_;
    ui::StackView* content_;
    PelloraUI::PelloraLabel* lede_;
    PelloraUI::PelloraFootnote* named_;
    ExportQualityRows* quality_;
    PelloraUI::PelloraButton* button_;
    std::map<ExportPackVideo, PelloraUI::PelloraShapeTile*> tiles_;
    ui::SubscriptionBag subscriptions_;
};

} // namespace Pellora
