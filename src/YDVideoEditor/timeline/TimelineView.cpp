#include "YDVideoEditor/timeline/TimelineView.h"

#include "YDVideoEditor/timeline/ClipBlockView.h"
#include "YDVideoEditor/timeline/CutMarkerView.h"
#include "YDVideoEditor/screen/EditorFormatting.h"
#include "YDVideoEditor/timeline-gestures/EditorGestureLog.h"
#include "YDVideoEditor/timeline/EmptySpotView.h"
#include "YDVideoEditor/timeline/FrameTileView.h"
#include "YDVideoEditor/timeline/PendingCaptionsView.h"
#include "YDVideoEditor/timeline/TimelineChipView.h"
#include "YDVideoEditor/timeline/TimelineContentView.h"
#include "YDVideoEditor/timeline/TimelineGutterView.h"
#include "YDVideoEditor/timeline/TimelineHoverRing.h"
#include "YDVideoEditor/timeline/TimelinePlayheadElement.h"
#include "YDVideoEditor/timeline/TimelinePlayheadView.h"
#include "YDVideoEditor/timeline/TimelineRulerView.h"
#include "YDVideoEditor/timeline/TrimHandleView.h"
#include "edit-model/YDVideoEditModel/TimelineWords.h"
#include "edit-model/YDVideoEditModel/VideoLayerEdits.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <type_traits>

