#pragma once
// A made picture with its settings: the picture on a checkerboard with the crop pill in
// its corner, the Remove Background switch, a note when no subject was found, the name
// field, and the follow-ups ("Change Words" and "Try Again" after describing, "Choose
// Another Photo" and where it was cut out after a photo; neither pair in a batch tile's
// detail). Each render restates everything from the made picture and the sheet's state,
// and never overwrites a name being typed. Every control talks to the model itself;
// the crop pill asks the host to open the crop screen. Not a view: its host places
// `view`. Main thread.
//
//   ResultPanel result(model, style);
//   result.setUp([this] { showCrop(this, model, style); });
//   result.render(*state.made(), state);

#include "YDCreateOverlay/model/CreateOverlayViewModel.h"
#include "YDCreateOverlay/style/CreateOverlayStyle.h"

#include <functional>
#include <memory>

namespace YDControls {
class InsetTextField;
class SoftSwitchRow;
} // namespace YDControls
namespace ui {
class Label;
class StackView;
class View;
} // namespace ui

namespace YDCreateOverlay {

class CheckerboardView;
class RoomyButton;
class SheetButton;
class SheetImageView;

class ResultPanel {
public:
    static constexpr double side = 280;

    ResultPanel(std::shared_ptr<CreateOverlayViewModel> viewModel, const CreateOverlayStyle& style);
    ResultPanel(const ResultPanel&) = delete;
    ResultPanel& operator=(const ResultPanel&) = delete;

    void setUp(std::function<void()> crop);
    void render(const CreateOverlayMade& made, const CreateOverlayViewModel::State& state);

    ui::StackView* const view;
    CheckerboardView* const checkers;
    SheetImageView* const preview;
    RoomyButton* const cropPill;
    YDControls::SoftSwitchRow* const removeBackground;
    ui::Label* const noSubject;
    ui::Label* const nameTitle;
    YDControls::InsetTextField* const name;
    SheetButton* const changeWords;
    SheetButton* const tryAgain;
    ui::StackView* const again;
    SheetButton* const chooseAnother;
    ui::Label* const footnote;

private:
    const std::shared_ptr<CreateOverlayViewModel> viewModel_;
    const CreateOverlayStyle style_;
    std::function<void()> crop_ = [] {};
};

} // namespace YDCreateOverlay
