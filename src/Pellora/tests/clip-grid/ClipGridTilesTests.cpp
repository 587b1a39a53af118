// The clip grid's tiles: which tiles an update reports, the badges of uploads and clips as
// a table, the tone, the play button only on ready clips, and poster loads only for tiles
// that have a clip or a kept poster.

#include "Pellora/clip-grid/ClipGridTiles.h"
#include "Pellora/testing/FakePosterStore.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

using namespace Pellora;
using DAVuvuvoziz::UploadJob;
using DAVuvuvoziz::UploadPhase;
using Clip = PelloraAPIContract::Components::Schemas::Clip;

namespace {

Clip tileClip(const QString& id, Clip::StatePayload state = Clip::StatePayload::ready, std::optional<double> duration = 65)
{
    Clip made;
    made.id = id;
    made.name = id;
    made.state = state;
    made.durationSeconds = duration;
    return made;
}

ClipTileItem clipItem(const QString& id, Clip::StatePayload state = Clip::StatePayload::ready)
{
    const Clip c = tileClip(id, state);
    return ClipTileItem{.id = id, .clip = c, .badge = ClipBadge::forClip(c), .meta = id};
}

ClipTileItem uploadItem(const QString& id, std::int64_t sent, bool hasPoster = false)
{
    const UploadJob job{.id = id, .name = id, .size = 100, .phase = UploadPhase::uploading(sent), .hasPoster = hasPoster};
    return ClipTileItem{.id = id, .badge = ClipBadge::forJob(job), .meta = id, .isUploading = true,
                        .hasLocalPoster = hasPoster};
}

} // namespace

// A tile's clip is shared with the table it came from; tiles still compare by the records,
// as the grid's diff of one update against the last needs.
TEST(TileClip, ComparesByRecordWhereverItLives)
{
    auto table = std::make_shared<const std::vector<Clip>>(std::vector<Clip>{tileClip("a"), tileClip("b")});
    const TileClip shared(table, (*table)[0]);
    EXPECT_EQ(&*shared, &(*table)[0]);
    EXPECT_EQ(shared, TileClip(tileClip("a")));
    EXPECT_NE(shared, TileClip(table, (*table)[1]));
    EXPECT_NE(shared, TileClip());
    EXPECT_EQ(TileClip(), TileClip(std::nullopt));
    Clip renamed = tileClip("a");
    renamed.name = "renamed";
    EXPECT_NE(shared, TileClip(renamed));
    // The record outlives the table's last other owner.
    table.reset();
    EXPECT_EQ(shared->id, "a");
}

TEST(ClipBadge, UploadsAndClipsRead)
{
    struct JobCase {
        const char* name;
        std::int64_t size;
        UploadPhase phase;
        ClipBadge badge;
    };
    const JobCase jobs[] = {
        {"a quarter sent", 400, UploadPhase::uploading(100), ClipBadge::progress("Uploading · 25%", 0.25)},
        {"a third sent, rounded down", 1000, UploadPhase::uploading(333), ClipBadge::progress("Uploading · 33%", 0.333)},
        {"size 0", 0, UploadPhase::uploading(50), ClipBadge::progress("Uploading · 0%", 0)},
        {"sent past its size", 100, UploadPhase::uploading(150), ClipBadge::progress("Uploading · 99%", 1)},
        {"almost all sent", 1000, UploadPhase::uploading(999), ClipBadge::progress("Uploading · 99%", 0.999)},
        {"finishing", 100, UploadPhase::finishing(), ClipBadge::progress("Uploading · 99%", 1)},
        {"done", 100, UploadPhase::done(), ClipBadge::progress("Uploading · 99%", 1)},
        {"queued", 100, UploadPhase::queued(), ClipBadge::progress("Waiting", 0)},
        {"failed", 100, UploadPhase::failed("x"), ClipBadge::progress(QString::fromUtf8("Couldn’t upload"), 0)},
    };
    for (const auto& c : jobs)
        EXPECT_EQ(ClipBadge::forJob(UploadJob{.id = "u", .size = c.size, .phase = c.phase}), c.badge) << c.name;

    EXPECT_EQ(ClipBadge::forClip(tileClip("c", Clip::StatePayload::uploading)), ClipBadge::progress("Uploading", 0));
    EXPECT_EQ(ClipBadge::forClip(tileClip("c", Clip::StatePayload::ready, std::nullopt)), ClipBadge::none());
    EXPECT_EQ(ClipBadge::forClip(tileClip("c", Clip::StatePayload::ready, 65)), ClipBadge::duration("1:05"));
}

