#pragma once
// The sound-over-cut tools: the clip audio panel (how early a clip's sound starts and
// how long it carries on, and extracting it to a track of its own) and the overlap panel
// of a cut (the total overlap, its two sides under Advanced, the J and L cuts switch,
// "No overlap" and "Apply to all cuts"). Every panel reads the store when built and
// refreshed; every change goes through the store. Main thread.

#include "edit-model/YDVideoEditModel/AudioRoom.h"
#include "YDVideoEditor/panels/EditorPanelController.h"
#include "YDVideoEditor/panels/EditorSheetHost.h"
#include "YDVideoEditor/panels/PanelRows.h"
#include "YDVideoEditor/panels/PanelTransport.h"
#include "YDVideoEditorCore/composition/CompositionSlots.h"

#include <QPointer>
#include <memory>

namespace YDVideoEditor {

class PreviewPipeline;

class ClipAudioHost {
public:
    virtual ~ClipAudioHost() = default;
    // One undoable change of the shown project; a refusal is reported to the user.
    virtual bool applyChange(const EditorStore::Step& step) = 0;
};

class ClipAudioController : public std::enable_shared_from_this<ClipAudioController> {
public:
    // `extractAudio` is the timeline's extract action; `pipeline` may be null.
    ClipAudioController(EditorContext context, EditorSheetHost* sheets, std::function<void(const QUuid&)> extractAudio,
                        PanelTransport transport, std::weak_ptr<PreviewPipeline> pipeline);
    std::weak_ptr<ClipAudioHost> host;

    void showClipAudio(const QUuid& clipID);
    void showOverlap(const YDVideoEditModel::EditCut& cut);
    void clearOverlap(const YDVideoEditModel::EditCut& cut);
    void applyToAllCuts(const YDVideoEditModel::EditCut& cut);
    EditorPanelController* makeClipPanel(const QUuid& clipID);
    EditorPanelController* makeOverlapPanel(const YDVideoEditModel::EditCut& cut);
    void loopAroundCut(const YDVideoEditModel::EditCut& cut);
    // The open overlap panel's sliders re-read from the store; false when the cut is gone.
    bool syncOverlapSliders(const YDVideoEditModel::EditCut& cut);

    // The preview's audio room as last set here.
    const YDVideoEditorCore::AudioRooms& audioRoom() const { return audioRoom_; }

    static inline const QString collapsed = QStringLiteral("Collapsed");
    static inline const QString expanded = QStringLiteral("Expanded");

private:
    struct OverlapRows;
    bool jlInForce() const;
    bool visible(YDVideoEditModel::VideoEditorFeatures feature) const;
    void setAudioRoom(YDVideoEditorCore::AudioRooms room);
    PanelSliderRow* secondsSlider(const QString& title, double upper, std::vector<double> detents, double value,
                                  double maximum);

    EditorContext context_;
    EditorSheetHost* sheets_;
    std::function<void(const QUuid&)> extractAudio_;
    PanelTransport transport_;
    std::weak_ptr<PreviewPipeline> pipeline_;
    YDVideoEditorCore::AudioRooms audioRoom_;
    std::shared_ptr<OverlapRows> overlap_;
};

} // namespace YDVideoEditor
