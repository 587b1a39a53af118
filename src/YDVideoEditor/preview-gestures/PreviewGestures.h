#pragma once
// Turns presses on the preview canvas into edits of the selected text, image, video
// layer or (through its keyframes) the main clip. Each move, pinch or corner drag is one
// interactive change of the store, so one gesture is one undo step. A plain overlay
// moves its own layer while the step is held until the commit (a held gesture); keyframe
// edits, items filling the frame and composited items update the store on every step.
// When the selected item has keyframes, a gesture edits the keyframe at the playhead or
// inserts one there (at most 50 per item).
//
//     auto gestures = std::make_shared<PreviewGestures>(context, host);
//     preview->setDelegate(gestures);
//
// Main thread only.

#include "YDVideoEditor/store/EditorContext.h"
#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditor/store/EditorStore.h"
#include "YDVideoEditorCore/host/VideoHaptics.h"
#include "edit-model/YDVideoEditModel/edits/CaptionLines.h"
#include "edit-model/YDVideoEditModel/values/EditError.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/KeyframeTarget.h"

#include <memory>
#include <optional>
#include <variant>

namespace YDVideoEditor {

class CaptionEditing;
class EditorSheetHost;
class TextsAndImages;
struct KeyframeMark;

// The editor screen as the gestures' host.
class PreviewGesturesHost {
public:
    virtual ~PreviewGesturesHost() = default;
    virtual void togglePlayback() = 0;
    virtual void rebuildOverlays() = 0;
    virtual void replaceOverlayLayer(const QUuid& id, const YDVideoEditModel::EditProject& project) = 0;
    virtual void reportRefusal(const YDVideoEditModel::EditError& error) = 0;
    // The sheet host, whose cover of the preview's bottom hides the caption tools.
    virtual EditorSheetHost* sheets() { return nullptr; }
};

// The clip's picture at zoom 1, as fractions of the canvas.
struct ClipPicture {
    double width = 0;
    double height = 0;
    YDVideoEditModel::EditFit fit = YDVideoEditModel::EditFit::fill;
    static std::optional<ClipPicture> make(YDVideoEditModel::EditFit fit, QSizeF sourceSize, QSizeF renderSize);
};

struct KeyframeGesture {
    struct Insert {
        double time = 0;
    };
    // The index of the keyframe at the playhead, or the time a keyframe is inserted at.
    std::variant<int, Insert> edit;
    YDVideoEditModel::VideoEditorFeatures features;
};

struct OverlayGestureState {
    enum class Kind { clip, text, image, video };
    InteractiveChange change;
    QUuid id;
    Kind kind = Kind::text;
    std::optional<ClipPicture> picture;
    double startX = 0, startY = 0, startSize = 0;
    double x = 0, y = 0, size = 0;
    double layerSize = 0;
    double drawnAt = 0;
    bool editsLive = false;
    std::optional<KeyframeGesture> keyframe;
};

class PreviewGestures : public EditorPreviewViewDelegate, public std::enable_shared_from_this<PreviewGestures> {
public:
    // Size limits of a pinch or corner drag by kind.
    static std::pair<double, double> sizeLimits(OverlayGestureState::Kind kind);
    // An item holds at most this many keyframes.
    static constexpr int kMaximumKeyframes = 50;

    PreviewGestures(EditorContext context, std::weak_ptr<PreviewGesturesHost> host);

    // EditorPreviewViewDelegate.
    void previewTapped(QPointF point) override;
    bool previewGestureMayBegin(QPointF point) override;
    void previewPanned(PreviewGestureState state, QPointF translation) override;
    void previewDraggedKnob(PreviewGestureState state, QPointF knob, QPointF translation) override;
    void previewPinched(PreviewGestureState state, double scale) override;
    bool previewActivatedCaption() override;
    void previewDrewCaptionLine(int index) override;

