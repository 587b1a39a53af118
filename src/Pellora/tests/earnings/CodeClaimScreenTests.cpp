// The code claim screen through real key presses and pastes: what each edit leaves in the
// field, the claim button's look, and how a refusal replaces the rules line with one
// haptic and one announcement; and pictures of it, light and dark, at two text sizes.
#include "Pellora/earnings/EarningsCodeViewController.h"
#include "Pellora/earnings/model/EarningsWording.h"
#include "Pellora/tests/earnings/EarningsWaitingFakes.h"
#include "Pellora/tests/earnings/EarningsScreenFixture.h"

#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Window.h"
#include "platform/ui/controls/Button.h"

#include <QApplication>
#include <QClipboard>

#include <gtest/gtest.h>

using namespace Pellora;
using PelloraCore::testing::FakeAffiliateClient;
using PelloraAPIContract::Components::Schemas::APIErrorCode;

namespace {

// Gives the view model the routing it asks for without building an earnings screen: showEarnings
// only counts the call.
class NoRoute final : public EarningsCodeRouting {
public:
    int shown = 0;
    void showEarnings(const PelloraCore::Affiliate&) override { ++shown; }
};

class CodeClaimScreenTest : public Pellora::testing::EarningsScreenFixture {
protected:
    // Makes a new model and screen over the shared fake client. open comes first because the
    // screen is built with the fixture's theme. The ASSERT leaves only this helper, so a test goes
    // on after it fails. Each call replaces model and claim, so a widget taken from an earlier
    // screen must not be used afterwards.
    void openClaim(YDDesignSystem::AppTheme look = YDDesignSystem::AppTheme::light,
                   ui::ContentSizeCategory size = ui::ContentSizeCategory::large)
    {
        open(look, size);
        model = EarningsCodeViewModel::create(client, router);
        claim = new EarningsCodeViewController(model, *theme, PelloraUI::PelloraHaptics::shared());
        show(claim);
        ASSERT_EQ(field()->window()->focusWidget(), field()) << "the field takes the keyboard when the screen appears";
    }
    // TheButtonNeedsThreeAndShowsTheClaim ends with its claim unanswered, so the client is
    // released and the event loop settled before the base fixture takes its own parts down.
    void TearDown() override
    {
        client->release();
        settle();
        EarningsScreenFixture::TearDown();
    }
    // The inner text control of the screen's field view. It reads claim, which is null until a
    // test has made a screen.
    ui::TextField* field() const { return claim->field()->field(); }
    void type(const QString& text)
    {
        // Key code 0 leaves the character to travel as the event's text. The loop settles once,
        // after the last character, so a test that needs each keystroke handled apart calls type
        // once per character.
        for (const QChar c : text)
            ui::test::keyClick(field(), 0, QString(c));
        settle();
    }
    // Goes through the clipboard and the key shortcut, so the pasted text replaces the field's
    // current selection, or goes in at the cursor when nothing is selected.
    void paste(const QString& text)
    {
        QApplication::clipboard()->setText(text);
        ui::test::keyClick(field(), Qt::Key_V, {}, Qt::ControlModifier);
        settle();
    }
    // Answers the claim in flight with a refusal of `code`.
    void refuse(APIErrorCode code)
    {
        // The claim reaches the client through the event loop, so the call may not be there yet
        // when the button has just been tapped.
        ASSERT_TRUE(runtime::test::runUntil([&] { return !client->creates.waiting.empty(); }));
        client->creates.waiting.front().fail(PelloraCore::serverFailure(409, code));
        // An answered call left in the queue would satisfy the wait above at once the next time,
        // and that claim would never get its answer.
        client->creates.waiting.pop_front();
        // The texts are worth reading only after the model has taken the refusal in, which
        // isClaiming going false shows.
        ASSERT_TRUE(runtime::test::runUntil([&] { return !model->state().isClaiming; }));
        settle();
    }

