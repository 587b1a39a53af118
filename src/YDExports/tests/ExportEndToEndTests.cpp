// Real exports through the center: an edit of three short clips with captions, a
// picture and a clip cut out, rendered by the edit renderer and saved into the Photos
// stand-in's Videos folder, beside three clip exports whose originals come from a
// footage stand-in through the originals store; checked with ffprobe.

#include "YDExports/tests/ExportRig.h"

#include "DAVuvuvoziz/stores/BackgroundTransfers.h"
#include "platform/http/testing/LoopbackServer.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace YDExports;
using namespace YDExports::test;
using Phase = ExportJob::Phase;

namespace {

struct Probe {
    double duration = 0;
    QStringList streams;
};

Probe probe(const QString& path)
{
    QProcess process;
    process.start("ffprobe", {"-v", "error", "-show_entries", "stream=codec_type:format=duration", "-of", "json", path});
    Probe result;
    if (!process.waitForFinished(20000))
        return result;
    const QJsonObject root = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    result.duration = root.value("format").toObject().value("duration").toString().toDouble();
    for (const QJsonValue stream : root.value("streams").toArray())
        result.streams.append(stream.toObject().value("codec_type").toString());
    result.streams.sort();
    return result;
}

// Signed links to the footage stand-in's "/<clip id>".
class StandInLinks final : public DAVuvuvoziz::DownloadLinkProviding {
public:
    explicit StandInLinks(QUrl origin) : origin_(std::move(origin)) {}
    runtime::Task<QHash<QString, QUrl>> links(std::vector<QString> clipIds) override
    {
        QHash<QString, QUrl> answer;
        for (const auto& id : clipIds) {
            QUrl url = origin_;
            url.setPath(u'/' + id);
            answer.insert(id, url);
        }
        co_return answer;
    }

private:
    QUrl origin_;
};

} // namespace

TEST(ExportEndToEndTest, AnEditAndThreeClipsGoIntoTheVideosFolder)
{
    QTemporaryDir folder;
    ExportRig rig(folder.path());
    writeRigClips(rig.work);
    // Clip exports fetch their originals from the footage stand-in through the
    // originals store and the background transfers.
    http::testing::LoopbackServer footage{8};
    for (int n = 0; n < 3; ++n) {
        QFile clip(rigClip(rig.work, n));
        ASSERT_TRUE(clip.open(QIODevice::ReadOnly));
        footage.answer("GET", "/" + rigUuid(900 + n).toString(QUuid::WithoutBraces).toStdString(),
                       {200, clip.readAll().toStdString(), "video/mp4", {}});
    }
    DAVuvuvoziz::BackgroundTransfers::Options options;
    options.allowsPlainHTTPToLoopback = true;
    auto transfers = DAVuvuvoziz::BackgroundTransfers::make(
        DAVuvuvoziz::TransferSessionKind::whileOpen(), QDir(rig.work).filePath("caches/Transfers"),
        [](std::exception_ptr) { return QStringLiteral("failed"); }, options);
    transfers->start();
    auto originals = DAVuvuvoziz::OriginalsStore::make(std::make_shared<StandInLinks>(footage.origin()), transfers,
                                                       QDir(rig.work).filePath("caches/Originals"),
                                                       [] { return QDateTime::currentDateTimeUtc(); });
    originals->start();
    auto dependencies = rig.dependencies(rig.renderer());
    dependencies.originals = originals;
    auto center = ExportCenter::make(dependencies);
    center->start();
    center->resume();

    // What the edit job went through, as the lists saw it.
    std::vector<std::pair<Phase, std::optional<bool>>> seen;
    QString editId;
    auto following = center->jobsPublisher().sink([&](const std::vector<ExportJob>& jobs) {
        for (const auto& job : jobs)
            if (job.id == editId && (seen.empty() || seen.back() != std::pair(job.phase, job.removingBackgrounds)))
                seen.emplace_back(job.phase, job.removingBackgrounds);
    });
    editId = center->exportEdit("edit-1", "Three tips", rigProject(),
                                YDVideoEditModel::ExportSettings(YDVideoEditModel::ExportSettings::Resolution::p720, 30));
    center->exportClips({{rigUuid(900).toString(QUuid::WithoutBraces), "first.mp4", 1},
                         {rigUuid(901).toString(QUuid::WithoutBraces), "second.mp4", 1},
                         {rigUuid(902).toString(QUuid::WithoutBraces), "third.mp4", 1}});
    runtime::test::drainEvents(1);
    EXPECT_EQ(center->runningIds().size(), 4u); // side by side

    ASSERT_TRUE(runtime::test::runUntil(
        [&] { return center->runningIds().empty(); }, std::chrono::minutes(3)));
    const auto jobs = center->jobs();
    ASSERT_EQ(jobs.size(), 4u);
    for (const auto& job : jobs) {
        EXPECT_EQ(job.phase, Phase::done) << job.title.toStdString() << ": " << job.message.value_or("").toStdString();
        ASSERT_TRUE(job.photosIdentifier);
        EXPECT_TRUE(QFileInfo::exists(QDir(rig.videos()).filePath(*job.photosIdentifier)));
    }
    EXPECT_EQ(seen.front(), std::pair(Phase::queued, std::optional<bool>()));
    EXPECT_NE(std::find(seen.begin(), seen.end(), std::pair(Phase::downloading, std::optional<bool>())), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), std::pair(Phase::rendering, std::optional<bool>(true))), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), std::pair(Phase::saving, std::optional<bool>(false))), seen.end());
    EXPECT_EQ(seen.back().first, Phase::done);
    EXPECT_EQ(rig.segmenters->sessionsMade > 0, true);

    const auto edit = probe(QDir(rig.videos()).filePath(*jobs.front().photosIdentifier));
    EXPECT_NEAR(edit.duration, 2.1, 0.1);
    EXPECT_EQ(edit.streams, (QStringList{"audio", "video"}));
    const auto clip = probe(QDir(rig.videos()).filePath(*jobs.back().photosIdentifier));
    EXPECT_NEAR(clip.duration, 1.0, 0.1);
    // Every job's files went with its success; the originals stay in their cache.
    EXPECT_EQ(QDir(rig.jobsFolder()).entryList(QDir::Files), QStringList{"CACHEDIR.TAG"});
    EXPECT_EQ(footage.requestCount(), 3u);
    EXPECT_TRUE(originals->storedOriginal(rigUuid(900).toString(QUuid::WithoutBraces)));
    EXPECT_EQ(rig.background->begun, rig.background->ended);
    EXPECT_EQ(QFileInfo(rig.jobsFile()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}
