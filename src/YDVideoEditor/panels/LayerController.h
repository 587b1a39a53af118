#pragma once
// Moves an overlay in the layer order (a step forward or back, or to the other side of
// the video) and offers the layer panel of one overlay. Main thread.

#include "YDVideoEditor/panels/EditorPanelController.h"
#include "YDVideoEditor/panels/EditorSheetHost.h"
#include "YDVideoEditor/timeline/TimelineViewDelegate.h"

#include <memory>

namespace YDVideoEditor {

using LayerAction = TimelineLayerAction;

class LayerHost {
public:
    virtual ~LayerHost() = default;
    // One undoable change of the shown project; a refusal is reported to the user.
    virtual bool applyChange(const EditorStore::Step& step) = 0;
};

class LayerController : public std::enable_shared_from_this<LayerController> {
public:
    LayerController(EditorContext context, EditorSheetHost* sheets);
    std::weak_ptr<LayerHost> host;

    void showPanel(const QUuid& id);
    EditorPanelController* makePanel(const QUuid& id);
    void move(const QUuid& id, LayerAction action);

private:
    EditorContext context_;
    EditorSheetHost* sheets_;
};

} // namespace YDVideoEditor
