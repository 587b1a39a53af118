#pragma once
// One batch image on its own: the same result panel that shows single results (the
// picture on its checkerboard, the crop pill, Remove Background, the name), without
// Change Words and Try Again, scrolling 16 points in from the sides. It follows the
// model's state and renders each distinct state that has the detail's made picture
// (others leave the panel as it was). Going back (the back button, Escape) closes the
// detail, keeping its edits on the tile; the sheet going away while it shows ends the
// model's work; a screen pushed over it (the crop screen) does neither. Main thread.
//
//   auto* detail = new BatchDetailViewController(model, style);
//   navigation->pushViewController(detail, true);

#include "YDCreateOverlay/model/CreateOverlayViewModel.h"
#include "YDCreateOverlay/style/CreateOverlayStyle.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <memory>

namespace ui {
class ScrollView;
}

namespace YDCreateOverlay {

class ResultPanel;

class BatchDetailViewController : public ui::ViewController {
public:
    BatchDetailViewController(std::shared_ptr<CreateOverlayViewModel> viewModel, CreateOverlayStyle style);
    ~BatchDetailViewController() override;

    ResultPanel* panel() const { return panel_.get(); }
    ui::ScrollView* scroll() const { return scroll_; }
    // How many states it rendered.
    int renderCount() const { return renders_; }

    void viewDidDisappear(bool animated) override;
    // Escape goes back to the grid, as the back button does: closing the whole sheet from
    // here would drop the picks not saved yet.
    bool accessibilityPerformEscape() override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    void render(const CreateOverlayViewModel::State& state);
    void layOut();

    const std::shared_ptr<CreateOverlayViewModel> viewModel_;
    std::unique_ptr<ResultPanel> panel_;
    // The panel's view, followed: a window that goes first takes it down.
    QPointer<QWidget> panelView_;
    const CreateOverlayStyle style_;
    ui::ScrollView* scroll_ = nullptr;
    int renders_ = 0;
};

} // namespace YDCreateOverlay
