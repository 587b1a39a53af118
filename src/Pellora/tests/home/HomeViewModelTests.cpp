// The home model over real library files synced with the stand-in: the sections it
// derives, search and picking, rename and delete through the prompts, new folders, drops
// that show at once and give way to the library, failures, and undo.

#include "Pellora/home/HomeViewModel.h"
#include "Pellora/synced/SyncedLibraryClient.h"
#include "Pellora/testing/FakeLibrary.h"
#include "Pellora/tests/home/HomeStores.h"
#include "Pellora/tests/LibraryFixture.h"
#include "Pellora/home/main/FolderTexts.h"
#include "PelloraCore/values/FailureTexts.h"

#include <map>

using namespace Pellora;
using namespace Pellora::testing;
using RUZadedaDUR::APIFailure;
using Notice = HomeViewModel::Notice;
using Click = HomeViewModel::Click;
using Item = MovedToFolder::Item;

namespace {

// Holds the builds given to it until the test runs them.
class HeldBuilds final : public runtime::Executor {
public:
    void enqueue(runtime::Job job) override { jobs.push_back(std::move(job)); }
    // Reporting that the caller is not on this executor means code that asks is sent through
    // enqueue, so the test decides when the work runs.
    bool isCurrent() const override { return false; }
    void runAll()
    {
        // The list is taken out before the loop. A job that enqueues another while it runs adds to
        // the fresh `jobs`, which waits for the next runAll instead of changing the vector being
        // walked.
        for (auto& job : std::exchange(jobs, {}))
            job();
    }
    // Jobs not yet run, in the order they came. Its size is what the tests read to tell whether a
    // build is on its way.
    std::vector<runtime::Job> jobs;
};

// Stands in for the screen's navigation: every request is written down as text, with its arguments
// after a colon or a bar, and the callbacks are kept. A test then plays the user by calling the
// kept callback, or leaves it uncalled, which is the same as closing the prompt.
class HomeRecordingRouter final : public HomeRouting {
public:
    void openFolder(const QString& id) override { opened << QStringLiteral("folder:") + id; }
    void leave() override { ++leaves; }
    void askName(QString title, QString current, std::function<void(QString)> completion) override
    {
        prompts << title + QStringLiteral("|") + current;
        save = std::move(completion);
    }
    void confirm(QString title, QString message, QString actionTitle, std::function<void()> action) override
    {
        prompts << title + QStringLiteral("|") + message + QStringLiteral("|") + actionTitle;
        confirmAction = std::move(action);
    }
    void openEdit(const QString& id) override { opened << QStringLiteral("edit:") + id; }
    void openLibrary() override { opened << QStringLiteral("library"); }
    void openVideo(const QString& id) override { opened << QStringLiteral("video:") + id; }
    // No folder means the top of the library, recorded as `make:top`, so that it differs from
    // every request made with an id.
    void makeVideo(const std::optional<QString>& folderId) override
    {
        opened << QStringLiteral("make:") + folderId.value_or(QStringLiteral("top"));
    }
    void renameFolder(QString current, std::function<void(QString)> completion) override
    {
        prompts << QStringLiteral("renameFolder|") + current;
        save = std::move(completion);
    }
    void newFolder(QString location, std::function<void(QString)> completion) override
    {
        prompts << QStringLiteral("newFolder|") + location;
        save = std::move(completion);
    }
    void newFolderForDrop(QStringList names, std::function<void(QString)> completion) override
    {
        prompts << QStringLiteral("newFolderForDrop|") + names.join(QLatin1Char(','));
        save = std::move(completion);
    }
    // The subject and the callback are kept without any move being made. The test reports a
    // finished move itself through `finishSheet`.
    void moveToFolder(FolderMoveSubject subject, std::function<void(MovedToFolder)> moved) override
    {
        sheets.push_back(std::move(subject));
        finishSheet = std::move(moved);
    }

