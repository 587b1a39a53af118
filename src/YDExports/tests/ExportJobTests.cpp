// The export job record: its file form, what is derived from it, and the newer-edit
// texts.

#include "YDExports/ExportJob.h"
#include "YDExports/words/NewerEditWords.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace YDExports;
using YDVideoEditModel::ExportSettings;

namespace {

// Lower case matters: reading a job refuses the same id in upper case, so the round trips below
// would fail with it. jobObject spells the id out again.
const QString kJobId = QStringLiteral("6f1c2a4e-8a5b-4c0e-9d3f-1a2b3c4d5e6f");
// A whole second in UTC, so it is written as 2026-03-01T09:30:00Z and the job read back from that
// text compares equal.
const QDateTime kCreated = QDateTime::fromString(QStringLiteral("2026-03-01T09:30:00Z"), Qt::ISODate);

ExportJob clipJob()
{
    return ExportJob::clip(kJobId, {QStringLiteral("a1c2a4e0-8a5b-4c0e-9d3f-1a2b3c4d5e6f"), QStringLiteral("beach.mov"), 1234},
                           kCreated);
}

ExportJob editJob()
{
    return ExportJob::edit(kJobId, QStringLiteral("edit-7"), ExportSettings(ExportSettings::Resolution::p720, 24),
                           QStringLiteral("Beach day"), kCreated);
}

// Builds the file form of a job by hand, so tests can hold values a job would not write. kind is
// JSON text and gets parsed, phase goes in as a plain string, and the optional fields are left
// out. A valid kind and phase make a readable object, so a case that changes one value fails for
// that value.
json::Json jobObject(const char* kind, const char* phase = "queued")
{
    auto object = json::parse(R"({"id":"6f1c2a4e-8a5b-4c0e-9d3f-1a2b3c4d5e6f","title":"t","progress":0,
                                  "createdAt":"2026-03-01T09:30:00Z"})");
    object["kind"] = json::parse(kind);
    object["phase"] = phase;
    return object;
}

} // namespace

TEST(ExportJobTest, NewJobsWriteOnlyTheirFieldsAndReadBackEqual)
{
    for (const auto& job : {clipJob(), editJob()}) {
        const json::Json written = job.toJson();
        // Unset optional fields are left out of the object rather than written as null.
        for (const char* key : {"message", "photosIdentifier", "savedFile", "removingBackgrounds", "editorsProject"})
            EXPECT_FALSE(written.contains(key)) << key;
        EXPECT_EQ(written.contains("original"), !job.isEdit());
        // Goes through the text and back, not just the object, so what dumping and parsing do to
        // the values is covered too.
        EXPECT_EQ(ExportJob::fromJson(json::parse(written.dump())), job);
    }
    const auto edit = editJob().toJson();
    // Comparing the dumped text pins the key order as well as the names: resolution comes before
    // frameRate, so the keys are not sorted.
    EXPECT_EQ(edit["kind"].dump(), R"({"edit":{"editId":"edit-7","settings":{"resolution":"p720","frameRate":24}}})");
    EXPECT_EQ(edit["createdAt"], "2026-03-01T09:30:00Z");
}

TEST(ExportJobTest, AFinishedJobKeepsEveryFieldThroughTheFile)
{
    ExportJob job = editJob();
    job.phase = ExportJob::Phase::done;
    job.progress = 1;
    job.message = QStringLiteral("Saved to Movies · some clips kept their background");
    job.savedFile = QUrl::fromLocalFile(QStringLiteral("/home/me/Movies/Tovo AI/Beach day.mp4"));
    job.photosIdentifier = QStringLiteral("Tovo AI/Beach day.mp4");
    // Set to false rather than left empty: the two are different states, and at half rendered
    // overallProgress gives 0.7 for one and 0.575 for the other.
    job.removingBackgrounds = false;
    job.editorsProject = ExportJob::EditorsProject::kept;
    // A full job followed by a bare one shows that the order is kept and that no field of the
    // first carries over to the second.
    const auto document = ExportJobsFile::encodeDocument({job, clipJob()});
    const auto read = ExportJobsFile::decodeDocument(document);
    ASSERT_TRUE(read.document);
    EXPECT_EQ(*read.document, (std::vector<ExportJob>{job, clipJob()}));
}

