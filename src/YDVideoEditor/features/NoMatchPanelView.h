#pragma once
// The bottom panel over the preview while an image overlay that nothing in the user's
// overlays fitted is selected: a "No match" pill, the sentence naming the line's words,
// and "Replace" / "Add an overlay". It shows what it is handed and reports taps as
// actions. Main thread.
//
//   auto* panel = new NoMatchPanelView(theme, root);
//   panel->build();
//   panel->onAction = [](const NoMatchPanelView::Action& action) { ... };
//   panel->show(image);     // none hides it

#include "YDVideoEditor/host/EditorButton.h"
#include "YDVideoEditor/host/EditorHostTypes.h"
#include "YDVideoEditor/host/EditorTheme.h"
#include "YDVideoEditor/features/EmptySpotPanelView.h"
#include "platform/ui/parts/Label.h"

#include <functional>
#include <optional>

namespace YDVideoEditor {

class NoMatchPanelView : public ui::View {
public:
    struct Action {
        enum class Kind { replace, addOverlay };
        Kind kind = Kind::replace;
        UnmatchedImage image;
        bool operator==(const Action&) const = default;
    };

    explicit NoMatchPanelView(EditorTheme theme, QWidget* parent = nullptr);

    std::function<void(const Action&)> onAction;

    void build();
    const std::optional<UnmatchedImage>& image() const { return image_; }
    void show(std::optional<UnmatchedImage> image);

    EmptySpotChip* chip() const { return chip_; }
    ui::Label* lineLabel() const { return lineLabel_; }
    EditorButton* replaceButton() const { return replaceButton_; }
    EditorButton* addButton() const { return addButton_; }

    QSizeF sizeThatFits(const QSizeF& size) const override;

protected:
    void layoutSubviews() override;

private:
    using ui::View::show;
    double layoutRows(double width, bool place);

    EditorTheme theme_;
    std::optional<UnmatchedImage> image_;
    EmptySpotChip* chip_ = nullptr;
    ui::Label* lineLabel_;
    EditorButton* replaceButton_;
    EditorButton* addButton_;
    double shift_ = 0;
};

} // namespace YDVideoEditor
