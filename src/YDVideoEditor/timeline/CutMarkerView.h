#pragma once
// CutMarkerView: the small square on the cut between two clips (filled when the cut's
// sound overlaps, as in a J or L cut), in a 44 pt touch frame; activating it opens the
// cut's overlap settings. CutMarkersView holds the markers: it passes presses to them
// and never takes one itself, so presses between markers reach the blocks below.
// Main thread only.

#include "YDVideoEditor/host/EditorTheme.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "platform/ui/controls/DevicePictureShelf.h"
#include "platform/ui/nodes/Node.h"

#include <functional>
#include <memory>
#include <optional>

namespace YDVideoEditor {

class CutMarkerView : public ui::Node {
public:
    // `pictures` is shared by the timeline's markers: they all look alike.
    CutMarkerView(YDVideoEditModel::EditCut cut, EditorTheme theme, std::shared_ptr<ui::DevicePictureShelf> pictures);
    void setUp();

    const YDVideoEditModel::EditCut& cut() const { return cut_; }
    std::function<void()> onActivateCut;
    void configure(int index, bool selected, double overlap);
    bool accessibilityActivate() override;
    ui::Node* body() const { return body_; }

private:
    // The body's fill, edge and icon, through a kept picture.
    void drawBody(QPainter& painter, const QRectF& box);

    YDVideoEditModel::EditCut cut_;
    EditorTheme theme_;
    ui::Node* body_ = nullptr;
    QImage icon_;
    QImage tintedIcon_; // the icon in `iconTint_`
    ui::Color fill_ = ui::Color::clear();
    ui::Color edge_ = ui::Color::clear();
    QColor iconTint_;
    std::shared_ptr<ui::DevicePictureShelf> pictures_;
    struct Shown {
        int index = 0;
        bool selected = false;
        bool overlaps = false;
        double overlap = 0;
        bool operator==(const Shown&) const = default;
    };
    std::optional<Shown> shown_;
};

class CutMarkersView : public ui::Node {
public:
    CutMarkersView();
    Node* hitTest(const QPointF& point) override;

    // The markers' pictures, kept for every place within a pixel they were painted at.
    const std::shared_ptr<ui::DevicePictureShelf>& pictures() const { return pictures_; }

private:
    std::shared_ptr<ui::DevicePictureShelf> pictures_ = std::make_shared<ui::DevicePictureShelf>();
};

} // namespace YDVideoEditor
