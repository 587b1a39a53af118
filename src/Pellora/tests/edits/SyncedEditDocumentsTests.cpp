// The synced edit documents on real library files against the loopback stand-in: reading
// an edit's project from the library or the service (and falling back on a stale one),
// saving it as a row sync sends, renaming, and the service's answers to a save becoming
// one notice each and, when refused, a draft.

#include "Pellora/edits/SyncedEditDocuments.h"
#include "Pellora/tests/LibraryFixture.h"

#include "PelloraCore/testing/FakeEditsAPI.h"
#include "PelloraCore/values/FailureTexts.h"
#include "app-sync/PelloraEditorStore.h"
#include "platform/runtime/testing/LogCapture.h"

#include <map>

using namespace Pellora;
using namespace Pellora::testing;
using PelloraCore::testing::FakeEditsAPI;
using RUZadedaDUR::APIFailure;
using YDVideoEditModel::EditProject;

namespace {

// Checks reads, saves, renames and refusals of one edit through the fixture. The service's row for
// the edit decides what the library holds after a pass, while a fake edits API supplies the
// project itself, so a test can change either side on its own. Reads and saves go through the
// documents object, and a sync pass then carries a pending save to the service and brings the
// answer back. That answer surfaces as a notice, a draft or neither. The library must be opened
// before an edit can be read or saved, and what follows a pass arrives later, so tests wait or
// drain events before checking it.
const QString kEdit = QStringLiteral("5a0d3e8c-1f2b-4c3d-9e8f-0a1b2c3d4e5f");

// `later` moves the row's own version on without a new document.
std::string editRow(const char* cutState, int documentVersion, int later = 0)
{
    // The row's version and its document version are separate numbers: document 4 gives row 14,
    // and with `later` at 1 it gives row 15 still naming document 4. That lets a test change the
    // cut state without making the library's project out of date.
    return std::string(R"({"domain":"edit","id":"5a0d3e8c-1f2b-4c3d-9e8f-0a1b2c3d4e5f","version":)") +
           std::to_string(documentVersion + 10 + later) + R"(,"deleted":false,"fields":{"name":"Launch cut","clipIds":["c1"],"cutState":")" +
           cutState + R"(","options":{"auto":true,"overlapAudio":false,"removeFillers":true,"reorder":false,"captions":true},)"
           R"("cutNumber":2,"documentVersion":)" + std::to_string(documentVersion) +
           R"(,"createdAt":"2025-01-01T00:00:00Z","updatedAt":"2025-01-02T00:00:00Z"}})";
}

// Projects built here differ in the punch-in alone, so comparing two of them tells which save or
// fetch a result came from.
EditProject projectWithPunchIn(double punchIn)
{
    EditProject project;
    project.punchIn = punchIn;
    return project;
}

// The project of a readable document; none without one or for a newer version's.
std::optional<EditProject> projectOf(const Edit& edit)
{
    const auto* project = edit.document ? std::get_if<EditProject>(&edit.document->value) : nullptr;
    return project ? std::optional(*project) : std::nullopt;
}

// Keeps drafts in a public map that lasts as long as the fixture. Pausing does nothing, so a save
// made after it still takes effect.
class MemoryDrafts final : public EditDraftStoring {
public:
    std::optional<EditDraft> draft(const QString& editId) override
    {
        const auto found = drafts.find(editId);
        return found == drafts.end() ? std::nullopt : std::optional(found->second);
    }
    // A second save replaces the first, so a draft found unchanged after another refusal shows
    // that nobody wrote over it, not that this store protected it.
    void save(const EditDraft& draft) override { drafts.insert_or_assign(draft.editId, draft); }
    void remove(const QString& editId) override { drafts.erase(editId); }
    void pause() override {}
    void resume() override {}
    void wipe() override { drafts.clear(); }

    std::map<QString, EditDraft> drafts;
};

class SyncedEditDocumentsTest : public LibraryFixture {
protected:
    // The row is put before the library starts, so it is there for the first pass. No document is
    // read here, so the fake API's answer or failure can still be set after this call.
    void open(const char* cutState = "ready")
    {
        standIn.putRow(editRow(cutState, 4));
        library->start();
        openAs(accountA);
    }

    Edit read(const QString& id = kEdit)
    {
        return runtime::test::runTask([this, id] { return documents->document(id); });
    }

    EditSaveResult save(std::int64_t version, EditProject project, const QString& id = kEdit)
    {
        return runtime::test::runTask(
            [this, id, version, project] { return documents->save(id, version, std::nullopt, project); });
    }

