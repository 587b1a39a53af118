#include "YDVideoEditor/TimelineView.h"

#include "YDVideoEditor/FrameTileView.h"
#include "YDVideoEditor/TimelinePlayheadElement.h"

namespace YDVideoEditor {

using YDVideoEditModel::CutsDisplayMap;

TimelineView::TimelineView(EditorTheme theme, QWidget* parent)
    : ui::NodeView(parent)
    , theme_(std::move(theme))
{
    scrollView_ = rootNode()->add<ui::NodeScrollView>();
    scrollView_->setDelegate(this);
}

TimelineView::~TimelineView()
{
    *alive_ = false;
}

TrimHandleView* TimelineView::leadingHandle() { return leadingHandle_; }
TrimHandleView* TimelineView::trailingHandle() { return trailingHandle_; }
TimelineHoverRing* TimelineView::hoverRing() { return hoverRing_; }

TimelinePlayheadElement* TimelineView::playheadElement()
{
    if (!playheadElement_)
        playheadElement_ = std::make_unique<TimelinePlayheadElement>();
    return playheadElement_.get();
}

void TimelineView::reload(std::optional<YDVideoEditModel::EditProject>, const EditorSelection&) {}
void TimelineView::refreshPendingCaptions() {}
void TimelineView::refreshClipBlocks() {}
void TimelineView::refreshCutMarkers() {}
void TimelineView::refreshCutPieces() {}
void TimelineView::refreshChips() {}
void TimelineView::refreshAccessibility() {}
void TimelineView::setShowsCuts(bool, std::vector<YDVideoEditModel::CutFootage>) {}
void TimelineView::setPlayheadMode(const TimelinePlayheadMode&) {}
void TimelineView::setEmptySpots(std::vector<YDVideoEditModel::EmptySpot>) {}
void TimelineView::retryMissingMedia() {}
bool TimelineView::showsPendingCaptions(const YDVideoEditModel::ClipPlacement&,
                                        const YDVideoEditModel::EditProject&) const
{
    return false;
}

void TimelineView::relayout() {}
void TimelineView::layoutPendingCaptions(double) {}
void TimelineView::layoutEmptySpots(double) {}
void TimelineView::layoutCutPieces() {}
void TimelineView::layoutOverlapStrips() {}
void TimelineView::layoutRuler() {}
void TimelineView::layoutRowLabels() {}
void TimelineView::revealVideoRow() {}
void TimelineView::scrollRows(double) {}
double TimelineView::layoutRowsAbove(const std::vector<TimelineChipView*>&, const std::vector<TimelineChipView*>&)
{
    return 26;
}
double TimelineView::layoutRowsBehind(const std::vector<TimelineChipView*>&, double y) { return y; }
double TimelineView::layoutChipLanes(const std::vector<TimelineChipView*>&, double top) { return top; }
std::vector<TimelineChipView*> TimelineView::chipsInTrack(int, const std::vector<TimelineChipView*>&) const
{
    return {};
}
std::pair<double, double> TimelineView::chipSpan(const TimelineChipView&) const { return {0, 0}; }

std::optional<TimelineView::LayerSlot> TimelineView::layerSlot(const QUuid&, double) const { return std::nullopt; }
void TimelineView::applyRowDrag() {}
void TimelineView::showDropIndicator(const std::optional<LayerSlot>&) {}
void TimelineView::layoutTrimHandles() {}

double TimelineView::playheadTime() const { return 0; }
void TimelineView::setPlayheadTime(double) {}
void TimelineView::followPlayback() {}
void TimelineView::setZoom(double) {}
bool TimelineView::canZoomOut() const { return false; }
double TimelineView::minimumZoom() const { return 8; }
std::vector<TimelineView::GutterBand> TimelineView::gutterBands() const { return {}; }
std::optional<TimelineView::GutterBand> TimelineView::band(EditorIcon, const std::vector<QRectF>&)
{
    return std::nullopt;
}
bool TimelineView::isInteracting() const { return false; }

bool TimelineView::isCutoutBusy(const QUuid& clipID) const
{
    const auto found = cutoutStates.constFind(clipID);
    return found != cutoutStates.cend() && found->isBusy();
}
std::optional<int> TimelineView::takeCount(const YDVideoEditModel::EditClip&) const { return std::nullopt; }

void TimelineView::requestWaveform(const QUuid&) {}
std::vector<float> TimelineView::reducedPeaks(std::span<const float>, int) { return {}; }
void TimelineView::refreshAudioChipWaveform(TimelineChipView&) {}

void TimelineView::refreshFilmstrips() {}
void TimelineView::recycleAllTiles() {}
void TimelineView::recycleTile(FilmstripHost&, int) {}
void TimelineView::recycleTiles(FilmstripHost&) {}
std::unique_ptr<FrameTileView> TimelineView::dequeueTile() { return std::make_unique<FrameTileView>(); }
void TimelineView::requestThumbnail(FrameTileView&, const QUuid&, bool, double) {}
void TimelineView::cacheThumbnail(const QImage&, const QString&) {}
QString TimelineView::thumbnailKey(const QUuid&, double, bool) { return {}; }

bool TimelineView::needsEdgeScroll(const EdgeDrag&) const { return false; }
void TimelineView::startEdgeScroll() {}
void TimelineView::stopEdgeScroll() {}
void TimelineView::endEdgeDrag() {}
void TimelineView::edgeScrollTick(double) {}

void TimelineView::layoutSubviews()
{
    ui::NodeView::layoutSubviews();
}

void TimelineView::scrollViewDidScroll(ui::NodeScrollView*) {}
void TimelineView::applySideInsets() {}
double TimelineView::displayX(double time, CutsDisplayMap::Side side) const
{
    return cutsMap.displayTime(time, side) * pointsPerSecond;
}
double TimelineView::displayWidth(double from, double to) const
{
    return displayX(to, CutsDisplayMap::Side::end) - displayX(from, CutsDisplayMap::Side::start);
}

} // namespace YDVideoEditor