namespace YDVideoEditor {

using YDVideoEditModel::CutsDisplayMap;
using Side = YDVideoEditModel::CutsDisplayMap::Side;
using ChipCase = TimelineChipView::Kind::Case;

namespace {

// Sizes of the layout, in points.
constexpr double rulerHeight = 20;
constexpr double firstRowTop = 26;
constexpr double laneRowHeight = 22;
constexpr double laneRowAdvance = 28;
constexpr double videoRowHeight = 56;
constexpr double gapUnderVideo = 10;
constexpr double audioRowHeight = 32;
constexpr double audioRowAdvance = 38;
constexpr double markerSide = 44;
constexpr double stripHeight = 4;
constexpr double bottomSlack = 4;
constexpr double trailingInsetMoving = 48;
constexpr double centredFitMargin = 72;
constexpr double laneTolerance = 0.0001;
constexpr double dropSnap = 6;
constexpr int farTrack = 151;
constexpr int waveformPeaks = 160;
constexpr int thumbnailCapacity = 300;
constexpr double filmstripMargin = 60;
constexpr double defaultTileWidth = 31.5;
constexpr double chipTileWidth = 24;

// A line of text drawn by the timeline itself: row labels, the drop badge, the trim label.
class TextNode : public ui::Node {
public:
    TextNode(QFont font, ui::Color color)
        : font_(std::move(font))
        , color_(std::move(color))
    {
        setUserInteractionEnabled(false);
    }
    void setText(const QString& text)
    {
        if (text == text_)
            return;
        text_ = text;
        setAccessibilityLabel(text);
        setNeedsDisplay();
    }
    const QString& text() const { return text_; }
    double intrinsicWidth() const { return std::ceil(QFontMetricsF(font_).horizontalAdvance(text_)); }

protected:
    void draw(QPainter& painter) override
    {
        painter.setFont(font_);
        painter.setPen(color_.qColor());
        painter.drawText(bounds(), Qt::AlignCenter, text_);
    }

private:
    QFont font_;
    ui::Color color_;
    QString text_;
};

// The add button at the end of the video row.
class AddButtonNode : public ui::Node {
public:
    explicit AddButtonNode(const EditorTheme& theme)
    {
        setBackgroundColor(theme.colors().raised);
        setCornerRadius(theme.appearance.radii.addButton);
        plus_ = ui::tintedMask(theme.image(EditorIcon::add, 18, ui::SymbolWeight::semibold, 2),
                               theme.colors().textPrimary.qColor());
        setAccessibilityLabel(QStringLiteral("Add clips"));
        setAccessibilityTraits(ui::AccessibilityTrait::button);
    }

protected:
    void draw(QPainter& painter) override
    {
        const QSizeF size = plus_.deviceIndependentSize();
        painter.drawImage(QRectF(bounds().center() - QPointF(size.width() / 2, size.height() / 2), size), plus_);
    }

private:
    QImage plus_;
};

QString lengthText(double seconds)
{
    return QString::asprintf("%.1f seconds", seconds);
}

std::vector<KeyframeMark> marksWithin(const YDVideoEditModel::EditKeyframes& keyframes,
                                      const std::function<double(double)>& toProject, double start, double end)
{
    std::vector<KeyframeMark> marks;
    int index = 0;
    for (const auto& keyframe : keyframes) {
        const double time = toProject(keyframe.time);
        if (time >= start - 1e-6 && time <= end + 1e-6)
            marks.push_back({index, std::clamp(time, start, end)});
        ++index;
    }
    return marks;
}

// Removes from the content (and from `views`) the item views whose key is not in `present`.
template <class Key, class View>
void removeViewsNotIn(QHash<Key, View*>& views, const QSet<Key>& present, const std::function<void(View&)>& before = {})
{
    for (auto it = views.begin(); it != views.end();) {
        if (present.contains(it.key())) {
            ++it;
            continue;
        }
        if (before)
            before(*it.value());
        if constexpr (std::is_base_of_v<FilmstripHost, View>)
            it.value()->hostNode()->removeFromParent();
        else
            it.value()->removeFromParent();
        it = views.erase(it);
    }
}

} // namespace

// MARK: Creation

TimelineView::TimelineView(EditorTheme theme, QWidget* parent)
    : ui::NodeView(parent)
    , theme_(std::move(theme))
{
    const auto& colors = theme_.colors();
    rootNode()->setBackgroundColor(colors.background);
    scrollView_ = rootNode()->add<ui::NodeScrollView>();
    scrollView_->setDelegate(this);
    scrollView_->setIsAccessibilityElement(false);
    scrollView_->setAlwaysBounceHorizontal(true);
    scrollView_->setDirectionalLockEnabled(true);
    // Clipping also keeps a scroll from marking every item for repaint one by one.
    scrollView_->setClipsToBounds(true);
    contentView_ = scrollView_->add<TimelineContentView>();
    markersView_ = contentView_->add<CutMarkersView>();

    auto* band = contentView_->add<ui::Node>();
    band->setBackgroundColor(colors.surface);
    band->setUserInteractionEnabled(false);
    band->setIsAccessibilityElement(false);
    band->setHidden(true);
    behindBand_ = band;

    addButton_ = contentView_->add<AddButtonNode>(theme_);
    {
        std::weak_ptr<bool> alive = alive_;
        addButton_->onActivate = [this, alive] {
            if (alive.expired())
                return false;
            auto target = delegate.lock();
            if (target)
                target->addClips();
            return bool(target);
        };
    }

    auto label = [&](const QString& text) {
        auto* node = contentView_->add<TextNode>(theme_.uiFont(9, QFont::DemiBold), colors.textTertiary);
        node->setText(text);
        node->setBackgroundColor(colors.surface);
        node->setCornerRadius(4);
        node->setHidden(true);
        return node;
    };
    onTopLabel_ = label(QStringLiteral("On top"));
    behindLabel_ = label(QStringLiteral("Behind"));

    dropHighlight_ = contentView_->add<ui::Node>();
    dropHighlight_->setBackgroundColor(colors.accent.withAlphaComponent(0.16));
    dropLine_ = contentView_->add<ui::Node>();
    dropLine_->setBackgroundColor(colors.accent);
    auto* badge = contentView_->add<TextNode>(theme_.uiFont(10, QFont::Bold), colors.onAccent);
    badge->setBackgroundColor(colors.accent);
    badge->setCornerRadius(8);
    dropBadge_ = badge;
    auto* trim = contentView_->add<TextNode>(theme_.monospacedDigitsFont(11, QFont::Bold), colors.onHandle);
    trim->setBackgroundColor(colors.handle);
    trim->setCornerRadius(5);
    trimLabel_ = trim;
    snapGuide_ = contentView_->add<ui::Node>();
    snapGuide_->setBackgroundColor(colors.accent);
    for (ui::Node* node : {dropHighlight_, dropLine_, dropBadge_, trimLabel_, snapGuide_}) {
        node->setHidden(true);
        node->setUserInteractionEnabled(false);
        node->setIsAccessibilityElement(false);
    }

    ruler_ = scrollView_->add<TimelineRulerView>(theme_);
    playhead_ = rootNode()->add<TimelinePlayheadView>(theme_);
    playhead_->setUp();

    auto* element = playheadElement();
    element->setAccessibilityContainer(this);
    std::weak_ptr<bool> alive = alive_;
    element->onAdjust = [this, alive](double step) {
        if (alive.expired())
            return;
        const double time = std::clamp(playheadTime() + step, 0.0, timeline.duration);
        setPlayheadTime(time);
        if (auto target = delegate.lock())
            target->followPlayhead(time);
    };
    setPlayheadTime(0);
    refreshAccessibility();
    installGestures();
}

TimelineView::~TimelineView()
{
    *alive_ = false;
    hoverRing_.reset();
}

TrimHandleView* TimelineView::leadingHandle()
{
    if (!leadingHandle_)
        leadingHandle_ = makeHandle(TrimHandleView::Edge::leading);
    return leadingHandle_;
}

TrimHandleView* TimelineView::trailingHandle()
{
    if (!trailingHandle_)
        trailingHandle_ = makeHandle(TrimHandleView::Edge::trailing);
    return trailingHandle_;
}

TrimHandleView* TimelineView::makeHandle(TrimHandleView::Edge edge)
{
    auto* handle = contentView_->add<TrimHandleView>(edge, theme_);
    handle->setUp();
    handle->setHidden(true);
    std::weak_ptr<bool> alive = alive_;
    handle->onAdjust = [this, alive, edge](double step) {
        if (alive.expired() || !trimStepAction)
            return;
        trimStepAction(edge == TrimHandleView::Edge::trailing ? TrimEdge::trailing : TrimEdge::leading,
                       0.1 * pointsPerSecond * step);
    };
    const TrimEdge trimEdge = edge == TrimHandleView::Edge::trailing ? TrimEdge::trailing : TrimEdge::leading;
    auto* pan = handle->addRecognizer<ui::NodePanRecognizer>([this, alive, trimEdge](ui::NodeGestureRecognizer& r) {
        if (!alive.expired())
            handleTrimPan(r, trimEdge);
    });
    pan->setName(QStringLiteral("timeline.trim"));
    return handle;
}

TimelineHoverRing* TimelineView::hoverRing()
{
    if (!hoverRing_)
        hoverRing_ = std::make_unique<TimelineHoverRing>();
    return hoverRing_.get();
}

TimelinePlayheadElement* TimelineView::playheadElement()
{
    if (!playheadElement_)
        playheadElement_ = std::make_unique<TimelinePlayheadElement>();
    return playheadElement_.get();
}

// MARK: Reload and modes

void TimelineView::reload(std::optional<YDVideoEditModel::EditProject> newProject, const EditorSelection& newSelection)
{
    const double before = playheadTime();
    project = std::move(newProject);
    selection = newSelection;
    timeline = project ? YDVideoEditModel::timeline(*project) : YDVideoEditModel::Timeline{};
    cutsMap = CutsDisplayMap(timeline.placements, showsCuts ? cutFootage : std::vector<YDVideoEditModel::CutFootage>{},
                             timeline.duration);
    ++work.timelines;
    if (project && project->captions.enabled) {
        captionLines = YDVideoEditModel::captionLines(*project);
        ++work.captionLines;
    } else {
        captionLines.clear();
    }
    refreshPendingCaptions();
    refreshClipBlocks();
    refreshCutMarkers();
    refreshChips();
    ruler_->setDuration(timeline.duration);
    relayout();
    if (!trimState && !scrollView_->isTracking() && !scrollView_->isDecelerating())
        setPlayheadTime(before);
    refreshAccessibility();
}

bool TimelineView::showsPendingCaptions(const YDVideoEditModel::ClipPlacement& placement,
                                        const YDVideoEditModel::EditProject& shown) const
{
    return pendingCaptionSources.contains(placement.clip.source) &&
           !YDVideoEditModel::hasAudioItemWords(shown, placement);
}

void TimelineView::refreshPendingCaptions()
{
    QSet<QUuid> wanted;
    if (project) {
        for (const auto& placement : timeline.placements)
            if (showsPendingCaptions(placement, *project))
                wanted.insert(placement.clip.id);
    }
    removeViewsNotIn(pendingCaptionViews, wanted);
    for (const QUuid& id : wanted)
        if (!pendingCaptionViews.contains(id))
            pendingCaptionViews.insert(id, contentView_->add<PendingCaptionsView>(theme_));
}

void TimelineView::refreshClipBlocks()
{
    if (!project)
        return;
    QSet<QUuid> ids;
    for (const auto& clip : project->clips)
        ids.insert(clip.id);
    removeViewsNotIn<QUuid, ClipBlockView>(blocks, ids, [this](ClipBlockView& block) {
        recycleTiles(block);
        clipActionsShape.remove(block.clipID());
    });
    const QSet<QUuid> selectedIDs = selection.clipIDs();
    const bool selectMode = selection.kind() == EditorSelection::Kind::clips;
    for (const auto& placement : timeline.placements) {
        const auto& clip = placement.clip;
        ClipBlockView* block = blocks.value(clip.id);
        if (!block) {
            block = static_cast<ClipBlockView*>(
                contentView_->insertChild(std::make_unique<ClipBlockView>(clip.id, theme_), 0));
            block->setUp();
            blocks.insert(clip.id, block);
            clipActionsShape.remove(clip.id);
        }
        block->configure(clip, placement.index, placement.duration);
        block->setCutout(cutoutStates.value(clip.id));
        block->setTakes(takeCount(clip));
        block->setCloudCopy(cloudCopySources.contains(clip.source));
        const bool selected = selection == EditorSelection::clip(clip.id);
        block->setSelected(selected, selectMode, selectedIDs.contains(clip.id));
        const auto marks = marksWithin(
            clip.keyframes, [&](double time) { return placement.timelineTime(time); }, placement.start,
            placement.end());
        block->setKeyframes(marks, placement.start, placement.end());
        // The actions depend only on these facts (they look the clip up by id when run).
        const bool withKeyframes = selected && !marks.empty();
        const int shape = isCutoutBusy(clip.id) ? 1 : 2 | (takeCount(clip) ? 4 : 0) | (withKeyframes ? 8 : 0);
        if (const auto known = clipActionsShape.constFind(clip.id);
            known != clipActionsShape.cend() && *known == shape)
            continue;
        clipActionsShape.insert(clip.id, shape);
        auto actions = clipActions(clip);
        if (withKeyframes) {
            auto more = keyframeActions();
            actions.insert(actions.end(), more.begin(), more.end());
        }
        block->setAccessibilityCustomActions(std::move(actions));
    }
}

std::vector<ui::AccessibilityCustomAction> TimelineView::clipActions(const YDVideoEditModel::EditClip& clip)
{
    if (isCutoutBusy(clip.id))
        return {};
    std::vector<std::pair<QString, TimelineClipAction>> entries;
    if (takeCount(clip))
        entries.emplace_back(QStringLiteral("Other takes"), TimelineClipAction::takes);
    entries.emplace_back(QStringLiteral("Move earlier"), TimelineClipAction::moveEarlier);
    entries.emplace_back(QStringLiteral("Move later"), TimelineClipAction::moveLater);
    entries.emplace_back(QStringLiteral("Duplicate"), TimelineClipAction::duplicate);
    entries.emplace_back(QStringLiteral("Delete"), TimelineClipAction::remove);
    std::vector<ui::AccessibilityCustomAction> actions;
    std::weak_ptr<bool> alive = alive_;
    for (const auto& [name, action] : entries) {
        actions.push_back({name, [this, alive, action = action, id = clip.id] {
                               if (alive.expired())
                                   return false;
                               if (auto target = delegate.lock())
                                   target->performClipAction(id, action);
                               return true;
                           }});
    }
    return actions;
}

std::vector<ui::AccessibilityCustomAction> TimelineView::keyframeActions()
{
    std::weak_ptr<bool> alive = alive_;
    auto step = [this, alive](bool forward) {
        return [this, alive, forward] {
            if (alive.expired())
                return false;
            if (auto target = delegate.lock())
                target->stepKeyframe(forward);
            return true;
        };
    };
    return {{QStringLiteral("Next keyframe"), step(true)}, {QStringLiteral("Previous keyframe"), step(false)}};
}

std::vector<ui::AccessibilityCustomAction> TimelineView::captionTimingActions(int line)
{
    struct Entry {
        QString name;
        bool leading;
        double delta;
    };
    const Entry entries[] = {{QStringLiteral("Start earlier"), true, -0.1},
                             {QStringLiteral("Start later"), true, 0.1},
                             {QStringLiteral("End earlier"), false, -0.1},
                             {QStringLiteral("End later"), false, 0.1}};
    std::vector<ui::AccessibilityCustomAction> actions;
    std::weak_ptr<bool> alive = alive_;
    for (const Entry& entry : entries) {
        actions.push_back({entry.name, [this, alive, line, entry] {
                               if (alive.expired())
                                   return false;
                               if (auto target = delegate.lock())
                                   target->beginCaptionTiming(line, entry.leading);
                               if (auto target = delegate.lock())
                                   target->endCaptionTiming(line, entry.leading, entry.delta);
                               return true;
                           }});
    }
    return actions;
}

void TimelineView::refreshCutMarkers()
{
    const auto cuts = timeline.cuts();
    QSet<YDVideoEditModel::EditCut> present;
    for (const auto& cut : cuts)
        present.insert(cut.cut);
    removeViewsNotIn(markers, present);
    const auto kind = selection.kind();
    const bool hidden = !showsCutMarkers || showsCuts || kind == EditorSelection::Kind::clip ||
                        kind == EditorSelection::Kind::clips;
    for (const auto& cut : cuts) {
        CutMarkerView* marker = markers.value(cut.cut);
        if (!marker) {
            marker = markersView_->add<CutMarkerView>(cut.cut, theme_);
            marker->setUp();
            std::weak_ptr<bool> alive = alive_;
            const auto editCut = cut.cut;
            marker->onActivateCut = [this, alive, editCut] {
                if (!alive.expired() && onTapCut)
                    onTapCut(editCut);
            };
            markers.insert(cut.cut, marker);
        }
        marker->setHidden(hidden);
        marker->configure(cut.index, selection == EditorSelection::cut(cut.cut), cut.overlap);
    }
}

void TimelineView::refreshCutPieces()
{
    QSet<QUuid> present;
    if (showsCuts)
        for (const auto& footage : cutFootage)
            present.insert(footage.id());
    removeViewsNotIn<QUuid, CutPieceHost>(cutPieceViews, present, [this](CutPieceHost& piece) { recycleTiles(piece); });
    if (!showsCuts)
        return;
    for (const auto& footage : cutFootage) {
        CutPieceHost* piece = cutPieceViews.value(footage.id());
        if (!piece) {
            if (!makeCutPiece)
                continue;
            piece = makeCutPiece(*contentView_);
            if (!piece)
                continue;
            std::weak_ptr<bool> alive = alive_;
            const QUuid lineID = footage.id();
            piece->onActivate = [this, alive, lineID] {
                if (!alive.expired() && onTapCutPiece)
                    onTapCutPiece(lineID);
            };
            cutPieceViews.insert(footage.id(), piece);
        }
        piece->reason = cutReasonText(footage.removal);
        piece->hostNode()->setAccessibilityLabel(QStringLiteral("Cut: ") + piece->reason + QStringLiteral(", ") +
                                                 lengthText(footage.duration()));
        const bool selected = selectedCutPiece == footage.id();
        if (piece->isSelected != selected) {
            piece->isSelected = selected;
            piece->applySelection();
        }
    }
}

QString TimelineView::chipKey(const std::optional<QUuid>& id, const TimelineChipView::Kind& kind)
{
    const QString uuid = id ? id->toString(QUuid::WithoutBraces).toUpper() : QString();
    switch (kind.value) {
    case ChipCase::caption: return QStringLiteral("caption-%1").arg(kind.captionIndex);
    case ChipCase::audio: return QStringLiteral("audio-") + uuid;
    case ChipCase::text: return QStringLiteral("text-") + uuid;
    case ChipCase::image: return QStringLiteral("image-") + uuid;
    case ChipCase::video: return QStringLiteral("video-") + uuid;
    }
    return {};
}

TimelineChipView* TimelineView::takeChip(const std::optional<QUuid>& id, const TimelineChipView::Kind& kind)
{
    const QString key = chipKey(id, kind);
    if (auto* reused = reusableChips.take(key)) {
        chips.push_back(reused);
        return reused;
    }
    auto* chip = contentView_->add<TimelineChipView>(id, kind, theme_);
    chip->setUp();
    chip->edgesMove = kind.value == ChipCase::caption ? retimesCaptions : true;
    installChipPan(*chip);
    chips.push_back(chip);
    return chip;
}

QHash<QUuid, TimelineView::LayerNumber> TimelineView::layerNumbers(const YDVideoEditModel::EditProject& shown)
{
    const auto items = shown.layerItems();
    std::set<int> above;
    std::set<int, std::greater<>> below;
    for (const auto& item : items) {
        if (item.track > 0)
            above.insert(item.track);
        else if (item.track < 0)
            below.insert(item.track);
    }
    QHash<QUuid, LayerNumber> result;
    for (const auto& item : items) {
        if (item.track == 0)
            continue;
        if (item.track > 0)
            result.insert(item.id(), {false, int(std::distance(above.begin(), above.find(item.track))) + 1});
        else
            result.insert(item.id(), {true, int(std::distance(below.begin(), below.find(item.track))) + 1});
    }
    return result;
}

void TimelineView::setLayerAccessibility(TimelineChipView& chip, const std::optional<LayerNumber>& entry)
{
    if (!entry) {
        chip.setAccessibilityValue({});
        chip.setAccessibilityCustomActions({});
        return;
    }
    chip.setAccessibilityValue((entry->behind ? QStringLiteral("Behind the video") : QStringLiteral("On top")) +
                               QStringLiteral(", layer %1").arg(entry->layer));
    const std::pair<QString, TimelineLayerAction> entries[] = {
        {QStringLiteral("Move up a layer"), TimelineLayerAction::bringForward},
        {QStringLiteral("Move down a layer"), TimelineLayerAction::sendBackward},
        entry->behind ? std::pair{QStringLiteral("Move in front of the video"), TimelineLayerAction::moveInFrontOfVideo}
                      : std::pair{QStringLiteral("Move behind the video"), TimelineLayerAction::moveBehindVideo}};
    std::vector<ui::AccessibilityCustomAction> actions;
    std::weak_ptr<bool> alive = alive_;
    const QUuid id = chip.itemID().value_or(QUuid());
    for (const auto& [name, action] : entries) {
        actions.push_back({name, [this, alive, id, action = action] {
                               if (alive.expired())
                                   return false;
                               if (auto target = delegate.lock())
                                   target->performLayerAction(id, action);
                               return true;
                           }});
    }
    chip.setAccessibilityCustomActions(std::move(actions));
}

void TimelineView::refreshChips()
{
    reusableChips.clear();
    for (auto* chip : chips) {
        const QString key = chipKey(chip->itemID(), chip->kind());
        if (!reusableChips.contains(key))
            reusableChips.insert(key, chip);
    }
    chips.clear();
    chipTracks.clear();
    if (project) {
        for (const auto& item : project->layerItems())
            if (!chipTracks.contains(item.id()))
                chipTracks.insert(item.id(), item.track);
        const auto layers = showsLayers ? layerNumbers(*project) : QHash<QUuid, LayerNumber>{};
        auto entry = [&](const QUuid& id) {
            const auto found = layers.constFind(id);
            return found == layers.cend() ? std::nullopt : std::optional<LayerNumber>(*found);
        };
        auto name = [&](const QUuid& source, const QString& fallback) {
            const auto source_ = media.lock();
            return source_ ? source_->sourceName(source).value_or(fallback) : fallback;
        };
        for (const auto& item : project->audio) {
            auto* chip = takeChip(item.id, TimelineChipView::Kind::audio());
            const QString title = name(item.source, QStringLiteral("Audio"));
            chip->configure(title,
                            QStringLiteral("Audio, ") + title + QStringLiteral(", ") +
                                lengthText((item.outPoint - item.inPoint) / item.speed),
                            selection == EditorSelection::audio(item.id));
        }
        for (int i = 0; i < int(captionLines.size()); ++i) {
            auto* chip = takeChip(std::nullopt, TimelineChipView::Kind::caption(i));
            const QString text = YDVideoEditModel::TimelineWord::joinedText(captionLines[std::size_t(i)].words);
            const bool selected = selection == EditorSelection::caption(i);
            chip->configure(text, QStringLiteral("Caption, ") + text, selected);
            chip->setAccessibilityCustomActions(selected && retimesCaptions ? captionTimingActions(i)
                                                                            : std::vector<ui::AccessibilityCustomAction>{});
        }
        for (const auto& text : project->texts) {
            auto* chip = takeChip(text.id, TimelineChipView::Kind::text());
            QString title = text.text;
            title.replace(QLatin1Char('\n'), QLatin1Char(' '));
            chip->configure(title, QStringLiteral("Text, ") + title, selection == EditorSelection::text(text.id));
            setLayerAccessibility(*chip, entry(text.id));
            setChipKeyframes(
                marksWithin(text.keyframes, [&](double time) { return text.start + time; }, text.start, text.end),
                *chip, text.start, text.end);
        }
        for (const auto& image : project->images) {
            auto* chip = takeChip(image.id, TimelineChipView::Kind::image());
            const bool noMatch = unmatchedImages.contains(image.id);
            chip->configure(QStringLiteral("Image"),
                            (noMatch ? QStringLiteral("Image overlay, no match, ") : QStringLiteral("Image overlay, ")) +
                                lengthText(image.end - image.start),
                            selection == EditorSelection::image(image.id));
            chip->setNoMatch(noMatch);
            setLayerAccessibility(*chip, entry(image.id));
            setChipKeyframes(
                marksWithin(image.keyframes, [&](double time) { return image.start + time; }, image.start, image.end),
                *chip, image.start, image.end);
        }
        for (const auto& video : project->videos) {
            auto* chip = takeChip(video.id, TimelineChipView::Kind::video());
            const QString title = name(video.source, QStringLiteral("Video"));
            const double length = (video.outPoint - video.inPoint) / video.speed;
            chip->configure(title, QStringLiteral("Video, ") + title + QStringLiteral(", ") + lengthText(length),
                            selection == EditorSelection::video(video.id));
            chip->setSoundOn(video.volume > 0);
            setLayerAccessibility(*chip, entry(video.id));
            const QString sound = QStringLiteral("sound ") + (video.volume > 0 ? QStringLiteral("on") : QStringLiteral("off"));
            const QString value = chip->accessibilityValue();
            chip->setAccessibilityValue(value.isEmpty() ? sound : value + QStringLiteral(", ") + sound);
            setChipKeyframes(marksWithin(
                                 video.keyframes,
                                 [&](double time) { return video.start + (time - video.inPoint) / video.speed; },
                                 video.start, video.start + length),
                             *chip, video.start, video.start + length);
        }
    }
    for (auto* chip : chips) {
        if (chip->isChipSelected()) {
            chip->bringToFront();
            break;
        }
    }
    dropLeftoverChips();
}

void TimelineView::setChipKeyframes(const std::vector<KeyframeMark>& marks, TimelineChipView& chip, double start,
                                    double end)
{
    chip.setKeyframes(marks, start, end);
    if (!marks.empty()) {
        const QString count =
            marks.size() == 1 ? QStringLiteral("1 keyframe") : QStringLiteral("%1 keyframes").arg(marks.size());
        const QString value = chip.accessibilityValue();
        chip.setAccessibilityValue(value.isEmpty() ? count : value + QStringLiteral(", ") + count);
    }
    if (chip.isChipSelected() && !marks.empty()) {
        auto actions = chip.accessibilityCustomActions();
        auto more = keyframeActions();
        actions.insert(actions.end(), more.begin(), more.end());
        chip.setAccessibilityCustomActions(std::move(actions));
    }
}

void TimelineView::dropLeftoverChips()
{
    for (auto* chip : reusableChips) {
        recycleTiles(*chip);
        chip->removeFromParent();
    }
    reusableChips.clear();
}

void TimelineView::setShowsCuts(bool shows, std::vector<YDVideoEditModel::CutFootage> footage)
{
    const double time = playheadTime();
    const bool wasShowing = showsCuts;
    showsCuts = shows;
    cutFootage = shows ? std::move(footage) : std::vector<YDVideoEditModel::CutFootage>{};
    cutsMap = CutsDisplayMap(timeline.placements, cutFootage, timeline.duration);
    if (selectedCutPiece && std::none_of(cutFootage.begin(), cutFootage.end(), [&](const auto& entry) {
            return entry.id() == *selectedCutPiece;
        })) {
        // Deselect before the piece goes, so its view never keeps a stale selection.
        selectedCutPiece.reset();
        refreshCutPieceSelection();
    }
    refreshCutPieces();
    refreshClipBlocks();
    refreshCutMarkers();
    relayout();
    clampContentOffset();
    if (showsCuts == wasShowing)
        setPlayheadTime(time);
    else if (playheadMode.isMoving())
        placeMovingPlayhead(time);
    else
        centrePlayhead(time);
    refreshAccessibility();
}

void TimelineView::refreshCutPieceSelection()
{
    for (auto it = cutPieceViews.begin(); it != cutPieceViews.end(); ++it) {
        const bool wanted = selectedCutPiece == it.key();
        if (it.value()->isSelected == wanted)
            continue;
        it.value()->isSelected = wanted;
        it.value()->applySelection();
    }
}

QString TimelineView::cutReasonText(const YDVideoEditModel::ScriptRow::Removal& removal)
{
    using YDVideoEditModel::LineCutReason;
    if (!removal.reason)
        return QStringLiteral("You cut");
    switch (*removal.reason) {
    case LineCutReason::retake: return QStringLiteral("Retake");
    case LineCutReason::offScript: return QStringLiteral("Off script");
    case LineCutReason::unclear: return QStringLiteral("Unclear");
    case LineCutReason::filler: return QStringLiteral("Filler");
    case LineCutReason::spokenOverlay: return QStringLiteral("Overlay cue");
    }
    return QStringLiteral("Cut");
}

void TimelineView::setPendingCaptionSources(QSet<QUuid> sources)
{
    if (sources == pendingCaptionSources)
        return;
    pendingCaptionSources = std::move(sources);
    refreshPendingCaptions();
    relayout();
    refreshAccessibility();
}

void TimelineView::setTakeCounts(QHash<QUuid, int> counts)
{
    if (counts == takeCounts)
        return;
    takeCounts = std::move(counts);
    refreshClipBlocks();
    refreshAccessibility();
}

void TimelineView::setCutoutStates(QHash<QUuid, ClipCutoutState> states)
{
    if (states == cutoutStates)
        return;
    cutoutStates = std::move(states);
    refreshClipBlocks();
    layoutTrimHandles();
    refreshAccessibility();
}

void TimelineView::setPlayheadMode(const TimelinePlayheadMode& mode)
{
    if (mode == playheadMode)
        return;
    const double time = playheadTime();
    const auto gap = gapDisplayTime();
    const double display = gap.value_or(cutsMap.displayTime(time, Side::start));
    playheadMode = mode;
    const auto& colors = theme_.colors();
    if (mode.isMoving() && !gutter_) {
        gutter_ = static_cast<TimelineGutterView*>(
            rootNode()->insertChild(std::make_unique<TimelineGutterView>(theme_), rootNode()->children().size() - 1));
        gutter_->setUp();
    }
    if (gutter_)
        gutter_->setHidden(mode.isCentred());
    if (mode.isMoving())
        movingDisplayTime = display;
    else
        playhead_->setHidden(false);
    rootNode()->setBackgroundColor(mode.isMoving() ? colors.surface : colors.background);
    ruler_->setBackgroundColor(mode.isMoving() ? colors.surface : ui::Color::clear());
    laidOutWidth_ = width();
    applySideInsets();
    relayout();
    restorePlayhead(gap, time);
    clampContentOffset();
    revealPlayhead();
    layoutSubviews();
}

void TimelineView::setEmptySpots(std::vector<YDVideoEditModel::EmptySpot> spots)
{
    if (spots == emptySpots)
        return;
    emptySpots = std::move(spots);
    QSet<QUuid> present;
    for (const auto& spot : emptySpots)
        present.insert(spot.lineID);
    removeViewsNotIn(emptySpotViews, present);
    for (const auto& spot : emptySpots) {
        EmptySpotView* view = emptySpotViews.value(spot.lineID);
        if (!view) {
            view = contentView_->add<EmptySpotView>(theme_);
            std::weak_ptr<bool> alive = alive_;
            const QUuid lineID = spot.lineID;
            view->onActivateSpot = [this, alive, lineID] {
                if (!alive.expired() && onTapEmptySpot)
                    onTapEmptySpot(lineID);
            };
            emptySpotViews.insert(spot.lineID, view);
        }
        view->spot = spot;
        // Clamped before the cast: a NaN or endless time would not fit an integer.
        const double seconds = std::isfinite(spot.time) ? std::clamp(spot.time, 0.0, 359999.0) : 0.0;
        const auto whole = static_cast<long long>(std::floor(seconds));
        view->setAccessibilityLabel(QStringLiteral("Empty overlay spot, you said \u201C") + spot.asked +
                                    QStringLiteral("\u201D, at ") +
                                    QString::asprintf("%lld:%02lld", whole / 60, whole % 60));
    }
    relayout();
    refreshAccessibility();
}

void TimelineView::retryMissingMedia()
{
    waveformRequests.clear();
    // A tile with a picture keeps its key, so only the missing ones are asked for again.
    auto forget = [](FilmstripHost& host) {
        for (auto& [index, tile] : host.tiles)
            if (tile->picture().isNull())
                tile->key.reset();
    };
    for (auto* block : blocks)
        forget(*block);
    for (auto* chip : chips)
        forget(*chip);
    for (auto* piece : cutPieceViews)
        forget(*piece);
    relayout();
    revealVideoRow();
}

// MARK: Layout

void TimelineView::scheduleRelayout()
{
    // Waveforms arrive one source at a time; one pass after a burst places them all.
    if (relayoutScheduled_)
        return;
    relayoutScheduled_ = true;
    std::weak_ptr<bool> alive = alive_;
    QTimer::singleShot(0, this, [this, alive] {
        if (alive.expired() || !relayoutScheduled_)
            return;
        relayout();
    });
}

double TimelineView::displayX(double time, Side side) const
{
    return cutsMap.displayTime(time, side) * pointsPerSecond;
}

double TimelineView::displayWidth(double from, double to) const
{
    return displayX(to, Side::end) - displayX(from, Side::start);
}

double TimelineView::visibleTimelineHeight() const
{
    const double own = double(height());
    return std::min(own, visibleHeight.value_or(own));
}

void TimelineView::relayout()
{
    relayoutScheduled_ = false;
    const double oldVideoTop = videoTop;
    std::vector<TimelineChipView*> captionChips, audioChips, layerChips;
    for (auto* chip : chips) {
        switch (chip->kind().value) {
        case ChipCase::caption: captionChips.push_back(chip); break;
        case ChipCase::audio: audioChips.push_back(chip); break;
        default: layerChips.push_back(chip); break;
        }
    }
    layerRows.clear();
    videoTop = showsLayers ? layoutRowsAbove(captionChips, layerChips) : firstRowTop;

    for (const auto& placement : timeline.placements) {
        ClipBlockView* block = blocks.value(placement.clip.id);
        if (!block || (reorderState && reorderState->clipID == placement.clip.id))
            continue;
        block->setFrame(QRectF(displayX(placement.start, Side::start) + 1, videoTop,
                               std::max(displayWidth(placement.start, placement.end()) - 2, 2.0), videoRowHeight));
        block->layout();
    }
    layoutCutPieces();
    for (const auto& cut : timeline.cuts()) {
        if (CutMarkerView* marker = markers.value(cut.cut)) {
            marker->setFrame(QRectF(displayX(cut.time, Side::start) - markerSide / 2, videoTop + 6, markerSide, markerSide));
            if (marker->body())
                marker->body()->setFrame(QRectF(markerSide / 2 - 9, markerSide / 2 - 9, 18, 18));
        }
    }
    for (const auto& placement : timeline.placements) {
        ClipBlockView* block = blocks.value(placement.clip.id);
        if (!block)
            continue;
        const auto& clip = placement.clip;
        const auto found = waveforms.constFind(clip.source);
        if (found != waveforms.cend()) {
            block->setWaveform(reducedPeaks(found->slice(clip.inPoint, clip.outPoint), waveformPeaks), clip.volume);
        } else if (!waveformRequests.contains(clip.source)) {
            requestWaveform(clip.source);
        }
    }
    layoutOverlapStrips();

    const double contentWidth = cutsMap.duration * pointsPerSecond;
    addButton_->setFrame(QRectF(contentWidth + 48, videoTop + 6, markerSide, markerSide));
    addButton_->setHidden(!showsAddButton);
    layoutTrimHandles();

    double y = videoTop + videoRowHeight + gapUnderVideo;
    if (showsLayers)
        y = layoutRowsBehind(layerChips, y);
    else
        behindBand_->setHidden(true);

    if (!audioChips.empty()) {
        for (auto* chip : audioChips) {
            const auto [start, end] = chipSpan(*chip);
            chip->setFrame(QRectF(displayX(start, Side::start) + 1, y, std::max(displayWidth(start, end) - 2, 6.0),
                                  audioRowHeight));
            chip->layout();
            refreshAudioChipWaveform(*chip);
        }
        y += audioRowAdvance;
    }
    if (!showsLayers) {
        if (!captionChips.empty()) {
            for (auto* chip : captionChips) {
                const auto [start, end] = chipSpan(*chip);
                chip->setFrame(QRectF(displayX(start, Side::start) + 1, y, std::max(displayWidth(start, end) - 2, 6.0),
                                      laneRowHeight));
                chip->layout();
            }
            layoutPendingCaptions(y);
            y += laneRowAdvance;
        } else if (!pendingCaptionViews.isEmpty()) {
            layoutPendingCaptions(y);
            y += laneRowAdvance;
        }
        if (!emptySpots.empty()) {
            layoutEmptySpots(y);
            y += laneRowAdvance;
        }
        y = layoutChipLanes(layerChips, y);
    }

    const double visible = visibleTimelineHeight();
    const double contentHeight = std::max({double(height()), y + bottomSlack, videoTop - firstRowTop + visible});
    contentView_->setFrame(QRectF(0, 0, addButton_->frame().right() + 8, contentHeight));
    markersView_->setFrame(contentView_->bounds());
    scrollView_->setContentSize(QSizeF(contentWidth, contentHeight));

    if (showsLayers && hasLaidOutRows && videoTop != oldVideoTop) {
        if (chipDrag && chipDrag->rows)
            scrollRows(videoTop - oldVideoTop);
        else
            revealVideoRow();
    }
    if (!hasLaidOutRows && project) {
        hasLaidOutRows = true;
        revealVideoRow();
    }
    layoutRuler();
    layoutRowLabels();
    onTopLabel_->bringToFront();
    behindLabel_->bringToFront();
    applyRowDrag();
    refreshFilmstrips();
    if (playheadMode.isMoving() && gutter_)
        gutter_->setBands(gutterBands(), scrollView_->contentOffset().y(), rulerHeight);
    if (onZoomChange)
        onZoomChange(*this);
}

void TimelineView::layoutCutPieces()
{
    for (const auto& gap : cutsMap.gaps) {
        if (FilmstripHost* piece = cutPieceViews.value(gap.lineID))
            piece->hostNode()->setFrame(QRectF(gap.start * pointsPerSecond + 1, videoTop,
                                               std::max(gap.length * pointsPerSecond - 2, 2.0), videoRowHeight));
    }
}

void TimelineView::layoutPendingCaptions(double y)
{
    for (const auto& placement : timeline.placements) {
        if (auto* view = pendingCaptionViews.value(placement.clip.id))
            view->setFrame(QRectF(displayX(placement.start, Side::start) + 2, y,
                                  std::max(displayWidth(placement.start, placement.end()) - 4, 6.0), laneRowHeight));
    }
}

void TimelineView::layoutEmptySpots(double y)
{
    for (const auto& spot : emptySpots) {
        // A spot without a usable time shows at the start, as its label says 0:00.
        const double time = std::isfinite(spot.time) ? spot.time : 0.0;
        if (auto* view = emptySpotViews.value(spot.lineID))
            view->setFrame(QRectF(displayX(time, Side::start) + 1, y,
                                  std::max(displayWidth(time, time + 3) - 2, 6.0), laneRowHeight));
    }
}

void TimelineView::layoutOverlapStrips()
{
    std::size_t used = 0;
    auto strip = [&](double from, double to, Side side) {
        if (!(from < to))
            return;
        if (used == overlapStrips.size()) {
            auto node = std::make_unique<ui::Node>();
            node->setUserInteractionEnabled(false);
            node->setIsAccessibilityElement(false);
            node->setBackgroundColor(theme_.colors().audioItem);
            node->setCornerRadius(2);
            std::size_t at = 0;
            const auto& children = contentView_->children();
            for (std::size_t i = 0; i < children.size(); ++i)
                if (children[i].get() == leadingHandle_)
                    at = i;
            if (!leadingHandle_)
                at = children.size();
            overlapStrips.push_back(contentView_->insertChild(std::move(node), at));
        }
        ui::Node* view = overlapStrips[used++];
        view->setHidden(false);
        const double left = displayX(from, side);
        view->setFrame(QRectF(left, videoTop + videoRowHeight - 5, std::max(displayX(to, side) - left, 2.0), stripHeight));
    };
    for (const auto& placement : timeline.placements) {
        const auto& clip = placement.clip;
        const double start = placement.start;
        const double end = placement.end();
        if (clip.audioLead > 0)
            strip(std::max(start - clip.audioLead / clip.speed, 0.0), start, Side::end);
        if (clip.audioTail > 0)
            strip(end, std::min(end + clip.audioTail / clip.speed, timeline.duration), Side::start);
    }
    for (std::size_t i = used; i < overlapStrips.size(); ++i)
        overlapStrips[i]->setHidden(true);
    markersView_->bringToFront();
}

void TimelineView::revealVideoRow()
{
    const double visible = visibleTimelineHeight();
    if (visible <= firstRowTop)
        return;
    const QPointF offset = scrollView_->contentOffset();
    double target = offset.y();
    if (videoTop < offset.y() + firstRowTop)
        target = videoTop - firstRowTop;
    else if (offset.y() + visible < videoTop + videoRowHeight)
        target = videoTop + videoRowHeight - visible;
    const double limit = std::max(scrollView_->contentSize().height() + scrollView_->contentInset().bottom -
                                      scrollView_->frame().height(),
                                  0.0);
    target = std::clamp(target, 0.0, limit);
    if (target == offset.y())
        return;
    isSettingOffset = true;
    scrollView_->setContentOffset(QPointF(offset.x(), target));
    isSettingOffset = false;
    layoutRuler();
    layoutRowLabels();
}

void TimelineView::scrollRows(double dy)
{
    if (dy == 0 || scrollView_->isTracking() || scrollView_->isDecelerating())
        return;
    const QPointF offset = scrollView_->contentOffset();
    const double limit = std::max(scrollView_->contentSize().height() + scrollView_->contentInset().bottom -
                                      scrollView_->frame().height(),
                                  0.0);
    const double target = std::min(std::max(offset.y() + dy, 0.0), limit);
    const double applied = target - offset.y();
    if (applied == 0)
        return;
    isSettingOffset = true;
    scrollView_->setContentOffset(QPointF(offset.x(), target));
    isSettingOffset = false;
    if (chipDrag && chipDrag->rows) {
        auto& rows = *chipDrag->rows;
        rows.startY += applied;
        rows.y += applied;
        rows.drop = rows.isMoving ? layerSlot(chipDrag->id, rows.y) : std::nullopt;
    }
}

void TimelineView::layoutRuler()
{
    const QPointF offset = scrollView_->contentOffset();
    ruler_->setFrame(QRectF(offset.x(), showsLayers ? offset.y() : 0, scrollView_->frame().width(), rulerHeight));
    ruler_->setPointsPerSecond(pointsPerSecond);
    ruler_->setMap(cutsMap);
    ruler_->setOffset(offset.x());
    ruler_->bringToFront();
}

void TimelineView::layoutRowLabels()
{
    const LayerRow* above = nullptr;
    const LayerRow* behind = nullptr;
    for (const auto& row : layerRows) {
        if (!above && row.track >= 1)
            above = &row;
        if (!behind && row.track < 0)
            behind = &row;
    }
    const double x = scrollView_->contentOffset().x() + 4 + (playheadMode.isMoving() ? playheadMode.leading() : 0);
    auto place = [&](ui::Node* node, const LayerRow* row) {
        auto* label = static_cast<TextNode*>(node);
        if (!showsLayers || !row) {
            label->setHidden(true);
            return;
        }
        label->setHidden(false);
        label->setFrame(QRectF(x, row->top + 3, label->intrinsicWidth() + 8, 14));
    };
    place(onTopLabel_, above);
    place(behindLabel_, behind);
}

std::pair<double, double> TimelineView::chipSpan(const TimelineChipView& chip) const
{
    if (!project)
        return {0, 0};
    const auto& id = chip.itemID();
    switch (chip.kind().value) {
    case ChipCase::caption: {
        const int index = chip.kind().captionIndex;
        if (index < 0 || index >= int(captionLines.size()))
            return {0, 0};
        const auto& line = captionLines[std::size_t(index)];
        return {line.start, std::max(line.start, line.end)};
    }
    case ChipCase::audio:
        if (id)
            for (const auto& item : project->audio)
                if (item.id == *id)
                    return {item.start, std::max(item.start, item.start + (item.outPoint - item.inPoint) / item.speed)};
        return {0, 0};
    case ChipCase::text:
        if (id)
            for (const auto& text : project->texts)
                if (text.id == *id)
                    return {text.start, std::max(text.start, text.end)};
        return {0, 0};
    case ChipCase::image:
        if (id)
            for (const auto& image : project->images)
                if (image.id == *id)
                    return {image.start, std::max(image.start, image.end)};
        return {0, 0};
    case ChipCase::video:
        if (id)
            if (const auto layer = YDVideoEditModel::videoLayer(*project, *id))
                return {layer->start,
                        std::max(layer->start, layer->start + (layer->outPoint - layer->inPoint) / layer->speed)};
        return {0, 0};
    }
    return {0, 0};
}

std::vector<TimelineChipView*> TimelineView::chipsInTrack(int track, const std::vector<TimelineChipView*>& from) const
{
    std::vector<TimelineChipView*> result;
    for (auto* chip : from) {
        if (!chip->itemID())
            continue;
        const auto found = chipTracks.constFind(*chip->itemID());
        if (found != chipTracks.cend() && *found == track)
            result.push_back(chip);
    }
    return result;
}

double TimelineView::layoutChipLanes(const std::vector<TimelineChipView*>& group, double top)
{
    if (group.empty())
        return top;
    const bool hasVideo = std::any_of(group.begin(), group.end(),
                                      [](auto* chip) { return chip->kind().value == ChipCase::video; });
    const double pitch = hasVideo ? 44 : 24;
    struct Placed {
        TimelineChipView* chip;
        std::pair<double, double> span;
    };
    std::vector<Placed> sorted;
    sorted.reserve(group.size());
    for (auto* chip : group)
        sorted.push_back({chip, chipSpan(*chip)});
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Placed& a, const Placed& b) { return a.span.first < b.span.first; });
    std::vector<double> laneEnds;
    for (const auto& [chip, span] : sorted) {
        const auto [start, end] = span;
        std::size_t lane = 0;
        while (lane < laneEnds.size() && laneEnds[lane] > start + laneTolerance)
            ++lane;
        if (lane == laneEnds.size())
            laneEnds.push_back(end);
        else
            laneEnds[lane] = end;
        const bool video = chip->kind().value == ChipCase::video;
        chip->setFrame(QRectF(displayX(start, Side::start) + 1, top + pitch * double(lane),
                              std::max(displayWidth(start, end) - 2, 6.0), video ? 40 : 20));
        chip->layout();
    }
    return top + pitch * double(laneEnds.size());
}