    QStringList opened, prompts;
    int leaves = 0;
    // Shared by the four prompts that ask for a name, so each new prompt replaces the callback of
    // the one before. Answer a prompt before causing the next; calling this before any prompt
    // throws std::bad_function_call.
    std::function<void(QString)> save;
    std::function<void()> confirmAction;
    std::vector<FolderMoveSubject> sheets;
    std::function<void(MovedToFolder)> finishSheet;
};

// The text expected in the notice of a scripted failure. It comes from the shared message
// function, so a change of wording there does not break these tests.
QString homeServerText() { return PelloraCore::message(APIFailure::server(500)); }

// Runs the home model against a real synced library and fake stores for clips, overlays and edits.
// The model writes through `scripted`, which wraps `client` and can record or fail calls, while
// the tests create their data and check results on `client` directly. A successful write therefore
// reaches both, and every notice lands in `said`.
class HomeViewModelTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        library->start();
        client->start();
        // The account must be open and its library loaded before any folder or video is created;
        // the wait is asserted, so a library that fails to load ends the setup here.
        openAs(accountA);
        ASSERT_TRUE(runtime::test::runUntil([&] { return client->state().phase == LibraryState::Phase::loaded(); }));
        // Your videos: F (holding G and the video b) and the video a.
        f = folder(QStringLiteral("F"), std::nullopt);
        // G is created inside F, so F's id has to exist first; the same holds for b below.
        g = folder(QStringLiteral("G"), f);
        a = video(QStringLiteral("a"), std::nullopt);
        b = video(QStringLiteral("b"), f);
        settle();
    }

    QString folder(const QString& name, std::optional<QString> parent)
    {
        const QString id = runtime::test::runTask([&] { return client->createFolder(name, parent); }).id;
        // The create call can finish before the client's state shows the folder. Waiting here lets
        // a test use the id at once, in a model or as a parent.
        runtime::test::runUntil([&] { return client->state().folder(id).has_value(); });
        return id;
    }
    QString video(const QString& name, std::optional<QString> folderId)
    {
        const QString id = runtime::test::runTask([&] { return client->createProject(name, folderId); }).id;
        runtime::test::runUntil([&] { return client->state().project(id).has_value(); });
        return id;
    }
    // Lets queued deliveries between the stores and the model run. It suits changes already under
    // way; where a sync decides the timing, the tests use runUntil on the result instead.
    void settle() { runtime::test::drainEvents(6); }

    // Creates and starts a model for one place, the top when `folderId` is empty, and returns once
    // its first deliveries have run. With `builds` given, the state stays unbuilt until the test
    // runs the held jobs.
    std::shared_ptr<HomeViewModel> model(std::optional<QString> folderId, HomeLayout layout,
                                         std::shared_ptr<runtime::Executor> builds = nullptr)
    {
        // The clock function copies `now` at this moment, so the model's time stands still and
        // texts such as "5 min ago" come out the same on every run. The last dependency, a timer
        // clock, is left empty here.
        auto made = HomeViewModel::create(std::move(folderId), layout,
                                          {scripted, clips, overlays, edits, router, defaults, [now = now] { return now; }, {}},
                                          std::move(builds));
        made->start();
        // The subscription is kept by the fixture, not by the model's caller. With several models
        // in one test, the notices of all of them arrive in the same `said`.
        tokens.push_back(made->notices().sink([this](const Notice& notice) { said.push_back(notice); }));
        settle();
        return made;
    }

    std::optional<QString> folderOf(const QString& videoId) const
    {
        if (const auto video = client->state().project(videoId))
            return video->folderId;
        // An empty result already means the top level, so an absent video needs a value of its
        // own. Otherwise a deleted video would pass a check that it was moved back to the top.
        return QStringLiteral("missing");
    }
    static QStringList videoNames(const HomeViewModel::State& state)
    {
        QStringList out;
        for (const auto& item : state.videos)
            out << item.project.name;
        return out;
    }
    // Writes each folder as name, videos and subfolders. F with the video b and the folder G reads
    // "F 1v 1f", so one string comparison covers both the order and the counts.
    static QStringList folderRows(const HomeViewModel::State& state)
    {
        QStringList out;
        for (const auto& item : state.folders)
            out << QStringLiteral("%1 %2v %3f").arg(item.folder.name).arg(item.videos).arg(item.folders);
        return out;
    }

    // A finished edit with its video in `group`. The duration is left out unless given, because an
    // edit without a length is a case of its own, and the time stays text so that a test can pass
    // one that does not parse.
    static PelloraCore::Edit edit(QString id, std::optional<QString> group, QString updatedAt,
                                  std::optional<double> duration = std::nullopt)
    {
        PelloraCore::Edit out;
        out.id = id;
        out.name = QStringLiteral("Edit ") + id;
        out.state = PelloraCore::EditState::ready;
        out.groupId = std::move(group);
        out.updatedAt = std::move(updatedAt);
        out.durationSeconds = duration;
        // The clip id is derived from the edit's, so a poster can be traced to its edit: e3 gives
        // c-e3.
        out.clipIds = {QStringLiteral("c-") + id};
        return out;
    }
    // A clip without a video is a stray one, which is what brings up the library row.
    static HomeViewModel::Clip clip(QString id, std::optional<QString> videoId)
    {
        HomeViewModel::Clip out;
        out.id = std::move(id);
        out.projectId = std::move(videoId);
        return out;
    }

    // Declared before `scripted`, whose initializer wraps it; members are initialized in the order
    // they are declared.
    std::shared_ptr<SyncedLibraryClient> client = SyncedLibraryClient::create(
        library, [] { return QDateTime(QDate(2026, 3, 5), QTime(9, 0), QTimeZone::utc()); });
    // The synced client, with the refused folder moves the test's own.
    std::shared_ptr<FakeLibrary> scripted = [this] {
        auto over = std::make_shared<FakeLibrary>(client);
        over->ownsRefusals = true;
        return over;
    }();
    std::shared_ptr<FakeClipsStore> clips = std::make_shared<FakeClipsStore>();
    std::shared_ptr<Pellora::testing::FakeOverlaysClient> overlays = homeOverlays();
    std::shared_ptr<YDAutoEdits::test::FakeEditsClient> edits =
        std::make_shared<YDAutoEdits::test::FakeEditsClient>();
    std::shared_ptr<HomeRecordingRouter> router = std::make_shared<HomeRecordingRouter>();
    std::shared_ptr<defaults::InMemoryStore> defaults = std::make_shared<defaults::InMemoryStore>();
    // 15:00 UTC on 5 March, as local time. The edits' times in the tests are UTC text, so 14:55Z
    // is five minutes ago in any time zone.
    QDateTime now = QDateTime(QDate(2026, 3, 5), QTime(15, 0), QTimeZone::utc()).toLocalTime();
    std::vector<Notice> said;
    // Declared after `said`, so it is destroyed first and no subscription outlives the list it
    // writes to.
    std::vector<runtime::AnyCancellable> tokens;
    QString f, g, a, b;
};

} // namespace

// Checks the same library from the top and from inside F in both layouts. The stack lists the
// folders of the place, while the sidebar layout leaves that list empty; the videos and the folder
// name do not depend on the layout.
TEST_F(HomeViewModelTest, SectionsFollowThePlaceAndTheLayout)
{
    struct Case {
        bool inF;
        HomeLayout layout;
        QStringList folders;
        QStringList videos;
        std::optional<QString> folderName;
    };
    const std::vector<Case> cases = {
        {false, HomeLayout::stack, {QStringLiteral("F 1v 1f")}, {QStringLiteral("a")}, std::nullopt},
        {true, HomeLayout::stack, {QStringLiteral("G 0v 0f")}, {QStringLiteral("b")}, QStringLiteral("F")},
        {false, HomeLayout::sidebar, {}, {QStringLiteral("a")}, std::nullopt},
        {true, HomeLayout::sidebar, {}, {QStringLiteral("b")}, QStringLiteral("F")},
    };
    for (const Case& c : cases) {
        auto home = model(c.inF ? std::optional<QString>(f) : std::nullopt, c.layout);
        const auto state = home->state();
        EXPECT_EQ(folderRows(state), c.folders) << c.inF;
        EXPECT_EQ(videoNames(state), c.videos) << c.inF;
        EXPECT_EQ(state.folderName, c.folderName);
        EXPECT_EQ(state.phase, LibraryState::Phase::loaded());
        EXPECT_FALSE(state.library) << "two videos with nothing stray give no library row";
    }
    // No tip was shown or dismissed in this test, yet it counts as seen: the models above ran over
    // a library that already has folders.
    EXPECT_EQ(defaults->value<bool>(QStringLiteral("home.folderTipSeen")), true);
}

