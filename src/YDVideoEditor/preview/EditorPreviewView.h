#pragma once
// The editor's picture: one view painting a node tree. The canvas, fitted to the edit's
// aspect, shows the player's frame (fitted to the canvas), the overlay layer tree at the
// overlay clock's time (scaled from its render size) and above it the caption lines of a
// caption track that show at that time (only those are looked at; the track draws them
// and the next ones ahead off the main thread, and a line not drawn yet shows on the
// paint after it lands, when the delegate hears of it too), then the selection box with its
// corner knobs, size pill and hint, the keyframe marks, the play badge, the status row
// and, above the canvas, the work pill, the hud and the caption aids. Every press on the
// canvas becomes unit coordinates (fractions of the canvas from its top-left corner)
// handed to the delegate; every mark is set from outside.
//
//     auto* preview = new EditorPreviewView(theme);
//     preview->configure(playback->player());
//     preview->setDelegate(gestures);       // held weakly
//     preview->installOverlayRoot(root, QSizeF(720, 1280), captionTrack);
//
// Ctrl+wheel pinches the selected item (×1.1 per 10 pt of wheel travel), one pinch that
// ends after 150 ms without wheel input. Main thread only.

#include "YDVideoEditor/host/EditorTheme.h"
#include "YDVideoEditor/preview/OverlayClock.h"
#include "YDVideoEditorCore/drawing/CaptionTrack.h"
#include "platform/layers/Layer.h"
#include "platform/layers/LayerEvaluator.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/ui/controls/DevicePicture.h"
#include "platform/ui/nodes/Node.h"
#include "platform/ui/nodes/NodeGestures.h"

#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace player {
class Player;
}
namespace ui {
class DisplayLink;
struct FrameTick;
}

namespace YDVideoEditorCore {
class SafeZoneOverlayView;
}

namespace YDVideoEditor {

// The recognizer state a gesture callback carries.
using PreviewGestureState = ui::NodeGestureRecognizer::State;

// The preview's six gesture operations (unit coordinates throughout).
class CaptionHintRing;
class PreviewSelectionBar;
class CaptionHintBubble;
class PreviewCaptionElement;

class EditorPreviewViewDelegate {
public:
    virtual ~EditorPreviewViewDelegate() = default;
    virtual void previewTapped(QPointF point) = 0;
    virtual bool previewGestureMayBegin(QPointF point) = 0;
    virtual void previewPanned(PreviewGestureState state, QPointF translation) = 0;
    virtual void previewDraggedKnob(PreviewGestureState state, QPointF knob, QPointF translation) = 0;
    virtual void previewPinched(PreviewGestureState state, double scale) = 0;
    virtual bool previewActivatedCaption() = 0;
    // Caption line `index` of the installed track has been drawn (the canvas repaints if
    // it shows now).
    virtual void previewDrewCaptionLine(int /*index*/) {}
};

// Keyframe marks of the selected item.
struct PreviewKeyframes {
    std::vector<QPointF> path;
    std::optional<int> current;
    bool isOnKeyframe = false;
    bool framesCanvas = false;
    std::optional<QString> pill;
    bool operator==(const PreviewKeyframes&) const = default;
};

// The caption shown at the playhead.
struct PreviewCaption {
    QRectF rect;
    QString words;
    bool operator==(const PreviewCaption&) const = default;
};

// Where a bubble or bar goes against its anchor.
struct PreviewBubblePlacement {
    QRectF frame;
    bool pointsDown = false;
    double pointX = 0;
};

// The safe-zone mock-up the preview hosts; drawn by the safe-zone overlay view.
class SafeZoneOverlay;
class EditorWorkPill;

class EditorPreviewView : public ui::NodeView, private ui::NodeGestureRecognizerDelegate {
public:
    explicit EditorPreviewView(EditorTheme theme, QWidget* parent = nullptr);
    ~EditorPreviewView() override;

    // Attaches the player: its video output is the picture, its item times the overlays.
    void configure(std::shared_ptr<player::Player> player);
    void setDelegate(std::weak_ptr<EditorPreviewViewDelegate> delegate);

    // Width / height of the canvas; 0.5625 at first.
    double aspect() const { return aspect_; }
    void setAspect(double aspect);
    // The canvas in the view's coordinates.
    QRectF canvasFrame() const;

