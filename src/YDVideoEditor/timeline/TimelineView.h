#pragma once
// TimelineView: the editor's multi-row timeline, drawn as one node tree.
//
// It shows the clips of the edit as blocks on the video row (filmstrips, waveforms,
// badges), the cuts between them, caption, audio and layer chips in lanes or in layer
// rows above and behind the video, pending-captions outlines, empty overlay spots, a
// ruler, a playhead in one of two modes and, in the moving mode, a gutter of row
// glyphs. The editor screen feeds it with `reload` (`reloadChanged` after a change of the
// edit, which leaves the clips standing when only words or captions changed);
// refreshes create and drop item views kept in maps by the model item's identity, and
// only `relayout` sets frames. Pictures and waveforms come from a weakly held
// TimelineMediaSource. Main thread only.
//
//     TimelineView timeline(theme);
//     timeline.media = mediaSource;            // weak
//     timeline.reload(project, selection);     // refresh items, then relayout
//     timeline.setPlayheadTime(4.5);

#include "YDVideoEditor/timeline/ClipCutoutState.h"
#include "YDVideoEditor/store/EditorSelection.h"
#include "YDVideoEditor/store/EditorStore.h"
#include "YDVideoEditor/host/EditorTheme.h"
#include "YDVideoEditor/timeline/FrameTileView.h"
#include "YDVideoEditor/timeline/TimelineChipKind.h"
#include "YDVideoEditor/timeline/TrimHandleView.h"
#include "YDVideoEditor/timeline/TimelineMediaSource.h"
#include "YDVideoEditor/timeline/TimelinePlayheadMode.h"
#include "YDVideoEditor/timeline/TimelineTarget.h"
#include "YDVideoEditor/timeline/TimelineViewDelegate.h"
#include "YDVideoEditorCore/cutout/Waveform.h"
#include "edit-model/YDVideoEditModel/edits/CaptionLines.h"
#include "edit-model/YDVideoEditModel/edits/CutFootage.h"
#include "edit-model/YDVideoEditModel/edits/CutsDisplayMap.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/EmptySpot.h"
#include "edit-model/YDVideoEditModel/Timeline.h"
#include "platform/ui/parts/FrameClock.h"
#include "platform/ui/LifeToken.h"
#include "platform/ui/nodes/Node.h"
#include "platform/ui/nodes/NodeGestures.h"
#include "platform/ui/nodes/NodeScrollView.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QString>
#include <QUuid>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace YDVideoEditor {

class ClipBlockView;
class CutMarkerView;
class CutMarkersView;
class TimelineChipView;
class PendingCaptionsView;
class EmptySpotView;
class FrameTileView;
struct KeyframeMark;
class TimelineContentView;
class TimelineRulerView;
class TimelinePlayheadView;
class TimelinePlayheadElement;
class TimelineGutterView;
class TimelineHoverRing;

// A cut piece of the show-cuts mode as the timeline drives it: the interaction layer's
// piece view implements it and the timeline creates, labels, selects and removes it.
class CutPieceHost : public FilmstripHost {
public:
    QString reason;                   // "You cut" or the removal reason's short name
    bool isSelected = false;
    std::function<void()> onActivate; // a tap or activation of the piece
    // Redraws the selection after `isSelected` changed.
    virtual void applySelection() = 0;
};

class TimelineView : public ui::NodeView, private ui::NodeScrollViewDelegate {
public:
    // A row of layer chips in layers mode (content coordinates); the video row is track 0.
    struct LayerRow {
        int track = 0;
        double top = 0;
        double bottom = 0;

        bool operator==(const LayerRow&) const = default;
    };

    // Where a chip dragged between rows would land: onto an existing track, or into a
    // new track inserted at the drop line.
    using LayerDrop = TimelineLayerDrop;
    struct LayerSlot {
        LayerDrop drop;
        std::optional<double> lineY; // the drop line of a new track

        bool operator==(const LayerSlot&) const = default;
    };

    // The rows part of an open chip drag.
    struct RowDrag {
        double startY = 0;
        double grab = 0; // the finger's offset within the chip when the drag began
        double y = 0;    // the finger now, content coordinates
        bool isMoving = false;
        std::optional<LayerSlot> drop;
    };

    enum class Handle { body, leading, trailing };

    struct ChipDrag {
        QUuid id;
        Handle handle = Handle::body;
        double originStart = 0;
        double originEnd = 0;
        std::optional<RowDrag> rows;
        std::optional<YDVideoEditModel::TimelineSnap> snap;
    };

    enum class TrimEdge { leading, trailing };
    struct TrimState {
        QUuid clipID;
        TrimEdge edge = TrimEdge::leading;
        double offset = 0;
        double end = 0;
    };

