#pragma once
// The root view of a scripts screen: the style's background, the keyboard focus when
// nothing inside has it (so Escape reaches the sheet the screen is in; it is no stop of
// Tab), `onLayout` run on every layout pass and
// whenever a view inside it asks for one, and `onShown` / `onHidden` when it comes on
// screen and leaves it (a screen inside a navigation controller hears of its sheet's
// appearance this way).
//
//   void loadView() override { setView(new ScriptsScreenView(style)); }
//   ... in viewDidLoad: static_cast<ScriptsScreenView*>(view())->onLayout = [this] { layOut(); };
//
// Main thread only.

#include "YDScripts/views/ScriptsStyle.h"
#include "platform/ui/View.h"

#include <functional>

namespace YDScripts {

class ScriptsScreenView : public ui::View {
public:
    explicit ScriptsScreenView(const ScriptsStyle& style);

    std::function<void()> onLayout;
    std::function<void()> onShown;
    std::function<void()> onHidden;

    // Takes the keyboard focus unless a view inside already has it.
    void takeFocusIfNone();

protected:
    void layoutSubviews() override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

} // namespace YDScripts
