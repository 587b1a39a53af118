/*
 * Sets the volume or speed of a set of clips and audio items, by slider, by preset or by copying
 * the value to every clip. showPanel moves the playhead to a chosen clip and shows the panel from
 * makePanel, whose callbacks come back to dragEnded, applyPreset and applyToAll. The first two
 * leave a preview in the playback's pendingPreview so the new level can be heard or seen. step
 * makes the edited project for the slider, the presets and applyToAll alike, so they follow the
 * same rules.
 */
#include "YDVideoEditor/panels/LevelController.h"

#include "edit-model/YDVideoEditModel/Timeline.h"

#include <set>

namespace YDVideoEditor {

using YDVideoEditModel::EditProject;
using YDVideoEditorCore::VideoFeel;

LevelController::LevelController(EditorContext context, EditorSheetHost* sheets, PanelTransport transport)
    : context_(std::move(context)), sheets_(sheets), transport_(std::move(transport))
{
}

EditProject LevelController::step(ClipLevel level, const EditProject& project, const QSet<QUuid>& ids, double value)
{
    return level == ClipLevel::volume ? project.setVolume(ids, value) : project.setSpeed(ids, value);
}

// The set folds equal values into one, so a shared value is returned as it is, while mixed values
// or no match give 1.0. Two clips at 0.5 give 0.5; one at 0.5 and one at 0.8 give 1.0.
double LevelController::currentValue(ClipLevel level, const QSet<QUuid>& ids) const
{
    const EditProject& project = context_.store->project();
    std::set<double> values;
    for (const auto& clip : project.clips)
        if (ids.contains(clip.id))
            values.insert(level == ClipLevel::volume ? clip.volume : clip.speed);
    for (const auto& item : project.audio)
        if (ids.contains(item.id))
            values.insert(level == ClipLevel::volume ? item.volume : item.speed);
    return values.size() == 1 ? *values.begin() : 1.0;
}

std::optional<PlaybackPreview> LevelController::preview(ClipLevel level, const QSet<QUuid>& ids) const
{
    // A volume preview is the two seconds from the playhead, so at 7.5 it covers 7.5 to 9.5.
    // Playback already under way needs none.
    if (level == ClipLevel::volume) {
        if (context_.playback && context_.playback->isPlaying())
            return std::nullopt;
        const double t = transport_.time();
        return PlaybackPreview{PlaybackPreview::Range{{t, t + 2}}};
    }
    // A speed preview plays one clip, the first chosen one in project order; with only audio items
    // chosen there is none.
    for (const auto& clip : context_.store->project().clips)
        if (ids.contains(clip.id))
            return PlaybackPreview{PlaybackPreview::Clip{clip.id}};
    return std::nullopt;
}

void LevelController::showPanel(ClipLevel level, const QSet<QUuid>& ids)
{
    // Goes to the first chosen clip in project order, not selection order. A selection of audio
    // items alone leaves the playhead where it is.
    for (const auto& clip : context_.store->project().clips) {
        if (ids.contains(clip.id)) {
            transport_.moveIntoClip(context_, clip.id);
            break;
        }
    }
    EditorPanelController* panel = makePanel(level, ids);
    std::weak_ptr<LevelController> weak = weak_from_this();
    panel->rebuildOrDismiss([weak, level, ids]() -> EditorPanelController* {
        auto self = weak.lock();
        return self ? self->makePanel(level, ids) : nullptr;
    });
    if (sheets_)
        sheets_->show(panel);
}

EditorPanelController* LevelController::makePanel(ClipLevel level, const QSet<QUuid>& ids)
{
    const double value = currentValue(level, ids);
    const EditProject& project = context_.store->project();
    // Filled only when exactly one id is chosen and it is a clip; otherwise the slider's text has
    // to work from the level, the count and the value.
    std::optional<YDVideoEditModel::EditClip> single;
    if (ids.size() == 1)
        for (const auto& clip : project.clips)
            if (clip.id == *ids.begin()) {
                single = clip;
                break;
            }
    const int count = int(ids.size());
    std::weak_ptr<LevelController> weak = weak_from_this();
    ClipLevelRows levelRows = clipLevel::makeRows(
        level, [level, single, count](double v) { return clipLevel::hudText(level, single, count, v); },
        [level, ids](const EditProject& p, double v) { return step(level, p, ids, v); },
        [weak, level, ids](bool changed) {
            if (auto self = weak.lock())
                self->dragEnded(level, ids, changed);
        },
        [weak, level, ids](double v) {
            if (auto self = weak.lock())
                self->applyPreset(level, ids, v);
        },
        value, context_);
    std::vector<QWidget*> rows{levelRows.slider, levelRows.presets};
    QSet<QUuid> all;
    for (const auto& clip : project.clips)
        all.insert(clip.id);
    // Offered only if the chosen ids are all clips and at least one clip is left out. One audio
    // item among them hides the button, since the value is spread over clips only.
    if (all.contains(ids) && ids.size() < all.size()) {
        rows.push_back(new PanelButtonsRow(
            {PanelButtonsRow::Item{QStringLiteral("Apply to all clips"), EditorIcon::applyToAll,
                                   PanelButtonsRow::Style::secondary,
                                   [weak, level, ids] {
                                       if (auto self = weak.lock())
                                           self->applyToAll(level, ids);
                                   }}},
            context_.theme));
    }
    if (level == ClipLevel::speed)
        rows.push_back(new PanelNoteRow(QStringLiteral("Pitch stays natural at every speed."), context_.theme));
    const QString title = level == ClipLevel::volume ? QStringLiteral("Volume") : QStringLiteral("Speed");
    std::optional<QString> subtitle;
    if (ids.size() >= 2)
        subtitle = QString::number(ids.size()) + QStringLiteral(" clips");
    return new EditorPanelController(title, subtitle, context_.theme, rows);
}

void LevelController::dragEnded(ClipLevel level, const QSet<QUuid>& ids, bool changed)
{
    // A drag that changed nothing leaves the pending preview as it was.
    if (changed && context_.playback)
        context_.playback->pendingPreview = preview(level, ids);
}

void LevelController::applyPreset(ClipLevel level, const QSet<QUuid>& ids, double value)
{
    // Set before the change so that it is already in place while the store applies it, and taken
    // back below if nothing changed, so it can't go off at some later edit.
    if (context_.playback)
        context_.playback->pendingPreview = preview(level, ids);
    const bool changed = context_.store->apply([&](const EditProject& p) { return step(level, p, ids, value); });
    if (!changed && context_.playback)
        context_.playback->pendingPreview.reset();
}

void LevelController::applyToAll(ClipLevel level, const QSet<QUuid>& ids)
{
    // Read before the change, while the chosen clips still hold the value to spread.
    const double value = currentValue(level, ids);
    QSet<QUuid> all;
    for (const auto& clip : context_.store->project().clips)
        all.insert(clip.id);
    // One apply covers all the clips, so the change reaches the store as a single step. An
    // unchanged result still gets the done feel, but its own message.
    const bool changed = context_.store->apply([&](const EditProject& p) { return step(level, p, all, value); });
    playFeel(context_, VideoFeel::done);
    const QString text = changed ? (level == ClipLevel::volume ? QStringLiteral("Volume") : QStringLiteral("Speed"))
                                       + QStringLiteral(" applied to every clip")
                                 : QStringLiteral("Every clip already matches");
    showToast(context_, text, EditorIcon::applyToAll, QStringLiteral("square.stack.3d.down.right"));
}

} // namespace YDVideoEditor
