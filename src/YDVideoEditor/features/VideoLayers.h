#pragma once
// Videos shown over the main track: adding one the host picks at the playhead, splitting,
// duplicating, muting (remembering the volume to come back to), the Adjust panel (sound,
// look, fill the frame, layer order), and the crop over the preview and the Speed panel
// of one layer. Every one-shot change goes through the host's applyChange with the
// editor's refusal rules; slider drags are one interactive change of the store each.
//
//   auto layers = std::make_shared<VideoLayers>(context, sheets, layerController, clipGestures);
//   layers->host = screen;
//   layers->addVideo();            // the toolbar's "Video"
//   layers->openCrop(layerID);     // the crop view over the preview and the Crop panel
//
// Main thread. Callbacks handed to panels, rows and tasks hold the object weakly.

#include "YDVideoEditor/store/EditorContext.h"
#include "YDVideoEditor/panels/EditorSheetHost.h"
#include "YDVideoEditor/features/crop/PictureCropView.h"
#include "YDVideoEditor/store/EditRefusals.h"
#include "edit-model/YDVideoEditModel/Overlays.h"
#include "platform/media/Asset.h"

#include <QHash>
#include <QPointer>
#include <QUuid>
#include <memory>
#include <optional>

namespace YDVideoEditor {

class EditorPanelController;
class LayerController;
class ClipGestureSession;

class VideoLayersHost {
public:
    virtual ~VideoLayersHost() = default;
    // One undoable change (to the stored project when `toStored`); refusals are reported
    // by the host. Whether the project changed.
    virtual bool applyChange(const EditorStore::Step& step, bool toStored) = 0;
    virtual std::optional<VideoLayerRefusal> videoLayerRefusal(const YDVideoEditModel::EditProject& proposed,
                                                               const YDVideoEditModel::EditProject& current) const = 0;
};

class VideoLayers : public std::enable_shared_from_this<VideoLayers> {
public:
    VideoLayers(EditorContext context, EditorSheetHost* sheets, std::shared_ptr<LayerController> layers,
                std::shared_ptr<ClipGestureSession> clipGestures);
    ~VideoLayers();

    std::weak_ptr<VideoLayersHost> host;

    // The time span a layer covers on the timeline, and whether `time` lies inside it.
    static double layerEnd(const YDVideoEditModel::EditVideoLayer& layer);
    static bool covers(const YDVideoEditModel::EditVideoLayer& layer, double time);
    // The source time shown at timeline `time`; the in point outside the layer.
    static double sourceTime(const YDVideoEditModel::EditVideoLayer& layer, double time);

    void addVideo();
    void addVideo(double time);
    void place(const YDVideoEditModel::EditorSource& source, double time);
    void split(const QUuid& layer);
    void duplicate(const QUuid& layer);
    void toggleMute(const QUuid& layer);
    void openAdjust(const QUuid& layer);
    EditorPanelController* makeAdjustPanel(const QUuid& layer);

    void openCrop(const QUuid& layer);
    // Closes the crop view; with a layer id, stores the drawn crop into that layer.
    void endCrop(const std::optional<QUuid>& layer);
    void resetCrop();
    void loadCropPicture(std::shared_ptr<media::Asset> asset, double sourceTime, QPointer<PictureCropView> view);
    void closeCropPanelIfGone(const QUuid& layer, QPointer<EditorPanelController> panel);
    PictureCropView* cropView() const { return cropView_; }

    void openSpeed(const QUuid& layer);
    EditorPanelController* makeSpeedPanel(const QUuid& layer);
    QString speedText(const QUuid& layer) const;
    void beginSpeedDrag();
    YDVideoEditModel::EditProject proposeSpeed(const YDVideoEditModel::EditProject& project, const QUuid& layer,
                                               double speed);
    void endSpeedDrag();
    void applySpeed(const QUuid& layer, double speed);

    const QHash<QUuid, double>& unmutedVolumes() const { return unmutedVolumes_; }

private:
    double playheadTime() const;
    void refreshActivePanel() const;
    // A panel's refresh: rebuilt rows for the same layer, or closing once it is gone.
    void installRefresh(EditorPanelController* panel, const QUuid& layer,
                        EditorPanelController* (VideoLayers::*make)(const QUuid&));
    static void closePanel(EditorPanelController* panel);
    void volumeDragEnded(const QUuid& layer);

    EditorContext context_;
    EditorSheetHost* sheets_;
    std::shared_ptr<LayerController> layers_;
    std::shared_ptr<ClipGestureSession> clipGestures_;
    QPointer<PictureCropView> cropView_;
    QHash<QUuid, double> unmutedVolumes_;
};

} // namespace YDVideoEditor
