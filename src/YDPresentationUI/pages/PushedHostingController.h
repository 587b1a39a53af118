#pragma once
// A pushed screen whose back button is drawn by the application's theme: it hides the
// navigation bar's own back button, on its navigation item and inside its content, and
// carries the action the themed back button runs for it.

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <functional>

namespace YDPresentationUI {

// What the themed back button asks the screen on top for.
class ThemedBackButtonHandling {
public:
    virtual ~ThemedBackButtonHandling() = default;
    virtual std::function<void()> themedBackButtonAction() const = 0;
};

// Wraps content so that navigation inside it does not bring the bar's back button back.
class BackButtonHiddenView : public ui::View {
public:
    explicit BackButtonHiddenView(QWidget* content);
    QWidget* content() const { return content_; }
    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    QWidget* content_;
};

class PushedHostingController : public ui::ViewController, public ThemedBackButtonHandling {
public:
    PushedHostingController(QWidget* rootView, std::function<void()> themedBackButtonAction = {});

    std::function<void()> themedBackButtonAction() const override { return action_; }
    BackButtonHiddenView* rootView() const { return root_; }
    // Replaces the content; the back button stays hidden.
    virtual void setContent(QWidget* content);

protected:
    void loadView() override;

private:
    const std::function<void()> action_;
    QPointer<BackButtonHiddenView> root_;
};

} // namespace YDPresentationUI
