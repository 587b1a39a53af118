// The mark of a deletion whose answer never came: the service's answer for the account
// forgets it, nothing else does; a refused session shows the account gone unless only the
// call still on its way marked it.
#include "Pellora/account/AskedDeletion.h"
#include "Pellora/tests/account/SettingsFakes.h"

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
};

TEST_F(AskedDeletionTest, OnlyTheServiceAnsweringForTheAccountForgetsTheMark)
{
    const struct {
        const char* name;
        std::function<void(FakeAccountAPI&)> answer;
        bool marked;
    } cases[] = {
        {"the account, as it writes it", [](FakeAccountAPI& a) { a.reads.answer(accountNamed(accountId.toUpper())); }, false},
        {"another account", [](FakeAccountAPI& a) { a.reads.answer(accountNamed(QUuid::createUuid().toString(QUuid::WithoutBraces))); },
         true},
        {"the session refused", [](FakeAccountAPI& a) { a.reads.fail(APIFailure::signedOut()); }, true},
        {"no connection", [](FakeAccountAPI& a) { a.reads.fail(APIFailure::offline()); }, true},
        {"the service failing", [](FakeAccountAPI& a) { a.reads.fail(APIFailure::server(503)); }, true},
        {"a deletion asked meanwhile", [](FakeAccountAPI& a) { a.reads.answer(accountNamed(accountId)); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        defaults->set(AskedDeletion::key, accountId);
        asked->check(accountId);
        asked->check(accountId);
        runtime::test::drainEvents();
        ASSERT_EQ(api->reads.pending(), 1u) << "one check at a time";
        if (std::string_view(c.name) == "a deletion asked meanwhile")
            asked->asking(accountId);
        c.answer(*api);
        runtime::test::drainEvents();
        EXPECT_EQ(asked->account().has_value(), c.marked);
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

TEST_F(AskedDeletionTest, ARefusedSessionShowsTheAccountGoneUnlessOnlyTheCallOnItsWayMarkedIt)
{
    const struct {
        const char* name;
        bool markedBefore;
        bool onItsWay;
        bool gone;
    } cases[] = {
        {"marked by an earlier run", true, false, true},
        {"a call on its way after an answer lost", true, true, true},
        {"only the call on its way", false, true, false},
        {"nothing marked", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto fresh = AskedDeletion::create(defaults, api);
        defaults->remove(AskedDeletion::key);
        if (c.markedBefore)
            defaults->set(AskedDeletion::key, accountId);
        if (c.onItsWay)
            fresh->asking(accountId);
        EXPECT_EQ(fresh->isGoneWhenRefused(accountId), c.gone);
        EXPECT_FALSE(fresh->isGoneWhenRefused(QUuid::createUuid().toString(QUuid::WithoutBraces))) << "another account";
    }
}

} // namespace
