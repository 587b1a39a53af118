// The badges of clip tiles, as a table of cases.

#include "Pellora/ClipTileItem.h"

#include <gtest/gtest.h>

using namespace Pellora;

TEST(ClipBadgeTest, UploadJobsShowTheirShareAndClipsTheirLength)
{
    using DAVuvuvoziz::UploadJob;
    using DAVuvuvoziz::UploadPhase;
    struct Case {
        UploadPhase phase;
        std::int64_t size;
        ClipBadge expected;
    };
    const std::vector<Case> cases = {
        {UploadPhase::failed(QStringLiteral("x")), 100, ClipBadge::progress(QStringLiteral("Couldn’t upload"), 0)},
        {UploadPhase::queued(), 100, ClipBadge::progress(QStringLiteral("Waiting"), 0)},
        {UploadPhase::uploading(333), 1000, ClipBadge::progress(QStringLiteral("Uploading · 33%"), 0.333)},
        {UploadPhase::uploading(999), 1000, ClipBadge::progress(QStringLiteral("Uploading · 99%"), 0.999)},
        {UploadPhase::uploading(50), 0, ClipBadge::progress(QStringLiteral("Uploading · 0%"), 0)},
        {UploadPhase::finishing(), 1000, ClipBadge::progress(QStringLiteral("Uploading · 99%"), 1)},
    };
    for (const Case& c : cases) {
        UploadJob job;
        job.id = QStringLiteral("j");
        job.size = c.size;
        job.phase = c.phase;
        const ClipBadge badge = ClipBadge::of(job);
        EXPECT_EQ(badge.kind, c.expected.kind);
        EXPECT_EQ(badge.text, c.expected.text);
        EXPECT_NEAR(badge.fraction, c.expected.fraction, 1e-9);
    }

    using Clip = PelloraAPIContract::Components::Schemas::Clip;
    Clip clip;
    clip.state = Clip::StatePayload::uploading;
    clip.durationSeconds = 42;
    EXPECT_EQ(ClipBadge::of(clip), ClipBadge::progress(QStringLiteral("Uploading"), 0));
    clip.state = Clip::StatePayload::ready;
    EXPECT_EQ(ClipBadge::of(clip), ClipBadge::duration(QStringLiteral("0:42")));
    clip.durationSeconds.reset();
    EXPECT_EQ(ClipBadge::of(clip), ClipBadge::none());
}