double TimelineView::layoutRowsAbove(const std::vector<TimelineChipView*>& captionChips,
                                     const std::vector<TimelineChipView*>& layerChips)
{
    double y = firstRowTop;
    if (!captionChips.empty()) {
        for (auto* chip : captionChips) {
            const auto [start, end] = chipSpan(*chip);
            chip->setFrame(QRectF(displayX(start, Side::start) + 1, firstRowTop,
                                  std::max(displayWidth(start, end) - 2, 6.0), laneRowHeight));
            chip->layout();
        }
        layoutPendingCaptions(firstRowTop);
        y = firstRowTop + laneRowAdvance;
    } else if (!pendingCaptionViews.isEmpty()) {
        layoutPendingCaptions(firstRowTop);
        y = firstRowTop + laneRowAdvance;
    }
    if (!emptySpots.empty()) {
        layoutEmptySpots(y);
        y += laneRowAdvance;
    }
    std::set<int, std::greater<>> tracks;
    for (int track : chipTracks)
        if (track >= 1)
            tracks.insert(track);
    for (int track : tracks) {
        const double bottom = layoutChipLanes(chipsInTrack(track, layerChips), y);
        layerRows.push_back({track, y, bottom});
        y = bottom;
    }
    if (!tracks.empty())
        y += 4;
    layerRows.push_back({0, y, y + videoRowHeight});
    return y;
}

