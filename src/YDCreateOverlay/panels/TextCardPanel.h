#pragma once
// The text mode of the sheet: a row of chips for the card's kind (price tag, discount
// code, link in bio, star rating), the card's one or two texts (40 characters each at
// most), the rating of a star card in half stars, colour swatches, and the card drawn
// live on a checkerboard. It keeps no card of its own: every edit goes to the model and
// the panel redraws from each state, leaving a field being typed in alone. Not a view:
// its host places `view`. Main thread.
//
//   TextCardPanel cards(model, style);
//   cards.setUp();
//   cards.show(state);

#include "YDCreateOverlay/model/CreateOverlayViewModel.h"
#include "YDCreateOverlay/style/CreateOverlayStyle.h"
#include "YDCreateOverlay/textcards/TextCard.h"

#include <map>
#include <memory>
#include <vector>

namespace YDControls {
class InsetTextField;
}
namespace ui {
class Label;
class ScrollView;
class StackView;
} // namespace ui

namespace YDCreateOverlay {

class CheckerboardView;
class SheetButton;
class SheetImageView;
class StarsStepping;

class TextCardPanel {
public:
    static constexpr double swatchSide = 44;
    static constexpr double previewHeight = 180;

    TextCardPanel(std::shared_ptr<CreateOverlayViewModel> viewModel, const CreateOverlayStyle& style);
    TextCardPanel(const TextCardPanel&) = delete;
    TextCardPanel& operator=(const TextCardPanel&) = delete;

    void setUp();
    void show(const CreateOverlayViewModel::State& state);

    // The value the stepper's `value` sends on: the nearest half star, 1 to 5.
    static double snappedStars(double value);

    ui::StackView* const view;
    ui::StackView* const kinds;
    ui::ScrollView* const kindsScroller;
    ui::Label* const firstTitle;
    YDControls::InsetTextField* const first;
    ui::Label* const secondTitle;
    YDControls::InsetTextField* const second;
    ui::StackView* const starsRow;
    ui::Label* const starsLabel;
    StarsStepping* const stepper;
    ui::StackView* const swatches;
    SheetImageView* const preview;
    CheckerboardView* const checkers;
    ui::Label* const footnote;

    const std::map<TextCardKind, SheetButton*>& chips() const { return chips_; }
    const std::vector<SheetButton*>& swatchButtons() const { return swatchButtons_; }

private:
    const std::shared_ptr<CreateOverlayViewModel> viewModel_;
    const CreateOverlayStyle style_;
    std::map<TextCardKind, SheetButton*> chips_;
    std::vector<SheetButton*> swatchButtons_;
};

} // namespace YDCreateOverlay
