/*
 * Hosts a ResultPanel in a vertically scrolling page and keeps it in step with the shared model.
 * viewDidLoad builds the page and binds it to the model's states; render hands the made picture to
 * the panel and asks for a layout, and layOut then sizes the scrolled content from the height the
 * panel wants. The panel object outlives its view, so the destructor brings the view down first.
 */
#include "YDCreateOverlay/screens/BatchDetailViewController.h"

#include "YDCreateOverlay/panels/ResultPanel.h"
#include "YDCreateOverlay/screens/OverlayCropViewController.h"
#include "YDCreateOverlay/screens/SheetDismissal.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/parts/StackView.h"

namespace YDCreateOverlay {

namespace {
constexpr double detailTop = 12;
constexpr double detailBottom = 16;
constexpr double detailSides = 16;
} // namespace

// Members are built in the order the header declares them: panel_ reads the member viewModel_,
// because the parameter has been moved from by then, and gets style before style_ takes it by
// move.
BatchDetailViewController::BatchDetailViewController(std::shared_ptr<CreateOverlayViewModel> viewModel,
                                                     CreateOverlayStyle style)
    : viewModel_(std::move(viewModel)), panel_(std::make_unique<ResultPanel>(viewModel_, style)), style_(std::move(style))
{
    panelView_ = panel_->view;
}

BatchDetailViewController::~BatchDetailViewController()
{
    // The view goes first: its controls call into the panel.
    delete viewIfLoaded();
    // Still set and without a parent means the page did not take the panel's view in, so it has to
    // be deleted here.
    if (panelView_ && !panelView_->parent())
        delete panelView_.data();
}

void BatchDetailViewController::loadView()
{
    auto* root = new ui::LayoutCallbackView;
    root->onLayout = [this] { layOut(); };
    setView(root);
}

void BatchDetailViewController::viewDidLoad()
{
    auto* root = static_cast<ui::View*>(view());
    root->setBackgroundColor(style_.colors.background);
    panel_->setUp([this] { showCrop(this, viewModel_, style_); });
    scroll_ = new ui::ScrollView(root);
    scroll_->setAlwaysBounceVertical(true);
    scroll_->setKeyboardDismissMode(ui::KeyboardDismissMode::interactive);
    panel_->view->setParent(scroll_->contentView());
    bind(viewModel_->statePublisher().receiveOnMain().removeDuplicates(),
         [this](const CreateOverlayViewModel::State& state) { render(state); });
}

void BatchDetailViewController::layOut()
{
    QWidget* root = view();
    ui::setFrame(scroll_, QRectF(0, 0, root->width(), root->height()));
    const double width = std::max(0.0, root->width() - 2 * detailSides);
    // Example: a root 390 wide gives the panel 358; if it then wants a height of 400, the content
    // is 12 + 400 + 16 = 428 high.
    const double height = panel_->view->sizeThatFits(QSizeF(width, 0)).height();
    ui::setFrame(panel_->view, QRectF(detailSides, detailTop, width, height));
    scroll_->setContentSize(QSizeF(root->width(), detailTop + height + detailBottom));
}

void BatchDetailViewController::render(const CreateOverlayViewModel::State& state)
{
    if (!state.batches || !state.batches->detail || !state.batches->detail->made)
        return;
    ++renders_;
    panel_->render(*state.batches->detail->made, state);
    if (QWidget* root = viewIfLoaded())
        static_cast<ui::View*>(root)->setNeedsLayout();
}

void BatchDetailViewController::viewDidDisappear(bool)
{
    auto* navigation = dynamic_cast<ui::NavigationController*>(parentViewController());
    // Tested first: leaving the stack closes the detail and returns, so cancelWork is kept for a
    // dismissal of the whole stack with this screen still in it.
    if (isMovingFromParent()) {
        viewModel_->closeDetail();
        return;
    }
    if (navigation && navigation->isBeingDismissed())
        viewModel_->cancelWork();
}

bool BatchDetailViewController::accessibilityPerformEscape() { return goBack(this); }

} // namespace YDCreateOverlay