double TimelineView::layoutRowsBehind(const std::vector<TimelineChipView*>& layerChips, double y)
{
    std::set<int, std::greater<>> tracks;
    for (int track : chipTracks)
        if (track < 0)
            tracks.insert(track);
    if (tracks.empty()) {
        behindBand_->setHidden(true);
        return y;
    }
    double top = y + 2;
    for (int track : tracks) {
        const double bottom = layoutChipLanes(chipsInTrack(track, layerChips), top);
        layerRows.push_back({track, top, bottom});
        top = bottom;
    }
    const double width = this->width();
    behindBand_->setHidden(false);
    behindBand_->setFrame(QRectF(-width / 2, y - 4, cutsMap.duration * pointsPerSecond + width, top - y + 6));
    return top + 6;
}

// MARK: Rows, drops and trim handles

std::optional<TimelineView::LayerSlot> TimelineView::layerSlot(const QUuid& chipID, double y) const
{
    const auto own = chipTracks.constFind(chipID);
    if (own == chipTracks.cend() || layerRows.empty())
        return std::nullopt;
    const int track = *own;
    const auto sharing = std::count(chipTracks.cbegin(), chipTracks.cend(), track);
    const bool alone = sharing == 1;
    const LayerRow& first = layerRows.front();
    const LayerRow& last = layerRows.back();
    auto newTrack = [](int number, double lineY) {
        return LayerSlot{{LayerDrop::Kind::newTrack, number}, lineY};
    };
    if (y < first.top + dropSnap) {
        if (alone && track == first.track)
            return std::nullopt;
        return newTrack(first.track >= 1 ? farTrack : 1, first.top);
    }
    if (y > last.bottom - dropSnap) {
        if (alone && track == last.track)
            return std::nullopt;
        return newTrack(last.track < 0 ? -farTrack : -1, last.bottom);
    }
    for (std::size_t i = 0; i + 1 < layerRows.size(); ++i) {
        const LayerRow& upper = layerRows[i];
        const LayerRow& lower = layerRows[i + 1];
        const double boundary = (upper.bottom + lower.top) * 0.5;
        if (std::abs(y - boundary) > dropSnap)
            continue;
        if (alone && (track == upper.track || track == lower.track))
            return std::nullopt;
        if (lower.track < 0)
            return newTrack(upper.track > 0 ? -1 : upper.track - 1, boundary);
        return newTrack(lower.track + 1, boundary);
    }
    for (const auto& row : layerRows) {
        if (row.top <= y && y < row.bottom) {
            if (row.track == 0 || row.track == track)
                return std::nullopt;
            return LayerSlot{{LayerDrop::Kind::track, row.track}, std::nullopt};
        }
    }
    return std::nullopt;
}

