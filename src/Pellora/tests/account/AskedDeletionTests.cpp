// The mark of a deletion whose answer never came: the service's answer for the account
// forgets it; only an answer that says the account is unknown shows it gone, once; a
// refused session, a refusal, a bare 404, the service failing and no answer show nothing
// and leave the mark.
#include "Pellora/account/asked-deletion/AskedDeletion.h"
#include "Pellora/tests/account/SettingsFakes.h"

#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <functional>
#include <string_view>

using namespace Pellora;
using namespace Pellora::testing;
using PelloraCore::testing::FakeAccountAPI;

namespace {

const QString accountId = QStringLiteral("6c1f3a52-8d0e-4b7a-9e21-5f4c3b2a1d09");

Schemas::Account accountNamed(const QString& id)
{
    Schemas::Account account;
    account.id = id;
    return account;
}

class AskedDeletionTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        api->release();
        runtime::test::drainEvents();
    }

    std::shared_ptr<defaults::InMemoryStore> defaults = std::make_shared<defaults::InMemoryStore>();
    std::shared_ptr<FakeAccountAPI> api = heldAccount();
    std::shared_ptr<AskedDeletion> asked = AskedDeletion::create(defaults, api);
    QStringList gone;
    runtime::AnyCancellable goneToken = asked->gone().sink([this](const QString& id) { gone << id; });
};

TEST_F(AskedDeletionTest, OnlyTheServiceAnsweringForTheAccountForgetsTheMarkAndOnlyItsWordShowsItGone)
{
    const auto unknown = [](std::int64_t status, const char* code) {
        return [status, code](FakeAccountAPI& a) { a.reads.fail(APIFailure::server(status, QString::fromLatin1(code))); };
    };
    const struct {
        const char* name;
        std::function<void(FakeAccountAPI&)> answer;
        bool marked;
        bool gone;
    } cases[] = {
        {"the account, as it writes it", [](FakeAccountAPI& a) { a.reads.answer(accountNamed(accountId.toUpper())); }, false,
         false},
        {"another account", [](FakeAccountAPI& a) { a.reads.answer(accountNamed(QUuid::createUuid().toString(QUuid::WithoutBraces))); },
         true, false},
        {"unknown to the service", unknown(404, "account_not_found"), true, true},
        {"a bare 404", unknown(404, "not_found"), true, false},
        {"refused", unknown(403, "unauthorized"), true, false},
        {"the service failing with the account's code", unknown(503, "account_not_found"), true, false},
        {"the session refused", [](FakeAccountAPI& a) { a.reads.fail(APIFailure::signedOut()); }, true, false},
        {"no connection", [](FakeAccountAPI& a) { a.reads.fail(APIFailure::offline()); }, true, false},
        {"the service failing", [](FakeAccountAPI& a) { a.reads.fail(APIFailure::server(503)); }, true, false},
        {"a deletion asked meanwhile", [](FakeAccountAPI& a) { a.reads.answer(accountNamed(accountId)); }, true, false},
        {"unknown, with a deletion asked meanwhile", unknown(404, "account_not_found"), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        asked->forget();
        gone.clear();
        defaults->set(AskedDeletion::key, accountId);
        asked->check(accountId);
        asked->check(accountId);
        runtime::test::drainEvents();
        ASSERT_EQ(api->reads.pending(), 1u) << "one check at a time";
        if (std::string_view(c.name).find("meanwhile") != std::string_view::npos)
            asked->asking(accountId);
        c.answer(*api);
        runtime::test::drainEvents();
        EXPECT_EQ(asked->account().has_value(), c.marked);
        EXPECT_EQ(gone, c.gone ? QStringList{accountId} : QStringList{});
        asked->answered(AskedDeletion::Outcome::notDeleted);
        api->release();
        runtime::test::drainEvents();
    }
    // Nothing marked, or another account marked: nothing to ask.
    defaults->remove(AskedDeletion::key);
    asked->check(accountId);
    defaults->set(AskedDeletion::key, QStringLiteral("someone-else"));
    asked->check(accountId);
    runtime::test::drainEvents();
    EXPECT_EQ(api->reads.pending(), 0u);
}

// An account found gone is told once: the erasing it starts is not started again by
// another check, until the mark is forgotten.
TEST_F(AskedDeletionTest, AnAccountFoundGoneIsToldOnceUntilTheMarkIsForgotten)
{
    defaults->set(AskedDeletion::key, accountId);
    asked->check(accountId);
    runtime::test::drainEvents();
    api->reads.fail(APIFailure::server(404, QStringLiteral("account_not_found")));
    runtime::test::drainEvents();
    ASSERT_EQ(gone, QStringList{accountId});
    asked->check(accountId);
    runtime::test::drainEvents();
    EXPECT_EQ(api->reads.pending(), 0u) << "asked again while its erasing runs";

    asked->forget();
    defaults->set(AskedDeletion::key, accountId);
    api->reads.expectLeftWaiting(); // the check asked again, which the test leaves unanswered
    asked->check(accountId);
    runtime::test::drainEvents();
    EXPECT_EQ(api->reads.pending(), 1u);
    api->reads.expectLeftWaiting();
}

} // namespace
