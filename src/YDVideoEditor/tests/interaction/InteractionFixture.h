#pragma once
// A real timeline over a real store, wired as the editor screen wires them: the router
// as the timeline's delegate, the clip gesture session behind it, and every store change
// reloading the timeline. Input goes through the real hit test (ui::test).

#include "YDVideoEditor/tests/timeline/TimelineFixture.h"
#include "YDVideoEditor/timeline-gestures/ClipGestureSession.h"
#include "YDVideoEditor/timeline-gestures/TimelineGestures.h"
#include "platform/runtime/testing/LogCapture.h"

#include <algorithm>

namespace YDVideoEditor::test {

struct FeelRecorder : YDVideoEditorCore::VideoHaptics {
    std::vector<YDVideoEditorCore::VideoFeel> feels;
    void play(YDVideoEditorCore::VideoFeel feel) override { feels.push_back(feel); }
    void prepare(const std::vector<YDVideoEditorCore::VideoFeel>&) override {}
    int count(YDVideoEditorCore::VideoFeel feel) const { return int(std::count(feels.begin(), feels.end(), feel)); }
};

inline EditorTheme themeWith(std::shared_ptr<YDVideoEditorCore::VideoHaptics> haptics)
{
    EditorTheme theme = standardTheme();
    theme.haptics = std::move(haptics);
    return theme;
}

// The editor screen's answers: no video-layer rule broken, no clip locked; refusals counted.
struct AllowingGestureHost : ClipGestureHost {
    int refusals = 0;
    std::optional<VideoLayerRefusal> videoLayerRefusal(const YDVideoEditModel::EditProject& proposed,
                                                       const YDVideoEditModel::EditProject&) const override
    {
        return proposed.exceedsVideosAtOnce() ? std::optional(VideoLayerRefusal::videosAtOnce) : std::nullopt;
    }
    void checkLockedClips(const YDVideoEditModel::EditProject&, const YDVideoEditModel::EditProject&) const override {}
    void showRefusal(const std::exception_ptr&) override { ++refusals; }
};

struct InteractionFixture {
    std::shared_ptr<FeelRecorder> haptics = std::make_shared<FeelRecorder>();
    std::shared_ptr<EditorStore> store;
    TimelineView view;
    std::unique_ptr<EditorContext> context;
    std::shared_ptr<AllowingGestureHost> host = std::make_shared<AllowingGestureHost>();
    std::shared_ptr<ClipGestureSession> session;
    std::shared_ptr<TimelineGestures> router;

    // `takeSeconds`: each source's length (clip n plays source 1000 + n from 0 s).
    InteractionFixture(YDVideoEditModel::EditProject project, double takeSeconds, QSize size = QSize(1000, 300))
        : view(themeWith(haptics))
    {
        std::vector<YDVideoEditModel::EditorSource> sources;
        for (const auto& clip : project.clips)
            sources.push_back({clip.source, QStringLiteral("Take"), takeSeconds, {}});
        store = std::make_shared<EditorStore>(project, sources, YDVideoEditModel::VideoEditorFeatures::all);
        VideoEditorConfiguration configuration(QStringLiteral("Edit"), project, sources, nullptr, nullptr,
                                               view.theme().appearance, YDVideoEditModel::VideoEditorFeatures::all,
                                               {}, std::nullopt, {}, nullptr, nullptr, nullptr, nullptr, nullptr,
                                               std::nullopt, nullptr, nullptr);
        context = std::make_unique<EditorContext>(
            EditorContext{configuration, view.theme(), store, nullptr, nullptr, &view, {}, {}, {}, {}, {}});
        session = std::make_shared<ClipGestureSession>(*context);
        session->host = host;
        router = std::make_shared<TimelineGestures>(*context, nullptr, session, nullptr);
        view.delegate = router;
        store->onChange = [this](const EditorStoreChange&) { view.reload(store->project(), store->selection()); };
        ui::test::showWindow(&view, size);
        view.reload(store->project(), store->selection());
        view.setZoom(100);
    }

    void select(const EditorSelection& selection)
    {
        store->select(selection);
        view.relayout();
    }
    // The centre of a node in the view's coordinates.
    static QPointF centreOf(const ui::Node* node) { return node->frameInView().center(); }
    const YDVideoEditModel::EditClip& clipAt(int index) const { return store->project().clips[std::size_t(index)]; }
};

} // namespace YDVideoEditor::test