void TimelineView::applyRowDrag()
{
    if (!chipDrag || !chipDrag->rows)
        return;
    const auto& rows = *chipDrag->rows;
    if (rows.isMoving) {
        for (auto* chip : chips) {
            if (chip->itemID() == chipDrag->id) {
                QRectF frame = chip->frame();
                frame.moveTop(rows.y - rows.grab);
                chip->setFrame(frame);
                chip->bringToFront();
                break;
            }
        }
    }
    showDropIndicator(rows.drop);
}

void TimelineView::showDropIndicator(const std::optional<LayerSlot>& slot)
{
    dropHighlight_->setHidden(true);
    dropLine_->setHidden(true);
    dropBadge_->setHidden(true);
    const double x0 = scrollView_->contentOffset().x();
    const double w = width();
    if (!slot)
        return;
    if (slot->drop.kind == LayerDrop::Kind::track) {
        for (const auto& row : layerRows) {
            if (row.track == slot->drop.track) {
                dropHighlight_->setHidden(false);
                dropHighlight_->setFrame(QRectF(x0, row.top, w, row.bottom - row.top));
                break;
            }
        }
        return;
    }
    if (!slot->lineY)
        return;
    const double y = *slot->lineY;
    dropLine_->setHidden(false);
    dropLine_->setFrame(QRectF(x0, y - 1, w, 2));
    dropLine_->bringToFront();
    const int track = slot->drop.track;
    int highest = std::numeric_limits<int>::min();
    for (const auto& row : layerRows)
        highest = std::max(highest, row.track);
    auto* badge = static_cast<TextNode*>(dropBadge_);
    badge->setText(track < 0                                   ? QStringLiteral("New layer behind the video")
                   : layerRows.empty() || track > highest ? QStringLiteral("New layer on top")
                                                               : QStringLiteral("New layer"));
    const double textWidth = badge->intrinsicWidth();
    badge->setHidden(false);
    badge->setFrame(QRectF(x0 + w * 0.5 - (textWidth + 14) * 0.5, y - 8, textWidth + 14, 16));
    badge->bringToFront();
}

void TimelineView::layoutTrimHandles()
{
    ClipBlockView* block = selection.kind() == EditorSelection::Kind::clip ? blocks.value(selection.id()) : nullptr;
    if (!block || isCutoutBusy(selection.id())) {
        if (leadingHandle_)
            leadingHandle_->setHidden(true);
        if (trailingHandle_)
            trailingHandle_->setHidden(true);
        trimLabel_->setHidden(true);
        return;
    }
    auto* leading = leadingHandle();
    auto* trailing = trailingHandle();
    const QRectF box = block->frame();
    leading->setHidden(false);
    trailing->setHidden(false);
    leading->setFrame(QRectF(box.left() - 16, videoTop, 16, videoRowHeight));
    trailing->setFrame(QRectF(box.right(), videoTop, 16, videoRowHeight));
    const double reach = std::min(std::max((box.width() - 24) * 0.5, 0.0), 14.0);
    leading->inwardReach = reach;
    trailing->inwardReach = reach;
    leading->bringToFront();
    trailing->bringToFront();
    if (const auto placement = timeline.placement(selection.id())) {
        leading->setAccessibilityValue(QString::asprintf("%.1f seconds", placement->duration));
        trailing->setAccessibilityValue(QString::asprintf("%.1f seconds", placement->duration));
    }
    const auto trimmed = trimState ? timeline.placement(trimState->clipID) : std::nullopt;
    if (!trimmed) {
        trimLabel_->setHidden(true);
        return;
    }
    auto* label = static_cast<TextNode*>(trimLabel_);
    label->setText(QString::asprintf("%.1fs", std::max(trimmed->duration, 0.0)));
    const double labelWidth = label->intrinsicWidth() + 10;
    const auto* handle = trimState->edge == TrimEdge::trailing ? trailing : leading;
    label->setHidden(false);
    label->setFrame(QRectF(handle->frame().center().x() - labelWidth / 2, videoTop - 17 - 3, labelWidth, 17));
    label->bringToFront();
}

