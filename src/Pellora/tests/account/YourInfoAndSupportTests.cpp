// Your Info's model over held saves (the kept band shown whole, two quick picks saved in
// order, a failure back to the stored values) and the support sheet's model: its state
// and notice tables, and which send a press starts.
#include "Pellora/account/SupportViewModel.h"
#include "Pellora/account/YourInfoViewController.h"
#include "Pellora/account/YourInfoViewModel.h"
#include "Pellora/tests/account/SettingsFakes.h"
#include "PelloraCore/testing/FakeSupportClient.h"

#include "PelloraCore/values/FailureTexts.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;
using PelloraCore::testing::FakeAccountAPI;
using PelloraCore::CreatorProfile;
using PelloraCore::ScriptAgeBand;
using PelloraCore::ScriptGender;
using Kind = YourInfoViewModel::Read::Kind;

namespace {

// Builds the service's answer to a traits read. An empty argument stands for a trait the account
// has no value for.
Schemas::AccountTraits traits(std::optional<Schemas::AccountTraits::AgeBandPayload> age,
                              std::optional<Schemas::AccountTraits::GenderPayload> gender)
{
    Schemas::AccountTraits made;
    made.ageBand = age;
    made.gender = gender;
    return made;
}

// Holds the Your Info model between two doubles that wait: reads of the traits through the
// account, saves through the profiles. Tests bring the model to a loaded state first, then pick
// values and decide when and how each save ends.
class YourInfoTest : public ::testing::Test {
protected:
    std::shared_ptr<FakeAccountAPI> account = heldAccount();
    std::shared_ptr<HeldProfiles> profiles = std::make_shared<HeldProfiles>();
    // Must stay below the two doubles: members are initialized in the order they are declared, and
    // this one is built from both.
    std::shared_ptr<YourInfoViewModel> model = std::make_shared<YourInfoViewModel>(account, profiles);

    // Both doubles are released before the drain, so a read or a save still waiting can finish
    // while the fixture is alive.
    void TearDown() override
    {
        account->release();
        profiles->saves.release();
        runtime::test::drainEvents();
    }

    // The first drain lets the read reach the double, so there is a call to answer; the second
    // lets the model put the answer into its state. Picks made without a successful read are
    // ignored.
    void loaded(Schemas::AccountTraits answer)
    {
        model->load();
        runtime::test::drainEvents();
        account->traits.answer(std::move(answer));
        runtime::test::drainEvents();
    }
};

// The stored band 35 to 44 must stay readable on the page although no menu entry stands for it;
// marking a neighbouring band would misstate what is stored.
TEST_F(YourInfoTest, AKeptBandThatIsNotOfferedShowsItsTitleWithNoneMarked)
{
    loaded(traits(Schemas::AccountTraits::AgeBandPayload::_3544, Schemas::AccountTraits::GenderPayload::nonBinary));
    const CreatorProfile shown = model->state().profile;
    EXPECT_EQ(YourInfoViewController::ageText(shown), QStringLiteral("35 to 44"));
    EXPECT_EQ(YourInfoViewController::genderText(shown), QStringLiteral("Non-binary"));
    EXPECT_EQ(YourInfoViewController::ageText({}), QStringLiteral("Not set"));
    YourInfoViewController page(model, YDDesignSystem::ComponentTheme(PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::system)));
    // The symbol is the mark on the current choice. The gender menu is checked as well, since
    // Non-binary has its text on the page but no marked entry.
    for (const auto& items : {page.ageMenu(shown), page.genderMenu(shown)})
        for (const auto& item : items)
            EXPECT_FALSE(item.symbol.has_value()) << item.title.toStdString();
    EXPECT_EQ(page.ageMenu(shown).size(), 6u);
    EXPECT_EQ(page.genderMenu(shown).front().title, QStringLiteral("Man"));
}

