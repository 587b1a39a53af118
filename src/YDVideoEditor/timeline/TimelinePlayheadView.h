#pragma once
// TimelinePlayheadView: the playhead, a thin line with a round knob at its top. It
// never takes a press: presses fall through to what lies below. The owner frames it
// 12 pt wide, centred on the playhead's x. Main thread only.

#include "YDVideoEditor/host/EditorTheme.h"
#include "platform/ui/nodes/Node.h"

namespace YDVideoEditor {

class TimelinePlayheadView : public ui::Node {
public:
    explicit TimelinePlayheadView(EditorTheme theme);
    // Builds the line and the knob; called once by the owner.
    void setUp();
    ui::Node* line() const { return line_; }
    ui::Node* knob() const { return knob_; }

    Node* hitTest(const QPointF&) override { return nullptr; }

    // Places the two parts for the current frame.
    void layout();

private:
    EditorTheme theme_;
    ui::Node* line_ = nullptr;
    ui::Node* knob_ = nullptr;
};

} // namespace YDVideoEditor
