// The time texts of a version row and the badges of clip tiles, as tables of cases.

#include "Pellora/ClipTileItem.h"
#include "Pellora/EditRowModel.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace Pellora;

TEST(EditRowModelTest, TimeTextsCountWithinTheDayThenNameTheDay)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QDateTime now = QDateTime(QDate(2026, 3, 9), QTime(15, 30));
    struct Case {
        QDateTime date;
        QString expected;
    };
    const std::vector<Case> cases = {
        {now, QStringLiteral("Just now")},
        {now.addSecs(-59), QStringLiteral("Just now")},
        {now.addSecs(30), QStringLiteral("Just now")}, // a clock ahead of ours
        {now.addSecs(-60), QStringLiteral("1 min ago")},
        {now.addSecs(-59 * 60 - 59), QStringLiteral("59 min ago")},
        {now.addSecs(-60 * 60), QStringLiteral("1 h ago")},
        {now.addSecs(-(15 * 60 + 29) * 60), QStringLiteral("15 h ago")},
        {QDateTime(QDate(2026, 3, 8), QTime(23, 59)), QStringLiteral("Yesterday")},
        {QDateTime(QDate(2026, 3, 5), QTime(9, 0)), QStringLiteral("Mar 5")},
        {QDateTime(QDate(2025, 12, 31), QTime(9, 0)), QStringLiteral("Dec 31")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EditRowModel::timeText(c.date, now), c.expected) << c.date.toString(Qt::ISODate).toStdString();

    PelloraCore::Edit edit;
    EXPECT_EQ(EditRowModel::finishedStatus(edit, now), QString()) << "neither a length nor a readable date";
    edit.durationSeconds = 75;
    edit.updatedAt = now.addSecs(-300).toUTC().toString(Qt::ISODate);
    EXPECT_EQ(EditRowModel::finishedStatus(edit, now), QStringLiteral("1:15 · 5 min ago"));
    edit.updatedAt = QStringLiteral("yesterday");
    EXPECT_EQ(EditRowModel::finishedStatus(edit, now), QStringLiteral("1:15"));
    QLocale::setDefault(before);
}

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
