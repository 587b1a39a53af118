// The stand-in's auto edit over real HTTP: edits move from transcribing to cutting to
// ready as the sync exchange goes, fail on missing clips or missing words, land in the
// sync feed as one library with the edit operations, and a clip uploaded with spoken
// sound is transcribed and cut, nothing audible of it cut out.
#include "platform/audio/AudioTrackReader.h"
#include "platform/json/Json.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/speech/testing/SpokenMedia.h"
#include "app-sync/testing/LoopbackAPI.h"
#include "service-contract/PelloraAPIContract/APIProtocol.h"
#include "service-contract/testing/autoedit/AutoEditStandIn.h"
#include "service-contract/testing/autoedit/CutWriter.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>

namespace PelloraAPIContract::Testing {
namespace {

namespace Schemas = Components::Schemas;
using json::Json;

const std::string takeA = "0b6d1c1e-8c53-4a5e-9f3e-0d1a2b3c4d5e";
const std::string takeB = "7f4e2a10-1c2d-4e5f-8a9b-0c1d2e3f4a5b";
const std::string takeC = "5a1c9e02-7b3d-4c8e-9f10-2a3b4c5d6e7f";
const std::string takeD = "c3d4e5f6-0718-4293-a4b5-c6d7e8f90a1b";

std::string clipRecord(const std::string& id, const char* state = "ready")
{
    return json::dump(Json{{"id", id}, {"name", "Take"}, {"tagIds", Json::array()}, {"contentType", "video/mp4"},
                           {"size", 10}, {"durationSeconds", 4.0}, {"state", state}, {"hasAudio", false},
                           {"hasPoster", false}, {"wordsState", "ready"}, {"createdAt", "2025-01-31T12:00:00Z"}});
}

// A take of one spoken sentence, `seconds` long.
struct SpokenTake {
    std::string id;
    const char* sentence;
    double seconds;
};

// The RMS of each 10 ms of a file's sound, mono at 16 kHz, full scale 1.
std::vector<float> frameLevels(const QString& file)
{
    media::AssetTrack track;
    track.url = QUrl::fromLocalFile(file);
    std::vector<float> levels;
    for (int stream = 0; stream < 4 && levels.empty(); ++stream) {
        track.streamIndex = stream;
        std::unique_ptr<audio::AudioTrackReader> reader;
        try {
            reader = std::make_unique<audio::AudioTrackReader>(track);
        } catch (const std::exception&) {
            continue;
        }
        if (!reader->setOutput(1, 16000))
            continue;
        reader->startReading();
        std::vector<float> samples;
        while (auto buffer = reader->copyNextSampleBuffer()) {
            const auto placed = audio::placeBuffer(*buffer, 1, 16000, std::int64_t(samples.size()));
            samples.insert(samples.end(), std::size_t(placed.silence), 0.0f);
            samples.insert(samples.end(), buffer->samples.begin() + std::ptrdiff_t(placed.dropped), buffer->samples.end());
        }
        for (std::size_t at = 0; at + 160 <= samples.size(); at += 160) {
            double energy = 0;
            for (std::size_t i = at; i < at + 160; ++i)
                energy += double(samples[i]) * double(samples[i]);
            levels.push_back(float(std::sqrt(energy / 160)));
        }
    }
    return levels;
}

class AutoEditOverHTTP : public ::testing::Test {
protected:
    ServiceStandIn service;
    // The service's time: fixed unless a test moves it on.
    std::string now = "2025-01-02T03:04:05Z";
    EditsAndSyncStandIn library{service, {.clock = [this] { return now; }}};
    FootageStandIn footage{service};
    std::shared_ptr<APIProtocol> api = AppSync::testing::loopbackAPI(service.origin());

    template <typename F>
    auto run(F call)
    {
        return runtime::test::runTask(std::move(call), std::chrono::minutes(2));
    }

