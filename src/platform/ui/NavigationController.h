#pragma once
// A navigation stack: a bar on top with the top controller's title and, below the
// first level, a back button, and the top controller's view under it. A controller
// hides the back button through its navigation item, or its content does by marking
// a view with setNavigationBarBackButtonHidden().

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace ui {

// Marks `view` (content inside a pushed controller) as hiding the bar's back button.
void setNavigationBarBackButtonHidden(QWidget* view, bool hidden);
bool navigationBarBackButtonHidden(const QWidget* view);

class NavigationController : public ViewController {
public:
    explicit NavigationController(ViewController* root = nullptr);

    const std::vector<ViewController*>& viewControllers() const { return stack_; }
    ViewController* topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }
    void pushViewController(ViewController* controller, bool animated);
    ViewController* popViewController(bool animated);

    // Whether the bar shows a back button for the top controller now.
    bool isBackButtonShown() const;
    Button* backButton() const { return back_; }
    // Re-reads the top controller's navigation item (after it changed it).
    void updateNavigationBar();

    static constexpr double barHeight = 52;

protected:
    void loadView() override;

private:
    void showTop();
    std::vector<ViewController*> stack_;
    QPointer<View> bar_;
    QPointer<Label> title_;
    QPointer<Button> back_;
    QPointer<View> content_;
};

} // namespace ui
