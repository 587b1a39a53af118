#pragma once
// The crop screen of the create-overlay sheet: the whole picture being worked on in the
// crop view with its current crop, five shapes ("Free", "Square", "4:5", "9:16",
// "16:9"), Reset, and Done, which hands the crop and the shape to the model and goes
// back. Going back any other way (the back button, Escape) changes nothing. While it
// shows, its navigation controller's back gesture is off (a drag would move the crop
// window instead); it is put back as it was when the screen leaves. Main thread.
//
//   showCrop(sheetScreen, model, style); // pushes it for the state's made picture, if any

#include "YDCreateOverlay/model/CreateOverlayViewModel.h"
#include "YDCreateOverlay/style/CreateOverlayStyle.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ViewController.h"

#include <QPointer>

#include <memory>
#include <vector>
#include <optional>

namespace YDControls {
class SlidingSegmentedControl;
}
namespace YDVideoEditor {
class PictureCropView;
}
namespace ui {
class Label;
class NavigationController;
class ScrollView;
} // namespace ui

namespace YDCreateOverlay {

class SheetButton;

class OverlayCropViewController : public ui::ViewController {
public:
    OverlayCropViewController(std::shared_ptr<CreateOverlayViewModel> viewModel, CreateOverlayStyle style,
                              CreateOverlayMade made);
    ~OverlayCropViewController() override;

    // The shape of a segment of the shape control, and back.
    static OverlayCropShape shapeAt(std::optional<int> segment);
    static int segmentOf(OverlayCropShape shape);

    YDVideoEditor::PictureCropView* cropView() const { return cropView_; }
    YDControls::SlidingSegmentedControl* shapes() const { return shapes_; }
    SheetButton* reset() const { return reset_; }
    const CreateOverlayMade& made() const { return made_; }

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // Escape goes back as the back button does, changing nothing: closing the whole sheet
    // from here would drop the picture being worked on.
    bool accessibilityPerformEscape() override;

    // Done: the crop and the shape to the model, then back.
    void finish();
    // Reset: the whole picture, unlocked, "Free".
    void resetCrop();

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    ui::NavigationController* navigation() const;
    void layOut();
    void holdBackSwipes();
    void restoreBackSwipes();

    const std::shared_ptr<CreateOverlayViewModel> viewModel_;
    const CreateOverlayStyle style_;
    const CreateOverlayMade made_;
    YDVideoEditor::PictureCropView* cropView_;
    YDControls::SlidingSegmentedControl* shapes_;
    ui::Label* hint_;
    SheetButton* reset_;
    std::shared_ptr<ui::BarButtonItem> done_ = std::make_shared<ui::BarButtonItem>();
    ui::ScrollView* controls_ = nullptr;
    QWidget* controlsStack_ = nullptr;
    // Every part above, followed, so that teardown never touches one already gone.
    std::vector<QPointer<QWidget>> parts_;
    // The back gesture's enabled state, kept while this screen shows.
    std::optional<bool> backSwipes_;
};

// Pushes the crop screen for the picture the state works on, onto `from`'s navigation
// controller, after ending editing in `from`'s view; nothing without a picture or a
// navigation controller.
void showCrop(ui::ViewController* from, const std::shared_ptr<CreateOverlayViewModel>& viewModel,
              const CreateOverlayStyle& style);

} // namespace YDCreateOverlay
