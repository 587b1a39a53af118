// TimelineView's reload and modes: the item views made, kept and dropped by each reload
// (clip blocks, cut markers and pieces, chips and pending captions), their accessibility
// actions, and the switches that change what the rows show.

#include "YDVideoEditor/timeline/TimelineViewInternal.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "YDVideoEditor/timeline/ClipBlockView.h"
#include "YDVideoEditor/timeline/CutMarkerView.h"
#include "YDVideoEditor/timeline/EmptySpotView.h"
#include "YDVideoEditor/timeline/FrameTileView.h"
#include "YDVideoEditor/timeline/PendingCaptionsView.h"
#include "YDVideoEditor/timeline/TimelineChipView.h"
#include "YDVideoEditor/timeline/TimelineGutterView.h"
#include "edit-model/YDVideoEditModel/edits/TimelineWords.h"
#include "platform/format/Durations.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/FreedMemory.h"
#include "platform/runtime/Task.h"
#include "YDVideoEditor/timeline/TimelineContentView.h"
#include "YDVideoEditor/timeline/TimelinePlayheadView.h"
#include "YDVideoEditor/timeline/TimelineRulerView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <type_traits>

namespace YDVideoEditor {

namespace {

// Keeps one decimal and the plural whatever the value, so 1 is read out as "1.0 seconds".
QString lengthText(double seconds)
{
    return QString::asprintf("%.1f seconds", seconds);
}

// Turns keyframes into marks on the project's time line, keeping those inside start..end.
// `toProject` maps a keyframe's own time to project time, which differs by item: clips, overlays
// and videos each pass their own rule.
std::vector<KeyframeMark> marksWithin(const YDVideoEditModel::EditKeyframes& keyframes,
                                      const std::function<double(double)>& toProject, double start, double end)
{
    std::vector<KeyframeMark> marks;
    // Counts every keyframe, shown or not, so a mark carries the keyframe's place in the full
    // list. With project times 0, 1 and 5 and a window of 0.5 to 3, the one mark is {1, 1.0}, not
    // {0, 1.0}.
    int index = 0;
    for (const auto& keyframe : keyframes) {
        const double time = toProject(keyframe.time);
        // The margin keeps a keyframe sitting on an edge that rounding has pushed just outside.
        // The clamp then puts its mark back on the edge, so no mark lies beyond the item.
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
        // Runs while the view is still in the tree and in the hash, so the callback can hand back
        // its tiles and read its id.
        if (before)
            before(*it.value());
        // Filmstrip hosts are taken out through the node they report from hostNode(); other views
        // are nodes themselves. The test has to be made at compile time, since neither branch need
        // compile for the other kind of view.
        if constexpr (std::is_base_of_v<FilmstripHost, View>)
            it.value()->hostNode()->removeFromParent();
        else
            it.value()->removeFromParent();
        // Carries on from the iterator erase returns, as the old one is no longer valid. The hash
        // holds plain pointers, so an entry left here after its view was removed would be found
        // again by the next refresh.
        it = views.erase(it);
    }
}

} // namespace

// Takes in a project and selection, then brings every row into step. The order matters: the
// timeline and cuts map come first, then the caption lines, then the views made from them, then
// relayout, the playhead and accessibility. linesAside_ and clipsStand_ are set by the callers
// below for one run and choose how much of this is done.
void TimelineView::reload(std::optional<YDVideoEditModel::EditProject> newProject, const EditorSelection& newSelection)
{
    // Has to be read before the timeline and cuts map are replaced, since it is the time under the
    // old ones. Giving it back at the end keeps the playhead at the same project time when the
    // layout changes.
    const double before = playheadTime();
    project = std::move(newProject);
    selection = newSelection;
    timeline = project ? YDVideoEditModel::timeline(*project) : YDVideoEditModel::Timeline{};
    cutsMap = CutsDisplayMap(timeline.placements, showsCuts ? cutFootage : std::vector<YDVideoEditModel::CutFootage>{},
                             timeline.duration);
    ++work.timelines;
    if (captionLinesComing_ && !(project && *captionLinesComing_ == *project)) {
        captionLinesComing_.reset(); // an edit since: its own lines are found below
        // Moving the count on makes the run under way stale: a worker that has not begun the
        // layout skips it, and captionLinesMade turns away one that has.
        ++*captionLinesAsked_;
    }
    // Reached when the same project is loaded again before its lines arrive, for instance with
    // another selection. Asking again would only start the same work twice.
    if (captionLinesComing_) {
        // Still coming: what the row shows meanwhile stands.
    } else if (project && project->captions.enabled) {
        if (auto atHand = YDVideoEditModel::captionLinesAtHand(*project)) {
            captionLines = std::move(*atHand);
            ++work.captionLines;
        } else if (linesAside_ == LinesAside::opening ||
                   (linesAside_ == LinesAside::whenLong && YDVideoEditModel::captionLinesTakeLong(*project))) {
            // An opening has none to show meanwhile; after an edit the lines shown stand
            // (chips where they were) until the edit's own come.
            if (linesAside_ == LinesAside::opening)
                captionLines = {};
            layCaptionLinesAside(*project);
        } else {
            // Shared with the preview's caption track, which shows the same project.
            captionLines = YDVideoEditModel::sharedCaptionLines(*project);
            ++work.captionLines;
        }
    } else {
        captionLines = {};
    }
    indexCaptionLines();
    refreshPendingCaptions();
    if (!clipsStand_) {
        refreshClipBlocks();
        refreshCutMarkers();
    }
    refreshChips();
    ruler_->setDuration(timeline.duration);
    relayout();
    // While a trim is on, or the row is being scrolled or is still gliding, the position belongs
    // to that gesture, and setting it here would pull the row from under the finger.
    if (!trimState && !scrollView_->isTracking() && !scrollView_->isDecelerating())
        setPlayheadTime(before);
    refreshAccessibility();
}

void TimelineView::reloadLinesAside(std::optional<YDVideoEditModel::EditProject> newProject,
                                    const EditorSelection& newSelection)
{
    // Holds for the one reload and is put back to `never` after it, so a later plain reload lays
    // out lines that are not at hand at once, on the calling thread.
    linesAside_ = LinesAside::opening;
    reload(std::move(newProject), newSelection);
    linesAside_ = LinesAside::never;
}

// Lays the lines out on a pool thread and brings them back to captionLinesMade on the main thread.
// The request is known by two things: the project kept in captionLinesComing_ and a number drawn
// from the count, which later reloads move on.
void TimelineView::layCaptionLinesAside(const YDVideoEditModel::EditProject& shown)
{
    captionLinesComing_ = shown;
    const std::uint64_t asked = ++*captionLinesAsked_;
    // The task works on its own copy of the project and reads the count through its own copy of
    // the pointer, so nothing on the pool thread goes through the view. `view` is used after the
    // return to the main thread, once `alive` has been tested.
    runtime::spawnOnMain([view = this, alive = ui::watch(this), made = shown, asked,
                          latest = captionLinesAsked_]() -> runtime::Task<void> {
        co_await runtime::resumeOn(runtime::threadPoolExecutor());
        // Kept for the preview's caption track, which shows the same project. Left
        // undone when a later reload has asked for other lines since (a drag's steps).
        YDVideoEditModel::SharedList<YDVideoEditModel::CaptionLine> lines;
        // When this is skipped, `lines` stays empty, yet the empty list is not shown: the count
        // has already passed `asked`, so captionLinesMade returns before using it.
        if (latest->load() == asked)
            lines = YDVideoEditModel::sharedCaptionLines(made);
        co_await runtime::resumeOnMain();
        if (alive)
            view->captionLinesMade(asked, made, std::move(lines));
    });
}

// Takes over lines laid out aside, and then redoes the parts of a reload that depend on them: the
// index, the chips, the layout and accessibility. Clip blocks and cut markers do not change with
// the lines and are left alone.
void TimelineView::captionLinesMade(std::uint64_t asked, const YDVideoEditModel::EditProject& madeFor,
                                    YDVideoEditModel::SharedList<YDVideoEditModel::CaptionLine> lines)
{
    // Counts each result that gets back to the view, including those turned away just below.
    ++captionLayoutsCome;
    // A result is used if its number is the latest and its project is still the one awaited. If
    // request 3 comes back after an edit has moved the count to 4, it is dropped and the lines on
    // show stand.
    if (asked != captionLinesAsked_->load() || !captionLinesComing_ || !(*captionLinesComing_ == madeFor))
        return;
    // Cleared before the lines are put in place, so the next reload of this project no longer
    // takes them for still coming and chooses its lines afresh.
    captionLinesComing_.reset();
    captionLines = std::move(lines);
    ++work.captionLines;
    indexCaptionLines();
    refreshChips();
    relayout();
    refreshAccessibility();
    // The lines were laid out in a worker's arena and the ones they replace are freed on
    // workers: tens of megabytes of a long edit's lines the allocator would keep.
    runtime::releaseFreedMemorySoon();
}

namespace {

// Whether the two differ in their words and caption settings only.
bool onlyCaptionsDiffer(const YDVideoEditModel::EditProject& before, const YDVideoEditModel::EditProject& after)
{
    // Puts the two parts that may differ back to their old values and compares the rest whole, so
    // any other difference that == sees makes this false. Two equal projects give true.
    YDVideoEditModel::EditProject rest = after;
    rest.transcripts = before.transcripts;
    rest.captions = before.captions;
    return rest == before;
}

} // namespace

void TimelineView::reloadChanged(std::optional<YDVideoEditModel::EditProject> newProject,
                                 const EditorSelection& newSelection)
{
    // The clips, the selection (their blocks' marks and handles) and no drag over them.
    clipsStand_ = project && newProject && newSelection == selection && !trimState && !reorderState &&
                  onlyCaptionsDiffer(*project, *newProject);
    // clipsStand_ above must be worked out before this point, since reload moves newProject away
    // and overwrites the project and selection it is compared with.
    linesAside_ = LinesAside::whenLong;
    reload(std::move(newProject), newSelection);
    linesAside_ = LinesAside::never;
    // Left set, it would make the next plain reload skip the blocks and markers even if its clips
    // had changed.
    clipsStand_ = false;
}

// A placement waits while its source is pending and it has no words yet, so a clip whose words are
// already there shows nothing, even if its source is still in the set.
bool TimelineView::showsPendingCaptions(const YDVideoEditModel::ClipPlacement& placement,
                                        const YDVideoEditModel::EditProject& shown) const
{
    return pendingCaptionSources.contains(placement.clip.source) &&
           !YDVideoEditModel::hasAudioItemWords(shown, placement);
}

void TimelineView::refreshPendingCaptions()
{
    // Gathered by clip, not by source: two clips cut from one pending source get a view each. With
    // no project the set stays empty and every pending view is dropped.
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

// Makes a block for each new clip, drops those whose clip is gone and sets all the rest anew.
// Blocks are kept by clip id, so a clip that has moved or been trimmed keeps its view and its
// tiles.
void TimelineView::refreshClipBlocks()
{
    if (!project)
        return;
    QSet<QUuid> ids;
    for (const auto& clip : project->clips)
        ids.insert(clip.id);
    // The types are spelled out because a lambda is not a std::function, and the compiler cannot
    // work out View from it. The two caches are cleared with the block, so nothing is remembered
    // for a clip that has none.
    removeViewsNotIn<QUuid, ClipBlockView>(blocks, ids, [this](ClipBlockView& block) {
        recycleTiles(block);
        clipActionsShape.remove(block.clipID());
        blockWaveformSlices.remove(block.clipID());
    });
    const QSet<QUuid> selectedIDs = selection.clipIDs();
    const bool selectMode = selection.kind() == EditorSelection::Kind::clips;
    for (const auto& placement : timeline.placements) {
        const auto& clip = placement.clip;
        ClipBlockView* block = blocks.value(clip.id);
        if (!block) {
            // Index 0 is the back of the content, so a new block goes in beneath the chips and all
            // else there.
            block = static_cast<ClipBlockView*>(
                contentView_->insertChild(std::make_unique<ClipBlockView>(clip.id, theme_), 0));
            block->setUp();
            blocks.insert(clip.id, block);
            // A remembered shape would match at the test below and leave this new block without
            // its actions, so both caches start empty for it.
            clipActionsShape.remove(clip.id);
            blockWaveformSlices.remove(clip.id);
        }
        block->configure(clip, placement.index, placement.duration);
        block->setCutout(cutoutStates.value(clip.id));
        block->setTakes(takeCount(clip));
        block->setCloudCopy(cloudCopySources.contains(clip.source));
        // Two kinds of selection reach the block: `selected` is true when this clip alone is
        // selected, while selectMode and membership in selectedIDs serve the choosing of several
        // clips.
        const bool selected = selection == EditorSelection::clip(clip.id);
        block->setSelected(selected, selectMode, selectedIDs.contains(clip.id));
        const auto marks = marksWithin(
            clip.keyframes, [&](double time) { return placement.timelineTime(time); }, placement.start,
            placement.end());
        block->setKeyframes(marks, placement.start, placement.end());
        // The actions depend only on these facts (they look the clip up by id when run).
        const bool withKeyframes = selected && !marks.empty();
        // For a clip with no cutout under way the facts are bits: with other takes, selected and
        // holding keyframes it is 2 | 4 | 8 = 14, and with none of these it is 2. A new fact that
        // changes its list of actions needs a bit of its own.
        const int shape = isCutoutBusy(clip.id) ? 1 : 2 | (takeCount(clip) ? 4 : 0) | (withKeyframes ? 8 : 0);
        // This leaves the loop's turn early, so anything a block needs on every refresh has to
        // stand above it.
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

// Builds the accessibility actions of a clip, none while its cutout is under way. Each action runs
// long after this returns, so it keeps the clip's id rather than the clip, tests that the view is
// still there, and looks up the delegate when it is run.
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
    const ui::OwnerWatch alive = life_.watch();
    for (const auto& [name, action] : entries) {
        // `action = action` makes a copy of the loop's binding inside the lambda; a reference
        // would outlive `entries`.
        actions.push_back({name, [this, alive, action = action, id = clip.id] {
                               if (!alive)
                                   return false;
                               if (auto target = delegate.lock())
                                   target->performClipAction(id, action);
                               return true;
                           }});
    }
    return actions;
}

// Here stepKeyframe is told the direction but no item, which is why callers add these two actions
// to the selected block or chip alone.
std::vector<ui::AccessibilityCustomAction> TimelineView::keyframeActions()
{
    const ui::OwnerWatch alive = life_.watch();
    auto step = [this, alive](bool forward) {
        return [this, alive, forward] {
            if (!alive)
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
    const ui::OwnerWatch alive = life_.watch();
    for (const Entry& entry : entries) {
        actions.push_back({entry.name, [this, alive, line, entry] {
                               if (!alive)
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

// Markers are kept by their cut and hidden rather than dropped when they should not show, so they
// need not be built again. They are out of sight while cut pieces show and while one clip or
// several are selected.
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
            marker = markersView_->add<CutMarkerView>(cut.cut, theme_, markersView_->pictures());
            marker->setUp();
            const ui::OwnerWatch alive = life_.watch();
            const auto editCut = cut.cut;
            // Reads onTapCut when the marker is activated, so the owner may set or change the
            // handler after the markers are made.
            marker->onActivateCut = [this, alive, editCut] {
                if (alive && onTapCut)
                    onTapCut(editCut);
            };
            markers.insert(cut.cut, marker);
        }
        marker->setHidden(hidden);
        // Done for kept markers too, since a cut can hold its key while its index, overlap or
        // selection changes.
        marker->configure(cut.index, selection == EditorSelection::cut(cut.cut), cut.overlap);
    }
}

// Matches the cut pieces to cutFootage. With cuts hidden the wanted set is empty, so the removal
// drops every piece, giving back its tiles first, before the early return.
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
            // Without a maker, or when the maker returns null, this footage has no piece for now.
            // Nothing is stored for it, so the next refresh tries again.
            if (!makeCutPiece)
                continue;
            const QUuid lineID = footage.id();
            piece = makeCutPiece(*contentView_, lineID);
            if (!piece)
                continue;
            const ui::OwnerWatch alive = life_.watch();
            piece->onActivate = [this, alive, lineID] {
                if (alive && onTapCutPiece)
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

// The key by which a chip is found again at the next refresh. Captions go by position, so the
// third line is {caption, 2, null id}; other kinds go by item id. A caption chip may thus be
// handed a different line after an edit and has to be configured afresh each time.
TimelineView::ChipKey TimelineView::chipKey(const std::optional<QUuid>& id, const TimelineChipView::Kind& kind)
{
    if (kind.value == ChipCase::caption)
        return {kind.value, kind.captionIndex, QUuid()};
    return {kind.value, 0, id.value_or(QUuid())};
}

// Hands out the old chip for this key if there is one, else makes one. take() removes it from
// reusableChips, so what is left there at the end of a refresh is what nothing asked for.
TimelineChipView* TimelineView::takeChip(const std::optional<QUuid>& id, const TimelineChipView::Kind& kind)
{
    const ChipKey key = chipKey(id, kind);
    if (auto* reused = reusableChips.take(key)) {
        chips.push_back(reused);
        return reused;
    }
    // Under the nodes a layout pass keeps over every chip and under the selected chip,
    // where the pass would leave it: added over them, it would have them all raised
    // again, each repainting all it covers (the cut markers cover the whole content).
    const auto& children = contentView_->children();
    // Children run from back to front. With [block, chip A, selected chip, markers, drop line],
    // `below` goes from 5 to 3 past the two raised nodes and to 2 past the selected chip, so the
    // new chip goes in between A and the selected one.
    std::size_t below = children.size();
    while (below > 0 && isRaisedByLayout(children[below - 1].get()))
        --below;
    if (below > 0)
        if (const auto* front = dynamic_cast<const TimelineChipView*>(children[below - 1].get());
            front && front->isChipSelected())
            --below;
    auto* chip = static_cast<TimelineChipView*>(
        contentView_->insertChild(std::make_unique<TimelineChipView>(id, kind, theme_), below));
    chip->setUp();
    chip->edgesMove = kind.value == ChipCase::caption ? retimesCaptions : true;
    installChipPan(*chip);
    chips.push_back(chip);
    return chip;
}

// Numbers the layers on each side of the video, counting away from it and leaving no gaps. Tracks
// 5, 2, 2, -1 and -4 give layer 2 on top for 5, layer 1 for both 2s, and behind the video layer 1
// for -1 and layer 2 for -4. Items on track 0 get no entry.
QHash<QUuid, TimelineView::LayerNumber> TimelineView::layerNumbers(const YDVideoEditModel::EditProject& shown)
{
    const auto items = shown.layerItems();
    std::set<int> above;
    // Sorted downwards, so that the track nearest the video, -1 before -4, comes first here as
    // well.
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

// Replaces the chip's accessibility value and actions outright, and empties both when there is no
// entry. Later steps append to them, so this has to come first; otherwise a reused chip would gain
// another copy of the added text at each refresh.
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
    const ui::OwnerWatch alive = life_.watch();
    const QUuid id = chip.itemID().value_or(QUuid());
    for (const auto& [name, action] : entries) {
        actions.push_back({name, [this, alive, id, action = action] {
                               if (!alive)
                                   return false;
                               if (auto target = delegate.lock())
                                   target->performLayerAction(id, action);
                               return true;
                           }});
    }
    chip.setAccessibilityCustomActions(std::move(actions));
}

// Sets the old chips aside by key, lets each item take its own back or get a new one, and drops
// what is left. With no project nothing is taken, so all those set aside go.
void TimelineView::refreshChips()
{
    reusableChips.clear();
    for (auto* chip : chips) {
        const ChipKey key = chipKey(chip->itemID(), chip->kind());
        if (!reusableChips.contains(key))
            reusableChips.insert(key, chip);
    }
    chips.clear();
    chipTracks.clear();
    if (project) {
        for (const auto& item : project->layerItems())
            if (!chipTracks.contains(item.id()))
                chipTracks.insert(item.id(), item.track);
        // With layers off the map is empty, so `entry` finds nothing for any item and
        // setLayerAccessibility clears what an earlier refresh had set.
        const auto layers = showsLayers ? layerNumbers(*project) : QHash<QUuid, LayerNumber>{};
        auto entry = [&](const QUuid& id) {
            const auto found = layers.constFind(id);
            return found == layers.cend() ? std::nullopt : std::optional<LayerNumber>(*found);
        };
        // Falls back when the media source is gone as well as when it has no name for this source.
        auto name = [&](const QUuid& source, const QString& fallback) {
            const auto source_ = media.lock();
            return source_ ? source_->sourceName(source).value_or(fallback) : fallback;
        };
        for (const auto& item : project->audio) {
            // The length read out is the time on the project's line: from 2 to 12 in the source at
            // speed 2 gives (12 - 2) / 2, "5.0 seconds".
            auto* chip = takeChip(item.id, TimelineChipView::Kind::audio());
            const QString title = name(item.source, QStringLiteral("Audio"));
            chip->configure(title,
                            QStringLiteral("Audio, ") + title + QStringLiteral(", ") +
                                lengthText((item.outPoint - item.inPoint) / item.speed),
                            selection == EditorSelection::audio(item.id));
        }
        takeCaptionChips();
        for (const auto& text : project->texts) {
            auto* chip = takeChip(text.id, TimelineChipView::Kind::text());
            QString title = text.text;
            title.replace(QLatin1Char('\n'), QLatin1Char(' '));
            chip->configure(title, QStringLiteral("Text, ") + title, selection == EditorSelection::text(text.id));
            setLayerAccessibility(*chip, entry(text.id));
            // Text and image keyframes count from the item's own start, so one at 1.5 in a text
            // that starts at 10 is marked at 11.5.
            setChipKeyframes(
                marksWithin(text.keyframes, [&](double time) { return text.start + time; }, text.start, text.end),
                *chip, text.start, text.end);
        }
        for (const auto& image : project->images) {
            auto* chip = takeChip(image.id, TimelineChipView::Kind::image());
            const bool noMatch = unmatchedImages.contains(image.id);
            // The overlay's own name once the editor has read it ("Neon sign" made with
            // Create), else what it is.
            const auto source = media.lock();
            chip->configure(source ? source->overlayName(image.overlay).value_or(QStringLiteral("Image"))
                                   : QStringLiteral("Image"),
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
            // The three steps from here build one value in turn, such as "On top, layer 1, sound
            // on, 2 keyframes". The first overwrites and the others append, so their order cannot
            // change.
            setLayerAccessibility(*chip, entry(video.id));
            const QString sound = QStringLiteral("sound ") + (video.volume > 0 ? QStringLiteral("on") : QStringLiteral("off"));
            const QString value = chip->accessibilityValue();
            chip->setAccessibilityValue(value.isEmpty() ? sound : value + QStringLiteral(", ") + sound);
            // Video keyframes are in source time, unlike those of texts and images. For a video
            // starting at 10 with in point 2 and speed 2, a keyframe at 6 falls at 10 + (6 - 2) /
            // 2 = 12.
            setChipKeyframes(marksWithin(
                                 video.keyframes,
                                 [&](double time) { return video.start + (time - video.inPoint) / video.speed; },
                                 video.start, video.start + length),
                             *chip, video.start, video.start + length);
        }
    }
    // Both steps need all chips taken and configured: the first looks for the selected one among
    // them, the second removes whatever no item took back.
    raiseSelectedChip();
    dropLeftoverChips();
}

bool TimelineView::isRaisedByLayout(const ui::Node* node) const
{
    // Has to list the same nodes a layout pass brings forward, since takeChip and
    // raiseSelectedChip both step over them to find the front of the chips.
    const std::array<const ui::Node*, 8> raised{markersView_,     onTopLabel_, behindLabel_, leadingHandle_,
                                                trailingHandle_, trimLabel_,  dropLine_,    dropBadge_};
    // The null test keeps a null node from matching a member that is itself null.
    return node && std::find(raised.begin(), raised.end(), node) != raised.end();
}

void TimelineView::raiseSelectedChip()
{
    const auto selected = std::find_if(chips.begin(), chips.end(), [](auto* chip) { return chip->isChipSelected(); });
    if (selected == chips.end())
        return;
    // Already in front of every other node but those a layout pass raises: moving it would
    // only paint it again, and the nodes over it too.
    const auto& children = contentView_->children();
    // Walks from the front past the raised nodes. If the first other node is the selected chip,
    // nothing moves; if not, the chip goes to the very front, above the raised nodes too, until
    // the relayout that both callers of refreshChips run next.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (it->get() == *selected)
            return;
        if (!isRaisedByLayout(it->get()))
            break;
    }
    (*selected)->bringToFront();
}

// Appends the keyframe count to the chip's value and, on the selected chip, the two stepping
// actions. It adds to what is there, so it must follow setLayerAccessibility in the same refresh.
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

// Switches the cut footage on or off, or replaces it while on. The map is rebuilt before the views
// and the layout, which go by it, and the playhead is put back to its old project time at the end.
void TimelineView::setShowsCuts(bool shows, std::vector<YDVideoEditModel::CutFootage> footage)
{
    const double time = playheadTime();
    // Needed once showsCuts has been overwritten: if the switch changed, the playhead is placed
    // anew by mode, moved or centred, and if only the footage changed, the plain setter will do.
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
        // An empty selectedCutPiece equals no key, so clearing the selection turns off whichever
        // piece was lit. Pieces already in the right state are not touched.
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
    // No reason means the cut was made by hand.
    if (!removal.reason)
        return QStringLiteral("You cut");
    // There is no default case, so a compiler that checks enums can point out a reason added
    // later; until it has a case it reads "Cut".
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
    // Equal sets stop here, so an owner may send the same value repeatedly without a relayout each
    // time.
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

// Changes between a centred and a moving playhead while keeping its place. The project time, the
// gap and the display time are all read under the old mode, before playheadMode changes, and are
// then used to put the playhead back once the rows have been laid out for the new one.
void TimelineView::setPlayheadMode(const TimelinePlayheadMode& mode)
{
    if (mode == playheadMode)
        return;
    const double time = playheadTime();
    const auto gap = gapDisplayTime();
    // In a gap the gap's own display time is used, as mapping the project time would give another
    // spot; outside one the map supplies it.
    const double display = gap.value_or(cutsMap.displayTime(time, Side::start));
    playheadMode = mode;
    const auto& colors = theme_.colors();
    // Made the first time a moving playhead is asked for, then kept and merely hidden in centred
    // mode. It goes in just under the root's front child, so that child stays above it.
    if (mode.isMoving() && !gutter_) {
        gutter_ = static_cast<TimelineGutterView*>(
            rootNode()->insertChild(std::make_unique<TimelineGutterView>(theme_), rootNode()->children().size() - 1));
        gutter_->setUp();
    }
    if (gutter_)
        gutter_->setHidden(mode.isCentred());
    // Starts the moving playhead where the old mode showed it, so the change of mode does not make
    // it jump.
    if (mode.isMoving())
        movingDisplayTime = display;
    else
        playhead_->setHidden(false);
    rootNode()->setBackgroundColor(mode.isMoving() ? colors.surface : colors.background);
    ruler_->setBackgroundColor(mode.isMoving() ? colors.surface : colors.background);
    laidOutWidth_ = width();
    applySideInsets();
    relayout();
    restorePlayhead(gap, time);
    clampContentOffset();
    revealPlayhead();
    layoutSubviews();
}

// Matches the views to the spots by line id. A spot that keeps its line keeps its view, and has
// its data and label set again because its time or words may have changed.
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
            const ui::OwnerWatch alive = life_.watch();
            const QUuid lineID = spot.lineID;
            view->onActivateSpot = [this, alive, lineID] {
                if (alive && onTapEmptySpot)
                    onTapEmptySpot(lineID);
            };
            emptySpotViews.insert(spot.lineID, view);
        }
        view->spot = spot;
        view->setAccessibilityLabel(QStringLiteral("Empty overlay spot, you said \u201C") + spot.asked +
                                    QStringLiteral("\u201D, at ") +
                                    format::clock(format::flooredSeconds(spot.time, 359999)));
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

} // namespace YDVideoEditor
