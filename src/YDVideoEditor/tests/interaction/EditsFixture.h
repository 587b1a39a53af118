/*
 * Wires timeline edits to a store, a timeline view and a recording host. An edit hands its step to
 * the host, which runs it on the store, counts it as refused if it threw, and reloads the timeline
 * if the project changed. A seek is noted and also moves the playhead, so a following edit finds
 * it there. The host needs its store before the first edit runs, as applyChange calls straight
 * into it.
 */
#pragma once
// The edit of the tools' tests (clips A 0–2 s, B 2–4 s, C 4–6 s; a text and an image
// 0–1 s) over a real store and a shown timeline, with a host that applies steps to the
// store and records its seeks and refusals.

#include "YDVideoEditor/tests/timeline/TimelineFixture.h"
#include "YDVideoEditor/tests/ToolsFixture.h"
#include "YDVideoEditor/timeline-gestures/TimelineEdits.h"

namespace YDVideoEditor::test {

struct RecordingEditsHost : TimelineEditsHost {
    std::shared_ptr<EditorStore> store;
    // Becomes null when the view is destroyed, and the host then skips reloads and playhead moves.
    QPointer<TimelineView> timeline;
    std::vector<double> seeks;
    int refusals = 0;
    int panelsClosed = 0;

    bool applyChange(const EditorStore::Step& step, bool onStored) override
    {
        bool threw = false;
        // Notes the exception and passes it on, so the store meets the same failure as it would
        // without the wrapper. The count below is reached only when the store's call returns
        // instead of throwing.
        const auto guarded = [&](const EditProject& project) {
            try {
                return step(project);
            } catch (...) {
                threw = true;
                throw;
            }
        };
        const bool changed = onStored ? store->applyToStored(guarded) : store->apply(guarded);
        refusals += threw ? 1 : 0;
        if (changed && timeline)
            timeline->reload(store->project(), store->selection());
        return changed;
    }
    void seek(double time) override
    {
        seeks.push_back(time);
        if (timeline)
            timeline->setPlayheadTime(time);
    }
    void closeActivePanel() override { ++panelsClosed; }
};

struct EditsFixture {
    std::shared_ptr<RecordingHaptics> haptics = std::make_shared<RecordingHaptics>();
    std::shared_ptr<testing::RecordingVideoEditorDelegate> delegate =
        std::make_shared<testing::RecordingVideoEditorDelegate>();
    std::unique_ptr<VideoEditorViewController> screen;
    std::shared_ptr<EditorStore> store;
    std::unique_ptr<EditorToastView> toast;
    ShownTimeline shown;
    std::shared_ptr<RecordingEditsHost> host = std::make_shared<RecordingEditsHost>();
    std::shared_ptr<TimelineEdits> edits;
    QStringList announcements;
    // Declared last and so released first, before the list its sink appends to.
    runtime::AnyCancellable announcementToken;

    // The hidden features reach the configuration only; the store is built with all features.
    explicit EditsFixture(VideoEditorFeatures hidden = {})
    {
        const EditProject project = toolsEdit();
        const VideoEditorConfiguration configuration = toolsConfiguration(project, VideoEditorFeatures::all, hidden);
        screen = std::make_unique<VideoEditorViewController>(configuration);
        screen->delegate = delegate;
        EditorTheme theme = plainTheme();
        theme.haptics = haptics;
        store = std::make_shared<EditorStore>(project, toolSources(), VideoEditorFeatures::all);
        toast = std::make_unique<EditorToastView>(theme);
        toast->setUp();
        shown.view.reload(store->project(), store->selection());
        host->store = store;
        host->timeline = &shown.view;
        EditorHostAsks asks{screen.get(), store};
        EditorContext context{configuration, theme, store, nullptr, nullptr, &shown.view, {}, toast.get(), asks, {}, {}};
        edits = std::make_shared<TimelineEdits>(context);
        edits->host = host;
        announcementToken = ui::accessibilityAnnouncements().sink([this](const QString& text) {
            announcements << text;
        });
    }
    // Queued events run here, while the members they may use still exist.
    ~EditsFixture() { runtime::test::drainEvents(); }

    void setPlayhead(double time) { shown.view.setPlayheadTime(time); }
    QString toastText() const { return toast->label()->text(); }
    QStringList clipOrder() const
    {
        QStringList names;
        for (const auto& clip : store->project().clips)
            names << clip.id.toString(QUuid::WithoutBraces).right(2);
        return names;
    }
};

} // namespace YDVideoEditor::test
