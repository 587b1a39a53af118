// The takes-done screen's values and follower: title and status texts, rings of each
// phase as a table, posters at once from memory or once the upload made one, settling
// (all uploaded, one failed, a take never queued) and the end of following.

#include "Pellora/project/TakePosters.h"
#include "Pellora/project/TakesDone.h"
#include "Pellora/testing/FakePosterStore.h"
#include "Pellora/tests/ScreenFakes.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;
using DAVuvuvoziz::UploadJob;
using DAVuvuvoziz::UploadPhase;
using Upload = TakePosters::Upload;

namespace {

// A new QImage has undefined pixels until it is filled. The tests need no more than a picture that
// is not null; its content is never compared.
QImage posterPicture()
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    return image;
}

// With the default size of 100, the sent amount reads as a percentage: uploading(25) is a ring of
// 0.25. The id serves as the name as well.
UploadJob doneJob(const QString& id, UploadPhase phase, bool hasPoster = false, std::int64_t size = 100)
{
    return UploadJob{.id = id, .name = id, .size = size, .phase = std::move(phase), .hasPoster = hasPoster};
}

// What the follower reported. Posters and settled are lists, so a repeated call would show up as
// an extra entry, while rings keeps just the latest value for each take.
struct SeenTakes {
    QStringList posters;
    QHash<QString, std::optional<Upload>> rings;
    std::vector<bool> settled;
};

} // namespace

TEST(TakesDoneTexts, TitleAndStatus)
{
    // Zero takes the plural; one is the only count with the singular.
    EXPECT_EQ(TakesDone{}.title(), QStringLiteral("0 new takes"));
    EXPECT_EQ((TakesDone{.takes = {{"a", 1}}}.title()), QStringLiteral("1 new take"));
    // The middle take has no second value and is counted like the others.
    EXPECT_EQ((TakesDone{.takes = {{"a", 1}, {"b", {}}, {"c", 2}}}.title()), QStringLiteral("3 new takes"));
    // The flag picks "Uploading" or "Uploaded", and a missing video name falls back to "your
    // library".
    EXPECT_EQ(TakesDone::statusText(false, std::nullopt), QStringLiteral("Uploading to your library"));
    EXPECT_EQ(TakesDone::statusText(true, std::nullopt), QStringLiteral("Uploaded to your library"));
    EXPECT_EQ(TakesDone::statusText(false, QStringLiteral("Morning vlog")), QStringLiteral("Uploading to Morning vlog"));
    EXPECT_EQ(TakesDone::statusText(true, QStringLiteral("Morning vlog")), QStringLiteral("Uploaded to Morning vlog"));
}

