// A render killed with SIGKILL: after the restart no video sits under a final name in
// the Videos folder, the job shows as paused, "exports.json" reads, and a retry finishes
// and leaves no partial file behind.

#include "YDExports/tests/ExportRig.h"

#include "platform/runtime/testing/CrashChild.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <QDirIterator>

using namespace YDExports;
using namespace YDExports::test;

namespace {

QStringList filesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

} // namespace

TEST(ExportCrashTest, AKilledRenderIsPausedAfterTheRestartAndARetryFinishes)
{
    QTemporaryDir folder;
    ExportRig rig(folder.path());
    writeRigClips(rig.work);
    ASSERT_TRUE(runtime::test::killAtPoint(EXPORT_CRASH_HELPER, rig.work, "rendering"));

    EXPECT_TRUE(filesUnder(rig.videos()).isEmpty());
    const auto stored = ExportJobsFile(rig.jobsFile()).read();
    ASSERT_TRUE(stored.document) << "exports.json did not read";
    ASSERT_EQ(stored.document->size(), 1u);
    EXPECT_EQ(stored.document->front().phase, ExportJob::Phase::rendering);
    // The render writes under a hidden partial name and renames when it is complete, so
    // nothing sits under the job's final name.
    QStringList partials;
    for (const QString& file : filesUnder(rig.jobsFolder())) {
        EXPECT_FALSE(QFileInfo(file).fileName() == stored.document->front().id + ".mp4") << file.toStdString();
        if (file.contains(".partial."))
            partials << file;
    }
    EXPECT_EQ(partials.size(), 1) << "the killed render's partial file";

    auto center = ExportCenter::make(rig.dependencies(rig.renderer()));
    center->start();
    center->resume();
    auto job = center->jobs().front();
    EXPECT_EQ(job.phase, ExportJob::Phase::interrupted);
    EXPECT_EQ(job.message, "Paused when you left the app. It starts again when you're back.");
    EXPECT_TRUE(job.canRetry());

    center->retry(job.id);
    ASSERT_TRUE(runtime::test::runUntil([&] { return !center->jobs().front().isUnfinished(); }, std::chrono::minutes(3)));
    job = center->jobs().front();
    EXPECT_EQ(job.phase, ExportJob::Phase::done) << job.message.value_or("").toStdString();
    EXPECT_EQ(filesUnder(rig.saved()).size(), 1);
    EXPECT_TRUE(ExportJobsFile(rig.jobsFile()).read().document);
    // The job taken up again has ended: the killed render's partial file went with it,
    // however soon after the kill the new render began.
    for (const QString& file : filesUnder(rig.jobsFolder()))
        EXPECT_FALSE(file.contains(".partial.")) << file.toStdString();
}