    // Ends with the pass itself. Notices may come afterwards, which is why tests wait for them
    // separately.
    void sync() { runtime::test::runTask([this] { return library->refresh(); }); }

    // Looks in the library's own database instead of asking the documents object, so the check
    // doesn't disturb the answer by reading the edit. The library must already be open, since its
    // current value is used directly.
    bool answerWaits()
    {
        return runtime::test::runTask([editor = AppSync::PelloraEditorStore(library->librarySubject.value()->database())] {
                   return editor.answeredSave(kEdit);
               })
            .has_value();
    }

    // The service's copy of the edit, at a version of its own.
    const EditProject served = projectWithPunchIn(1.25);
    // Version 99 is far from the row's 4, so a result carrying the service's number can't pass for
    // the library's. `served` has to be declared above this member, because members are
    // initialised in declaration order and the lambda reads it.
    std::shared_ptr<FakeEditsAPI> api = [this] {
        auto api = std::make_shared<FakeEditsAPI>();
        api->fetchAnswer = FakeEditsAPI::readyEdit(QStringLiteral("Launch cut"), 99, served);
        return api;
    }();
    std::shared_ptr<MemoryDrafts> drafts = std::make_shared<MemoryDrafts>();
    // Declared last because it takes the API and the drafts, which must exist by then. The clock
    // function gives a fixed moment, so results don't depend on the day the tests run.
    std::shared_ptr<SyncedEditDocuments> documents = SyncedEditDocuments::create(
        library, api, drafts, [] { return QDateTime(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc()); });
};

} // namespace