    struct ReorderState {
        QUuid clipID;
        ClipBlockView* block = nullptr;
        double startX = 0;
        double fingerX = 0;
        int target = 0;
    };

    enum class EdgeDragKind { trim, item, reorder, playhead, selectionBox };
    struct EdgeDrag {
        EdgeDragKind kind = EdgeDragKind::item;
        double startFingerX = 0;
        double fingerX = 0;
        double translation = 0;
        double startOffset = 0;
        double scrolledTo = 0;
        double shift = 0;
        bool isLimited = false;
        std::optional<double> startFingerY;
        std::optional<double> fingerY;
        bool movesRows = false;
    };

    // What a zoom gesture keeps from its start.
    struct ZoomStart {
        double pointsPerSecond = 0;
        double playheadTime = 0;
        std::optional<double> parkedDisplayTime; // inside a shown cut gap
        ZoomAnchor anchor;
    };

    // A band of rows beside which the gutter shows one glyph (content coordinates).
    struct GutterBand {
        EditorIcon icon = EditorIcon::film;
        double top = 0;
        double bottom = 0;

        bool operator==(const GutterBand&) const = default;
    };

    explicit TimelineView(EditorTheme theme, QWidget* parent = nullptr);
    ~TimelineView() override;

    // MARK: Data (written by the editor screen and the features; read by the refreshes)
    std::optional<YDVideoEditModel::EditProject> project;
    YDVideoEditModel::Timeline timeline;
    YDVideoEditModel::SharedList<YDVideoEditModel::CaptionLine> captionLines;
    EditorSelection selection;
    YDVideoEditModel::CutsDisplayMap cutsMap;
    double pointsPerSecond = 64;
    std::vector<YDVideoEditModel::CutFootage> cutFootage;
    std::optional<QUuid> selectedCutPiece;
    bool showsCuts = false;
    bool showsCutMarkers = true;
    bool showsLayers = false;
    bool showsAddButton = true;
    bool retimesCaptions = false;
    QSet<QUuid> cloudCopySources;
    QSet<QUuid> unmatchedImages;
    QSet<QUuid> pendingCaptionSources;
    QSet<QUuid> waveformRequests;
    QHash<QUuid, ClipCutoutState> cutoutStates;
    QHash<QUuid, int> takeCounts;
    QHash<QUuid, YDVideoEditorCore::Waveform> waveforms;
    std::vector<YDVideoEditModel::EmptySpot> emptySpots;
    TimelinePlayheadMode playheadMode = TimelinePlayheadMode::centred();
    double movingDisplayTime = 0;
    std::optional<double> visibleHeight;
    bool isSettingOffset = false;
    // The project time the view last placed the playhead for, with the playhead x and the
    // zoom it placed it at: while both still hold, that time is the playhead's time (a
    // time inside a shown cut gap does not survive a round trip through display time).
    struct PlacedTime {
        double time = 0;
        double point = 0;
        double pointsPerSecond = 0;
    };
    std::optional<PlacedTime> setTimeAt;
    bool isScrubbing = false;
    bool isDraggingPlayhead = false;
    EditorWork work;
    std::optional<ZoomStart> pinchStart;
    std::optional<ZoomStart> scrollZoomStart;
    std::optional<double> shownSnapTarget;
    bool hasLaidOutRows = false;
    double videoTop = 26;

    // MARK: Items (views are nodes owned by the tree; the maps only point at them)
    QHash<QUuid, ClipBlockView*> blocks;
    // What each block's accessibility actions were made from, so a reload remakes only
    // the lists that differ (500 clips made five closures each on every change).
    QHash<QUuid, int> clipActionsShape;
    // The slice of its source's waveform each block's peaks were reduced from, so a
    // layout reduces again only the blocks whose slice changed (a long edit's hundreds of
    // blocks each reduced thousands of peaks on every change). `waveformsGiven` counts the
    // waveforms that came, so one that replaced another is never taken for it.
    struct WaveformSlice {
        const float* peaks = nullptr;
        std::size_t count = 0;
        std::uint64_t given = 0;
        bool operator==(const WaveformSlice&) const = default;
    };
    QHash<QUuid, WaveformSlice> blockWaveformSlices;
    std::uint64_t waveformsGiven = 0;
    QHash<YDVideoEditModel::EditCut, CutMarkerView*> markers;
    // Cut pieces of the show-cuts mode by script line id.
    QHash<QUuid, CutPieceHost*> cutPieceViews;
    std::vector<TimelineChipView*> chips;
    // What a chip is kept for from one reload to the next: a caption line's number, or
    // another chip's kind and item.
    struct ChipKey {
        TimelineChipKind::Case kind = TimelineChipKind::Case::text;
        int captionIndex = 0; // caption chips only
        QUuid id;             // the others'

