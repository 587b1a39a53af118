// The unfinished intakes of a deleted account: its file goes, with a damaged one set
// aside, and another account's intakes stay. A file that cannot be read now is no empty
// one: nothing is added to, taken from or removed with it.
#include "Pellora/intake/PendingIntakes.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <unistd.h>

using namespace Pellora;

namespace {

PendingIntake pendingIntakeOfOneTake()
{
    PendingIntake intake;
    intake.id = QStringLiteral("intake-1");
    intake.videos.push_back({});
    intake.videos.back().files = {QStringLiteral("/home/sam/Takes/take-1.mp4")};
    return intake;
}

} // namespace

TEST(PendingIntakesTest, ForgettingAnAccountRemovesItsIntakesAndTheirSetAsideFile)
{
    QTemporaryDir support;
    const PendingIntakes pending(QDir(support.path()).filePath(QStringLiteral("Intakes")));
    const QString deleted = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString other = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const PendingIntake intake = pendingIntakeOfOneTake();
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

TEST(PendingIntakesTest, AFileThatCannotBeReadNowIsNeitherChangedNorRemoved)
{
    QTemporaryDir support;
    const PendingIntakes pending(QDir(support.path()).filePath(QStringLiteral("Intakes")));
    const QString account = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const PendingIntake intake = pendingIntakeOfOneTake();
    ASSERT_TRUE(pending.add(account, intake));
    // An I/O error: the path leads to this process's memory, whose first page is not mapped.
    const QString file = *pending.fileOf(account);
    ASSERT_TRUE(QFile::rename(file, file + ".real"));
    ASSERT_EQ(::symlink("/proc/self/mem", QFile::encodeName(file).constData()), 0);

    PendingIntake another = intake;
    another.id = QStringLiteral("intake-2");
    EXPECT_FALSE(pending.add(account, another));
    pending.markTaken(account, intake.id, {}, intake.videos.back().files[0]);
    pending.remove(account, intake.id);
    EXPECT_TRUE(pending.pending(account).empty());
    EXPECT_EQ(QFileInfo(file).symLinkTarget(), QStringLiteral("/proc/self/mem"));

    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::rename(file + ".real", file));
    ASSERT_EQ(pending.pending(account).size(), 1u);
    EXPECT_EQ(pending.pending(account)[0].id, intake.id);
}
