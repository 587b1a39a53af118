#pragma once
// VideoRenderer: turns one edit and the media it refers to into a finished movie file.
// It limits the edit to the allowed features, checks the caption font, loads the
// sources, has the audio the edit needs cleaned, builds the composition, pre-renders
// a peak-limited mix when the edit levels its audio, and writes the file with an
// export session: directly, with the overlay pass drawing captions and overlays over
// every composed frame, or with the overlays burned in by the overlay burner when the
// overlay pass is off or fails (still one session, the burner drawing instead). The
// caption lines are drawn as their time comes (a `CaptionTrack`), not all before the
// first frame, so a long captioned edit starts at once in the memory of a short one.
// The report tells which way was taken and what went out without cleaning or cutout.
//
//   VideoRenderer renderer;   // default options
//   ExportReport report = co_await renderer.exportVideo({.project = project, .media = media, .images = images,
//                                                        .masks = masks, .settings = settings, .features = features,
//                                                        .audioCleaner = cleaner, .destination = destination,
//                                                        .progress = progress});
//
// Threads: `exportVideo` runs on the caller's task; steps run one after another.
// Progress arrives on the producers' threads (session watcher, "MixLimiter" thread,
// cleaner), never under a lock of the renderer, and is not always rising (a failed
// overlay pass sends it back to the start of the output stage).
// Cancellation: honoured by the cleaner, the mix and every session run; a cancelled
// export throws runtime::CancellationError and never falls back. The export session
// writes under a temporary name and renames into place, so a failed or cancelled
// export leaves no broken file under the destination's name.
// Failures: VideoRendererError, CompositionError, the mix's and the session's errors,
// the file system's when an existing destination cannot be removed.

#include "YDVideoEditorCore/audio/AudioCleaner.h"
#include "YDVideoEditorCore/report/AudioCleanupTypes.h"
#include "YDVideoEditorCore/cutout/CutoutMasks.h"
#include "YDVideoEditorCore/drawing/CaptionTrack.h"
#include "YDVideoEditorCore/drawing/OverlayLayerBuilder.h"
#include "YDVideoEditorCore/render/CompositionBuilder.h"
#include "YDVideoEditorCore/report/ExportReport.h"
#include "YDVideoEditorCore/composition/LoadedSource.h"
#include "YDVideoEditorCore/render/renderer/MixLimiter.h"
#include "YDVideoEditorCore/report/VideoRendererError.h"

#include "edit-model/YDVideoEditModel/EditProject.h"
#include "edit-model/YDVideoEditModel/ExportSettings.h"
#include "edit-model/YDVideoEditModel/values/VideoEditorFeatures.h"
#include "platform/layers/Layer.h"
#include "platform/mediaexport/ExportSession.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Task.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

namespace YDVideoEditorCore {

class VideoRenderer {
public:
    using Progress = std::function<void(double)>;
    using Media = std::map<QUuid, std::shared_ptr<media::Asset>>;

    struct Options {
        // Off: never draw the overlay tree in the session's own pass; burn it in.
        bool usesCoreAnimationTool = true;
        // On: the overlay pass always fails, which exercises the burn-in fallback.
        bool failsCoreAnimationPass = false;
    };

    // What the renderer reaches outside itself; tests replace it.
    struct Environment {
        // Sleeps of the stall watches and the session's state sampling.
        std::shared_ptr<runtime::Clock> clock = runtime::continuousClock();
        // Makes an export session on a composition; null when none can be made.
        std::function<std::shared_ptr<mediaexport::ExportSession>(std::shared_ptr<const media::Composition>)>
            makeSession = defaultSession;
        // Where the mix file goes.
        QString temporaryFolder = defaultTemporaryFolder();
        // Opens the composition's mixed audio for the levelled mix.
        std::function<runtime::Task<std::unique_ptr<AudioChunks>>(std::shared_ptr<const media::Composition>,
                                                                  std::shared_ptr<const media::AudioMix>,
                                                                  media::MediaTime)>
            openMixDecoder = YDVideoEditorCore::openMixDecoder;

        static std::shared_ptr<mediaexport::ExportSession> defaultSession(std::shared_ptr<const media::Composition>);
        static QString defaultTemporaryFolder();
    };