        bool operator==(const ChipKey&) const = default;
        friend size_t qHash(const ChipKey& key, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, int(key.kind), key.captionIndex, key.id);
        }
    };
    QHash<ChipKey, TimelineChipView*> reusableChips;
    // Caption chips stand for the lines near the visible part (TimelineCaptionChips.cpp):
    // where and at what zoom they were made, and the lines and seconds each chip covers,
    // by its first line.
    struct CaptionChipWindow {
        double offset = 0;
        double width = 0;
        double pointsPerSecond = 0;
    };
    struct CaptionRun {
        int last = 0;
        std::pair<double, double> span;
    };
    std::optional<CaptionChipWindow> captionWindow;
    double captionRowTop = 0;
    QHash<int, CaptionRun> captionRuns;
    // The chips' runs as last worked out and what from:
    // a refresh whose lines hold the same times, at the same place and zoom, with the same
    // own chips, takes them as they are (typing in a caption reloads on every key).
    struct CaptionRunsMade {
        CaptionChipWindow window;
        EditorSelection selection;
        int dragged = -1;
        // The map's gaps only: a chip's place reads no more of it (a cut changes the
        // duration, which places no chip).
        std::vector<YDVideoEditModel::CutsDisplayMap::Gap> gaps;
        YDVideoEditModel::SharedList<YDVideoEditModel::CaptionLine> lines;
        struct Run {
            int first = 0;
            int last = 0;
            double end = 0; // the latest end among its lines
        };
        std::vector<Run> runs;
        // The run being made as the lines are walked: its lines so far and where its chip
        // reaches, which the next line's chip must stay clear of not to join it.
        struct Growing {
            int first = 0;
            int last = 0;
            double end = 0;
            double right = 0;
            bool short_ = false; // made of lines too short for a chip of their own
            double start = 0;    // its first line's
        };
        // The walk's state after one of its lines, about one in 64: a key that changes a
        // few lines walks again from the mark before them only until the walk is again
        // where a mark after them was.
        struct Mark {
            int line = 0;
            std::size_t runs = 0; // those made so far, the growing one included
            Growing growing;
            bool lastOwn = false;
        };
        std::vector<Mark> marks;
        // The latest end among each of `lines` and the lines before it.
        std::vector<double> latestEnds;
    };
    std::optional<CaptionRunsMade> captionRunsMade;
    // Lines the making of chip runs has walked (tests).
    std::size_t captionLinesWalked = 0;
    // Caption line layouts made on a worker that have come back, shown or dropped as a
    // later reload asked for others (tests wait for them).
    std::size_t captionLayoutsCome = 0;
    QHash<QUuid, int> chipTracks;
    QHash<QUuid, PendingCaptionsView*> pendingCaptionViews; // by clip id
    QHash<QUuid, EmptySpotView*> emptySpotViews;            // by line id
    std::vector<std::unique_ptr<FrameTileView>> tilePool;
    QHash<QString, QImage> thumbnailCache;
    std::vector<QString> thumbnailOrder;
    std::vector<LayerRow> layerRows;
    std::vector<ui::Node*> overlapStrips;

    // MARK: Drags (opened and closed by the timeline's gestures)
    std::optional<TrimState> trimState;
    std::optional<ReorderState> reorderState;
    std::optional<ChipDrag> chipDrag;
    std::optional<EdgeDrag> edgeDrag;

    // MARK: Wiring
    std::weak_ptr<TimelineViewDelegate> delegate;
    std::weak_ptr<TimelineMediaSource> media;
    std::function<void(const QUuid& lineID)> onTapCutPiece;
    // Makes the cut piece of a script line in the content (installed by the editor screen).
    std::function<CutPieceHost*(TimelineContentView& content, const QUuid& lineID)> makeCutPiece;
    std::function<void(const QUuid& lineID)> onTapEmptySpot;
    std::function<void(TimelineView&)> onZoomChange;
    // Activation of a cut marker (the interaction layer plays the feel and hands it on).
    std::function<void(const YDVideoEditModel::EditCut&)> onTapCut;
    // A trim handle's screen-reader step as a trim drag of `points` at that edge
    // (positive lengthens); installed with the trim drag.
    std::function<void(TrimEdge edge, double points)> trimStepAction;

    const EditorTheme& theme() const { return theme_; }

    // MARK: Views
    ui::NodeScrollView* scrollView() const { return scrollView_; }
    TimelineContentView* contentView() const { return contentView_; }
    CutMarkersView* markersView() const { return markersView_; }
    TimelineRulerView* ruler() const { return ruler_; }
    TimelinePlayheadView* playhead() const { return playhead_; }
    // Made on the first switch to the moving mode.
    TimelineGutterView* gutter() const { return gutter_; }
    // Made on first use.
    TrimHandleView* leadingHandle();
    TrimHandleView* trailingHandle();
    TimelineHoverRing* hoverRing();
    TimelinePlayheadElement* playheadElement();
    ui::Node* addButton() const { return addButton_; }
    ui::Node* behindBand() const { return behindBand_; }
    ui::Node* onTopLabel() const { return onTopLabel_; }
    ui::Node* behindLabel() const { return behindLabel_; }
    ui::Node* snapGuide() const { return snapGuide_; }
    ui::Node* dropHighlight() const { return dropHighlight_; }
    ui::Node* dropLine() const { return dropLine_; }
    ui::Node* dropBadge() const { return dropBadge_; }
    ui::Node* trimLabel() const { return trimLabel_; }

    // MARK: Reload and modes
    void reload(std::optional<YDVideoEditModel::EditProject> project, const EditorSelection& selection);
    // A reload after a change of the store. One that changed only the words and the
    // captions (a key typed in a caption), with the selection as it was, makes the chips
    // and lays out the rows again but leaves the clips, the cuts and their pictures as they
    // stand: what it shows is what a reload shows. A long transcript's caption lines not
    // at hand (an edit other than a retype) are laid out on a worker, the lines shown
    // before standing until they come; a later reload's lines replace them.
    void reloadChanged(std::optional<YDVideoEditModel::EditProject> project, const EditorSelection& selection);
    // The first reload of an opening editor: the same, with the caption lines laid out on a
    // worker (a long transcript's lines take tens of milliseconds) and their chips made once they
    // come; the caption row stands meanwhile. Reloads of the same project before then wait
    // for those lines too.
    void reloadLinesAside(std::optional<YDVideoEditModel::EditProject> project, const EditorSelection& selection);
    // Whether the caption row stands: the edit has caption lines, or they are coming.
    bool showsCaptionRow() const { return !captionLines.empty() || captionLinesComing_.has_value(); }
    void refreshPendingCaptions();
    void refreshClipBlocks();
    void refreshCutMarkers();
    void refreshCutPieces();
    void refreshChips();
    // Caption chips (TimelineCaptionChips.cpp): what a reload of new lines drops; the
    // chips of the lines near the visible part taken in a chip refresh, their runs made
    // again from those made before where only some lines changed; whether the view has
    // moved or zoomed away from where they were made; and making them again there,
    // leaving every other chip as it is.
    void indexCaptionLines();
    void takeCaptionChips();
    // `keptBack`, `kept`: how many lines from the front and the back the lines the runs
    // were made from and those shown hold at the same times.
    void renumberReusableCaptionChips(std::size_t keptBack);
    CaptionRunsMade madeCaptionRuns(std::optional<CaptionRunsMade> before, std::pair<std::size_t, std::size_t> kept);
    static bool samePlaceFor(const CaptionRunsMade& made, const CaptionChipWindow& window,
                             const EditorSelection& shownSelection, int dragged,
                             const YDVideoEditModel::CutsDisplayMap& map);
    static bool sameRunsFor(const CaptionRunsMade& made, const CaptionChipWindow& window,
                            const EditorSelection& shownSelection, int dragged,
                            const YDVideoEditModel::CutsDisplayMap& map,
                            const YDVideoEditModel::SharedList<YDVideoEditModel::CaptionLine>& lines,
                            std::pair<std::size_t, std::size_t> keptAtEnds);
    bool captionChipsAreStale() const;
    void refreshCaptionChips();
    // The project seconds the caption chip of this first line covers.
    std::pair<double, double> captionChipSpan(int first) const;
    struct LayerNumber {
        bool behind = false;
        int layer = 1; // from 1 outward from the video

        bool operator==(const LayerNumber&) const = default;
    };
    static QHash<QUuid, LayerNumber> layerNumbers(const YDVideoEditModel::EditProject& project);
    static ChipKey chipKey(const std::optional<QUuid>& id, const TimelineChipKind& kind);
    TimelineChipView* takeChip(const std::optional<QUuid>& id, const TimelineChipKind& kind);
    void dropLeftoverChips();
    // The nodes a layout pass raises over every chip (the cut markers, labels and handles).
    bool isRaisedByLayout(const ui::Node* node) const;
    void setChipKeyframes(const std::vector<KeyframeMark>& marks, TimelineChipView& chip, double start, double end);
    void setLayerAccessibility(TimelineChipView& chip, const std::optional<LayerNumber>& entry);
    void refreshAccessibility();
    // The order a screen reader reads the timeline in, put together again after a refresh.
    const std::vector<ui::AccessibilityElement*>& readingOrder();
    void setShowsCuts(bool shows, std::vector<YDVideoEditModel::CutFootage> footage);
    // After `selectedCutPiece` changed: redraws only the pieces whose selection changed.
    void refreshCutPieceSelection();
    static QString cutReasonText(const YDVideoEditModel::ScriptRow::Removal& removal);
    // Feature state: each does nothing for an equal value, else refreshes what shows it.
    void setPendingCaptionSources(QSet<QUuid> sources);
    void setTakeCounts(QHash<QUuid, int> counts);
    void setCutoutStates(QHash<QUuid, ClipCutoutState> states);
    void setPlayheadMode(const TimelinePlayheadMode& mode);
    // Marks the keyframe of that index on the selected clip's or chip's diamonds (none
    // clears every mark); only diamonds whose mark changes are redrawn.
    void setHighlightedKeyframe(std::optional<int> index);
    void setEmptySpots(std::vector<YDVideoEditModel::EmptySpot> spots);
    // Forgets the waveform requests made so far, asks again for every tile without a
    // picture and lays the content out again.
    void retryMissingMedia();
    bool showsPendingCaptions(const YDVideoEditModel::ClipPlacement& placement,
                              const YDVideoEditModel::EditProject& project) const;

    // MARK: Layout
    void relayout();
    void layoutPendingCaptions(double y);
    void layoutEmptySpots(double y);
    void layoutCutPieces();
    void layoutOverlapStrips();
    void layoutRuler();
    void layoutRowLabels();
    void revealVideoRow();
    void scrollRows(double dy);
    // Places the caption chips in the caption row at y.
    void layoutCaptionRow(const std::vector<TimelineChipView*>& captionChips, double y);
    double layoutRowsAbove(const std::vector<TimelineChipView*>& captionChips,
                           const std::vector<TimelineChipView*>& layerChips);
    double layoutRowsBehind(const std::vector<TimelineChipView*>& layerChips, double y);
    double layoutChipLanes(const std::vector<TimelineChipView*>& chips, double top);
    std::vector<TimelineChipView*> chipsInTrack(int track, const std::vector<TimelineChipView*>& chips) const;
    // The project seconds a chip covers; 0...0 when its item is gone.
    std::pair<double, double> chipSpan(const TimelineChipView& chip) const;

    // MARK: Rows, drops and trim handles
    std::optional<LayerSlot> layerSlot(const QUuid& chipID, double y) const;
    void applyRowDrag();
    void showDropIndicator(const std::optional<LayerSlot>& slot);
    void layoutTrimHandles();
    // Brings a node of the content to the front of its siblings. Within a layout pass the
    // nodes are raised when it ends, and only when they are not the front ones in that
    // order already: a raised node is painted again whole, and the cut markers' layer
    // spans the content.
    void raise(ui::Node* node);
    void finishRaising();
    // The selected chip in front of the other chips (under the nodes a layout pass raises).
    void raiseSelectedChip();
    std::optional<std::vector<ui::Node*>> raising_;

    // MARK: Playhead, zoom and gutter
    double playheadTime() const;
    // Moves the playhead to a project time without telling the delegate.
    void setPlayheadTime(double time);
    // Centred mode: scrolls so that `time` is under the playhead (not within 0.25 pt).
    void centrePlayhead(double time);
    // Moving mode: moves the playhead over the content, revealing it when it moved.
    void placeMovingPlayhead(double time);
    // Moving mode: the playhead under an x of this view, reported as a scrub.
    void movePlayheadToX(double x);
    // The playhead's display time when it stands inside a shown cut gap.
    std::optional<double> gapDisplayTime() const;
    // Puts the playhead back after a zoom or layout: at the same display time when it
    // stood in a gap, else at `time`.
    void restorePlayhead(std::optional<double> gap, double time);
    // Moving mode: keeps the travelling playhead in view while playing.
    void followPlayback();
    // Moving mode: centres the visible part on a playhead that is off screen.
    void revealPlayhead();
    // Moving mode: the horizontal offset back within the content and its insets.
    void clampContentOffset();
    void setZoom(double pointsPerSecond);
    void zoomToFit();
    bool canZoomOut() const;
    struct ZoomLimits {
        double lowest = 8;
        double fit = 8;
    };
    ZoomLimits lowestZoom() const;
    double clampZoom(double zoom) const;
    // The zoom's lower bound for the current width and duration.
    double minimumZoom() const { return lowestZoom().lowest; }
    // Moving mode: the display time and screen x a zoom keeps together.
    ZoomAnchor zoomAnchor() const;
    static constexpr double maximumZoom = 480;
    std::vector<GutterBand> gutterBands() const;
    static std::optional<GutterBand> band(EditorIcon icon, const std::vector<QRectF>& frames);
    bool isInteracting() const;

    // MARK: Clip state
    bool isCutoutBusy(const QUuid& clipID) const;
    std::optional<int> takeCount(const YDVideoEditModel::EditClip& clip) const;

    // MARK: Screen-reader actions
    std::vector<ui::AccessibilityCustomAction> clipActions(const YDVideoEditModel::EditClip& clip);
    std::vector<ui::AccessibilityCustomAction> keyframeActions();
    std::vector<ui::AccessibilityCustomAction> captionTimingActions(int line);

    // MARK: Media
    void requestWaveform(const QUuid& source);
    // The largest peak of each of `count` buckets; the slice itself when it has no
    // more than `count` peaks.
    static std::vector<float> reducedPeaks(std::span<const float> peaks, int count);
    void refreshAudioChipWaveform(TimelineChipView& chip);

    // MARK: Filmstrips
    // `clipsToo` false: the video chips only (the clips and cut pieces stand as they were).
    void refreshFilmstrips(bool clipsToo = true);
    void recycleAllTiles();
    void recycleTile(FilmstripHost& host, int index);
    void recycleTiles(FilmstripHost& host);
    std::unique_ptr<FrameTileView> dequeueTile();
    void requestThumbnail(FrameTileView& tile, const QUuid& source, bool grey, double time);
    void cacheThumbnail(const QImage& picture, const QString& key);
    static QString thumbnailKey(const QUuid& source, double time, bool grey);
    // The source time shown `offset` seconds into a cut piece of `footage`.
    static double cutPieceSourceTime(const YDVideoEditModel::CutFootage& footage, double offset);

    // MARK: Snapping (TimelineSnapping.cpp)
    // A moving edge: its time when the drag began, and the side of a shown cut gap it is
    // drawn on.
    struct SnapEdge {
        double time = 0;
        YDVideoEditModel::CutsDisplayMap::Side side = YDVideoEditModel::CutsDisplayMap::Side::start;
    };
    // Whether dragged edges snap (the magnet toggle sets it).
    bool snapsEdges = true;
    // The snap the running trim holds.
    std::optional<YDVideoEditModel::TimelineSnap> trimSnap;
    // The playhead (unless the edge scroll runs), with `clipEdges` 0, the end and every
    // cut, then both ends of every non-caption chip's item other than `excluded`.
    std::vector<double> snapTargets(const std::optional<QUuid>& excluded, bool clipEdges) const;
    // The content x of `time` drawn on the side of moving edge `edge`.
    double snapEdgeX(int edge, const std::vector<SnapEdge>& edges, double time) const;
    // The snap a drag of `travel` points holds now: none with snapping off or before
    // 8 pt of travel unless one is held.
    std::optional<YDVideoEditModel::TimelineSnap> findSnap(const std::vector<SnapEdge>& edges,
                                                           const std::vector<double>& targets,
                                                           const std::optional<YDVideoEditModel::TimelineSnap>& held,
                                                           double travel) const;
    // Shows the guide on the snap's target when the edge reached it (a `snap` haptic for
    // a new target), else hides it.
    void showSnap(const std::optional<YDVideoEditModel::TimelineSnap>& snap, const std::vector<SnapEdge>& edges,
                  bool reached);
    void hideSnap();

    // MARK: Trims (TimelineTrims.cpp)
    // One phase of a trim by a handle: `translation` the pointer's horizontal travel in
    // points, `x` the pointer in this view. The delegate changes the clip.
    void trim(TrimEdge edge, TimelineGesturePhase phase, bool snaps, double translation, double x);
    // One gesture-log line about a trim, with the selected clip's in and out points.
    void logTrim(const QString& text, TrimEdge edge) const;

    // MARK: Chip and caption drags (TimelineChipDrags.cpp)
    struct CaptionDrag {
        int index = 0;
        TimelineHandle edge = TimelineHandle::leading;
        SnapEdge origin;
        std::optional<YDVideoEditModel::TimelineSnap> snap;
    };
    std::optional<CaptionDrag> captionDrag;
    void beginChipDrag(const QUuid& id, Handle handle, std::optional<double> startY, double x);
    void moveChipDrag(const QUuid& id, std::optional<double> y, double translation, double x);
    void endChipDrag(const QUuid& id, double translation);
    // Seconds for a translation in points (with the edge scroll's shift), snapped.
    double chipDragDelta(ChipDrag& drag, double translation) const;
    void beginCaptionDrag(int index, TimelineHandle edge);
    void moveCaptionDrag(double translation);
    void endCaptionDrag(double translation);
    double captionDragDelta(CaptionDrag& drag, double translation) const;

    // MARK: Selection box (TimelineSelectionBox.cpp)
    struct SelectionBox {
        QPointF anchor; // content coordinates
        double startX = 0;
        QPointF pointer; // this view's coordinates
        EditorSelection start;
        bool adds = false;
        EditorSelection made;
    };
    // Whether a pointer drag over empty space selects clips (moving mode only).
    bool selectsByDrag = false;
    std::optional<SelectionBox> selectionBox;
    ui::Node* selectionBoxView();
    bool selectionBoxMayBegin(const QPointF& point) const;
    void selectionBoxPhase(TimelineGesturePhase phase, bool adds, const QPointF& start, const QPointF& pointer);
    void updateSelectionBox();
    void cancelSelectionBox();

    // MARK: Taps and hover (TimelineGestureInstall.cpp)
    // A tap on nothing (after any seek to it).
    std::function<void()> onTapNothing;
    // The handle under the pointer shows its shade, else the chip or block gets the ring.
    void hoverAt(const std::optional<QPointF>& contentPoint);

    // MARK: Ruler and zoom (TimelineZoom.cpp)
    // A drag along the ruler: the playhead follows the pointer (moving mode).
    void scrub(TimelineGesturePhase phase, double x, double translation);
    // A Ctrl+scroll zoom: ×1.1 per 10 pt of upward scroll, around the pointer.
    void applyScrollZoom(TimelineGesturePhase phase, double translation, double x);
    void seekToTap(double x);

    // MARK: Reorder (TimelineReorder.cpp)
    // The insertion line of a lifted clip, made on first use.
    ui::Node* reorderIndicator();
    // Not in Show cuts or Select mode, nor a clip with cutout work.
    bool mayLiftClip(const QUuid& clipID) const;
    void liftClip(const QUuid& clipID, double x);
    void moveLiftedClip(double x);
    void dropLiftedClip(bool setDown);
    // The place among the other clips the finger (content x) points at; shows the line.
    int reorderTarget(double finger);

    // MARK: Edge scroll
    // The speed law of a drag held near an edge: 40 to 320 pt/s by depth into the zone,
    // doubling over the first 1.5 s the finger stays in it.
    struct EdgeScroller {
        double zone = 48;
        double dwell = 0;
        // The signed distance to scroll for a finger at `position` along `length` over
        // `frameTime` seconds; 0 outside the zones (which resets the dwell).
        double step(double position, double length, double frameTime);
    };
    EdgeScroller edgeScroller{48, 0};
    EdgeScroller rowScroller{32, 0};
    bool needsEdgeScroll(const EdgeDrag& drag) const;
    void startEdgeScroll();
    void stopEdgeScroll();
    void endEdgeDrag();
    void edgeScrollTick(double frameTime);
    bool isEdgeScrolling() const;
    // The change steps of the open drags, called again by each edge-scroll frame after
    // `edgeDrag` holds the new scrolled offset (installed with the drags).
    std::function<void(const EdgeDrag&)> continueEdgeDrag;