    void setHasPlayerItem(bool hasItem);
    // The tree and, when its caption lines are left to one, the caption track drawn above it.
    void installOverlayRoot(layers::LayerPtr root, QSizeF renderSize,
                            std::shared_ptr<YDVideoEditorCore::CaptionTrack> captions = nullptr);
    QSizeF renderSize() const { return renderSize_; }
    // A layer of the tree by name; "caption-<i>" is the caption track's line i when there
    // is a track, drawn now if it is not kept unless `drawsCaption` is false (then none).
    layers::LayerPtr overlayLayer(const QString& name, bool drawsCaption = true) const;
    const std::shared_ptr<YDVideoEditorCore::CaptionTrack>& captionTrack() const { return captionTrack_; }
    // The overlays are drawn again from the installed tree (a layer was changed in place).
    void overlaysChanged();
    void detachOverlayClock();
    OverlayClock& overlayClock() { return overlayClock_; }

    void playTake(std::shared_ptr<player::Player> player);
    void stopTake();
    void setPlaying(bool playing);

    void setStatus(std::optional<QString> text);
    void setBadge(std::optional<QString> text);
    // The badge's text while it shows.
    const std::optional<QString>& badgeText() const { return badgeText_; }
    // The accessory buttons shown in a row at the top of the picture (the captions
    // panel's choices); the view takes them and deletes the ones it showed before. None
    // hides the row.
    void setAccessories(std::vector<QWidget*> buttons);
    const std::vector<QWidget*>& accessories() const { return accessories_; }
    void setPill(std::optional<QString> text);
    void showWork(std::optional<QString> title, bool reduceMotion);
    const std::optional<QString>& shownWork() const { return shownWork_; }
    // The work pill's alpha as shown now (0 while hidden), mid-fade included.
    double workPillAlpha() const;
    // How far above its place the work pill shows now: 8 pt as it starts to appear,
    // easing to 0 (no rise with Reduce Motion).
    double workPillRise() const;
    // How far a new work title has dissolved in over the old one: 0 to 1, 1 at rest.
    double workTitleDissolve() const;
    EditorWorkPill* workPill() const { return workPill_; }

    // The hud: shown at once, faded 0.7 s after scheduleHudHide.
    void showHud(const QString& text);
    void scheduleHudHide();
    void hideHudNow();
    void restoreWorkPillAlpha();
    double hudAlpha() const;
    // The system's Reduce Motion setting unless set here.
    void setReduceMotion(bool reduceMotion) { reduceMotion_ = reduceMotion; }
    const QString& hudText() const { return hudText_; }
    bool isPlayBadgeShown() const;
    // The badge's alpha as painted now (0 while hidden), mid-fade included.
    double playBadgeAlpha() const;
    bool isEmptyLabelShown() const;
    bool isTakeShown() const { return takePlayer_ != nullptr; }

    // Selection overlay.
    void setSelectionRect(std::optional<QRectF> unitRect);
    std::optional<QRectF> selectionRect() const { return selectionRect_; }
    void setShowsKnobs(bool shows);
    void setSizePillText(std::optional<QString> text);
    void setCanvasHintText(std::optional<QString> text);
    void setShowsNoMatch(bool shows);
    void setKeyframes(std::optional<PreviewKeyframes> keyframes);
    const std::optional<PreviewKeyframes>& keyframes() const { return keyframes_; }
    void setSpotPlaceholderRect(std::optional<QRectF> unitRect);
    void layoutSelection();
    // The centre of the visible knob at a canvas point, or none.
    std::optional<QPointF> knobAt(QPointF canvasPoint) const;
    // Frames in canvas points, for the marks' tests and the host's layout.
    QRectF selectionBoxFrame() const;
    std::vector<QRectF> visibleKnobFrames() const;
    std::optional<QRectF> sizePillFrame() const;
    std::optional<QRectF> canvasHintFrame() const;
    // The top pill's frame as shown now, mid-move included.
    std::optional<QRectF> pillFrame() const;
    std::optional<QPointF> keyframeDiamondCenter() const;

    // Caption aids.
    void setShownCaption(std::optional<PreviewCaption> caption);
    void setCaptionHintRect(std::optional<QRectF> unitRect);
    const std::optional<QRectF>& captionHintRect() const { return captionHintRect_; }
    void layoutCaptionParts();
    // The tap hint's ring and bubble and the caption's screen-reader element, made on
    // first use (none before).
    CaptionHintRing* captionHintRing() const { return hintRing_; }
    CaptionHintBubble* captionHintBubble() const { return hintBubble_; }
    PreviewCaptionElement* captionElement() const { return captionElement_; }
    // The bar of caption tools beside the selection box, made on first use; the caller
    // sets its tools, then lays out the caption parts.
    PreviewSelectionBar* selectionBar();
    // What selecting the caption under the playhead from the screen reader does.
    std::function<bool()> onActivateCaption;
    void showInlineCaption(QWidget* editor, std::vector<int> captions);
    void layoutInlineCaption();
    void hideInlineCaption();
    // The caption lines the inline field stands for now, left out of the drawing of every
    // tree installed from here on.
    std::vector<int> captionsUnderField() const;
    // Called as the field lets the lines it stood for show again, before they are drawn:
    // the tree shown may hold them by their frame alone.
    std::function<void()> onCaptionsLeaveField;

