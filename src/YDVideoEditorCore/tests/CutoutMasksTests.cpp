#include "YDVideoEditorCore/cutout/CutoutMasks.h"

#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace YDVideoEditorCore;
using media::MediaTime;
using media::MediaTimeRange;
using runtime::test::runTask;

namespace {

const QUuid kSource = QUuid::fromString(QStringLiteral("{6f1c0c36-1111-4a51-9a3e-000000000001}"));
const QUuid kOther = QUuid::fromString(QStringLiteral("{6f1c0c36-1111-4a51-9a3e-000000000002}"));

class CutoutMasksTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir();
        ASSERT_TRUE(dir_->isValid());
        // One second of mask frames at 30 frames per second.
        media::testing::writeTestMedia(path("mask.mp4"), {.frameCount = 30});
        media::testing::writeTestMedia(path("sound.m4a"), {.frameCount = 0, .audioSeconds = 0.5});
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }
    static QString path(const QString& name) { return dir_->filePath(name); }
    static CutoutSegment segment(const QUuid& source, double start, double end, const QString& file,
                                 const QString& fingerprint = QStringLiteral("v1"))
    {
        return {source, fingerprint, CutoutMethod::person, start, end, QUrl::fromLocalFile(path(file))};
    }
    static CutoutMasks load(std::vector<CutoutSegment> segments)
    {
        return runTask([segments]() { return CutoutMasks::load(segments); });
    }

    inline static QTemporaryDir* dir_ = nullptr;
};

// A mask known without a file: it covers `start` + fileStart ... `start` + fileEnd, cut at `end`.
CutoutMasks::Loaded handMade(const QUuid& source, double start, double end, double fileStart, double fileEnd)
{
    CutoutMasks::Loaded mask;
    mask.segment = {source, QStringLiteral("v1"), CutoutMethod::person, start, end, QUrl()};
    mask.fileRange = MediaTimeRange::fromTimeToTime(MediaTime::fromSeconds(fileStart), MediaTime::fromSeconds(fileEnd));
    return mask;
}

TEST_F(CutoutMasksTest, NothingToLoadGivesNoMasks)
{
    EXPECT_TRUE(load({}).loaded.empty());
    EXPECT_TRUE(CutoutMasks::empty().segments().empty());
}

TEST_F(CutoutMasksTest, MasksAreSortedByStartPerSourceAndUnreadableMoviesAreLeftOut)
{
    const auto late = segment(kSource, 5, 6, "mask.mp4");
    const auto early = segment(kSource, 2, 3, "mask.mp4");
    const auto sameStartFirst = segment(kOther, 1, 2, "mask.mp4", "a");
    const auto sameStartSecond = segment(kOther, 1, 2, "mask.mp4", "b");
    const auto missing = segment(kSource, 0, 1, "missing.mp4");
    const auto soundOnly = segment(kSource, 1, 2, "sound.m4a");

    const CutoutMasks masks = load({late, missing, sameStartFirst, early, soundOnly, sameStartSecond});

    ASSERT_EQ(masks.loaded.size(), 2u);
    const auto& own = masks.loaded.at(kSource);
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0].segment, early);
    EXPECT_EQ(own[1].segment, late);
    ASSERT_TRUE(own[0].track);
    EXPECT_GT(own[0].fileRange.duration.seconds(), 0.9);
    const auto& other = masks.loaded.at(kOther);
    ASSERT_EQ(other.size(), 2u);
    EXPECT_EQ(other[0].segment.fingerprint, "a");
    EXPECT_EQ(other[1].segment.fingerprint, "b");

    const CutoutSegmentSet expected{late, early, sameStartFirst, sameStartSecond};
    EXPECT_EQ(masks.segments(), expected);
}

TEST_F(CutoutMasksTest, OnlyMissingMoviesGiveTheSourceNoEntry)
{
    EXPECT_TRUE(load({segment(kSource, 0, 1, "missing.mp4")}).loaded.empty());
}

TEST_F(CutoutMasksTest, CancellationThrows)
{
    auto handle = runtime::spawnOnMain([segments = std::vector{segment(kSource, 0, 1, "mask.mp4")}]() {
        return CutoutMasks::load(segments);
    });
    handle.cancel();
    EXPECT_THROW(runtime::test::runUntilDone(handle), runtime::CancellationError);
}

TEST_F(CutoutMasksTest, AMovieShorterThanItsSegmentCoversOnlyItsLength)
{
    const CutoutMasks masks = load({segment(kSource, 10, 20, "mask.mp4")});
    EXPECT_TRUE(masks.covers(kSource, 10, 11));
    EXPECT_FALSE(masks.covers(kSource, 10, 12));
}

TEST(CutoutCoverage, GapsBeyondTheToleranceBreakCoverage)
{
    struct Case {
        const char* name;
        double secondStart;
        double from;
        double to;
        bool covered;
    };
    const Case cases[] = {
        {"touching within 0.02", 10.01, 0, 20, true},
        {"gap of 0.05", 10.05, 0, 20, false},
        {"gap of 0.05, first mask only", 10.05, 0, 10, true},
        {"inside the second mask", 10.05, 12, 19, true},
    };
    for (const Case& c : cases) {
        CutoutMasks masks;
        masks.loaded[kSource] = {handMade(kSource, 0, 10, 0, 10), handMade(kSource, c.secondStart, 20, 0, 20)};
        EXPECT_EQ(masks.covers(kSource, c.from, c.to), c.covered) << c.name;
    }
}

TEST(CutoutCoverage, ASegmentEndCutsItsMovie)
{
    CutoutMasks masks;
    masks.loaded[kSource] = {handMade(kSource, 2, 4, 0, 10)};
    EXPECT_TRUE(masks.covers(kSource, 2, 4));
    EXPECT_FALSE(masks.covers(kSource, 2, 5));
}

TEST(CutoutCoverage, ASourceWithoutMasksCoversOnlyAnAlmostEmptyStretch)
{
    const CutoutMasks masks;
    EXPECT_TRUE(masks.covers(kSource, 3, 3.01));
    EXPECT_FALSE(masks.covers(kSource, 3, 3.1));
}

TEST(CutoutSegmentValues, MethodsAndIdentity)
{
    EXPECT_EQ(YDVideoEditModel::fromRaw<CutoutMethod>(std::string_view("combined")), CutoutMethod::combined);
    EXPECT_FALSE(YDVideoEditModel::fromRaw<CutoutMethod>(std::string_view("Person")));

    const CutoutSegment a{kSource, "v1", CutoutMethod::person, 0, 1, QUrl::fromLocalFile("/m.mp4")};
    CutoutSegment b = a;
    b.fingerprint = "v2";
    EXPECT_NE(a, b);
    EXPECT_EQ((CutoutSegmentSet{a, b}.size()), 2u);
    EXPECT_EQ(CutoutSegmentHash{}(a), CutoutSegmentHash{}(CutoutSegment(a)));

    // Zero and negative zero are one start; a different end is a different movie.
    CutoutSegment negativeZero = a;
    negativeZero.start = -0.0;
    EXPECT_EQ(negativeZero, a);
    EXPECT_EQ(CutoutSegmentHash{}(negativeZero), CutoutSegmentHash{}(a));
    CutoutSegment longer = a;
    longer.end = 2;
    EXPECT_NE(longer, a);
    for (const char* text : {"", "subject", "Combined"})
        EXPECT_FALSE(YDVideoEditModel::fromRaw<CutoutMethod>(std::string_view(text))) << text;
}

} // namespace
