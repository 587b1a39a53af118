#pragma once
// Sheets: PelloraSheet makes a view controller a page sheet with the caller's detents and
// a grabber, or with one detent fitted to a PelloraFittedSheetView inside it.
// PelloraFittedSheetView is the content of such short sheets: a scrolling story column
// (artwork, title, text) over a column of actions pinned 8 points above the bottom; it
// tells the height it needs at a width. Main thread.
//
//     auto* content = new PelloraFittedSheetView({art, title, text}, title, {allow, later}, 12);
//     PelloraSheet::configureFitted(controller, content, presenter);
//     presenter->present(controller, true);

#include "platform/ui/ScrollView.h"
#include "platform/ui/SheetPresentationController.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/parts/StackView.h"

#include <vector>

namespace PelloraUI {

class PelloraFittedSheetView;

namespace PelloraSheet {
void configure(ui::ViewController* viewController, std::vector<ui::SheetPresentationController::Detent> detents);
void configureFitted(ui::ViewController* viewController, PelloraFittedSheetView* fittedView,
                     ui::ViewController* presenter);
// The fitted detent's height for a resolution context (see configureFitted).
std::optional<double> fittedHeight(ui::ViewController* viewController, PelloraFittedSheetView* fittedView,
                                   ui::ViewController* presenter, double maximumDetentValue);
} // namespace PelloraSheet

struct PelloraFittedSheetStyle {
    double topInset = 20;
    double sideInset = 20;
    double storySpacing = 16;
    double titleSpacing = 8;
    double storyBottom = 16;
    double actionsBottom = 8;
};

class PelloraFittedSheetView : public ui::View {
public:
    PelloraFittedSheetView(std::vector<QWidget*> storyViews, QWidget* titleView, std::vector<QWidget*> actionViews,
                           double actionSpacing);

    // The height the view needs at `width`.
    double fittingHeight(double width) const;
    ui::StackView* story() const { return story_; }
    ui::StackView* actions() const { return actions_; }
    ui::ScrollView* scroll() const { return scroll_; }

protected:
    void layoutSubviews() override;

private:
    PelloraFittedSheetStyle style_;
    ui::StackView* story_;
    ui::StackView* actions_;
    ui::ScrollView* scroll_;
};

} // namespace PelloraUI