    // The safe-zone overlay the guide drives: the preview's own view over the canvas
    // unless another one is set (null: none).
    void setSafeZoneOverlay(SafeZoneOverlay* overlay) { safeZone_ = overlay; }
    SafeZoneOverlay* safeZoneOverlay() const { return safeZone_; }
    YDVideoEditorCore::SafeZoneOverlayView* safeZoneView() const { return safeZoneView_; }

    // Places a view of `size` above or below `anchor` within `area`, away from `badge`.
    static PreviewBubblePlacement placeBubble(const QRectF& anchor, QSizeF size, QSizeF area, const QRectF& badge);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    class CanvasNode;
    class TextNode;
    class MotionPathNode;
    class IconNode;
    class BorderShadowNode;

    bool gestureRecognizerShouldBegin(ui::NodeGestureRecognizer& recognizer) override;
    bool gestureRecognizerShouldRecognizeSimultaneously(ui::NodeGestureRecognizer&,
                                                        ui::NodeGestureRecognizer&) override;
    void handleTap(ui::NodeGestureRecognizer& recognizer);
    void handlePan(ui::NodeGestureRecognizer& recognizer);
    void handlePinch(ui::NodeGestureRecognizer& recognizer);
    void endWheelPinch();

    void layoutCanvas();
    // Tells the players the canvas's size in device pixels, so that they compose no
    // larger than it shows.
    void tellShownSize();
    void layoutStatusRow();
    void layoutHud();
    void startHudFade(double start);
    bool reducesMotion() const;
    QPointF toUnit(QPointF canvasPoint) const;
    QPointF toUnitTranslation(QPointF translation) const;
    void paintCanvas(QPainter& painter);
    // The overlay elements the canvas paints at `time`, the caption lines they come from
    // held in `lines`.
    std::vector<layers::VisibleElement>
    visibleOverlays(double time, std::vector<std::shared_ptr<const YDVideoEditorCore::CaptionTrack::Line>>& lines) const;
    // The canvas repainted unless its overlays would show what it shows now.
    void redrawOverlaysIfChanged();
    void tick(const ui::FrameTick& frame);

    EditorTheme theme_;
    std::weak_ptr<EditorPreviewViewDelegate> delegate_;
    std::shared_ptr<player::Player> player_;
    std::shared_ptr<player::Player> takePlayer_;
    // The shown player's new pictures: its output reports them to whoever ticks it (the
    // player itself when a paused seek lands), so the display link alone misses some.
    runtime::AnyCancellable frameWatch_;
    runtime::AnyCancellable takeFrameWatch_;
    OverlayClock overlayClock_;
    // The shown frame as drawn at the canvas's size and pixel ratio: a repaint over the
    // same frame (the window repainted for something in front of it) copies it instead of
    // scaling the frame afresh, which waits on Qt's thread pool.
    ui::DevicePicture framePicture_;
    // How long after the last display tick its frame reaches the screen.
    double shownLead_ = 0;
    layers::LayerPtr overlayRoot_;
    std::vector<layers::FlatElement> overlayElements_;
    std::shared_ptr<YDVideoEditorCore::CaptionTrack> captionTrack_;
    // What the whole canvas shows of its overlays, as last painted: each element's picture,
    // where and how opaque. A new overlay tree that shows the same (rebuilt after a key
    // typed in the inline field, whose lines the field covers) repaints neither the canvas
    // nor the field over it. None when unknown, as after a part of the canvas was painted
    // with something else.
    struct OverlayPicture {
        struct Item {
            qint64 image = 0;
            QRectF rect;
            double opacity = 1;
            layers::ContentsGravity gravity = layers::ContentsGravity::resize;
            bool operator==(const Item&) const = default;
        };
        std::vector<Item> items;
        double scale = 0;
        bool operator==(const OverlayPicture&) const = default;
    };
    OverlayPicture overlayPicture(const std::vector<layers::VisibleElement>& visible) const;
    std::optional<OverlayPicture> shownOverlays_;
    // The region the paint under way repaints.
    QRegion paintedRegion_;
    QSizeF renderSize_{720, 1280};
    double aspect_ = 0.5625;
    std::optional<bool> reduceMotion_;
    bool hasItem_ = false;
    bool playing_ = false;

