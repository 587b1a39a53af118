// The upload center's endpoints over a recording footage client and clips store: the
// start's body and its library steps, part and audio requests and answers, the
// completion's order and its start-over, taking back.

#include "PelloraCore/footage/LiveUploadEndpoints.h"
#include "PelloraCore/testing/FakeClipsStore.h"
#include "PelloraCore/testing/FakeFootageAPI.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

namespace {

using namespace PelloraCore;
using PelloraCore::testing::FakeClipsStore;
using DAVuvuvoziz::AudioAnswer;
using DAVuvuvoziz::PartAnswer;
using RUZadedaDUR::APIFailure;
namespace Schemas = PelloraAPIContract::Components::Schemas;

// Puts the endpoints between two fakes and two callbacks that write into the fixture. A test sets
// what the fakes answer, runs one endpoint to its end and then reads what was recorded: starts and
// completions in footage, kept and taken-back clips in clips, library steps and refreshes here.
class Endpoints : public ::testing::Test {
protected:
    std::shared_ptr<PelloraCore::testing::FakeFootageAPI> footage = std::make_shared<PelloraCore::testing::FakeFootageAPI>();
    std::shared_ptr<FakeClipsStore> clips = std::make_shared<FakeClipsStore>();
    int refreshes = 0;
    // What the library step answers. With false a start must stop before it reaches the footage
    // client.
    bool librarySent = true;
    std::vector<std::pair<std::optional<QString>, std::vector<QString>>> libraryAsks;
    // Must stay below the members above: members are initialised in the order they are declared,
    // and this one copies both fakes. The callbacks hold this and use the fixture's counters,
    // which therefore live longer than the endpoints.
    LiveUploadEndpoints endpoints{footage, clips, [this] { ++refreshes; },
                                  [this](std::optional<QString> project, std::vector<QString> tags) -> runtime::Task<bool> {
                                      libraryAsks.emplace_back(project, tags);
                                      co_return librarySent;
                                  },
                                  QUrl("https://api.example.com")};

    // The plain case the tests start from: not prepared, no restart and no facts about an
    // original. Tests change only what they are about.
    DAVuvuvoziz::UploadStartRequest request() const
    {
        DAVuvuvoziz::UploadStartRequest r;
        r.id = "c1";
        r.groupId = "p1";
        r.tagIds = {"t1"};
        r.name = "Take";
        r.size = 1000;
        r.contentType = "video/mp4";
        return r;
    }

    // An accepted start that still wants its parts. No list at all and a list with a bad link are
    // different answers from the service, so the links are passed as an optional.
    static Schemas::ClipStart uploadingAnswer(std::optional<std::vector<QString>> partUrls)
    {
        Schemas::UploadingClipStart uploading;
        uploading.clip.id = "c1";
        uploading.uploadId = "u1";
        uploading.uploadToken = "tok";
        uploading.partSize = 262144;
        uploading.partUrls = std::move(partUrls);
        return Schemas::ClipStart{{}, uploading};
    }

