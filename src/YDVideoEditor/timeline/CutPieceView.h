#pragma once
// CutPieceView: one piece of left-out footage in the timeline's Show cuts mode: a
// rounded, see-through tile with the piece's filmstrip faint under diagonal hatching, a
// dashed border (solid and accent-coloured when selected) and a pill in the middle
// naming why it was cut (hidden when the tile is too narrow for it). For the screen
// reader it is a button that opens why the piece was cut; an activation with no action
// set reports that nothing handled it. Main thread only.
//
//     timeline->makeCutPiece = [theme](TimelineContentView& content) -> CutPieceHost* {
//         auto* piece = content.add<CutPieceView>(lineID, theme);
//         piece->setUp();
//         return piece;
//     };

#include "YDVideoEditor/store/look/EditorTheme.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "platform/ui/Node.h"

#include <QPainterPath>
#include <QUuid>

namespace YDVideoEditor {

class CutPieceView : public ui::Node, public CutPieceHost {
public:
    CutPieceView(QUuid lineID, EditorTheme theme);
    void setUp();

    const QUuid& lineID() const { return lineID_; }
    ui::Node* filmstrip() const override { return filmstrip_; }
    ui::Node* hostNode() override { return this; }
    void applySelection() override;
    bool accessibilityActivate() override;
    // "timeline.cut." and the line id in lower case.
    QString accessibilityIdentifier() const;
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