    void create(const std::string& id, std::vector<std::string> clips, bool removeFillers = true)
    {
        Schemas::NewEdit edit;
        edit.id = QString::fromStdString(id);
        edit.name = QStringLiteral("Cut");
        for (const auto& clip : clips)
            edit.clipIds.push_back(QString::fromStdString(clip));
        edit.options._auto = true;
        edit.options.removeFillers = removeFillers;
        edit.options.captions = true;
        Schemas::CreateEdits body;
        body.edits = {edit};
        const auto created = run([api = api, body] { return api->createEdits(Operations::CreateEdits::Input::Body{body}); });
        ASSERT_EQ(created.ok().body.json().edits.size(), 1u);
    }

    // A take's start and its one part, sent as the client sends them: its upload token
    // and the part's entity tag.
    std::pair<QString, QString> startTake(const std::string& id, const QByteArray& bytes,
                                          std::optional<double> seconds = std::nullopt)
    {
        Schemas::StartClip start;
        start.id = QString::fromStdString(id);
        start.name = Schemas::StartClip::sentName(QStringLiteral("Take"));
        start.size = bytes.size();
        start.durationSeconds = seconds;
        start.contentType = "video/mp4";
        start.rendition = Schemas::StartClip::RenditionPayload::working;
        const auto started = run([api = api, start] { return api->startClip({start}); });
        const auto* uploading = started.ok().body.json().uploading();
        if (!uploading)
            return {};
        const QString token = uploading->uploadToken;
        const auto part = run([api = api, token, bytes] {
            return api->uploadClipPart({token, 1}, Operations::UploadClipPart::Input::Body(apiclient::HTTPBody(bytes)));
        });
        return {token, part.ok().body.json().etag};
    }
    void completeTake(const std::string& id, const QString& etag)
    {
        run([api = api, id = QString::fromStdString(id), etag] {
            return api->completeClip({Schemas::CompleteClip{{}, id, {Schemas::UploadedPart::fromStorageETag(1, etag)}}});
        });
    }

    Schemas::Edit get(const std::string& id)
    {
        const auto answer = run([api = api, id] {
            return api->getEdit(Operations::GetEdit::Input::Body{{.id = QString::fromStdString(id)}});
        });
        return answer.ok().body.json().edit;
    }

    Schemas::SyncResponse sync(std::vector<Schemas::SyncChange> changes = {})
    {
        Schemas::SyncRequest request;
        request.cursor = cursor;
        request.changes = std::move(changes);
        const auto answer = run([api = api, request] { return api->sync(Operations::Sync::Input::Body{request}); });
        const auto body = answer.ok().body.json();
        cursor = body.cursor;
        return body;
    }

    // The edit's row fields in the feed.
    Json row(const std::string& id)
    {
        const auto text = library.rowJSON("edit", id);
        return text ? json::parse(*text) : Json();
    }

    // Sends a whole take in one part, without a sound beside it, and completes it.
    void upload(const std::string& id, const QByteArray& bytes, std::optional<double> seconds)
    {
        const auto [token, etag] = startTake(id, bytes, seconds);
        ASSERT_FALSE(token.isEmpty());
        completeTake(id, etag);
    }

    // A movie of the sentence spoken, `seconds` long, made in `folder` and uploaded; its
    // path (empty when it could not be made).
    // `statedSeconds`, when given, is the length the clip's record says (a take whose
    // pictures outlast its sound).
    QString uploadSpoken(const QTemporaryDir& folder, const std::string& id, const char* sentence, double seconds,
                         int speed, double statedSeconds = 0)
    {
        QString error;
        const QString movie = speech::test::spokenMovie(folder.filePath(QString::fromStdString(id) + ".mp4"),
                                                        QString::fromUtf8(sentence),
                                                        {.speed = speed, .minimumDuration = seconds}, &error);
        QFile file(movie);
        if (movie.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << error.toStdString();
            return {};
        }
        upload(id, file.readAll(), statedSeconds > 0 ? statedSeconds : seconds);
        return movie;
    }

