/*
 * Checks how EditActions turns a choice of edits into calls on the router, the export center and
 * the edits store. Saving is the longest path: the finished edits are picked out, the router shows
 * the export screen, its callback brings the settings, the destination is prepared, and only then
 * are jobs queued and a notice shown. The router here keeps that callback, so a test calls it
 * itself and then drains the event loop. Opening an edit needs no drain; a recut does before its
 * outcome can be read.
 */
#include "YDAutoEdits/models/EditActions.h"
#include "YDAutoEdits/tests/AutoEditFakes.h"
#include "YDExports/testing/FakeExportCenter.h"

#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

using namespace YDAutoEdits;
using YDExports::ExportJob;
using YDVideoEditModel::ExportSettings;

namespace {

// Records what it is told to show. The callbacks for names, new hooks, deletions and retries are
// dropped, so a test that needs one of them must first store it here as showExport does.
class ActionsRouter final : public EditsRouting {
public:
    void openEditor(QString editId) override { opened.push_back(editId); }
    void showExport(std::vector<QString> editIds, std::vector<QString> clips,
                    std::function<void(ExportSettingsChoice)> onChoice) override
    {
        exportIds = editIds;
        clipIds = clips;
        // An empty function afterwards means that the export screen was never shown; a test has to
        // check this before calling it.
        choose = std::move(onChoice);
    }
    void askName(QString, std::function<void(QString)>) override {}
    void showFailure(QString message, bool canRetry, std::function<void()>) override
    {
        failures.push_back({message, canRetry});
    }
    void showNewHook(QString, std::function<void(QString)>) override {}
    void confirmDelete(int, std::function<void()>) override {}
    void notice(QString text, EditorNoticeTone tone) override { notices.push_back({text, tone}); }

    std::vector<QString> opened;
    std::vector<QString> exportIds;
    std::vector<QString> clipIds;
    std::function<void(ExportSettingsChoice)> choose;
    std::vector<std::pair<QString, bool>> failures;
    std::vector<std::pair<QString, EditorNoticeTone>> notices;
};

// Its two settings steer the tests: the place appears in the notices, and allowed decides whether
// saving gets past prepare.
class ActionsDestination final : public YDExports::ExportDestination {
public:
    ActionsDestination(QString place, bool allowed) : place_(std::move(place)), allowed_(allowed) {}
    QString placeName() const override { return place_; }
    QString footnote() const override { return {}; }
    bool keepsFiles() const override { return place_ != "Photos"; }
    runtime::Task<bool> prepare() override { co_return allowed_; }
    QString refusalText(const QString& appName) const override { return appName + " may not save here."; }
    runtime::Task<YDExports::SavedExport> save(QUrl file, QString) override
    {
        // Hands back the file it was given; nothing is copied or moved.
        co_return YDExports::SavedExport::file(std::move(file));
    }

private:
    QString place_;
    bool allowed_;
};

// The name is built from the id, so expected texts such as "Failed: Edit m" can be read straight
// from the id.
Edit actionsEdit(const QString& id, EditState state, std::vector<QString> clips = {})
{
    Edit made;
    made.id = id;
    made.name = "Edit " + id;
    made.state = state;
    made.clipIds = std::move(clips);
    return made;
}

struct ActionsFixture {
    explicit ActionsFixture(QString place = "Photos", bool allowed = true)
        : destination(std::make_shared<ActionsDestination>(place, allowed)),
          actions{store, exports, destination, router, [](const Edit& e) { return "Failed: " + e.name; }, "Tovo AI", {}}
    {
    }
    std::shared_ptr<test::FakeEditsClient> store = test::editsHoldingCreates();
    std::shared_ptr<YDExports::test::FakeExportCenter> exports = std::make_shared<YDExports::test::FakeExportCenter>();
    std::shared_ptr<ActionsDestination> destination;
    std::shared_ptr<ActionsRouter> router = std::make_shared<ActionsRouter>();
    // Must stay the last member. Members are initialised in the order they are declared, and this
    // one is built from the four above it.
    EditActions actions;
};

const ExportSettings k4K{ExportSettings::Resolution::p2160, 60};

} // namespace

