// The stand-in service of `pellora --stand-in` across restarts: what the service holds
// (the account, its code and ledger, the library's feed, edits and documents, uploaded
// takes with their rows and words, products and scripts) comes back in a new stand-in
// from the folder the old one kept it in, a damaged state is refused whole, and the
// child's first line is read strictly. An uploaded take is a row of the feed, as the
// service lists it; deleting the account erases what it held, and the next sign-in is a
// new account that its onboarding's save answers.

#include "Pellora/shell/StandInService.h"
#include "Pellora/testing/AppStandInWithAutoEdit.h"
#include "Pellora/tests/hub/AppServicesFixture.h"
#include "Pellora/testing/SampleVideo.h"

#include "app-sync/testing/LoopbackAPI.h"
#include "platform/json/Json.h"
#include "platform/runtime/testing/RunTask.h"

#include "Pellora/launch/StandInAppleSignIn.h"
#include "PelloraCore/setup/UpdatePolicySource.h"
#include "service-contract/PelloraAPIContract/APIProtocol.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

// Named: these test files share unity batches.
namespace stand_in_service {

namespace {

namespace Schemas = PelloraAPIContract::Components::Schemas;
namespace Operations = PelloraAPIContract::Operations;
using Pellora::testing::AppStandIn;
using Pellora::testing::SampleVideo;
using Pellora::testing::AppStandInWithAutoEdit;
using Pellora::testing::postToStandIn;

const QString takeId = QStringLiteral("0b6d1c1e-8c53-4a5e-9f3e-0d1a2b3c4d5e");

// A take sent to the stand-in in two parts, completed, with its words set.
void uploadTake(AppStandIn& service, const QByteArray& bytes, const QString& id = takeId)
{
    const std::shared_ptr<PelloraAPIContract::APIProtocol> api = AppSync::testing::loopbackAPI(service.origin());
    Schemas::StartClip start;
    start.id = id;
    start.name = Schemas::StartClip::sentName(QStringLiteral("Take"));
    start.size = bytes.size();
    start.durationSeconds = 3;
    start.contentType = "video/mp4";
    start.projectId = SampleVideo::videoId;
    start.rendition = Schemas::StartClip::RenditionPayload::working;
    const auto started = runtime::test::runTask([api, start] { return api->startClip({start}); });
    const auto* uploading = started.ok().body.json().uploading();
    ASSERT_TRUE(uploading);
    const QString token = uploading->uploadToken;
    std::vector<Schemas::UploadedPart> parts;
    const qint64 partSize = uploading->partSize;
    for (qint64 at = 0, n = 1; at < bytes.size(); at += partSize, ++n) {
        const QByteArray part = bytes.mid(at, partSize);
        const auto sent = runtime::test::runTask([api, token, n, part] {
            return api->uploadClipPart({token, n}, Operations::UploadClipPart::Input::Body(apiclient::HTTPBody(part)));
        });
        parts.push_back(Schemas::UploadedPart::fromStorageETag(n, sent.ok().body.json().etag));
    }
    runtime::test::runTask([api, token] {
        return api->uploadClipPoster({token}, Operations::UploadClipPoster::Input::Body(apiclient::HTTPBody("jpeg")));
    });
    runtime::test::runTask([api, parts, id] {
        return api->completeClip({Schemas::CompleteClip{{}, id, parts}});
    });
    service.footage.setWords(id.toStdString(), R"([{"text":"hello","start":0.3,"end":0.7}])");
}

// The eight answers of an onboarding, as the client sends them.
json::Json keptStateAnswers()
{
    return json::parse(R"({"ageBand":"25_30","gender":"woman","ugcExperience":"1_to_2_years",)"
                       R"("platforms":["sideshift","tiktok_shop"],"weeklyVideos":"6_to_10",)"
                       R"("currentMonthlyIncome":"over_100k","targetMonthlyIncome":"1k_to_3k",)"
                       R"("discoverySource":"creator_community"})");
}

json::Json keptStateSignIn(const AppStandIn& service)
{
    return postToStandIn(service, "/v1/auth/apple/mac/redeem",
                {{"ticket", Pellora::StandInAppleSignIn::ticket().toStdString()}, {"nonce", "n"}})
        .second;
}

json::Json keptStateClipRow(const AppStandIn& service)
{
    return json::parse(service.library.rowJSON("clip", takeId.toStdString()).value_or("{}"));
}

TEST(StandInStateTest, ANewStandInOnTheKeptStateAnswersAsTheOldOne)
{
    QTemporaryDir folder;
    QByteArray bytes(5000, '\0');
    for (int at = 0; at < bytes.size(); ++at)
        bytes[at] = char(at * 7);
    std::string feedRow, edit, clip, clipFeedRow, scripts;
    json::Json summary, firstFeed;
    {
        AppStandInWithAutoEdit first({.uploadPartSize = 4096, .seed = SampleVideo::addTo, .affiliateCode = "SAM", .sampleEarnings = true});
        uploadTake(first, bytes);
        first.scripts.saveProductElsewhere(SampleVideo::videoId.toStdString());
        ASSERT_EQ(postToStandIn(first, "/v1/account/onboarding", keptStateAnswers()).first, 200);
        summary = postToStandIn(first, "/v1/account/affiliate", json::Json::object()).second;
        clipFeedRow = first.library.rowJSON("clip", takeId.toStdString()).value_or("");
        scripts = json::dump(first.scripts.snapshot());
        first.library.putRow(R"({"domain":"project","id":"p2","version":3,"deleted":false,"fields":{"name":"Road trip"}})");
        first.library.putEdit(json::dump(json::Json{{"id", "3e1f0c2a-7b6d-4e5c-9a8b-2c1d0e9f8a7b"},
                                                    {"name", "Cut"},
                                                    {"state", "ready"},
                                                    {"clipIds", {takeId.toStdString()}},
                                                    {"options", {{"auto", true}, {"overlapAudio", false}, {"removeFillers", true}, {"reorder", false}, {"captions", true}}},
                                                    {"progress", {{"clipsReady", 1}, {"clipsTotal", 1}}},
                                                    {"version", 4},
                                                    {"createdAt", "2025-01-02T03:04:05Z"},
                                                    {"updatedAt", "2025-01-02T03:04:05Z"}}));
        feedRow = first.library.rowJSON("project", "p2").value();
        firstFeed = postToStandIn(first, "/v1/sync", {{"cursor", 0}, {"changes", json::Json::array()}}).second;
        edit = first.library.editJSON("3e1f0c2a-7b6d-4e5c-9a8b-2c1d0e9f8a7b").value();
        clip = first.footage.clipJSON(takeId.toStdString()).value();
        first.saveState(folder.path());
        // A second save keeps only the bytes the state names.
        first.saveState(folder.path());
    }
    EXPECT_EQ(QDir(folder.filePath("bytes")).entryList(QDir::Files).size(), 3u) << "the take's two parts and its poster";
    // The owner's, group's and others' bits (Qt adds the running user's own as well).
    const auto modeBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                          | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                          | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(folder.filePath("state.json")) & modeBits, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The folders are the owner's alone too, the one holding the takes' bytes as well.
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    EXPECT_EQ(QFile::permissions(folder.path()) & modeBits, ownerOnly);
    EXPECT_EQ(QFile::permissions(folder.filePath("bytes")) & modeBits, ownerOnly);
    for (const QString& name : QDir(folder.filePath("bytes")).entryList(QDir::Files))
        EXPECT_EQ(QFile::permissions(folder.filePath("bytes/" + name)) & modeBits, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            << name.toStdString();

    AppStandInWithAutoEdit second({.uploadPartSize = 4096, .seed = SampleVideo::addTo});
    ASSERT_TRUE(second.restoreState(folder.path()));
    EXPECT_TRUE(keptStateSignIn(second)["account"]["onboarded"].get<bool>());
    const json::Json summaryAgain = postToStandIn(second, "/v1/account/affiliate", json::Json::object()).second;
    for (const char* kept : {"code", "totals", "counts", "latest"})
        EXPECT_EQ(summaryAgain[kept], summary[kept]) << kept;
    EXPECT_EQ(json::dump(second.scripts.snapshot()), scripts);
    EXPECT_NE(second.scripts.productRevision(SampleVideo::videoId.toStdString()), 0);
    EXPECT_FALSE(clipFeedRow.empty());
    EXPECT_EQ(second.library.rowJSON("clip", takeId.toStdString()), clipFeedRow);
    // The same feed, at the same place: a client's cursor holds.
    const json::Json secondFeed = postToStandIn(second, "/v1/sync", {{"cursor", 0}, {"changes", json::Json::array()}}).second;
    EXPECT_EQ(secondFeed["feed"], firstFeed["feed"]);
    EXPECT_EQ(secondFeed["cursor"], firstFeed["cursor"]);
    EXPECT_EQ(second.footage.file(takeId.toStdString()), bytes.toStdString());
    EXPECT_EQ(second.footage.clipJSON(takeId.toStdString()), clip);
    EXPECT_EQ(second.footage.words(takeId.toStdString()).value_or(""), R"([{"text":"hello","start":0.3,"end":0.7}])");
    EXPECT_EQ(second.library.rowJSON("project", "p2"), feedRow);
    EXPECT_EQ(second.library.editJSON("3e1f0c2a-7b6d-4e5c-9a8b-2c1d0e9f8a7b"), edit);

    // A folder without state is a new service.
    QTemporaryDir empty;
    AppStandInWithAutoEdit third;
    EXPECT_FALSE(third.restoreState(empty.path()));
}

// Kept every second while requests come: each pass reads only the bytes that arrived
// since the last one, not every byte the stand-in holds.
TEST(StandInStateTest, KeepingTheStateAgainReadsOnlyTheBytesThatArrivedSinceTheLastTime)
{
    using PelloraAPIContract::Testing::HeldBytes;
    QTemporaryDir folder;
    AppStandInWithAutoEdit service({.uploadPartSize = 4096});
    const QByteArray first(10'000, 'a');
    uploadTake(service, first);
    auto hashed = [before = HeldBytes::hashedBytes()]() mutable {
        const std::uint64_t now = HeldBytes::hashedBytes();
        return now - std::exchange(before, now);
    };
    service.saveState(folder.path());
    EXPECT_EQ(hashed(), std::uint64_t(first.size()) + 4) << "the take's parts and its poster, once";
    service.saveState(folder.path());
    EXPECT_EQ(hashed(), 0u) << "nothing new";
    const QByteArray second(5'000, 'b');
    uploadTake(service, second, QStringLiteral("7f4e2a10-1c2d-4e5f-8a9b-0c1d2e3f4a5b"));
    service.saveState(folder.path());
    EXPECT_EQ(hashed(), std::uint64_t(second.size()) + 4) << "only the second take";

    AppStandInWithAutoEdit again({.uploadPartSize = 4096});
    ASSERT_TRUE(again.restoreState(folder.path()));
    EXPECT_EQ(again.footage.file("7f4e2a10-1c2d-4e5f-8a9b-0c1d2e3f4a5b"), second.toStdString());
    EXPECT_EQ(again.footage.file(takeId.toStdString()), first.toStdString());
}

TEST(StandInStateTest, ADamagedStateIsRefusedWholeAndChangesNothing)
{
    // Each case damages a state that was whole.
    using Damage = std::function<void(const QString& state, const QString& bytes, const QString& name)>;
    const auto rewrite = [](const QString& path, const std::function<QByteArray(QByteArray)>& change) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray changed = change(file.readAll());
        file.close();
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(changed);
    };
    const auto edit = [&](const std::function<void(json::Json&)>& change) {
        return [&, change](const QString& state, const QString&, const QString&) {
            rewrite(state, [&](QByteArray text) {
                json::Json read = json::parse(text);
                change(read);
                return json::dumpBytes(read);
            });
        };
    };
    const struct {
        const char* name;
        Damage damage;
    } cases[] = {
        {"not JSON", [&](const QString& state, const QString&, const QString&) { rewrite(state, [](QByteArray) { return QByteArray("{\"version\":1,"); }); }},
        {"another version",
         [&](const QString& state, const QString&, const QString&) {
             rewrite(state, [](QByteArray text) { return text.replace("\"version\":1", "\"version\":7"); });
         }},
        {"bytes changed",
         [&](const QString&, const QString& bytes, const QString& name) { rewrite(QDir(bytes).filePath(name), [](QByteArray) { return QByteArray("other"); }); }},
        {"bytes gone", [](const QString&, const QString& bytes, const QString&) { QDir(bytes).removeRecursively(); }},
        {"a name leading out",
         [&](const QString& state, const QString&, const QString& name) {
             rewrite(state, [name](QByteArray text) { return text.replace(name.toLatin1(), "../state.json"); });
         }},
        {"a folder in its place", [](const QString& state, const QString&, const QString&) { QFile::remove(state); QDir().mkpath(state); }},
        {"an account id that is none", edit([](json::Json& state) { state["account"]["id"] = "someone"; })},
        {"a flag that is a word", edit([](json::Json& state) { state["account"]["onboarded"] = "yes"; })},
        {"a ledger row of no kind", edit([](json::Json& state) {
             state["affiliate"]["ledger"]["rows"] = json::parse(R"([{"kind":"gift","id":"g"}])");
         })},
        {"scripts without a framework", edit([](json::Json& state) { state["scripts"]["frameworks"] = json::Json::array(); })},
        {"a set of a thousand scripts", edit([](json::Json& state) {
             state["scripts"]["sets"] = json::parse(R"([{"projectId":"p","order":1,"readsLeft":0,"set":)"
                                                    R"({"id":"s","state":"writing","seconds":30,"count":1000,"picked":)"
                                                    R"([{"frameworkKey":"pas","versionId":"v"}],"chosenBy":"server",)"
                                                    R"("scripts":[],"metadata":{},"createdAt":"2026-03-01T09:30:01Z"}}])");
         })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        {
            AppStandInWithAutoEdit first({.uploadPartSize = 4096, .seed = SampleVideo::addTo, .affiliateCode = "SAM", .sampleEarnings = true});
            uploadTake(first, QByteArray(3000, 'x'));
            first.library.putRow(R"({"domain":"project","id":"p2","version":3,"deleted":false,"fields":{"name":"Road trip"}})");
            first.scripts.saveProductElsewhere("p2");
            first.saveState(folder.path());
        }
        const QString bytes = folder.filePath("bytes");
        const QString name = QDir(bytes).entryList(QDir::Files).value(0);
        ASSERT_FALSE(name.isEmpty());
        c.damage(folder.filePath("state.json"), bytes, name);

        AppStandInWithAutoEdit fresh({.seed = SampleVideo::addTo});
        const auto sampleRow = fresh.library.rowJSON("project", SampleVideo::videoId.toStdString());
        EXPECT_ANY_THROW(fresh.restoreState(folder.path()));
        EXPECT_FALSE(fresh.footage.clipJSON(takeId.toStdString()));
        EXPECT_FALSE(fresh.library.rowJSON("project", "p2"));
        EXPECT_EQ(fresh.library.rowJSON("project", SampleVideo::videoId.toStdString()), sampleRow);
        EXPECT_EQ(fresh.scripts.productRevision("p2"), 0);
        EXPECT_EQ(fresh.accountId(), fresh.options.accountId);
        EXPECT_FALSE(postToStandIn(fresh, "/v1/account/affiliate", json::Json::object()).second.contains("code"));
    }
}

// A take's upload is a clip row of the feed from its start: uploading, then ready with its
// poster and its words; a rename the library made stays as later facts arrive; a deleted
// clip leaves a tombstone.
TEST(StandInStateTest, AnUploadedTakeIsARowOfTheFeedAsItGoesUp)
{
    AppStandInWithAutoEdit service({.uploadPartSize = 4096});
    uploadTake(service, QByteArray(5000, 'x'));
    json::Json row = keptStateClipRow(service);
    ASSERT_TRUE(row.contains("fields"));
    EXPECT_EQ(row["fields"]["name"], "Take");
    EXPECT_EQ(row["fields"]["projectId"], SampleVideo::videoId.toStdString());
    EXPECT_EQ(row["fields"]["uploadState"], "ready");
    EXPECT_EQ(row["fields"]["hasPoster"], true);
    EXPECT_EQ(row["fields"]["hasAudio"], false);
    EXPECT_EQ(row["fields"]["wordsState"], "ready");
    EXPECT_EQ(row["fields"]["size"], 5000);
    // The service's clip record and its row agree on what the upload says.
    const json::Json clip = json::parse(service.footage.clipJSON(takeId.toStdString()).value());
    for (const char* key : {"contentType", "size", "durationSeconds", "hasAudio", "hasPoster", "wordsState", "createdAt"})
        EXPECT_EQ(row["fields"][key], clip[key]) << key;

    // Renamed in the library (a synced change), then its words are heard again: the name stays.
    ASSERT_TRUE(service.library.changeRow("clip", takeId.toStdString(), [](json::Json& fields) { fields["name"] = "Opening"; }));
    const auto version = keptStateClipRow(service)["version"].get<std::int64_t>();
    service.footage.setWords(takeId.toStdString(), "[]");
    row = keptStateClipRow(service);
    EXPECT_EQ(row["fields"]["name"], "Opening");
    EXPECT_EQ(row["fields"]["wordsState"], "none");
    EXPECT_EQ(row["version"], version + 1);
    // The same facts again change nothing.
    service.footage.setWords(takeId.toStdString(), "[]");
    EXPECT_EQ(keptStateClipRow(service)["version"], version + 1);

    ASSERT_EQ(postToStandIn(service, "/v1/footage/delete", {{"ids", {takeId.toStdString()}}}).first, 200);
    EXPECT_TRUE(keptStateClipRow(service).value("deleted", false));
}

// Delete Account erases everything the account held; the next sign-in of the same Apple
// ID is a new account, not onboarded, without a code, whose onboarding's save is answered
// under its own id; a client still on the old feed hears it changed; the new account is
// what a restarted stand-in comes back as.
TEST(StandInStateTest, DeletingTheAccountErasesItAndTheNextSignInIsANewAccount)
{
    AppStandInWithAutoEdit service({.onboarded = true, .uploadPartSize = 4096, .seed = SampleVideo::addTo, .affiliateCode = "SAM",
                        .sampleEarnings = true, .sampleOverlays = true});
    uploadTake(service, QByteArray(5000, 'x'));
    service.scripts.saveProductElsewhere(SampleVideo::videoId.toStdString());
    ASSERT_EQ(postToStandIn(service, "/v1/account/onboarding", keptStateAnswers()).first, 200);
    ASSERT_EQ(postToStandIn(service, "/v1/account/referral", {{"code", "MAYA"}}).first, 204);
    const json::Json oldFeed = postToStandIn(service, "/v1/sync", {{"cursor", 0}, {"changes", json::Json::array()}}).second;
    ASSERT_FALSE(oldFeed["rows"].empty());

    // Without the stand-in's ticket nothing goes.
    EXPECT_EQ(postToStandIn(service, "/v1/account/delete", {{"appleTicket", {{"ticket", "another"}}}}).first, 401);
    EXPECT_EQ(service.accountId(), service.options.accountId);
    EXPECT_TRUE(service.footage.clipJSON(takeId.toStdString()));

    ASSERT_EQ(postToStandIn(service, "/v1/account/delete",
                   {{"appleTicket", {{"ticket", Pellora::StandInAppleSignIn::ticket().toStdString()}}}})
                  .first,
              204);
    for (const char* domain : {"project", "clip", "edit", "overlay", "tag", "video_folder"})
        EXPECT_TRUE(service.library.rows(domain).empty()) << domain;
    EXPECT_FALSE(service.footage.clipJSON(takeId.toStdString()));
    EXPECT_FALSE(service.footage.clipJSON(SampleVideo::clipIds[0].toStdString()));
    EXPECT_FALSE(service.overlays.file("3b8f2c1e-6d4a-4f0b-9e7c-2a1d5c6b7e80"));
    EXPECT_EQ(service.scripts.productRevision(SampleVideo::videoId.toStdString()), 0);
    EXPECT_FALSE(service.onboardingAnswers());
    EXPECT_FALSE(service.isReferred());
    EXPECT_FALSE(postToStandIn(service, "/v1/account/affiliate", json::Json::object()).second.contains("code"));
    EXPECT_EQ(postToStandIn(service, "/v1/account/affiliate/earnings", {{"state", "holding"}}).second["earnings"], json::Json::array());
    EXPECT_EQ(postToStandIn(service, "/v1/account/affiliate/payouts", json::Json::object()).second["payouts"], json::Json::array());

    const QUuid next = service.accountId();
    EXPECT_NE(next, service.options.accountId);
    const std::string nextId = next.toString(QUuid::WithoutBraces).toStdString();
    const json::Json signedIn = keptStateSignIn(service);
    EXPECT_EQ(signedIn["account"]["id"], nextId);
    EXPECT_EQ(signedIn["account"]["onboarded"], false);
    const auto saved = postToStandIn(service, "/v1/account/onboarding", keptStateAnswers());
    EXPECT_EQ(saved.first, 200);
    EXPECT_EQ(saved.second["id"], nextId) << "the client keeps a save only for the account signed in";
    EXPECT_EQ(saved.second["onboarded"], true);
    EXPECT_EQ(postToStandIn(service, "/v1/sync", {{"cursor", oldFeed["cursor"]}, {"feed", oldFeed["feed"]}, {"changes", json::Json::array()}})
                  .first,
              409);

    QTemporaryDir folder;
    service.saveState(folder.path());
    AppStandInWithAutoEdit again({.seed = SampleVideo::addTo, .affiliateCode = "SAM"});
    ASSERT_TRUE(again.restoreState(folder.path()));
    EXPECT_EQ(again.accountId(), next);
    EXPECT_TRUE(again.library.rows("project").empty());
    EXPECT_FALSE(postToStandIn(again, "/v1/account/affiliate", json::Json::object()).second.contains("code"));
}

// A stand-in that starts anew (no kept state) knows no session of the one before it, as a
// service that lost its state would: a session an application kept is refused, so it signs
// in again, rather than answered for an account the session does not name.
TEST(StandInStateTest, AStandInStartedAnewRefusesASessionItNeverIssued)
{
    AppStandInWithAutoEdit service({.seed = SampleVideo::addTo});
    const auto account = [&](const std::optional<std::string>& token) {
        QNetworkAccessManager network;
        QNetworkRequest request(service.origin().resolved(QUrl(QStringLiteral("/v1/account"))));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        if (token)
            request.setRawHeader("Authorization", QByteArray::fromStdString("Bearer " + *token));
        std::unique_ptr<QNetworkReply> reply(network.post(request, QByteArray("{}")));
        EXPECT_TRUE(runtime::test::runUntil([&] { return reply->isFinished(); }));
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    };
    const std::string kept = "stand-in-1234";
    EXPECT_EQ(account(kept), 200) << "a stand-in on a kept state answers the sessions it had";
    service.service.knowOnlyIssuedTokens();
    EXPECT_EQ(account(kept), 401);
    const json::Json signedIn = keptStateSignIn(service);
    const std::string issued = signedIn["session"]["token"].get<std::string>();
    EXPECT_EQ(account(issued), 200);
    EXPECT_EQ(account(kept), 401);
    EXPECT_EQ(keptStateSignIn(service)["account"]["id"], signedIn["account"]["id"]) << "signing in needs no session";
}

// Starting the program beside the application: the loop turns while the child comes up
// (a timer set before the start fires during it), and what the child does decides what
// the start gives back.
TEST(StandInServiceTest, TheStartLetsTheLoopTurnAndReadsWhatTheChildSays)
{
    const struct {
        const char* name;
        const char* program; // none: no program beside the application
        std::optional<QString> origin;
        const char* why;
    } cases[] = {
        {"greets late", "sleep 0.3\necho 'http://127.0.0.1:4321 restored'\nexec sleep 30\n",
         QStringLiteral("http://127.0.0.1:4321"), ""},
        {"ends silent", "exit 3\n", std::nullopt, "pellora: the stand-in service ended as it started."},
        {"says nonsense", "echo 'hello there'\nexec sleep 30\n", std::nullopt, "pellora: the stand-in service did not start."},
        {"missing", nullptr, std::nullopt, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        if (c.program) {
            QFile program(QDir(folder.path()).filePath(Pellora::StandInService::programName));
            ASSERT_TRUE(program.open(QIODevice::WriteOnly));
            program.write(QByteArray("#!/bin/sh\n") + c.program);
            program.close();
            program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        bool turned = false;
        // The timer goes with this case: a start that ends at once leaves it unfired, and it
        // must not fire into a later test.
        QObject thisCase;
        QTimer::singleShot(50, &thisCase, [&] { turned = true; });
        struct Seen {
            std::optional<QUrl> origin;
            bool restored = false;
            QString why;
        };
        const Seen seen = runtime::test::runTask([&]() -> runtime::Task<Seen> {
            auto started = co_await Pellora::StandInService::start(
                folder.path(), DAVuvuvoziz::AppDirectories(QStringLiteral("stand-in-start-test")));
            if (!started.service)
                co_return Seen{std::nullopt, false, started.why};
            started.service->end(std::chrono::seconds(2));
            co_return Seen{started.service->origin(), started.service->restored(), {}};
        });
        EXPECT_EQ(seen.origin.has_value(), c.origin.has_value());
        if (seen.origin) {
            EXPECT_EQ(*seen.origin, QUrl(*c.origin));
            EXPECT_TRUE(seen.restored);
            EXPECT_TRUE(turned) << "the loop stood still while the child came up";
        } else {
            EXPECT_EQ(seen.why, c.why ? QString::fromUtf8(c.why) : Pellora::StandInService::unavailableText());
        }
    }
}

// A stand-in that ends on its own (it crashed, someone ended it) is started again on the
// same port and state, so the origin the application was made over answers again; one the
// application ends is not.
TEST(StandInServiceTest, AStandInThatEndsOnItsOwnIsStartedAgainWhereItListened)
{
    QTemporaryDir folder;
    const QString runs = QDir(folder.path()).filePath(QStringLiteral("runs"));
    const QString stop = QDir(folder.path()).filePath(QStringLiteral("stop"));
    QFile program(QDir(folder.path()).filePath(Pellora::StandInService::programName));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    // The first child ends once the test says so; the one started again stays.
    program.write(QStringLiteral("#!/bin/sh\n"
                                 "echo \"$@\" >> '%1'\n"
                                 "echo 'http://127.0.0.1:4321 restored'\n"
                                 "if [ \"$(wc -l < '%1')\" -eq 1 ]; then\n"
                                 "  while [ ! -f '%2' ]; do sleep 0.05; done\n"
                                 "  exit 3\n"
                                 "fi\n"
                                 "exec sleep 30\n")
                      .arg(runs, stop)
                      .toUtf8());
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const auto lines = [&runs] {
        QFile file(runs);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                              : QStringList();
    };

    std::unique_ptr<Pellora::StandInService> service;
    runtime::test::runTask([&]() -> runtime::Task<void> {
        auto started = co_await Pellora::StandInService::start(folder.path(),
                                                               DAVuvuvoziz::AppDirectories(QStringLiteral("stand-in-again-test")));
        service = std::move(started.service);
    });
    ASSERT_TRUE(service);
    const qint64 first = service->processId();
    ASSERT_GT(first, 0);
    QFile(stop).open(QIODevice::WriteOnly);
    ASSERT_TRUE(runtime::test::runUntil([&] { return service->processId() != 0 && service->processId() != first; }));
    EXPECT_EQ(service->origin(), QUrl(QStringLiteral("http://127.0.0.1:4321")));
    const QStringList started = lines();
    ASSERT_EQ(started.size(), 2);
    EXPECT_FALSE(started[0].contains(QStringLiteral("--port=")));
    EXPECT_TRUE(started[1].contains(QStringLiteral("--port=4321"))) << started[1].toStdString();
    EXPECT_TRUE(started[1].startsWith(started[0])) << "on the same state, for the same parent";

    service->end(std::chrono::seconds(2));
    runtime::test::drainEvents(20);
    EXPECT_EQ(lines().size(), 2) << "ended by the application, it stays ended";
}

TEST(StandInServiceTest, TheChildsFirstLineIsItsOriginAndWhetherItCameBack)
{
    const struct {
        const char* line;
        std::optional<QString> origin;
        bool restored;
    } cases[] = {
        {"http://127.0.0.1:4321 new\n", QStringLiteral("http://127.0.0.1:4321"), false},
        {"http://127.0.0.1:4321 restored\n", QStringLiteral("http://127.0.0.1:4321"), true},
        {"http://127.0.0.1:4321\n", std::nullopt, false},
        {"http://example.com:80 new\n", std::nullopt, false},
        {"https://127.0.0.1:4321 new\n", std::nullopt, false},
        {"http://127.0.0.1:4321/path new\n", std::nullopt, false},
        {"http://127.0.0.1:4321 again\n", std::nullopt, false},
        {"", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto greeting = Pellora::StandInService::readGreeting(c.line);
        ASSERT_EQ(greeting.has_value(), c.origin.has_value());
        if (!greeting)
            continue;
        EXPECT_EQ(greeting->origin, QUrl(*c.origin));
        EXPECT_EQ(greeting->restored, c.restored);
    }
}

} // namespace

// A start asks the service for its upgrade policy: the stand-in has none, and says so
// (not a 404, which the application logs as a failure at every start).
TEST(StandInServiceTest, TheUpgradePolicyIsAnsweredWithNone)
{
    AppStandInWithAutoEdit service;
    PelloraCore::LiveUpdatePolicySource source(AppSync::testing::loopbackAPI(service.origin()));
    const auto policy = runtime::test::runTask([&source] { return source.fetchPolicy(); });
    EXPECT_FALSE(policy.has_value());
    EXPECT_EQ(service.service.requests("getBootstrap").size(), 1u);
}

} // namespace stand_in_service
