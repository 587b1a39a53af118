#pragma once
// The scripts entry card of a video: the product the scripts are for (or Add Product),
// the write row (Write Scripts with the count menu at its end), the line naming the
// product fields still needed, the failure text, and the links to choose frameworks and
// to the further saved scripts. It draws the entry model's states and sends every click
// to it; until the context has come it shows the write row dimmed and nothing else, and
// it takes no room while scripts are unavailable.
//
//   auto* entry = new ScriptsEntryView(scripts->viewModel, scripts->style);
//
// The view never starts the model (the host does). Main thread only.

#include "YDScripts/ScriptsEntryViewModel.h"
#include "YDScripts/views/ScriptsStyle.h"
#include "YDScripts/views/ScriptsStack.h"
#include "platform/ui/parts/Label.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>

namespace YDScripts {

class ScriptsButton;

class ScriptsEntryView final : public ui::View {
public:
    static constexpr double spacing = 8;
    static constexpr double afterProduct = 12;
    static constexpr double productSpacing = 12;
    static constexpr double keySpacing = 2;
    static constexpr double writeRowMinimumHeight = 52;
    static constexpr double dimmedAlpha = 0.6;

    ScriptsEntryView(std::shared_ptr<ScriptsEntryViewModel> viewModel, ScriptsStyle style);

    const std::shared_ptr<ScriptsEntryViewModel> viewModel;
    const ScriptsStyle style;

    // Draws a state (the view does so for each new state of its model).
    void render(const ScriptsEntryViewModel::State& state);

    ui::Label* productKey() const { return productKey_; }
    ui::Label* productName() const { return productName_; }
    QWidget* productRow() const { return productRow_; }
    ScriptsButton* editProduct() const { return editProduct_; }
    ScriptsButton* addProduct() const { return addProduct_; }
    ui::View* writeRow() const { return writeRow_; }
    ScriptsButton* write() const { return write_; }
    ScriptsButton* count() const { return count_; }
    ScriptsButton* needs() const { return needs_; }
    ui::Label* notice() const { return notice_; }
    ScriptsButton* chooseFrameworks() const { return chooseFrameworks_; }
    ScriptsButton* moreSaved() const { return moreSaved_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    ScriptsStack* card_;
    ui::Label* productKey_;
    ui::Label* productName_;
    ScriptsStack* productRow_;
    ScriptsButton* editProduct_;
    ScriptsButton* addProduct_;
    ui::View* writeRow_;
    ScriptsButton* write_;
    ScriptsButton* count_;
    ScriptsButton* needs_;
    ui::Label* notice_;
    ScriptsButton* chooseFrameworks_;
    ScriptsButton* moreSaved_;
    std::optional<ScriptsEntryViewModel::State> drawn_;
};

} // namespace YDScripts