TEST_F(SyncedEditDocumentsTest, AReadyEditIsFetchedOnceThenItsSavedProjectComesFromTheLibrary)
{
    open();
    const auto fetched = read();
    EXPECT_EQ(api->fetches, (std::vector<QString>{kEdit}));
    ASSERT_TRUE(fetched.document);
    EXPECT_EQ(projectOf(fetched), served);
    EXPECT_EQ(fetched.version, 4) << "the base version the library read, not the service's";

    // The read recorded the cut, so a save (in any letter case) becomes a pending row. The
    // service turns passes away until the row has been read again, so that no pass the save
    // asks for sends it first, however soon it runs.
    service.failNext("sync",
                     {.status = 503, .body = PelloraAPIContract::Testing::ServiceStandIn::errorEnvelope("api_unavailable")},
                     1'000);
    const auto edited = projectWithPunchIn(1.5);
    // The upper-case id has to reach the same row: the read below uses the lower-case one and
    // expects this project. Its 1.5 differs from the service's 1.25, so a fresh fetch couldn't
    // satisfy that check.
    const auto saved = save(fetched.version, edited, kEdit.toUpper());
    EXPECT_EQ(saved.kind, EditSaveResult::Kind::saved);
    EXPECT_EQ(saved.edit.version, 4);
    EXPECT_EQ(projectOf(saved.edit), edited);

    // Read again while the row waits: the saved project, no service call.
    const auto again = read();
    service.stopFailing("sync");
    EXPECT_EQ(api->fetches.size(), 1u);
    EXPECT_EQ(projectOf(again), edited);
    EXPECT_EQ(again.version, 4);
}

TEST_F(SyncedEditDocumentsTest, AFetchedEditsReferenceOverlaysAreKeptAndReadBackFromTheLibrary)
{
    using Outcome = ReferenceOverlay::Outcome;
    const QUuid image = QUuid::fromString(QStringLiteral("0b0b0b0b-0000-4000-8000-00000000000b"));
    // One overlay for each outcome, and the unmatched one also carries an image id that must
    // survive storage. They are set before the first read, the only one that fetches.
    api->fetchAnswer->referenceOverlays =
        std::vector<ReferenceOverlay>{{QStringLiteral("Swap to the product"), Outcome(ReferenceOverlay::Placed{})},
                                      {QStringLiteral("Logo card"), Outcome(ReferenceOverlay::Unmatched{image})},
                                      {QStringLiteral("Chart"), Outcome(ReferenceOverlay::Missed{})}};
    open();
    EXPECT_EQ(read().referenceOverlays, api->fetchAnswer->referenceOverlays);
    const auto again = read();
    EXPECT_EQ(api->fetches.size(), 1u) << "the second read is the library's";
    EXPECT_EQ(again.referenceOverlays, api->fetchAnswer->referenceOverlays);
}

TEST_F(SyncedEditDocumentsTest, AStaleProjectServesOnlyWhileTheServiceCannotAnswer)
{
    open();
    read(); // keeps the service's project at the library's version
    // The kept project belongs to document 4 and the row now names 6, so once the pass is done the
    // library holds a project older than its row.
    standIn.putRow(editRow("ready", 6));
    sync();

    struct Case {
        APIFailure failure;
        bool served;
    };
    // Offline and 503 mean the service couldn't answer, so the old project is served. With 404,
    // 409 and signed out the caller gets the failure itself, even though the same old project is
    // at hand.
    const Case cases[] = {
        {APIFailure::offline(), true},
        {APIFailure::server(503, QStringLiteral("api_unavailable")), true},
        {APIFailure::server(404, QStringLiteral("not_found")), false},
        {APIFailure::server(409, QStringLiteral("edit_changed")), false},
        {APIFailure::signedOut(), false},
    };
    for (const auto& c : cases) {
        api->fetchFailure = c.failure;
        const auto calls = api->fetches.size();
        const auto error = failureOf([this] { return documents->document(kEdit); });
        // Holds for every case in turn, so serving the old project once must not mark it as
        // current: the second case asks the service again.
        EXPECT_EQ(api->fetches.size(), calls + 1) << "the kept project is stale, so the service is asked";
        if (c.served)
            EXPECT_FALSE(error) << PelloraCore::message(c.failure).toStdString();
        else
            EXPECT_EQ(apiFailure(error), c.failure);
    }
}

TEST_F(SyncedEditDocumentsTest, WithoutAnyProjectTheServicesFailureIsThrown)
{
    open();
    // No read came before, so there is no kept project to fall back on, and the offline failure
    // that a stale project would hide reaches the caller.
    api->fetchFailure = APIFailure::offline();
    EXPECT_EQ(apiFailure(failureOf([this] { return documents->document(kEdit); })), APIFailure::offline());
}

TEST_F(SyncedEditDocumentsTest, AnEditTheLibraryLacksAfterAPassIsNotFoundOrTheLibrarysFailure)
{
    // Nobody signed in yet: the library reads failed, offline.
    EXPECT_EQ(apiFailure(failureOf([this] { return documents->document(kEdit); })), APIFailure::offline());

    open();
    // Started without waiting for its end, because the read may wait on the fixture's clock, which
    // the test has to move itself.
    auto reading = runtime::spawnOnMain([this] { return documents->document(QStringLiteral("0e0e0e0e-0000-4000-8000-000000000000")); });
    // Stops once the read has ended or something waits on the clock, so the ten seconds pass with
    // that wait already in place.
    runtime::test::runUntil([&] { return reading.isFinished() || clock->pendingCount() > 0; });
    clock->advance(10s);
    runtime::test::runUntil([&] { return reading.isFinished(); });
    EXPECT_EQ(apiFailure(failureOf([&]() -> runtime::Task<void> {
                  co_await reading.value();
              })),
              APIFailure::server(404, QStringLiteral("not_found")));
}

TEST_F(SyncedEditDocumentsTest, AnEditBeingCutHasNoDocumentAndCannotBeSavedUnread)
{
    open("cutting");
    // Opening the library makes passes of its own, so only requests beyond this count can be due
    // to the read.
    const auto passes = service.requests("sync").size();
    const auto edit = read();
    EXPECT_EQ(edit.state, EditState::cutting);
    EXPECT_FALSE(edit.document);
    EXPECT_TRUE(api->fetches.empty());
    EXPECT_TRUE(runtime::test::runUntil([&] { return service.requests("sync").size() > passes; })) << "a pass is asked for";
    // This cut was not read with a document, so the save fails with 409 outright. After an earlier
    // read, as in the next test, the result is a conflict instead of a failure.
    EXPECT_EQ(apiFailure(failureOf([this] { return documents->save(kEdit, 4, std::nullopt, EditProject()); })),
              APIFailure::server(409, QStringLiteral("edit_changed")));
}

TEST_F(SyncedEditDocumentsTest, ASaveOfAnEditCutAgainIsAConflictAtTheVersionPassedIn)
{
    open();
    read();
    standIn.putRow(editRow("cutting", 4));
    sync();
    const auto result = save(4, projectWithPunchIn(2));
    EXPECT_EQ(result.kind, EditSaveResult::Kind::conflict);
    EXPECT_EQ(result.edit.version, 4);
    EXPECT_FALSE(result.edit.document);
}

TEST_F(SyncedEditDocumentsTest, RenamingCleansTheNameAndABlankNameWritesNothing)
{
    open();
    EXPECT_FALSE(runtime::test::runTask([this] { return documents->rename(kEdit, QStringLiteral(" \n\t ")); }));
    // 199 letters, two spaces and 49 letters make 250 characters. Only the first 199 are expected
    // back, so the name is shortened and no space is left at its end.
    const QString longName = QString(199, 'a') + QStringLiteral("  ") + QString(49, 'b');
    const auto renamed = runtime::test::runTask([this, longName] { return documents->rename(kEdit, longName); });
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->name, QString(199, 'a'));
    // An unknown edit gives an empty result, like a blank name, and not a failure.
    EXPECT_FALSE(runtime::test::runTask([this] { return documents->rename(QStringLiteral("missing"), QStringLiteral("x")); }));
}

