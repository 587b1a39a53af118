// A process killed while it saves a state file leaves the old document or the new one,
// whole: never a part of one, never nothing.

#include "DAVuvuvoziz/testing/StoredDocument.h"
#include "platform/runtime/testing/CrashChild.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <thread>

using DAVuvuvoziz::StoredJSON;
using DAVuvuvoziz::test::StoredDocument;
using DAVuvuvoziz::test::storedDocument;

namespace {

TEST(StoredJSONCrashTest, KillDuringSavesLeavesAWholeDocument)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Uploads/uploads.json"));
    const StoredJSON<StoredDocument> file(path);
    const StoredDocument first = storedDocument(20'000, QStringLiteral("first-"));
    const StoredDocument second = storedDocument(20'000, QStringLiteral("second-"));
    file.save(first);

    // Kills land at different moments of the save loop: in encoding, in writing the
    // temporary file, around the rename.
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        auto child = runtime::test::launchCrashHelper(STOREDJSON_CRASH_HELPER, path, "saving");
        ASSERT_GT(child.pid, 0);
        ASSERT_EQ(runtime::test::readChildLine(child), "reached");
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + 23 * round));
        ::kill(child.pid, SIGKILL);
        const int status = runtime::test::reapChild(child);
        ASSERT_TRUE(WIFSIGNALED(status));

        const auto read = file.read();
        ASSERT_FALSE(read.failure) << read.failure->message.toStdString();
        ASSERT_TRUE(read.document);
        EXPECT_TRUE(*read.document == first || *read.document == second);
    }

    ASSERT_TRUE(runtime::test::runToCompletion(STOREDJSON_CRASH_HELPER, path));
    EXPECT_EQ(file.load(), storedDocument(1));
}

} // namespace