    std::int64_t cursor = 0;
};

TEST_F(AutoEditOverHTTP, OnePhasePerSyncAnswerUntilReady)
{
    AutoEditStandIn cutting(library, footage);
    footage.putClip(clipRecord(takeA));
    footage.putClip(clipRecord(takeB, "uploading"));
    footage.setWords(takeA, R"([{"text":"Hello","start":0.5,"end":0.9},{"text":"um","start":1.0,"end":1.2},{"text":"world.","start":1.3,"end":1.7}])");
    create("e1", {takeA, takeB});
    EXPECT_EQ(row("e1")["fields"]["cutState"], "transcribing");

    // B is still uploading: the edit waits, counting A's words.
    sync();
    EXPECT_EQ(get("e1").state, Schemas::EditState::transcribing);
    EXPECT_EQ(get("e1").progress.clipsReady, 1);
    EXPECT_EQ(get("e1").progress.clipsTotal, 2);
    sync();
    EXPECT_EQ(get("e1").state, Schemas::EditState::transcribing);

    footage.putClip(clipRecord(takeB));
    footage.setWords(takeB, R"([{"text":"Again","start":0.2,"end":0.6},{"text":"here","start":2.0,"end":2.3}])");
    const auto cuttingAnswer = sync();
    EXPECT_EQ(get("e1").state, Schemas::EditState::cutting);
    EXPECT_EQ(get("e1").progress.clipsReady, 2);
    // The feed told the client so in the same answer.
    const auto sawCutting = std::any_of(cuttingAnswer.rows.begin(), cuttingAnswer.rows.end(), [](const auto& row) {
        return json::dump(SchemaCoding::encode(row)).find(R"("cutState":"cutting")") != std::string::npos;
    });
    EXPECT_TRUE(sawCutting);

    const auto readyAnswer = sync();
    const auto edit = get("e1");
    ASSERT_EQ(edit.state, Schemas::EditState::ready);
    ASSERT_TRUE(edit.project);
    ASSERT_TRUE(edit.summary);
    EXPECT_EQ(edit.summary->fillers, 1);
    EXPECT_EQ(edit.summary->pauses, 1);
    EXPECT_EQ(edit.summary->judge, Schemas::EditJudge::rules);
    EXPECT_EQ(edit.documentVersion, 1);
    EXPECT_EQ(row("e1")["fields"]["cutState"], "ready");
    // The sync answer lists the document for reading ahead.
    const auto listed = json::dump(SchemaCoding::encode(readyAnswer));
    EXPECT_NE(listed.find(R"("kind":"edit_project","key":"e1")"), std::string::npos) << listed;

    // The project reads back valid: A's words without the filler, then B's with its
    // pause shortened.
    const auto project = YDVideoEditModel::EditProject::read(json::dump(SchemaCoding::encode(*edit.project)));
    EXPECT_NO_THROW(project.validate());
    ASSERT_EQ(project.clips.size(), 4u);
    const std::vector<std::pair<std::string, std::pair<double, double>>> expected = {
        {takeA, {0.425, 0.975}}, {takeA, {1.225, 1.775}}, {takeB, {0.125, 0.675}}, {takeB, {1.925, 2.375}}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(project.clips[i].source.toString(QUuid::WithoutBraces).toStdString(), expected[i].first) << i;
        EXPECT_NEAR(project.clips[i].inPoint, expected[i].second.first, 1e-9) << i;
        EXPECT_NEAR(project.clips[i].outPoint, expected[i].second.second, 1e-9) << i;
    }
    EXPECT_TRUE(project.captions.enabled);
}

// A take whose hearing takes long (a 45-minute one): it is heard beside the server, so a
// sync answers at once with the edit still transcribing, and so does every other call;
// once its words are in, the next syncs cut it.
TEST_F(AutoEditOverHTTP, ALongHearingHoldsUpNoCall)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool hearing = false;
    bool released = false;
    bool heard = false;
    const auto hear = [&](const QString&, const std::function<bool()>& cancelled) {
        std::unique_lock lock(mutex);
        hearing = true;
        changed.notify_all();
        // Bounded: a stand-in that heard inside the request would hold the test here.
        changed.wait_for(lock, std::chrono::seconds(10), [&] { return released || cancelled(); });
        heard = true;
        return std::vector<Schemas::Word>{{.text = "Hello", .start = 0.5, .end = 0.9},
                                          {.text = "world.", .start = 1.0, .end = 1.4}};
    };
    AutoEditStandIn cutting(library, footage, {.hear = hear});
    upload(takeA, QByteArray("a long take's sound"), 2700.0);
    create("long", {takeA});

