#pragma once
// EmptySpotView: a gap a cut script line left that asks for a picture: a raised box
// with a dashed outline and an "Empty" pill (hidden when the box is too narrow). Presses
// pass through to the timeline; screen-reader users activate it to fill the spot.
// Main thread only.

#include "YDVideoEditor/host/EditorTheme.h"
#include "edit-model/YDVideoEditModel/EmptySpot.h"
#include "platform/ui/nodes/Node.h"

#include <functional>
#include <optional>

namespace YDVideoEditor {

class EmptySpotView : public ui::Node {
public:
    explicit EmptySpotView(EditorTheme theme);

    std::optional<YDVideoEditModel::EmptySpot> spot;
    std::function<void()> onActivateSpot;
    // Handled only when there is a callback to fill the spot.
    bool accessibilityActivate() override;
    // The "Empty" pill's frame; none when the box is too narrow for it.
    std::optional<QRectF> pillFrame() const;

protected:
    void draw(QPainter& painter) override;

private:
    EditorTheme theme_;
};

} // namespace YDVideoEditor
