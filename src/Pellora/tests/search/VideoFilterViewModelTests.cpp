// The "Search in" sheet's model over real library files synced with the stand-in: its
// rows follow the library and the clips, and typing narrows them by name.

#include "Pellora/synced/SyncedLibraryClient.h"
#include "Pellora/search/VideoFilterViewModel.h"
#include "Pellora/tests/LibraryFixture.h"
#include "PelloraCore/testing/FakeClipsStore.h"

using namespace Pellora;
using namespace Pellora::testing;

namespace {

// The model needs a router to be created, but these tests read only its state, so both calls do
// nothing.
class NoRouter final : public VideoFilterRouting {
public:
    void pick(std::optional<QString>) override {}
    void close() override {}
};

QStringList names(const std::vector<ProjectListItem>& items)
{
    QStringList out;
    for (const auto& item : items)
        out << item.project.name;
    return out;
}

class VideoFilterViewModelTest : public LibraryFixture {
protected:
    // Waits until the account's library is loaded, since projects are created and read right
    // after. A failed assertion here keeps the test body from running.
    void SetUp() override
    {
        library->start();
        client->start();
        openAs(accountA);
        ASSERT_TRUE(runtime::test::runUntil([&] { return client->state().phase == LibraryState::Phase::loaded(); }));
    }

    // Runs the creation to its end and returns the new id. The client's project list may follow
    // later, so tests wait for it separately.
    QString video(const QString& name)
    {
        return runtime::test::runTask([&] { return client->createProject(name); }).id;
    }

    // The clock handed to the client stands still, so videos made in one test cannot be told apart
    // by its time.
    std::shared_ptr<SyncedLibraryClient> client = SyncedLibraryClient::create(
        library, [] { return QDateTime(QDate(2026, 3, 5), QTime(9, 0), QTimeZone::utc()); });
    std::shared_ptr<PelloraCore::testing::FakeClipsStore> clips =
        std::make_shared<PelloraCore::testing::FakeClipsStore>();
};

TEST_F(VideoFilterViewModelTest, RowsFollowTheLibraryAndItsClips)
{
    const QString first = video(QStringLiteral("First"));
    // The model's rows are asserted straight after start(), without a wait, so the client must
    // list the video before the model is made.
    ASSERT_TRUE(runtime::test::runUntil([&] { return client->state().projects.size() == 1; }));
    const auto model = VideoFilterViewModel::create(client, clips, std::make_shared<NoRouter>(), first);
    model->start();
    ASSERT_EQ(model->state().all.size(), 1u);
    EXPECT_FALSE(model->state().all[0].cover) << "no all-clips pages yet";

    video(QStringLiteral("Second"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return model->state().all.size() == 2; }));
    // The expected order is taken from the client's own projects through the same items() call, so
    // the test sets no sort rule of its own.
    EXPECT_EQ(names(model->state().all), names(ProjectListItem::items(client->state().projects, nullptr)))
        << "in the library's order";

    ProjectListItem::Clip cover;
    cover.id = QStringLiteral("clip-1");
    cover.projectId = first;
    clips->setAll({cover});
    // One copy serves both begin() and end(), so the iterators belong to the same vector. The row
    // is found by id because its position is not fixed here.
    const auto all = model->state().all;
    const auto row = std::find_if(all.begin(), all.end(), [&](const ProjectListItem& item) { return item.project.id == first; });
    ASSERT_NE(row, all.end());
    ASSERT_TRUE(row->cover);
    EXPECT_EQ(row->cover->id, QStringLiteral("clip-1"));
    // The choice given at creation survives both the library update and the clips update.
    EXPECT_EQ(model->state().pickedId, first);
}

TEST_F(VideoFilterViewModelTest, TheQueryIsKeptTrimmedAndPublishedOnlyWhenItChanges)
{
    const auto model = VideoFilterViewModel::create(client, clips, std::make_shared<NoRouter>(), std::nullopt);
    model->start();
    int published = 0;
    const auto token = model->statePublisher().sink([&](const VideoFilterViewModel::State&) { ++published; });
    // Counting starts after subscribing, so a state delivered on subscription does not matter.
    published = 0;
    model->setQuery(QStringLiteral("  \n "));
    EXPECT_EQ(published, 0) << "only spaces is no query";
    model->setQuery(QStringLiteral(" trip\n"));
    EXPECT_EQ(model->state().query, QStringLiteral("trip"));
    // Trimmed, this is "trip" again, so the count stays at the 1 that came from " trip\n".
    model->setQuery(QStringLiteral("trip  "));
    EXPECT_EQ(published, 1);
}

TEST(VideoFilterMatchingTest, NamesMatchIgnoringCaseAndAccents)
{
    std::vector<ProjectListItem> items;
    for (const char* name : {"Été à Paris", "Take 2", "Beach day", "paris notes"}) {
        ProjectListItem item;
        item.project.name = QString::fromUtf8(name);
        // Every script says "beach", yet the query "beach" must find only "Beach day": the script
        // is not searched.
        item.project.script = QStringLiteral("beach");
        items.push_back(item);
    }
    // Matches keep the order of the input, as "PARIS" shows with its two hits, and an empty query
    // leaves all four.
    const std::vector<std::pair<const char*, QStringList>> cases{
        {"", {"Été à Paris", "Take 2", "Beach day", "paris notes"}},
        {"ete", {"Été à Paris"}},
        {"PARIS", {"Été à Paris", "paris notes"}},
        {"take 2", {"Take 2"}},
        {"beach", {"Beach day"}},
        {"zzz", {}},
    };
    for (const auto& [query, expected] : cases)
        EXPECT_EQ(names(VideoFilterViewModel::matching(items, QString::fromUtf8(query))), expected) << query;
}

} // namespace