    sync();
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return hearing; }))
            << "the first sync starts the hearing";
    }
    // While the take is still being heard, the calls are answered.
    const auto during = sync();
    const auto listed = run([api = api] {
        return api->listEdits(Operations::ListEdits::Input::Body{
            {.limit = 20, .group = Schemas::ListEdits::GroupPayload::processing}});
    });
    {
        std::lock_guard lock(mutex);
        EXPECT_FALSE(heard) << "a call waited for the hearing";
        released = true;
    }
    changed.notify_all();
    EXPECT_EQ(row("long")["fields"]["cutState"], "transcribing");
    EXPECT_EQ(get("long").progress.clipsReady, 0);
    ASSERT_EQ(listed.ok().body.json().edits.size(), 1u);

    // The words in, the edit moves on a phase a sync.
    const runtime::test::WaitWatch watch;
    for (int look = 0; look < 3000 && !footage.words(takeA); ++look)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(footage.words(takeA)) << "the take's words were not heard in 30 s: " << watch.saw();
    sync();
    EXPECT_EQ(get("long").state, Schemas::EditState::cutting);
    sync();
    EXPECT_EQ(get("long").state, Schemas::EditState::ready);
}

TEST_F(AutoEditOverHTTP, MissingClipsAndMissingWordsFail)
{
    AutoEditStandIn cutting(library, footage, {.pace = AutoEditStandIn::Pace::manual});
    footage.putClip(clipRecord(takeA));
    footage.putClip(clipRecord(takeB));
    footage.setWords(takeA, R"([{"text":"Hello","start":0.5,"end":0.9}])");
    footage.setWords(takeB, "[]");

    create("unknown", {takeA, "00000000-0000-4000-8000-00000000dead"});
    create("silent", {takeB});
    create("fine", {takeA, takeB});
    // Nothing moves until asked.
    sync();
    EXPECT_EQ(get("fine").state, Schemas::EditState::transcribing);

    cutting.runCuts();
    EXPECT_EQ(get("unknown").state, Schemas::EditState::failed);
    EXPECT_EQ(get("unknown").failure, Schemas::EditFailure::clipsMissing);
    EXPECT_EQ(get("silent").failure, Schemas::EditFailure::noFootage);
    EXPECT_EQ(row("silent")["fields"]["cutFailure"], "no_footage");
    EXPECT_EQ(get("fine").state, Schemas::EditState::ready);

    // A clip deleted while its edit waits fails the edit.
    footage.putClip(clipRecord(takeB, "uploading"));
    footage.setWords(takeB, "[]");
    create("gone", {takeA, "00000000-0000-4000-8000-0000000000b1"});
    footage.putClip(clipRecord("00000000-0000-4000-8000-0000000000b1", "uploading"));
    cutting.runCuts();
    EXPECT_EQ(get("gone").state, Schemas::EditState::transcribing);
    run([api = api] {
        return api->deleteClips(Operations::DeleteClips::Input::Body{{.ids = {"00000000-0000-4000-8000-0000000000b1"}}});
    });
    cutting.runCuts();
    EXPECT_EQ(get("gone").failure, Schemas::EditFailure::clipsMissing);
}