TEST(ClipGridTiles, UpdateReportsOnlyChangedTilesThatWereDrawn)
{
    auto posters = std::make_shared<Pellora::testing::FakePosterStore>();
    posters->everyPoster = QImage(2, 2, QImage::Format_RGB32);
    posters->everyPoster->fill(Qt::red);
    ClipGridTiles tiles(posters, {}, [](const QString&) {});
    EXPECT_TRUE(tiles.update({uploadItem("u1", 40), clipItem("c1")}).empty()) << "the first update reports nothing";
    EXPECT_TRUE(tiles.update({uploadItem("u1", 40), clipItem("c1")}).empty());
    EXPECT_EQ(tiles.update({clipItem("c2"), clipItem("c1"), uploadItem("u1", 41)}), std::vector<QString>{"u1"})
        << "a new tile is not reported, a progress step is";

    // Two items with one id: the first is drawn.
    auto renamed = clipItem("c1");
    renamed.meta = "renamed";
    tiles.update({renamed, clipItem("c1")});
    EXPECT_EQ(tiles.configure("c1")->meta, QStringLiteral("renamed"));
    EXPECT_FALSE(tiles.configure("u1")) << "dropped by the last update";
    EXPECT_FALSE(tiles.configure("never"));
}

TEST(ClipGridTiles, TilesCarryToneBadgeAndPlayOnlyForReadyClips)
{
    auto posters = std::make_shared<Pellora::testing::FakePosterStore>();
    posters->everyPoster = QImage(2, 2, QImage::Format_RGB32);
    posters->everyPoster->fill(Qt::red);
    QStringList played;
    ClipGridTiles tiles(posters, [&](QString id) { played << id; }, [](const QString&) {});
    auto selected = clipItem("c-ff");
    selected.isSelected = true;
    selected.quote = "Hello";
    tiles.update({selected, clipItem("c-zz", Clip::StatePayload::uploading), uploadItem("u-0a", 10)});

    const auto ready = tiles.configure("c-ff");
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->tone, 255);
    EXPECT_EQ(ready->isSelected, std::optional<bool>(true));
    EXPECT_EQ(ready->quote, std::optional<QString>("Hello"));
    EXPECT_EQ(ready->badge.kind, PelloraUI::PelloraClipTile::Badge::Kind::duration);
    ASSERT_TRUE(ready->play);
    ready->play();
    EXPECT_EQ(played, QStringList{"c-ff"});

    const auto uploading = tiles.configure("c-zz");
    EXPECT_EQ(uploading->tone, 0);
    EXPECT_FALSE(uploading->play) << "a clip still uploading on the service does not play";
    EXPECT_EQ(uploading->badge.text, QStringLiteral("Uploading"));
    EXPECT_EQ(tiles.configure("u-0a")->tone, 10);
    EXPECT_FALSE(tiles.configure("u-0a")->play);

    // Without a play handler nothing plays.
    ClipGridTiles quiet(posters, {}, [](const QString&) {});
    quiet.update({clipItem("c1")});
    EXPECT_FALSE(quiet.configure("c1")->play);
}

TEST(ClipGridTiles, PostersLoadOncePerTileWithAClipOrAKeptPoster)
{
    auto posters = std::make_shared<Pellora::testing::FakePosterStore>();
    posters->everyPoster = QImage(2, 2, QImage::Format_RGB32);
    posters->everyPoster->fill(Qt::red);
    QStringList redrawn;
    ClipGridTiles tiles(posters, {}, [&](const QString& id) { redrawn << id; });
    tiles.update({clipItem("c1"), uploadItem("kept", 5, true), uploadItem("bare", 5)});

    EXPECT_TRUE(tiles.configure("c1")->poster.isNull());
    EXPECT_TRUE(tiles.configure("c1")->poster.isNull()) << "one load at a time";
    tiles.configure("kept");
    tiles.configure("bare");
    runtime::test::drainEvents();
    EXPECT_EQ(posters->loads, (QStringList{"clip c1", "local kept"})) << "an upload without a kept poster loads nothing";
    EXPECT_EQ(redrawn, (QStringList{"c1", "kept"}));
    EXPECT_FALSE(tiles.configure("c1")->poster.isNull());

    // The bare upload shows the memory cache only.
    posters->memory.insert("bare", QImage(1, 1, QImage::Format_RGB32));
    EXPECT_FALSE(tiles.configure("bare")->poster.isNull());
    EXPECT_EQ(posters->loads.size(), 2);

    // A load that finds nothing is asked again next time.
    posters->everyPoster.reset();
    tiles.update({clipItem("c2")});
    tiles.configure("c2");
    runtime::test::drainEvents();
    tiles.configure("c2");
    runtime::test::drainEvents();
    EXPECT_EQ(posters->loads.filter("c2").size(), 2);
}