TEST(EditActions, SavingQueuesOneJobPerFinishedEditInOrder)
{
    struct Case {
        const char* name;
        QString place;
        std::vector<Edit> chosen;
        std::vector<QString> queued;
        QString notice;
    };
    // "c" is still being cut and is left out without a word, so the notice counts 2, not 3. "b"
    // stays ahead of "a" because jobs follow the order of choice, not of ids. A single edit has
    // its own wording.
    const Case cases[] = {
        {"two of three finished, to Photos", "Photos",
         {actionsEdit("b", EditState::ready), actionsEdit("c", EditState::cutting), actionsEdit("a", EditState::ready)}, {"b", "a"},
         "Saving 2 edits to Photos, one after another."},
        {"one, to the Videos folder", "Movies", {actionsEdit("a", EditState::ready)}, {"a"},
         "Saving to Movies in the background."},
    };
    for (const Case& c : cases) {
        ActionsFixture f(c.place);
        // Counts the callback given to save: it runs once per save, not once per queued edit.
        int thens = 0;
        f.actions.save(c.chosen, [&] { ++thens; });
        EXPECT_EQ(f.router->exportIds, c.queued) << c.name;
        ASSERT_TRUE(f.router->choose) << c.name;
        EXPECT_TRUE(f.exports->queued.empty()) << c.name << ": nothing before the choice";
        // Plays the user's choice of quality. What follows it runs on the event loop, hence the
        // drain before the queue is read.
        f.router->choose({k4K});
        runtime::test::drainEvents(30);
        std::vector<YDExports::test::FakeExportCenter::Queued> expected;
        for (const QString& id : c.queued)
            expected.push_back({id, "Edit " + id, std::nullopt, k4K});
        EXPECT_EQ(f.exports->queued, expected) << c.name;
        EXPECT_EQ(thens, 1) << c.name;
        ASSERT_EQ(f.router->notices.size(), 1u) << c.name;
        EXPECT_EQ(f.router->notices[0], std::make_pair(c.notice, EditorNoticeTone::success)) << c.name;
    }
}

TEST(EditActions, SavingStopsWithoutFinishedEditsOrAccess)
{
    ActionsFixture none;
    // With no finished edit the user gets a notice instead of an export screen, and the callback
    // must not run.
    none.actions.save({actionsEdit("a", EditState::cutting), actionsEdit("b", EditState::failed)}, [] { ADD_FAILURE(); });
    EXPECT_FALSE(none.router->choose);
    EXPECT_EQ(none.router->notices,
              (std::vector<std::pair<QString, EditorNoticeTone>>{{"Only finished edits can be saved.", EditorNoticeTone::info}}));

    ActionsFixture refused("Photos", false);
    refused.actions.save({actionsEdit("a", EditState::ready)}, [] { ADD_FAILURE(); });
    // Access is asked for only after the quality was chosen, so the screen does appear here. The
    // refusal then queues nothing, skips the callback and shows the destination's own text.
    refused.router->choose({k4K});
    runtime::test::drainEvents(30);
    EXPECT_TRUE(refused.exports->queued.empty());
    EXPECT_EQ(refused.router->notices, (std::vector<std::pair<QString, EditorNoticeTone>>{
                                           {"Tovo AI may not save here.", EditorNoticeTone::problem}}));
}

TEST(EditActions, TheQualityScreenGetsEachUsedClipOnce)
{
    // Written in upper case, while the router is expected to get it in lower case.
    const QUuid source = QUuid::fromString(QStringLiteral("ABCDEF01-2345-4678-89AB-CDEF01234567"));
    YDVideoEditModel::EditProject project;
    project.clips = std::vector<YDVideoEditModel::EditClip>{
        {.id = QUuid::createUuid(), .source = source, .inPoint = 0, .outPoint = 1}};
    // Has a document that can be read, so its clips come from the project's sources and "ignored"
    // must not turn up in the result.
    Edit readable = actionsEdit("r", EditState::ready, {"ignored"});
    readable.document = EditDocument{project};
    Edit newer = actionsEdit("n", EditState::ready, {"c1", "c2"});
    // The document comes from a newer format, so the edit's own clip ids are used, as they are for
    // the edit below that has no document.
    newer.document = EditDocument{EditDocument::Newer{3}};
    // "c2" was already brought by the edit before and the last id by the readable project. Only
    // "c3" is new, so the list ends c1, c2, c3 in the order of first use.
    Edit absent = actionsEdit("x", EditState::ready, {"c2", "c3", "abcdef01-2345-4678-89ab-cdef01234567"});

    ActionsFixture f;
    f.actions.save({readable, newer, absent});
    EXPECT_EQ(f.router->clipIds, (std::vector<QString>{"abcdef01-2345-4678-89ab-cdef01234567", "c1", "c2", "c3"}));
}

