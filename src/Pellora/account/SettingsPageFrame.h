#pragma once
// SettingsPageFrame: the frame every settings page shares: a vertically bouncing scroll
// view over the whole page holding one vertical stack, `top` below the content's top,
// `bottom` above its end and `side` in from each edge, so a page scrolls only
// vertically and its width follows the window. The background is the theme's
// secondary screen background, now and on every theme change. Each layout gives the
// page's controller (the one whose view the root is) the content's height as its
// preferred content size.
//
//   SettingsPageFrame frame(theme);
//   frame.stack()->addArrangedSubview(group);
//   setView(frame.root());
//
// Main thread only. The views belong to the root's parent once it is set as a view.

#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/ui/parts/StackView.h"

namespace Pellora {

struct SettingsPageStyle {
    double top = 8;
    double bottom = 32;
    double side = 16;
    double spacing = 12;
};

class SettingsPageFrame {
public:
    explicit SettingsPageFrame(const YDDesignSystem::ComponentTheme& theme, SettingsPageStyle style = {});

    ui::LayoutCallbackView* root() const { return root_; }
    ui::ScrollView* scroll() const { return scroll_; }
    ui::StackView* stack() const { return stack_; }
    // Lays the stack out again after rows or visibility changed.
    void relayout() const;

private:
    SettingsPageStyle style_;
    ui::LayoutCallbackView* root_;
    ui::ScrollView* scroll_;
    ui::StackView* stack_;
};

} // namespace Pellora
