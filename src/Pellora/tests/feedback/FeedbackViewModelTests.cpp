// The feedback form's model against the application's stand-in over real HTTP: what a
// send carries and in what order, retries of the same note, failures that keep
// everything, and mark-ups and picks that land after the form moved on.
#include "Pellora/feedback/FeedbackViewModel.h"
#include "Pellora/testing/AppStandIn.h"
#include "Pellora/tests/feedback/FeedbackFakes.h"

#include "PelloraCore/values/FailureTexts.h"
#include "app-sync/testing/LoopbackAPI.h"
#include "platform/http/testing/LoopbackServer.h"
#include "platform/runtime/testing/EventLoop.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace Pellora;
using Pellora::testing::RecordingFeedbackRouter;
using RUZadedaDUR::APIFailure;
using State = FeedbackViewModel::State;
using Tool = FeedbackMark::Tool;
using Ink = FeedbackMark::Ink;

namespace {

const FeedbackInks testInks{.red = QColor(0xFF, 0x3B, 0x30), .yellow = QColor(0xFF, 0xD6, 0x0A)};

// One flat colour, so a clearly red pixel in a sent picture can only come from a mark.
QImage grey(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(128, 128, 128));
    return image;
}

class FeedbackModelTest : public ::testing::Test {
protected:
    Pellora::testing::AppStandIn standIn;
    std::shared_ptr<RecordingFeedbackRouter> router = std::make_shared<RecordingFeedbackRouter>();
    // Counts across all forms of one test, so two ids drawn separately always differ. Equal
    // feedbackIds in two bodies therefore mean that an id was kept, not drawn again.
    int ids = 0;

    std::shared_ptr<FeedbackViewModel> model(State initial, std::optional<FeedbackEdit> edit = std::nullopt,
                                             QUrl origin = {})
    {
        auto api = std::make_shared<PelloraCore::LiveFeedbackAPI>(
            AppSync::testing::loopbackAPI(origin.isEmpty() ? standIn.origin() : origin));
        FeedbackDevice device{.appVersion = "0.4.0", .buildNumber = "41", .model = "20XW004KUS", .osVersion = "12.5"};
        return FeedbackViewModel::create(std::move(initial), std::move(edit),
                                         {.api = api, .router = router, .device = device, .inks = testInks,
                                          .newId = [this] { return QStringLiteral("id-%1").arg(++ids); }});
    }

    // In the order the keys were written.
    std::vector<nlohmann::ordered_json> bodies() const
    {
        // Parsed into ordered_json because plain nlohmann::json sorts its keys, which would hide
        // the order the checks on keysOf() are about. The list grows over the whole test, so
        // back() is the latest send.
        std::vector<nlohmann::ordered_json> sent;
        for (const auto& request : standIn.service.requests("sendBetaFeedback"))
            sent.push_back(nlohmann::ordered_json::parse(request.body));
        return sent;
    }

    // Sends and waits for the send to end either way.
    void sendAndSettle(FeedbackViewModel& form)
    {
        // isSending is read as soon as send() returns, so a form that can send must set it before
        // the event loop turns. Without that, the wait below would be over before the request had
        // begun. A failed ASSERT leaves only this helper, and the calling test runs on.
        form.send();
        ASSERT_TRUE(form.state().isSending || !form.state().canSend());
        ASSERT_TRUE(runtime::test::runUntil([&] { return !form.state().isSending; }));
    }
};

