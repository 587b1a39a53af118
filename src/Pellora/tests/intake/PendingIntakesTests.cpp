// The unfinished intakes of a deleted account: its file goes, with a damaged one set
// aside, and another account's intakes stay.
#include "Pellora/intake/PendingIntakes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

using namespace Pellora;

TEST(PendingIntakesTest, ForgettingAnAccountRemovesItsIntakesAndTheirSetAsideFile)
{
    QTemporaryDir support;
    const PendingIntakes pending(QDir(support.path()).filePath(QStringLiteral("Intakes")));
    const QString deleted = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString other = QUuid::createUuid().toString(QUuid::WithoutBraces);
    PendingIntake intake;
    intake.id = QStringLiteral("intake-1");
    intake.videos.push_back({});
    intake.videos.back().files = {QStringLiteral("/home/sam/Takes/take-1.mp4")};
    ASSERT_TRUE(pending.add(deleted, intake));
    ASSERT_TRUE(pending.add(other, intake));

    // An earlier file of the deleted account that could not be read, set aside on reading.
    {
        QFile damaged(*pending.fileOf(deleted));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write("{\"intakes\": [");
    }
    EXPECT_TRUE(pending.pending(deleted).empty());
    ASSERT_TRUE(pending.add(deleted, intake));
    const QDir folder(QDir(support.path()).filePath(QStringLiteral("Intakes")));
    ASSERT_EQ(folder.entryList(QDir::Files).size(), 3);

    pending.forgetAccount(deleted);
    pending.forgetAccount(QStringLiteral("not-an-account"));
    EXPECT_EQ(folder.entryList(QDir::Files), QStringList{QFileInfo(*pending.fileOf(other)).fileName()});
    EXPECT_TRUE(pending.pending(deleted).empty());
    EXPECT_EQ(pending.pending(other).size(), 1u);
}
