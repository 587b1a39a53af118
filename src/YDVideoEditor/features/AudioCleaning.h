#pragma once
// The clean-audio tool: its panel (de-noise per clip, rumble cut, even out loudness and
// its target, each an ordinary undoable edit) and the background run that has the
// variants the edit needs cleaned one after another, keeping the cleaned tracks that
// the preview's composition plays in place of the sources' own sound.
//
//   auto cleaning = std::make_shared<AudioCleaning>(context, sheets);
//   cleaning->host = screen;                 // rebuilds the preview after each run
//   seams.cleanedAudio = [w] { ... w->cleanedAudio() ... };
//   seams.refreshAudioCleaning = [w] { w->refresh(); };
//   seams.handOverPreview = [w] { w->handOverPreview(); };
//   cleaning->show(selectedClipsOrAll);      // the toolbar's "Clean audio"
//   cleaning->stop();                        // when the editor closes
//
// Main thread. The run is a task on the main thread that holds the controller weakly;
// it checks cancellation and the controller before each variant and again when the
// cleaner answers, so a cancelled or replaced run never writes into the controller.

#include "YDVideoEditor/store/EditorContext.h"
#include "YDVideoEditor/playback/EditorPlayback.h"
#include "YDVideoEditor/panels/EditorSheetHost.h"
#include "YDVideoEditorCore/report/AudioCleanupTypes.h"
#include "foundation/YDPlatformInterface/DeviceWords.h"
#include "YDVideoEditorCore/composition/LoadedSource.h"
#include "platform/runtime/Task.h"

#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

namespace YDVideoEditor {

class EditorPanelController;
class PanelSegmentRow;

class AudioCleaningHost {
public:
    virtual ~AudioCleaningHost() = default;
    // A run that was not cancelled has ended: rebuild the preview so the new tracks play.
    virtual void cleanedAudioChanged() = 0;
};

class AudioCleaning : public std::enable_shared_from_this<AudioCleaning> {
public:
    using Variant = YDVideoEditorCore::AudioVariant;
    using VariantSet = std::unordered_set<Variant, YDVideoEditorCore::AudioVariantHash>;
    // Cleans one variant of a loaded source and opens the result; reports fractions 0...1.
    using Clean = std::function<runtime::Task<YDVideoEditorCore::CleanedAudioTrack>(
        std::shared_ptr<media::Asset>, Variant, std::function<void(double)>)>;
    // The loaded source of an id; none while it is loading or when it failed.
    using LoadedSourceOf = std::function<std::optional<YDVideoEditorCore::LoadedSource>(const QUuid&)>;

    // `clean` defaults to the configuration's audio cleaner and `loadedSource` to the
    // context's media library.
    AudioCleaning(EditorContext context, EditorSheetHost* sheets);
    ~AudioCleaning();

    std::weak_ptr<AudioCleaningHost> host;
    Clean clean;
    LoadedSourceOf loadedSource;

    void show(const QSet<QUuid>& clipIDs);
    void refresh();
    void handOverPreview();
    void stop();
    const YDVideoEditorCore::CleanedAudio& cleanedAudio() const { return cleanedAudio_; }

    EditorPanelController* makePanel(const QSet<QUuid>& clipIDs);
    void applyDenoiseToAll();
    void setLowCut(bool on);
    void setLevel(bool on);
    void setLevelTarget(YDVideoEditModel::LevelTarget target);
    void previewFirstClip(const QSet<QUuid>& clipIDs);
    std::vector<Variant> pendingVariants() const;
    bool needsCleaning(const Variant& variant, bool interactiveOpen) const;

    bool isRunning() const { return cleaningTask_.has_value(); }
    const std::optional<Variant>& cleaningVariant() const { return cleaningVariant_; }
    const VariantSet& cleaningFailed() const { return cleaningFailed_; }
    const std::optional<PlaybackPreview>& cleanedPreview() const { return cleanedPreview_; }
    // The value "Apply to all clips" uses: the de-noise slider's last value.
    double denoiseValue() const { return denoiseValue_; }

    static QString noteText(YDPlatformInterface::DeviceWords words);

private:
    static runtime::Task<void> run(std::weak_ptr<AudioCleaning> weak, std::vector<Variant> snapshot, Clean clean);
    std::vector<Variant> pendingAmong(const VariantSet& needed) const;
    void showProgress(std::size_t index, std::size_t count, double fraction);
    void setStatus(std::optional<QString> text) const;
    void showLevelTarget();
    bool allowed(YDVideoEditModel::VideoEditorFeatures feature) const;
    YDVideoEditModel::EditProject reducedEdit() const;
    void setCleanup(const YDVideoEditModel::AudioCleanup& cleanup);
    void apply(const EditorStore::Step& step);

    EditorContext context_;
    EditorSheetHost* sheets_;
    YDVideoEditorCore::CleanedAudio cleanedAudio_;
    std::optional<runtime::TaskHandle<void>> cleaningTask_;
    std::optional<Variant> cleaningVariant_;
    VariantSet cleaningFailed_;
    std::optional<PlaybackPreview> cleanedPreview_;
    double denoiseValue_ = 0;
    QSet<QUuid> panelClips_;
    QPointer<PanelSegmentRow> levelSegment_;
};

} // namespace YDVideoEditor
