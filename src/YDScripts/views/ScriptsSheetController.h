#pragma once
// What the scripts' sheets share (a deck's revise, the product card's brief): the screen's
// own root view, laid out by `layOut` on every pass, the notice line in the problem
// colour, and the sheet's delegate while the screen is in a sheet, so that swiping it away
// (or Escape) reaches the screen's `sheetDidDismiss`.
//
//   class BriefViewController : public ScriptsSheetController {
//       void viewDidLoad() override { ScriptsSheetController::viewDidLoad(); ... }
//       void layOut() override;
//       void sheetDidDismiss(ui::SheetPresentationController*) override;
//   };
//
// Main thread only.

#include "YDScripts/views/ScriptsButton.h"
#include "YDScripts/views/ScriptsStyle.h"
#include "platform/ui/SheetPresentationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/parts/Label.h"

namespace YDScripts {

class ScriptsSheetController : public ui::ViewController, private ui::SheetPresentationControllerDelegate {
public:
    const ScriptsStyle style;

    ui::Label* notice() const { return notice_; }

protected:
    explicit ScriptsSheetController(ScriptsStyle style);
    ~ScriptsSheetController() override;

    // The screen's own root view, made in place of the plain one (which nothing would own).
    void loadView() override;
    // Hands the root view's layout to `layOut` and takes the sheet's delegate.
    void viewDidLoad() override;
    virtual void layOut() = 0;

    // The look of the sheet's one action (Send, Fill): filled in the accent, large.
    static ScriptsButton::Configuration actionLook(const ScriptsStyle& style);

private:
    ui::Label* notice_;
};

} // namespace YDScripts
