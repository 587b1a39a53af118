/*
 * Ties an EditorSaving to a store, a top bar, a toast and a forwarding host, so a test can edit,
 * move time on and read what the delegate was told. An edit changes the store, the store's notice
 * reaches the saving, and the saving answers through the host and the chip. The toast, the saving
 * and the host's save share one clock, so they move on together when advance() is called. The
 * host's pointers and the store's listener have to be in place before noteOpened().
 */
#pragma once
// An editor's saving over a recording delegate, on a manual clock: the host forwards to
// the delegate as the screen does, and its save takes half a second of that clock.

#include "YDVideoEditor/store/EditorSaving.h"
#include "YDVideoEditor/screen/VideoEditorViewController.h"
#include "YDVideoEditor/testing/FakeDialogs.h"
#include "YDVideoEditor/testing/RecordingVideoEditorDelegate.h"
#include "YDVideoEditor/tests/store/StoreFixture.h"
#include "platform/runtime/Sleep.h"
#include "platform/runtime/testing/EventLoop.h"

namespace YDVideoEditor::test {

using namespace std::chrono_literals;

inline EditorTheme plainTheme()
{
    return EditorTheme{VideoEditorAppearance::standard(ui::Color::rgba(0.33, 0.48, 1)), nullptr};
}

// With `saved` empty the project counts as saved from the start, and a close asks nothing. A
// `saved` that differs from `project` opens the editor with unsaved changes, as after a restored
// draft.
inline VideoEditorConfiguration testConfiguration(EditProject project, std::optional<EditProject> saved,
                                                  std::shared_ptr<YDPresentationUI::YDDialogs> dialogs)
{
    return VideoEditorConfiguration(QStringLiteral("Intro"), std::move(project), smallSources(), nullptr, nullptr,
                                    plainTheme().appearance, VideoEditorFeatures::all, {},
                                    std::nullopt, {}, nullptr, nullptr, nullptr, nullptr, nullptr, std::move(saved),
                                    std::move(dialogs), nullptr);
}

class DelegateSavingHost : public EditorSavingHost {
public:
    VideoEditorViewController* screen = nullptr;
    std::shared_ptr<testing::RecordingVideoEditorDelegate> delegate;
    std::shared_ptr<EditorStore> store;
    // Weak because EditorSaving is given this host as a shared_ptr; a strong pointer back could
    // keep both alive.
    std::weak_ptr<EditorSaving> saving;
    std::shared_ptr<runtime::Clock> clock;
    runtime::Clock::Duration saveTakes = 500ms;

    // The wait comes first, so the delegate records videoEditorSave when the half second ends, not
    // when Save is tapped. An error set on the delegate in between therefore still decides how the
    // save ends.
    runtime::Task<void> save(EditProject project) override
    {
        co_await runtime::sleepFor(saveTakes, clock);
        co_await delegate->videoEditorSave(*screen, std::move(project));
    }
    void reportDraft(const std::optional<EditProject>& draft) override
    {
        delegate->videoEditorDraftChanged(*screen, draft);
    }
    void discardDraft() override { delegate->videoEditorDidDiscardChanges(*screen); }
    void closeEditor() override
    {
        // Closing the store first stops further changes, and cancelling the draft timer keeps a
        // draft from being reported after videoEditorDidClose.
        store->close();
        if (auto s = saving.lock())
            s->cancelDraft();
        delegate->videoEditorDidClose(*screen);
    }
    void requestClose() override
    {
        // An open drag is committed first, so the decision to close or to prompt counts it. A
        // store that is already dead makes the request do nothing.
        store->commitInteractiveChange();
        if (auto s = saving.lock(); s && !store->isDead())
            s->requestClose();
    }
    ui::ViewController* hostController() override { return screen; }
    std::optional<QString> title() const override { return screen->title(); }
};

struct SavingFixture {
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    std::shared_ptr<testing::RecordingVideoEditorDelegate> delegate =
        std::make_shared<testing::RecordingVideoEditorDelegate>();
    std::shared_ptr<testing::FakeDialogs> dialogs = std::make_shared<testing::FakeDialogs>();
    // Members are destroyed in reverse order, so the saving and the host go before the toast, the
    // top bar and the screen they reach through raw pointers.
    std::unique_ptr<VideoEditorViewController> screen;
    std::shared_ptr<EditorStore> store;
    std::unique_ptr<EditorTopBar> topBar;
    std::unique_ptr<EditorToastView> toast;
    std::shared_ptr<DelegateSavingHost> host = std::make_shared<DelegateSavingHost>();
    std::shared_ptr<EditorSaving> saving;

    explicit SavingFixture(std::optional<EditProject> saved = std::nullopt, EditProject project = smallEdit())
    {
        VideoEditorConfiguration configuration = testConfiguration(project, std::move(saved), dialogs);
        screen = std::make_unique<VideoEditorViewController>(configuration);
        store = std::make_shared<EditorStore>(project, smallSources(), VideoEditorFeatures::all);
        topBar = std::make_unique<EditorTopBar>(plainTheme());
        topBar->setUp(QStringLiteral("Intro"), false, false);
        toast = std::make_unique<EditorToastView>(plainTheme(), nullptr, clock);
        toast->setUp();
        EditorContext context{configuration, plainTheme(), store, nullptr, nullptr, {}, {}, toast.get(), {}, {}, {}};
        saving = std::make_shared<EditorSaving>(context, topBar.get(), host, clock);
        host->screen = screen.get();
        host->delegate = delegate;
        host->store = store;
        host->saving = saving;
        host->clock = clock;
        // As the screen listens.
        store->onChange = [this](const EditorStoreChange& change) {
            // Only committed project changes are passed on; interactive steps, selection and
            // history notices leave the draft timer alone.
            if (change == EditorStoreChange::project(false))
                saving->noteChange();
        };
        saving->noteOpened();
    }

    ~SavingFixture()
    {
        // Let a pending draft timer end, so no task is left waiting on the manual clock.
        saving->cancelDraft();
        runtime::test::drainEvents();
    }

    void edit(double volume) { store->apply(volumeOf(clipA, volume)); }
    // The first drain lets tasks that were just started reach their sleep, or the clock would move
    // before they wait on it. The second runs what the new time has woken.
    void advance(runtime::Clock::Duration by)
    {
        runtime::test::drainEvents();
        clock->advance(by);
        runtime::test::drainEvents();
    }
    QString toastText() const { return toast->label()->text(); }
    QStringList calls() const { return delegate->names(); }
    std::optional<EditorSaveState> chip() const { return topBar->saveChip()->saveState; }
    bool takesTouches() { return !screen->view()->testAttribute(Qt::WA_TransparentForMouseEvents); }
};

} // namespace YDVideoEditor::test