    CanvasNode* canvas_ = nullptr;
    TextNode* emptyLabel_ = nullptr;
    MotionPathNode* motionPath_ = nullptr;
    ui::Node* selectionBox_ = nullptr;
    BorderShadowNode* boxShadow_ = nullptr;
    ui::Node* keyframeDiamond_ = nullptr;
    std::vector<ui::Node*> knobs_;
    TextNode* sizePill_ = nullptr;
    TextNode* canvasHint_ = nullptr;
    TextNode* badge_ = nullptr;
    std::optional<QString> badgeText_;
    std::vector<QWidget*> accessories_;
    double accessoryRowHeight_ = 0;
    void layoutAccessories();
    double topRowBottom() const;
    TextNode* status_ = nullptr;
    TextNode* pill_ = nullptr;
    TextNode* keyframePill_ = nullptr;
    ui::Node* spotPlaceholder_ = nullptr;
    TextNode* spotLabel_ = nullptr;
    TextNode* noMatchChip_ = nullptr;
    ui::Node* playBadge_ = nullptr;
    IconNode* playIcon_ = nullptr;
    EditorWorkPill* workPill_ = nullptr;
    TextNode* hud_ = nullptr;
    QString hudText_;
    int hudHide_ = -1;
    int hudFadeEnd_ = -1;
    std::optional<std::pair<double, double>> hudFade_; // start, duration
    bool hudCoversWork_ = false;
    // A value running from `from` to `to` over `duration` seconds from `start`.
    struct AlphaFade {
        double start = 0;
        double duration = 0;
        double from = 0;
        double to = 0;
        double at(double time) const;
    };
    std::optional<AlphaFade> workFade_;
    double badgeAlpha_ = 1;
    std::optional<AlphaFade> badgeFade_;
    int badgeFadeEnd_ = -1;
    int workFadeEnd_ = -1;
    void animateWorkPill(double target, double delay, double duration);
    // The work pill's rise as it appears (−8 to 0 pt), its title's cross-dissolve (0 to
    // 1), and the status row's move to a new layout (0 to 1 from the frames it left).
    std::optional<AlphaFade> workRise_;
    std::optional<AlphaFade> workDissolve_;
    struct RowMove {
        AlphaFade progress;
        QRectF pillFrom;
        QRectF workFrom;
    };
    std::optional<RowMove> rowMove_;
    QRectF pillPlace_;
    QRectF workPlace_;
    int workRiseEnd_ = -1;
    int workDissolveEnd_ = -1;
    int rowMoveEnd_ = -1;
    void animateStatusRow(double duration);
    void placeStatusRow();
    void stepWorkPill();
    std::optional<QString> shownWork_;
    ui::DisplayLink* link_ = nullptr;
    ui::NodePanRecognizer* pan_ = nullptr;
    ui::NodePinchRecognizer* pinch_ = nullptr;
    bool wheelPinching_ = false;
    double wheelScale_ = 1;
    int wheelQuiet_ = -1;
    SafeZoneOverlay* safeZone_ = nullptr;
    YDVideoEditorCore::SafeZoneOverlayView* safeZoneView_ = nullptr;
    std::unique_ptr<SafeZoneOverlay> safeZoneHost_;

    std::optional<QRectF> selectionRect_;
    bool showsKnobs_ = false;
    std::optional<QString> sizePillText_;
    std::optional<QString> canvasHintText_;
    bool showsNoMatch_ = false;
    std::optional<PreviewKeyframes> keyframes_;
    std::optional<QRectF> spotPlaceholderRect_;
    std::optional<PreviewCaption> shownCaption_;
    CaptionHintRing* hintRing_ = nullptr;
    CaptionHintBubble* hintBubble_ = nullptr;
    PreviewCaptionElement* captionElement_ = nullptr;
    PreviewSelectionBar* selectionBar_ = nullptr;
    void layoutCaptionViews();
    void layoutSelectionBar();
    std::optional<QRectF> captionHintRect_;
    QWidget* inlineEditor_ = nullptr;
    std::vector<int> inlineCaptions_;
    // The lines the field stood for before its lines changed, still left out of the
    // drawing until an overlay tree made for its text lands: the tree shown now has them
    // where the field is (a word split in two, joined again, leaves its second half
    // there until then).
    std::vector<int> earlierInlineCaptions_;
    // Where the inline field was last centred on the canvas.
    std::optional<QPointF> inlineCentre_;
    // Whether the inline field stands for line `index` of the overlays shown.
    bool fieldStandsFor(int index) const;
    std::optional<QPointF> draggedKnob_;
};

} // namespace YDVideoEditor