// MARK: Playhead, zoom and gutter

double TimelineView::displayDuration() const
{
    return cutsMap.duration;
}

double TimelineView::playheadDisplayTime() const
{
    if (playheadMode.isMoving())
        return movingDisplayTime;
    if (!(pointsPerSecond > 0))
        return 0;
    return playheadX() / pointsPerSecond;
}

double TimelineView::playheadX() const
{
    if (playheadMode.isMoving())
        return pointsPerSecond * movingDisplayTime;
    return scrollView_->contentOffset().x() + scrollView_->contentInset().left;
}

double TimelineView::playheadTime() const
{
    if (!(pointsPerSecond > 0))
        return 0;
    const double x = playheadX();
    const double time = setTimeAt && setTimeAt->point == x && setTimeAt->pointsPerSecond == pointsPerSecond
                            ? setTimeAt->time
                            : cutsMap.editTime(x / pointsPerSecond);
    return std::clamp(time, 0.0, std::max(timeline.duration, 0.0));
}

void TimelineView::setPlayheadTime(double time)
{
    if (pointsPerSecond > 0) {
        const double x = playheadX();
        const double display = x / pointsPerSecond;
        for (const auto& gap : cutsMap.gaps) {
            if (gap.start <= display && display < gap.start + gap.length &&
                std::abs(gap.time - time) * pointsPerSecond <= 0.5) {
                // A playhead parked in the gap of this cut already shows this time.
                setTimeAt = PlacedTime{time, x, pointsPerSecond};
                return;
            }
        }
    }
    if (playheadMode.isMoving())
        placeMovingPlayhead(time);
    else
        centrePlayhead(time);
}

void TimelineView::centrePlayhead(double time)
{
    auto* element = playheadElement();
    const QPointF offset = scrollView_->contentOffset();
    const double target = cutsMap.displayTime(time, Side::start) * pointsPerSecond - scrollView_->contentInset().left;
    if (std::abs(target - offset.x()) > 0.25) {
        setOffsetX(target);
        element->setAccessibilityValue(tenthsClockText(time));
    } else if (element->accessibilityValue().isEmpty()) {
        element->setAccessibilityValue(tenthsClockText(time));
    }
    setTimeAt = PlacedTime{time, playheadX(), pointsPerSecond};
}

void TimelineView::placeMovingPlayhead(double time)
{
    const double display = cutsMap.displayTime(time, Side::start);
    const double old = movingDisplayTime;
    movingDisplayTime = display;
    setTimeAt = PlacedTime{time, display * pointsPerSecond, pointsPerSecond};
    playheadElement()->setAccessibilityValue(tenthsClockText(time));
    if (display != old && !scrollView_->isTracking() && !scrollView_->isDecelerating())
        revealPlayhead();
    placePlayhead();
}

void TimelineView::movePlayheadToX(double x)
{
    if (!playheadMode.isMoving())
        return;
    const double clamped = std::clamp(x, playheadMode.leading(), std::max(double(width()), playheadMode.leading()));
    const double display =
        pointsPerSecond > 0 ? (clamped + scrollView_->contentOffset().x()) / pointsPerSecond : 0;
    movingDisplayTime = std::clamp(display, 0.0, std::max(cutsMap.duration, 0.0));
    setTimeAt.reset();
    placePlayhead();
    const double time = playheadTime();
    playheadElement()->setAccessibilityValue(tenthsClockText(time));
    if (auto target = delegate.lock())
        target->followPlayhead(time);
}

std::optional<double> TimelineView::gapDisplayTime() const
{
    if (!(pointsPerSecond > 0))
        return std::nullopt;
    const double display = playheadX() / pointsPerSecond;
    for (const auto& gap : cutsMap.gaps)
        if (gap.start <= display && display < gap.start + gap.length)
            return display;
    return std::nullopt;
}

void TimelineView::restorePlayhead(std::optional<double> gap, double time)
{
    if (!gap) {
        setPlayheadTime(time);
        return;
    }
    if (playheadMode.isMoving()) {
        movingDisplayTime = *gap;
        placePlayhead();
    } else {
        setOffsetX(*gap * pointsPerSecond - scrollView_->contentInset().left);
    }
    setTimeAt = PlacedTime{time, playheadX(), pointsPerSecond};
}

void TimelineView::placePlayhead()
{
    double x = width() / 2;
    bool hidden = false;
    if (playheadMode.isMoving()) {
        x = pointsPerSecond * movingDisplayTime - scrollView_->contentOffset().x();
        hidden = x < playheadMode.leading() - 1 || x > width() + 1;
    }
    playhead_->setHidden(hidden);
    playhead_->setFrame(QRectF(x - 6, 2, 12, std::max(double(height()) - 4, 0.0)));
    playhead_->layout();
    playheadElement()->setAccessibilityFrame(playhead_->frame().adjusted(-16, 0, 16, 0));
}

double TimelineView::clampedOffsetX(double x) const
{
    const auto inset = scrollView_->contentInset();
    const double lowest = -inset.left;
    const double highest = std::max(lowest, scrollView_->contentSize().width() + inset.right - scrollView_->frame().width());
    return std::clamp(x, lowest, highest);
}

void TimelineView::setOffsetX(double x)
{
    const QPointF offset = scrollView_->contentOffset();
    if (x == offset.x())
        return;
    isSettingOffset = true;
    scrollView_->setContentOffset(QPointF(x, offset.y()));
    isSettingOffset = false;
}

void TimelineView::followPlayback()
{
    if (!playheadMode.isMoving() || scrollView_->isTracking() || scrollView_->isDecelerating())
        return;
    const double leading = playheadMode.leading();
    const double visible = width() - leading;
    if (visible <= 0)
        return;
    const double x = playheadX();
    if (x - scrollView_->contentOffset().x() - leading <= visible * 0.85)
        return;
    const double target = clampedOffsetX(x - leading - visible * 0.15);
    if (target == scrollView_->contentOffset().x())
        return;
    setOffsetX(target);
    placePlayhead();
}

void TimelineView::revealPlayhead()
{
    const double leading = playheadMode.leading();
    if (!playheadMode.isMoving() || !(leading < width()))
        return;
    const double x = playheadX();
    const double onScreen = x - scrollView_->contentOffset().x();
    if (onScreen >= leading && onScreen <= width())
        return;
    setOffsetX(clampedOffsetX(x - leading - (width() - leading) * 0.5));
}

void TimelineView::clampContentOffset()
{
    if (playheadMode.isMoving())
        setOffsetX(clampedOffsetX(scrollView_->contentOffset().x()));
}

double TimelineView::availableZoomWidth() const
{
    return playheadMode.isMoving() ? width() - playheadMode.leading() - trailingInsetMoving
                                   : width() - centredFitMargin;
}

TimelineView::ZoomLimits TimelineView::lowestZoom() const
{
    const double duration = displayDuration();
    const double room = availableZoomWidth();
    const double fit = duration > 0 && room > 0 ? room / duration : 8;
    return {std::min(fit, 8.0), fit};
}

double TimelineView::clampZoom(double zoom) const
{
    return std::min(std::max(zoom, lowestZoom().lowest), maximumZoom);
}

ZoomAnchor TimelineView::zoomAnchor() const
{
    const double offset = scrollView_->contentOffset().x();
    if (playhead_->isHidden()) {
        const double leading = playheadMode.leading();
        const double screenX = leading + (width() - leading) * 0.5;
        return {pointsPerSecond > 0 ? (screenX + offset) / pointsPerSecond : 0, screenX};
    }
    return {movingDisplayTime, movingDisplayTime * pointsPerSecond - offset};
}

void TimelineView::setZoom(double zoom)
{
    const double time = playheadTime();
    const auto gap = gapDisplayTime();
    const ZoomAnchor anchor = zoomAnchor();
    const double clamped = clampZoom(zoom);
    if (clamped != pointsPerSecond) {
        pointsPerSecond = clamped;
        recycleAllTiles();
    }
    relayout();
    restorePlayhead(gap, time);
    if (playheadMode.isMoving()) {
        setOffsetX(clampedOffsetX(anchor.display * pointsPerSecond - anchor.screenX));
        placePlayhead();
    }
}

void TimelineView::zoomToFit()
{
    const double room = availableZoomWidth();
    if (!(cutsMap.duration > 0) || !(room > 0))
        return;
    const double time = playheadTime();
    const auto gap = gapDisplayTime();
    pointsPerSecond = clampZoom(room / cutsMap.duration);
    recycleAllTiles();
    relayout();
    restorePlayhead(gap, time);
    if (playheadMode.isMoving()) {
        setOffsetX(clampedOffsetX(-std::min(playheadMode.leading(), scrollView_->contentInset().left)));
        placePlayhead();
    }
}

bool TimelineView::canZoomOut() const
{
    return lowestZoom().lowest + 0.01 < pointsPerSecond;
}

std::optional<TimelineView::GutterBand> TimelineView::band(EditorIcon icon, const std::vector<QRectF>& frames)
{
    std::optional<GutterBand> result;
    for (const QRectF& frame : frames) {
        if (!(frame.height() > 0))
            continue;
        if (!result)
            result = GutterBand{icon, frame.top(), frame.bottom()};
        result->top = std::min(result->top, frame.top());
        result->bottom = std::max(result->bottom, frame.bottom());
    }
    return result;
}

std::vector<TimelineView::GutterBand> TimelineView::gutterBands() const
{
    std::vector<QRectF> above, behind, captions, audio;
    for (auto* chip : chips) {
        const QRectF frame = chip->frame();
        switch (chip->kind().value) {
        case ChipCase::caption: captions.push_back(frame); break;
        case ChipCase::audio: audio.push_back(frame); break;
        default:
            if (frame.center().y() < videoTop)
                above.push_back(frame);
            else if (frame.center().y() > videoTop)
                behind.push_back(frame);
            break;
        }
    }
    for (auto* view : pendingCaptionViews)
        captions.push_back(view->frame());
    std::vector<GutterBand> bands;
    auto append = [&](std::optional<GutterBand> found) {
        if (found)
            bands.push_back(*found);
    };
    append(band(EditorIcon::text, above));
    append(band(EditorIcon::captions, captions));
    bands.push_back({EditorIcon::film, videoTop, videoTop + videoRowHeight});
    append(band(EditorIcon::text, behind));
    append(band(EditorIcon::audio, audio));
    std::stable_sort(bands.begin(), bands.end(), [](const GutterBand& a, const GutterBand& b) { return a.top < b.top; });
    return bands;
}

bool TimelineView::isInteracting() const
{
    return isScrubbing || isDraggingPlayhead || trimState.has_value() || reorderState.has_value() || chipDrag.has_value() ||
           pinchStart.has_value();
}

// MARK: Clip state

bool TimelineView::isCutoutBusy(const QUuid& clipID) const
{
    const auto found = cutoutStates.constFind(clipID);
    return found != cutoutStates.cend() && found->isBusy();
}

std::optional<int> TimelineView::takeCount(const YDVideoEditModel::EditClip& clip) const
{
    if (selection.kind() == EditorSelection::Kind::clips || showsCuts || isCutoutBusy(clip.id))
        return std::nullopt;
    const auto found = takeCounts.constFind(clip.id);
    return found == takeCounts.cend() ? std::nullopt : std::optional<int>(*found);
}

