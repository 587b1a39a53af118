// The holders of links and codes that wait for the signed-in home or the onboarding.

#include "Pellora/launch/PendingAppLink.h"
#include "Pellora/launch/PendingReferralCode.h"
#include "Pellora/shell/AppLinkOpener.h"
#include "PelloraCore/testing/FakeOnboardingClient.h"

#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/testing/RunTask.h"

#include "platform/runtime/testing/EventLoop.h"
#include "platform/runtime/testing/LogCapture.h"

#include <gtest/gtest.h>

using namespace Pellora;
using PelloraCore::OnboardingStatus;

// Named: these test files share unity batches.
namespace pending_links {

namespace {

// The two ids differ only in their last digit, so a comparison below fails if the wrong link is
// kept or opened.
const auto editA = PelloraPushDestination::edit(QStringLiteral("00000000-0000-4000-8000-00000000000a"));
const auto editB = PelloraPushDestination::edit(QStringLiteral("00000000-0000-4000-8000-00000000000b"));

} // namespace

// One receiver serves the whole middle part: it reads homeAlive by reference, so flipping the flag
// stands for a home going away and coming back without attaching a new receiver.
TEST(PendingAppLinkTest, TheNewestLinkWaitsUntilAReceiverTakesIt)
{
    runtime::test::LogCapture log;
    PendingAppLink pending;
    pending.keep(editA);
    pending.keep(editB);
    // There is one slot, not a queue: editB has replaced editA, which is not delivered later
    // either, as the single entry in opened shows.
    EXPECT_EQ(pending.kept(), editB);

    // A home that is gone answers false: the link keeps waiting, nothing is logged.
    std::vector<PelloraPushDestination> opened;
    bool homeAlive = false;
    pending.receiver = [&](const PelloraPushDestination& destination) {
        if (!homeAlive)
            return false;
        opened.push_back(destination);
        return true;
    };
    // Taken after both keeps, so the comparison below covers the refused delivery alone.
    const auto linesBefore = log.lines().size();
    pending.deliver();
    EXPECT_EQ(pending.kept(), editB);
    EXPECT_EQ(log.lines().size(), linesBefore);

    homeAlive = true;
    pending.deliver();
    // The refused attempt returned before recording, so a second entry here would mean a link
    // delivered twice.
    EXPECT_EQ(opened, std::vector<PelloraPushDestination>{editB});
    EXPECT_FALSE(pending.kept());
    // Two lines came from the two keeps and one from the accepted delivery; the refused one added
    // none, which puts the handed line at index 2.
    ASSERT_EQ(log.lines().size(), 3);
    EXPECT_TRUE(log.lines()[0].contains(QStringLiteral("A link to edit is kept until the signed-in app opens it")));
    EXPECT_TRUE(log.lines()[2].contains(QStringLiteral("A link to edit is handed to the signed-in app")));

    // With the home on screen a link goes straight through: only the handed line.
    pending.keep(PelloraPushDestination::earnings());
    EXPECT_FALSE(pending.kept());
    ASSERT_EQ(log.lines().size(), 4);
    EXPECT_TRUE(log.lines()[3].contains(QStringLiteral("A link to earnings is handed")));

    // Detached on sign-out: the next link waits for the next home.
    pending.receiver = nullptr;
    pending.keep(editA);
    EXPECT_EQ(pending.kept(), editA);
}

// The code's life follows the onboarding status: it stays through unknown and needed, is cleared
// by done, and is refused once done has arrived.
TEST(PendingReferralCodeTest, KeepsTheLatestCodeUntilOnboardingIsDoneAndDropsLateOnes)
{
    auto onboarding = std::make_shared<PelloraCore::testing::FakeOnboardingClient>();
    auto pending = std::make_shared<PendingReferralCode>(onboarding);
    pending->start();

    pending->offer(QStringLiteral("FIRST1")); // signed out: status unknown
    pending->offer(QStringLiteral("SECOND2"));
    EXPECT_EQ(pending->subject.value(), QStringLiteral("SECOND2"));

    onboarding->subject.send(OnboardingStatus::needed(QStringLiteral("Ada")));
    // The status is sent through the client's subject, so pending events run before the check;
    // otherwise an unchanged code could merely mean that the status had not arrived yet.
    runtime::test::drainEvents();
    EXPECT_EQ(pending->subject.value(), QStringLiteral("SECOND2"));

    onboarding->subject.send(OnboardingStatus::done());
    runtime::test::drainEvents();
    EXPECT_EQ(pending->subject.value(), std::nullopt);

    // Capture begins only now, so the single line counted below belongs to the late offer and not
    // to the steps before it.
    runtime::test::LogCapture log;
    pending->offer(QStringLiteral("LATE3"));
    // No events are drained first: the offer itself must turn the code down, from the done status
    // already received.
    EXPECT_EQ(pending->subject.value(), std::nullopt);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].contains(QStringLiteral("An invite link came after the onboarding, so its code is let go")));
}

