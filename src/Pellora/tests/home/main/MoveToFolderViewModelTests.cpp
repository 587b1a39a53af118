// The move-to-folder model over real library files synced with the stand-in: the rows it
// marks, picking, making a folder under the chosen row, and moves that succeed or fail.

#include "Pellora/home/main/MoveToFolderViewModel.h"
#include "Pellora/synced/SyncedLibraryClient.h"
#include "Pellora/testing/FakeLibrary.h"
#include "Pellora/tests/LibraryFixture.h"
#include "PelloraCore/values/FailureTexts.h"

using namespace Pellora;
using namespace Pellora::testing;
using PelloraUI::PelloraHaptic;
using RUZadedaDUR::APIFailure;
using Row = MoveToFolderViewModel::Row;
using Phase = MoveToFolderViewModel::Phase;

namespace {

// Stands in for the routing and only records what it is told. A name request stays open until the
// test itself calls `answer`, so the test decides when the name arrives.
class RecordingRouter final : public MoveToFolderRouting {
public:
    void close() override { ++closes; }
    void finish(MovedToFolder result) override { finished.push_back(std::move(result)); }
    void askFolderName(QString parentName, std::function<void(QString)> named) override
    {
        asked.push_back(parentName);
        answer = std::move(named);
    }

    int closes = 0;
    std::vector<MovedToFolder> finished;
    QStringList asked;
    // Holds the latest name request alone: asking again replaces the callback, so a test answers
    // one request before it makes the next.
    std::function<void(QString)> answer;
};

// Two layers share one library here. Models get `refusing`, which wraps `client` and can turn
// moves down, while `folder()`, `video()` and `folderOf()` talk to `client` directly, so set-up
// and checks don't pass through the refusing layer.
class MoveToFolderViewModelTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        library->start();
        client->start();
        openAs(accountA);
        // Creating folders waits until the client reports the library as loaded. A failed ASSERT
        // in SetUp also keeps the test body from running against a half-built tree.
        ASSERT_TRUE(runtime::test::runUntil([&] { return client->state().phase == LibraryState::Phase::loaded(); }));
        // Your videos: Alps (Day 1 (Morning)), Zoo, the video "Top"; Alps holds "Hike" and "Lake",
        // Zoo holds "Lion".
        alps = folder(QStringLiteral("Alps"), std::nullopt);
        // Parents come before children, because each nested folder or video needs the id that the
        // earlier call returned.
        day = folder(QStringLiteral("Day 1"), alps);
        morning = folder(QStringLiteral("Morning"), day);
        zoo = folder(QStringLiteral("Zoo"), std::nullopt);
        top = video(QStringLiteral("Top"), std::nullopt);
        hike = video(QStringLiteral("Hike"), alps);
        lake = video(QStringLiteral("Lake"), alps);
        lion = video(QStringLiteral("Lion"), zoo);
        // The tests compare against the client's own state, so they begin only once all four
        // folders and four videos have shown up there.
        ASSERT_TRUE(runtime::test::runUntil(
            [&] { return client->state().folders.size() == 4 && client->state().projects.size() == 4; }));
    }

    QString folder(const QString& name, std::optional<QString> parent)
    {
        // The lambda can capture the arguments by reference because `runTask` comes back only with
        // the finished result, while they are still alive.
        return runtime::test::runTask([&] { return client->createFolder(name, parent); }).id;
    }
    QString video(const QString& name, std::optional<QString> folderId)
    {
        return runtime::test::runTask([&] { return client->createProject(name, folderId); }).id;
    }

    // Builds and starts a model wired to the recording router. Haptics land in `played` and
    // notices in `said`, both shared by every model a test makes, so counts add up over the whole
    // test.
    std::shared_ptr<MoveToFolderViewModel> model(FolderMoveSubject subject)
    {
        auto made = MoveToFolderViewModel::create(std::move(subject), refusing, router,
                                                  [this](PelloraHaptic haptic) { played.push_back(haptic); });
        made->start();
        // The subscription is stored in the fixture so that it outlives this function and later
        // notices still reach `said`.
        notices.push_back(made->notices().sink([this](const QString& text) { said << text; }));
        return made;
    }

    // "name@depth" with "+here" and "+inside" marks, one per row.
    static QStringList marks(const MoveToFolderViewModel::State& state)
    {
        QStringList out;
        for (const Row& row : state.rows)
            out << row.name + QLatin1Char('@') + QString::number(row.depth) + (row.isHere ? QStringLiteral("+here") : QString())
                       + (row.isInside ? QStringLiteral("+inside") : QString());
        return out;
    }

    // An outer nullopt would be ambiguous, since it already means the top level. A video that
    // isn't in the state therefore gives "missing", and can't pass for one that was moved to the
    // top.
    std::optional<QString> folderOf(const QString& videoId) const
    {
        for (const auto& video : client->state().projects)
            if (video.id == videoId)
                return video.folderId;
        return QStringLiteral("missing");
    }

    // Must be declared before `refusing`, whose initializer uses it. The clock handed in always
    // gives the same time, so nothing here depends on when the test runs.
    std::shared_ptr<SyncedLibraryClient> client = SyncedLibraryClient::create(
        library, [] { return QDateTime(QDate(2026, 3, 5), QTime(9, 0), QTimeZone::utc()); });
    // The synced client, with moves refused while the test asks.
    std::shared_ptr<FakeLibrary> refusing = std::make_shared<FakeLibrary>(client);
    std::shared_ptr<RecordingRouter> router = std::make_shared<RecordingRouter>();
    std::vector<PelloraHaptic> played;
    QStringList said;
    // Declared after `said`, so the subscriptions are destroyed before the list their sinks write
    // to.
    std::vector<runtime::AnyCancellable> notices;
    QString alps, day, morning, zoo, top, hike, lake, lion;
};

