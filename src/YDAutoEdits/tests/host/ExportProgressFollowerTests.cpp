/*
 * Checks what the editor shows while it follows one export job: the fraction done, an estimate of
 * the seconds left, and finally the saved file or the failure. Follower feeds job lists to a real
 * ExportProgressFollower under a clock the test sets. The estimate depends on earlier calls, so
 * steps of one run share a Follower and must go forward in time. A last test covers which export
 * destinations have a folder to name.
 */
#include "YDAutoEdits/host/ExportProgressFollower.h"

#include "platform/runtime/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTimeZone>

using namespace YDAutoEdits;
using YDExports::ExportJob;
using YDVideoEditModel::EditAspect;
using YDVideoEditModel::ExportSettings;
using YDVideoEditor::EditorExportProgress;
using Phase = ExportJob::Phase;

namespace {

const QString kJob = QStringLiteral("0f0e0d0c-0b0a-4908-8706-050403020100");

// A job of the followed id whose overall progress is `overall` (downloading covers the
// first fifth of an edit export, rendering the rest up to 95 %).
ExportJob job(Phase phase, double overall = 0)
{
    ExportJob made = ExportJob::edit(kJob, "edit-1", ExportSettings{}, "Intro", QDateTime());
    made.phase = phase;
    // Turns the overall share back into the phase's own progress: 0.10 while downloading is 0.5 of
    // that phase, and 0.30 while rendering is 0.1 / 0.75, about 0.13. Other phases have a fixed
    // share, so their progress is left alone.
    if (phase == Phase::downloading)
        made.progress = overall / 0.2;
    else if (phase == Phase::rendering)
        made.progress = (overall - 0.2) / 0.75;
    return made;
}

// The follower reads the time through a callback that captures this, so the object must not be
// copied or moved. The clock is declared before the follower and so is set before the follower is
// built.
struct Follower {
    explicit Follower(ExportSettings settings = {ExportSettings::Resolution::p1080, 30},
                      EditAspect aspect = EditAspect::ratio9x16)
        : follower(kJob, "Intro", settings, aspect, [this] { return now; })
    {
    }

    std::optional<EditorExportProgress> at(double seconds, const ExportJob& job)
    {
        // The time is set before the call because the follower reads its clock while working out
        // the progress. Seconds count from the start, not from the last step.
        now = start.addMSecs(qint64(seconds * 1000));
        return follower.progress({job});
    }

    // Also checks the fraction at each step. If the state is not Exporting, the -1 makes the check
    // fail instead of reading through a null pointer.
    std::optional<int> secondsLeftAt(double seconds, Phase phase, double overall)
    {
        const auto progress = at(seconds, job(phase, overall));
        const auto* exporting = progress ? std::get_if<EditorExportProgress::Exporting>(&progress->state) : nullptr;
        EXPECT_TRUE(exporting);
        EXPECT_NEAR(exporting ? exporting->fraction : -1, overall, 1e-9);
        return exporting ? exporting->secondsLeft : std::nullopt;
    }

    const QDateTime start = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    QDateTime now = start;
    ExportProgressFollower follower;
};

} // namespace

TEST(ExportProgressFollower, TimeLeftIsALineFromTheFirstPointAtFivePercent)
{
    struct Step {
        double seconds;
        Phase phase;
        double overall;
        std::optional<int> secondsLeft;
    };
    const std::vector<std::pair<const char*, std::vector<Step>>> runs = {
        {"the worked example",
         {{0, Phase::downloading, 0.03, std::nullopt},
          {1, Phase::downloading, 0.10, std::nullopt}, // the line starts here
          {3, Phase::downloading, 0.20, std::nullopt}, // only 2 s on
          {5, Phase::rendering, 0.30, 14}}},          // (1 - 0.3) × 4 / 0.2
        {"an estimate rounding to 0 shows none",
         {{0, Phase::downloading, 0.10, std::nullopt},
          {3, Phase::saving, 0.95, std::nullopt}, // 0.05 × 3 / 0.85 ≈ 0.18
          {10, Phase::saving, 0.95, 1}}},         // ≈ 0.59
        {"no progress since the start gives none",
         {{0, Phase::rendering, 0.5, std::nullopt}, {20, Phase::rendering, 0.5, std::nullopt}}},
        {"an interruption starts a new line",
         {{0, Phase::downloading, 0.10, std::nullopt},
          {4, Phase::interrupted, 0, std::nullopt},
          {10, Phase::downloading, 0.06, std::nullopt}, // new start
          {14, Phase::downloading, 0.16, 34}}},         // 0.84 × 4 / 0.1 = 33.6
    };
    for (const auto& [name, steps] : runs) {
        // Each run needs a new follower, as the starting point of the line is remembered between
        // calls.
        Follower follower;
        for (const Step& step : steps)
            EXPECT_EQ(follower.secondsLeftAt(step.seconds, step.phase, step.overall), step.secondsLeft)
                << name << " at " << step.seconds << " s";
    }
}

