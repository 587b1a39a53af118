// Links handed to the running application: each form Tovo AI does not take says so once,
// and a flood of launches through the single instance's socket is folded into one
// opening of the last link, with two reads of the service.

#include "Pellora/launch/PendingAppLink.h"
#include "Pellora/shell/AppLinkOpener.h"
#include "Pellora/shell/HandedLinks.h"
#include "Pellora/shell/SingleInstance.h"
#include "Pellora/tests/shell/RecordingHome.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "RUZadedaDUR/APIFailure.h"
#include "YDPresentationUI/YDAlertPresenter.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/Window.h"

#include <QApplication>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

using namespace Pellora;

// Named: these test files share unity batches.
namespace handed_links {

namespace {

const QString kDomain = QStringLiteral("tovo.example");
const QString kEdit = QStringLiteral("3f2a9c1e-7b4d-4e8a-9f10-2c3d4e5f6a7b");

// What the holders were handed.
struct Handed {
    // Destinations in the order they were handed on, so comparing the whole vector checks the
    // count and the order together with the values.
    std::vector<PelloraPushDestination> opened;
    QStringList codes;
    std::vector<QUrl> returns;
    QStringList refusals;
    int fronts = 0;
};

// The callbacks keep a reference to `handed` and run on a later turn of the loop, so a test
// declares its Handed before the HandedLinks that takes these parts and keeps both until the
// events are drained.
HandedLinks::Parts partsRecordingInto(Handed& handed)
{
    // Designated initializers have to follow the order in which Parts declares its fields; a new
    // callback goes at its declared place.
    return {
        .reader = ContentLink(kDomain),
        .bringToFront = [&handed] { ++handed.fronts; },
        .open = [&handed](const PelloraPushDestination& destination) { handed.opened.push_back(destination); },
        .offerCode = [&handed](const QString& code) { handed.codes << code; },
        .returnToEarnings = [&handed](const QUrl& url) { handed.returns.push_back(url); },
        .refuse = [&handed](const QString& text) { handed.refusals << text; },
    };
}

} // namespace

TEST(HandedLinksTest, ALinkTovoAIDoesNotTakeSaysSoAndOneItTakesIsHandedOn)
{
    struct Case {
        const char* what;
        QString argument;
    };
    // Each row breaks one thing about a link that would otherwise be taken: the id, the host, the
    // scheme or the characters. The raw NUL is added as a QChar because a plain C string would end
    // there and the rest of the link would be lost.
    const Case refused[] = {
        {"a path that climbs out", "vovuzu://edit/../../etc/passwd"},
        {"a NUL written out", "vovuzu://edit/3f2a9c1e-7b4d-4e8a-9f10-2c3d4e5f6a7b%00"},
        {"a NUL in the text", QStringLiteral("vovuzu://edit/") + QChar(0) + kEdit},
        {"no edit id", "vovuzu://edit/not-an-id"},
        {"a braced id", "vovuzu://edit/{" + kEdit + "}"},
        {"another host", "https://evil.example/e/" + kEdit},
        {"a sub-domain", "https://www.tovo.example/e/" + kEdit},
        {"plain http", "http://tovo.example/e/" + kEdit},
        {"a file", "file:///etc/passwd"},
        {"a bare path", "/tmp/take.mov"},
        {"a script", "javascript:alert(1)"},
        {"another scheme", "mailto:someone@tovo.example"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        Handed handed;
        HandedLinks links(partsRecordingInto(handed));
        // The first argument is the program's name, which is not read as a link. The flag is true
        // for a launch that came from another process, which is why one bringToFront is expected
        // below even though the link is refused.
        links.hand(LaunchOptions::from({"pellora", c.argument}), true);
        // Checked before the loop turns: a refusal made directly inside hand() would fail here,
        // and launches that arrive together could then not be folded.
        EXPECT_TRUE(handed.refusals.isEmpty()) << "said on a later turn";
        runtime::test::drainEvents();
        EXPECT_EQ(handed.refusals, QStringList{QStringLiteral("Tovo AI can't open this link.")});
        EXPECT_TRUE(handed.opened.empty());
        EXPECT_TRUE(handed.codes.isEmpty());
        EXPECT_EQ(handed.fronts, 1);
    }

    // The three numbers are how many calls each callback should have received, so a link handed to
    // the wrong one fails on two counts.
    struct Taken {
        const char* what;
        QString argument;
        std::size_t opened, codes, returns;
    };
    // The upper-case id shows that letter case does not matter in an edit link. That row expects
    // opened 1, codes 0 and returns 0.
    const Taken taken[] = {
        {"an edit link", "vovuzu://edit/" + kEdit.toUpper(), 1, 0, 0},
        {"a web edit link", "https://tovo.example/e/" + kEdit, 1, 0, 0},
        {"a referral link", "https://tovo.example/r/ab-12c", 0, 1, 0},
        {"the bank's return", "vovuzu-earnings:return", 0, 0, 1},
    };
    for (const Taken& c : taken) {
        SCOPED_TRACE(c.what);
        Handed handed;
        HandedLinks links(partsRecordingInto(handed));
        links.hand(LaunchOptions::from({"pellora", c.argument}), false);
        runtime::test::drainEvents();
        EXPECT_TRUE(handed.refusals.isEmpty());
        EXPECT_EQ(handed.opened.size(), c.opened);
        // The size of a QStringList is signed and the expected count is not, hence the cast.
        EXPECT_EQ(std::size_t(handed.codes.size()), c.codes);
        EXPECT_EQ(handed.returns.size(), c.returns);
        EXPECT_EQ(handed.fronts, 0) << "the application's own launch shows its window itself";
    }
}

// Launches that arrive before the loop turns fold into one: the window comes forward
// once, the last of each kind is handed on, and a refusal among them is said once.
TEST(HandedLinksTest, LaunchesThatArriveTogetherFoldIntoTheLastOfEachKind)
{
    Handed handed;
    HandedLinks links(partsRecordingInto(handed));
    const QString other = QStringLiteral("9b1d2c3e-4f5a-4b6c-8d7e-0f1a2b3c4d5e");
    // hand() runs six times with no turn of the loop between, so the launches are still waiting
    // together when the events are drained. Of the two edits `other` wins, of the two codes
    // SECOND2 wins, and the two links that are not taken give one refusal.
    for (const QString& argument : QStringList{"vovuzu://edit/" + kEdit, "https://tovo.example/r/FIRST1", "javascript:alert(1)",
                                               "file:///etc/passwd", "https://tovo.example/r/SECOND2", "vovuzu://edit/" + other})
        links.hand(LaunchOptions::from({"pellora", argument}), true);
    runtime::test::drainEvents();
    EXPECT_EQ(handed.fronts, 1);
    EXPECT_EQ(handed.opened, std::vector<PelloraPushDestination>{PelloraPushDestination::edit(other)});
    EXPECT_EQ(handed.codes, QStringList{QStringLiteral("SECOND2")});
    EXPECT_EQ(handed.refusals.size(), 1);
}

// 1,000 launches through the single instance's socket while the first link's edit is
// being read: the first read opens nothing once overtaken, the last link is read and
// opened, and nothing else reaches the service or the home.
TEST(HandedLinksTest, AFloodOfLaunchesOpensOnlyTheLastLinkWithTwoReads)
{
    QTemporaryDir runtimeFolder;
    SingleInstance instance(runtimeFolder.path(), QStringLiteral("flood"));
    // Only the primary receives the arguments of later launches, so the rest of the test has no
    // meaning if the claim gives another role.
    ASSERT_EQ(instance.claim({QStringLiteral("pellora")}), SingleInstance::Role::primary);

    // The two vectors grow in step: reads[0] is the edit whose read waits in held[0]. The test
    // decides when a read ends by resuming its continuation.
    std::vector<QString> reads;
    std::vector<runtime::Continuation<void>> held;
    auto opener = std::make_shared<AppLinkOpener>(AppLinkOpener::Dependencies{
        .edits = [] { return YDAutoEdits::EditsState{}; },
        .readEdit = [&](QString editId) -> runtime::Task<void> {
            reads.push_back(editId);
            // The read stays suspended here until the test resumes it, which keeps the first one
            // out during the whole flood.
            co_await runtime::withContinuation<void>([&](runtime::Continuation<void> c) { held.push_back(c); });
        },
        .theme = YDDesignSystem::ComponentTheme(PelloraUI::PelloraPalette::lightProvider()),
    });
    ui::Window window;
    auto* home = new Pellora::testing::RecordingHome;
    window.setRootViewController(home);
    PendingAppLink pending;
    // The QPointer turns null if the home is destroyed while a read is out, so the opener is not
    // left with a dangling pointer.
    pending.receiver = [&opener, weakHome = QPointer<ui::ViewController>(home)](const PelloraPushDestination& destination) {
        opener->open(destination, weakHome);
        return true;
    };
    Handed handed;
    HandedLinks::Parts parts = partsRecordingInto(handed);
    // Replaces the callback that only records with one that also passes the destination to
    // `pending`, whose receiver starts the opener. It has to be set before the parts are moved
    // into `links`.
    parts.open = [&](const PelloraPushDestination& destination) {
        handed.opened.push_back(destination);
        pending.keep(destination);
    };
    HandedLinks links(std::move(parts));
    int received = 0;
    // Runs on this thread's loop, once for the arguments of one connection. The counter lets
    // launch() wait until its whole batch has come in.
    instance.onArguments = [&](const QStringList& arguments) {
        ++received;
        links.hand(LaunchOptions::from(arguments), true);
    };

    std::vector<QString> edits;
    for (int index = 0; index < 1000; ++index)
        edits.push_back(QUuid::createUuid().toString(QUuid::WithoutBraces));
    // As later launches hand them, a few connections at a time (what the socket's queue
    // holds), the last one alone after all the others are in.
    const auto launch = [&](std::size_t from, std::size_t to) {
        // Keeps the client sockets alive until the primary has counted their launches; they are
        // destroyed when the lambda returns.
        std::vector<std::unique_ptr<QLocalSocket>> sockets;
        for (std::size_t index = from; index < to; ++index) {
            auto socket = std::make_unique<QLocalSocket>();
            socket->connectToServer(instance.socketPath());
            // A failed ASSERT leaves only this lambda, not the test around it.
            ASSERT_TRUE(socket->waitForConnected(5000));
            // What a later launch sends: one argument on a line, the program's name first, with a
            // newline after the last.
            socket->write(("pellora\nvovuzu://edit/" + edits[index] + "\n").toUtf8());
            socket->flush();
            socket->disconnectFromServer();
            sockets.push_back(std::move(socket));
        }
        // `received` is a running total, so it is compared with `to` and not with the size of the
        // batch: launch(1, 21) waits for 21.
        ASSERT_TRUE(runtime::test::runUntil([&] { return received == int(to); }));
    };
    // The first link goes alone and its read must have begun before the flood, or a later link
    // could be the first one read.
    launch(0, 1);
    ASSERT_TRUE(runtime::test::runUntil([&] { return reads.size() == 1; }));
    // Indexes 1 to 998 in steps of 20. The last step starts at 981 and std::min cuts its end from
    // 1001 to 999, which leaves index 999 for the call after the loop.
    for (std::size_t from = 1; from < edits.size() - 1; from += 20)
        launch(from, std::min(from + 20, edits.size() - 1));
    launch(edits.size() - 1, edits.size());
    runtime::test::drainEvents();
    EXPECT_EQ(reads.size(), 1u) << "nothing else is read while the first read is out";
    // How many launches share a turn depends on timing, so the number of times the window comes
    // forward has only an upper bound.
    EXPECT_LE(handed.fronts, received);

    // Ends the read of the first link. Since later links have overtaken it, its edit is not opened
    // and the read of the last link starts instead.
    held.front().resume();
    ASSERT_TRUE(runtime::test::runUntil([&] { return reads.size() == 2; }));
    EXPECT_EQ(reads.back(), edits.back());
    held.back().resume();
    ASSERT_TRUE(runtime::test::runUntil([&] { return !opener->isOpening(); }));
    runtime::test::drainEvents();
    EXPECT_EQ(reads.size(), 2u);
    // The home got one edit, the last, although the flood handed over 1,000 links; the first read
    // finished without opening its own.
    EXPECT_EQ(home->opened, std::vector<PelloraPushDestination>{PelloraPushDestination::edit(edits.back())});
    EXPECT_TRUE(handed.refusals.isEmpty());
}

// An edit the service refuses this account says it is on another account; one it has no
// such edit for says only that it could not be opened, and why. Each in one alert, however
// many such links come.
TEST(HandedLinksTest, OneAlertForEditsOfAnotherAccountOrNowhere)
{
    // The same failed read leads to different words by status: 403 means the edit exists for
    // someone else, 404 with not_found that there is none.
    const struct {
        RUZadedaDUR::APIFailure answer;
        const char* identifier;
        QString title;
        QString message;
    } cases[] = {
        {RUZadedaDUR::APIFailure::server(403), "applink.otherAccount.edit", "This edit is on another account",
         "Sign in with the Apple ID that made it to open it here."},
        {RUZadedaDUR::APIFailure::server(404, QStringLiteral("not_found")), "applink.notFound.edit",
         "Couldn’t open this edit", "That isn’t here any more."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        auto opener = std::make_shared<AppLinkOpener>(AppLinkOpener::Dependencies{
            .edits = [] { return YDAutoEdits::EditsState{}; },
            .readEdit = [answer = c.answer](QString) -> runtime::Task<void> {
                throw answer;
                // Not reached, but a co_return in the body makes the lambda a coroutine. The
                // failure then travels in the Task to whoever awaits it, instead of being thrown
                // out of the call itself.
                co_return;
            },
            .theme = YDDesignSystem::ComponentTheme(PelloraUI::PelloraPalette::lightProvider()),
        });
        ui::Window window;
        auto* home = new Pellora::testing::RecordingHome;
        window.setRootViewController(home);
        window.show();
        // Each pass uses a new id and waits for the opener to finish, so the second and third
        // failures arrive while the alert of the first is still up.
        for (int index = 0; index < 3; ++index) {
            opener->open(PelloraPushDestination::edit(QUuid::createUuid().toString(QUuid::WithoutBraces)), home);
            ASSERT_TRUE(runtime::test::runUntil([&] { return !opener->isOpening(); }));
            runtime::test::drainEvents();
        }
        ASSERT_TRUE(home->presentedViewController());
        // Nothing is presented over the first alert, so later failures did not stack theirs on it.
        EXPECT_FALSE(home->presentedViewController()->presentedViewController());
        EXPECT_TRUE(home->opened.empty());
        // Looks through the widgets of the whole application, so an alert shown anywhere else
        // would be counted too. In the second case the count of one also requires that the first
        // case's alert went away with its window.
        std::vector<YDPresentationUI::YDAlertView*> alerts;
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* alert = dynamic_cast<YDPresentationUI::YDAlertView*>(widget))
                alerts.push_back(alert);
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts.front()->alert().accessibilityIdentifier, QString::fromLatin1(c.identifier));
        EXPECT_EQ(alerts.front()->alert().title, c.title);
        EXPECT_EQ(alerts.front()->alert().message, std::optional<QString>(c.message));
    }
}

} // namespace handed_links
