// The main road of the auto edit against the stand-in service: a clip whose uploaded
// sound is spoken words and a clip with set words, an auto edit asked for through the
// live edits client, shown processing with its progress and then ready, and a document
// whose clips follow the words with the filler and the long pause gone.
#include "PelloraCore/edits/LiveEditsAPI.h"
#include "YDAutoEdits/models/LiveEditsClient.h"
#include "app-sync/testing/LoopbackAPI.h"
#include "foundation/YDLifecycle/testing/FakeLifecycle.h"
#include "platform/defaults/Defaults.h"
#include "platform/json/Json.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/speech/testing/SpokenMedia.h"
#include "service-contract/testing/autoedit/AutoEditStandIn.h"
#include "service-contract/PelloraAPIContract/APIProtocol.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <iostream>

namespace PelloraAPIContract::Testing {
namespace {

namespace Schemas = Components::Schemas;
using runtime::test::runTask;

// Both ids have to be UUIDs, because they become the timeline clips' sources: CutWriter throws
// CutFailed on a clip id that is none.
const QString spokenClip = QStringLiteral("0b6d1c1e-8c53-4a5e-9f3e-0d1a2b3c4d5e");
const QString wordsClip = QStringLiteral("7f4e2a10-1c2d-4e5f-8a9b-0c1d2e3f4a5b");

// Two clips take different ways to their words. The first is heard from real synthesized speech,
// so its checks are loose; the second has its words set by hand, so its clip edges can be checked
// to the number.
TEST(AutoEditEndToEnd, ClipsInACutEditOut)
{
    ServiceStandIn service;
    EditsAndSyncStandIn library(service);
    FootageStandIn footage(service);
    // With the manual pace the edit waits for runCuts, which gives the test a steady moment to
    // look at the processing state. A pace that cut by itself could have the edit ready before
    // that look.
    AutoEditStandIn cutting(library, footage, {.pace = AutoEditStandIn::Pace::manual});
    const std::shared_ptr<PelloraAPIContract::APIProtocol> api = AppSync::testing::loopbackAPI(service.origin());

    // The spoken clip goes up as the application sends it: file parts and its sound.
    QTemporaryDir folder;
    QString error;
    const QString sound = speech::test::spokenMovie(folder.filePath("take.m4a"), QStringLiteral("i want to show you my new house"),
                                                    {.withPicture = false}, &error);
    ASSERT_FALSE(sound.isEmpty()) << error.toStdString();
    QFile file(sound);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The second clip's content is seven plain bytes with no sound in them, so its words can only
    // come from setWords below.
    for (const auto& upload : {std::pair(spokenClip, bytes), std::pair(wordsClip, QByteArray("picture"))}) {
        const QString id = upload.first;
        const QByteArray content = upload.second;
        Schemas::StartClip start;
        start.id = id;
        start.name = Schemas::StartClip::sentName(QStringLiteral("Take"));
        start.size = content.size();
        start.contentType = "video/mp4";
        start.rendition = Schemas::StartClip::RenditionPayload::working;
        const auto started = runTask([api, start] { return api->startClip({start}); });
        const QString token = started.ok().body.json().uploading()->uploadToken;
        const auto part = runTask([api, token, content] {
            return api->uploadClipPart({token, 1}, Operations::UploadClipPart::Input::Body(apiclient::HTTPBody(content)));
        });
        // The sound goes up under the same upload token as the part, and before completeClip: an
        // edit leaves a clip that is still uploading unheard.
        if (id == spokenClip)
            runTask([api, token, content] {
                return api->uploadClipAudio({token}, Operations::UploadClipAudio::Input::Body(apiclient::HTTPBody(content)));
            });
        // The tag answered for part 1 is what completeClip lists to name the uploaded part.
        const auto etag = part.ok().body.json().etag;
        runTask([api, id, etag] {
            return api->completeClip({Schemas::CompleteClip{{}, id, {Schemas::UploadedPart::fromStorageETag(1, etag)}}});
        });
    }
    // The gaps are chosen to try one rule each: 0.1 s on either side of "um" is too short to be
    // shortened, so only the filler splits there, while the 1.2 s before "works." is over
    // longPause.
    footage.setWords(wordsClip.toStdString(),
                     R"([{"text":"So","start":0.2,"end":0.5},{"text":"um","start":0.6,"end":0.9},)"
                     R"({"text":"this","start":1.0,"end":1.3},{"text":"works.","start":2.5,"end":2.9}])");

    auto defaults = std::make_shared<defaults::InMemoryStore>();
    auto edits = YDAutoEdits::LiveEditsClient::create({.api = std::make_shared<PelloraCore::LiveEditsAPI>(api),
                                                       .lifecycle = std::make_shared<YDLifecycle::testing::FakeLifecycle>(),
                                                       .defaults = defaults});
    edits->start();
    // The order of clipIds is the order of play, which the checks on the timeline below rely on.
    PelloraCore::NewEdit wanted{.id = QStringLiteral("3a1f0c9e-2b4d-4c6e-8f0a-1b2c3d4e5f60"),
                                .name = QStringLiteral("My cut"),
                                .clipIds = {spokenClip, wordsClip}};
    wanted.options._auto = true;
    // Without this "So um this" would stay one stretch, 0.125 to 1.375, and the second clip would
    // give two timeline clips, not three.
    wanted.options.removeFillers = true;
    const auto made = runTask([edits, wanted]() -> runtime::Task<std::vector<PelloraCore::Edit>> {
        co_return co_await edits->create({wanted});
    });
    ASSERT_EQ(made.size(), 1u);

    // Processing, with its progress.
    runTask([edits]() -> runtime::Task<void> { co_await edits->refresh(); });
    ASSERT_EQ(edits->state().processing.size(), 1u);
    EXPECT_EQ(edits->state().processing[0].progress.clipsTotal, 2);
    EXPECT_TRUE(edits->isFollowing());

    // The service hears and cuts; the edit shows ready.
    cutting.runCuts();
    runTask([edits]() -> runtime::Task<void> { co_await edits->refresh(); });
    EXPECT_TRUE(edits->state().processing.empty());
    ASSERT_EQ(edits->state().projects.size(), 1u);
    EXPECT_EQ(edits->state().projects[0].state, PelloraCore::EditState::ready);

    const auto ready = runTask([edits, id = wanted.id]() -> runtime::Task<PelloraCore::Edit> {
        co_return co_await edits->document(id);
    });
    ASSERT_TRUE(ready.document);
    // The document's value is a variant, so get_if gives null when it holds something other than a
    // project; that is asserted before the pointer is used.
    const auto* project = std::get_if<YDVideoEditModel::EditProject>(&ready.document->value);
    ASSERT_TRUE(project);
    EXPECT_NO_THROW(project->validate());
    // Absent words read as an empty list, so they fail the count below with a plain message.
    const auto heard = json::parse(footage.words(spokenClip.toStdString()).value_or("[]"));
    std::string text;
    for (const auto& word : heard)
        text += word["text"].get<std::string>() + ' ';
    std::cout << "heard: " << text << '\n';
    // Eight words are spoken, but recognition need not be exact, so half of them are enough.
    ASSERT_GE(heard.size(), 4u);

    // The spoken clip first, then "So" | "this" (the filler cut) | "works." (its pause shortened).
    ASSERT_GE(project->clips.size(), 4u);
    const auto& clips = project->clips;
    const std::size_t spokenStretches = clips.size() - 3;
    for (std::size_t i = 0; i < spokenStretches; ++i)
        EXPECT_EQ(clips[i].source, QUuid::fromString(spokenClip)) << i;
    // Each edge lies half of keptPause, 0.075 s, outside its words: "So" at 0.2 to 0.5 gives 0.125
    // to 0.575. Between "this" and "works." the two halves, 1.3 to 1.375 and 2.425 to 2.5, leave
    // 0.15 s of the pause.
    const std::vector<std::pair<double, double>> rest = {{0.125, 0.575}, {0.925, 1.375}, {2.425, 2.975}};
    for (std::size_t i = 0; i < rest.size(); ++i) {
        const auto& clip = clips[spokenStretches + i];
        EXPECT_EQ(clip.source, QUuid::fromString(wordsClip)) << i;
        EXPECT_NEAR(clip.inPoint, rest[i].first, 1e-9) << i;
        EXPECT_NEAR(clip.outPoint, rest[i].second, 1e-9) << i;
    }
    // Exact, since "um" is the one filler in either clip's text. The pauses have only a lower
    // bound, because the speech may add its own to the one before "works.".
    EXPECT_EQ(ready.summary->fillers, 1);
    EXPECT_GE(ready.summary->pauses, 1);
    edits->reset();
}

} // namespace
} // namespace PelloraAPIContract::Testing