// A finished job shows the name of the file actually saved, not the export's name, and falls back
// to Intro.mp4 when there is none. The size is read from disk, so a file removed since loses only
// that part.
TEST(ExportProgressFollower, EndsWithTheSavedFileOrTheFailure)
{
    const QString saved = runtime::test::scratchPath(QStringLiteral("Intro 2.mp4"));
    {
        // The inner block closes the file, so all its bytes are on disk before the follower asks
        // for the size.
        QFile file(saved);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // This writes 65,000 bytes. Counted in units of 1024 they would read as 63 KB, so the text
        // also shows which unit is used.
        file.write(QByteArray(65'000'000 / 1000, 'x')); // 65 KB in the decimal style
    }
    ExportJob done = job(Phase::done);
    done.savedFile = QUrl::fromLocalFile(saved);
    ExportJob gone = done;
    gone.savedFile = QUrl::fromLocalFile(runtime::test::scratchPath(QStringLiteral("removed.mp4")));
    ExportJob noFile = job(Phase::done);
    ExportJob failed = job(Phase::failed);
    ExportJob failedSaying = failed;
    failedSaying.message = QStringLiteral("The disk is full.");

    struct Case {
        const char* name;
        ExportJob job;
        ExportSettings settings;
        EditorExportProgress expected;
    };
    // A rate of 29 appears as 30 fps in the finished text. The sizes come out upright because
    // Follower uses the 9:16 aspect by default: 1080 wide gives 1920 high.
    const ExportSettings hd{ExportSettings::Resolution::p1080, 29};
    const Case cases[] = {
        {"saved, with its size", done, hd, {EditorExportProgress::Exported{"Intro 2.mp4", "1080×1920 · 30 fps · 65 KB"}}},
        {"saved file removed since", gone, hd, {EditorExportProgress::Exported{"removed.mp4", "1080×1920 · 30 fps"}}},
        {"no saved file", noFile, {ExportSettings::Resolution::p2160, 60},
         {EditorExportProgress::Exported{"Intro.mp4", "2160×3840 · 60 fps"}}},
        {"failed without a message", failed, hd, {EditorExportProgress::Failed{"Didn't save"}}},
        {"failed with one", failedSaying, hd, {EditorExportProgress::Failed{"The disk is full."}}},
        {"running", job(Phase::queued), {ExportSettings::Resolution::p720, 24},
         {EditorExportProgress::Exporting{0, std::nullopt, "Intro.mp4", "720p · 24 fps"}}},
    };
    for (const Case& c : cases) {
        Follower follower(c.settings);
        EXPECT_EQ(follower.at(0, c.job), c.expected) << c.name;
    }
    QFile::remove(saved);
}

// The job is found by its id and not by its place in the list: it may come second, and a list
// without it gives no progress.
TEST(ExportProgressFollower, AListWithoutTheJobGivesNothing)
{
    Follower follower;
    // Phase and progress equal those of the followed job, so only the id can tell the two apart.
    ExportJob other = job(Phase::rendering, 0.5);
    other.id = QStringLiteral("11111111-2222-4333-8444-555555555555");
    EXPECT_FALSE(follower.follower.progress({}));
    EXPECT_FALSE(follower.follower.progress({other}));
    EXPECT_TRUE(follower.follower.progress({other, job(Phase::rendering, 0.5)}));
}

namespace {

// A minimal destination for the folder test. The place name and whether it keeps files are what
// vary; the other overrides are there because the interface asks for them.
class Destination final : public YDExports::ExportDestination {
public:
    Destination(QString place, bool files) : place_(std::move(place)), files_(files) {}
    QString placeName() const override { return place_; }
    QString footnote() const override { return {}; }
    bool keepsFiles() const override { return files_; }
    runtime::Task<bool> prepare() override { co_return true; }
    QString refusalText(const QString&) const override { return {}; }
    runtime::Task<YDExports::SavedExport> save(QUrl file, QString) override
    {
        co_return YDExports::SavedExport::file(std::move(file));
    }

private:
    QString place_;
    bool files_;
};

} // namespace

// A destination that keeps no files still has a place name, but that name is no folder, so the
// answer is empty instead of Photos.
TEST(ExportProgressFollower, OnlyAFileDestinationNamesAFolder)
{
    EXPECT_EQ(fileFolderName(Destination("Photos", false)), std::nullopt);
    EXPECT_EQ(fileFolderName(Destination("Movies", true)), QStringLiteral("Movies"));
}