TEST_F(AutoEditOverHTTP, EditOperationsAndTheFeedAreOneLibrary)
{
    footage.putClip(clipRecord(takeA));
    create("e1", {takeA});
    create("e2", {takeA});
    sync();

    // Operations write rows.
    run([api = api] {
        return api->renameEdit(Operations::RenameEdit::Input::Body{{.id = "e1", .name = "Renamed"}});
    });
    EXPECT_EQ(row("e1")["fields"]["name"], "Renamed");
    EXPECT_EQ(row("e1")["version"], get("e1").version);
    run([api = api] { return api->deleteEdits(Operations::DeleteEdits::Input::Body{{.ids = {"e2"}}}); });
    EXPECT_EQ(row("e2")["deleted"], true);

    // Synced changes change what the operations answer.
    const auto change = [](const char* text) { return SchemaCoding::decode<Schemas::SyncChange>(json::parse(text)); };
    const auto answer = sync({change(R"({"domain":"edit","id":"e1","mutationId":"11111111-1111-1111-1111-111111111111","op":"upsert","fields":{"name":"From sync"}})")});
    ASSERT_EQ(answer.accepted.size(), 1u);
    EXPECT_EQ(get("e1").name, "From sync");
    EXPECT_EQ(get("e1").version, answer.accepted[0].version);

    // A saved document moves the edit's time on, as the versions list and Continue
    // editing read it; its making stays.
    const QString made = get("e1").createdAt;
    now = "2025-01-02T04:00:00Z";
    sync({change(R"({"domain":"edit_project","id":"e1","mutationId":"22222222-2222-2222-2222-222222222222","op":"upsert","baseDocumentVersion":0,"cutNumber":1,"project":{"version":1}})")});
    EXPECT_EQ(get("e1").documentVersion, 1);
    ASSERT_TRUE(get("e1").project);
    EXPECT_EQ(get("e1").updatedAt.toStdString(), "2025-01-02T04:00:00Z");
    EXPECT_EQ(row("e1")["fields"]["updatedAt"], "2025-01-02T04:00:00Z");
    EXPECT_EQ(get("e1").createdAt.toStdString(), made.toStdString());

    sync({change(R"({"domain":"edit_copy","id":"e3","mutationId":"33333333-3333-3333-3333-333333333333","op":"upsert","copyOf":"e1","cutNumber":2,"name":"Copy","project":{"version":1}})")});
    EXPECT_EQ(get("e3").name, "Copy");
    EXPECT_EQ(get("e3").clipIds, get("e1").clipIds);

    sync({change(R"({"domain":"edit","id":"e1","mutationId":"44444444-4444-4444-4444-444444444444","op":"delete"})")});
    const auto missing = run([api = api] { return api->getEdit(Operations::GetEdit::Input::Body{{.id = "e1"}}); });
    EXPECT_EQ(missing.default_().statusCode, 404);
}