// Saves never overlap: a pick made during a save waits for its answer, so an older profile cannot
// land after a newer one.
TEST_F(YourInfoTest, AnAgeThenAGenderPickedQuicklySaveTwiceInOrder)
{
    loaded(traits(std::nullopt, std::nullopt));
    model->choose({.ageBand = ScriptAgeBand::_2530, .gender = std::nullopt});
    runtime::test::drainEvents();
    // A pick carries the whole profile, so the age is repeated; leaving it out would ask for the
    // age to be cleared. The same pick made twice still adds just one save.
    model->choose({.ageBand = ScriptAgeBand::_2530, .gender = ScriptGender::woman});
    model->choose({.ageBand = ScriptAgeBand::_2530, .gender = ScriptGender::woman});
    // Still one: the newer pick is waiting behind the unanswered save.
    ASSERT_EQ(profiles->sent.size(), 1u);
    profiles->saves.answer(profiles->sent[0]);
    runtime::test::drainEvents();
    ASSERT_EQ(profiles->sent.size(), 2u);
    EXPECT_EQ(profiles->sent[1], (CreatorProfile{.ageBand = ScriptAgeBand::_2530, .gender = ScriptGender::woman}));
    profiles->saves.answer(profiles->sent[1]);
    runtime::test::drainEvents();
    // Two saves for three picks, with nothing left to send once the second is answered.
    EXPECT_EQ(profiles->saves.pending(), 0u);
    EXPECT_EQ(model->state().profile, profiles->sent[1]);
}

// Traced: 18 to 22 is stored, 22 to 25 is being saved and Man waits behind it. The failure brings
// back 18 to 22 with no gender, gives one notice and leaves the count of saves at one.
TEST_F(YourInfoTest, AFailedSaveShowsTheStoredValuesAndDropsTheWaitingPick)
{
    loaded(traits(Schemas::AccountTraits::AgeBandPayload::_1822, std::nullopt));
    QStringList notices;
    auto said = model->notices().sink([&notices](const QString& text) { notices << text; });
    model->choose({.ageBand = ScriptAgeBand::_2225, .gender = std::nullopt});
    runtime::test::drainEvents();
    // Picked before the failure is delivered, so it is waiting at that moment. Sending it
    // afterwards would save a choice the page no longer shows.
    model->choose({.ageBand = ScriptAgeBand::_2225, .gender = ScriptGender::man});
    profiles->saves.fail(APIFailure::offline());
    runtime::test::drainEvents();
    EXPECT_EQ(model->state().profile, (CreatorProfile{.ageBand = ScriptAgeBand::_1822, .gender = std::nullopt}));
    EXPECT_EQ(notices.size(), 1);
    EXPECT_EQ(profiles->sent.size(), 1u);
}

TEST_F(YourInfoTest, AFailedReadSaysWhyAndTryAgainReadsAgain)
{
    model->load();
    runtime::test::drainEvents();
    account->traits.fail(APIFailure::offline());
    runtime::test::drainEvents();
    EXPECT_EQ(model->state().read.kind, Kind::failed);
    // Without stored values there is nothing to fall back to, so a pick after a failed read must
    // not start a save.
    model->choose({.ageBand = ScriptAgeBand::_2225, .gender = std::nullopt});
    EXPECT_TRUE(profiles->sent.empty());
    model->load();
    // Checked before the drain: the page turns from failed to loading at once, not when the read
    // reaches the service.
    EXPECT_EQ(model->state().read.kind, Kind::loading);
    runtime::test::drainEvents();
    EXPECT_EQ(account->traits.pending(), 1u);
    account->traits.expectLeftWaiting();
}

// The defaults describe a fresh draft that was never sent. The submission id is fixed, so a resend
// can be recognized by it in the recorded calls.
PelloraCore::SupportState support(QString message, QString email, bool attempted = false, bool sending = false,
                                  std::optional<PelloraCore::SupportNotice> notice = std::nullopt)
{
    PelloraCore::SupportState state;
    state.draft.submissionId = QStringLiteral("s1");
    state.draft.message = std::move(message);
    state.draft.replyEmail = std::move(email);
    state.draft.attempted = attempted;
    state.isSending = sending;
    state.notice = std::move(notice);
    return state;
}

