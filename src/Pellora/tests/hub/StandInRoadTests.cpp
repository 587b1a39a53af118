// The composition root against the application's stand-in service, as the main road
// meets it: the sample video syncs in and its clips' files and posters are served back
// from the stand-in; a take uploads in the service's small parts, and an auto edit asked for while
// it uploads is sent once it is in, once, and cut from the clips' words; two editors'
// retakes kept and uploaded at once.

#include "Pellora/tests/hub/AppServicesFixture.h"
#include "Pellora/testing/SampleVideo.h"

#include "YDAutoEdits/host/ReplaceClipFlow.h"
#include "YDVideoEditorCore/render/EditorMediaProviding.h"
#include "platform/json/Json.h"
#include "platform/media/Asset.h"
#include "platform/media/testing/TestMedia.h"
#include "platform/runtime/testing/RunTask.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <set>

using namespace Pellora;
using namespace Pellora::testing;

// Named: these test files share unity batches.
namespace stand_in_road {

namespace {

class StandInRoadTest : public AppServicesFixture {
protected:
    StandInRoadTest() : AppServicesFixture({.uploadPartSize = 64 * 1024, .seed = SampleVideo::addTo}) {}

    void signIn()
    {
        make()->start();
        services->session->keep(signedIn(service.options.accountId));
        ASSERT_TRUE(runtime::test::runUntil([&] { return services->signedInAs.has_value(); }));
    }