TEST_F(HomeViewModelTest, LibraryRowShowsForStrayFootageAndEditsAndCarriesTheCounts)
{
    auto home = model(std::nullopt, HomeLayout::stack);
    ASSERT_FALSE(home->state().library);

    // c2 belongs to no video, and that is what makes the row appear. The text still counts all the
    // footage, c1 included, hence 2 clips.
    clips->setAll({clip(QStringLiteral("c1"), a), clip(QStringLiteral("c2"), std::nullopt)});
    settle();
    EXPECT_EQ(home->state().library, QStringLiteral("2 clips"));
    // The store now holds one clip but is still loading, so its count is not final and the earlier
    // 2 clips must stay instead of dropping to 1 for a moment.
    clips->setAll({clip(QStringLiteral("c1"), a)}, PelloraCore::ClipPages::Phase::loading());
    settle();
    EXPECT_EQ(home->state().footage, QStringLiteral("2 clips")) << "a reload keeps the last count";
    // A failed load with no clips leaves no count to show, unlike the reload above.
    clips->setAll({}, PelloraCore::ClipPages::Phase::failed(QStringLiteral("Offline")));
    settle();
    EXPECT_FALSE(home->state().footage);
    EXPECT_FALSE(home->state().library) << "no stray clip now, and every edit belongs to a video";

    // The edit's group matches no video, so the edit is a stray and brings the row back. With
    // neither clips nor overlays to count, the row falls back to its general text.
    edits->publish(loadedEdits({edit(QStringLiteral("e1"), QStringLiteral("gone"), QStringLiteral("2026-03-05T14:00:00Z"))}));
    settle();
    EXPECT_EQ(home->state().library, QStringLiteral("Footage, overlays and every version"));
    OverlaysState withOverlay = OverlaysState::initial();
    // One default overlay is enough, since the row's text uses just how many there are.
    withOverlay.overlays.resize(1);
    overlays->subject.send(withOverlay);
    settle();
    EXPECT_EQ(home->state().library, QStringLiteral("1 overlay"));

    edits->publish(loadedEdits({}));
    // This is the third video in the whole library after a and b. The one in F counts too,
    // although the top level lists just a and c.
    video(QStringLiteral("c"), std::nullopt);
    settle();
    EXPECT_TRUE(home->state().library) << "a third video shows the row";
}

TEST_F(HomeViewModelTest, VideoDetailsFollowTheirVersions)
{
    auto home = model(std::nullopt, HomeLayout::stack);
    // a is the one video at the top, so the front of the list is a. The item is returned by value,
    // and each call reads the state as it is then.
    const auto detailOfA = [&] { return home->state().videos.front(); };

    // Still paging: no versions count, the clip count stands in.
    edits->publish(loadedEdits({edit(QStringLiteral("e1"), a, QStringLiteral("2026-03-05T14:55:00Z"), 12)}, {},
                     PelloraCore::EditsCursor{QStringLiteral("k"), QStringLiteral("e1")}));
    settle();
    // The cursor says more edits are to come, so the number of versions is unknown and stays
    // empty, although one edit of a has already arrived.
    EXPECT_EQ(detailOfA().versions, std::nullopt);
    EXPECT_EQ(detailOfA().detail, QStringLiteral("No clips yet"));

    auto failed = edit(QStringLiteral("e2"), a, QStringLiteral("2026-03-05T14:00:00Z"), 30);
    failed.state = PelloraCore::EditState::failed;
    edits->publish(loadedEdits({failed}));
    settle();
    // Zero differs from the empty value above: every edit is loaded now, and the failed one does
    // not count as a version. The detail reads the same in both cases.
    EXPECT_EQ(detailOfA().versions, 0);
    EXPECT_EQ(detailOfA().detail, QStringLiteral("No clips yet"));

    // Each text takes a different edit. e3 is the newest, at 14:55 against 15:00, but has no
    // length; e4 gives 75 seconds, shown as 1:15; e5 has a length but a time that does not parse,
    // so its 9 seconds must not win. All three count as versions.
    edits->publish(loadedEdits({edit(QStringLiteral("e3"), a, QStringLiteral("2026-03-05T14:55:00Z")),
                      edit(QStringLiteral("e4"), a, QStringLiteral("2026-03-05T12:00:00Z"), 75),
                      edit(QStringLiteral("e5"), a, QStringLiteral("not a date"), 9)}));
    settle();
    EXPECT_EQ(detailOfA().versions, 3);
    EXPECT_EQ(detailOfA().detail, QStringLiteral("5 min ago"));
    EXPECT_EQ(detailOfA().length, QStringLiteral("1:15")) << "the newest edit that has a length";
    ASSERT_TRUE(home->state().continueEditing);
    EXPECT_EQ(home->state().continueEditing->editId, QStringLiteral("e3"));
    // The poster is the clip of the edit being continued, here e3's own, not one from the footage
    // store, which is empty.
    EXPECT_EQ(home->state().continueEditing->posterClipId, QStringLiteral("c-e3"));
}

