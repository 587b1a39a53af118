#pragma once
// The framing panels: fit and zoom of one clip, and the edit's format (aspect). Every
// change goes through the store as one undoable step. Main thread.

#include "YDVideoEditor/panels/EditorPanelController.h"
#include "YDVideoEditor/panels/EditorSheetHost.h"
#include "YDVideoEditor/panels/PanelTransport.h"

#include <memory>

namespace YDVideoEditor {

class FramingController : public std::enable_shared_from_this<FramingController> {
public:
    FramingController(EditorContext context, EditorSheetHost* sheets, PanelTransport transport);

    void showFit(const QUuid& clipID);
    void showFormat();
    EditorPanelController* makeFitPanel(const QUuid& clipID);
    EditorPanelController* makeFormatPanel();

private:
    EditorContext context_;
    EditorSheetHost* sheets_;
    PanelTransport transport_;
};

} // namespace YDVideoEditor