    std::shared_ptr<FakeAffiliateClient> client = std::make_shared<FakeAffiliateClient>();
    std::shared_ptr<NoRoute> router = std::make_shared<NoRoute>();
    std::shared_ptr<EarningsCodeViewModel> model;
    // Set by openClaim or by the test itself; this raw pointer keeps nothing alive.
    EarningsCodeViewController* claim = nullptr;
};

// Chosen by the sidebar's keys (a section's new stack while the focus is on the sidebar's
// list), the screen leaves the focus there: Down goes on to the next section.
TEST_F(CodeClaimScreenTest, TheFieldLeavesTheFocusWhereTheSidebarsKeysHoldIt)
{
    open();
    // The same pieces as in openClaim, put together by hand, because openClaim asserts that the
    // field takes the focus and here it must not.
    model = EarningsCodeViewModel::create(client, router);
    claim = new EarningsCodeViewController(model, *theme, PelloraUI::PelloraHaptics::shared());
    auto* root = new ui::ViewController;
    auto* side = new ui::Button(QStringLiteral("Earnings"), root->view());
    ui::setFrame(side, QRectF(0, 0, 200, 44));
    auto* stack = new PelloraUI::PelloraNavigationController(*theme, new ui::ViewController, false, true);
    root->addChildViewController(stack);
    stack->view()->setParent(root->view());
    ui::setFrame(stack->view(), QRectF(200, 0, 600, 600));
    stack->view()->show();
    ui::Window window;
    window.setRootViewController(root);
    ui::test::showWindow(&window, QSize(800, 600));
    window.activateWindow();
    // Focus counts only in the active window, and activation arrives later through the event loop.
    ASSERT_TRUE(runtime::test::runUntil([&] { return QApplication::activeWindow() == &window; }));
    // The button must hold the focus before the claim screen enters the stack; the other way
    // round, the test would not show that the screen leaves an existing focus alone.
    side->setFocus(Qt::TabFocusReason);
    stack->setViewControllers({claim}, false);
    settle();
    EXPECT_EQ(window.focusWidget(), side);
}

TEST_F(CodeClaimScreenTest, EditsKeepTheNormalForm)
{
    openClaim();
    type(QStringLiteral("a"));
    EXPECT_EQ(field()->text(), "A");
    // With the A selected, the paste replaces it. The space and the exclamation mark are dropped
    // and the rest is raised to capitals, which leaves ten letters.
    field()->selectAll();
    paste(QStringLiteral("hello world!"));
    EXPECT_EQ(field()->text(), "HELLOWORLD");
    EXPECT_EQ(model->state().code, "HELLOWORLD");

    paste(QStringLiteral("!!!"));
    EXPECT_EQ(field()->text(), "HELLOWORLD") << "only symbols change nothing";

    // A to T is twenty letters, the most the field takes.
    const QString full = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    field()->selectAll();
    paste(full);
    ASSERT_EQ(field()->text(), full);
    // Both cases are tried, since a small letter is raised to a capital on its way in and must
    // meet the same limit.
    type(QStringLiteral("u"));
    type(QStringLiteral("U"));
    EXPECT_EQ(field()->text(), full) << "a 21st character changes nothing";

    // Three of the twenty selected, six pasted: the other seventeen and three of them.
    field()->setSelection(5, 3);
    // The selection covers FGH, so ABCDE and IJKLMNOPQRST stay, 5 + 12 = 17. That leaves room for
    // three, and abcdef is cut to ABC.
    paste(QStringLiteral("abcdef"));
    EXPECT_EQ(field()->text(), QStringLiteral("ABCDEABCIJKLMNOPQRST"));
    EXPECT_EQ(model->state().code, field()->text());
}

TEST_F(CodeClaimScreenTest, TheButtonNeedsThreeAndShowsTheClaim)
{
    openClaim();
    type(QStringLiteral("ab"));
    EXPECT_FALSE(claim->claimButton()->isEnabled());
    // Return is a second way to claim beside the button, so the minimum of three has to hold there
    // too, not only in the button's look.
    ui::test::keyClick(field(), Qt::Key_Return);
    settle();
    EXPECT_EQ(client->creates.count(), 0u) << "Return on two characters does nothing";

    type(QStringLiteral("c"));
    EXPECT_TRUE(claim->claimButton()->isEnabled());
    ui::test::keyClick(field(), Qt::Key_Return);
    ASSERT_TRUE(runtime::test::runUntil([&] { return client->creates.count() == 1; }));
    settle();
    EXPECT_TRUE(claim->claimButton()->isLoading());
    EXPECT_EQ(client->creates.waiting.front().asked, "ABC");
    // Nothing answers this claim, so the screen stays in its claiming state for the rest of the
    // test.
    client->creates.expectLeftWaiting();
    shoot(QStringLiteral("claim-claiming-light"));

    type(QStringLiteral("d"));
    paste(QStringLiteral("xyz"));
    EXPECT_EQ(field()->text(), "ABC") << "no edits while claiming";
    // A second tap during the claim must not send a second request; the count stays at the one
    // that Return sent.
    tapControl(claim->claimButton());
    EXPECT_EQ(client->creates.count(), 1u);
}

TEST_F(CodeClaimScreenTest, ARefusalReplacesTheRulesOnceWithAHapticAndAnAnnouncement)
{
    openClaim();
    // Declared before the subscription that captures it by reference, so it is destroyed after it.
    std::vector<QString> announced;
    auto listening = ui::accessibilityAnnouncements().sink([&](const QString& text) { announced.push_back(text); });
    type(QStringLiteral("abc"));
    tapControl(claim->claimButton());
    refuse(APIErrorCode::referralCodeTaken);

    EXPECT_EQ(claim->problem()->text(), QStringLiteral("ABC isn’t available. Try another."));
    EXPECT_FALSE(claim->problem()->isHidden());
    EXPECT_TRUE(claim->rules()->isHidden());
    EXPECT_TRUE(claim->field()->isRefused());
    EXPECT_EQ(*haptics->played, 1);
    // Comparing the whole list checks both the wording and that it was announced just once.
    EXPECT_EQ(announced, std::vector<QString>{claim->problem()->text()});
    shoot(QStringLiteral("claim-taken-light"));

    // Another problem while the line shows only changes its text (a claim in between
    // clears the problem, so this is the drawing alone).
    claim->render({.code = "ABC", .problem = EarningsCodeViewModel::Problem::invalid(), .isClaiming = false});
    EXPECT_EQ(claim->problem()->text(), EarningsWording::codeInvalidProblem());
    // Both counts still stand at the one from the refusal: only a problem that newly appears plays
    // and speaks.
    EXPECT_EQ(*haptics->played, 1);
    EXPECT_EQ(announced.size(), 1u);

    // The edit makes the code ABCD, so a refusal of ABC no longer applies and the rules come back.
    type(QStringLiteral("d"));
    EXPECT_TRUE(claim->problem()->isHidden());
    EXPECT_FALSE(claim->rules()->isHidden());
    EXPECT_FALSE(claim->field()->isRefused());
}

TEST_F(CodeClaimScreenTest, Pictures)
{
    for (const auto& look : Pellora::testing::pictureLooks()) {
        openClaim(look.look, look.size);
        shoot(QStringLiteral("claim-empty-") + look.name);
        type(QStringLiteral("maya"));
        tapControl(claim->claimButton());
        refuse(APIErrorCode::referralCodeTaken);
        shoot(QStringLiteral("claim-taken-") + look.name);
        // Ends this round in order: calls let go, window dropped, deferred deletions run.
        // Otherwise the next look would open over remains of this one. claim is not to be used
        // again until openClaim sets it.
        client->release();
        window.reset();
        ui::test::drainAndDelete();
    }
}

} // namespace
