/*
 * Fits a page sheet to its content. configureFitted() installs one custom detent whose resolver
 * calls fittedHeight(), which asks the content view for fittingHeight() at the sheet's width. The
 * view measures its two stacks there and again in layoutSubviews() with the same insets, so the
 * two methods must change together.
 */
#include "PelloraUI/sheets/PelloraSheet.h"

#include <QPointer>

namespace PelloraUI {

namespace PelloraSheet {

void configure(ui::ViewController* viewController, std::vector<ui::SheetPresentationController::Detent> detents)
{
    ui::SheetPresentationController::configurePageSheet(viewController, std::move(detents));
}

std::optional<double> fittedHeight(ui::ViewController* viewController, PelloraFittedSheetView* fittedView,
                                   ui::ViewController* presenter, double maximumDetentValue)
{
    // Without a controller or content there is nothing to measure, so the sheet takes the full
    // height on offer.
    if (!viewController || !fittedView)
        return maximumDetentValue;
    // The height depends on the width. While the sheet's own view is unloaded or has no width yet,
    // the presenter's width stands in.
    double width = 0;
    if (QWidget* view = viewController->viewIfLoaded(); view && view->width() > 0)
        width = view->width();
    else if (presenter)
        width = presenter->view()->width();
    viewController->view();
    return std::min(fittedView->fittingHeight(width), maximumDetentValue);
}

void configureFitted(ui::ViewController* viewController, PelloraFittedSheetView* fittedView,
                     ui::ViewController* presenter)
{
    // The resolver holds all three objects weakly, as it may run after one is gone; a destroyed
    // controller or content view reaches fittedHeight() as null.
    auto detent = ui::SheetPresentationController::Detent::custom(
        QString(), [controller = QPointer<ui::ViewController>(viewController),
                    fitted = QPointer<PelloraFittedSheetView>(fittedView),
                    presenting = QPointer<ui::ViewController>(presenter)](
                       const ui::SheetPresentationController::DetentResolutionContext& context) {
            return fittedHeight(controller, fitted, presenting, context.maximumDetentValue);
        });
    configure(viewController, {detent});
}

} // namespace PelloraSheet

PelloraFittedSheetView::PelloraFittedSheetView(std::vector<QWidget*> storyViews, QWidget* titleView,
                                               std::vector<QWidget*> actionViews, double actionSpacing)
    : story_(new ui::StackView()), actions_(new ui::StackView()), scroll_(new ui::ScrollView(this))
{
    story_->setAxis(ui::StackView::Axis::vertical);
    story_->setSpacing(style_.storySpacing);
    for (QWidget* view : storyViews)
        story_->addArrangedSubview(view);
    if (titleView)
        story_->setCustomSpacing(style_.titleSpacing, titleView);
    actions_->setAxis(ui::StackView::Axis::vertical);
    actions_->setSpacing(actionSpacing);
    for (QWidget* view : actionViews)
        actions_->addArrangedSubview(view);
    scroll_->setAlwaysBounceVertical(false);
    // Only the story goes into the scroll view. The actions are children of this view, so they
    // stay put while the story scrolls.
    ui::addSubview(scroll_->contentView(), story_);
    ui::addSubview(this, actions_);
}

// With a story of 200 and actions of 100 the result is 20 + 200 + 16 + 100 + 8 = 344. At that
// height layoutSubviews() gives the scroll view 216, exactly its content height, so nothing needs
// to scroll.
double PelloraFittedSheetView::fittingHeight(double width) const
{
    const double inner = width - 2 * style_.sideInset;
    const double story = story_->arrangedSubviews().empty() ? 0 : story_->sizeThatFits(QSizeF(inner, 0)).height();
    const double actions = actions_->arrangedSubviews().empty() ? 0 : actions_->sizeThatFits(QSizeF(inner, 0)).height();
    return style_.topInset + story + style_.storyBottom + actions + style_.actionsBottom;
}

void PelloraFittedSheetView::layoutSubviews()
{
    const double inner = std::max(0.0, width() - 2 * style_.sideInset);
    const double actions = actions_->arrangedSubviews().empty() ? 0 : actions_->sizeThatFits(QSizeF(inner, 0)).height();
    // The actions are placed first, up from the bottom edge; the scroll view gets what is left,
    // down to zero on a very low sheet.
    const double actionsTop = height() - style_.actionsBottom - actions;
    ui::setFrame(actions_, QRectF(style_.sideInset, actionsTop, inner, actions));
    ui::setFrame(scroll_, QRectF(0, style_.topInset, width(), std::max(0.0, actionsTop - style_.topInset)));
    const double story = story_->arrangedSubviews().empty() ? 0 : story_->sizeThatFits(QSizeF(inner, 0)).height();
    ui::setFrame(story_, QRectF(style_.sideInset, 0, inner, story));
    scroll_->setContentSize(QSizeF(width(), story + style_.storyBottom));
}

} // namespace PelloraUI
