#pragma once
// TimelineGutterView: in the moving playhead mode, the column left of the content with
// one glyph per band of rows (layers above, captions, video, layers behind, audio),
// kept beside its rows while the content scrolls vertically. Glyph nodes are reused;
// surplus ones are hidden, never removed. Main thread only.

#include "YDVideoEditor/host/EditorTheme.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "platform/ui/nodes/Node.h"

#include <vector>

namespace YDVideoEditor {

class TimelineGutterView : public ui::Node {
public:
    using Band = TimelineView::GutterBand;

    explicit TimelineGutterView(EditorTheme theme);
    void setUp();
    // `offsetY` is the content's vertical offset, `top` the ruler's height.
    void setBands(const std::vector<Band>& bands, double offsetY, double top);

    const std::vector<Band>& bands() const { return bands_; }
    ui::Node* rows() const { return rows_; }
    const std::vector<ui::Node*>& glyphs() const { return glyphs_; }
    // How many glyph pictures were set so far (reused glyphs keep theirs).
    int imagesSet() const { return imagesSet_; }

private:
    class Glyph;
    EditorTheme theme_;
    ui::Node* rows_ = nullptr;
    std::vector<ui::Node*> glyphs_;
    std::vector<Band> bands_;
    int imagesSet_ = 0;
};

} // namespace YDVideoEditor