TEST_F(HomeViewModelTest, CoversAndTimesFollowEachRebuild)
{
    auto home = model(std::nullopt, HomeLayout::sidebar);
    const auto a2 = video(QStringLiteral("a2"), std::nullopt);
    // The pointer reaches into the model's current state, and a rebuild may replace that. Look the
    // item up again after each settle instead of keeping it.
    const auto itemOf = [&](const QString& id) -> const HomeViewModel::VideoItem* {
        for (const auto& item : home->state().videos)
            if (item.project.id == id)
                return &item;
        return nullptr;
    };
    const auto coverOf = [&](const QString& id) -> std::optional<QString> {
        const auto* item = itemOf(id);
        return item && item->cover ? std::optional<QString>(item->cover->id) : std::nullopt;
    };
    struct Case {
        const char* what;
        std::vector<HomeViewModel::Clip> clips;
        std::optional<QString> coverOfA;
        std::optional<QString> coverOfA2;
    };
    // The order of the store's list decides. In the first case a has c1 and c3 and takes c1; in
    // the second c1 is gone, so the cover must move on to c3. c0 belongs to b inside F, which this
    // screen does not list.
    const std::vector<Case> cases{
        {"the first clip of each video", {clip("c0", b), clip("c1", a), clip("c2", a2), clip("c3", a)}, "c1", "c2"},
        {"a video without clips has none", {clip("c3", a), clip("c9", std::nullopt)}, "c3", std::nullopt},
        {"no footage, no covers", {}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        clips->setAll(c.clips);
        settle();
        ASSERT_EQ(home->state().videos.size(), 2u) << c.what;
        EXPECT_EQ(coverOf(a), c.coverOfA) << c.what;
        EXPECT_EQ(coverOf(a2), c.coverOfA2) << c.what;
    }

    // One edit whose time changes between rebuilds reads its new time each time.
    const std::vector<std::pair<QString, QString>> times{{QStringLiteral("2026-03-05T14:55:00Z"), QStringLiteral("5 min ago")},
                                                         {QStringLiteral("2026-03-04T10:00:00Z"), QStringLiteral("Yesterday")},
                                                         {QStringLiteral("2026-03-05T14:55:00Z"), QStringLiteral("5 min ago")}};
    for (const auto& [updatedAt, detail] : times) {
        // The edit keeps its id and just its time changes, then goes back to the first value. Text
        // remembered by id alone would show the previous time here.
        edits->publish(loadedEdits({edit(QStringLiteral("e1"), a, updatedAt)}));
        settle();
        ASSERT_TRUE(itemOf(a));
        EXPECT_EQ(itemOf(a)->detail, detail) << updatedAt.toStdString();
    }
}

// The rows a state's videos show as: one item each in order (a repeated video once, at
// its first place) and, against the state before, the places whose video changed while
// the same videos show in the same order.
TEST(HomeVideoRowsTest, RowsIndexTheVideosAndTellWhatChangedAgainstTheStateBefore)
{
    // Builds a state with its rows filled in, as a state that serves as `before` needs its own
    // rows for the comparison. Names differ from ids so that a rename can be told from another
    // video.
    const auto state = [](std::vector<std::pair<QString, QString>> videos) {
        auto out = std::make_shared<HomeViewModel::State>();
        for (auto& [id, name] : videos) {
            HomeViewModel::VideoItem item;
            item.project.id = id;
            item.project.name = name;
            out->videos.push_back(std::move(item));
        }
        out->rows = HomeViewModel::videoRows(*out, nullptr);
        return out;
    };
    const auto before = state({{"a", "A"}, {"b", "B"}, {"c", "C"}});
    struct Case {
        const char* name;
        std::shared_ptr<const HomeViewModel::State> before;
        std::shared_ptr<HomeViewModel::State> now;
        std::vector<QString> items;
        bool sameVideos;
        std::vector<std::size_t> changed;
    };
    // `changed` is filled when the same videos show in the same order, as in the rename, where b
    // at place 1 is reported. With another order or another number of videos, `sameVideos` is
    // false and the list stays empty.
    const std::vector<Case> cases{
        {"no state before", nullptr, state({{"a", "A"}, {"b", "B"}}), {"video:a", "video:b"}, false, {}},
        {"one renamed", before, state({{"a", "A"}, {"b", "Bee"}, {"c", "C"}}), {"video:a", "video:b", "video:c"}, true, {1}},
        {"another order", before, state({{"b", "B"}, {"a", "A"}, {"c", "C"}}), {"video:b", "video:a", "video:c"}, false, {}},
        {"one more", before, state({{"a", "A"}, {"b", "B"}, {"c", "C"}, {"d", "D"}}),
         {"video:a", "video:b", "video:c", "video:d"}, false, {}},
        {"a repeat", nullptr, state({{"a", "A"}, {"a", "A2"}, {"b", "B"}, {"a", "A3"}, {"c", "C"}}),
         {"video:a", "video:b", "video:c"}, false, {}},
    };
    for (const Case& c : cases) {
        const auto rows = HomeViewModel::videoRows(*c.now, c.before);
        EXPECT_EQ(rows->items.items(), c.items) << c.name;
        EXPECT_EQ(rows->sameVideos, c.sameVideos) << c.name;
        EXPECT_EQ(rows->changed, c.changed) << c.name;
        for (std::size_t i = 0; i < c.now->videos.size(); ++i) {
            const QString& id = c.now->videos[i].project.id;
            const auto first = std::find_if(c.now->videos.begin(), c.now->videos.end(),
                                            [&](const auto& video) { return video.project.id == id; });
            // A place counts positions in the state's videos, not rows. In the repeat case a
            // stands at 0, 1 and 3, b at 2 and c at 4, so video:c answers 4 although it is the
            // third row.
            EXPECT_EQ(rows->videoPlace(QStringLiteral("video:") + id), std::size_t(first - c.now->videos.begin()))
                << c.name << ": the first of an id";
        }
        EXPECT_EQ(rows->videoPlace(QStringLiteral("video:missing")), std::nullopt) << c.name;
        // The state before is held weakly, so a chain of rebuilds does not keep every older state
        // alive. It can be locked here because the case still owns it; without a state before, the
        // lock gives null.
        EXPECT_EQ(rows->before.lock(), c.before) << c.name;
    }
}

TEST_F(HomeViewModelTest, SearchFiltersVideosOnlyAndHidesContinueEditing)
{
    video(QStringLiteral("Café Trip"), std::nullopt);
    video(QStringLiteral("Take 10"), std::nullopt);
    edits->publish(loadedEdits({edit(QStringLiteral("e1"), a, QStringLiteral("2026-03-05T14:00:00Z"))}));
    auto home = model(std::nullopt, HomeLayout::stack);
    ASSERT_TRUE(home->state().continueEditing);

    int published = 0;
    auto token = home->statePublisher().sink([&](const HomeViewModel::State&) { ++published; });
    // Drops whatever arrived on subscribing, so the count below covers the searches alone.
    published = 0;
    home->setQuery(QStringLiteral("CAFE"));
    // The match ignores case and accents: CAFE finds Café Trip.
    EXPECT_EQ(videoNames(home->state()), QStringList{QStringLiteral("Café Trip")});
    EXPECT_EQ(folderRows(home->state()), QStringList{QStringLiteral("F 1v 1f")}) << "folders are never filtered";
    EXPECT_FALSE(home->state().continueEditing);
    // The count is compared with itself and not with a fixed number, so the test does not depend
    // on how often one search publishes.
    const int afterSearch = published;
    home->setQuery(QStringLiteral("CAFE"));
    EXPECT_EQ(published, afterSearch) << "the same text does not rebuild";
    home->setQuery(QString());
    EXPECT_EQ(videoNames(home->state()).size(), 3);
}

TEST_F(HomeViewModelTest, StoreChangesBuildOneAtATimeAndASearchWinsOverABuildOnItsWay)
{
    auto builds = std::make_shared<HeldBuilds>();
    auto home = model(std::nullopt, HomeLayout::sidebar, builds);
    // The first build is held like the others, so without this run the model would have no videos
    // to show.
    builds->runAll();
    settle();
    ASSERT_EQ(videoNames(home->state()), (QStringList{QStringLiteral("a")}));
    // Offline, so that the service's answers to the sync's pushes of the new videos do not
    // change the library once more at a step of its own choosing.
    systemNetwork->subject.send(YDPlatformInterface::NetworkReachabilityState::offline);
    settle();

    // Two changes while a build is on its way: the second waits, then is built once.
    video(QStringLiteral("Café Trip"), std::nullopt);
    // The new video reached the stores and started one build, which now sits in the queue with the
    // library as it was at this point.
    ASSERT_EQ(builds->jobs.size(), 1u);
    video(QStringLiteral("Take 10"), std::nullopt);
    EXPECT_EQ(builds->jobs.size(), 1u);
    EXPECT_EQ(videoNames(home->state()).size(), 1) << "nothing shows before its build is back";

    // A search builds at once with every video the stores hold; the build begun before
    // it (without the search) is dropped when it comes back.
    home->setQuery(QStringLiteral("CAFE"));
    // No held job was run before this check, so a search does not wait for the executor. It also
    // covers the two videos whose builds have not come back.
    EXPECT_EQ(videoNames(home->state()), QStringList{QStringLiteral("Café Trip")});
    builds->runAll();
    settle();
    // The returning build was begun without a search. Had it been accepted, the full list would
    // have replaced the search result.
    EXPECT_EQ(videoNames(home->state()), QStringList{QStringLiteral("Café Trip")});
    // The waiting values are built next, with the search.
    ASSERT_EQ(builds->jobs.size(), 1u);
    builds->runAll();
    settle();
    EXPECT_EQ(home->state().query, QStringLiteral("CAFE"));
    EXPECT_EQ(videoNames(home->state()), QStringList{QStringLiteral("Café Trip")});
    EXPECT_TRUE(builds->jobs.empty());

    home->setQuery(QString());
    EXPECT_EQ(videoNames(home->state()).size(), 3);
}

// The shown "ago" texts move on by one timer, at the first of them that changes, and are
// built again where builds run; no timer runs while the screen is away, and coming back
// shows them as they are then.
TEST_F(HomeViewModelTest, TimeTextsMoveOnWhileTheScreenShows)
{
    auto clock = std::make_shared<runtime::ManualClock>();
    auto builds = std::make_shared<HeldBuilds>();
    const QDateTime base = now;
    auto home = HomeViewModel::create(std::nullopt, HomeLayout::stack,
                                      {scripted, clips, overlays, edits, router, defaults,
                                       [base, clock] {
                                           // The time of day is the base plus what the manual
                                           // clock has run, so moving the clock fires the timers
                                           // and ages the texts in one step.
                                           return base.addMSecs(
                                               std::chrono::duration_cast<std::chrono::milliseconds>(clock->now()).count());
                                       },
                                       clock},
                                      builds);
    home->start();
    // A build that comes back can lead to another, and its result needs the event loop to arrive.
    // Hence several rounds of draining and running, with a last drain to deliver.
    const auto turn = [&] {
        for (int i = 0; i < 3; ++i) {
            settle();
            builds->runAll();
        }
        settle();
    };
    // The seconds count from the start of the test, not from the previous call, so 30 and then 90
    // are one minute apart.
    const auto at = [&](int seconds) {
        clock->advanceTo(std::chrono::seconds(seconds));
        turn();
    };
    const auto texts = [&] {
        const auto& state = home->state();
        return QStringLiteral("%1 | %2").arg(state.videos.empty() ? QString() : state.videos.front().detail,
                                             state.continueEditing ? state.continueEditing->detail : QString());
    };
    // A text that moves on is waited for, so that the check does not hang on how many turns
    // of events a loaded machine needs to bring it (seen short of it in a loaded run).
    const auto shows = [&](const QString& expected) {
        return runtime::test::runUntil([&] {
            builds->runAll();
            return texts() == expected;
        });
    };
    // Thirty seconds old at the start. At 29 it is 59 seconds old and still "Just now"; at 30 it
    // reaches 60 and reads one minute; at 90 it is 120 seconds old and reads two.
    edits->publish(loadedEdits({edit(QStringLiteral("e1"), a, QStringLiteral("2026-03-05T14:59:30Z"))}));
    turn();
    EXPECT_EQ(texts(), "Just now | Just now");
    EXPECT_EQ(clock->pendingCount(), 0u) << "not shown yet";

    home->screenShown();
    turn();
    EXPECT_EQ(clock->pendingCount(), 1u) << "one timer for every shown text";
    at(29);
    EXPECT_EQ(texts(), "Just now | Just now");
    at(30);
    EXPECT_TRUE(shows(QStringLiteral("1 min ago | 1 min ago"))) << texts().toStdString();
    EXPECT_EQ(clock->pendingCount(), 1u);
    at(90);
    EXPECT_TRUE(shows(QStringLiteral("2 min ago | 2 min ago"))) << texts().toStdString();

    home->screenHidden();
    // Hiding the screen must cancel the timer already waiting, not just keep a new one from
    // starting.
    EXPECT_EQ(clock->pendingCount(), 0u);
    at(400);
    EXPECT_EQ(texts(), "2 min ago | 2 min ago");
    home->screenShown();
    turn();
    // At 400 the edit is 430 seconds old, which is seven whole minutes. Showing the screen again
    // catches up in one go, without passing through the minutes between.
    EXPECT_TRUE(shows(QStringLiteral("7 min ago | 7 min ago"))) << texts().toStdString();
    EXPECT_EQ(clock->pendingCount(), 1u);

    // Nothing that reads a time, no timer.
    edits->publish(loadedEdits({edit(QStringLiteral("e1"), a, QStringLiteral("not a date"))}));
    turn();
    EXPECT_EQ(clock->pendingCount(), 0u);
}

TEST_F(HomeViewModelTest, ClicksPickAsTheModifiersSay)
{
    const QString c = video(QStringLiteral("c"), std::nullopt);
    const QString d = video(QStringLiteral("d"), std::nullopt);
    const QString e = video(QStringLiteral("e"), std::nullopt);
    auto home = model(std::nullopt, HomeLayout::sidebar);
    // The steps below name videos by their place on screen. Reading the order from the state keeps
    // them right whatever way the list is sorted; b lies in F and is not among the four.
    std::vector<QString> shown;
    for (const auto& item : home->state().videos)
        shown.push_back(item.project.id);
    ASSERT_EQ(shown.size(), 4u);

    home->clickVideo(shown[0], Click::plain);
    EXPECT_EQ(router->opened, QStringList{QStringLiteral("video:") + shown[0]}) << "not picking: a plain click opens";

    struct Step {
        QString id;
        Click kind;
        std::vector<QString> picked;
    };
    // The picks keep the order in which they were made, not the order on screen. Extending adds
    // what is missing from the range at the end and removes nothing, so going from anchor 1 back
    // to 0 appends 0 after 1, 2 and 3.
    const std::vector<Step> steps = {
        {shown[1], Click::toggle, {shown[1]}},                      // Ctrl starts picking, anchor 1
        {shown[3], Click::extend, {shown[1], shown[2], shown[3]}},  // range after the anchor
        {shown[0], Click::extend, {shown[1], shown[2], shown[3], shown[0]}}, // before it, anchor stays
        {shown[2], Click::toggle, {shown[1], shown[3], shown[0]}},  // a picked one leaves, anchor 2
        {shown[2], Click::plain, {shown[1], shown[3], shown[0], shown[2]}}, // plain picks while picking
    };
    for (const Step& step : steps) {
        home->clickVideo(step.id, step.kind);
        EXPECT_EQ(home->state().picked, step.picked);
    }
    EXPECT_EQ(router->opened.size(), 1) << "a plain click while picking never opens";
    // A menu on a picked video acts on all the picks; on any other video it acts on that one
    // alone.
    EXPECT_EQ(home->menuTargets(shown[3]), *home->state().picked);
    EXPECT_EQ(home->menuTargets(QStringLiteral("other")), std::vector<QString>{QStringLiteral("other")});

    // The anchor filtered out by a search: a range of one from the clicked video.
    home->setPicking(false);
    home->clickVideo(a, Click::toggle);
    // The search leaves e alone on screen. The pick and anchor on a must not reach into the range,
    // as the user can no longer see that video.
    home->setQuery(QStringLiteral("e"));
    home->clickVideo(e, Click::extend);
    EXPECT_EQ(home->state().picked, (std::vector<QString>{e}));
    home->clickVideo(d, Click::toggle);
    EXPECT_EQ(home->state().picked, (std::vector<QString>{e})) << "a hidden video is not picked";
    home->setPicking(false);
    // Empty means not picking at all, which is a different state from picking with nothing chosen
    // yet.
    EXPECT_EQ(home->state().picked, std::nullopt);

    auto stacked = model(std::nullopt, HomeLayout::stack);
    stacked->clickVideo(c, Click::toggle);
    EXPECT_EQ(stacked->state().picked, std::nullopt);
    EXPECT_EQ(router->opened.last(), QStringLiteral("video:") + c) << "the stack layout always opens";
}

TEST_F(HomeViewModelTest, FolderDropPlansTakeOnlyWhatCanMove)
{
    auto home = model(std::nullopt, HomeLayout::stack);
    // Created and then deleted, so the id is a real one the library has let go of, as when a video
    // vanishes during a drag.
    const QString deleted = video(QStringLiteral("gone"), std::nullopt);
    runtime::test::runTask([&] { return client->deleteProject(deleted); });
    ASSERT_TRUE(runtime::test::runUntil([&] { return !client->state().project(deleted); }));
    struct Case {
        const char* name;
        std::vector<HomeItem> items;
        QString target;
        std::optional<std::vector<Item>> expected;
    };
    // A folder that cannot go to the target refuses the whole drop, even though a could move on
    // its own. A deleted video is merely left out, and the rest of the drop goes on. b is already
    // in F, which leaves nothing to move.
    const std::vector<Case> cases = {
        {"already there", {HomeItem::video(b)}, f, std::nullopt},
        {"onto itself", {HomeItem::video(a), HomeItem::folder(f)}, f, std::nullopt},
        {"onto a folder inside", {HomeItem::video(a), HomeItem::folder(f)}, g, std::nullopt},
        {"a deleted video is skipped", {HomeItem::video(deleted), HomeItem::video(a)}, g,
         std::vector<Item>{Item::video(a, std::nullopt)}},
        {"rows that are not moved", {HomeItem::library(), HomeItem::continueEditing()}, f, std::nullopt},
        {"no such target", {HomeItem::video(a)}, QStringLiteral("nowhere"), std::nullopt},
    };
    for (const Case& c : cases) {
        const auto plan = home->planFolderDrop(c.items, c.target);
        EXPECT_EQ(plan ? std::optional(plan->items) : std::nullopt, c.expected) << c.name;
    }
    EXPECT_FALSE(home->dropIntoFolder({HomeItem::video(b)}, f));
    settle();
    // A drop without a plan must have no effect: no write to the library and no notice.
    EXPECT_TRUE(scripted->calls.isEmpty());
    EXPECT_TRUE(said.empty());
}

TEST_F(HomeViewModelTest, ADropShowsAtOnceThenTheLibraryWinsAndUndoMovesBack)
{
    const QString c = video(QStringLiteral("c"), std::nullopt);
    const QString h = folder(QStringLiteral("H"), std::nullopt);
    settle();
    auto home = model(std::nullopt, HomeLayout::stack);

    const auto plan = home->dropIntoFolder({HomeItem::video(a), HomeItem::video(c), HomeItem::folder(h)}, f);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->items, (std::vector<Item>{Item::video(a, std::nullopt), Item::video(c, std::nullopt),
                                              Item::folder(h, std::nullopt)}));
    // Before either call finished.
    EXPECT_TRUE(videoNames(home->state()).isEmpty());
    // F began with b and G. The drop adds a and c for three videos, and H for two folders, all
    // before the library has answered.
    EXPECT_EQ(folderRows(home->state()), QStringList{QStringLiteral("F 3v 2f")});

    ASSERT_TRUE(runtime::test::runUntil([&] { return !said.empty(); }));
    // The videos go in one call and the folder in a call of its own after it. This order matters
    // when one of them fails, as the next test shows.
    EXPECT_EQ(scripted->calls, (QStringList{QStringLiteral("moveProjects %1,%2 > %3").arg(a, c, f),
                                            QStringLiteral("moveFolder %1 > %2").arg(h, f)}));
    EXPECT_EQ(said.back(), Notice::moved(*plan, true));
    // The client's state follows the library's write on its own turn of the loop, so a
    // loaded machine may see the notice first; the home keeps showing the drop meanwhile.
    EXPECT_EQ(folderRows(home->state()), QStringList{QStringLiteral("F 3v 2f")});
    EXPECT_TRUE(runtime::test::runUntil([&] { return folderOf(a) == f && folderOf(c) == f; }));
    EXPECT_EQ(folderRows(home->state()), QStringList{QStringLiteral("F 3v 2f")});

    scripted->calls.clear();
    // The plan carries the origin of each item, which is all the undo needs; it does not ask the
    // library where things were.
    home->undoMove(*plan);
    ASSERT_TRUE(runtime::test::runUntil([&] { return folderOf(a) == std::nullopt && folderOf(c) == std::nullopt; }));
    // The folder's move back follows the videos' and may still be on its way.
    ASSERT_TRUE(runtime::test::runUntil([&] { return scripted->calls.size() >= 2; }));
    settle();
    EXPECT_EQ(scripted->calls, (QStringList{QStringLiteral("moveProjects %1,%2 > top").arg(a, c),
                                            QStringLiteral("moveFolder %1 > top").arg(h)}));
    EXPECT_TRUE(runtime::test::runUntil([&] { return videoNames(home->state()).size() == 2; }));
    EXPECT_EQ(said.size(), 1u) << "a successful undo says nothing";
}

