#pragma once
// The brief sheet over the product card: a header with "Cancel" and the title "Paste a
// Brief", the text view the creator pastes a brief into, the notice, and "Fill", which
// asks the service to fill the card from the brief. It shares the product card's model
// and never follows it itself: the product card screen makes it, presents it, draws
// each state into it (`render`) and dismisses it when the brief closes.
//
//   auto* sheet = new BriefViewController(model, style);
//   sheet->view();
//   sheet->render(model->state());
//
// The brief holds 8000 characters: a change past them is refused whole. Dragging the
// sheet away (or Escape) closes the brief; neither works while the fill runs. Main thread
// only.

#include "YDScripts/views/ScriptsSheetController.h"
#include "YDScripts/setup/ProductCardViewModel.h"

#include <memory>

namespace PelloraUI {
class ScriptsTextView;
}

namespace YDScripts {

class ScriptsButton;
class SheetHeaderView;

class BriefViewController : public ScriptsSheetController {
public:
    static constexpr double stackSpacing = 12;
    static constexpr double topInset = 8;
    static constexpr double sideInset = 16;
    static constexpr double bottomInset = 12;
    static constexpr double textMinimumHeight = 160;

    BriefViewController(std::shared_ptr<ProductCardViewModel> viewModel, ScriptsStyle style);

    const std::shared_ptr<ProductCardViewModel> viewModel;

    void render(const ProductCardViewModel::State& state);
    // The height the sheet's column needs `width` wide, its text at its least: the sheet
    // rests at half the window, or at this where a large text size makes it taller.
    double fittedHeight(double width) const;

    SheetHeaderView* header() const { return header_; }
    PelloraUI::ScriptsTextView* text() const { return text_; }
    ScriptsButton* fill() const { return fill_; }

protected:
    void viewDidLoad() override;

private:
    void sheetDidDismiss(ui::SheetPresentationController*) override;
    void layOut() override;

    SheetHeaderView* header_;
    PelloraUI::ScriptsTextView* text_;
    ScriptsButton* fill_;
};

} // namespace YDScripts