// A row is "here" when the whole subject already sits in it, and "inside" when it is the moved
// folder or lies beneath it. Moving Day 1 marks Alps as here, and Day 1 and Morning as inside.
// Videos from different folders mark nothing. An unknown video counts in the title but not in the
// marks: "gone" with Lion reads "Move 2 videos" and still marks Zoo.
TEST_F(MoveToFolderViewModelTest, RowsMarkThePlacesThatCannotTakeTheSubject)
{
    struct Case {
        const char* what;
        FolderMoveSubject subject;
        QString title;
        QStringList rows;
    };
    const std::vector<Case> cases{
        {"one video at the top level", FolderMoveSubject::videos({top}), QStringLiteral("Move “Top”"),
         {"Your videos@0+here", "Alps@1", "Day 1@2", "Morning@3", "Zoo@1"}},
        {"two videos of one folder", FolderMoveSubject::videos({hike, lake}), QStringLiteral("Move 2 videos"),
         {"Your videos@0", "Alps@1+here", "Day 1@2", "Morning@3", "Zoo@1"}},
        {"videos of two folders", FolderMoveSubject::videos({hike, lion, top}), QStringLiteral("Move 3 videos"),
         {"Your videos@0", "Alps@1", "Day 1@2", "Morning@3", "Zoo@1"}},
        {"a missing video has no say", FolderMoveSubject::videos({QStringLiteral("gone"), lion}),
         QStringLiteral("Move 2 videos"), {"Your videos@0", "Alps@1", "Day 1@2", "Morning@3", "Zoo@1+here"}},
        {"a top-level folder", FolderMoveSubject::folder(alps), QStringLiteral("Move “Alps”"),
         {"Your videos@0+here", "Alps@1+inside", "Day 1@2+inside", "Morning@3+inside", "Zoo@1"}},
        {"a nested folder", FolderMoveSubject::folder(day), QStringLiteral("Move “Day 1”"),
         {"Your videos@0", "Alps@1+here", "Day 1@2+inside", "Morning@3+inside", "Zoo@1"}},
        {"a missing folder", FolderMoveSubject::folder(QStringLiteral("gone")), QStringLiteral("Move “”"),
         {"Your videos@0+here", "Alps@1", "Day 1@2", "Morning@3", "Zoo@1"}},
    };
    for (const Case& c : cases) {
        // Each case gets its own model over the same tree. No case moves anything, so the order of
        // the cases doesn't matter.
        const auto made = model(c.subject);
        EXPECT_EQ(made->state().title, c.title) << c.what;
        EXPECT_EQ(marks(made->state()), c.rows) << c.what;
    }
}

TEST_F(MoveToFolderViewModelTest, OnlyAPlaceThatCanTakeTheSubjectIsPicked)
{
    const auto made = model(FolderMoveSubject::folder(day));
    EXPECT_EQ(MoveToFolderViewModel::moveTitle(made->state()), QStringLiteral("Move"));
    // One example of each kind of refusal for Day 1: its present parent Alps, the folder itself,
    // Morning beneath it, and an id that has no row.
    for (const std::optional<QString>& refused : {std::optional<QString>(alps), std::optional<QString>(day),
                                                  std::optional<QString>(morning), std::optional<QString>(QStringLiteral("x"))})
        made->pick(refused);
    EXPECT_FALSE(made->state().picked);
    EXPECT_TRUE(played.empty());

    // Here nullopt is a real choice, the top level. That is why `picked` is tested for presence
    // first and its `folderId` separately: no pick and a pick of the top level are different
    // states.
    made->pick(std::nullopt);
    ASSERT_TRUE(made->state().picked);
    EXPECT_EQ(MoveToFolderViewModel::moveTitle(made->state()), QStringLiteral("Move to Your videos"));
    made->pick(morning);
    EXPECT_EQ(made->state().picked->folderId, std::nullopt) << "an inside row leaves the pick as it was";
    // One haptic for six calls to `pick`: the five refused ones stay silent.
    EXPECT_EQ(played, std::vector<PelloraHaptic>{PelloraHaptic::pick});
}

