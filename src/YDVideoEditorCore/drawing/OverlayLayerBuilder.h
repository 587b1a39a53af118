#pragma once
// Turns a project's captions and its non-composited text and image overlays into one
// timed layer tree whose animations cover the whole timeline: the preview shows it
// above the player, the export burns it in (OverlayBurner), and snapshots of caption
// looks draw it still. Overlays that must be composited (stacked between video layers,
// on a negative track, or keyframed) become `FlatOverlay` pictures for the layered
// compositor instead, drawn by the same picture code so they look the same.
//
// The builder is a value holding two picture caches (caption rasters and rounded-box
// shapes), so a rebuild after an edit redraws only what changed; given a shared
// `CaptionPictureCache` (`pictures`), it looks there too and leaves what it drew there.
// Every animation it adds starts at the timeline's zero and lasts the whole timeline (key
// times t / D). The tree may leave the caption lines out (`CaptionsIn::track`) for a
// `CaptionTrack`, which makes each line's layer with the same `captionLineLayer` when it
// is about to show.
//
// Thread: a value used by one caller at a time (the preview's on the main thread, the
// renderer's inside its export task). Needs a QGuiApplication for fonts.
//
//     OverlayLayerBuilder builder = OverlayLayerBuilder::emptyCache();
//     const layers::LayerPtr root = builder.build(project, pictures, QSizeF(1080, 1920));

#include "YDVideoEditorCore/drawing/CaptionPictureCache.h"
#include "YDVideoEditorCore/drawing/CaptionRasterTypes.h"
#include "YDVideoEditorCore/composition/LayeredTypes.h"

#include "edit-model/YDVideoEditModel/EditCaptions.h"
#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/LayerItem.h"
#include "edit-model/YDVideoEditModel/edits/CaptionLines.h"
#include "edit-model/YDVideoEditModel/edits/TimelineWords.h"
#include "platform/layers/Layer.h"

#include <QFont>
#include <QImage>
#include <QUuid>

#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace YDVideoEditorCore {

// Overlay pictures by overlay picture id.
using OverlayImages = std::map<QUuid, QImage>;
// (start, end) seconds, or (time, value) points.
using TimeSpan = std::pair<double, double>;

struct TextPicture {
    std::optional<QImage> image;
    double width = 0; // points; zero without a picture
    double height = 0;
};

// Whether the item is drawn by the layered compositor rather than as a layer: video
// layers, items on negative tracks, and every overlay of a project that has a video
// layer or a keyframed text or image.
bool isComposited(const YDVideoEditModel::LayerItem& item, const YDVideoEditModel::EditProject& project);
bool hasKeyframedOverlays(const YDVideoEditModel::EditProject& project);

// Where a tree's caption lines are: in the tree, or left to a CaptionTrack.
enum class CaptionsIn { tree, track };

class OverlayLayerBuilder {
public:
    std::unordered_map<CaptionRasterKey, RasterizedCaption, CaptionRasterKeyHash> rasters;
    std::unordered_map<CaptionShapeKey, QImage, CaptionShapeKeyHash> shapes;
    std::unordered_set<CaptionRasterKey, CaptionRasterKeyHash> used;
    std::unordered_set<CaptionShapeKey, CaptionShapeKeyHash> usedShapes;
    // Pictures shared with other builders, on any thread; none by default.
    std::shared_ptr<CaptionPictureCache> pictures;

    // Caption lines held by their frame alone (lines hidden where their frame still
    // counts, as under the inline caption field): the layer of such a line has the frame
    // its picture would have and nothing drawn in it, unless its picture is kept already.
    // Each one held so is listed in `framedOnly`, with its picture's key, to be drawn
    // elsewhere.
    struct FramedLine {
        int index = 0;
        YDVideoEditModel::CaptionLine line;
        CaptionRasterKey key;
    };
    std::vector<int> framedLines;
    std::vector<FramedLine> framedOnly;

    static OverlayLayerBuilder emptyCache() { return {}; }

    // Cached rasterizing and shape drawing; both record the key as used.
    std::optional<RasterizedCaption> raster(const CaptionRasterKey& key);
    std::optional<QImage> shape(const CaptionShapeKey& key);

    // --- Overlay pictures and flat overlays

    static std::vector<FlatOverlay> flatOverlays(const YDVideoEditModel::EditProject& project,
                                                 const OverlayImages& images, QSizeF renderSize);
    static std::optional<FlatOverlay> flatOverlay(const YDVideoEditModel::LayerItem& item, const OverlayImages& images,
                                                  QSizeF renderSize);
    static TextPicture textPicture(const YDVideoEditModel::EditText& text, QSizeF renderSize, double factor);
    static std::optional<QRectF> textFrame(const YDVideoEditModel::EditText& text, QSizeF renderSize);
    static QRectF imageFrame(const YDVideoEditModel::EditImage& image, double pictureWidth, double pictureHeight,
                             QSizeF renderSize);
    static QFont textFont(YDVideoEditModel::EditTextFont font, double size);

    // --- Layers and their timing

    static layers::LayerPtr itemLayer(const YDVideoEditModel::LayerItem& item, const OverlayImages& images,
                                      QSizeF renderSize, double duration);
    static layers::LayerPtr itemLayer(const QUuid& id, const YDVideoEditModel::EditProject& project,
                                      const OverlayImages& images, QSizeF renderSize);
    static void setVisibility(layers::Layer& layer, std::vector<TimeSpan> intervals, double duration);
    static void addKeyframes(layers::Layer& layer, const QString& keyPath, const QString& key,
                             const std::vector<TimeSpan>& points, double initialValue, double duration);
    static std::optional<QImage> snapshot(const layers::Layer& layer, double time);

    // --- The tree and caption lines

    // The whole tree; afterwards the caches hold exactly the pictures it uses.
    layers::LayerPtr build(const YDVideoEditModel::EditProject& project, const OverlayImages& images,
                           QSizeF renderSize, CaptionsIn captions = CaptionsIn::tree);
    // Without `allTimes`, only what shows at `time` (the preview's partial tree).
    layers::LayerPtr overlayTree(const YDVideoEditModel::EditProject& project, const OverlayImages& images,
                                 double time, bool allTimes, QSizeF renderSize,
                                 CaptionsIn captions = CaptionsIn::tree);
    // The layer of caption line `index` as the tree holds it: named "caption-<index>",
    // shown from the line's start to its end; none when the line draws nothing.
    layers::LayerPtr captionLineLayer(const YDVideoEditModel::CaptionLine& line, int index,
                                      const YDVideoEditModel::EditCaptions& captions, QSizeF renderSize,
                                      double duration);
    layers::LayerPtr captionLayer(const std::vector<YDVideoEditModel::TimelineWord>& words, int lineIndex,
                                  const YDVideoEditModel::EditCaptions& captions, double lineStart, double lineEnd,
                                  QSizeF renderSize, double duration);

    static std::vector<CaptionWordSpec> wordSpecs(const std::vector<YDVideoEditModel::TimelineWord>& words,
                                                  const YDVideoEditModel::CaptionLook& look,
                                                  YDVideoEditModel::CaptionPreset preset, int lineIndex);
    // Word i is active from its start until the next word starts, never before its end.
    static std::vector<TimeSpan> activeWindows(const std::vector<YDVideoEditModel::TimelineWord>& words,
                                               double lineEnd);
    static QString strippingPunctuation(const QString& word);
};

} // namespace YDVideoEditorCore
