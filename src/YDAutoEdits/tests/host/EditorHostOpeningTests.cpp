// The editor host model's opening over fakes: each way a read ends, the re-reads while
// the edit is cut, the draft choice, and a close that cancels the wait.
#include "YDAutoEdits/host/EditorHostOpening.h"

#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Sleep.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <deque>
#include <variant>

using namespace YDAutoEdits;
using RUZadedaDUR::APIFailure;
using YDVideoEditModel::EditProject;
using HostPhase = EditorHostViewModel::Phase;
using Kind = HostPhase::Kind;

namespace {

// Plays back a list of read results in order and counts the reads, so a test can script what the
// opening finds at first and at each re-read.
class ScriptedEdits final : public EditDocumentStoring {
public:
    runtime::Task<Edit> document(QString) override
    {
        // Counted before the answer is looked at, so reads that fail count too.
        ++reads;
        // The list must hold at least one answer. With two, the first read takes the front one and
        // removes it, and later reads find a single answer left and keep returning it.
        auto answer = answers.size() > 1 ? answers.front() : answers.back();
        if (answers.size() > 1)
            answers.pop_front();
        // The function is a coroutine because of the co_return below, so this failure is kept in
        // the task and reaches whoever awaits it.
        if (const auto* failure = std::get_if<APIFailure>(&answer))
            throw *failure;
        co_return std::get<Edit>(answer);
    }
    // With no co_return or co_await this is an ordinary function, so it throws at the call itself
    // and not when a task is awaited.
    runtime::Task<EditSaveResult> save(QString, std::int64_t, std::optional<QString>, EditProject) override
    {
        throw APIFailure::invalidResponse();
    }
    runtime::Task<std::optional<Edit>> rename(QString, QString) override { co_return std::nullopt; }

    std::deque<std::variant<Edit, APIFailure>> answers; // the last one repeats
    int reads = 0;
};

// Holds a single draft whatever edit id is asked for. Only remove() adds to removals; wipe()
// empties the slot without counting.
class OneDraft final : public EditDraftStoring {
public:
    std::optional<EditDraft> draft(const QString&) override { return kept; }
    void save(const EditDraft& draft) override { kept = draft; }
    void remove(const QString&) override
    {
        kept.reset();
        ++removals;
    }
    void pause() override {}
    void resume() override {}
    void wipe() override { kept.reset(); }
    std::optional<EditDraft> kept;
    int removals = 0;
};

// Answers the question about restoring a draft with the preset value and records what was asked.
// The pickers return nothing, as if the user had chosen nothing.
class AskingRouter final : public EditorHostRouting {
public:
    void closeEditor() override {}
    runtime::Task<std::vector<QString>> pickMainTrackClips(QSet<QString>, std::optional<QString>) override { co_return std::vector<QString>{}; }
    runtime::Task<std::optional<QString>> pickLayerVideo(QSet<QString>, std::optional<QString>) override { co_return std::nullopt; }
    runtime::Task<std::optional<QString>> pickOverlayImage(QString) override { co_return std::nullopt; }
    runtime::Task<std::optional<QString>> makeOverlay(QString) override { co_return std::nullopt; }
    runtime::Task<std::optional<QString>> pickReplacementTake(YDVideoEditor::ClipReplacement) override { co_return std::nullopt; }
    runtime::Task<std::optional<QUrl>> pickFontFile() override { co_return std::nullopt; }
    void askNewName(QString, std::function<void(QString)>) override {}
    runtime::Task<bool> askRestoreDraft(QDateTime changedAt, bool editChangedSince) override
    {
        // The time and the flag are kept as received, so a test can compare them with the draft's
        // own date and base version.
        asked.emplace_back(changedAt, editChangedSince);
        co_return restores;
    }
    void showFeedback(FeedbackEdit, QImage) override {}
    void startRecut(PelloraCore::Edit) override {}
    void openNext(QString) override {}
    void showSavedFile(QUrl) override {}
    runtime::Task<YDVideoEditor::EditorOriginalsAnswer> findOriginals(std::vector<QString>,
                                                                     YDVideoEditor::EditorOriginalsMoment) override
    {
        co_return YDVideoEditor::EditorOriginalsAnswer::stay;
    }
    bool restores = true;
    std::vector<std::pair<QDateTime, bool>> asked;
};

// The punch-in is the only value set, so it is what tells one project from another in the
// comparisons below.
EditProject openingProjectWithPunchIn(double punchIn)
{
    EditProject project;
    project.punchIn = punchIn;
    return project;
}

// The tests rely on these values: two clip ids give a clip count of 2, and version 4 is what a
// draft's base version is compared with.
Edit editIn(EditState state, std::optional<EditDocument> document = std::nullopt)
{
    Edit edit;
    edit.id = "e1";
    edit.name = "Launch cut";
    edit.state = state;
    edit.clipIds = {"c1", "c2"};
    edit.version = 4;
    edit.document = std::move(document);
    return edit;
}

// One editor host model over its own fakes and a clock moved by hand. Set the answers, the kept
// draft and the router's reply before start(), because the opening may read them as soon as it
// runs.
struct Opening {
    std::shared_ptr<ScriptedEdits> edits = std::make_shared<ScriptedEdits>();
    std::shared_ptr<OneDraft> drafts = std::make_shared<OneDraft>();
    std::shared_ptr<AskingRouter> router = std::make_shared<AskingRouter>();
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    std::shared_ptr<EditorHostViewModel> model;
    std::vector<EditorHostViewModel::State> states;
    // Declared last, so it is destroyed before the model and the list that its callback writes to.
    runtime::AnyCancellable watching;

