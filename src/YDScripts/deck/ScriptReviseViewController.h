#pragma once
// The revise sheet of a script deck: Cancel and the title ("Rewrite 2 lines", "Remix"),
// for a remix one tick row per script that may be mixed in, the instructions (300
// characters at most, a longer change refused whole), the deck's notice, and the send
// button. It keeps no state: it draws the deck model's open revise and sends every
// action to that model. The deck presents it while a revise is open and dismisses it
// when the revise ends; swiping it away (or Escape) closes the revise, and while a
// revise is being sent it cannot be swiped away.
//
//   auto* sheet = new ScriptReviseViewController(deckModel, style);
//   sheet->view();
//   sheet->render(state);
//
// Main thread only.

#include "YDScripts/views/ScriptsSheetController.h"
#include "YDScripts/deck/ScriptSetViewModel.h"

#include <QUuid>

#include <map>
#include <memory>

namespace PelloraUI {
class ScriptsTextView;
}

namespace YDScripts {

class ScriptsButton;
class ScriptsStack;
class SheetHeaderView;
class TickRow;

class ScriptReviseViewController : public ScriptsSheetController {
public:
    static constexpr double stackSpacing = 12;
    static constexpr double sourcesSpacing = 6;
    static constexpr double topInset = 8;
    static constexpr double sideInset = 16;
    static constexpr double bottomInset = 12;
    static constexpr double rewriteHeight = 280;
    static constexpr double remixHeight = 420;

    ScriptReviseViewController(std::shared_ptr<ScriptSetViewModel> viewModel, ScriptsStyle style);

    const std::shared_ptr<ScriptSetViewModel> viewModel;

    // Draws the open revise of `state`; a state without one changes nothing.
    void render(const ScriptSetViewModel::State& state);
    // The height the sheet's column needs `width` wide, its instructions at their least:
    // its resting height grows to it where a large text size makes it taller than 280
    // (420 for a remix).
    double fittedHeight(double width) const;

    SheetHeaderView* header() const { return header_; }
    ScriptsStack* sources() const { return sources_; }
    const std::map<QUuid, TickRow*>& sourceRows() const { return sourceRows_; }
    PelloraUI::ScriptsTextView* instructions() const { return instructions_; }
    ScriptsButton* send() const { return send_; }

protected:
    void viewDidLoad() override;

private:
    void layOut() override;
    void sheetDidDismiss(ui::SheetPresentationController*) override;

    SheetHeaderView* header_;
    ScriptsStack* sources_;
    std::map<QUuid, TickRow*> sourceRows_;
    PelloraUI::ScriptsTextView* instructions_;
    ScriptsButton* send_;
};

} // namespace YDScripts