TEST(SupportModel, TheSheetsStateFollowsTheDraft)
{
    struct Case {
        const char* name;
        PelloraCore::SupportState client;
        // Tells whether the draft is complete, not whether a press will act: it stays true during
        // sending, when a press does nothing.
        bool canSend;
        bool isLocked;
        const char* title;
    };
    // A message of spaces and line breaks counts as blank, and the email needs no more than an at
    // sign, so "@" passes where "ab" does not. An attempted draft is locked, both while sending
    // and when unconfirmed.
    const Case cases[] = {
        {"blank message", support(" \n ", "a@b"), false, false, "Send message"},
        {"no at sign", support("Hi", "ab"), false, false, "Send message"},
        {"a lone at sign", support("Hi", "@"), true, false, "Send message"},
        {"sending an attempted draft", support("Hi", "a@b", true, true), true, true, "Sending…"},
        {"unconfirmed", support("Hi", "a@b", true, false, PelloraCore::SupportNotice::unconfirmed()), true, true, "Retry message"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SupportViewModel::State state = SupportViewModel::makeState(c.client);
        EXPECT_EQ(state.canSend, c.canSend);
        EXPECT_EQ(state.isLocked, c.isLocked);
        // The titles are plain char strings and one holds an ellipsis character, so they are
        // decoded as UTF-8.
        EXPECT_EQ(state.sendTitle, QString::fromUtf8(c.title));
    }
}

TEST(SupportModel, EachNoticeHasItsText)
{
    const QString general = QStringLiteral("We couldn’t send your message. Check your reply email and try again.");
    const APIFailure limited = APIFailure::server(429, QStringLiteral("rate_limited"));
    struct Case {
        const char* name;
        PelloraCore::SupportNotice notice;
        QString text;
    };
    // Rate limiting and being signed out keep their own texts, which tell the user something the
    // general one cannot. A 409 conflict and being offline both get the general text.
    const Case cases[] = {
        {"unconfirmed", PelloraCore::SupportNotice::unconfirmed(),
         QStringLiteral("We couldn’t confirm delivery. Your message is saved. Retry to check safely.")},
        {"rate limited", PelloraCore::SupportNotice::notSent(limited), PelloraCore::message(limited)},
        {"signed out", PelloraCore::SupportNotice::notSent(APIFailure::signedOut()), PelloraCore::message(APIFailure::signedOut())},
        {"another code", PelloraCore::SupportNotice::notSent(APIFailure::server(409, QStringLiteral("conflict"))), general},
        {"offline", PelloraCore::SupportNotice::notSent(APIFailure::offline()), general},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SupportViewModel::noticeText(c.notice), c.text);
    }
}

// Four presses, two calls: the first meets the client's initial state, the second a complete fresh
// draft, the third a send in progress and the fourth an unconfirmed draft.
TEST(SupportModel, APressSubmitsAFreshDraftResendsAnUnconfirmedOneAndIgnoresTheRest)
{
    auto client = std::make_shared<PelloraCore::testing::FakeSupportClient>();
    auto model = std::make_shared<SupportViewModel>(client, nullptr);
    // Comes before the states are sent, so the model follows the client from its first change.
    model->start();
    model->send();
    client->subject.send(support("Hi", "a@b"));
    model->send();
    client->subject.send(support("Hi", "a@b", true, true));
    model->send();
    // An unconfirmed message may have arrived, so the press resends under the same submission id
    // instead of submitting a new one.
    client->subject.send(support("Hi", "a@b", true, false, PelloraCore::SupportNotice::unconfirmed()));
    model->send();
    // There is no drain between the presses, so each one has to choose its action from the state
    // at that moment and not from the last one sent.
    runtime::test::drainEvents();
    EXPECT_EQ(client->calls, (QStringList{"submit", "resend s1"}));
}

} // namespace
