#pragma once
// The block at the top of a video's screen: the video's script as the teleprompter shows
// it, and, while script writing is on, the video's scripts entry: the card that writes
// scripts, the video's product, how many more scripts are saved and a link to write more.
// The screen hands it the script whenever it changes; the panel follows the entry's state
// and the script-writing gate on its own once it is first shown.
//
//   auto* panel = new ProjectScriptPanel(theme, scripts, writesScripts, [model] { model->editScript(); });
//   panel->setScript(project.script);
//
// Main thread only. Actions and handlers hold the panel weakly.

#include "Pellora/basics/RemoteSetting.h"
#include "Pellora/scripts/ScriptsFactory.h"
#include "PelloraUI/cells/PelloraScriptCard.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/rows/PelloraCardView.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/ui/View.h"
#include "platform/ui/parts/StackView.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Pellora {

class ProjectScriptPanel final : public ui::View {
public:
    using Entry = YDScripts::ScriptsEntryViewModel::State;

    ProjectScriptPanel(const YDDesignSystem::ComponentTheme& theme, std::shared_ptr<ScriptsFactory::ProjectScripts> scripts,
                       RemoteSetting<bool> writesScripts, std::function<void()> editScript);

    void setScript(const std::optional<QString>& script);
    // The first time the panel is in a window it starts the entry and follows the gate and
    // the entry's state (a later leave changes nothing).
    void didMoveToWindow();

    QSizeF sizeThatFits(const QSizeF& size) const override { return stack_->sizeThatFits(size); }

    const std::shared_ptr<ScriptsFactory::ProjectScripts> scripts;
    const RemoteSetting<bool> writesScripts;
    // Called when the entry's state or the gate changed what shows (the host measures the
    // panel again).
    std::function<void()> redrawn;
    bool isGateOn() const { return isGateOn_; }
    const std::optional<QString>& script() const { return script_; }

    PelloraUI::PelloraScriptCard* scriptCard() const { return scriptCard_; }
    PelloraUI::PelloraCardView* writeCard() const { return writeCard_; }
    PelloraUI::PelloraCardView* productCard() const { return productCard_; }
    PelloraUI::PelloraLabel* productName() const { return productName_; }
    PelloraUI::PelloraButton* editProduct() const { return editProduct_; }
    PelloraUI::PelloraButton* moreSaved() const { return moreSaved_; }
    PelloraUI::PelloraButton* writeScripts() const { return writeScripts_; }
    ui::StackView* links() const { return links_; }
    ui::StackView* linksRow() const { return linksRow_; }
    bool isFollowing() const { return !subscriptions_.empty(); }

protected:
    void layoutSubviews() override { ui::setFrame(stack_, bounds()); }
    void showEvent(QShowEvent* event) override;

private:
    PelloraUI::PelloraCardView* makeWriteCard(const YDDesignSystem::ComponentTheme& theme);
    void showEntry(const std::optional<Entry>& entry);
    void gateChanged(bool on);
    void startEntry();
    void placeLinks();
    std::optional<Entry> currentEntry() const;

    std::function<void()> editScript_;
    bool isGateOn_ = false;
    PelloraUI::PelloraScriptCard* scriptCard_ = nullptr;
    PelloraUI::PelloraCardView* writeCard_ = nullptr;
    PelloraUI::PelloraCardView* productCard_ = nullptr;
    PelloraUI::PelloraLabel* productName_ = nullptr;
    PelloraUI::PelloraButton* editProduct_ = nullptr;
    PelloraUI::PelloraButton* moreSaved_ = nullptr;
    PelloraUI::PelloraButton* writeScripts_ = nullptr;
    ui::StackView* links_ = nullptr;
    ui::StackView* linksRow_ = nullptr;
    ui::StackView* stack_ = nullptr;
    std::optional<QString> script_;
    std::vector<runtime::AnyCancellable> subscriptions_;
};

} // namespace Pellora
