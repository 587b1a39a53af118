#pragma once
// CutPieceView: one piece of left-out footage in the timeline's Show cuts mode: a
// rounded, see-through tile with the piece's filmstrip faint under diagonal hatching, a
// dashed border (solid and accent-coloured when selected) and a pill in the middle
// naming why it was cut (hidden when the tile is too narrow for it). For the screen
// reader it is a button that opens why the piece was cut; an activation runs the
// piece's action when there is one and counts as handled either way. Main thread only.
//
//     timeline->makeCutPiece = [theme](TimelineContentView& content, const QUuid& lineID) {
//         return CutPieceView::make(content, lineID, theme);
//     };

#include "YDVideoEditor/host/EditorTheme.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "platform/ui/IdentifiedElement.h"
#include "platform/ui/nodes/Node.h"

#include <QPainterPath>
#include <QUuid>

namespace YDVideoEditor {

class CutPieceView : public ui::Node, public CutPieceHost, public ui::IdentifiedElement {
public:
    CutPieceView(QUuid lineID, EditorTheme theme);
    void setUp();
    // A set-up piece behind everything else in the timeline's content.
    static CutPieceView* make(ui::Node& content, const QUuid& lineID, EditorTheme theme);

    const QUuid& lineID() const { return lineID_; }
    ui::Node* filmstrip() const override { return filmstrip_; }
    ui::Node* hostNode() override { return this; }
    void applySelection() override;
    bool accessibilityActivate() override;
    // "timeline.cut." and the line id in lower case.
    QString accessibilityIdentifier() const override;
    // Whether the reason pill shows at the current width.
    bool showsReason() const;

    // Stripes 3 pt thick every 8 pt across, running down to the left at 45°, over a
    // width × height rectangle.
    static QPainterPath hatchPath(double width, double height);

private:
    class Overlay;

    QUuid lineID_;
    EditorTheme theme_;
    ui::Node* filmstrip_ = nullptr;
    Overlay* overlay_ = nullptr;
};

} // namespace YDVideoEditor
