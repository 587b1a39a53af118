#pragma once
// Keeps what the preview shows and plays in step with the edit. When the editor opens
// it loads the media the edit needs behind the loading view; afterwards it reacts to
// every project change of the store: during a drag it updates only the compositor's
// overlay layers (at most every 30 ms) and a partial overlay tree; after a committed
// change it rebuilds the player's composition 40 ms after the last change that needs
// one, or, when the item can stay, refreshes the overlays and compositor layers in
// place. Each rebuild installs a new item in the playback keeping its position and
// playing state, and then runs the follow-ups of the other parts. It also shows the
// picture of the clip under the playhead as the still frame (asked for only when
// something shows it). Once media is ready it asks the library for the proxies of the
// sources too costly to decode, and the player draws each from its proxy once it lands,
// every later item too. The library's thumbnails are held from the first load until
// the first build's frame is shown, so that the player decodes it alone; an edit that
// rebuilds before that frame came ends the hold.
//
//     auto pipeline = std::make_shared<PreviewPipeline>(parts, screen);
//     pipeline->loadMedia();                      // once the screen's view has loaded
//     pipeline->projectDidChange(interactive);    // on every project notice of the store
//
// Threads: main thread only. Its tasks (loading, the debounced rebuild, the partial
// overlay tree, still frames, overlay pictures) run on the main thread, hold the
// pipeline weakly and check on resuming that it exists, was not cancelled and the
// editor is open. Progress reports from the provider's threads are moved to the main
// thread one by one. A newer still-frame request supersedes older ones. The pictures of
// the caption lines a partial tree holds by their frame alone (those under the inline
// caption field) are drawn on the thread pool into the shared caption pictures; the job
// holds those pictures and its list of what to draw weakly, and stops once they are gone.
// Failures: a load failure shows the loading view's failure text (offline or not) with
// a failure haptic, and so does an edit whose clips reach past the end of their sources; a failed build keeps the old item and shows "Couldn't update the
// preview"; overlay pictures that fail show "Some images couldn't load" once a pass.

#include "YDVideoEditor/store/EditorMediaLibrary.h"
#include "YDVideoEditor/playback/EditorPlayback.h"
#include "YDVideoEditor/store/look/EditorStatusViews.h"
#include "YDVideoEditor/host/EditorTheme.h"
#include "YDVideoEditor/store/look/EditorToastView.h"
#include "YDVideoEditor/playback/PlaybackSeams.h"
#include "YDVideoEditorCore/drawing/OverlayLayerBuilder.h"
#include "YDVideoEditorCore/composition/CompositionSlots.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Task.h"
#include "platform/runtime/ThreadSafety.h"

#include <exception>
#include <memory>
#include <optional>

#include <QPointer>
#include <QSizeF>
#include <QString>

namespace YDVideoEditor {

// The editor screen as the pipeline's host.
class PreviewPipelineHost {
public:
    virtual ~PreviewPipelineHost() = default;
    // Sources finished loading.
    virtual void mediaDidLoad() = 0;
    virtual void refreshTools() = 0;
    // Once per editor, while it is open.
    virtual void editorDidOpen() = 0;
};

class PreviewPipeline : public std::enable_shared_from_this<PreviewPipeline> {
public:
    struct Parts {
        std::shared_ptr<EditorMediaLibrary> library;
        std::shared_ptr<EditorPlayback> playback;
        PlaybackSeams seams;
        EditorTheme theme;
        QPointer<EditorLoadingView> loadingView;
        QPointer<EditorToastView> toast;
        // The clock of the debounce and of the live overlay delay; null: continuous.
        std::shared_ptr<runtime::Clock> clock;
    };

    PreviewPipeline(Parts parts, std::weak_ptr<PreviewPipelineHost> host);
    ~PreviewPipeline();
    PreviewPipeline(const PreviewPipeline&) = delete;
    PreviewPipeline& operator=(const PreviewPipeline&) = delete;

    // Extra room for a clip's sound while the clip-audio panel adjusts its overlap.
    std::map<QUuid, YDVideoEditorCore::AudioRoom> audioRoom;

    bool isLoadingMedia() const { return isLoadingMedia_; }
    // The running media load; none when no load was started.
    const std::optional<runtime::TaskHandle<void>>& loadTask() const { return loadTask_; }
    // The project the installed overlay tree was built from, and whether it is partial.
    const std::optional<YDVideoEditModel::EditProject>& overlayProject() const { return overlayProject_; }
    bool overlayIsPartial() const { return overlayIsPartial_; }
    // Whether the overlays of an interactive change are still to be built; once built,
    // a caption selection is refreshed against them.
    bool liveOverlaysPending() const { return liveOverlayTask_.has_value(); }
    // The installed overlay tree; null before the first. Its caption track, when the
    // tree left its caption lines to one.
    const layers::LayerPtr& overlayRoot() const { return overlayRoot_; }
    const std::shared_ptr<YDVideoEditorCore::CaptionTrack>& captionTrack() const { return captionTrack_; }
    YDVideoEditorCore::OverlayLayerBuilder& overlayBuilder() { return overlayBuilder_; }

    // The stored project reduced to the configuration's features.
    YDVideoEditModel::EditProject shownProject() const;
    // 720p at the stored project's aspect.
    QSizeF renderSize() const;

    void loadMedia();
    void projectDidChange(bool interactive);
    void rebuild();
    void showStillFrame();
    void cancelAll();
    void mediaReady();
    void playPendingPreview();