std::vector<std::string> keysOf(const nlohmann::ordered_json& object)
{
    std::vector<std::string> keys;
    for (auto it = object.begin(); it != object.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

TEST_F(FeedbackModelTest, ASendCarriesTheTrimmedNoteTheDeviceAndTheAttachedEdit)
{
    // The playhead travels as typed except below zero: 65.9 stays 65.9, while -2.5 goes out as 0.
    // A missing version leaves its key out of the body instead of sending null. The switch decides
    // whether an edit goes along at all, as the third case shows.
    const struct {
        const char* what;
        std::optional<FeedbackEdit> edit;
        bool attaches;
        std::optional<nlohmann::json> sentEdit;
    } cases[] = {
        {"an edit with its version", FeedbackEdit{"e1", "Intro", 3, 65.9}, true,
         nlohmann::json{{"editId", "e1"}, {"versionNumber", 3}, {"playheadSeconds", 65.9}}},
        {"an edit without a version, playhead before the start", FeedbackEdit{"e2", "Intro", std::nullopt, -2.5}, true,
         nlohmann::json{{"editId", "e2"}, {"playheadSeconds", 0}}},
        {"an edit left out", FeedbackEdit{"e3", "Intro", 1, 4}, false, std::nullopt},
        {"no edit", std::nullopt, false, std::nullopt},
    };
    for (const auto& c : cases) {
        auto form = model(State{.note = "\n  The captions jump \n\n", .attachesEdit = c.attaches}, c.edit);
        sendAndSettle(*form);
        EXPECT_TRUE(form->state().isSent) << c.what;
        EXPECT_EQ(form->state().note, QStringLiteral("\n  The captions jump \n\n")) << "the typed note stays";
        const nlohmann::ordered_json body = bodies().back();
        // The exact order of the keys in the body, with the edit after the fixed ones when it is
        // attached.
        std::vector<std::string> keys{"feedbackId", "note",      "appVersion",   "buildNumber",
                                      "deviceModel", "osVersion", "buildChannel"};
        if (c.sentEdit)
            keys.push_back("edit");
        EXPECT_EQ(keysOf(body), keys) << c.what;
        EXPECT_EQ(body["note"], "The captions jump");
        EXPECT_EQ(body["deviceModel"], "20XW004KUS");
        EXPECT_EQ(body["buildChannel"], "direct_download");
        if (c.sentEdit) {
            // The dump and second parse turn the ordered object into plain json, so the comparison
            // ignores key order and takes 0 and 0.0 as equal. The order is checked separately,
            // through the first key.
            EXPECT_EQ(nlohmann::json::parse(body["edit"].dump()), *c.sentEdit) << c.what;
            EXPECT_EQ(keysOf(body["edit"]).front(), "editId");
        }
    }
}

TEST_F(FeedbackModelTest, FailuresShowOneToastAndKeepEverythingAndARetryOfTheSameNoteKeepsItsId)
{
    const QDateTime resets(QDate(2025, 3, 6), QTime(0, 0), Qt::UTC);
    const struct {
        const char* what;
        int status;
        std::string code;
        APIFailure failure;
    } cases[] = {
        {"409", 409, "feedback_conflict", APIFailure::server(409, QStringLiteral("feedback_conflict"))},
        {"413", 413, "invalid_screenshot", APIFailure::server(413, QStringLiteral("invalid_screenshot"))},
        {"429", 429, "rate_limited", APIFailure::server(429, QStringLiteral("rate_limited"))},
    };
    const QImage shot = grey(300, 200);
    const FeedbackEdit edit{"e1", "Intro", 2, 10};
    for (const auto& c : cases) {
        // The router lives as long as the test, so the messages of the case before have to go.
        // Otherwise the comparison with a one-entry list below would fail from the second case on.
        router->failures.clear();
        // Only the next request fails. The first sendAndSettle() meets the error and the second
        // one, with nothing changed in the form, gets through.
        standIn.service.failNext("sendBetaFeedback",
                                 {.status = c.status, .body = PelloraAPIContract::Testing::ServiceStandIn::errorEnvelope(c.code)});
        const State start{.note = "Export stalls",
                          .screenshot = PickedScreenshot{shot, PickedScreenshot::Source::editor, {}},
                          .attachesEdit = true};
        auto form = model(start, edit);
        sendAndSettle(*form);
        EXPECT_EQ(router->failures, QStringList{PelloraCore::message(c.failure)}) << c.what;
        // Compares the whole state, so isSending and isSent must be back at their starting values
        // too. The screenshot counts as equal only while the form still holds the same image, not
        // a copy with equal pixels.
        EXPECT_EQ(form->state(), start) << c.what << ": note, screenshot and switch kept";

        // The same note again is the same feedback; once the note changes it is another.
        sendAndSettle(*form);
        EXPECT_TRUE(form->state().isSent);
        const auto sent = bodies();
        // The sizes are unsigned, so size() - 2 with fewer than two bodies would wrap round to a
        // huge index. The ASSERT stops the test before that.
        ASSERT_GE(sent.size(), 2u);
        EXPECT_EQ(sent[sent.size() - 1]["feedbackId"], sent[sent.size() - 2]["feedbackId"]) << c.what;
    }

    standIn.service.failNext("sendBetaFeedback", {.status = 409, .body = "{}"});
    auto form = model(State{.note = "First"});
    sendAndSettle(*form);
    // The edit falls between a failed send and its retry, the only difference from the cases
    // above, so the new id must come from the changed note.
    form->mutate([](State& state) { state.note = "First, and more"; });
    sendAndSettle(*form);
    const auto sent = bodies();
    EXPECT_NE(sent[sent.size() - 1]["feedbackId"], sent[sent.size() - 2]["feedbackId"]);
}

TEST_F(FeedbackModelTest, OfflineShowsItsOwnTextAndNothingWithoutANote)
{
    // Nothing listens on a closed port, so the connection itself fails and no HTTP status comes
    // back. That is the failure which gets the offline text.
    auto offline = model(State{.note = "Hello"}, std::nullopt,
                         QUrl(QStringLiteral("http://127.0.0.1:%1").arg(http::testing::LoopbackServer::closedPort())));
    sendAndSettle(*offline);
    EXPECT_EQ(router->failures, QStringList{QStringLiteral("You’re offline. Check your connection and try again.")});
    EXPECT_FALSE(offline->state().isSent);

    // A screenshot and an attached edit don't make up for a missing note: empty and
    // whitespace-only notes both keep canSend() false, and send() then does nothing.
    for (const QString& blank : {QStringLiteral(""), QStringLiteral("  \n\t \n")}) {
        auto form = model(State{.note = blank, .screenshot = PickedScreenshot{grey(10, 10), {}, {}}, .attachesEdit = true},
                          FeedbackEdit{"e", "n", 1, 0});
        EXPECT_FALSE(form->state().canSend());
        form->send();
        EXPECT_FALSE(form->state().isSending);
    }
    runtime::test::drainEvents();
    EXPECT_TRUE(bodies().empty());
}

TEST_F(FeedbackModelTest, TheScreenshotTravelsWithItsMarksBurnedInAndASecondSendWaits)
{
    // The circle fills the box between its two points: centre (800, 450), leftmost point (400,
    // 450). The checks below sample exactly these two places, one on the line and one inside it.
    PickedScreenshot shot{grey(1600, 900), PickedScreenshot::Source::window,
                          {FeedbackMark{Tool::circle, Ink::red, {{400, 150}, {1200, 750}}}}};
    auto form = model(State{.note = "Look here", .screenshot = shot});
    // Both calls run before the event loop turns, so the first send can't have finished when the
    // second arrives.
    form->send();
    form->send();
    ASSERT_TRUE(runtime::test::runUntil([&] { return form->state().isSent; }));
    ASSERT_EQ(bodies().size(), 1u) << "the second send came while the first ran";
    const nlohmann::ordered_json body = bodies().front();
    EXPECT_EQ(keysOf(body).back(), "screenshot");
    // With this option a stray character makes the decoding return an empty array instead of
    // skipping it, and loading the picture below then fails.
    const QByteArray jpeg = QByteArray::fromBase64(QByteArray::fromStdString(body["screenshot"].get<std::string>()),
                                                   QByteArray::AbortOnBase64DecodingErrors);
    EXPECT_LE(jpeg.size(), PickedScreenshot::maximumJPEGBytes);
    ASSERT_EQ(standIn.receivedFeedback().size(), 1u);
    EXPECT_EQ(standIn.receivedFeedback().front().screenshotJPEG, jpeg) << "the stand-in keeps the picture it was sent";
    QImage sent;
    ASSERT_TRUE(sent.loadFromData(jpeg, "JPEG"));
    // Uses the coordinates of the original, which fits only because a picture 1600 wide is sent at
    // its full size. The bounds are loose since JPEG shifts colours: the ink has green 59 and the
    // grey has 128, so a value under 110 tells the line from the background.
    const QColor edge = sent.pixelColor(400, 450);
    EXPECT_GT(edge.red(), 200);
    EXPECT_LT(edge.green(), 110);
    EXPECT_NEAR(sent.pixelColor(800, 450).red(), 128, 8) << "the middle stays grey";
    EXPECT_EQ(form->state().screenshot->image.pixelColor(400, 450), QColor(128, 128, 128)) << "the form keeps it clean";
    EXPECT_FALSE(form->state().isSending);
}

TEST_F(FeedbackModelTest, MarksAnsweredAfterTheScreenshotWentAreDropped)
{
    const FeedbackMark circle{Tool::circle, Ink::yellow, {{1, 1}, {9, 9}}};
    auto form = model(State{.note = "n", .screenshot = PickedScreenshot{grey(40, 30), PickedScreenshot::Source::editor, {}}});

    // The router holds the answer back in pendingMarks until the test resumes it, which lets the
    // form change while the markup screen is still open. Waiting for the entry matters, because
    // back() on an empty list is undefined.
    form->markUp();
    ASSERT_TRUE(runtime::test::runUntil([&] { return router->pendingMarks.size() == 1; }));
    router->pendingMarks.back().resume({circle});
    ASSERT_TRUE(runtime::test::runUntil([&] { return !form->state().screenshot->marks.empty(); }));
    EXPECT_EQ(form->state().screenshot->marks, std::vector{circle});
    EXPECT_EQ(router->markedUp.back().marks.size(), 0u);

    // Removed while the markup screen is up: the answer finds nothing to mark.
    form->markUp();
    ASSERT_TRUE(runtime::test::runUntil([&] { return router->pendingMarks.size() == 2; }));
    EXPECT_EQ(router->markedUp.back().marks, std::vector{circle});
    form->mutate([](State& state) { state.screenshot.reset(); });
    // Two circles instead of the one opened, so an answer applied by mistake would show as a
    // changed form.
    router->pendingMarks.back().resume({circle, circle});
    runtime::test::drainEvents();
    EXPECT_FALSE(form->state().screenshot);

    // Replaced by a picked photo meanwhile: the photo keeps no marks.
    form->mutate([&](State& state) { state.screenshot = PickedScreenshot{grey(40, 30), {}, {circle}}; });
    form->markUp();
    ASSERT_TRUE(runtime::test::runUntil([&] { return router->pendingMarks.size() == 3; }));
    // Twice the width a picked photo ends up with: 3200 by 2000 comes in as 1600 by 1000, with its
    // proportions kept.
    router->photo = grey(3200, 2000);
    form->pickPhoto();
    ASSERT_TRUE(runtime::test::runUntil([&] {
        return form->state().screenshot && form->state().screenshot->source == PickedScreenshot::Source::photos;
    }));
    router->pendingMarks.back().resume({circle, circle});
    runtime::test::drainEvents();
    EXPECT_TRUE(form->state().screenshot->marks.empty());
    EXPECT_EQ(form->state().screenshot->image.size(), QSize(1600, 1000));

    // A cancelled pick changes nothing; nothing starts while a send runs.
    const auto before = form->state();
    router->photo.reset();
    form->pickPhoto();
    runtime::test::drainEvents();
    EXPECT_EQ(form->state(), before);
    // Set by hand with no request behind it, so nothing can clear the flag while the two calls
    // below are tried. markedUp then stays at the three entries of the earlier markUp() calls.
    form->mutate([](State& state) { state.isSending = true; });
    const int picks = router->picks;
    form->pickPhoto();
    form->markUp();
    runtime::test::drainEvents();
    EXPECT_EQ(router->picks, picks);
    EXPECT_EQ(router->markedUp.size(), 3u);
}

TEST(FeedbackWordsTest, TheEditRowReadsNameVersionAndPlayhead)
{
    // Fractions are cut, not rounded: 65.9 is one minute and 5 seconds, and 59.99 stays 0:59.
    // Minutes run on past an hour, so 3600 reads 60:00. Negative and NaN playheads read as the
    // start.
    const struct {
        double seconds;
        const char* clock;
    } clocks[] = {{65.9, "1:05"}, {-2.5, "0:00"}, {std::nan(""), "0:00"}, {3600, "60:00"}, {59.99, "0:59"}};
    for (const auto& c : clocks)
        EXPECT_EQ(clockText(c.seconds), QString::fromUtf8(c.clock)) << c.seconds;
    EXPECT_EQ(subtitle(FeedbackEdit{"e", "Intro", 3, 65.9}), QStringLiteral("Intro · version 3 · at 1:05"));
    // Without a version its part goes together with its separator, so no double dot is left
    // behind.
    EXPECT_EQ(subtitle(FeedbackEdit{"e", "Intro", std::nullopt, 65.9}), QStringLiteral("Intro · at 1:05"));
}

} // namespace