TEST_F(HomeViewModelTest, ADropFailingOnTheFolderMoveKeepsTheVideosAndSaysTheText)
{
    const QString h = folder(QStringLiteral("H"), std::nullopt);
    settle();
    auto home = model(std::nullopt, HomeLayout::stack);
    scripted->failing[QStringLiteral("moveFolder")] = 1;
    const auto plan = home->dropIntoFolder({HomeItem::video(a), HomeItem::folder(h)}, f);
    ASSERT_TRUE(plan);
    ASSERT_TRUE(runtime::test::runUntil([&] { return !said.empty(); }));
    EXPECT_EQ(said.back(), Notice::dropFailed(*plan, homeServerText()));
    EXPECT_TRUE(runtime::test::runUntil([&] { return folderOf(a) == f; })) << "what succeeded stays";
    settle();
    // The videos were moved before the failure, so F keeps b and a. H must return to the top: if
    // its provisional place were kept, the screen would show a move the library refused.
    EXPECT_EQ(folderRows(home->state()), (QStringList{QStringLiteral("F 2v 1f"), QStringLiteral("H 0v 0f")}))
        << "the folder's mark is forgotten";
}

TEST_F(HomeViewModelTest, UndoWritesOneMovePerOriginAndStopsSilentlyOnceTheScreenIsGone)
{
    const QString c = video(QStringLiteral("c"), g);
    settle();
    const QString h = folder(QStringLiteral("H"), std::nullopt);
    auto home = model(std::nullopt, HomeLayout::stack);
    // Written by hand for a move that was never made, so the calls below can come from the listed
    // origins alone. Three different origins give three calls, in the order of the items.
    const MovedToFolder move{.folderId = h,
                             .name = QStringLiteral("H"),
                             .items = {Item::video(b, f), Item::video(a, std::nullopt), Item::video(c, g)}};
    home->undoMove(move);
    // The model is let go while the undo is under way. The remaining moves still have to be
    // written, or the videos would be left half moved back.
    home.reset();
    ASSERT_TRUE(runtime::test::runUntil([&] { return scripted->calls.size() == 3; }));
    settle();
    EXPECT_EQ(scripted->calls, (QStringList{QStringLiteral("moveProjects %1 > %2").arg(b, f),
                                            QStringLiteral("moveProjects %1 > top").arg(a),
                                            QStringLiteral("moveProjects %1 > %2").arg(c, g)}));
    EXPECT_TRUE(said.empty());
}

