/*
 * Works out which keyframe of the selected item lies under the playhead and builds the tool, the
 * panel and the edits on that spot. itemTimes puts an item's keyframes on the timeline, marks
 * keeps those inside the item's span, and spotAtPlayhead picks the nearest one within reach. Edits
 * go through the host's applyChange, while jumps go through seek. toolSpot_ and panelSpot_
 * remember the spots last shown, so refresh, which has to run when the playhead, selection or
 * project changes, renews the tools and the panel only on a difference. During playback there is
 * no spot.
 */
#include "YDVideoEditor/panels/KeyframeController.h"

#include "edit-model/YDVideoEditModel/Timeline.h"
#include "edit-model/YDVideoEditModel/edits/VideoLayerEdits.h"
#include "YDVideoEditor/host/EditorFormatting.h"
#include "YDVideoEditor/playback/EditorPlayback.h"
#include "YDVideoEditor/host/ExportProgressViews.h"
#include "YDVideoEditor/panels/PanelRows.h"

#include <cmath>

namespace YDVideoEditor {

using YDVideoEditModel::EditEase;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::KeyframeTarget;
using YDVideoEditModel::VideoEditorFeatures;
using YDVideoEditorCore::VideoFeel;

namespace {

// Slack in seconds at an item's ends. Rounding in the time mapping can put a keyframe meant for
// the very edge a hair outside, and marks would drop it without this.
constexpr double edgeTolerance = 0.000001;

// An item's keyframes with the map from a keyframe time to the timeline, and its span.
struct ItemTimes {
    std::vector<YDVideoEditModel::EditKeyframe> keyframes;
    // Takes a time as the keyframe stores it and returns timeline seconds. It captures its numbers
    // by value, so it doesn't depend on the project it was made from.
    std::function<double(double)> toTimeline;
    double lo = 0;
    double hi = 0;
};

// Gives nothing when the id is not in the project. Text and image keyframes count from the item's
// start, so one at 1.5 in a text starting at 4 lands at 5.5. Video and clip keyframes are in
// source time, so the in point and the speed have to be taken out.
std::optional<ItemTimes> itemTimes(const KeyframeTarget& target, const EditProject& project)
{
    auto list = [](const YDVideoEditModel::EditKeyframes& keys) {
        return std::vector<YDVideoEditModel::EditKeyframe>(keys.begin(), keys.end());
    };
    switch (target.kind) {
    case KeyframeTarget::Kind::text:
        for (const auto& text : project.texts)
            if (text.id == target.id)
                return ItemTimes{list(text.keyframes), [s = text.start](double t) { return s + t; }, text.start, text.end};
        return std::nullopt;
    case KeyframeTarget::Kind::image:
        for (const auto& image : project.images)
            if (image.id == target.id)
                return ItemTimes{list(image.keyframes), [s = image.start](double t) { return s + t; }, image.start,
                                 image.end};
        return std::nullopt;
    case KeyframeTarget::Kind::video: {
        const auto layer = YDVideoEditModel::videoLayer(project, target.id);
        if (!layer)
            return std::nullopt;
        // With start 10, inPoint 2 and speed 2, a keyframe at source time 6 lands at 10 + (6 - 2)
        // / 2 = 12, and an outPoint of 8 puts the end at 13. Speed divides here, so it must not be
        // zero.
        const double start = layer->start, in = layer->inPoint, speed = layer->speed;
        return ItemTimes{list(layer->keyframes), [=](double t) { return start + (t - in) / speed; }, start,
                         start + (layer->outPoint - in) / speed};
    }
    case KeyframeTarget::Kind::clip: {
        // A clip's start is read from its placement on the timeline, worked out from the project
        // at each call. The mapping from source time is then the same as for a video layer.
        const auto placement = YDVideoEditModel::timeline(project).placement(target.id);
        if (!placement)
            return std::nullopt;
        const double start = placement->start, in = placement->clip.inPoint, speed = placement->clip.speed;
        return ItemTimes{list(placement->clip.keyframes), [=](double t) { return start + (t - in) / speed; }, start,
                         placement->end()};
    }
    }
    return std::nullopt;
}

QString hint(KeyframeTarget::Kind kind)
{
    switch (kind) {
    case KeyframeTarget::Kind::text:
        return QStringLiteral("Drag or pinch the text on the video to move or size it at this keyframe.");
    case KeyframeTarget::Kind::image:
        return QStringLiteral("Drag or pinch the image on the video to move or size it at this keyframe.");
    case KeyframeTarget::Kind::video:
        return QStringLiteral("Drag or pinch the video to move or size it at this keyframe.");
    case KeyframeTarget::Kind::clip:
        return QStringLiteral("Pinch or drag the video to zoom or move it at this keyframe.");
    }
    return {};
}

// The order matters: makePanel uses a position in this list as the segment index and setEase turns
// the index back into an ease, so it has to match the labels Smooth, Even and Jump.
const std::vector<EditEase> eases{EditEase::smooth, EditEase::linear, EditEase::hold};

} // namespace

KeyframeController::KeyframeController(EditorContext context, EditorSheetHost* sheets, PanelTransport transport,
                                       Followers followers)
    : context_(std::move(context)), sheets_(sheets), transport_(std::move(transport)), followers_(std::move(followers))
{
}

// Selections of other kinds have no keyframes to offer; the empty result makes spotAtPlayhead and
// step stop early.
std::optional<KeyframeTarget> KeyframeController::selectedTarget(const EditorSelection& selection)
{
    switch (selection.kind()) {
    case EditorSelection::Kind::clip:
        return KeyframeTarget::clip(selection.id());
    case EditorSelection::Kind::text:
        return KeyframeTarget::text(selection.id());
    case EditorSelection::Kind::image:
        return KeyframeTarget::image(selection.id());
    case EditorSelection::Kind::video:
        return KeyframeTarget::video(selection.id());
    default:
        return std::nullopt;
    }
}

// Keyframes outside the item's span get no mark, but a mark's index still refers to the item's
// full list, which is what the edits take. For a text from 4 to 6 with keyframes at -1, 0.5 and 3,
// only the one at 4.5 is kept, with index 1.
std::vector<KeyframeMark> KeyframeController::marks(const KeyframeTarget& target, const EditProject& project)
{
    const auto item = itemTimes(target, project);
    if (!item)
        return {};
    std::vector<KeyframeMark> result;
    for (std::size_t i = 0; i < item->keyframes.size(); ++i) {
        const double m = item->toTimeline(item->keyframes[i].time);
        // The clamp puts a keyframe let in by the tolerance back on the edge, so a mark's time
        // stays within the item.
        if (m >= item->lo - edgeTolerance && m <= item->hi + edgeTolerance)
            result.push_back(KeyframeMark{int(i), std::clamp(m, item->lo, item->hi)});
    }
    return result;
}

std::vector<YDVideoEditModel::EditKeyframe> KeyframeController::keyframes(const KeyframeTarget& target,
                                                                          const EditProject& project)
{
    const auto item = itemTimes(target, project);
    return item ? item->keyframes : std::vector<YDVideoEditModel::EditKeyframe>();
}

bool KeyframeController::isPlaying() const { return context_.playback && context_.playback->isPlaying(); }

bool KeyframeController::offered(const KeyframeTarget& target) const
{
    const VideoEditorFeatures features = context_.configuration.effectiveFeatures();
    // A clip's keyframes move and zoom its picture, so they need the framing feature as well.
    return features.contains(VideoEditorFeatures::keyframes)
           && (target.kind != KeyframeTarget::Kind::clip || features.contains(VideoEditorFeatures::framing));
}

std::optional<KeyframeController::Spot> KeyframeController::spotAtPlayhead() const
{
    // Callers see playback as having no keyframe under the playhead: step then measures from the
    // plain playhead time, and refresh clears the highlight.
    if (isPlaying())
        return std::nullopt;
    const auto target = selectedTarget(context_.store->selection());
    if (!target)
        return std::nullopt;
    const VideoEditorFeatures enabled = context_.configuration.features;
    if (!enabled.contains(VideoEditorFeatures::keyframes)
        || (target->kind == KeyframeTarget::Kind::clip && !enabled.contains(VideoEditorFeatures::framing)))
        return std::nullopt;
    // Divides the reach below: at 100 points a second the playhead may be 0.05 s away, while at
    // 600 five points are only about 0.008 s, so one frame, about 0.017 s, applies instead. Zero
    // or less gives no spot.
    const double pps = transport_.zoom();
    if (pps <= 0)
        return std::nullopt;
    const auto list = marks(*target, context_.store->project());
    if (list.empty())
        return std::nullopt;
    const double t = transport_.time();
    std::size_t nearest = 0;
    // The strict comparison keeps the earlier mark in the list when two are equally near.
    for (std::size_t i = 1; i < list.size(); ++i)
        if (std::abs(list[i].time - t) < std::abs(list[nearest].time - t))
            nearest = i;
    // Five timeline points, but never less than a frame at 60 fps.
    if (std::abs(list[nearest].time - t) > std::max(5 / pps, 1.0 / 60))
        return std::nullopt;
    // index addresses the item's full keyframe list, while ordinal counts from 1 among the marks.
    // If two keyframes lie before a clip's in point, the first one shown has index 2 and ordinal
    // 1.
    return Spot{*target, list[nearest].index, int(nearest) + 1, int(list.size()), list[nearest].time};
}

std::optional<EditorTool> KeyframeController::toolItem(const KeyframeTarget& target)
{
    if (!offered(target))
        return std::nullopt;
    const auto spot = spotAtPlayhead();
    const bool on = spot && spot->target == target;
    // Remembers the spot this tool was drawn for, so refresh asks for new tools only once it
    // differs.
    toolSpot_ = spot;
    std::weak_ptr<KeyframeController> weak = weak_from_this();
    return EditorTool{QStringLiteral("keyframe"), QStringLiteral("Keyframe"),
                      on ? EditorIcon::keyframe : EditorIcon::addKeyframe,
                      on ? EditorTool::Look::on() : EditorTool::Look::plain(), [weak, target] {
                          if (auto self = weak.lock())
                              self->toolTapped(target);
                      }};
}

void KeyframeController::toolTapped(const KeyframeTarget& target)
{
    // Looked up again at the tap, because the playhead may have moved since the tool was made.
    const auto spot = spotAtPlayhead();
    if (spot && spot->target == target)
        showPanel();
    else
        addKeyframe(target);
}

void KeyframeController::addKeyframe(const KeyframeTarget& target)
{
    const double t = transport_.time();
    auto held = host.lock();
    if (!held)
        return;
    const VideoEditorFeatures features = context_.store->features();
    // The step holds references to locals, so it is valid only while applyChange runs. It passes
    // the timeline time as it is, without converting it to the item's own time. A refusal ends
    // here without feedback, since the host reports it.
    if (!held->applyChange([&](const EditProject& p) { return p.setKeyframe(target, t, features); }))
        return;
    playFeel(context_, VideoFeel::snap);
    if (auto readout = context_.readout.lock()) {
        readout->showValue(QStringLiteral("Keyframe added"));
        readout->scheduleHide();
    }
    announceForAccessibility(QStringLiteral("Keyframe added"));
}

void KeyframeController::refresh()
{
    const auto spot = spotAtPlayhead();
    if (followers_.highlightKeyframe)
        followers_.highlightKeyframe(spot ? std::optional(spot->index) : std::nullopt);
    if (spot != toolSpot_) {
        // Stored before the host is called, so a refresh reached from refreshTools compares equal
        // and doesn't ask again.
        toolSpot_ = spot;
        if (auto held = host.lock())
            held->refreshTools();
    }
    // Left alone during playback: with no spot, refreshPanel would take the keyframe as lost and
    // close the panel.
    if (panel_ && spot != panelSpot_ && !isPlaying())
        if (auto action = panel_->refresh)
            action();
}

void KeyframeController::step(KeyframeStep direction)
{
    const auto target = selectedTarget(context_.store->selection());
    if (!target || !offered(*target))
        return;
    const auto spot = spotAtPlayhead();
    // Measures from the keyframe itself when the playhead is on one. With marks at 2 and 3 and the
    // playhead at 1.97, within reach of 2, next goes to 3; measured from 1.97 it would find 2
    // again.
    const double r = spot ? spot->time : transport_.time();
    const auto list = marks(*target, context_.store->project());
    std::optional<double> found;
    if (direction == KeyframeStep::next) {
        // Stops at the first later mark, which is the closest one only if the item's keyframes are
        // in time order. The backward search relies on the same order.
        for (const auto& mark : list)
            if (mark.time > r) {
                found = mark.time;
                break;
            }
    } else {
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (it->time < r) {
                found = it->time;
                break;
            }
    }
    if (!found) {
        playFeel(context_, VideoFeel::limit);
        return;
    }
    playFeel(context_, VideoFeel::step);
    seek(*found);
}

void KeyframeController::seek(double time)
{
    // Pausing comes first because refresh, at the end, finds no spot while playing. The playhead
    // is set before that refresh for the same reason, as the spot is read from the transport's
    // time.
    PanelTransport::pause(context_);
    if (context_.playback)
        context_.playback->seek(time, true);
    if (transport_.setPlayheadTime)
        transport_.setPlayheadTime(time);
    if (followers_.followPlayhead)
        followers_.followPlayhead(time);
    refresh();
}

void KeyframeController::showPanel()
{
    EditorPanelController* made = makePanel();
    if (!made)
        return;
    std::weak_ptr<KeyframeController> weak = weak_from_this();
    // Holds the controller weakly, so an open panel doesn't keep it alive and its refresh does
    // nothing once the controller is gone.
    made->refresh = [weak] {
        if (auto self = weak.lock())
            self->refreshPanel();
    };
    panel_ = made;
    if (sheets_)
        sheets_->show(made);
}

EditorPanelController* KeyframeController::makePanel()
{
    const auto spot = spotAtPlayhead();
    // Kept even when there is no spot, so refresh compares against the outcome of the latest
    // build.
    panelSpot_ = spot;
    if (!spot)
        return nullptr;
    const auto keys = keyframes(spot->target, context_.store->project());
    if (spot->index < 0 || spot->index >= int(keys.size()))
        return nullptr;
    const auto& k = keys[std::size_t(spot->index)];
    std::weak_ptr<KeyframeController> weak = weak_from_this();
    auto stepAction = [weak](KeyframeStep direction) {
        return [weak, direction] {
            if (auto self = weak.lock())
                self->step(direction);
        };
    };
    std::vector<QWidget*> rows;
    rows.push_back(new PanelButtonsRow(
        {PanelButtonsRow::Item{QStringLiteral("Previous"), EditorIcon::previous, PanelButtonsRow::Style::secondary,
                               stepAction(KeyframeStep::previous)},
         PanelButtonsRow::Item{QStringLiteral("Next"), EditorIcon::next, PanelButtonsRow::Style::secondary,
                               stepAction(KeyframeStep::next)}},
        context_.theme));
    // The callbacks below keep this copy, so they act on the keyframe the panel was built for,
    // even if the playhead has moved since. Its index holds only until keyframes are added or
    // removed before it, after which the panel needs a rebuild.
    const Spot at = *spot;
    // The ease shapes the way to the following keyframe, so the last mark, such as 3 of 3, gets no
    // row for it.
    if (spot->ordinal < spot->count) {
        int easeIndex = 0;
        for (std::size_t i = 0; i < eases.size(); ++i)
            if (eases[i] == k.ease)
                easeIndex = int(i);
        auto* ease = new PanelSegmentRow(QStringLiteral("Getting to the next keyframe"),
                                         {QStringLiteral("Smooth"), QStringLiteral("Even"), QStringLiteral("Jump")},
                                         context_.theme, easeIndex);
        ease->onSelect = [weak, at](int i) {
            if (auto self = weak.lock())
                self->setEase(i, at);
        };
        rows.push_back(ease);
    }
    // Clip keyframes get no opacity control; texts, images and video layers do.
    if (spot->target.kind != KeyframeTarget::Kind::clip) {
        auto* opacity = new PanelSliderRow(QStringLiteral("Opacity"), SliderScale::linear(0, 1, percentText, {1}),
                                           k.opacity, context_.theme);
        const auto binding = context_.bindSlider(
            [at](const EditProject& p, double v) { return p.setKeyframeOpacity(at.target, at.index, v); }, percentText,
            nullptr);
        opacity->onBegin = binding.onBegin;
        opacity->onChange = binding.onChange;
        opacity->onEnd = binding.onEnd;
        rows.push_back(opacity);
    }
    rows.push_back(new PanelNoteRow(hint(spot->target.kind), context_.theme));
    rows.push_back(new PanelButtonsRow({PanelButtonsRow::Item{QStringLiteral("Delete keyframe"), EditorIcon::delete_,
                                                              PanelButtonsRow::Style::destructive,
                                                              [weak, at] {
                                                                  if (auto self = weak.lock())
                                                                      self->deleteKeyframe(at);
                                                              }}},
                                       context_.theme));
    const QString subtitle = QStringLiteral("%1 of %2 · at %3").arg(spot->ordinal).arg(spot->count).arg(tenthsClockText(spot->time));
    return new EditorPanelController(QStringLiteral("Keyframe"), subtitle, context_.theme, rows);
}

// Renews the open panel in place: a second panel is built for the current spot, and its subtitle
// and rows move into the one on screen. When no keyframe is under the playhead any more, the open
// panel is closed instead.
void KeyframeController::refreshPanel()
{
    if (!panel_)
        return;
    QPointer<EditorPanelController> open = panel_;
    EditorPanelController* fresh = makePanel();
    if (!fresh) {
        open->runDone();
        return;
    }
    open->setSubtitle(fresh->subtitle());
    std::vector<QWidget*> rows = fresh->rows();
    // Rows that are children of the fresh panel would be deleted along with it, so they are
    // detached before the delete.
    for (QWidget* row : rows)
        row->setParent(nullptr);
    delete fresh;
    if (open)
        open->setRows(std::move(rows));
}

void KeyframeController::setEase(int index, const Spot& spot)
{
    auto held = host.lock();
    // The index picks from eases, so anything outside its three entries is ignored.
    if (!held || index < 0 || index >= 3)
        return;
    const EditEase ease = eases[std::size_t(index)];
    held->applyChange([&](const EditProject& p) { return p.setKeyframeEase(spot.target, spot.index, ease); });
}

void KeyframeController::deleteKeyframe(const Spot& spot)
{
    auto held = host.lock();
    if (!held)
        return;
    // The panel is forgotten and closed before the change, so a refresh set off by the removal has
    // no panel to rebuild. It therefore closes even if the removal is then refused.
    panel_ = nullptr;
    if (sheets_ && sheets_->activePanel())
        sheets_->activePanel()->runDone();
    if (held->applyChange([&](const EditProject& p) { return p.removeKeyframe(spot.target, spot.index); })) {
        playFeel(context_, VideoFeel::snap);
        announceForAccessibility(QStringLiteral("Keyframe deleted"));
    }
}

} // namespace YDVideoEditor
