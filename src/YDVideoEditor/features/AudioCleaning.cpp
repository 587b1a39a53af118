/*
 * Turns the clean-audio settings into store edits and has the audio variants the edit needs
 * cleaned by one background task at a time. refresh() compares what the edit needs with what is
 * held, cancels a run whose current variant is no longer pending, and starts a new run if none is
 * active. run() works through a snapshot, filling cleanedAudio_ or cleaningFailed_, then clears
 * the task fields, hands over a waiting preview and tells the host. Panel callbacks and the run
 * reach the object through weak_from_this(), so it has to be owned by a shared_ptr.
 */
#include "YDVideoEditor/features/AudioCleaning.h"

#include "YDVideoEditor/store/EditorMediaLibrary.h"
#include "YDVideoEditor/panels/EditorPanelController.h"
#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditor/host/ExportProgressViews.h"
#include "YDVideoEditor/panels/PanelRows.h"
#include "YDVideoEditor/panels/PanelTransport.h"
#include "YDVideoEditorCore/audio/AudioCleaner.h"
#include "platform/runtime/Executor.h"

#include <algorithm>

namespace YDVideoEditor {

using YDVideoEditModel::AudioCleanup;
using YDVideoEditModel::EditProject;
using YDVideoEditModel::LevelTarget;
using YDVideoEditModel::VideoEditorFeatures;
using YDVideoEditorCore::CleanedAudioTrack;

namespace {

// Only an exact 0 reads as off; any other value, however small, is shown as a percentage.
QString denoiseText(double value) { return value == 0 ? QStringLiteral("Off") : percentText(value); }

QString denoiseHud(double value)
{
    return value == 0 ? QStringLiteral("De-noise off") : QStringLiteral("De-noise ") + percentText(value);
}

} // namespace

AudioCleaning::AudioCleaning(EditorContext context, EditorSheetHost* sheets)
    : context_(std::move(context)), sheets_(sheets)
{
    // Without a configured cleaner, clean stays empty and refresh() starts no run until a caller
    // assigns the field.
    if (auto cleaner = context_.configuration.audioCleaner) {
        clean = [cleaner](std::shared_ptr<media::Asset> asset, Variant variant,
                          std::function<void(double)> progress) -> runtime::Task<CleanedAudioTrack> {
            const QUrl url = co_await cleaner->clean(std::move(asset), std::move(variant), std::move(progress));
            co_return co_await CleanedAudioTrack::load(url);
        };
    }
    std::weak_ptr<EditorMediaLibrary> library = context_.library;
    // Holds the library weakly, so this closure doesn't keep it alive. A library that is gone and
    // an unknown id both give nullopt, which needsCleaning() reads as not cleanable for now rather
    // than as a failure.
    loadedSource = [library](const QUuid& id) -> std::optional<YDVideoEditorCore::LoadedSource> {
        auto held = library.lock();
        if (!held)
            return std::nullopt;
        const auto found = held->sources().find(id);
        if (found == held->sources().end())
            return std::nullopt;
        return found->second;
    };
}

AudioCleaning::~AudioCleaning()
{
    if (cleaningTask_)
        cleaningTask_->cancel();
}

bool AudioCleaning::allowed(VideoEditorFeatures feature) const
{
    return context_.configuration.effectiveFeatures().contains(feature);
}

// The variants to clean and the clip to preview come from this limited copy, while the panel rows
// show the settings of the stored project.
EditProject AudioCleaning::reducedEdit() const
{
    return context_.store->project().limitedToFeatures(context_.configuration.features);
}

void AudioCleaning::apply(const EditorStore::Step& step)
{
    try {
        context_.store->apply(step);
    } catch (const std::exception&) {
        // A refused setting leaves the edit as it was; the panel shows the stored value.
    }
}

QString AudioCleaning::noteText(YDPlatformInterface::DeviceWords words)
{
    const QString start = QStringLiteral(
        "De-noise isolates the voice. Rumble cut takes out wind and handling noise below 80 Hz. Even out loudness "
        "brings quiet and loud clips to one level; TikTok & Reels makes them as loud as those apps play, which also "
        "raises background noise. ");
    return start + (words == YDPlatformInterface::DeviceWords::mac
                        ? QStringLiteral("The Mac cleans each clip once; it plays as soon as it's ready.")
                        : QStringLiteral("The phone cleans each clip once; it plays as soon as it's ready."));
}

// MARK: - Panel

void AudioCleaning::show(const QSet<QUuid>& clipIDs)
{
    // A panel opened from here has at least one setting row besides its note. The loudness target
    // has no flag of its own; it comes with the level feature.
    const bool any = allowed(VideoEditorFeatures::denoise) || allowed(VideoEditorFeatures::lowCut) ||
                     allowed(VideoEditorFeatures::level);
    if (!any || clipIDs.isEmpty())
        return;
    EditorPanelController* panel = makePanel(clipIDs);
    std::weak_ptr<AudioCleaning> weak = weak_from_this();
    // The set is captured by value, so a rebuild covers the same clips but reads their settings
    // from the store again. The weak pointer keeps the panel from holding the controller, and once
    // that is gone there is no new panel to return.
    panel->rebuildOrDismiss([weak, clipIDs]() -> EditorPanelController* {
        auto self = weak.lock();
        return self ? self->makePanel(clipIDs) : nullptr;
    });
    // The panel shows every row it is given, so the target's visibility is set after.
    panel->refresh = [rebuild = std::move(panel->refresh), weak] {
        // This is the refresh function the panel already had, moved into the closure. It has to
        // run first: makePanel() replaces levelSegment_, and showLevelTarget() must act on the new
        // row.
        rebuild();
        if (auto self = weak.lock())
            self->showLevelTarget();
    };
    if (sheets_)
        sheets_->show(panel);
    showLevelTarget();
}

void AudioCleaning::showLevelTarget()
{
    // The QPointer is null when the panel has no level row or its widget has been destroyed, so
    // late calls do nothing.
    if (levelSegment_)
        levelSegment_->setHidden(!context_.store->project().audioCleanup.level);
}

// Besides building the rows, this resets the state they share: panelClips_ for the toggles'
// previews, denoiseValue_ for "Apply to all clips", and levelSegment_. A rebuild therefore starts
// again from the stored values.
EditorPanelController* AudioCleaning::makePanel(const QSet<QUuid>& clipIDs)
{
    panelClips_ = clipIDs;
    const EditProject& project = context_.store->project();
    const EditorTheme& theme = context_.theme;
    std::weak_ptr<AudioCleaning> weak = weak_from_this();
    std::vector<QWidget*> rows;

    if (allowed(VideoEditorFeatures::denoise)) {
        // The slider starts at the first chosen clip in project order. With clips at 0, 0.3 and
        // 0.6 and the last two chosen, it starts at 0.3; if no id matches, it starts at 0.
        double start = 0;
        for (const auto& clip : project.clips)
            if (clipIDs.contains(clip.id)) {
                start = clip.denoise;
                break;
            }
        // Set before any drag, so "Apply to all clips" works with the value on show even if the
        // slider was never moved.
        denoiseValue_ = start;
        auto* slider = new PanelSliderRow(QStringLiteral("De-noise"), SliderScale::linear(0, 1, denoiseText, {}),
                                          start, theme);
        // Each slider value is applied to the whole clipIDs set, so a drag evens out clips that
        // differed. The step also records the value in denoiseValue_, and the preview is requested
        // only at the end of a drag that changed something.
        const auto binding = context_.bindSlider(
            [weak, clipIDs](const EditProject& p, double value) {
                if (auto self = weak.lock())
                    self->denoiseValue_ = value;
                return p.setDenoise(clipIDs, value);
            },
            denoiseHud,
            [weak, clipIDs](bool changed) {
                if (auto self = weak.lock(); self && changed)
                    self->previewFirstClip(clipIDs);
            });
        slider->onBegin = binding.onBegin;
        slider->onChange = binding.onChange;
        slider->onEnd = binding.onEnd;
        rows.push_back(slider);
        rows.push_back(new PanelButtonsRow({PanelButtonsRow::Item{QStringLiteral("Apply to all clips"),
                                                                  EditorIcon::applyToAll,
                                                                  PanelButtonsRow::Style::secondary,
                                                                  [weak] {
                                                                      if (auto self = weak.lock())
                                                                          self->applyDenoiseToAll();
                                                                  }}},
                                           theme));
    }
    const AudioCleanup& cleanup = project.audioCleanup;
    if (allowed(VideoEditorFeatures::lowCut)) {
        auto* toggle = new PanelToggleRow(QStringLiteral("Rumble cut"), theme, cleanup.lowCut);
        toggle->onChange = [weak](bool on) {
            if (auto self = weak.lock())
                self->setLowCut(on);
        };
        rows.push_back(toggle);
    }
    // Cleared before the feature check, so that a panel without the level rows doesn't leave this
    // pointing at a row of the previous panel.
    levelSegment_ = nullptr;
    if (allowed(VideoEditorFeatures::level)) {
        auto* toggle = new PanelToggleRow(QStringLiteral("Even out loudness"), theme, cleanup.level);
        toggle->onChange = [weak](bool on) {
            if (auto self = weak.lock())
                self->setLevel(on);
        };
        rows.push_back(toggle);
        // The order must match the labels of the segment below, because onSelect maps index 0 to
        // natural and 1 to social. A stored target outside this list leaves the segment with no
        // selection.
        const std::vector<LevelTarget> targets{LevelTarget::natural, LevelTarget::social};
        std::optional<int> selected;
        for (int i = 0; i < int(targets.size()); ++i)
            if (targets[std::size_t(i)] == cleanup.levelTarget)
                selected = i;
        auto* segment = new PanelSegmentRow(std::nullopt, {QStringLiteral("Natural"), QStringLiteral("TikTok & Reels")},
                                            theme, selected);
        segment->setAccessibilityLabel(QStringLiteral("Loudness level"));
        segment->setHidden(!cleanup.level);
        segment->onSelect = [weak, targets](int index) {
            auto self = weak.lock();
            if (self && index >= 0 && index < int(targets.size()))
                self->setLevelTarget(targets[std::size_t(index)]);
        };
        levelSegment_ = segment;
        rows.push_back(segment);
    }
    rows.push_back(new PanelNoteRow(noteText(context_.configuration.deviceWords), theme));

    std::optional<QString> subtitle;
    // The count is that of the ids passed in: three give "3 clips", while a single clip gets no
    // subtitle.
    if (clipIDs.size() != 1)
        subtitle = QString::number(clipIDs.size()) + QStringLiteral(" clips");
    return new EditorPanelController(QStringLiteral("Clean audio"), subtitle, theme, rows);
}

void AudioCleaning::applyDenoiseToAll()
{
    // Copied before the edit, because a panel rebuilt in response would overwrite denoiseValue_.
    // The edit and the toast then use the same number.
    const double value = denoiseValue_;
    QSet<QUuid> ids;
    for (const auto& clip : context_.store->project().clips)
        ids.insert(clip.id);
    apply([&](const EditProject& p) { return p.setDenoise(ids, value); });
    playFeel(context_, YDVideoEditorCore::VideoFeel::done);
    showToast(context_,
              value == 0 ? QStringLiteral("De-noise off for every clip")
                         : QStringLiteral("De-noise ") + percentText(value) + QStringLiteral(" on every clip"),
              EditorIcon::audio, QStringLiteral("waveform"));
}

void AudioCleaning::setCleanup(const AudioCleanup& cleanup)
{
    apply([&](const EditProject& p) {
        EditProject next = p;
        // The three known settings come from the argument, but unknownFields is taken from the
        // project being edited, so data this struct doesn't model survives the change.
        AudioCleanup written(cleanup.lowCut, cleanup.level, cleanup.levelTarget);
        written.unknownFields = p.audioCleanup.unknownFields;
        next.audioCleanup = std::move(written);
        return next;
    });
}

void AudioCleaning::setLowCut(bool on)
{
    // Starts from the stored cleanup and changes one field, so the other two settings are kept.
    // setLevel() and setLevelTarget() follow the same pattern.
    AudioCleanup cleanup = context_.store->project().audioCleanup;
    cleanup.lowCut = on;
    setCleanup(cleanup);
    previewFirstClip(panelClips_);
}

void AudioCleaning::setLevel(bool on)
{
    AudioCleanup cleanup = context_.store->project().audioCleanup;
    cleanup.level = on;
    setCleanup(cleanup);
    showLevelTarget();
    // The target row has just been shown or hidden, so the sheet is fitted after that change and
    // not before it.
    if (sheets_ && sheets_->activePanel())
        sheets_->fit(sheets_->activePanel());
    previewFirstClip(panelClips_);
}

void AudioCleaning::setLevelTarget(LevelTarget target)
{
    AudioCleanup cleanup = context_.store->project().audioCleanup;
    cleanup.levelTarget = target;
    setCleanup(cleanup);
    previewFirstClip(panelClips_);
}

// Only notes which clip to play; run() or handOverPreview() passes it to playback later. If no id
// is in the limited edit, an earlier request stays in place.
void AudioCleaning::previewFirstClip(const QSet<QUuid>& clipIDs)
{
    for (const auto& clip : reducedEdit().clips)
        if (clipIDs.contains(clip.id)) {
            cleanedPreview_ = PlaybackPreview{PlaybackPreview::Clip{clip.id}};
            return;
        }
}

// MARK: - Cleaning

bool AudioCleaning::needsCleaning(const Variant& variant, bool interactiveOpen) const
{
    // Nothing removes entries from cleaningFailed_, so a variant that failed once is not tried
    // again during this object's life.
    if (cleanedAudio_.contains(variant) || cleaningFailed_.contains(variant))
        return false;
    // While an interactive edit is open, only variants at speed 1 count, so the speeds passed
    // through in a drag don't each become a job.
    if (interactiveOpen && variant.speed != 1)
        return false;
    // A source that isn't loaded makes the variant not pending, without marking it failed, so a
    // later refresh() can pick it up.
    const auto source = loadedSource ? loadedSource(variant.source) : std::nullopt;
    return source && source->audioTrack;
}

std::vector<AudioCleaning::Variant> AudioCleaning::pendingVariants() const
{
    return pendingAmong(Variant::needed(reducedEdit()));
}

std::vector<AudioCleaning::Variant> AudioCleaning::pendingAmong(const VariantSet& needed) const
{
    const bool interactive = context_.store->hasInteractiveEdits();
    std::vector<Variant> pending;
    for (const auto& variant : needed)
        if (needsCleaning(variant, interactive))
            pending.push_back(variant);
    // Variants at normal speed go first, and the rest keep their relative order: speeds 2, 1, 0.5,
    // 1 become 1, 1, 2, 0.5. The order within each group comes from an unordered set and carries
    // no meaning.
    std::stable_partition(pending.begin(), pending.end(), [](const Variant& v) { return v.speed == 1; });
    return pending;
}

void AudioCleaning::setStatus(std::optional<QString> text) const
{
    if (context_.preview)
        context_.preview->setStatus(std::move(text));
}

void AudioCleaning::refresh()
{
    const auto needed = Variant::needed(reducedEdit());
    // Tracks the edit no longer needs are dropped, so a variant that comes back, for example
    // through undo, is pending again.
    std::erase_if(cleanedAudio_, [&](const auto& entry) { return !needed.contains(entry.first); });
    const auto pending = pendingAmong(needed);
    // The current variant can drop out because the edit changed, or because an interactive edit
    // opened while another speed was being cleaned. A cancelled run returns without touching these
    // fields, so they and the status are cleared here; the check below can then start a new run at
    // once.
    if (cleaningVariant_ && std::find(pending.begin(), pending.end(), *cleaningVariant_) == pending.end()) {
        if (cleaningTask_)
            cleaningTask_->cancel();
        cleaningTask_.reset();
        cleaningVariant_.reset();
        setStatus(std::nullopt);
    }
    // Variants that become needed during a run are not added to its snapshot; they wait for a
    // later refresh().
    if (pending.empty() || cleaningTask_ || !clean)
        return;
    cleaningTask_ = runtime::spawn(runtime::mainExecutor(), run(weak_from_this(), pending, clean));
}

// Static, with everything passed by value, so the coroutine frame owns the snapshot and the
// cleaning function across suspensions. That matters for clean, whose default closure is itself a
// coroutine reading its captures.
runtime::Task<void> AudioCleaning::run(std::weak_ptr<AudioCleaning> weak, std::vector<Variant> snapshot, Clean clean)
{
    bool failureToReport = false;
    const std::size_t count = snapshot.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Variant& variant = snapshot[i];
        std::shared_ptr<media::Asset> asset;
        {
            // The strong pointer lives only in this block, so a long cleaning doesn't keep the
            // controller alive; asset and variant are all that the await needs.
            auto self = weak.lock();
            if (runtime::isCancelled() || !self)
                co_return;
            // The edit may have changed since the snapshot was taken, so each variant is checked
            // again and skipped if it is no longer pending.
            const auto pending = self->pendingVariants();
            if (std::find(pending.begin(), pending.end(), variant) == pending.end())
                continue;
            const auto source = self->loadedSource ? self->loadedSource(variant.source) : std::nullopt;
            if (!source)
                continue;
            asset = source->asset;
            self->cleaningVariant_ = variant;
            // Variants at other speeds are cleaned without any status text.
            self->setStatus(variant.speed == 1 ? std::optional(QStringLiteral("Cleaning audio…")) : std::nullopt);
        }
        std::optional<CleanedAudioTrack> track;
        bool failed = false;
        try {
            // Hops to the main executor, whichever thread reports, because showProgress() reads
            // controller state.
            auto progress = [weak, i, count](double fraction) {
                runtime::mainExecutor()->enqueue([weak, i, count, fraction] {
                    if (auto self = weak.lock())
                        self->showProgress(i, count, fraction);
                });
            };
            track = co_await clean(asset, variant, progress);
        } catch (const runtime::CancellationError&) {
            // A cancellation thrown while this run itself wasn't cancelled counts as a failure of
            // the variant. If the run was cancelled, the check below leaves before failed is read.
            failed = !runtime::isCancelled();
        } catch (...) {
            failed = true;
        }
        auto self = weak.lock();
        // A cancelled run, or one whose controller is gone, stores and reports nothing.
        if (runtime::isCancelled() || !self)
            co_return;
        if (failed || !track) {
            self->cleaningFailed_.insert(variant);
            if (variant.speed == 1)
                failureToReport = true;
        } else {
            self->cleanedAudio_.insert_or_assign(variant, std::move(*track));
        }
    }
    auto self = weak.lock();
    if (runtime::isCancelled() || !self)
        co_return;
    // The handle must be cleared before the host is called: while it is set, refresh() starts no
    // run and handOverPreview() returns early.
    self->cleaningTask_.reset();
    self->cleaningVariant_.reset();
    self->setStatus(std::nullopt);
    // If more variants became pending during the run, the preview request is kept for a later run
    // or for handOverPreview().
    if (self->pendingVariants().empty() && self->cleanedPreview_) {
        if (self->context_.playback)
            self->context_.playback->pendingPreview = self->cleanedPreview_;
        self->cleanedPreview_.reset();
    }
    // One message covers the whole run, however many variants failed, and failures at other speeds
    // are left out of it.
    if (failureToReport)
        showToast(self->context_, QStringLiteral("Couldn't clean some audio"), EditorIcon::audioFailed,
                  QStringLiteral("waveform.badge.exclamationmark"));
    if (auto screen = self->host.lock())
        screen->cleanedAudioChanged();
}