TEST(EditActions, OpeningFollowsTheEditsState)
{
    ActionsFixture f;
    Edit missing = actionsEdit("m", EditState::failed);
    missing.failure = PelloraCore::EditFailure::clipsMissing;
    Edit cutFailed = actionsEdit("f", EditState::failed);
    cutFailed.failure = PelloraCore::EditFailure::cutFailed;
    // Four states, three outcomes: unfinished gives a notice, ready opens the editor, failed shows
    // the failure. A retry is offered after a failed cut but not for missing clips, which another
    // cut would not bring back.
    f.actions.open(actionsEdit("t", EditState::transcribing), {});
    f.actions.open(actionsEdit("r", EditState::ready), {});
    f.actions.open(missing, {});
    f.actions.open(cutFailed, {});
    EXPECT_EQ(f.router->opened, std::vector<QString>{"r"});
    EXPECT_EQ(f.router->notices, (std::vector<std::pair<QString, EditorNoticeTone>>{
                                     {"Still cutting. It opens once it's ready.", EditorNoticeTone::info}}));
    EXPECT_EQ(f.router->failures,
              (std::vector<std::pair<QString, bool>>{{"Failed: Edit m", false}, {"Failed: Edit f", true}}));

    // An edit the check says failed for want of sound is offered no second cut.
    Edit silent = actionsEdit("s", EditState::failed);
    silent.failure = PelloraCore::EditFailure::noFootage;
    // The check answers for one edit only, so the edit opened next shows that others keep their
    // second cut.
    f.actions.failedForWantOfSound = [](const Edit& edit) { return edit.id == "s"; };
    f.actions.open(silent, {});
    f.actions.open(cutFailed, {});
    EXPECT_EQ(f.router->failures.back(), (std::pair<QString, bool>{"Failed: Edit f", true}));
    // The two failures from before come first, so index 2 is the silent edit and the last entry is
    // the failed cut opened after it.
    EXPECT_EQ(f.router->failures.at(2), (std::pair<QString, bool>{"Failed: Edit s", false}));
    EXPECT_FALSE(f.actions.canCutAgain(silent));
    EXPECT_TRUE(f.actions.canCutAgain(cutFailed));

    EditActions::waitingNote(*f.router, true);
    // Called last because the check below reads only the latest notice; the wording for true is
    // not compared.
    EditActions::waitingNote(*f.router, false);
    EXPECT_EQ(f.router->notices.back().first, QString::fromUtf8("It starts by itself once you\u2019re back online."));
}

TEST(EditActions, ARecutAsksForAutomaticOptionsAndSaysSoOnlyWhenAccepted)
{
    Edit source = actionsEdit("e", EditState::ready);
    source.name = "Beach";
    source.options.captions = true;
    source.referenceId = QStringLiteral("ref");
    source.referenceParts = {ReferencePart::pacing};
    for (const bool accepted : {false, true}) {
        ActionsFixture f;
        // The store's answer decides about the notice: a refused recut is still sent once, but the
        // user is not told that cutting has begun.
        f.store->redoAnswer = accepted;
        f.actions.recut(source);
        runtime::test::drainEvents(30);
        ASSERT_EQ(f.store->redone.size(), 1u);
        EXPECT_TRUE(f.store->redone[0].options._auto);
        EXPECT_TRUE(f.store->redone[0].options.captions); // the rest as it was
        // The reference and its copied parts travel with the request, so a second cut follows the
        // same model as the first.
        EXPECT_EQ(f.store->redone[0].referenceId, QStringLiteral("ref"));
        EXPECT_EQ(f.store->redone[0].parts, std::vector<ReferencePart>{ReferencePart::pacing});
        EXPECT_EQ(f.router->notices.size(), accepted ? 1u : 0u);
        if (accepted)
            EXPECT_EQ(f.router->notices[0].first, QString::fromUtf8("Cutting \u201CBeach\u201D again."));
    }
}
