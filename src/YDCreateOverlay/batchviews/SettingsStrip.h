#pragma once
// The batch settings above the batch cards: one chip per image model of the menu,
// checked or not, and "Each" with a compact 1-to-4 control for the images every checked
// model makes. A chip's tap toggles its model for the next batch, a segment sets the
// variations; the new state comes back through `show`. The strip folds as it narrows:
// first the variations row drops under the chips, then the chips stack one under
// another. Chips are made again only when the model list changes. Main thread.
//
//   auto* strip = new SettingsStrip(model, style);
//   strip->setUp();
//   strip->show(menu.models, {"kiwi"}, 2);

#include "YDCreateOverlay/model/CreateOverlayViewModel.h"
#include "YDCreateOverlay/style/CreateOverlayStyle.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <vector>

namespace YDControls {
class SlidingSegmentedControl;
}
namespace ui {
class Label;
class StackView;
} // namespace ui

namespace YDCreateOverlay {

class ModelChip;
class SizedBox;

class SettingsStrip : public ui::View {
public:
    static constexpr double inset = 6;
    static constexpr double chipSpacing = 6;
    static constexpr double rowSpacing = 8;
    static constexpr double variationsWidth = 124;

    SettingsStrip(std::shared_ptr<CreateOverlayViewModel> viewModel, const CreateOverlayStyle& style,
                  QWidget* parent = nullptr);

    // Once, after it is made.
    void setUp();
    void show(const std::vector<OverlayModelChoice>& models, const std::vector<QString>& checkedKeys, int variations);

    const std::vector<ModelChip*>& chipViews() const { return chipViews_; }
    const std::vector<OverlayModelChoice>& shownModels() const { return shownModels_; }
    YDControls::SlidingSegmentedControl* variations() const { return variations_; }
    ui::StackView* chips() const { return chips_; }
    ui::StackView* content() const { return content_; }
    ui::Label* each() const { return each_; }
    // The width the fold was last worked out for; none makes the next layout fold again.
    std::optional<double> foldedWidth() const { return foldedWidth_; }
    double variationsControlWidth() const;

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    struct Fold {
        bool chipsInRow = true;
        bool allInRow = true;
    };
    Fold foldFor(double width) const;
    double chipsWidth() const;
    void applyFold(const Fold& fold);
    void rescaleVariations();
    void variationsChanged();

    const std::shared_ptr<CreateOverlayViewModel> viewModel_;
    const CreateOverlayStyle style_;
    ui::StackView* content_;
    ui::StackView* chips_;
    ui::StackView* eachRow_;
    ui::Label* each_;
    YDControls::SlidingSegmentedControl* variations_;
    SizedBox* variationsBox_;
    ui::View* spacer_;
    // Ends the chips' row, so that a row wider than its chips keeps them at their size.
    ui::View* chipsEnd_ = nullptr;
    std::vector<ModelChip*> chipViews_;
    std::vector<OverlayModelChoice> shownModels_;
    std::optional<double> foldedWidth_;
};

} // namespace YDCreateOverlay