    // After each store change, on each playback tick, and when the overlay tree is new.
    void refreshSelection();
    void followPlayhead(double time);
    void refreshKeyframeMarks(double time);
    void refreshSelectionBar();
    void refreshCaptionHint(double time);
    // A new overlay tree: its caption lines (kept as they were when `keepCaptions`).
    void overlaysRebuilt(const YDVideoEditModel::EditProject& project, bool keepCaptions);
    // The caption line showing at a time and its box on the canvas (unit rect); the line
    // last answered wins while it still shows. Unless `draws`, a line whose picture is
    // not drawn yet counts as not shown (the preview tells when it lands).
    std::optional<std::pair<int, QRectF>> captionAt(double time, bool draws = true);
    // The box of caption line `index` in the overlay tree, as a unit rect.
    std::optional<QRectF> captionRect(int index, bool draws = true) const;
    // Ends the caption tap hint for good when it shows.
    void dismissCaptionHint();
    // The one-time hint on how to move and size a video layer: offered while a video
    // layer without keyframes is selected and shown at the playhead, cleared when the
    // selection moves away, the layer gets keyframes or a gesture begins.
    enum class VideoHintPhase { unseen, showing, seen };
    VideoHintPhase videoHint() const { return videoHint_; }
    void offerVideoHint();
    void refreshVideoHint();
    void clearVideoHint();
    enum class CaptionHintPhase { unseen, showing, gone };
    std::optional<CaptionHintPhase> captionHintPhase() const { return captionHint_; }

    // The playhead as the gestures read it (the timeline's, through the screen).
    std::function<double()> playheadTime;
    // The caption controller: while its look preview runs (the captions panel is open)
    // and caption placement is offered, pans and pinches move and size the captions.
    std::weak_ptr<CaptionEditing> captions;
    // Opens a text's panel on a second tap of the selected text.
    std::weak_ptr<TextsAndImages> textsAndImages;

    const std::optional<OverlayGestureState>& overlayGesture() const { return overlayGesture_; }
    const std::optional<QRectF>& selectionRect() const { return selectionRect_; }

    // The project a gesture state gives, from the change's start project; throws EditError.
    static YDVideoEditModel::EditProject applyGesture(const OverlayGestureState& state,
                                                      const YDVideoEditModel::EditProject& project);

    // The topmost text, image or video layer showing at the playhead under a unit point.
    std::optional<EditorSelection> pickOverlay(QPointF point) const;

private:
    void beginOverlayGesture();
    void stepOverlayGesture();
    void endOverlayGesture();
    void moveHeldLayer(const OverlayGestureState& state);
    void redrawTextLayer(OverlayGestureState& state);
    void showSizePill(const OverlayGestureState& state);
    void stopPlayback();
    bool isPaused() const;
    double playhead() const;
    QSizeF renderSize() const;
    void play(YDVideoEditorCore::VideoFeel feel) const;
    bool isVisible(YDVideoEditModel::VideoEditorFeatures feature) const;
    bool captionsPanelOpen() const;
    bool inlineEditRuns() const;
    bool sheetCoversPreview() const;
    // The selected item's keyframe at the playhead while paused, or none.
    std::optional<KeyframeMark> keyframeSpot(const YDVideoEditModel::KeyframeTarget& target, double time) const;
    // Whether the compositor draws the item into the picture (no layer of its own).
    bool isComposited(const QUuid& id) const;
    void log(const QString& line) const;

    EditorContext context_;
    std::weak_ptr<PreviewGesturesHost> host_;
    std::optional<OverlayGestureState> overlayGesture_;
    bool overlaySnapped_ = false;
    bool refusesGesture_ = false;
    // Whether the running pan (or corner drag) and pinch act on the selected item.
    bool panTargetsItem_ = false;
    bool pinchTargetsItem_ = false;
    bool panOnCaption_ = false;
    bool pinchOnCaption_ = false;
    std::shared_ptr<CaptionEditing> captionGestureTarget() const;
    // The selected item's box (unit rect), the time it shows, its box at a time when it
    // moves by keyframes, and its keyframe positions (index, unit point).
    std::optional<QRectF> selectionRect_;
    std::optional<std::pair<double, double>> selectionRange_;
    std::function<QRectF(double)> movingSelection_;
    std::vector<std::pair<int, QPointF>> keyframePath_;
    // The caption lines of the overlay tree shown now (its caption track's, shared), and
    // the line last found in it.
    YDVideoEditModel::SharedList<YDVideoEditModel::CaptionLine> treeCaptions_;
    std::optional<std::pair<int, QRectF>> lastShown_;
    // Made on first use from the remembered defaults key.
    std::optional<CaptionHintPhase> captionHint_;
    bool selectedVideoHasKeyframes(const QUuid& id) const;
    VideoHintPhase videoHint_ = VideoHintPhase::unseen;
    QUuid videoHintID_;
};

} // namespace YDVideoEditor