TEST(ExportJobTest, ReadingRefusesWhatTheQueueNeverWrites)
{
    struct Case {
        const char* name;
        json::Json object;
        const char* message; // part of the error, when it matters
    };
    auto badId = jobObject(R"({"clip":{"clipId":"c"}})");
    badId["id"] = "../../escape";
    // The same UUID as the valid id, differing only in letter case, so the spelling alone is what
    // gets refused.
    auto upperId = jobObject(R"({"clip":{"clipId":"c"}})");
    upperId["id"] = "6F1C2A4E-8A5B-4C0E-9D3F-1A2B3C4D5E6F";
    auto badDate = jobObject(R"({"clip":{"clipId":"c"}})");
    badDate["createdAt"] = "yesterday";
    auto badProject = jobObject(R"({"clip":{"clipId":"c"}})");
    badProject["editorsProject"] = "maybe";
    // The key count looks at the known kinds: {} and {"photo":{}} both count as none, clip with
    // edit counts as two, and the message is the same. The other cases search for the name of the
    // field at fault; the bad resolution is looked up under edit, the kind that holds it.
    const std::vector<Case> cases = {
        {"empty kind", jobObject("{}"), "Invalid number of keys found, expected one."},
        {"both kinds", jobObject(R"({"clip":{"clipId":"c"},"edit":{"editId":"e","settings":{"resolution":"p720","frameRate":30}}})"),
         "Invalid number of keys found, expected one."},
        {"other keys only", jobObject(R"({"photo":{}})"), "Invalid number of keys found, expected one."},
        {"unknown phase", jobObject(R"({"clip":{"clipId":"c"}})", "paused"), "phase"},
        {"path in the id", badId, "id"},
        {"upper-case id", upperId, "id"},
        {"unreadable date", badDate, "createdAt"},
        {"unknown project state", badProject, "editorsProject"},
        {"bad resolution", jobObject(R"({"edit":{"editId":"e","settings":{"resolution":"p480","frameRate":30}}})"), "edit"},
    };
    for (const auto& test : cases) {
        // Reaching ADD_FAILURE means the object was accepted. An exception of another type is not
        // caught here and fails the test as well.
        try {
            ExportJob::fromJson(test.object);
            ADD_FAILURE() << test.name << " was read";
        } catch (const json::DecodingError& error) {
            EXPECT_NE(std::string(error.what()).find(test.message), std::string::npos) << test.name << ": " << error.what();
        }
    }
    // A case key beside a key of no meaning still reads; so does a null optional.
    auto extra = jobObject(R"({"clip":{"clipId":"c"},"note":1})");
    extra["message"] = nullptr;
    const auto job = ExportJob::fromJson(extra);
    EXPECT_EQ(job.clipKind()->clipId, "c");
    EXPECT_FALSE(job.message);
}

// One job with an unknown phase costs the whole document, the good job included: the result
// carries a failure and no list, so a caller cannot mistake a partial list for the full one.
TEST(ExportJobTest, ABadJobMakesTheWholeFileUnreadable)
{
    auto good = clipJob().toJson();
    auto bad = jobObject(R"({"clip":{"clipId":"c"}})", "cancelled");
    json::Json array = json::Json::array();
    array.push_back(good);
    array.push_back(bad);
    const auto read = ExportJobsFile::decodeDocument(QByteArray::fromStdString(array.dump()));
    EXPECT_FALSE(read.document);
    EXPECT_TRUE(read.failure);
}

TEST(ExportJobTest, OverallProgressLaysThePhasesOnOneScale)
{
    struct Case {
        bool edit;
        ExportJob::Phase phase;
        std::optional<bool> removing;
        double progress;
        double expected;
    };
    using P = ExportJob::Phase;
    // The values fit bands on a scale from 0 to 1. For an edit, downloading fills 0 to 0.2 and
    // rendering 0.2 to 0.95, so half rendered is 0.2 + 0.5 × 0.75 = 0.575. With
    // removingBackgrounds set, rendering splits at 0.45: true gives 0.2 + 0.5 × 0.25 = 0.325,
    // false gives 0.45 + 0.5 × 0.5 = 0.7. A clip has no rendering share, so its download reaches
    // 0.95 by itself. Failed and interrupted jobs count as 0 whatever progress was left in them.
    const std::vector<Case> cases = {
        {true, P::rendering, std::nullopt, 0.5, 0.575}, {true, P::rendering, true, 0.5, 0.325},
        {true, P::rendering, false, 0.5, 0.7},          {false, P::downloading, std::nullopt, 1, 0.95},
        {false, P::rendering, std::nullopt, 0.5, 0},    {true, P::downloading, std::nullopt, 0.5, 0.1},
        {true, P::saving, std::nullopt, 1, 0.95},       {false, P::done, std::nullopt, 1, 1},
        {true, P::interrupted, std::nullopt, 0.7, 0},   {false, P::failed, std::nullopt, 0.7, 0},
    };
    for (const auto& test : cases) {
        ExportJob job = test.edit ? editJob() : clipJob();
        job.phase = test.phase;
        job.removingBackgrounds = test.removing;
        job.progress = test.progress;
        EXPECT_NEAR(job.overallProgress(), test.expected, 1e-12) << toRaw(test.phase).toStdString();
    }
}

