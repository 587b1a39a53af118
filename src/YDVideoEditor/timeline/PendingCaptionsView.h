#pragma once
// PendingCaptionsView: a faint dashed outline over a clip whose captions are still
// being made, reading "Captions coming…" (cut off, never ellipsized, when the clip is
// narrow). It takes no presses. Main thread only.

#include "YDVideoEditor/host/EditorTheme.h"
#include "platform/ui/nodes/Node.h"

namespace YDVideoEditor {

class PendingCaptionsView : public ui::Node {
public:
    explicit PendingCaptionsView(EditorTheme theme);

protected:
    void draw(QPainter& painter) override;

private:
    EditorTheme theme_;
};

} // namespace YDVideoEditor