TEST_F(HomeViewModelTest, VideosDroppedOnAVideoMakeAFolderAfterTheNamePrompt)
{
    const QString c = video(QStringLiteral("c"), std::nullopt);
    settle();
    auto home = model(std::nullopt, HomeLayout::stack);
    // A folder among the dragged items rules the drop out, as does dropping a video onto itself
    // below.
    EXPECT_FALSE(home->planVideoDrop({HomeItem::video(a), HomeItem::folder(g)}, c));
    EXPECT_FALSE(home->planVideoDrop({HomeItem::video(c)}, c));

    std::vector<MovedToFolder> landed;
    home->dropOntoVideo({HomeItem::video(a), HomeItem::video(b)}, c, [&](MovedToFolder move) { landed.push_back(move); });
    // The video dropped on joins the new folder too and comes last in the names.
    ASSERT_EQ(router->prompts, QStringList{QStringLiteral("newFolderForDrop|a,b,c")});
    router->save(QStringLiteral("Trip"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return !said.empty(); }));
    ASSERT_EQ(landed.size(), 1u);
    // Each item keeps its own origin, F for b and the top for the others, so that the undo can
    // send them to different places.
    EXPECT_EQ(landed[0].items, (std::vector<Item>{Item::video(a, std::nullopt), Item::video(b, f), Item::video(c, std::nullopt)}));
    EXPECT_EQ(said.back(), Notice::made(landed[0]));
    EXPECT_TRUE(runtime::test::runUntil([&] { return folderOf(b) == landed[0].folderId; }));

    // Undo moves each back and deletes the folder.
    home->undoMadeFolder(landed[0]);
    // The undo's moves and the folder's delete reach the state over more than one sync pass; wait for
    // where things end rather than the first sign of it.
    EXPECT_TRUE(runtime::test::runUntil([&] {
        // All the results are checked in one condition, since each can show before the others. b
        // in F is the telling one: deleting the folder sends its contents to the parent, so b gets
        // back to F through its own move.
        return !client->state().folder(*landed[0].folderId) && folderOf(b) == f && folderOf(a) == std::nullopt;
    })) << "b back in F, a at the top, the made folder gone";
}