    // The loading view's detail text for a load failure.
    static QString loadFailureMessage(std::exception_ptr error);
    // The first clip or video layer that reaches past the end of its loaded source by
    // more than a length a second measurement of it may differ by; none when each fits.
    // Such a clip would play black and silent: the editor says so instead of opening.
    static std::optional<QUuid> clipPastItsFootage(const YDVideoEditModel::EditProject& project,
                                                   const YDVideoEditorCore::LoadedSources& sources);
    static const QString pastFootageMessage;

    // The overlay half.
    CompositorLayers makeCompositorLayers(const YDVideoEditModel::EditProject& project);
    void refreshCompositor();
    void rebuildOverlays();
    void refreshOverlaysIfNeeded();
    void scheduleLiveOverlays();
    static bool overlaysMatch(const YDVideoEditModel::EditProject& a, const YDVideoEditModel::EditProject& b);
    // The same when it is known without walking every word of both; none otherwise.
    static std::optional<bool> overlaysMatchWithoutWords(const YDVideoEditModel::EditProject& a,
                                                         const YDVideoEditModel::EditProject& b);
    void replaceOverlayLayer(const QUuid& id, const YDVideoEditModel::EditProject& project);
    // Puts the drawn layers in place of the caption lines the installed partial tree holds
    // by their frame alone (the field's, as it lets them go): from the pictures drawn
    // ahead on a worker, or drawn here where they are not yet.
    void drawFramedCaptions();
    // The lines the installed tree holds by their frame alone.
    const std::vector<YDVideoEditorCore::OverlayLayerBuilder::FramedLine>& framedCaptions() const
    {
        return framedCaptions_;
    }
    void refreshPausedFrame();

private:
    void reportLoadProgress(double fraction);
    // Shows the failure of an edit whose clips reach past their footage; false when none does.
    bool showsMediaPastFootage();
    void hideLoadingView();
    void showLoadingView();
    void showToast(const QString& text, EditorIcon icon, const QString& fallbackSymbol);
    bool sourcesMissing(const YDVideoEditModel::EditProject& shown) const;
    void startRebuildTask();
    // Whether the overlays of `shown` are refreshed after a worker's look (a long
    // transcript's): its caption lines not at hand, or whether the overlays shown match
    // it not known without walking every word.
    bool overlaysWaitForWorker(const YDVideoEditModel::EditProject& shown) const;
    // Runs `then` (as rebuildTask_, cancelled by the next change) after `deadline`, and
    // after the shown project's caption lines, when they are long and not at hand, have
    // been laid out on a worker.
    void startTaskAfterLines(std::optional<runtime::Clock::Instant> deadline, std::function<void(PreviewPipeline&)> then);
    // Asks the library for the loaded sources' proxies and draws from each once it lands.
    void loadPreviewProxies();
    void holdThumbnailsUntilFirstFrame();
    // Draws the pictures of the framed lines on a worker, into the shared pictures.
    void drawFramedPicturesAhead();
    void releaseThumbnails();

    Parts parts_;
    std::weak_ptr<PreviewPipelineHost> host_;
    std::shared_ptr<runtime::Clock> clock_;
    bool isLoadingMedia_ = false;
    std::optional<runtime::TaskHandle<void>> loadTask_;
    std::optional<runtime::TaskHandle<void>> rebuildTask_;
    std::optional<runtime::TaskHandle<void>> liveOverlayTask_;
    std::optional<runtime::TaskHandle<void>> proxyTask_;
    std::optional<runtime::TaskHandle<void>> stillTask_;
    std::uint64_t stillRequest_ = 0;
    YDVideoEditorCore::OverlayLayerBuilder overlayBuilder_;
    // The caption pictures every overlay tree and caption track of this preview shares.
    std::shared_ptr<YDVideoEditorCore::CaptionPictureCache> captionPictures_;
    std::optional<YDVideoEditModel::EditProject> overlayProject_;
    // Whether the overlays of `shown` match `asked`, found on a worker for the task that
    // then runs (overlaysMatch walks every word of both).
    struct OverlaysMatchFound {
        YDVideoEditModel::EditProject shown;
        YDVideoEditModel::EditProject asked;
        bool match = false;
    };
    std::optional<OverlaysMatchFound> overlaysMatchFound_;
    bool overlayIsPartial_ = false;
    layers::LayerPtr overlayRoot_;
    std::shared_ptr<YDVideoEditorCore::CaptionTrack> captionTrack_;
    // A partial tree's lines under the inline caption field: held by their frame alone
    // while they are hidden (each key changes their words), their pictures drawn ahead on
    // a worker, the latest asked for first; older ones asked for and not started are left.
    std::vector<YDVideoEditorCore::OverlayLayerBuilder::FramedLine> framedCaptions_;
    struct FramedPictures {
        runtime::Mutex mutex;
        std::vector<YDVideoEditorCore::CaptionRasterKey> wanted TOVO_GUARDED_BY(mutex);
        bool drawing TOVO_GUARDED_BY(mutex) = false;
    };
    std::shared_ptr<FramedPictures> framedPictures_ = std::make_shared<FramedPictures>();
    // Thumbnails wait while the editor's first frame decodes, once per editor: from the
    // first load until the first build's frame is shown (or no frame can come, or a
    // newer build replaced the one it was decoding for).
    enum class ThumbnailHold { notYet, holding, done };
    ThumbnailHold thumbnailHold_ = ThumbnailHold::notYet;
};

} // namespace YDVideoEditor