TEST_F(AutoEditOverHTTP, UploadedSpokenSoundIsTranscribedAndCut)
{
    QTemporaryDir folder;
    QString error;
    const QString sound = speech::test::spokenMovie(folder.filePath("take.m4a"), QStringLiteral("i want to show you my new house"),
                                                    {.withPicture = false}, &error);
    ASSERT_FALSE(sound.isEmpty()) << error.toStdString();
    QFile file(sound);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    AutoEditStandIn cutting(library, footage, {.pace = AutoEditStandIn::Pace::atOnce});
    const auto [token, etag] = startTake(takeA, bytes);
    ASSERT_FALSE(token.isEmpty());
    run([api = api, token = token, bytes] {
        return api->uploadClipAudio({token}, Operations::UploadClipAudio::Input::Body(apiclient::HTTPBody(bytes)));
    });

    create("e1", {takeA});
    // Still uploading: nothing heard yet.
    EXPECT_EQ(get("e1").state, Schemas::EditState::transcribing);
    EXPECT_FALSE(footage.words(takeA));

    completeTake(takeA, etag);
    const auto edit = get("e1");
    ASSERT_EQ(edit.state, Schemas::EditState::ready);
    const auto heard = json::parse(footage.words(takeA).value_or("[]"));
    ASSERT_GE(heard.size(), 4u) << heard.dump();
    std::string text;
    for (const auto& word : heard)
        text += word["text"].get<std::string>() + " ";
    std::cout << "heard: " << text << '\n';
    EXPECT_NE(text.find("want to show you"), std::string::npos) << text;

    const auto project = YDVideoEditModel::EditProject::read(json::dump(SchemaCoding::encode(*edit.project)));
    ASSERT_FALSE(project.clips.empty());
    EXPECT_EQ(project.clips[0].source.toString(QUuid::WithoutBraces).toStdString(), takeA);
    EXPECT_EQ(project.transcripts.value(QUuid::fromString(QString::fromStdString(takeA))).size(), heard.size());
}

// A take sent without a sound track (its file has none, and no sound went beside it) has
// no words: the clip says so ("none", no sound), and its edit fails as footage without
// speech, the one reason the contract has for it.
TEST_F(AutoEditOverHTTP, ATakeWithoutSoundHasNoWordsAndItsEditFindsNoFootage)
{
    const QByteArray bytes("a picture without any sound track");
    AutoEditStandIn cutting(library, footage, {.pace = AutoEditStandIn::Pace::atOnce});
    upload(takeA, bytes, std::nullopt);

    create("mute", {takeA});
    const auto edit = get("mute");
    EXPECT_EQ(edit.state, Schemas::EditState::failed);
    EXPECT_EQ(edit.failure, Schemas::EditFailure::noFootage);
    const json::Json clip = json::parse(footage.clipJSON(takeA).value_or("{}"));
    EXPECT_EQ(clip["hasAudio"], false);
    EXPECT_EQ(clip["wordsState"], "none");
}

// Takes heard one after another by the one recognizer the stand-in keeps: each take's
// words and clip edges are times inside that take, never counted on from the takes
// heard before it (which would point the second take's clips past its end).
TEST_F(AutoEditOverHTTP, EachTakesTimesAreInsideItsOwnMedia)
{
    QTemporaryDir folder;
    const SpokenTake takes[] = {
        {takeA, "hello there. this is the first take of our video.", 6},
        {takeB, "and here is the second take. we made it to the coast.", 5},
    };
    for (const auto& take : takes)
        ASSERT_FALSE(uploadSpoken(folder, take.id, take.sentence, take.seconds, 150).isEmpty());
    AutoEditStandIn cutting(library, footage, {.pace = AutoEditStandIn::Pace::manual});
    create("e2", {takeA, takeB});
    cutting.runCuts();
    const auto edit = get("e2");
    ASSERT_EQ(edit.state, Schemas::EditState::ready);

    const auto project = YDVideoEditModel::EditProject::read(json::dump(SchemaCoding::encode(*edit.project)));
    std::map<std::string, int> clipsOf;
    for (const auto& take : takes) {
        const Json heard = json::parse(footage.words(take.id).value_or("[]"));
        ASSERT_FALSE(heard.empty()) << take.id;
        for (const Json& word : heard) {
            EXPECT_GE(word["start"].get<double>(), 0.0) << take.id << " " << word.dump();
            EXPECT_LE(word["end"].get<double>(), take.seconds + 0.05) << take.id << " " << word.dump();
        }
        // Spoken 0.3 s in, after the silence every spoken movie starts with.
        EXPECT_LT(heard.front()["start"].get<double>(), 1.0) << take.id << " " << heard.dump();
    }
    for (const auto& clip : project.clips) {
        const std::string source = clip.source.toString(QUuid::WithoutBraces).toStdString();
        const auto take = std::find_if(std::begin(takes), std::end(takes), [&](const auto& each) { return each.id == source; });
        ASSERT_NE(take, std::end(takes)) << source;
        ++clipsOf[source];
        EXPECT_GE(clip.inPoint, 0.0) << source;
        EXPECT_LT(clip.inPoint, clip.outPoint) << source;
        EXPECT_LE(clip.outPoint, take->seconds + 1e-6) << source << " ends at " << clip.outPoint;
    }
    EXPECT_GT(clipsOf[takeA], 0);
    EXPECT_GT(clipsOf[takeB], 0);
}