TEST_F(HomeViewModelTest, AFailedMoveIntoAMadeFolderDeletesItAgain)
{
    const QString c = video(QStringLiteral("c"), std::nullopt);
    settle();
    auto home = model(std::nullopt, HomeLayout::stack);
    scripted->failing[QStringLiteral("moveProjects")] = 1;
    std::vector<MovedToFolder> landed;
    home->dropOntoVideo({HomeItem::video(a)}, c, [&](MovedToFolder move) { landed.push_back(move); });
    router->save(QStringLiteral("Trip"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return scripted->calls.size() == 2; }));
    settle();
    // The callback is given the move even though it failed, so the caller must not take it as
    // proof that the videos are in the folder.
    ASSERT_EQ(landed.size(), 1u);
    EXPECT_EQ(said, (std::vector<Notice>{Notice::dropFailed(landed[0], homeServerText())}));
    // The folder was made before the move failed. It has to be deleted again, or an empty folder
    // the user never got to use would stay behind.
    EXPECT_TRUE(runtime::test::runUntil([&] { return !client->state().folder(*landed[0].folderId); }));
    EXPECT_EQ(folderOf(a), std::nullopt);
    // The home hears of the delete on a later turn than the store: wait for its rows.
    EXPECT_TRUE(runtime::test::runUntil([&] { return folderRows(home->state()) == QStringList{QStringLiteral("F 1v 1f")}; }))
        << folderRows(home->state()).join(QStringLiteral(", ")).toStdString();
}

TEST_F(HomeViewModelTest, RenameAndDeleteGoThroughThePrompts)
{
    const QString c = video(QStringLiteral("c"), std::nullopt);
    settle();
    auto home = model(std::nullopt, HomeLayout::stack);

    home->renameVideo(a);
    EXPECT_EQ(router->prompts.last(), QStringLiteral("Rename Video|a"));
    router->save(QStringLiteral("Alpha"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return client->state().project(a)->name == QStringLiteral("Alpha"); }));

    // This confirmation is left unanswered, so Alpha is still there for the next one, which
    // replaces the kept action.
    home->deleteVideos({a});
    EXPECT_EQ(router->prompts.last(),
              QStringLiteral("Delete “Alpha”?|Its takes stay in All Footage, and its versions in Edits.|Delete"));

    home->deleteVideos({a, b, c});
    EXPECT_EQ(router->prompts.last(),
              QStringLiteral("Delete 3 videos?|Their takes stay in All Footage, and their versions in Edits.|Delete"));
    // The second deletion fails: the first stays deleted, the third is never tried.
    scripted->calls.clear();
    // The first deletion passes and the one after it fails, which puts the failure on b in the
    // middle of the three.
    scripted->passFirst[QStringLiteral("deleteProject")] = 1;
    scripted->failing[QStringLiteral("deleteProject")] = 1;
    router->confirmAction();
    ASSERT_TRUE(runtime::test::runUntil([&] { return !said.empty(); }));
    settle();
    EXPECT_EQ(scripted->calls, (QStringList{QStringLiteral("delete ") + a, QStringLiteral("delete ") + b}));
    EXPECT_TRUE(runtime::test::runUntil([&] { return !client->state().project(a); }));
    EXPECT_TRUE(client->state().project(b));
    EXPECT_TRUE(client->state().project(c));
    // One notice for the whole batch, with the text of the failure.
    EXPECT_EQ(said, (std::vector<Notice>{Notice::failed(homeServerText())}));
    said.clear();

    home->renameFolder(g);
    EXPECT_EQ(router->prompts.last(), QStringLiteral("renameFolder|G"));
    scripted->failing[QStringLiteral("renameFolder")] = 1;
    router->save(QStringLiteral("Gee"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return !said.empty(); }));
    EXPECT_EQ(said, (std::vector<Notice>{Notice::failed(homeServerText())}));

    // The failed rename left the folder's name as G, which the prompt below shows. The video gives
    // it contents to count: one video and no folders, going to F.
    video(QStringLiteral("inside G"), g);
    home->deleteFolder(g);
    EXPECT_EQ(router->prompts.last(), QStringLiteral("Delete “G”?|") + FolderTexts::deleteFolderMessage(1, 0, QStringLiteral("F"))
                                          + QStringLiteral("|Delete"))
        << "its contents go to its parent";
    router->confirmAction();
    ASSERT_TRUE(runtime::test::runUntil([&] { return !client->state().folder(g); }));
}

