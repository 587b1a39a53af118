#pragma once
// The framework choice screen: "Pick for Me" (the service chooses), the limit line, and
// one tick row per offered framework in the service's order, with the editors of a
// framework's extra fields indented under its row while it is ticked; "Done" in the bar.
// At most three frameworks can be ticked: past that the other rows dim and take no
// clicks. It draws its model's states and sends each change to it; values typed for a
// framework stay when it is unticked. The presenter closes the sheet after "Done".
//
//   auto* screen = new FrameworkChoiceViewController(model, style);
//   presenter->present(host->sheet(screen, {Detent::large()}), true);
//
// Main thread only.

#include "YDScripts/views/ScriptsStyle.h"
#include "YDScripts/setup/FrameworkChoiceViewModel.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/parts/Label.h"
#include "platform/ui/ViewController.h"

#include <map>
#include <memory>

namespace YDScripts {

class ScriptFieldEditor;
class ScriptsStack;
class TickRow;

class FrameworkChoiceViewController : public ui::ViewController {
public:
    static constexpr double spacing = 8;
    static constexpr double afterPickForMe = 16;
    static constexpr double extrasSpacing = 12;
    static constexpr ui::EdgeInsets extrasMargins{4, 12, 12, 0};
    static constexpr double margin = 16;

    FrameworkChoiceViewController(std::shared_ptr<FrameworkChoiceViewModel> viewModel, ScriptsStyle style);

    const std::shared_ptr<FrameworkChoiceViewModel> viewModel;
    const ScriptsStyle style;

    void render(const FrameworkChoiceViewModel::State& state);

    TickRow* pickForMe() const { return pickForMe_; }
    ui::Label* hint() const { return hint_; }
    const std::map<QString, TickRow*>& rows() const { return rows_; }
    const std::map<QString, ScriptsStack*>& extras() const { return extras_; }
    const std::map<QString, std::map<QString, ScriptFieldEditor*>>& editors() const { return editors_; }
    const std::shared_ptr<ui::BarButtonItem>& doneItem() const { return doneItem_; }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    ScriptsStack* makeExtras(const ScriptFrameworkDefinition& framework);

    TickRow* pickForMe_;
    ui::Label* hint_;
    std::map<QString, TickRow*> rows_;
    std::map<QString, ScriptsStack*> extras_;
    std::map<QString, std::map<QString, ScriptFieldEditor*>> editors_;
    std::shared_ptr<ui::BarButtonItem> doneItem_;
};

} // namespace YDScripts
