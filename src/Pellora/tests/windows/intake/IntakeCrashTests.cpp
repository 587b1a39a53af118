// An intake killed with SIGKILL, before a take's original is kept or while it is being
// written, and an intake on a full disk: the upload queue's file and the store of
// originals are both read afterwards, every kept original is here, and no original is
// kept for a take that is not queued. An intake killed before all its files were read is
// finished by the next process, into the video it planned, each take once.

#include "DAVuvuvoziz/uploads/OriginalFileReader.h"
#include "DAVuvuvoziz/uploads/UploadRecord.h"
#include "Pellora/relink/bookmarks/OriginalBookmarks.h"
#include "Pellora/tests/relink/OriginalsStoreSeeds.h"
#include "Pellora/tests/windows/intake/IntakeCrashFolder.h"
#include "PelloraCore/testing/FakeSessionClient.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/CrashChild.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <set>

#include <signal.h>
#include <sys/wait.h>

namespace {

using Pellora::OriginalReach;
using Pellora::testing::IntakeCrashFolder;

constexpr int takeCount = 4;

struct Stores {
    std::set<QString> queued;       // clip ids in the upload queue's file
    std::vector<QString> kept;      // clip ids in the store of originals, seeds left out
    std::size_t entries = 0;        // every entry, seeds too
};

class IntakeCrash : public ::testing::Test {
protected:
    QTemporaryDir dir;
    IntakeCrashFolder folder{dir.path()};

    void SetUp() override
    {
        QDir().mkpath(folder.takes());
        for (int take = 1; take <= takeCount; ++take)
            media::testing::writeTestMedia(folder.takes() + QStringLiteral("/take-%1.mp4").arg(take),
                                           {.frameCount = 6 + take, .audioSeconds = 0.2});
    }