    // The order matters: the subscription comes before the start so that early states are
    // recorded, and the load needs a finished model and must be in place when start() is called.
    void start()
    {
        EditorHostViewModel::Dependencies deps;
        deps.edits = edits;
        deps.drafts = drafts;
        deps.appName = "Tovo AI";
        // Waits on the manual clock, so no real time passes and a sleep ends only when a test
        // advances it. The lambda holds its own shared pointer to the clock.
        deps.wait = [clock = clock](std::chrono::nanoseconds duration) { return runtime::sleepFor(duration, clock); };
        deps.failureWords = [](const Edit&) { return QStringLiteral("The cut failed."); };
        // Any exception gets the same words, which is why a refused request below is also expected
        // to read "You're offline."
        deps.describe = [](std::exception_ptr) { return QStringLiteral("You're offline."); };
        model = std::make_shared<EditorHostViewModel>("e1", deps, router);
        // The callback captures this, so an Opening must stay where it is once started.
        watching = model->state.publisher().sink([this](const EditorHostViewModel::State& s) { states.push_back(s); });
        model->load = editorHostOpening(model);
        model->start();
    }
    // True for the three phases in which an opening ends; while the edit is still being cut it is
    // false.
    bool isSettled() const
    {
        const Kind kind = model->state.value().phase.kind;
        return kind == Kind::ready || kind == Kind::failed || kind == Kind::needsUpdate;
    }
    // Runs events without moving the clock, so it suits openings that end without a re-read.
    bool settled() { return runtime::test::runUntil([&] { return isSettled(); }); }
    // Lets every 3-second sleep pass until the opening ends.
    void finish()
    {
        // Events are drained and the phase checked before time moves, so an opening that ends on
        // its first read uses no time. Three reads take two advances, 6 seconds. After ten turns
        // it gives up, and the caller's expectations then show the unfinished phase.
        for (int turn = 0; turn < 10; ++turn) {
            runtime::test::drainEvents();
            if (isSettled())
                return;
            clock->advance(std::chrono::seconds(3));
        }
    }
};

} // namespace

