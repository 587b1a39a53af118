#include "YDVideoEditorCore/composition/CompositionSlots.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace YDVideoEditorCore;
using namespace YDVideoEditorCore::CompositionBuilder;
using media::AffineTransform;
using media::MediaTime;
using media::MediaTimeRange;

namespace {

MediaTimeRange slotRange(double from, double to)
{
    return MediaTimeRange::fromTimeToTime(timeOf(from), timeOf(to));
}

media::AssetTrackPtr videoSource(double seconds)
{
    auto track = std::make_shared<media::AssetTrack>();
    track->trackID = 1;
    track->mediaType = media::MediaType::video;
    track->timeRange = slotRange(0, seconds);
    track->naturalSize = QSizeF(1920, 1080);
    return track;
}

TEST(SlotRanges, SlotsRunFromStartToStartAndTheLastToTheEnd)
{
    const auto slots = slotRanges({0, 4, 5.5}, 7);
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[0], slotRange(0, 4));
    EXPECT_EQ(slots[1], slotRange(4, 5.5));
    EXPECT_EQ(slots[2], slotRange(5.5, 7));
    EXPECT_TRUE(slotRanges(std::vector<YDVideoEditModel::ClipPlacement>{}, 7).empty());
}

TEST(SlotRanges, SlotsAbutHoweverSecondsRound)
{
    const auto slots = slotRanges({0, 1.0 / 3, 2.0 / 3}, 1);
    for (std::size_t k = 1; k < slots.size(); ++k)
        EXPECT_EQ(slots[k].start, slots[k - 1].end());
    EXPECT_EQ(slots.back().end(), timeOf(1));
}

struct PlaceCase {
    const char* name;
    double availableFrom; // source seconds
    double availableTo;
    double windowStart;
    double speed;
    MediaTimeRange slot;
    // Expected track: empty lead, media stretch, empty tail (composition seconds).
    double mediaFrom;
    double mediaTo;
};

TEST(PlaceSegment, LeadsAndShortfallsSnapWithinTwoHundredths)
{
    const PlaceCase cases[] = {
        {"whole window", 2, 6, 2, 1, slotRange(0, 4), 0, 4},
        {"window 0.01 s before the source: no lead", 0, 4, -0.01, 1, slotRange(0, 4.01), 0, 4.01},
        {"window 0.05 s before the source: a lead", 0, 4, -0.05, 1, slotRange(0, 4.05), 0.05, 4.05},
        {"lead at speed 2 is halved", 0, 4, -0.1, 2, slotRange(1, 3.05), 1.05, 3.05},
        {"speed 2 halves the time", 2, 6, 2, 2, slotRange(3, 5), 3, 5},
        {"shortfall below 0.02 s is stretched away", 2, 5.99, 2, 1, slotRange(0, 4), 0, 4},
        {"source ends early: empty tail", 2, 5, 2, 1, slotRange(0, 4), 0, 3},
    };
    for (const PlaceCase& c : cases) {
        media::Composition composition;
        auto track = composition.addMutableTrack(media::MediaType::video);
        if (c.slot.start > MediaTime::zero())
            track->insertEmptyTimeRange({MediaTime::zero(), c.slot.start});
        const auto source = videoSource(10);
        placeSegment(*track, source, slotRange(c.availableFrom, c.availableTo), timeOf(c.windowStart), c.speed, c.slot);

        EXPECT_EQ(track->timeRange().end(), c.slot.end()) << c.name;
        const media::CompositionTrackSegment* media = nullptr;
        for (const auto& segment : track->segments())
            if (!segment.isEmpty())
                media = &segment;
        ASSERT_TRUE(media) << c.name;
        EXPECT_EQ(media->timeMapping.source, slotRange(c.availableFrom, c.availableTo)) << c.name;
        EXPECT_EQ(media->timeMapping.target, slotRange(c.mediaFrom, c.mediaTo)) << c.name;
    }
}