TEST(TakePosters, RingOfEachPhase)
{
    // Sizes are 100 unless given. Sending 250 of 100 is held at 1 and not 2.5. A size of 0 gives 0
    // instead of a division by zero, even when finishing, where a take with a size shows a full
    // ring. A failed take has no ring at all.
    const struct {
        const char* name;
        UploadJob job;
        std::optional<Upload> ring;
    } cases[] = {
        {"failed", doneJob("a", UploadPhase::failed("x")), std::nullopt},
        {"done", doneJob("a", UploadPhase::done()), Upload::done()},
        {"a quarter", doneJob("a", UploadPhase::uploading(25)), Upload::sending(0.25)},
        {"past its size", doneJob("a", UploadPhase::uploading(250)), Upload::sending(1)},
        {"size 0 uploading", doneJob("a", UploadPhase::uploading(25), false, 0), Upload::sending(0)},
        {"size 0 finishing", doneJob("a", UploadPhase::finishing(), false, 0), Upload::sending(0)},
        {"finishing", doneJob("a", UploadPhase::finishing()), Upload::sending(1)},
        {"queued", doneJob("a", UploadPhase::queued()), Upload::sending(0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TakePosters::uploadState(c.job), c.ring) << c.name;
}

TEST(TakePosters, FollowsUntilSettledWithPostersFromMemoryOrTheUpload)
{
    auto posters = std::make_shared<Pellora::testing::FakePosterStore>();
    auto uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>();
    // Three ways to a poster: "cached" is in memory, "made" has to be loaded from the store, and
    // "broken" is in neither, so loading it yields nothing.
    posters->memory.insert("cached", posterPicture());
    posters->stored.insert("made", posterPicture());
    uploads->setJobs({doneJob("cached", UploadPhase::uploading(50)), doneJob("made", UploadPhase::queued()),
                      doneJob("broken", UploadPhase::queued())});
    auto follower = TakePosters::create(posters, uploads);
    SeenTakes seen;
    follower->follow({"cached", "made", "broken"}, [&](QString id, QImage) { seen.posters << id; },
                     [&](QString id, std::optional<Upload> ring) { seen.rings.insert(id, ring); },
                     [&](bool all) { seen.settled.push_back(all); });
    // Checked before any event runs: a poster held in memory is handed over inside follow()
    // itself.
    EXPECT_EQ(seen.posters, QStringList{"cached"}) << "from memory at once";
    runtime::test::drainEvents();
    EXPECT_EQ(seen.rings.value("cached"), Upload::sending(0.5));

    // Posters are asked for once, when the job first reports one; one that can't be read
    // keeps the placeholder.
    uploads->setJobs({doneJob("cached", UploadPhase::done(), true), doneJob("made", UploadPhase::uploading(10), true),
                      doneJob("broken", UploadPhase::uploading(10), true)});
    // Several rounds, so that a poster load started by this job list can finish before the next
    // list arrives.
    runtime::test::drainEvents(3);
    // Both jobs still report a poster in this second list, which must not start a second load.
    uploads->setJobs({doneJob("cached", UploadPhase::done(), true), doneJob("made", UploadPhase::done(), true),
                      doneJob("broken", UploadPhase::failed("x"), true)});
    runtime::test::drainEvents(3);
    EXPECT_EQ(seen.posters, (QStringList{"cached", "made"}));
    // "cached" is missing although its job reports a poster too: the picture from memory was
    // enough. "broken" was tried once and not again after that failed.
    EXPECT_EQ(posters->loads, (QStringList{"local made", "local broken"}));
    // value() also gives an empty optional for an id that was never reported, so this shows only
    // that no ring is left for the failed take.
    EXPECT_EQ(seen.rings.value("broken"), std::nullopt);
    // Settled once, and only with the last list: in the one before, two takes were still
    // uploading. A failed take counts as settled but turns the answer to false.
    EXPECT_EQ(seen.settled, std::vector<bool>{false}) << "one failed";
    EXPECT_FALSE(follower->isFollowing());
}

TEST(TakePosters, NoTakesSettleAtOnceAndATakeNeverQueuedNever)
{
    auto posters = std::make_shared<Pellora::testing::FakePosterStore>();
    auto uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>();
    auto none = TakePosters::create(posters, uploads);
    SeenTakes seen;
    none->follow({}, [&](QString id, QImage) { seen.posters << id; }, [](QString, std::optional<Upload>) {},
                 [&](bool all) { seen.settled.push_back(all); });
    runtime::test::drainEvents();
    // With no takes there is nothing that failed, so the answer is true and following ends.
    EXPECT_EQ(seen.settled, std::vector<bool>{true});
    EXPECT_FALSE(none->isFollowing());

    auto missing = TakePosters::create(posters, uploads);
    std::vector<bool> settled;
    missing->follow({"gone"}, [](QString, QImage) {}, [](QString, std::optional<Upload>) {},
                    [&](bool all) { settled.push_back(all); });
    // The list holds a finished job, but not the one being followed. A take without a job is
    // neither done nor failed, so the follower goes on waiting.
    uploads->setJobs({doneJob("other", UploadPhase::done())});
    runtime::test::drainEvents();
    EXPECT_TRUE(settled.empty());
    EXPECT_TRUE(missing->isFollowing());
}