TEST_F(MoveToFolderViewModelTest, AFinishedMoveHandsBackWhereEachVideoCameFrom)
{
    const auto made = model(FolderMoveSubject::videos({lion, top}));
    made->pick(alps);
    made->move();
    // Called with no turn of the event loop since `move()`, so the phase must already have changed
    // inside that call for the cancel to be ignored.
    made->cancel();
    EXPECT_EQ(made->state().phase, Phase::moving);
    EXPECT_EQ(router->closes, 0) << "a running move cannot be cancelled";
    ASSERT_TRUE(runtime::test::runUntil([&] { return !router->finished.empty(); }));
    // Items keep the order of the subject, each with the folder it left: Lion came from Zoo, and
    // Top from the top level, hence nullopt.
    EXPECT_EQ(router->finished.front(),
              (MovedToFolder{.folderId = alps, .name = QStringLiteral("Alps"),
                             .items = {MovedToFolder::Item::video(lion, zoo), MovedToFolder::Item::video(top, std::nullopt)}}));
    EXPECT_EQ(refusing->moveCalls, 1) << "one call for the whole subject";
    // The hand-off to the router doesn't show that the client's state has caught up, so the new
    // folders are waited for separately.
    ASSERT_TRUE(runtime::test::runUntil([&] { return folderOf(lion) == alps && folderOf(top) == alps; }));
}

TEST_F(MoveToFolderViewModelTest, AFailedMoveSaysWhyOnceAndCanBeTriedAgain)
{
    // Only the first move is refused, which lets the second `move()` below go through with the
    // same model and the same pick.
    refusing->refusedMoves = 1;
    const auto made = model(FolderMoveSubject::videos({top}));
    made->pick(zoo);
    made->move();
    // `move()` leaves the picking phase at once, so this wait can't be met before the refusal has
    // come back.
    ASSERT_TRUE(runtime::test::runUntil([&] { return made->state().phase == Phase::picking; }));
    EXPECT_EQ(said, QStringList{PelloraCore::message(APIFailure::server(500))});
    EXPECT_TRUE(router->finished.empty());
    ASSERT_TRUE(made->state().picked);
    EXPECT_EQ(made->state().picked->folderId, zoo);
    // Five rows are the top level and the four folders: a failed move takes nothing off the list.
    EXPECT_EQ(made->state().rows.size(), 5u);

    made->move();
    ASSERT_TRUE(runtime::test::runUntil([&] { return !router->finished.empty(); }));
    EXPECT_EQ(said.size(), 1);
    ASSERT_TRUE(runtime::test::runUntil([&] { return folderOf(top) == zoo; }));
}

TEST_F(MoveToFolderViewModelTest, ANewFolderIsMadeUnderThePickedRowAndPicked)
{
    const auto made = model(FolderMoveSubject::videos({hike}));
    made->askFolderName();
    // Nothing is picked yet, so the new folder is offered under the top level.
    ASSERT_EQ(router->asked, QStringList{QStringLiteral("Your videos")});
    router->answer(QStringLiteral("Beach"));
    // The folder is created asynchronously, and `picked` is empty until then, so it is tested
    // before its name is read.
    ASSERT_TRUE(runtime::test::runUntil([&] { return made->state().picked && made->state().picked->name == "Beach"; }));
    EXPECT_EQ(made->state().picked->depth, 1) << "at the top level";
    EXPECT_EQ(made->state().phase, Phase::picking);

    made->pick(zoo);
    made->askFolderName();
    EXPECT_EQ(router->asked.back(), QStringLiteral("Zoo"));
    made->pick(alps);
    router->answer(QStringLiteral("Cubs")); // under the row picked when asked
    ASSERT_TRUE(runtime::test::runUntil([&] { return made->state().picked && made->state().picked->name == "Cubs"; }));
    // Zoo is at depth 1, so a folder made under it is at depth 2.
    EXPECT_EQ(made->state().picked->depth, 2);
    // A local copy, so that both iterators below belong to one list that outlives them.
    const auto folders = client->state().folders;
    const auto cubs = std::find_if(folders.begin(), folders.end(), [](const VideoFolder& f) { return f.name == "Cubs"; });
    ASSERT_NE(cubs, folders.end());
    EXPECT_EQ(cubs->parentId, zoo);
}

TEST_F(MoveToFolderViewModelTest, APickedFolderThatGoesAwayIsUnpicked)
{
    const auto made = model(FolderMoveSubject::videos({top}));
    made->pick(zoo);
    ASSERT_TRUE(made->state().picked);
    // Deleted through the client and not the model, so the model can learn of it only from the
    // library's state.
    runtime::test::runTask([&] { return client->deleteFolder(zoo); });
    // Four rows are left of five. The pick is read straight after, so it has to be cleared by the
    // time the rows have changed.
    ASSERT_TRUE(runtime::test::runUntil([&] { return made->state().rows.size() == 4; }));
    EXPECT_FALSE(made->state().picked);
    made->move();
    EXPECT_EQ(made->state().phase, Phase::picking) << "nothing to move to";
}

} // namespace