TEST(FramingTransform, FillCoversAndFitShowsAll)
{
    const QSizeF render(1080, 1920);
    const QSizeF natural(1920, 1080);
    const AffineTransform fill = framingTransform({}, false, natural, 1, render);
    const QRectF filled = fill.mapRect(QRectF(QPointF(0, 0), natural));
    EXPECT_NEAR(fill.a, 1920.0 / 1080, 1e-12);
    EXPECT_NEAR(filled.height(), 1920, 1e-9);
    EXPECT_NEAR(filled.center().x(), 540, 1e-9);
    EXPECT_LT(filled.left(), 0); // the sides are cropped

    const AffineTransform fit = framingTransform({}, true, natural, 1, render);
    const QRectF fitted = fit.mapRect(QRectF(QPointF(0, 0), natural));
    EXPECT_NEAR(fit.a, 1080.0 / 1920, 1e-12);
    EXPECT_NEAR(fitted.width(), 1080, 1e-9);
    EXPECT_NEAR(fitted.center().y(), 960, 1e-9); // bars above and below

    const AffineTransform zoomed = framingTransform({}, true, natural, 2, render);
    EXPECT_NEAR(zoomed.mapRect(QRectF(QPointF(0, 0), natural)).center().y(), 960, 1e-9);
    EXPECT_NEAR(zoomed.a, 2 * 1080.0 / 1920, 1e-12);
}

TEST(FramingTransform, RotatedPicturesAreMadeUprightFirst)
{
    // A portrait movie stored sideways: 1920×1080 turned a quarter.
    const AffineTransform quarter(0, 1, -1, 0, 1080, 0);
    const AffineTransform t = framingTransform(quarter, false, QSizeF(1920, 1080), 1, QSizeF(1080, 1920));
    const QRectF framed = t.mapRect(QRectF(0, 0, 1920, 1080));
    EXPECT_NEAR(framed.left(), 0, 1e-9);
    EXPECT_NEAR(framed.top(), 0, 1e-9);
    EXPECT_NEAR(framed.width(), 1080, 1e-9);
    EXPECT_NEAR(framed.height(), 1920, 1e-9);
}

TEST(FramingTransform, DegeneratePicturesGetTheIdentity)
{
    EXPECT_TRUE(framingTransform({}, false, QSizeF(0, 0), 1, QSizeF(1080, 1920)).isIdentity());
    EXPECT_TRUE(framingTransform({}, false, QSizeF(std::nan(""), 10), 1, QSizeF(1080, 1920)).isIdentity());
}

TEST(WithAudioRoom, RoomsOnlyWidenTheirOwnClips)
{
    using YDVideoEditModel::EditClip;
    using YDVideoEditModel::EditFit;
    YDVideoEditModel::EditProject project;
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    project.clips = {EditClip{.id = a, .source = QUuid::createUuid(), .inPoint = 1, .outPoint = 3, .audioLead = 0.8},
                     EditClip{.id = b, .source = QUuid::createUuid(), .inPoint = 1, .outPoint = 3, .audioTail = 0.1}};

    EXPECT_TRUE(withAudioRoom(project, {}).clips.sharesStorageWith(project.clips));
    EXPECT_EQ(withAudioRoom(project, {{QUuid::createUuid(), {2, 2}}}), project);

    const auto widened = withAudioRoom(project, {{a, {0.5, 0.4}}, {b, {0.5, 0.05}}});
    EXPECT_EQ(widened.clips[0].audioLead, 0.8); // keeps its own longer lead
    EXPECT_EQ(widened.clips[0].audioTail, 0.4);
    EXPECT_EQ(widened.clips[1].audioLead, 0.5);
    EXPECT_EQ(widened.clips[1].audioTail, 0.1);
    EXPECT_EQ(project.clips[1].audioLead, 0); // the original is unchanged
}

TEST(CompositionErrors, CompareByCaseAndSource)
{
    const QUuid source = QUuid::createUuid();
    EXPECT_EQ(CompositionError::missingSource(source), CompositionError::missingSource(source));
    EXPECT_FALSE(CompositionError::missingSource(source) == CompositionError::missingSource(QUuid::createUuid()));
    EXPECT_FALSE(CompositionError::cannotAddTrack() == CompositionError::emptyProject());
}

} // namespace