    // The composition's mix pre-rendered through the limiter.
    struct PrerenderedMix {
        QUrl url;
        CleanedAudioTrack track;
    };

    static constexpr std::chrono::seconds exportStallLimit{60};
    static constexpr std::chrono::seconds mixStallLimit{10};

    VideoRenderer() = default;
    explicit VideoRenderer(Options options) : options(options) {}
    VideoRenderer(Options options, Environment environment) : options(options), environment(std::move(environment))
    {
    }

    Options options;
    Environment environment;

    // What one export takes, by name: nine values, several of the same kind.
    struct ExportRequest {
        YDVideoEditModel::EditProject project;
        Media media;
        OverlayImages images;
        CutoutMasks masks;
        YDVideoEditModel::ExportSettings settings;
        YDVideoEditModel::VideoEditorFeatures features;
        std::shared_ptr<AudioCleaner> audioCleaner;
        QUrl destination;
        Progress progress;
    };

    // The export ("export" is a keyword here).
    runtime::Task<ExportReport> exportVideo(ExportRequest request) const;

    // One run of a configured session to `url`: relays its fraction to `progress`, gives
    // up with `exportStalled` after ten unchanged checks (one every tenth of the stall
    // limit), and cancels the session when the calling task is cancelled.
    static runtime::Task<void> runExportSession(std::shared_ptr<mediaexport::ExportSession> session, QUrl url,
                                                runtime::Clock::Duration stallLimit, Progress progress,
                                                std::shared_ptr<runtime::Clock> clock = runtime::continuousClock());

    // Writes `built` to `destination` with the overlay tree and the lines of `captions`
    // (none: the tree alone) drawn over every frame, or burned in by the overlay burner;
    // returns the path taken and the fallback reason. Either way one session writes the
    // file, its fraction reported as it comes.
    runtime::Task<std::pair<ExportReport::Path, std::optional<QString>>>
    coreAnimationPass(layers::LayerPtr layerTree, BuiltComposition built, QUrl destination, Progress progress,
                      double duration, std::shared_ptr<CaptionTrack> captions = nullptr) const;
    runtime::Task<void> burnOverlaysIn(layers::LayerPtr layerTree, BuiltComposition built, QUrl destination,
                                       Progress progress, double duration,
                                       std::shared_ptr<CaptionTrack> captions = nullptr) const;

    // Renders the built mix through the limiter into a temporary file and puts that file
    // in place of the composition's audio tracks; none when the composition has no
    // audio or the mix stalled (the composition is then untouched).
    runtime::Task<std::optional<PrerenderedMix>> prerenderMix(BuiltComposition built, Progress progress) const;
    static void removeMixFile(const std::optional<PrerenderedMix>& mix);

    // Whether the overlay tree is needed: a text, or an image with its picture, drawn as
    // a layer, or captions with words.
    static bool needsCoreAnimationPass(const YDVideoEditModel::EditProject& project, const OverlayImages& images);
    // Clips and video layers asking for background removal that their masks leave
    // uncovered for more than 0.02 s.
    static QSet<QUuid> uncutClips(const YDVideoEditModel::EditProject& project, const CutoutMasks& masks);
    // Throws `captionFontUnavailable` for captions in an imported font that is not
    // loaded, when there are words to show.
    static void checkCaptionFont(const YDVideoEditModel::EditProject& project);

private:
    static runtime::Task<ExportReport> exportWith(VideoRenderer renderer, YDVideoEditModel::EditProject project,
                                                  Media media, OverlayImages images, CutoutMasks masks,
                                                  YDVideoEditModel::ExportSettings settings,
                                                  YDVideoEditModel::VideoEditorFeatures features,
                                                  std::shared_ptr<AudioCleaner> audioCleaner, QUrl destination,
                                                  Progress progress);
    std::shared_ptr<mediaexport::ExportSession> makeSession(std::shared_ptr<const media::Composition> composition,
                                                            std::shared_ptr<const media::VideoComposition> video,
                                                            std::shared_ptr<const media::AudioMix> mix,
                                                            media::MediaTime duration) const;
};

} // namespace YDVideoEditorCore
