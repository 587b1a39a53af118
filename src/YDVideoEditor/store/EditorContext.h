#pragma once
// The bundle of shared parts every editor part is handed instead of the screen: the
// configuration, theme, store, media library, playback, timeline, preview, toast and
// host asks. A value: every holder has its own copy and all copies refer to the same
// objects; views are held weakly. EditorFeatureParts carries getters of the parts that
// are made only on first use (the screen makes them when a getter is first called).
//
// Two services live here. learnDurations records the true lengths of sources once their
// media has loaded (the one writer that replaces known durations). bindSlider ties a
// panel slider to one interactive change of the document: begin opens it, every value
// updates it from where it began and shows the value on the preview's read-out, end
// commits it as one undo step. Main thread.
//
//     EditorContext::SliderBinding binding = context.bindSlider(
//         [](const EditProject& p, double value) { return p.setVolume(ids, value); },
//         [](double value) { return percentText(value); }, [](bool changed) { ... });
//     row->onBegin = binding.onBegin; row->onChange = binding.onChange; row->onEnd = binding.onEnd;

#include "YDVideoEditor/store/EditorHostAsks.h"
#include "YDVideoEditor/store/EditorStore.h"
#include "YDVideoEditor/host/EditorTheme.h"
#include "YDVideoEditor/store/look/EditorToastView.h"
#include "YDVideoEditor/store/VideoEditorConfiguration.h"

#include <QPointer>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace YDVideoEditor {

class EditorMediaLibrary;
class EditorPlayback;
class TimelineView;
class EditorPreviewView;
class AlonePlayer;
class PreviewPipeline;
class ScriptController;
class TextsAndImages;
class EditorSheetHost;

// The preview's value read-out as a slider drag uses it: show a value's text (cancelling
// a pending hide, covering the work pill), and hide it a moment after the drag.
class EditorValueReadout {
public:
    virtual ~EditorValueReadout() = default;
    virtual void showValue(const QString& text) = 0;
    virtual void scheduleHide() = 0;
};

// What the context learns durations from: the length of a source whose media is loaded.
class EditorLoadedDurations {
public:
    virtual ~EditorLoadedDurations() = default;
    // The loaded source's duration in seconds; none when its media is not loaded.
    virtual std::optional<double> loadedDuration(const QUuid& source) const = 0;
};

struct EditorContext {
    VideoEditorConfiguration configuration;
    EditorTheme theme;
    std::shared_ptr<EditorStore> store;
    std::shared_ptr<EditorMediaLibrary> library;
    std::shared_ptr<EditorPlayback> playback;
    QPointer<TimelineView> timeline;
    QPointer<EditorPreviewView> preview;
    QPointer<EditorToastView> toast;
    EditorHostAsks asks;
    // The library's loaded media as learnDurations reads it, and the preview's read-out
    // as bindSlider shows values on it; both held weakly.
    std::weak_ptr<const EditorLoadedDurations> loadedDurations;
    std::weak_ptr<EditorValueReadout> readout;

    // For each id in order: a loaded, positive duration replaces the store's known one,
    // unless the store is dead. No notice.
    void learnDurations(const std::vector<QUuid>& ids) const;

    struct SliderBinding {
        std::function<void()> onBegin;
        std::function<void(double)> onChange;
        std::function<void()> onEnd;
    };
    using SliderStep = std::function<YDVideoEditModel::EditProject(const YDVideoEditModel::EditProject&, double)>;
    // The three callbacks of a slider row; they hold the store and the read-out weakly.
    SliderBinding bindSlider(SliderStep step, std::function<QString(double)> valueText,
                             std::function<void(bool changed)> completion) const;
};

// Each getter returns the screen's part, making it on first call; it never owns it.
struct EditorFeatureParts {
    std::function<AlonePlayer*()> alonePlayer;
    std::function<PreviewPipeline*()> pipeline;
    std::function<ScriptController*()> script;
    std::function<TextsAndImages*()> textsAndImages;
    std::function<EditorSheetHost*()> sheets;
};

} // namespace YDVideoEditor