    // A template because the endpoints' tasks give different types. An exception from the task
    // comes out of this call, which the tests for failures rely on.
    template <typename F>
    auto run(F makeTask, runtime::test::CalledFrom where = {})
    {
        return runtime::test::runTask(std::move(makeTask), runtime::test::defaultWait, where);
    }
};

TEST_F(Endpoints, StartBodies)
{
    struct Case {
        const char* what;
        // Change edits a fresh request and check looks at the body made from it, so no case can
        // affect another.
        std::function<void(DAVuvuvoziz::UploadStartRequest&)> change;
        std::function<void(const Schemas::StartClip&)> check;
    };
    // All facts but the modification time are fixed, so that time alone decides whether the
    // original is sent.
    const auto facts = [](QDateTime modified) {
        return DAVuvuvoziz::OriginalFacts{"IMG_1.MOV", 1000, 4.5, modified,
                                          DAVuvuvoziz::OriginalFingerprint{QString(64, u'a')}};
    };
    // Text is trimmed before it is cut. Two blanks, 300 letters and a line break must give 255
    // letters; cutting first would leave 253. A name with nothing left becomes "Clip", and a type
    // of 130 letters is cut to 100. For the original, a minute before the year 1900 is refused,
    // its first moment is accepted and the first moment of 9999 is refused again. A time out of
    // range drops all the facts, not just the time.
    const std::vector<Case> cases = {
        {"blank name", [](auto& r) { r.name = " \n "; }, [](const auto& b) { EXPECT_EQ(b.name, "Clip"); }},
        {"long name", [](auto& r) { r.name = "  " + QString(300, u'x') + "\n"; },
         [](const auto& b) { EXPECT_EQ(b.name, QString(255, u'x')); }},
        {"long type", [](auto& r) { r.contentType = QString(130, u'v'); },
         [](const auto& b) { EXPECT_EQ(b.contentType, QString(100, u'v')); }},
        {"unprepared", [](auto&) {}, [](const auto& b) {
             EXPECT_FALSE(b.rendition);
             EXPECT_EQ(b.directParts, true);
             EXPECT_FALSE(b.restartUploadId);
         }},
        {"prepared restart", [](auto& r) { r.isPrepared = true; r.restartUploadId = "old"; }, [](const auto& b) {
             EXPECT_EQ(b.rendition, Schemas::StartClip::RenditionPayload::working);
             EXPECT_EQ(b.restartUploadId, "old");
             EXPECT_EQ(b.directParts, false);
         }},
        {"1899", [&](auto& r) { r.original = facts(QDateTime(QDate(1899, 12, 31), QTime(23, 59), Qt::UTC)); },
         [](const auto& b) { EXPECT_FALSE(b.original); }},
        {"1900", [&](auto& r) { r.original = facts(QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC)); },
         [](const auto& b) {
             // The assertion leaves only this lambda, which is enough to guard the reads through
             // the optional below.
             ASSERT_TRUE(b.original);
             // The time is written in UTC with three digits for milliseconds, even when they are
             // zero.
             EXPECT_EQ(b.original->modifiedAt, "1900-01-01T00:00:00.000Z");
             EXPECT_EQ(b.original->fingerprint, QString(64, u'a'));
         }},
        {"9999", [&](auto& r) { r.original = facts(QDateTime(QDate(9999, 1, 1), QTime(0, 0), Qt::UTC)); },
         [](const auto& b) { EXPECT_FALSE(b.original); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = request();
        c.change(r);
        // Called on the class and not on the fixture's object: the body depends on the request
        // alone.
        c.check(LiveUploadEndpoints::startBody(r));
    }
}

TEST_F(Endpoints, AStartWaitsForTheLibraryThenKeepsTheClipOnlyWhenAccepted)
{
    footage->startAnswer = uploadingAnswer(std::vector<QString>{"https://s3.example/1", "https://s3.example/2"});
    auto start = run([this] { return endpoints.start(request()); });
    // The library step runs once for the start and is given the request's group id as its project.
    ASSERT_EQ(libraryAsks.size(), 1u);
    EXPECT_EQ(libraryAsks[0].first, "p1");
    // The refresh belongs to the accepted start itself and does not wait for accept().
    EXPECT_EQ(refreshes, 1);
    const auto* link = std::get_if<DAVuvuvoziz::UploadLink>(&start.next);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->token, "tok");
    EXPECT_EQ(link->partSize, 262144);
    EXPECT_EQ(link->partURLs.size(), 2u);
    // Nothing is kept when the start returns. The clip reaches the store only when the caller runs
    // accept(), so a caller that drops the start leaves no clip behind.
    EXPECT_TRUE(clips->kept.empty());
    start.accept();
    EXPECT_EQ(clips->kept, (std::vector<QString>{"c1"}));

    // One link that is no URL sends every part through the part endpoint.
    footage->startAnswer = uploadingAnswer(std::vector<QString>{"https://s3.example/1", "::not a url"});
    start = run([this] { return endpoints.start(request()); });
    EXPECT_TRUE(std::get<DAVuvuvoziz::UploadLink>(start.next).partURLs.empty());
    // An answer without links gives the same empty list as one with a bad link, so the caller has
    // one condition to test.
    footage->startAnswer = uploadingAnswer(std::nullopt);
    start = run([this] { return endpoints.start(request()); });
    EXPECT_TRUE(std::get<DAVuvuvoziz::UploadLink>(start.next).partURLs.empty());
}

TEST_F(Endpoints, AStartTokenWithAControlCharacterIsAnUnreadableAnswer)
{
    // A line break in the middle, one at the end and the delete character. The token is later sent
    // as the X-Upload-Token header, where a line break would end the header early. The trailing
    // break is refused, not trimmed away.
    for (const QString& token : {QStringLiteral("tok\r\nX-Other: 1"), QStringLiteral("tok\n"), QStringLiteral("t\u007fk")}) {
        SCOPED_TRACE(token.toStdString());
        auto answer = uploadingAnswer(std::nullopt);
        std::get<Schemas::UploadingClipStart>(answer.value).uploadToken = token;
        footage->startAnswer = answer;
        // Caught by hand because the failure itself is compared, and EXPECT_THROW checks only the
        // type.
        try {
            run([this] { return endpoints.start(request()); });
            ADD_FAILURE() << "the start went through";
        } catch (const APIFailure& failure) {
            EXPECT_EQ(failure, APIFailure::invalidResponse());
        }
    }
    EXPECT_TRUE(clips->kept.empty());
}

TEST_F(Endpoints, UnsentLibraryOrARefusedStartSendsNoPass)
{
    librarySent = false;
    // An unsent library is reported as a failure, and the checks below show how early it stops: no
    // start was sent and nothing was refreshed.
    EXPECT_THROW(run([this] { return endpoints.start(request()); }), APIFailure);
    EXPECT_TRUE(footage->starts.empty());
    EXPECT_EQ(refreshes, 0);

    librarySent = true;
    // Now the library step succeeds and the footage client refuses. The status must come through,
    // and the refresh must not happen because it follows only an accepted start.
    footage->failure = APIFailure::server(429, QString("rate_limited"));
    try {
        run([this] { return endpoints.start(request()); });
        ADD_FAILURE();
    } catch (const APIFailure& failure) {
        EXPECT_EQ(failure.status(), 429);
    }
    EXPECT_EQ(refreshes, 0);
}

TEST_F(Endpoints, PartAndAudioRequests)
{
    const auto part = endpoints.partRequest("T", 7);
    EXPECT_EQ(part.url, QUrl("https://api.example.com/v1/footage/part"));
    EXPECT_EQ(part.method, "PUT");
    // The whole header list is compared, so an added header would fail too. The part number is
    // written in decimal.
    EXPECT_EQ(part.headers, (http::HeaderList{{"X-Upload-Token", "T"}, {"X-Part-Number", "7"},
                                              {"Content-Type", "application/octet-stream"}}));
    const auto audio = endpoints.audioRequest("T");
    EXPECT_EQ(audio.url, QUrl("https://api.example.com/v1/footage/audio"));
    // The audio request has no part number, since there is just one audio file to an upload.
    EXPECT_EQ(audio.headers, (http::HeaderList{{"X-Upload-Token", "T"}, {"Content-Type", "audio/mp4"}}));
}

// A part carries only its upload token: no answer waits for a session change, and only a
// usage limit is final; a refused link is renewed, anything else is sent again later.
TEST_F(Endpoints, PartAnswers)
{
    // The answer's part number is not checked against anything: partAnswer gets only the status
    // and the body, and takes the etag from it.
    const QByteArray result = R"({"n":3,"etag":"abc"})";
    EXPECT_EQ(endpoints.partAnswer(200, result), PartAnswer::stored("abc"));
    // Wrapped in an optional to match the type of the table below, where no verdict means that the
    // answer holds no failure.
    const auto later = std::optional(APIFailure::Verdict::retrySoon);
    const auto final = std::optional(APIFailure::Verdict::refused);
    // Only a 200 with a readable body stores a part: a 201 with the very same body and a 200 with
    // an empty one are both sent again later. For 403 the code decides, since daily_limit is final
    // while link_invalid and forbidden mean that the upload link is gone. 401 and 404 mean that
    // too, even with an empty body. Redirects are not followed but count as failures to retry.
    const struct {
        int status;
        QByteArray body;
        PartAnswer::Kind kind;
        std::optional<APIFailure::Verdict> verdict; // for failed
    } cases[] = {
        {201, result, PartAnswer::Kind::failed, later},
        {200, "", PartAnswer::Kind::failed, later},
        {410, R"({"error":{"code":"upload_gone"}})", PartAnswer::Kind::uploadGone, {}},
        {403, R"({"error":{"code":"link_invalid"}})", PartAnswer::Kind::uploadGone, {}},
        {403, R"({"error":{"code":"forbidden"}})", PartAnswer::Kind::uploadGone, {}},
        {401, R"({"error":{"code":"unauthorized"}})", PartAnswer::Kind::uploadGone, {}},
        {401, "", PartAnswer::Kind::uploadGone, {}},
        {404, "", PartAnswer::Kind::uploadGone, {}},
        {307, "", PartAnswer::Kind::failed, later},
        {308, "", PartAnswer::Kind::failed, later},
        {301, "", PartAnswer::Kind::failed, later},
        {400, R"({"error":{"code":"invalid_part"}})", PartAnswer::Kind::failed, later},
        {500, "", PartAnswer::Kind::failed, later},
        {503, R"({"error":{"code":"storage_unavailable"}})", PartAnswer::Kind::failed, later},
        {429, R"({"error":{"code":"rate_limited"}})", PartAnswer::Kind::failed, later},
        {403, R"({"error":{"code":"daily_limit"}})", PartAnswer::Kind::failed, final},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        // Several cases share a status, so the body is needed to tell which one failed.
        SCOPED_TRACE(c.body.toStdString());
        const PartAnswer answer = endpoints.partAnswer(c.status, c.body);
        EXPECT_EQ(answer.kind, c.kind);
        // An answer without a failure is turned into no verdict, which is what the uploadGone rows
        // expect.
        EXPECT_EQ(answer.failure ? std::optional(answer.failure->verdict()) : std::nullopt, c.verdict);
    }
    // A failure the service named keeps its status and code.
    EXPECT_EQ(*endpoints.partAnswer(503, R"({"error":{"code":"storage_unavailable"}})").failure,
              APIFailure::server(503, APIFailure::Code::storageUnavailable));
}

TEST_F(Endpoints, AudioAnswers)
{
    // The audio rules differ from those for parts: 204 counts as taken without any body, and 401
    // pauses instead of giving up the upload. 503 and 429 are failures, while 404 is a refusal.
    const std::vector<std::pair<int, AudioAnswer>> cases = {
        {200, AudioAnswer::taken}, {204, AudioAnswer::taken},   {401, AudioAnswer::paused},
        {503, AudioAnswer::failed}, {429, AudioAnswer::failed}, {404, AudioAnswer::refused},
    };
    for (const auto& [status, answer] : cases)
        EXPECT_EQ(endpoints.audioAnswer(status, ""), answer) << status;
    EXPECT_EQ(endpoints.audioAnswer(403, R"({"error":{"code":"upload_gone"}})"), AudioAnswer::refused);
}

TEST_F(Endpoints, CompletionSendsPartsInOrderAndStartsOverWhenTheServiceLostThem)
{
    // The parts are given as 3, 1, 2 and must be sent as 1, 2, 3, so the endpoint sorts them by
    // number and does not rely on the order in which they finished.
    DAVuvuvoziz::UploadCompletion completion{"c1", {{3, "c"}, {1, "a"}, {2, "b"}}, 0xdeadbeef, true};
    auto end = run([&] { return endpoints.complete(completion); });
    ASSERT_EQ(footage->completions.size(), 1u);
    const auto& parts = footage->completions[0].second;
    // Asserted first because the lines below index into the list.
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0].n, 1);
    EXPECT_EQ(parts[2].etag, "c");
    EXPECT_EQ(end.kind, DAVuvuvoziz::UploadEnd::Kind::finished);
    EXPECT_EQ(refreshes, 1);
    // As with a start, the clip is kept through accept() on the returned end.
    end.accept();
    EXPECT_EQ(clips->kept, (std::vector<QString>{"c1"}));

    // Both refusals mean that the stored parts cannot be used. They come back as an ordinary end
    // of kind startOver and not as an exception, whereas the bare 500 further down is thrown to
    // the caller.
    footage->failure = APIFailure::server(409, QString("upload_incomplete"));
    EXPECT_EQ(run([&] { return endpoints.complete(completion); }).kind, DAVuvuvoziz::UploadEnd::Kind::startOver);
    footage->failure = APIFailure::server(410, QString("upload_gone"));
    EXPECT_EQ(run([&] { return endpoints.complete(completion); }).kind, DAVuvuvoziz::UploadEnd::Kind::startOver);
    footage->failure = APIFailure::server(500);
    EXPECT_THROW(run([&] { return endpoints.complete(completion); }), APIFailure);
    // Still the one refresh from the finished completion: neither starting over nor a failure adds
    // another.
    EXPECT_EQ(refreshes, 1);
}

TEST_F(Endpoints, TakingBackGoesThroughTheClipsStore)
{
    run([this] { return endpoints.takeBack("c9"); });
    EXPECT_EQ(clips->takenBack, (std::vector<QString>{"c9"}));
}

} // namespace
