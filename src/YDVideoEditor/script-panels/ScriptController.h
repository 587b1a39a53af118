#pragma once
// The edit seen as its script: whether the edit has a script to show, cutting a kept
// line or bringing a cut one back as one undoable change (the playhead moves to where
// the line starts), swapping a line's take, adding a picked picture for a line the
// speaker marked as a spoken overlay, and the script panel that lists the lines and
// follows the playhead.
//
//   auto script = std::make_shared<ScriptController>(context, sheets, takes, textsAndImages);
//   script->host = screen;
//   if (script->hasScript()) script->open();
//   script->toggleLine(lineID, 0, true);          // Show cuts mode's Restore
//
// Main thread. Tasks and callbacks hold the controller weakly and end quietly once it,
// or the editor, is gone.

#include "YDVideoEditor/store/EditorContext.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "platform/runtime/Task.h"

#include <QUuid>
#include <memory>
#include <optional>

namespace YDVideoEditor {

class EditorSheetHost;
class EditorPanelController;
class PreviewPipeline;
class TakesController;
class TextsAndImages;
class ScriptPanelContent;

class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    // The editor's preview pipeline; null when it has none.
    virtual PreviewPipeline* pipeline() = 0;
    // One undoable change; a refusal is reported by the host. Whether the project changed.
    virtual bool applyChange(const EditorStore::Step& step, bool toStored) = 0;
    // Cancels a pending rebuild, seeks exactly to `time` and rebuilds the overlays.
    virtual void jump(double time) = 0;
    // The transport's time and play button follow the playback.
    virtual void refreshTransport() = 0;
};

class ScriptController : public std::enable_shared_from_this<ScriptController> {
public:
    ScriptController(EditorContext context, EditorSheetHost* sheets, std::shared_ptr<TakesController> takes,
                     std::shared_ptr<TextsAndImages> textsAndImages);
    ~ScriptController();

    std::weak_ptr<ScriptHost> host;

    bool hasScript() const;
    void open();
    EditorPanelController* makePanel();
    void refresh();
    void followPlayhead(double time);
    bool toggleLine(const QUuid& lineID, double keptStart, bool restores);
    void addSpokenOverlay(const QUuid& lineID);
    void loadSpokenOverlayNames();

    void lineTapped(const QUuid& lineID);
    void takeSwiped(const QUuid& choiceID, const QUuid& takeID);

    double currentTime() const;
    void seekToLine(const YDVideoEditModel::EditProject& project, double time);
    void showTime(double time);

    std::optional<QString> overlayName(const QUuid& overlay) const;
    const std::shared_ptr<ScriptPanelContent>& content() const { return content_; }

private:
    void pause() const;
    void announceRow(const QUuid& lineID, const QString& text) const;

    EditorContext context_;
    EditorSheetHost* sheets_;
    std::shared_ptr<TakesController> takes_;
    std::shared_ptr<TextsAndImages> textsAndImages_;
    std::shared_ptr<ScriptPanelContent> content_;
};

} // namespace YDVideoEditor
