#pragma once
// What the picker sheets of a navigation stack share (Move to Folder, the tag picker):
// their view on the theme's secondary screen background, the model's states drawn as they
// change (the one it holds first) and its notices shown as error toasts over the screen,
// and a state's title kept in the stack's bar.
//
//   setView(body);
//   bindPickerBackground(*this, body, theme_);
//   followPickerModel(*this, viewModel_, toaster_, [this](const State& state) { render(state); });
//   ... in render: showPickerTitle(*this, state.title);
//
// Main thread only. What the screen binds ends with the screen.

#include "PelloraUI/sheets/PelloraToast.h"
#include "design-system/YDDesignSystem/ComponentTheme.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>

namespace Pellora {

// Paints `body`, the screen's view, in the theme's secondary screen background for as
// long as the screen lives.
void bindPickerBackground(ui::ViewController& screen, ui::View* body, const YDDesignSystem::ComponentTheme& theme);

// `Model` publishes its `State` (statePublisher) and its notices as texts (notices).
template <class Model, class Render>
void followPickerModel(ui::ViewController& screen, const std::shared_ptr<Model>& model,
                       PelloraUI::PelloraToaster* toaster, Render render)
{
    screen.bind(model->statePublisher().receiveOnMain().removeDuplicates(),
                [render](const typename Model::State& state) { render(state); });
    screen.bind(model->notices().receiveOnMain(), [&screen, toaster](const QString& text) {
        toaster->show(text, PelloraUI::PelloraToaster::Feel::error, std::nullopt, screen.view());
    });
    render(model->state());
}

// Shows `title` as the screen's, in the bar of the stack it is in.
void showPickerTitle(ui::ViewController& screen, const QString& title);

} // namespace Pellora