void AudioCleaning::showProgress(std::size_t index, std::size_t count, double fraction)
{
    // Reports are queued, so one can arrive when no run is active or when a variant at another
    // speed is being cleaned; it is dropped then.
    if (count == 0 || !cleaningTask_ || !cleaningVariant_ || cleaningVariant_->speed != 1)
        return;
    // Each variant gets an equal share of the bar: index 1 of 4 at fraction 0.5 gives 0.25 + 0.125
    // = 0.375. Silent and skipped variants count towards the total as well.
    const double p = double(index) / double(count) + fraction / double(count);
    setStatus(QStringLiteral("Cleaning audio ") + percentText(p));
}

void AudioCleaning::handOverPreview()
{
    // During a run the request is left for run() to hand over when it ends.
    if (cleaningTask_ || !cleanedPreview_)
        return;
    if (context_.playback)
        context_.playback->pendingPreview = cleanedPreview_;
    cleanedPreview_.reset();
}

void AudioCleaning::stop()
{
    // The cancelled run won't reset these fields itself. Unlike the cancellation in refresh(),
    // this also drops the waiting preview; tracks already cleaned are kept.
    if (cleaningTask_)
        cleaningTask_->cancel();
    cleaningTask_.reset();
    cleaningVariant_.reset();
    cleanedPreview_.reset();
}

} // namespace YDVideoEditor