// MARK: Media

void TimelineView::requestWaveform(const QUuid& source)
{
    if (waveformRequests.contains(source))
        return;
    waveformRequests.insert(source);
    std::weak_ptr<bool> alive = alive_;
    auto provider = media.lock();
    if (!provider) {
        waveformRequests.remove(source);
        return;
    }
    std::weak_ptr<TimelineMediaSource> weakMedia = provider;
    runtime::spawn(runtime::mainExecutor(), [this, alive, weakMedia, source]() -> runtime::Task<void> {
        auto provider = weakMedia.lock();
        if (alive.expired())
            co_return;
        if (!provider) {
            waveformRequests.remove(source);
            co_return;
        }
        auto waveform = co_await provider->waveform(source);
        if (alive.expired())
            co_return;
        if (!waveform) {
            waveformRequests.remove(source);
            co_return;
        }
        waveforms.insert(source, std::move(*waveform));
        scheduleRelayout();
    });
}

std::vector<float> TimelineView::reducedPeaks(std::span<const float> peaks, int count)
{
    if (count <= 0)
        return {};
    const auto total = peaks.size();
    if (std::size_t(count) >= total)
        return {peaks.begin(), peaks.end()};
    std::vector<float> result;
    result.reserve(std::size_t(count));
    const double bucket = double(total) / count;
    for (int i = 0; i < count; ++i) {
        const auto lo = std::size_t(bucket * i);
        const auto hi = std::min(std::max(std::size_t(bucket * (i + 1)), lo + 1), total);
        float value = 0;
        for (auto j = lo; j < hi; ++j)
            value = std::max(value, peaks[j]);
        result.push_back(value);
    }
    return result;
}

void TimelineView::refreshAudioChipWaveform(TimelineChipView& chip)
{
    if (!project || !chip.itemID())
        return;
    for (const auto& item : project->audio) {
        if (item.id != *chip.itemID())
            continue;
        const auto found = waveforms.constFind(item.source);
        if (found == waveforms.cend()) {
            requestWaveform(item.source);
            return;
        }
        const auto slice = found->slice(item.inPoint, item.outPoint);
        const int first = slice.empty() ? 0 : int(slice.data() - found->peaks.data());
        chip.setWaveform(slice, first);
        return;
    }
}

// MARK: Filmstrips

QString TimelineView::thumbnailKey(const QUuid& source, double time, bool grey)
{
    const auto bucket = static_cast<long long>(std::floor(2 * time));
    QString key = source.toString(QUuid::WithoutBraces).toUpper() + QLatin1Char('-') + QString::number(bucket);
    if (grey)
        key += QStringLiteral("-grey");
    return key;
}

double TimelineView::cutPieceSourceTime(const YDVideoEditModel::CutFootage& footage, double offset)
{
    double remaining = offset * footage.speed;
    for (const auto& piece : footage.pieces) {
        const double length = piece.upperBound - piece.lowerBound;
        if (remaining <= length)
            return piece.lowerBound + remaining;
        remaining -= length;
    }
    return footage.pieces.empty() ? 0 : footage.pieces.back().upperBound;
}

std::unique_ptr<FrameTileView> TimelineView::dequeueTile()
{
    if (!tilePool.empty()) {
        auto tile = std::move(tilePool.back());
        tilePool.pop_back();
        return tile;
    }
    auto tile = std::make_unique<FrameTileView>();
    tile->setBackgroundColor(theme_.colors().raisedHigh);
    return tile;
}

void TimelineView::recycleTile(FilmstripHost& host, int index)
{
    const auto found = host.tiles.find(index);
    if (found == host.tiles.end())
        return;
    FrameTileView* tile = found->second;
    host.tiles.erase(found);
    if (tile->task)
        tile->task->cancel();
    tile->task.reset();
    tile->key.reset();
    tile->setPicture(QImage());
    auto owned = tile->removeFromParent();
    if (owned)
        tilePool.emplace_back(static_cast<FrameTileView*>(owned.release()));
}

void TimelineView::recycleTiles(FilmstripHost& host)
{
    while (!host.tiles.empty())
        recycleTile(host, host.tiles.begin()->first);
}

void TimelineView::recycleAllTiles()
{
    for (auto* block : blocks)
        recycleTiles(*block);
    for (auto* piece : cutPieceViews)
        recycleTiles(*piece);
}

double TimelineView::tileWidth(const QUuid& source) const
{
    const auto provider = media.lock();
    if (!provider)
        return defaultTileWidth;
    const auto size = provider->sourceSize(source);
    if (!size || !(size->height() > 0))
        return defaultTileWidth;
    const double aspect = size->width() / size->height();
    return aspect >= 0.3 ? std::max(56 * aspect, 16.0) : 16.8;
}

void TimelineView::fillFilmstrip(FilmstripHost& host, const QUuid& source, bool grey, double width,
                                 const std::function<double(double)>& sourceTime)
{
    ui::Node* node = host.hostNode();
    const double stretchStart = scrollView_->contentOffset().x() - filmstripMargin;
    const double stretchEnd = scrollView_->contentOffset().x() + scrollView_->frame().width() + filmstripMargin;
    const double x0 = node->frame().left();
    const int first = int(std::floor((stretchStart - x0) / width));
    const int count = int(std::ceil(node->frame().width() / width));
    const int last = std::min(count - 1, int(std::floor((stretchEnd - x0) / width)));
    const int from = std::max(first, 0);
    std::vector<int> unwanted;
    for (const auto& [index, tile] : host.tiles)
        if (index < from || index > last)
            unwanted.push_back(index);
    for (int index : unwanted)
        recycleTile(host, index);
    const double tileHeight = node->frame().height();
    for (int i = from; i <= last; ++i) {
        FrameTileView* tile = nullptr;
        if (const auto found = host.tiles.find(i); found != host.tiles.end()) {
            tile = found->second;
        } else {
            tile = static_cast<FrameTileView*>(host.filmstrip()->addChild(dequeueTile()));
            host.tiles[i] = tile;
        }
        tile->setFrame(QRectF(width * i, 0, width, tileHeight));
        const double offset = (i + 0.5) * width / pointsPerSecond;
        requestThumbnail(*tile, source, grey, sourceTime(offset));
    }
}

void TimelineView::refreshFilmstrips()
{
    if (!(pointsPerSecond > 0))
        return;
    for (const auto& placement : timeline.placements) {
        ClipBlockView* block = blocks.value(placement.clip.id);
        if (!block)
            continue;
        const auto clip = placement.clip;
        fillFilmstrip(*block, clip.source, false, tileWidth(clip.source), [clip](double offset) {
            return std::min(clip.inPoint + offset * clip.speed, clip.outPoint);
        });
    }
    for (const auto& footage : cutFootage) {
        FilmstripHost* piece = cutPieceViews.value(footage.id());
        if (!piece)
            continue;
        const auto shown = footage;
        fillFilmstrip(*piece, footage.line.source, true, tileWidth(footage.line.source),
                      [shown](double offset) { return cutPieceSourceTime(shown, offset); });
    }
    if (!project)
        return;
    for (auto* chip : chips) {
        if (chip->kind().value != ChipCase::video || !chip->itemID())
            continue;
        const auto layer = YDVideoEditModel::videoLayer(*project, *chip->itemID());
        if (!layer)
            continue;
        const auto video = *layer;
        fillFilmstrip(*chip, video.source, false, chipTileWidth, [video](double offset) {
            return std::min(video.inPoint + offset * video.speed, video.outPoint);
        });
    }
}

void TimelineView::requestThumbnail(FrameTileView& tile, const QUuid& source, bool grey, double time)
{
    const QString key = thumbnailKey(source, time, grey);
    if (tile.key == key)
        return;
    if (tile.task)
        tile.task->cancel();
    tile.task.reset();
    if (const auto cached = thumbnailCache.constFind(key); cached != thumbnailCache.cend()) {
        tile.key = key;
        tile.setPicture(*cached);
        return;
    }
    tile.setPicture(QImage());
    if (pinchStart) {
        tile.key.reset();
        return;
    }
    tile.key = key;
    std::weak_ptr<bool> alive = alive_;
    std::weak_ptr<bool> tileAlive = tile.liveness();
    FrameTileView* target = &tile;
    tile.task = runtime::spawn(runtime::mainExecutor(), [this, alive, tileAlive, target, key, source, time,
                                                           grey]() -> runtime::Task<void> {
        std::optional<QImage> picture;
        if (!alive.expired()) {
            if (auto provider = media.lock())
                picture = co_await provider->thumbnail(source, time);
        }
        if (picture && grey) {
            QImage shaded = picture->convertToFormat(QImage::Format_Grayscale8);
            picture = shaded.isNull() ? std::nullopt : std::optional<QImage>(shaded);
        }
        if (!picture) {
            if (!tileAlive.expired() && target->key == key)
                target->key.reset();
            co_return;
        }
        if (!alive.expired())
            cacheThumbnail(*picture, key);
        if (!tileAlive.expired() && target->key == key)
            target->setPicture(*picture);
    });
}

void TimelineView::cacheThumbnail(const QImage& picture, const QString& key)
{
    if (!thumbnailCache.contains(key))
        thumbnailOrder.push_back(key);
    thumbnailCache.insert(key, picture);
    if (thumbnailOrder.size() > std::size_t(thumbnailCapacity)) {
        const auto excess = thumbnailOrder.size() - std::size_t(thumbnailCapacity);
        for (std::size_t i = 0; i < excess; ++i)
            thumbnailCache.remove(thumbnailOrder[i]);
        thumbnailOrder.erase(thumbnailOrder.begin(), thumbnailOrder.begin() + std::ptrdiff_t(excess));
    }
}

// MARK: Accessibility

void TimelineView::refreshAccessibility()
{
    std::vector<ui::AccessibilityElement*> elements{playheadElement()};
    const bool handlesShown = leadingHandle_ && !leadingHandle_->isHidden();
    std::map<int, std::vector<ui::AccessibilityElement*>> piecesBySlot;
    for (const auto& footage : cutFootage)
        if (FilmstripHost* piece = cutPieceViews.value(footage.id()))
            piecesBySlot[footage.slot].push_back(piece->hostNode());
    for (const auto& placement : timeline.placements) {
        if (const auto found = piecesBySlot.find(placement.index); found != piecesBySlot.end())
            elements.insert(elements.end(), found->second.begin(), found->second.end());
        ClipBlockView* block = blocks.value(placement.clip.id);
        if (!block)
            continue;
        if (selection == EditorSelection::clip(placement.clip.id) && handlesShown) {
            elements.push_back(leadingHandle_);
            elements.push_back(block);
            elements.push_back(trailingHandle_);
        } else {
            elements.push_back(block);
        }
    }
    for (const auto& [slot, pieces] : piecesBySlot)
        if (slot >= int(timeline.placements.size()))
            elements.insert(elements.end(), pieces.begin(), pieces.end());
    for (const auto& cut : timeline.cuts()) {
        if (CutMarkerView* marker = markers.value(cut.cut); marker && !marker->isHidden())
            elements.push_back(marker);
    }
    elements.push_back(addButton_);
    std::vector<ui::Node*> outlines;
    for (const auto& placement : timeline.placements)
        if (auto* view = pendingCaptionViews.value(placement.clip.id))
            outlines.push_back(view);
    std::vector<ui::Node*> spots;
    for (const auto& spot : emptySpots)
        if (auto* view = emptySpotViews.value(spot.lineID))
            spots.push_back(view);
    if (showsLayers) {
        struct Read {
            ui::Node* node;
            double y;
        };
        std::vector<Read> rows;
        for (auto* chip : chips)
            rows.push_back({chip, chip->frame().top()});
        for (auto* view : outlines)
            rows.push_back({view, view->frame().top()});
        for (auto* view : spots)
            rows.push_back({view, view->frame().top()});
        for (ui::Node* label : {onTopLabel_, behindLabel_})
            if (!label->isHidden())
                rows.push_back({label, label->frame().top() - 4});
        std::stable_sort(rows.begin(), rows.end(), [](const Read& a, const Read& b) {
            return a.y < b.y || (a.y == b.y && a.node->frame().left() < b.node->frame().left());
        });
        for (const auto& read : rows)
            elements.push_back(read.node);
    } else {
        elements.insert(elements.end(), outlines.begin(), outlines.end());
        elements.insert(elements.end(), spots.begin(), spots.end());
        elements.insert(elements.end(), chips.begin(), chips.end());
    }
    readingOrder_ = std::move(elements);
    setAccessibilityElementsProvider([this] { return readingOrder_; });
}