// Only the service's answer for an unlisted edit says where it is: a refusal says another
// account holds it, "not_found" only that it is not here; everything else opens it.
TEST(AppLinkOpenerTest, TheServicesAnswerForAnUnlistedEditSaysWhereItIs)
{
    using RUZadedaDUR::APIFailure;
    using Found = AppLinkOpener::Found;
    const QString listed = QStringLiteral("00000000-0000-4000-8000-0000000000aa");
    const QString unlisted = QStringLiteral("00000000-0000-4000-8000-0000000000bb");
    // Empty lets the read succeed, a value makes it throw; the lambda below holds it by reference,
    // so each case can change the answer of the same opener.
    std::optional<APIFailure> answer;
    int reads = 0;
    auto opener = std::make_shared<AppLinkOpener>(AppLinkOpener::Dependencies{
        .edits =
            [&] {
                YDAutoEdits::EditsState state;
                YDAutoEdits::Edit edit;
                // The list holds the id ending in AA while the link carries aa, so an exact string
                // comparison would miss it and cause a read.
                edit.id = listed.toUpper();
                state.projects.push_back(edit);
                return state;
            },
        .readEdit = [&](QString) -> runtime::Task<void> {
            // Counted before the throw, so failed reads are included in the totals.
            ++reads;
            if (answer)
                throw *answer;
            // Makes the lambda a coroutine although it awaits nothing, so the failure above
            // travels through the task to the code awaiting it.
            co_return;
        },
        .theme = YDDesignSystem::ComponentTheme(PelloraUI::PelloraPalette::lightProvider()),
    });
    auto found = [&](const PelloraPushDestination& destination) {
        return runtime::test::runTask([&] { return opener->find(destination); });
    };

    // Listed (in any case): no service call.
    EXPECT_EQ(found(PelloraPushDestination::edit(listed)), Found{});
    EXPECT_EQ(found(PelloraPushDestination::video(QStringLiteral("p1"))), Found{});
    EXPECT_EQ(found(PelloraPushDestination::earnings()), Found{});
    // A video or earnings link has no edit to look up, so neither reaches readEdit.
    EXPECT_EQ(reads, 0);

    const Found opens{};
    const Found onAnotherAccount{.kind = Found::Kind::onAnotherAccount, .why = {}};
    const Found nowhere{.kind = Found::Kind::nowhere, .why = QStringLiteral("That isn’t here any more.")};
    struct Case {
        std::optional<APIFailure> failure;
        Found found;
    };
    // A 404 needs the exact code not_found to mean nowhere: gone or no code still opens. A 403 is
    // decided by status alone, even with not_found, and that code under a 500 changes nothing.
    const Case cases[] = {
        {std::nullopt, opens},
        {APIFailure::server(404, QStringLiteral("not_found")), nowhere},
        {APIFailure::server(404, QStringLiteral("gone")), opens},
        {APIFailure::server(404), opens},
        {APIFailure::server(403), onAnotherAccount},
        {APIFailure::server(403, QStringLiteral("not_found")), onAnotherAccount},
        {APIFailure::server(500, QStringLiteral("not_found")), opens},
        {APIFailure::offline(), opens},
        {APIFailure::signedOut(), opens},
        {APIFailure::invalidResponse(), opens},
    };
    for (const auto& c : cases) {
        answer = c.failure;
        const Found got = found(PelloraPushDestination::edit(unlisted));
        // The 200 is only a label in the failure message for the case without a failure.
        EXPECT_EQ(got.kind, c.found.kind) << (c.failure ? c.failure->status() : 200);
        EXPECT_EQ(got.why, c.found.why) << (c.failure ? c.failure->status() : 200);
    }
    // Ten cases, one read each: the same id is asked about anew each time, so an earlier answer is
    // not reused and a failure is not retried.
    EXPECT_EQ(reads, 10);
}

} // namespace pending_links
