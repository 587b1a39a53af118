#pragma once
// The toolbar's tools for what is selected. Every refresh derives the list afresh from
// the store's selection and shown project, the configuration's visible features and a
// few feature controllers, and hands it over whole (the toolbar keeps its buttons when
// the ids are the same). A clip or video layer whose background is being removed shows
// that job's strip instead. Each tool's action holds EditorTools weakly and does nothing
// once it is gone.
//
// The feature controllers the tools and their actions reach (timeline edits, panels,
// texts and images, video layers, background removal, keyframes, caption editing, the
// script, clip replacement) go through EditorToolParts, which the screen implements.
// Main thread.
//
//     auto tools = std::make_shared<EditorTools>(context, toolbar, parts);
//     tools->refresh();   // on load, on a layout switch, on selection and project notices

#include "YDVideoEditor/store/EditorContext.h"
#include "YDVideoEditor/store/look/EditorStrip.h"
#include "YDVideoEditor/store/look/EditorTool.h"
#include "YDVideoEditor/store/look/EditorToolbar.h"
#include "edit-model/YDVideoEditModel/KeyframeTarget.h"

#include <QPointer>
#include <QSet>
#include <memory>
#include <optional>
#include <vector>

namespace YDVideoEditor {

enum class LevelKind { speed, volume };
enum class AddClipsPlace { playhead, end };

class EditorToolParts {
public:
    virtual ~EditorToolParts() = default;

    // Background removal: the strip of an item's running, paused, waiting or failed
    // job; the shown clips not in such a job, in order; removing or restoring.
    virtual std::optional<EditorStrip> progressStrip(const QUuid& item) = 0;
    virtual std::vector<QUuid> selectableClipIDs() const = 0;
    virtual void setBackgroundRemoved(bool remove, const QSet<QUuid>& ids) = 0;
    // Keyframes: the keyframe tool of a target, if it offers one.
    virtual std::optional<EditorTool> keyframeTool(const YDVideoEditModel::KeyframeTarget& target) = 0;
    // Caption editing: a caption line's tools with the given title on its edit tool;
    // opening the captions panel not from a caption.
    virtual std::vector<EditorTool> captionTools(int line, const QString& editTitle) = 0;
    virtual void openCaptionsPanel() = 0;
    // Script: whether it has lines to show; showing its panel through the sheet host.
    virtual bool hasScript() const = 0;
    virtual void showScriptPanel() = 0;
    // Clip replacement.
    virtual void replaceClip(const QUuid& clip) = 0;

    // Timeline edits.
    virtual bool clipHasSound(const QUuid& clip) const = 0;
    virtual void addClips(AddClipsPlace place) = 0;
    virtual void splitClip(const QUuid& clip) = 0;
    virtual void deleteItems(const QSet<QUuid>& ids) = 0;
    virtual void extractAudio(const QUuid& clip) = 0;
    virtual void splitOverlay(const QUuid& item) = 0;
    virtual void mute(const QSet<QUuid>& clips) = 0;
    // The screen's apply-change of a step on the shown project (refusals shown by the
    // screen); false without a host or when nothing changed.
    virtual bool hasEditsHost() const = 0;
    virtual bool hasClipAudioHost() const = 0;
    virtual bool applyChange(const EditorStore::Step& step) = 0;

    // Panels and features.
    virtual void showCleanAudio(const QSet<QUuid>& clips) = 0;
    virtual void showLevels(LevelKind kind, const QSet<QUuid>& items) = 0;
    virtual void showClipAudio(const QUuid& clip) = 0;
    virtual void showOverlap(const YDVideoEditModel::EditCut& cut) = 0;
    virtual void applyOverlapToAll(const YDVideoEditModel::EditCut& cut) = 0;
    virtual void showFormat() = 0;
    virtual void showFit(const QUuid& clip) = 0;
    virtual void showLayer(const QUuid& item) = 0;
    virtual void addText() = 0;
    virtual void addImage() = 0;
    virtual void openTextPanel(const QUuid& item, bool typing) = 0;
    virtual void duplicateText(const QUuid& text) = 0;
    virtual void showImageSize(const QUuid& image) = 0;
    virtual void addVideo() = 0;
    virtual void splitLayer(const QUuid& layer) = 0;
    virtual void showAdjust(const QUuid& layer) = 0;
    virtual void startCrop(const QUuid& layer) = 0;
    virtual void showLayerSpeed(const QUuid& layer) = 0;
    virtual void duplicateLayer(const QUuid& layer) = 0;

    // The sheet host's active panel: closing it as its hosting asks.
    virtual bool hasActivePanel() const = 0;
    virtual void closeActivePanel() = 0;
    // Clears the stop time; when playing, pauses and reports not playing.
    virtual void stopPlayback() = 0;
};

class EditorTools : public std::enable_shared_from_this<EditorTools> {
public:
    EditorTools(EditorContext context, QPointer<EditorToolbar> toolsBar, std::shared_ptr<EditorToolParts> parts);
    ~EditorTools();

    void refresh();

    std::vector<EditorTool> startTools();
    std::vector<EditorTool> clipTools(const QUuid& clip);
    std::vector<EditorTool> selectModeTools(const QSet<QUuid>& clips);
    std::vector<EditorTool> cutTools(const YDVideoEditModel::EditCut& cut);
    std::vector<EditorTool> audioTools(const QUuid& item);
    std::vector<EditorTool> textTools(const QUuid& text);
    std::vector<EditorTool> imageTools(const QUuid& image);
    std::vector<EditorTool> videoLayerTools(const QUuid& layer);
    std::optional<EditorTool> backgroundTool(const QSet<QUuid>& ids);
    std::optional<EditorTool> layerTool(const QUuid& item);
    std::optional<EditorTool> extractAudioTool(const QUuid& clip);

    // Actions that combine several parts.
    void clearSelection();
    void enterSelectMode();
    void toggleSelectAll();
    void withSelectedClips(const std::function<void(const QSet<QUuid>&)>& operation);
    void showLevelsForSelection(LevelKind kind);
    void showLevels(LevelKind kind, const QUuid& item);
    void duplicateClip(const QUuid& clip);
    void removeCutOverlap(const YDVideoEditModel::EditCut& cut);
    void setBackgroundRemoved(const QSet<QUuid>& ids, bool restore);
    void cleanAllClips();
    void openScript();
    void openCaptions();
    void addClips();

private:
    bool visible(YDVideoEditModel::VideoEditorFeatures feature) const;
    bool anyCleanUpVisible() const;
    // A tool whose action runs `operation` on this object while it lives.
    EditorTool tool(QString id, QString title, EditorIcon icon, EditorTool::Look look,
                    std::function<void(EditorTools&)> operation);
    EditorTool tool(QString id, QString title, EditorIcon icon, std::function<void(EditorTools&)> operation);
    void play(YDVideoEditorCore::VideoFeel feel) const;
    void toast(const QString& text, EditorIcon icon, const QString& symbol) const;

    EditorContext context_;
    QPointer<EditorToolbar> toolsBar_;
    std::shared_ptr<EditorToolParts> parts_;
};

} // namespace YDVideoEditor