protected:
    void layoutSubviews() override;
    // Leaving the screen ends an edge drag: no frames come while hidden.
    void hideEvent(QHideEvent* event) override;

private:
    std::vector<ui::AccessibilityElement*> currentReadingOrder();
    void scrollViewDidScroll(ui::NodeScrollView*) override;
    void scrollViewWillBeginDragging(ui::NodeScrollView*) override;
    void scrollViewDidEndDragging(ui::NodeScrollView*, bool willDecelerate) override;
    void scrollViewDidEndDecelerating(ui::NodeScrollView*) override;
    void endScrubbing();
    double playheadX() const;
    double availableZoomWidth() const;
    // The right inset in the moving mode: room for the add button past the end while it
    // shows, so that scrolled to the end (or fitted) it lies whole inside the view.
    double movingTrailingInset() const;
    // The horizontal offset within [−left inset, content width + right inset − width].
    double clampedOffsetX(double x) const;
    void setOffsetX(double x);
    void applySideInsets();
    // One relayout on a later turn of the event loop, however often asked for.
    void scheduleRelayout();
    TrimHandleView* makeHandle(TrimHandleView::Edge edge);
    void handleTrimPan(ui::NodeGestureRecognizer& recognizer, TrimEdge edge);
    void handleLongPress(ui::NodeGestureRecognizer& recognizer);
    void handleTap(ui::NodeGestureRecognizer& recognizer);
    void installChipPan(TimelineChipView& chip);
    void handleChipPan(ui::NodeGestureRecognizer& recognizer, TimelineChipView& chip);
    bool chipPanMayBegin(ui::NodeGestureRecognizer& recognizer, TimelineChipView& chip);
    std::unique_ptr<ui::NodeGestureRecognizerDelegate> chipPanGate_;
    void handleSelectionPan(ui::NodeGestureRecognizer& recognizer);
    void installZoomGestures();
    void handleRulerPan(ui::NodeGestureRecognizer& recognizer);
    void handlePinch(ui::NodeGestureRecognizer& recognizer);
    void handleScrollZoom(ui::NodeGestureRecognizer& recognizer);
    ZoomStart zoomStartAt(double x) const;
    void applyZoom(const ZoomStart& start, double target);
    std::unique_ptr<ui::NodeGestureRecognizerDelegate> zoomGate_;
    ui::NodeGestureRecognizer* rulerTap_ = nullptr;
    ui::NodeGestureRecognizer* rulerPan_ = nullptr;
    // Makes `recognizer` wait until the ruler's tap and drag have failed.
    void waitForRuler(ui::NodeGestureRecognizer& recognizer) const;
    ui::Node* selectionBoxView_ = nullptr;
    std::unique_ptr<ui::NodeGestureRecognizerDelegate> selectionGate_;
    // The content's recognizers (TimelineGestureInstall.cpp).
    void installGestures();
    ui::Node* reorderIndicator_ = nullptr;
    ui::NodeLongPressRecognizer* longPress_ = nullptr;
    double visibleTimelineHeight() const;
    double displayDuration() const;
    double playheadDisplayTime() const;
    void placePlayhead();
    double tileWidth(const QUuid& source) const;
    void fillFilmstrip(FilmstripHost& host, const QUuid& source, bool grey, double width,
                       const std::function<double(double)>& sourceTime);
    double displayX(double time, YDVideoEditModel::CutsDisplayMap::Side side) const;
    double displayWidth(double from, double to) const;

    EditorTheme theme_;
    ui::NodeScrollView* scrollView_ = nullptr;
    TimelineContentView* contentView_ = nullptr;
    CutMarkersView* markersView_ = nullptr;
    TimelineRulerView* ruler_ = nullptr;
    TimelinePlayheadView* playhead_ = nullptr;
    TimelineGutterView* gutter_ = nullptr;
    TrimHandleView* leadingHandle_ = nullptr;
    TrimHandleView* trailingHandle_ = nullptr;
    std::unique_ptr<TimelineHoverRing> hoverRing_;
    std::vector<ui::AccessibilityElement*> readingOrder_;
    bool readingOrderStale_ = true;
    bool readingOrderProvided_ = false;
    bool relayoutScheduled_ = false;
    // Set through a reload that changed nothing of the clips (reloadChanged): the clip
    // blocks, cut markers and pieces keep their items, frames and pictures.
    bool clipsStand_ = false;
    // The project whose caption lines a worker is laying out for this view.
    std::optional<YDVideoEditModel::EditProject> captionLinesComing_;
    // Which reloads lay their caption lines out on a worker: the opening's, and an edit's
    // of a long transcript.
    enum class LinesAside { never, opening, whenLong };
    LinesAside linesAside_ = LinesAside::never;
    // The count of layouts asked for on workers: only the latest one's lines are shown,
    // and one still to start when a later is asked for is not made.
    std::shared_ptr<std::atomic<std::uint64_t>> captionLinesAsked_ = std::make_shared<std::atomic<std::uint64_t>>(0);
    void layCaptionLinesAside(const YDVideoEditModel::EditProject& shown);
    void captionLinesMade(std::uint64_t asked, const YDVideoEditModel::EditProject& madeFor,
                          YDVideoEditModel::SharedList<YDVideoEditModel::CaptionLine> lines);
    bool edgeScrollsHorizontally(const EdgeDrag& drag) const;
    bool edgeScrollsVertically(const EdgeDrag& drag) const;
    bool edgeScrollHorizontally(EdgeDrag& drag, double frameTime);
    bool edgeScrollVertically(const EdgeDrag& drag, double frameTime);
    bool isLeadingTrim(const EdgeDrag& drag) const;
    ui::DisplayLink* edgeLink_ = nullptr;
    std::unique_ptr<TimelinePlayheadElement> playheadElement_;
    ui::Node* addButton_ = nullptr;
    ui::Node* behindBand_ = nullptr;
    ui::Node* onTopLabel_ = nullptr;
    ui::Node* behindLabel_ = nullptr;
    ui::Node* snapGuide_ = nullptr;
    ui::Node* dropHighlight_ = nullptr;
    ui::Node* dropLine_ = nullptr;
    ui::Node* dropBadge_ = nullptr;
    ui::Node* trimLabel_ = nullptr;
    double laidOutWidth_ = -1;
    double laidOutHeight_ = -1;
    double laidOutBottomInset_ = -1;
    ui::LifeToken life_;
};

} // namespace YDVideoEditor
