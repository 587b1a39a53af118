#pragma once
// PelloraNavigationController: the navigation stack every stack of screens is shown in.
// Its bar follows the theme (PelloraBars), it may prefer large titles, it may give the
// first scroll view of each shown screen a hard top edge (this platform draws no scroll
// edge effect: nothing to change), it keeps the pop gesture working on screens whose
// left item is the kit's PelloraBackBarItem (PelloraBackSwipe answers for them), and it
// calls onWillShow before every screen shows and onDidShow once it shows. Main thread.
//
//     auto* stack = new PelloraNavigationController(theme, root, /*prefersLargeTitles*/ true, /*hardTopEdge*/ true);
//     stack->onWillShow = [this] { reinsetToolbars(); };

#include "PelloraUI/tokens/PelloraTheming.h"
#include "platform/ui/ValueOut.h"
#include "platform/ui/containers/NavigationController.h"

#include <QPointer>
#include <memory>
#include <vector>

namespace PelloraUI {

// Lets the pop gesture begin only on a stack of two or more screens, with no transition
// under way, whose top screen shows the kit's back item.
class PelloraBackSwipe : public ui::GestureRecognizerDelegate {
public:
    explicit PelloraBackSwipe(ui::NavigationController* navigation) : navigation_(navigation) {}
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;

private:
    QPointer<ui::NavigationController> navigation_;
};

class PelloraNavigationController : public ui::NavigationController, private ui::NavigationControllerDelegate {
public:
    PelloraNavigationController(ComponentTheme theme, ui::ViewController* root, bool prefersLargeTitles,
                                bool hardTopEdge);

    ui::ValueOut<void> onWillShow;
    ui::ValueOut<void> onDidShow;

    bool hardTopEdge() const { return hardTopEdge_; }
    // The scroll view that last got the hard top edge (the first direct one of a shown
    // screen's root view), for the screens that ask.
    QWidget* hardEdgeScrollView() const { return hardEdgeScroll_; }

protected:
    void viewDidLoad() override;

private:
    struct Swipe {
        QPointer<ui::PopGestureRecognizer> swipe;
        ui::GestureRecognizerDelegate* system;
    };
    void navigationControllerWillShow(ui::NavigationController&, ui::ViewController* shown, bool animated) override;
    void navigationControllerDidShow(ui::NavigationController&, ui::ViewController* shown, bool animated) override;

    ComponentTheme theme_;
    bool hardTopEdge_;
    bool prefersLargeTitles_;
    std::vector<Swipe> swipes_;
    std::unique_ptr<PelloraBackSwipe> backSwipe_;
    QPointer<QWidget> hardEdgeScroll_;
};

} // namespace PelloraUI
