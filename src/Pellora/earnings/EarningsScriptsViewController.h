#pragma once
// EarningsScriptsViewController: "Scripts", every usable promo script under category
// chips ("All" and one per category the service uses, in order of first appearance). It
// follows the chosen chip, the saved city and the recorded scripts together and draws
// the chosen category's rows; a tap opens the script.
//
//   navigation->pushViewController(new EarningsScriptsViewController(model, theme), true);
//
// Main thread only. Every closure holds the screen weakly.

#include "Pellora/earnings/EarningsScriptRow.h"
#include "Pellora/earnings/EarningsScriptsViewModel.h"
#include "PelloraUI/controls/PelloraChip.h"
#include "PelloraUI/controls/PelloraChipBar.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/parts/StackView.h"

#include <memory>
#include <vector>

namespace Pellora {

class EarningsScriptsViewController final : public ui::ViewController {
public:
    EarningsScriptsViewController(std::shared_ptr<EarningsScriptsViewModel> viewModel, YDDesignSystem::ComponentTheme theme);

    const std::shared_ptr<EarningsScriptsViewModel>& viewModel() const { return viewModel_; }
    PelloraUI::PelloraChipBar* chips() const { return chips_; }
    const std::vector<PelloraUI::PelloraChip*>& chipViews() const { return chipViews_; }
    std::vector<EarningsScriptRow*> rowViews() const;

    void update(const EarningsScripts::Category& selected, const std::optional<QString>& city,
                const QSet<QString>& recorded);

protected:
    void viewDidLoad() override;

private:
    void draw(const std::vector<EarningsScripts::Category>& categories, const EarningsScripts::Category& selected,
              const std::vector<EarningsScriptsViewModel::Row>& rows);

    std::shared_ptr<EarningsScriptsViewModel> viewModel_;
    YDDesignSystem::ComponentTheme theme_;
    ui::ScrollView* content_ = nullptr;
    PelloraUI::PelloraChipBar* chips_ = nullptr;
    ui::StackView* rows_ = nullptr;
    std::vector<EarningsScripts::Category> drawnCategories_;
    std::vector<PelloraUI::PelloraChip*> chipViews_;
};

} // namespace Pellora
