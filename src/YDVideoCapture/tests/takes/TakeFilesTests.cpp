// Take files: the session folder's numbered names (skipping files already there), the
// lock that keeps a live screen's folder from another screen's clean-up, the recipe's
// transform for each quarter turn, and the table of open takes with its waiters.
#include "YDVideoCapture/takes/OpenTakes.h"
#include "YDVideoCapture/takes/TakeRecipe.h"
#include "YDVideoCapture/takes/TakeStore.h"
#include "YDVideoCapture/takes/TakeWriter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace YDVideoCapture {
namespace {

void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(TakeStore, NamesTakesInOrderSkippingFilesAlreadyThere)
{
    QTemporaryDir directory;
    TakeStore store(QUrl::fromLocalFile(directory.path()));
    const QString name = QDir(store.folder().toLocalFile()).dirName();
    EXPECT_TRUE(name.startsWith(QStringLiteral("session-")));
    EXPECT_EQ(name.size(), 8 + 36);
    EXPECT_EQ(name, name.toLower());
    EXPECT_FALSE(QFileInfo::exists(store.folder().toLocalFile())); // made only when a take is asked for

    ASSERT_TRUE(QDir().mkpath(store.folder().toLocalFile()));
    touch(QDir(store.folder().toLocalFile()).filePath(QStringLiteral("take-01.mov")));
    touch(QDir(store.folder().toLocalFile()).filePath(QStringLiteral("take-02.mov")));
    EXPECT_EQ(QFileInfo(store.nextTakeURL().toLocalFile()).fileName(), QStringLiteral("take-03.mov"));
    EXPECT_EQ(QFileInfo(store.nextTakeURL().toLocalFile()).fileName(), QStringLiteral("take-04.mov"));
    QUrl hundredth;
    for (int i = 5; i <= 100; ++i)
        hundredth = store.nextTakeURL();
    EXPECT_EQ(QFileInfo(hundredth.toLocalFile()).fileName(), QStringLiteral("take-100.mov"));
    EXPECT_EQ(store.count(), 100);

    store.removeFolder();
    EXPECT_FALSE(QFileInfo::exists(store.folder().toLocalFile()));
}

TEST(TakeStore, RemovesOnlyOtherSessionsThatNoLiveScreenHolds)
{
    QTemporaryDir directory;
    const QUrl root = QUrl::fromLocalFile(directory.path());
    TakeStore own(root);
    own.nextTakeURL();
    // Another window's screen, still open: its folder is locked.
    TakeStore live(root);
    const QUrl liveTake = live.nextTakeURL();
    touch(liveTake.toLocalFile());
    // A screen that went away, and one from before folders were locked.
    {
        TakeStore gone(root);
        touch(gone.nextTakeURL().toLocalFile());
    }
    ASSERT_TRUE(QDir(directory.path()).mkpath(QStringLiteral("session-old/inner")));
    touch(QDir(directory.path()).filePath(QStringLiteral("session-stray.mov")));
    touch(QDir(directory.path()).filePath(QStringLiteral("keep.mov")));
    ASSERT_TRUE(QDir(directory.path()).mkpath(QStringLiteral("Kept")));

    own.removeOtherSessions();
    QStringList left = QDir(directory.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    left.sort();
    QStringList expected = {QStringLiteral("Kept"), QStringLiteral("keep.mov"),
                            QDir(own.folder().toLocalFile()).dirName(), QDir(live.folder().toLocalFile()).dirName()};
    expected.sort();
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(QFileInfo::exists(liveTake.toLocalFile()));

    // A directory that cannot be listed: nothing happens.
    TakeStore nowhere(QUrl::fromLocalFile(directory.filePath(QStringLiteral("missing"))));
    nowhere.removeOtherSessions();
}

TEST(TakeRecipe, TheTransformTurnsThePictureUpright)
{
    const struct {
        double angle;
        media::AffineTransform transform;
        QSizeF upright;
    } cases[] = {
        {0, {1, 0, 0, 1, 0, 0}, {1920, 1080}},
        {90, {0, 1, -1, 0, 1080, 0}, {1080, 1920}},
        {180, {-1, 0, 0, -1, 1920, 1080}, {1920, 1080}},
        {270, {0, -1, 1, 0, 0, 1920}, {1080, 1920}},
        {-90, {0, -1, 1, 0, 0, 1920}, {1080, 1920}},
    };
    for (const auto& c : cases) {
        const TakeRecipe recipe = TakeRecipe::make({.width = 1920, .height = 1080}, TakeAudioSettings{}, c.angle);
        EXPECT_EQ(recipe.transform, c.transform) << c.angle;
        EXPECT_EQ(recipe.transform.mapRect(QRectF(0, 0, 1920, 1080)).size(), c.upright) << c.angle;
    }
    EXPECT_EQ(TakeRecipe::quarter(-90), 3);
    EXPECT_EQ(TakeRecipe::quarter(45), 1); // halves away from zero
    EXPECT_EQ(TakeRecipe::quarter(-45), 3);
}

// A writer that only has to be told apart.
struct Writer {
    int number = 0;
};
using Table = OpenTakes<Writer, TakeOutcome>;

QUrl url(int take) { return QUrl::fromLocalFile(QStringLiteral("/takes/take-%1.mov").arg(take)); }

TEST(OpenTakes, StoppingEachStateOfATake)
{
    const CaptureTakeResult result{url(1), 2.0, {1080, 1920}};
    std::vector<std::optional<TakeOutcome>> answers;
    const auto answer = [&](std::size_t index) {
        if (answers.size() <= index)
            answers.resize(index + 1);
        return [&answers, index](TakeOutcome outcome) { answers[index] = std::move(outcome); };
    };
    Table table;
    // No entry: notRecording at once.
    EXPECT_FALSE(table.end(url(1), answer(0)));
    EXPECT_EQ(std::get<CaptureError>(*answers[0]).code, CaptureError::Code::notRecording);

    // Recording: the writer is handed back and the answer waits for its outcome.
    table.add(url(1), std::make_shared<Writer>(Writer{1}));
    EXPECT_THROW(table.add(url(2), std::make_shared<Writer>()), CaptureError); // one recording at a time
    EXPECT_EQ(table.end(url(1), answer(1))->number, 1);
    EXPECT_FALSE(answers[1]);
    // A second caller for the same take gets notRecording.
    EXPECT_FALSE(table.end(url(1), answer(2)));
    EXPECT_EQ(std::get<CaptureError>(*answers[2]).code, CaptureError::Code::notRecording);
    EXPECT_TRUE(table.hasEnding());
    EXPECT_EQ(table.finish(url(1), result), std::nullopt);
    EXPECT_EQ(std::get<CaptureTakeResult>(*answers[1]), result);
    EXPECT_TRUE(table.isEmpty());

    // Ended by itself: the text is reported, the outcome waits to be collected once.
    table.add(url(2), std::make_shared<Writer>(Writer{2}));
    EXPECT_EQ(table.finish(url(2), CaptureError::recordingFailed(QStringLiteral("the camera sent no picture"))),
              QStringLiteral("the camera sent no picture"));
    EXPECT_FALSE(table.end(url(2), answer(3)));
    EXPECT_EQ(std::get<CaptureError>(*answers[3]), CaptureError::recordingFailed(QStringLiteral("the camera sent no picture")));
    EXPECT_FALSE(table.end(url(2), answer(4)));
    EXPECT_EQ(std::get<CaptureError>(*answers[4]).code, CaptureError::Code::notRecording);

    // The session's own stop: its reason is reported unless somebody then waits for it.
    table.add(url(3), std::make_shared<Writer>(Writer{3}));
    EXPECT_EQ(table.endRecording(QStringLiteral("the disk is full"))->number, 3);
    EXPECT_FALSE(table.recordingURL());
    EXPECT_EQ(table.finish(url(3), result), QStringLiteral("the disk is full"));
    table.add(url(4), std::make_shared<Writer>(Writer{4}));
    table.endRecording(QStringLiteral("the disk is full"));
    EXPECT_FALSE(table.end(url(4), answer(5)));
    EXPECT_EQ(table.finish(url(4), result), std::nullopt);
    EXPECT_TRUE(answers[5]);
}

TEST(OpenTakes, WaitersRunOnceNoTakeIsEnding)
{
    Table table;
    int settled = 0;
    table.whenSettled([&] { ++settled; });
    EXPECT_EQ(settled, 1); // nothing was ending

    table.add(url(1), std::make_shared<Writer>(Writer{1}));
    table.end(url(1), [](TakeOutcome) {});
    // A new take may start while the last one is still ending.
    table.add(url(2), std::make_shared<Writer>(Writer{2}));
    EXPECT_EQ(table.openWriters().size(), 2u);
    EXPECT_EQ(*table.recordingURL(), url(2));
    table.whenSettled([&] { ++settled; });
    EXPECT_EQ(settled, 1);
    table.finish(url(1), CaptureTakeResult{url(1), 1, {}});
    EXPECT_EQ(settled, 2);
    EXPECT_EQ(table.openWriters().size(), 1u);
}

} // namespace
} // namespace YDVideoCapture