TEST_F(HomeViewModelTest, NewFolderIsMadeInThePlaceOnScreen)
{
    auto inF = model(f, HomeLayout::stack);
    inF->newFolder();
    // The prompt names the place the folder will go into, F here and "Your videos" at the top, so
    // a wrong parent would show before anything is created.
    EXPECT_EQ(router->prompts.last(), QStringLiteral("newFolder|F"));
    router->save(QStringLiteral("Inner"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return folderRows(inF->state()).size() == 2; }));
    EXPECT_EQ(folderRows(inF->state()), (QStringList{QStringLiteral("G 0v 0f"), QStringLiteral("Inner 0v 0f")}));

    auto top = model(std::nullopt, HomeLayout::stack);
    top->newFolder();
    EXPECT_EQ(router->prompts.last(), QStringLiteral("newFolder|Your videos"));
    scripted->failing[QStringLiteral("createFolder")] = 1;
    router->save(QStringLiteral("Outer"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return !said.empty(); }));
    EXPECT_EQ(said.back(), Notice::failed(homeServerText()));
}

TEST_F(HomeViewModelTest, ARefusalIsSaidOnceAlsoAfterTheScreenShowsAgain)
{
    auto home = model(std::nullopt, HomeLayout::stack);
    // A refusal arrives from the library with an id, not as the answer to a call. It comes while
    // the screen is hidden, so it has to be kept and said on the next showing.
    scripted->refusals.send({FolderMoveRefusal{.id = 4, .reason = FolderMoveRefusal::Reason::insideItself, .folderId = f}});
    settle();
    EXPECT_TRUE(said.empty()) << "not said while hidden";
    home->screenShown();
    settle();
    EXPECT_EQ(said, (std::vector<Notice>{Notice::failed(QStringLiteral("Couldn’t move: F is inside it"))}));
    home->screenHidden();
    home->screenShown();
    // The same id comes again after the screen was hidden and shown. Hiding must not clear the
    // memory of what was already said, or the user would read it twice.
    scripted->refusals.send({FolderMoveRefusal{.id = 4, .reason = FolderMoveRefusal::Reason::insideItself, .folderId = f}});
    settle();
    EXPECT_EQ(said.size(), 1u);
}

TEST_F(HomeViewModelTest, AFolderScreenLeavesOnceTheLoadedLibraryLosesItsFolder)
{
    auto inG = model(g, HomeLayout::sidebar);
    EXPECT_EQ(router->leaves, 0);
    // Deleted through the client and not through the model, as a change made elsewhere would
    // arrive, so the model has to notice it from the library's state.
    runtime::test::runTask([&] { return client->deleteFolder(g); });
    ASSERT_TRUE(runtime::test::runUntil([&] { return router->leaves > 0; }));
    EXPECT_EQ(inG->state().folderName, QStringLiteral("G")) << "the last name stays";
}

TEST_F(HomeViewModelTest, TheSheetMovesPicksAndEndsPicking)
{
    const QString c = video(QStringLiteral("c"), std::nullopt);
    settle();
    auto home = model(std::nullopt, HomeLayout::sidebar);
    home->movePicked();
    // With nothing picked there is nothing to move, so no sheet opens.
    EXPECT_TRUE(router->sheets.empty());
    home->clickVideo(c, Click::toggle);
    home->clickVideo(a, Click::toggle);
    home->movePicked();
    ASSERT_EQ(router->sheets.size(), 1u);
    // The subject lists the videos in the order they were picked, c before a.
    EXPECT_EQ(router->sheets[0], FolderMoveSubject::videos({c, a}));
    // Names c alone although a was picked as well: the notice must repeat what the sheet reports
    // as moved, not what was picked.
    const MovedToFolder move{.folderId = f, .name = QStringLiteral("F"), .items = {Item::video(c, std::nullopt)}};
    router->finishSheet(move);
    EXPECT_EQ(said.back(), Notice::moved(move, true));
    EXPECT_EQ(home->state().picked, std::nullopt);
}

TEST_F(HomeViewModelTest, FolderTipNeedsFiveVideosAndNoFoldersAtTheTopOfTheStack)
{
    // The inner folder goes first, then F. Deleting F leaves b at the top, which together with a
    // and the three videos made below gives the five that the tip needs.
    runtime::test::runTask([&] { return client->deleteFolder(g); });
    runtime::test::runTask([&] { return client->deleteFolder(f); });
    ASSERT_TRUE(runtime::test::runUntil([&] { return client->state().folders.empty(); }));
    for (int i = 0; i < 3; ++i)
        video(QStringLiteral("v%1").arg(i), std::nullopt);
    settle();
    auto home = model(std::nullopt, HomeLayout::stack);
    ASSERT_EQ(home->state().videos.size(), 5u);
    EXPECT_TRUE(home->shouldShowFolderTip());
    // The same library in the sidebar layout gives no tip, so the layout alone decides here.
    EXPECT_FALSE(model(std::nullopt, HomeLayout::sidebar)->shouldShowFolderTip());
    runtime::test::runTask([&] { return client->deleteProject(a); });
    ASSERT_TRUE(runtime::test::runUntil([&] { return home->state().videos.size() == 4; }));
    // The answer follows the current state: one video fewer than five is enough to take it back.
    EXPECT_FALSE(home->shouldShowFolderTip()) << "four videos";
}