// MARK: Edge scroll

double TimelineView::EdgeScroller::step(double position, double length, double frameTime)
{
    if (length <= 2 * zone || (position >= zone && position <= length - zone)) {
        dwell = 0;
        return 0;
    }
    const double direction = position < zone ? -1 : 1;
    dwell += frameTime;
    const double depth = direction < 0 ? (zone - position) / zone : (position - (length - zone)) / zone;
    const double speed = depth <= 0 ? 40 : 40 + 280 * std::min(depth, 1.0);
    return (1 + std::min(dwell / 1.5, 1.0)) * direction * speed * frameTime;
}

bool TimelineView::edgeScrollsHorizontally(const EdgeDrag& drag) const
{
    const double lead = playheadMode.leading();
    const double w = width();
    if (drag.isLimited || w - lead <= 96)
        return false;
    const double x = drag.fingerX - lead;
    return (x < 48 && drag.translation < 0) || (x > w - lead - 48 && drag.translation > 0);
}

bool TimelineView::edgeScrollsVertically(const EdgeDrag& drag) const
{
    const double h = visibleTimelineHeight();
    if (!drag.movesRows || !drag.startFingerY || !drag.fingerY || h <= 64)
        return false;
    const double y = *drag.fingerY;
    const int direction = y < 32 ? -1 : y > h - 32 ? 1 : 0;
    return direction != 0 && (y - *drag.startFingerY) * direction > 0;
}

bool TimelineView::needsEdgeScroll(const EdgeDrag& drag) const
{
    return edgeScrollsHorizontally(drag) || edgeScrollsVertically(drag);
}

bool TimelineView::isLeadingTrim(const EdgeDrag& drag) const
{
    return drag.kind == EdgeDragKind::trim && trimState && trimState->edge != TrimEdge::trailing;
}

bool TimelineView::isEdgeScrolling() const
{
    return edgeLink_ && edgeLink_->isStarted();
}

void TimelineView::startEdgeScroll()
{
    if (!edgeDrag || !needsEdgeScroll(*edgeDrag)) {
        stopEdgeScroll();
        return;
    }
    if (isEdgeScrolling())
        return;
    if (!edgeLink_) {
        // The link is this view's child: it never outlives the timeline.
        edgeLink_ = new ui::DisplayLink(this, [this](const ui::FrameTick& tick) {
            edgeScrollTick(std::min(tick.targetTimestamp - tick.timestamp, 1.0 / 30));
        });
    }
    edgeLink_->start();
}

void TimelineView::stopEdgeScroll()
{
    if (edgeLink_)
        edgeLink_->invalidate();
    edgeScroller = {48, 0};
    rowScroller = {32, 0};
}

void TimelineView::edgeScrollTick(double frameTime)
{
    if (!edgeDrag || !needsEdgeScroll(*edgeDrag)) {
        stopEdgeScroll();
        return;
    }
    EdgeDrag drag = *edgeDrag;
    bool moved = false;
    if (edgeScrollsHorizontally(drag))
        moved = edgeScrollHorizontally(drag, frameTime);
    if (edgeScrollsVertically(drag)) {
        const bool rows = edgeScrollVertically(drag, frameTime);
        if (!moved && !rows) {
            stopEdgeScroll();
            return;
        }
    } else if (!moved) {
        stopEdgeScroll();
        return;
    }
    edgeDrag = drag;
    if (continueEdgeDrag)
        continueEdgeDrag(drag);
}

bool TimelineView::edgeScrollHorizontally(EdgeDrag& drag, double frameTime)
{
    const double lead = playheadMode.leading();
    const double step = edgeScroller.step(drag.fingerX - lead, width() - lead, frameTime);
    double target = drag.scrolledTo + step;
    if (isLeadingTrim(drag)) {
        // A leading trim moves the clip's start under a still content offset.
        drag.scrolledTo = target;
        drag.shift = target - drag.startOffset;
        return true;
    }
    const double minimum = -scrollView_->contentInset().left;
    const double maximum = std::max(scrollView_->contentSize().width() + scrollView_->contentInset().right -
                                        scrollView_->frame().width(),
                                    minimum);
    target = std::clamp(target, minimum, maximum);
    if (target == drag.scrolledTo)
        return false;
    isSettingOffset = true;
    scrollView_->setContentOffset(QPointF(target, scrollView_->contentOffset().y()));
    isSettingOffset = false;
    drag.scrolledTo = target;
    drag.shift = scrollView_->contentOffset().x() - drag.startOffset;
    return true;
}

bool TimelineView::edgeScrollVertically(const EdgeDrag& drag, double frameTime)
{
    if (!drag.fingerY)
        return false;
    const double step = rowScroller.step(*drag.fingerY, visibleTimelineHeight(), frameTime);
    const QPointF offset = scrollView_->contentOffset();
    const double maximum = std::max(scrollView_->contentSize().height() + scrollView_->contentInset().bottom -
                                        scrollView_->frame().height(),
                                    0.0);
    const double target = std::min(std::max(offset.y() + step, 0.0), maximum);
    if (target == offset.y())
        return false;
    isSettingOffset = true;
    scrollView_->setContentOffset(QPointF(offset.x(), target));
    isSettingOffset = false;
    return true;
}

void TimelineView::endEdgeDrag()
{
    if (edgeDrag && edgeDrag->shift != 0 && !isLeadingTrim(*edgeDrag) && playheadMode.isCentred()) {
        // The scroll moved the content under the fixed playhead: the editor follows it.
        if (auto target = delegate.lock())
            target->followPlayhead(playheadTime());
    }
    edgeDrag.reset();
    stopEdgeScroll();
    snapGuide_->setHidden(true);
    shownSnapTarget.reset();
}

// MARK: View

void TimelineView::applySideInsets()
{
    ui::EdgeInsets inset = scrollView_->contentInset();
    const double w = width();
    inset.left = playheadMode.isMoving() ? playheadMode.leading() : w / 2;
    inset.right = playheadMode.isMoving() ? trailingInsetMoving : w / 2;
    scrollView_->setContentInset(inset);
    // A narrower inset can leave the offset outside the scrollable range.
    const QPointF offset = scrollView_->contentOffset();
    const double minimum = scrollView_->minimumContentOffset().x();
    const double maximum = std::max(scrollView_->maximumContentOffset().x(), minimum);
    const double x = std::clamp(offset.x(), minimum, maximum);
    if (x != offset.x()) {
        isSettingOffset = true;
        scrollView_->setContentOffset(QPointF(x, offset.y()));
        isSettingOffset = false;
    }
}

void TimelineView::layoutSubviews()
{
    const double time = playheadTime();
    const auto gap = gapDisplayTime();
    ui::NodeView::layoutSubviews();
    const QRectF box(0, 0, width(), height());
    rootNode()->setFrame(box);
    scrollView_->setFrame(box);
    placePlayhead();
    const double visible = visibleTimelineHeight();
    const double bottom = showsLayers ? std::max(double(height()) - std::min(double(height()), visible), 0.0) : 0.0;
    if (width() != laidOutWidth_ || bottom != laidOutBottomInset_) {
        laidOutWidth_ = width();
        laidOutBottomInset_ = bottom;
        ui::EdgeInsets inset = scrollView_->contentInset();
        inset.bottom = bottom;
        scrollView_->setContentInset(inset);
        applySideInsets();
        relayout();
        restorePlayhead(gap, time);
        clampContentOffset();
        placePlayhead();
    }
    if (playheadMode.isMoving() && gutter_) {
        gutter_->setFrame(QRectF(0, 0, playheadMode.leading(), height()));
        gutter_->setBands(gutterBands(), scrollView_->contentOffset().y(), rulerHeight);
    }
}

void TimelineView::hideEvent(QHideEvent* event)
{
    ui::NodeView::hideEvent(event);
    cancelSelectionBox();
    edgeDrag.reset();
    stopEdgeScroll();
    snapGuide_->setHidden(true);
    shownSnapTarget.reset();
}

void TimelineView::scrollViewDidScroll(ui::NodeScrollView*)
{
    layoutRuler();
    layoutRowLabels();
    refreshFilmstrips();
    playheadElement()->setAccessibilityValue(tenthsClockText(playheadTime()));
    if (playheadMode.isMoving()) {
        placePlayhead();
        if (gutter_)
            gutter_->setBands(gutterBands(), scrollView_->contentOffset().y(), rulerHeight);
    }
    if (isScrubbing && !isSettingOffset)
        if (auto target = delegate.lock())
            target->followPlayhead(playheadTime());
}

void TimelineView::scrollViewWillBeginDragging(ui::NodeScrollView* scroller)
{
    auto* pan = scroller->panGestureRecognizer();
    // The kit's pan keeps no button mask: a wheel is no touch and no button, a drag one
    // touch with the primary button.
    const bool wheel = pan->isScrolling();
    timelineGestureLog().info(
        "{}", runtime::pub(QStringLiteral("the rows' own pan began (no touches is a scroll event), ") +
                           gestureLogDescription(wheel ? 0 : 1, wheel ? Qt::NoButton : Qt::LeftButton,
                                                 QGuiApplication::queryKeyboardModifiers())));
    if (!playheadMode.isCentred())
        return;
    // The axis of the pan's translation so far decides: rows scroll up and down, time
    // scrubs sideways.
    const QPointF velocity = pan->velocity();
    const QPointF moved = pan->translation();
    const QPointF along = velocity.isNull() ? moved : velocity;
    if (std::abs(along.y()) > std::abs(along.x()))
        return;
    isScrubbing = true;
    if (auto target = delegate.lock())
        target->beginScrubbing();
}

void TimelineView::scrollViewDidEndDragging(ui::NodeScrollView*, bool willDecelerate)
{
    if (!willDecelerate)
        endScrubbing();
}

void TimelineView::scrollViewDidEndDecelerating(ui::NodeScrollView*)
{
    endScrubbing();
}

void TimelineView::endScrubbing()
{
    if (!isScrubbing)
        return;
    isScrubbing = false;
    if (auto target = delegate.lock())
        target->endScrubbing(playheadTime());
}

} // namespace YDVideoEditor