// Spoken takes cut by the stand-in: every stretch of them that is loud enough to hear
// is inside a clip of the cut, words the recognizer missed included. Only quiet goes,
// and the quiet after the last sound goes too, though each take's record says it lasts
// half a second longer than its sound.
TEST_F(AutoEditOverHTTP, NoAudibleStretchOfATakeIsCut)
{
    QTemporaryDir folder;
    const SpokenTake takes[] = {
        {takeA, "Hello there. This is the first take of our little road trip video.", 6},
        {takeB, "And here is the second take. We made it all the way to the coast today.", 8},
        {takeC, "This is the retake, filmed by the camera for the first clip.", 12},
        {takeD, "A take of another video, cut while we look at our earnings.", 6},
    };
    std::map<std::string, QString> files;
    for (const auto& take : takes) {
        files[take.id] = uploadSpoken(folder, take.id, take.sentence, take.seconds, 140, take.seconds + 0.5);
        ASSERT_FALSE(files[take.id].isEmpty());
    }
    AutoEditStandIn cutting(library, footage, {.pace = AutoEditStandIn::Pace::manual});
    create("heard", {takeA, takeB, takeC, takeD});
    cutting.runCuts();
    const auto edit = get("heard");
    ASSERT_EQ(edit.state, Schemas::EditState::ready);
    const auto project = YDVideoEditModel::EditProject::read(json::dump(SchemaCoding::encode(*edit.project)));

    for (const auto& take : takes) {
        SCOPED_TRACE(take.id);
        std::vector<std::pair<double, double>> kept;
        for (const auto& clip : project.clips)
            if (clip.source.toString(QUuid::WithoutBraces).toStdString() == take.id)
                kept.emplace_back(clip.inPoint, clip.outPoint);
        ASSERT_FALSE(kept.empty());
        // Every 10 ms of the take louder than -40 dBFS (plainly heard) lies in a kept clip.
        const std::vector<float> levels = frameLevels(files[take.id]);
        ASSERT_GT(levels.size(), 100u);
        double audible = 0;
        double cut = 0;
        std::string where;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            if (levels[i] < 0.01f)
                continue;
            audible += 0.01;
            const double from = double(i) * 0.01;
            const double to = from + 0.01;
            double inside = 0;
            for (const auto& [in, out] : kept)
                inside += std::max(0.0, std::min(to, out) - std::max(from, in));
            if (inside < 0.01 - 1e-9) {
                cut += 0.01 - inside;
                where += std::to_string(from) + " ";
            }
        }
        EXPECT_GT(audible, 1.0) << "the take speaks";
        EXPECT_LT(cut, 0.005) << "audible sound cut at " << where << " of " << footage.words(take.id).value_or("");
        // Nor is the quiet after the take's last sound kept, even where the take's
        // pictures (and its stated length) go on past it.
        std::size_t lastAudible = 0;
        for (std::size_t i = 0; i < levels.size(); ++i)
            if (levels[i] >= 0.01f)
                lastAudible = i;
        double keptEnd = 0;
        for (const auto& [in, out] : kept)
            keptEnd = std::max(keptEnd, out);
        EXPECT_LT(keptEnd, double(lastAudible + 1) * 0.01 + CutWriter::keptPause + 0.05)
            << "the cut keeps quiet after the take's last sound";
    }
}

} // namespace
} // namespace PelloraAPIContract::Testing