    // Runs the helper to its end: its "kept=… failed=…" line.
    std::string runToEnd(const char* point = "complete")
    {
        auto child = runtime::test::launchCrashHelper(INTAKE_CRASH_HELPER, folder.root, point);
        EXPECT_GT(child.pid, 0);
        const std::string summary = runtime::test::readChildLine(child);
        EXPECT_EQ(runtime::test::readChildLine(child), "done");
        const int status = runtime::test::reapChild(child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        return summary;
    }

    // Both files as a fresh process reads them; either one unreadable fails the test.
    Stores read() const
    {
        Stores stores;
        const auto uploads = DAVuvuvoziz::UploadRecords::File(folder.uploadsFile()).read();
        EXPECT_FALSE(uploads.failure) << uploads.failure->message.toStdString();
        if (uploads.document)
            for (const auto& record : *uploads.document)
                stores.queued.insert(record.id);
        QFile file(folder.bookmarksFile());
        if (!file.open(QIODevice::ReadOnly))
            return stores;
        QFile journal(folder.bookmarksJournal());
        const QByteArray changes = journal.open(QIODevice::ReadOnly) ? journal.readAll() : QByteArray();
        const auto clipIds = Pellora::OriginalBookmarks::storedClipIds(file.readAll(), changes);
        EXPECT_TRUE(clipIds) << "the store of originals is not whole";
        if (!clipIds)
            return stores;
        stores.entries = clipIds->size();
        for (const QString& clipId : *clipIds)
            if (!clipId.startsWith(u"seed-"))
                stores.kept.push_back(clipId);
        return stores;
    }

    // Every kept take is queued, and its original is found where the drop left it.
    void expectKeptOriginalsHere(const Stores& stores) const
    {
        auto session =
            std::make_shared<PelloraCore::testing::FakeSessionClient>(PelloraCore::SessionState::signedOut());
        session->set(PelloraCore::SessionState::signedIn(IntakeCrashFolder::account));
        Pellora::OriginalBookmarks bookmarks({.directory = folder.bookmarksFolder(),
                                              .session = session,
                                              .reader = std::make_shared<DAVuvuvoziz::OriginalFileReader>(),
                                              .volumes = std::make_shared<Pellora::LiveMountedVolumes>()});
        for (const QString& clipId : stores.kept) {
            EXPECT_TRUE(stores.queued.contains(clipId)) << clipId.toStdString() << " is kept but not queued";
            const OriginalReach reach = bookmarks.reach(clipId);
            const auto* here = std::get_if<OriginalReach::Here>(&reach.value);
            ASSERT_TRUE(here) << clipId.toStdString();
            EXPECT_EQ(QFileInfo(here->file.toLocalFile()).path(), folder.takes());
        }
    }

    // Files in the store's folder other than the account's store and its journal.
    QStringList strayFiles() const
    {
        QStringList names = QDir(folder.bookmarksFolder()).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(QFileInfo(folder.bookmarksFile()).fileName());
        names.removeAll(QFileInfo(folder.bookmarksJournal()).fileName());
        return names;
    }
};

TEST_F(IntakeCrash, AProcessKilledBeforeKeepingATakeLeavesBothFilesReadableAndItsKeptTakesHere)
{
    for (const int paused : {1, 3}) {
        SCOPED_TRACE(paused);
        QDir(folder.support()).removeRecursively();
        const std::string point = "pause-" + std::to_string(paused);
        ASSERT_TRUE(runtime::test::killAtPoint(INTAKE_CRASH_HELPER, folder.root, point.c_str()));

        // The paused take is queued; the ones before it are queued and kept.
        const Stores killed = read();
        EXPECT_EQ(killed.queued.size(), std::size_t(paused));
        EXPECT_EQ(killed.kept.size(), std::size_t(paused - 1));
        expectKeptOriginalsHere(killed);

        // The next process reads both and takes the drop in again.
        EXPECT_EQ(runToEnd(), "kept=4 failed=0");
        const Stores after = read();
        EXPECT_EQ(after.queued.size(), std::size_t(paused + takeCount));
        EXPECT_EQ(after.kept.size(), std::size_t(paused - 1 + takeCount));
        expectKeptOriginalsHere(after);
    }
}

TEST_F(IntakeCrash, AProcessKilledWhileKeepingLeavesTheStoreWholeWithEveryEarlierEntry)
{
    // A store of 3,000 entries takes long enough to encode and write that the kill, sent
    // as the helper starts to keep a take, finds it inside that adopt.
    ASSERT_EQ(runToEnd(), "kept=4 failed=0");
    Pellora::testing::seedOriginalsStore(folder.bookmarksFile(), 3000);
    std::size_t before = read().entries;
    ASSERT_EQ(before, 3000u);

    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        auto child = runtime::test::launchCrashHelper(INTAKE_CRASH_HELPER, folder.root, "adopting");
        ASSERT_GT(child.pid, 0);
        // Killed while keeping the round-th take of this drop.
        for (int adopting = 1; adopting <= round; ++adopting)
            ASSERT_EQ(runtime::test::readChildLine(child), "adopting");
        ::kill(child.pid, SIGKILL);
        const int status = runtime::test::reapChild(child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

        const Stores killed = read();
        EXPECT_GE(killed.entries, before + round - 1);
        EXPECT_LE(killed.entries, before + round);
        expectKeptOriginalsHere(killed);
        before = killed.entries;
    }
}

TEST_F(IntakeCrash, ADiskTooFullToKeepAnOriginalTakesTheTakeOutOfTheQueueAndSpoilsNoFile)
{
    // A store of 60 entries, far larger than the queue's file; the limit lets it grow by
    // about one and a half entries, so the first take of the drop is kept and the rest
    // are not.
    ASSERT_EQ(runToEnd(), "kept=4 failed=0");
    const qint64 four = QFileInfo(folder.bookmarksFile()).size();
    Pellora::testing::seedOriginalsStore(folder.bookmarksFile(), 60);
    const qint64 sixty = QFileInfo(folder.bookmarksFile()).size();
    const qint64 entry = (sixty - four) / 56;
    ASSERT_LT(QFileInfo(folder.uploadsFile()).size() * 2, sixty);
    const Stores before = read();

    const std::string point = "fulldisk-" + std::to_string(sixty + entry * 3 / 2);
    EXPECT_EQ(runToEnd(point.c_str()), "kept=1 failed=3");

    const Stores after = read();
    EXPECT_EQ(after.entries, before.entries + 1);
    EXPECT_EQ(after.queued.size(), before.queued.size() + 1);
    expectKeptOriginalsHere(after);
    EXPECT_TRUE(strayFiles().isEmpty()) << strayFiles().join(", ").toStdString();
}

// Killed right after the pick, before the first file was read (nothing made, nothing
// queued), or after two takes: the next process finishes the intake.
TEST_F(IntakeCrash, AnIntakeKilledBeforeItsFilesAreQueuedIsFinishedByTheNextProcess)
{
    for (const int reading : {1, 3}) {
        SCOPED_TRACE(reading);
        QDir(folder.support()).removeRecursively();
        const std::string point = "reading-" + std::to_string(reading);
        ASSERT_TRUE(runtime::test::killAtPoint(INTAKE_CRASH_HELPER, folder.root, point.c_str()));
        const Stores killed = read();
        EXPECT_EQ(killed.queued.size(), std::size_t(reading - 1));
        EXPECT_FALSE(QDir(folder.intakesFolder()).isEmpty()) << "the picked files were not kept";

        auto child = runtime::test::launchCrashHelper(INTAKE_CRASH_HELPER, folder.root, "resume");
        ASSERT_GT(child.pid, 0);
        EXPECT_EQ(runtime::test::readChildLine(child), "resumed");
        EXPECT_EQ(runtime::test::readChildLine(child), "done");
        const int status = runtime::test::reapChild(child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

        const Stores after = read();
        EXPECT_EQ(after.queued.size(), std::size_t(takeCount));
        EXPECT_EQ(after.kept.size(), std::size_t(takeCount));
        expectKeptOriginalsHere(after);
        // One video holds them all: the one the intake chose before it was made.
        std::set<QString> videos;
        const auto records = DAVuvuvoziz::UploadRecords::File(folder.uploadsFile()).read().document;
        ASSERT_TRUE(records);
        for (const auto& record : *records)
            videos.insert(record.groupId.value_or(QString()));
        EXPECT_EQ(videos.size(), 1u);
        EXPECT_TRUE(QDir(folder.intakesFolder()).entryList(QDir::Files).isEmpty());
    }
}

} // namespace