TEST(ExportJobTest, OnlyStoppedJobsWithTheirProjectCanBeRetried)
{
    using P = ExportJob::Phase;
    for (const P phase : {P::queued, P::downloading, P::rendering, P::saving, P::done, P::failed, P::interrupted}) {
        // An unset project state does not block the retry of a stopped job; only lost does. Seven
        // phases by three states make 21 combinations.
        for (const auto project : {std::optional<ExportJob::EditorsProject>(), std::optional(ExportJob::EditorsProject::kept),
                                   std::optional(ExportJob::EditorsProject::lost)}) {
            ExportJob job = editJob();
            job.phase = phase;
            job.editorsProject = project;
            const bool stopped = phase == P::failed || phase == P::interrupted;
            EXPECT_EQ(job.canRetry(), stopped && project != ExportJob::EditorsProject::lost) << toRaw(phase).toStdString();
            EXPECT_EQ(job.isUnfinished(), !stopped && phase != P::done);
        }
    }
}

TEST(ExportJobTest, StatusLinesClampThePercentAndNameThePlace)
{
    // Fixes the number format, so the percent texts do not depend on the machine's locale. The
    // setting is for the whole process and is not put back.
    QLocale::setDefault(QLocale::c());
    ExportJob job = editJob();
    job.phase = ExportJob::Phase::rendering;
    job.removingBackgrounds = true;
    job.progress = 0.5;
    EXPECT_EQ(job.statusText("Movies"), "Removing backgrounds 50%");
    job.removingBackgrounds = false;
    job.progress = 1.3;
    EXPECT_EQ(job.statusText("Movies"), "Rendering 100%");
    job.removingBackgrounds.reset();
    job.progress = -0.2;
    EXPECT_EQ(job.statusText("Movies"), "Rendering 0%");
    job.phase = ExportJob::Phase::downloading;
    EXPECT_EQ(job.statusText("Movies"), "Getting the clips ready");
    EXPECT_EQ(clipJob().statusText("Movies"), "Waiting");
    job.phase = ExportJob::Phase::done;
    EXPECT_EQ(job.statusText("Photos"), "Saved to Photos");
    job.message = QStringLiteral("Saved to Photos · some audio has its original sound");
    EXPECT_EQ(job.statusText("Photos"), *job.message);
    // The message of the done step is still set, and the paused line does not show it.
    job.phase = ExportJob::Phase::interrupted;
    EXPECT_EQ(job.statusText("Photos"), "Paused");
    job.phase = ExportJob::Phase::failed;
    job.message.reset();
    EXPECT_EQ(job.statusText("Photos"), "Didn't save");
}

TEST(NewerEditWordsTest, SentencesPutTheNameWhereTheWordingSays)
{
    EXPECT_EQ(NewerEditWords::savedWithNewerVersion("Tovo AI"), "This edit was saved with a newer version of Tovo AI.");
    EXPECT_EQ(NewerEditWords::changedInNewerVersion("Tovo AI", YDPlatformInterface::DeviceWords::mac),
              "This edit was changed in a newer version of Tovo AI. Update the app to keep editing it. Your changes "
              "stay on this Mac.");
    // A percent sign in the name must come through as it is, not be taken for a placeholder in the
    // sentence.
    EXPECT_EQ(NewerEditWords::changedInNewerVersion("100% App", YDPlatformInterface::DeviceWords::iPhone),
              "This edit was changed in a newer version of 100% App. Update the app to keep editing it. Your changes "
              "stay on this phone.");
    EXPECT_EQ(NewerEditWords::updateTitle(), "Update to open this edit");
}