TEST_F(SyncedEditDocumentsTest, ARefusedSaveIsAnnouncedOnceAndKeptAsADraftBeforeTheNextRead)
{
    open();
    read();
    std::vector<EditorNotice> notices;
    auto token = documents->notices(kEdit).sink([&](const EditorNotice& notice) { notices.push_back(notice); });

    // Saved while the service has started cutting the edit again: refused.
    const auto refused = projectWithPunchIn(1.75);
    // The library still has the edit as ready, so the save is taken as a pending row. The refusal
    // comes only when the pass below meets the service's newer row.
    save(4, refused);
    standIn.putRow(editRow("cutting", 4, 1));
    sync();
    ASSERT_TRUE(runtime::test::runUntil([&] { return !notices.empty(); }));
    EXPECT_EQ(notices.front(), (EditorNotice{SyncedEditDocuments::refusalWords(QStringLiteral("edit_busy")),
                                             EditorNoticeTone::problem, false}));
    sync();
    runtime::test::drainEvents(6);
    EXPECT_EQ(notices.size(), 1u) << "the same answer is announced once";

    read();
    ASSERT_TRUE(drafts->draft(kEdit));
    EXPECT_EQ(drafts->draft(kEdit)->baseVersion, 4);
    EXPECT_EQ(drafts->draft(kEdit)->project, refused);

    // Refused again while a draft exists: the draft stays as it was, the answer goes.
    standIn.putRow(editRow("ready", 4, 2));
    // Brings the library back to ready first. While it held the edit as cutting, the next save
    // would be a conflict and there would be no second answer.
    sync();
    save(4, projectWithPunchIn(3));
    standIn.putRow(editRow("cutting", 4, 3));
    sync();
    ASSERT_TRUE(runtime::test::runUntil([&] { return notices.size() == 2; })) << "another answer, another notice";
    read();
    // The second save had a punch-in of 3, so finding 1.75 here shows that the first refused
    // project was kept.
    EXPECT_EQ(drafts->draft(kEdit)->project, refused);
    EXPECT_FALSE(answerWaits());
}

TEST_F(SyncedEditDocumentsTest, AnAcceptedSaveGivesNoNoticeAndIsCleared)
{
    open();
    read();
    std::vector<EditorNotice> notices;
    auto token = documents->notices(kEdit).sink([&](const EditorNotice& notice) { notices.push_back(notice); });
    save(4, projectWithPunchIn(1.5));
    sync();
    // The notices' decision clears the accepted answer.
    bool cleared = false;
    // The answer is cleared some event turns after the pass, so this looks again after each turn
    // and gives up after 100.
    for (int turn = 0; turn < 100 && !cleared; ++turn) {
        runtime::test::drainEvents();
        cleared = !answerWaits();
    }
    EXPECT_TRUE(cleared);
    // Checked after the loop on purpose: an empty list means something only once the answer has
    // been dealt with.
    EXPECT_TRUE(notices.empty());
}

TEST(RefusalWords, CuttingAgainHasItsOwnWordsEveryOtherCodeTheKeptOnes)
{
    const QString cutAgain = QStringLiteral("This edit is being cut again, so your changes can't be saved yet.");
    const QString kept = QStringLiteral(u"Couldn\u2019t save your changes. They\u2019re kept on this Mac and offered "
                                        u"again the next time you open this version.");
    EXPECT_EQ(SyncedEditDocuments::refusalWords(QStringLiteral("edit_busy")), cutAgain);
    EXPECT_EQ(SyncedEditDocuments::refusalWords(QStringLiteral("edit_recut")), cutAgain);
    // The last code differs from a known one in its capitals alone and still gets the general
    // words, so codes are matched by exact case.
    for (const auto& other : {std::optional<QString>(QStringLiteral("document_changed")), std::optional<QString>(QString()),
                              std::optional<QString>(QStringLiteral("Edit_Recut"))})
        EXPECT_EQ(SyncedEditDocuments::refusalWords(other), kept);
}