    // Kept originals are read-only; the scratch folder goes all the same.
    ~StandInRoadTest() override
    {
        QDirIterator entries(root.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (entries.hasNext())
            QFile::setPermissions(entries.next(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
};

} // namespace

TEST_F(StandInRoadTest, TheSampleVideoSyncsInAndItsClipsAreServedBack)
{
    signIn();
    ASSERT_TRUE(syncUntil([&] {
        return services->clips->clip(SampleVideo::clipIds[0]) && services->clips->clip(SampleVideo::clipIds[1]);
    }));
    const auto clip = *services->clips->clip(SampleVideo::clipIds[0]);
    EXPECT_EQ(clip.projectId, SampleVideo::videoId);
    EXPECT_EQ(clip.wordsState, PelloraAPIContract::Components::Schemas::Clip::WordsStatePayload::ready);

    // Its poster comes through the store the home screen draws from: a picture of the clip.
    EXPECT_TRUE(clip.hasPoster);
    const auto poster = runtime::test::runTask([&] { return services->posters->poster(clip); }, std::chrono::seconds(60));
    ASSERT_TRUE(poster);
    EXPECT_EQ(poster->size(), QSize(180, 320));

    // The editor's media fetches the original through the stand-in's own link.
    const auto assets = runtime::test::runTask(
        [&] {
            return services->media->loadAssets({QUuid(SampleVideo::clipIds[0])}, [](double) {});
        },
        std::chrono::seconds(60));
    ASSERT_EQ(assets.size(), 1u);
    const auto asset = assets.begin()->second;
    ASSERT_TRUE(asset);
    EXPECT_NEAR(runtime::test::runTask([&] { return asset->loadDuration(); }).seconds(), 4.0, 0.1);
}

// Quit and start again: the stand-in comes back on what it kept, on a port of its own, and
// the application opens the library this computer kept: offline, the clips are there
// before the service is asked for anything.
TEST_F(StandInRoadTest, AfterARestartOnAnotherPortTheLibraryIsTheOneThisComputerKept)
{
    signIn();
    ASSERT_TRUE(syncUntil([&] { return services->clips->clip(SampleVideo::clipIds[1]).has_value(); }));
    QTemporaryDir state;
    service.saveState(state.path());
    quit();

    AppStandInWithAutoEdit again(service.options);
    ASSERT_TRUE(again.restoreState(state.path()));
    ASSERT_NE(again.origin().port(), service.origin().port());
    network->subject.send(YDPlatformInterface::NetworkReachabilityState::offline);
    make(again.origin())->start();
    ASSERT_TRUE(runtime::test::runUntil([&] { return services->signedInAs.has_value(); })) << "still signed in";
    const auto kept = runtime::test::runTask(
        [&] {
            return services->librarySync->withLibrary(
                [](const LibrarySync::Store& store) { return store.clips(std::nullopt, std::nullopt); });
        },
        std::chrono::seconds(30));
    std::set<QString> ids;
    for (const auto& clip : kept)
        ids.insert(clip.id.toLower());
    EXPECT_EQ(ids, (std::set<QString>{SampleVideo::clipIds[0], SampleVideo::clipIds[1]}));
    EXPECT_TRUE(again.service.requests("sync").empty());
    services->librarySync->sync()->stop();
    runtime::test::runTask([session = services->librarySync->sync()] { return session->waitForTeardown(); });
    services.reset();
}

TEST_F(StandInRoadTest, AnAutoEditAskedWhileATakeUploadsIsSentOnceItIsIn)
{
    signIn();
    const QString take = QDir(root.path()).filePath(QStringLiteral("take.mp4"));
    media::testing::writeTestMedia(take, {.width = 320, .height = 568, .frameCount = 60, .frameNumberBars = true,
                                          .audioSeconds = 2});
    const qint64 bytes = QFileInfo(take).size();
    ASSERT_GT(bytes, 64 * 1024) << "the take must need several parts";

    const QString clipId =
        services->uploads->enqueueFile(QUrl::fromLocalFile(take), QStringLiteral("Take"), SampleVideo::videoId);
    PelloraCore::NewEdit edit;
    edit.id = QStringLiteral("3e1f0c2a-7b6d-4e5c-9a8b-2c1d0e9f8a7b");
    edit.name = QStringLiteral("Beach day");
    edit.clipIds = {SampleVideo::clipIds[0], clipId};
    edit.groupId = SampleVideo::videoId;
    services->waitingEdits->add({edit});
    runtime::test::drainEvents(4);
    // Nothing is asked while the take is still on its way.
    EXPECT_TRUE(service.service.requests("createEdits").empty());

    ASSERT_TRUE(runtime::test::runUntil([&] { return !service.service.requests("createEdits").empty(); },
                                        std::chrono::seconds(120)));
    EXPECT_EQ(service.service.requests("createEdits").size(), 1u);
    EXPECT_FALSE(service.service.requests("completeClip").empty());
    // The take arrived whole, in parts of the size the service asked for.
    EXPECT_EQ(qint64(service.footage.file(clipId.toStdString()).size()), bytes);
    EXPECT_EQ(qint64(service.service.requests("uploadClipPart").size()), (bytes + 64 * 1024 - 1) / (64 * 1024));
    EXPECT_TRUE(runtime::test::runUntil([&] { return services->waitingEdits->waiting().empty(); }));
    EXPECT_EQ(service.service.requests("createEdits").size(), 1u);

    // The service cuts it from the clips' words as the library syncs.
    using EditState = PelloraAPIContract::Components::Schemas::EditState;
    const auto state = [&]() -> std::optional<EditState> {
        for (const auto& made : service.library.edits())
            if (made.id == edit.id)
                return made.state;
        return std::nullopt;
    };
    EXPECT_TRUE(syncUntil([&] { return state() == EditState::ready || state() == EditState::failed; }));
    EXPECT_EQ(state(), EditState::ready);
}

// Two editor windows replace a clip each at the same time, through the application's own
// upload queue and originals: both takes are kept on this computer, go up under their
// own "Retake" names and arrive whole.
TEST_F(StandInRoadTest, TwoEditorsReplacingAtOnceKeepAndUploadBothTakes)
{
    signIn();
    const QStringList edits{QStringLiteral("1b2c3d4e-5f60-4718-8293-a4b5c6d7e8f9"),
                            QStringLiteral("2c3d4e5f-6071-4829-93a4-b5c6d7e8f90a")};
    std::vector<std::shared_ptr<YDAutoEdits::ReplaceClipFlow>> flows;
    std::vector<QString> takes;
    for (const QString& edit : edits) {
        YDAutoEdits::ReplaceClipDependencies deps;
        deps.uploads = services->uploads;
        deps.originals = services->originals;
        deps.media = services->media;
        deps.directory = QDir(services->directories.caches).filePath(QStringLiteral("tmp/Replace/") + edit);
        flows.push_back(std::make_shared<YDAutoEdits::ReplaceClipFlow>(
            YDVideoEditor::ClipReplacement{QUuid::createUuid(), 2.0, QString()}, QSet<QString>{}, deps, nullptr, nullptr));
        // Each window's camera records into its own edit's folder.
        QDir().mkpath(flows.back()->recordingsFolder());
        takes.push_back(QDir(flows.back()->recordingsFolder()).filePath(QStringLiteral("take.mov")));
        media::testing::writeTestMedia(takes.back(), {.width = 320, .height = 568, .frameCount = 150,
                                                      .frameNumberBars = true, .audioSeconds = 5});
    }
    const QStringList names{QStringLiteral("Launch · Retake 1"), QStringLiteral("Teaser · Retake 1")};
    std::vector<runtime::TaskHandle<std::optional<YDVideoEditor::ClipReplacementPick>>> keeping;
    for (std::size_t n = 0; n < flows.size(); ++n)
        keeping.push_back(runtime::spawnOnMain([flow = flows[n], take = takes[n], name = names[qsizetype(n)]] {
            return flow->keepRecording({.files = {QUrl::fromLocalFile(take)}, .start = 1.5, .length = 2.0}, name,
                                       SampleVideo::videoId);
        }));
    ASSERT_TRUE(runtime::test::runUntil([&] { return keeping[0].isFinished() && keeping[1].isFinished(); },
                                        std::chrono::seconds(60)));
    std::vector<QString> ids;
    for (auto& handle : keeping) {
        const auto pick = handle.get();
        ASSERT_TRUE(pick);
        ids.push_back(pick->source.id.toString(QUuid::WithoutBraces).toLower());
        EXPECT_TRUE(services->originals->adoptedOriginal(ids.back())) << "kept as the clip's original";
    }
    ASSERT_NE(ids[0], ids[1]);
    for (const QString& take : takes)
        EXPECT_TRUE(QFileInfo::exists(take)) << "the recording stays until its camera closes";

    // A request is logged as it comes in, before its answer has changed what the service
    // holds: the clip counts as done once the service holds it so.
    const auto completed = [&](const QString& id) {
        const auto clip = json::parse(service.footage.clipJSON(id.toStdString()).value_or("{}"));
        return clip.value("state", std::string()) == "ready";
    };
    ASSERT_TRUE(runtime::test::runUntil([&] { return completed(ids[0]) && completed(ids[1]); }, std::chrono::seconds(120)));
    const auto completions = service.service.requests("completeClip");
    for (const QString& id : ids)
        EXPECT_TRUE(std::any_of(completions.begin(), completions.end(),
                                [&](const auto& request) { return request.body.find(id.toStdString()) != std::string::npos; }))
            << "the take was never completed";
    std::map<std::string, std::string> sentNames;
    for (const auto& request : service.service.requests("startClip")) {
        const json::Json start = json::parse(request.body);
        sentNames[start.value("id", std::string())] = start.value("name", std::string());
    }
    for (std::size_t n = 0; n < ids.size(); ++n) {
        EXPECT_EQ(sentNames[ids[n].toStdString()], (names[qsizetype(n)] + QStringLiteral(".mov")).toStdString());
        const auto clip = json::parse(service.footage.clipJSON(ids[n].toStdString()).value_or("{}"));
        EXPECT_EQ(clip.value("state", std::string()), "ready");
        EXPECT_EQ(std::int64_t(service.footage.file(ids[n].toStdString()).size()), clip.value("size", std::int64_t(-1)));
    }
}

} // namespace stand_in_road
