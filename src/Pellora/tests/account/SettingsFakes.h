#pragma once
// Doubles for the account and settings models: calls that wait until the test answers
// them (in the order they came), with the values they were called with, the account
// service these tests share (PelloraCore_testing's FakeAccountAPI, as `heldAccount` sets
// it), and recorders of what the models asked of their routers and collaborators.

#include "Pellora/account/DeleteAccountRouting.h"
#include "Pellora/account/SettingsRouting.h"
#include "Pellora/desktop/windows/SoftwareUpdates.h"
#include "DAVuvuvoziz/AccountForgetting.h"
#include "PelloraCore/account/AccountAPI.h"
#include "PelloraCore/account/AppleAuthorizing.h"
#include "PelloraCore/account/ScriptProfileSaving.h"
#include "PelloraCore/session/SessionClient.h"
#include "PelloraCore/testing/FakeAccountAPI.h"
#include "PelloraCore/testing/FakeSessionClient.h"
#include "PelloraCore/testing/ScriptedCalls.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/Subject.h"

#include <QStringList>

#include <deque>
#include <memory>

namespace Pellora::testing {

using RUZadedaDUR::APIFailure;
namespace Schemas = PelloraAPIContract::Components::Schemas;

inline Schemas::Account accountWith(bool visualSearch)
{
    Schemas::Account account;
    account.id = QStringLiteral("a1");
    account.visualSearchOnUpload = visualSearch;
    return account;
}

// The account service of the account and settings tests: reading the account and its
// traits, the visual-search write and deletion wait for the test; sign-in and saving the
// onboarding fail offline; a referral, a tap claim (finding no code), sign-out and the
// push device are taken at once.
inline std::shared_ptr<PelloraCore::testing::FakeAccountAPI> heldAccount()
{
    auto account = std::make_shared<PelloraCore::testing::FakeAccountAPI>();
    account->signIns.otherwise = APIFailure::offline();
    account->onboardings.otherwise = APIFailure::offline();
    account->referrals.otherwise = std::monostate{};
    account->claims.otherwise.emplace(std::optional<QString>());
    account->signOuts.otherwise = std::monostate{};
    account->pushDevices.otherwise = std::monostate{};
    return account;
}

class HeldProfiles final : public PelloraCore::ScriptProfileSaving {
public:
    runtime::Task<PelloraCore::CreatorProfile> save(PelloraCore::CreatorProfile profile) override
    {
        sent.push_back(profile);
        return saves.call();
    }
    // Every save waits for the test.
    PelloraCore::testing::ScriptedCalls<PelloraCore::CreatorProfile> saves{"HeldProfiles::save"};
    std::vector<PelloraCore::CreatorProfile> sent;
};

// What the models asked of their routers and collaborators, in one order.
struct Journal {
    QStringList said;
};

class RecordingSettingsRouter final : public SettingsRouting {
public:
    explicit RecordingSettingsRouter(std::shared_ptr<Journal> journal) : journal(std::move(journal)) {}
    void openAccount(std::shared_ptr<SettingsViewModel>) override { say("account"); }
    void openSearchAndEditor(std::shared_ptr<SettingsViewModel>) override { say("searchAndEditor"); }
    void openYourInfo() override { say("yourInfo"); }
    void openSupport() override { say("support"); }
    void openEarnings(PelloraCore::Affiliate affiliate) override { say("earnings " + affiliate.code()); }
    void openEarningsCode() override { say("earningsCode"); }
    void openLegal(LegalPage page) override { say(page == LegalPage::termsOfUse ? "terms" : "privacy"); }
    void openNotificationSettings() override { say("notificationSettings"); }
    void confirmSignOut(std::function<void()> confirmed) override
    {
        say("confirmSignOut");
        confirm = std::move(confirmed);
    }
    void confirmDeleteAccount() override { say("confirmDeleteAccount"); }
    void close() override { say("close"); }

    void say(const QString& text) { journal->said << text; }
    std::shared_ptr<Journal> journal;
    std::function<void()> confirm;
};

// The session of "acct-1", writing into the journal "clear session" when it is forgotten
// (which signs it out) and "sign out later" for a sign-out the service did not confirm.
inline std::shared_ptr<PelloraCore::testing::FakeSessionClient> journaledSession(std::shared_ptr<Journal> journal)
{
    auto session = std::make_shared<PelloraCore::testing::FakeSessionClient>(
        PelloraCore::SessionState::signedIn(QStringLiteral("acct-1")));
    session->forgetSignsOut = true;
    session->log = [journal = std::move(journal)](const QString& call) {
        if (call == QStringLiteral("forget"))
            journal->said << QStringLiteral("clear session");
        else if (call == QStringLiteral("forgetUnreached"))
            journal->said << QStringLiteral("sign out later");
    };
    return session;
}

class HeldApple final : public PelloraCore::AppleAuthorizing {
public:
    runtime::Task<std::optional<PelloraCore::AppleCredential>> authorize() override
    {
        ++prompts;
        return answers.call();
    }
    // Every prompt waits.
    PelloraCore::testing::ScriptedCalls<std::optional<PelloraCore::AppleCredential>> answers{"HeldApple::authorize"};
    int prompts = 0;
};

// This computer's forgetting of an account, writing what it forgets into the journal.
class RecordingForgetting final : public DAVuvuvoziz::AccountForgetting {
public:
    explicit RecordingForgetting(std::shared_ptr<Journal> journal) : journal(std::move(journal)) {}
    runtime::Task<void> forgetAccount(QString accountId) override
    {
        journal->said << QStringLiteral("forget ") + accountId;
        co_return;
    }
    std::shared_ptr<Journal> journal;
};

class RecordingDeleteRouter final : public DeleteAccountRouting {
public:
    void close() override { ++closes; }
    int closes = 0;
};

// The updater as the settings see it: running or not, counting checks.
class FakeUpdates final : public MacUpdating {
public:
    bool isRunning() const override { return running; }
    bool canCheckForUpdates() const override { return running; }
    bool automaticallyChecksForUpdates() const override { return automatic; }
    void setAutomaticallyChecksForUpdates(bool on) override { automatic = on; }
    void checkForUpdates() override { ++checks; }
    bool running = true;
    bool automatic = true;
    int checks = 0;
};

} // namespace Pellora::testing