TEST(EditorHostOpening, EachWayAReadEndsGivesItsPhaseAndRetry)
{
    const EditDocument readable{openingProjectWithPunchIn(1)};
    struct Case {
        const char* name;
        std::vector<std::variant<Edit, APIFailure>> answers;
        HostPhase phase;
        bool canRetry;
        int reads;
    };
    // The same failure counts differently by when it comes: offline on the first read ends the
    // opening with a retry, while offline on a re-read only waits for the next one. A 400 on a
    // re-read ends it without a retry.
    const Case cases[] = {
        {"the first read fails offline", {APIFailure::offline()}, HostPhase::failed("You're offline."), true, 1},
        {"the service failed the cut", {editIn(EditState::failed)}, HostPhase::failed("The cut failed."), false, 1},
        {"ready without a document", {editIn(EditState::ready)}, HostPhase::failed("This edit can't be opened right now."), false, 1},
        {"a newer version's document", {editIn(EditState::ready, EditDocument{EditDocument::Newer{2}})},
         HostPhase::needsUpdate("This edit was saved with a newer version of Tovo AI."), false, 1},
        {"a re-read offline keeps waiting",
         {editIn(EditState::cutting), APIFailure::offline(), editIn(EditState::failed)}, HostPhase::failed("The cut failed."), false, 3},
        {"a re-read refused ends it", {editIn(EditState::cutting), APIFailure::server(400)}, HostPhase::failed("You're offline."), false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opening opening;
        // Copied into the deque because the fake removes answers as it goes, while the case itself
        // stays const.
        opening.edits->answers.assign(c.answers.begin(), c.answers.end());
        opening.start();
        opening.finish();
        const auto state = opening.model->state.value();
        EXPECT_EQ(state.phase, c.phase);
        EXPECT_EQ(state.canRetry, c.canRetry);
        EXPECT_EQ(opening.edits->reads, c.reads);
        if (c.canRetry) {
            // The screen reads canRetry while it renders the failure: it comes first.
            ASSERT_GE(opening.states.size(), 2u);
            // The last state is the failure, so the one before it must already allow the retry
            // without having failed yet. The size check above keeps this index from wrapping below
            // zero.
            const auto& before = opening.states[opening.states.size() - 2];
            EXPECT_TRUE(before.canRetry);
            EXPECT_NE(before.phase.kind, Kind::failed);
        }
    }
}

TEST(EditorHostOpening, ACutEditShowsItsClipsUntilReadyAndAClosedWaitChangesNothing)
{
    Opening opening;
    opening.edits->answers = {editIn(EditState::cutting), editIn(EditState::ready, EditDocument{openingProjectWithPunchIn(2)})};
    opening.start();
    // The clock hasn't moved at this point, so the single read counted below is the opening's
    // first.
    ASSERT_TRUE(runtime::test::runUntil([&] { return opening.model->state.value().phase.kind == Kind::gettingReady; }));
    EXPECT_EQ(opening.model->state.value().phase.clipCount, 2);
    EXPECT_EQ(opening.model->state.value().title, "Launch cut");
    EXPECT_EQ(opening.edits->reads, 1) << "no re-read before 3 s";
    opening.finish();
    const auto phase = opening.model->state.value().phase;
    ASSERT_EQ(phase.kind, Kind::ready);
    EXPECT_EQ(phase.setup->project, openingProjectWithPunchIn(2));
    // No draft was restored, so there is no separate saved project: what opened is the document
    // itself.
    EXPECT_FALSE(phase.setup->savedProject);

    // A second set of fakes, so the reads and the clock of the first opening don't carry over.
    Opening closed;
    closed.edits->answers = {editIn(EditState::cutting), editIn(EditState::ready, EditDocument{openingProjectWithPunchIn(2)})};
    closed.start();
    ASSERT_TRUE(runtime::test::runUntil([&] { return closed.model->state.value().phase.kind == Kind::gettingReady; }));
    closed.model->close();
    // Two waits' worth of time: a wait that was still alive would re-read and find the edit ready,
    // changing both the phase and the read count.
    closed.clock->advance(std::chrono::seconds(6));
    runtime::test::drainEvents();
    EXPECT_EQ(closed.model->state.value().phase.kind, Kind::gettingReady);
    EXPECT_EQ(closed.edits->reads, 1);
}

TEST(EditorHostOpening, ADraftEqualToTheDocumentGoesUnaskedAndAnotherIsRestoredOnRequest)
{
    const QDateTime changedAt(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    // One draft against a document with punch-in 1: what the router is asked, which project opens,
    // what is kept as the saved project and how often the draft is removed.
    struct Case {
        const char* name;
        EditProject draft;
        std::int64_t baseVersion;
        bool restores;
        std::vector<std::pair<QDateTime, bool>> asked;
        EditProject opened;
        std::optional<EditProject> saved;
        int removals;
    };
    // The edit is at version 4, so a draft based on 3 is asked about with true and one based on 4
    // with false. A draft equal to the document is dropped without asking, even though its base is
    // older. A restored draft stays stored and the document becomes the saved project; a declined
    // one is removed.
    const Case cases[] = {
        {"equal to the document", openingProjectWithPunchIn(1), 3, true, {}, openingProjectWithPunchIn(1), std::nullopt, 1},
        {"restored", openingProjectWithPunchIn(5), 3, true, {{changedAt, true}}, openingProjectWithPunchIn(5), openingProjectWithPunchIn(1), 0},
        {"declined", openingProjectWithPunchIn(5), 4, false, {{changedAt, false}}, openingProjectWithPunchIn(1), std::nullopt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Opening opening;
        opening.edits->answers = {editIn(EditState::ready, EditDocument{openingProjectWithPunchIn(1)})};
        opening.drafts->kept = EditDraft{.editId = "e1", .baseVersion = c.baseVersion, .changedAt = changedAt, .project = c.draft};
        opening.router->restores = c.restores;
        opening.start();
        // The edit is ready on the first read, so the clock needn't move.
        ASSERT_TRUE(opening.settled());
        const auto phase = opening.model->state.value().phase;
        // Ends the case here if the opening failed, because setup is dereferenced next.
        ASSERT_EQ(phase.kind, Kind::ready);
        EXPECT_EQ(phase.setup->project, c.opened);
        EXPECT_EQ(phase.setup->savedProject, c.saved);
        EXPECT_EQ(opening.router->asked, c.asked);
        EXPECT_EQ(opening.drafts->removals, c.removals);
    }
}
