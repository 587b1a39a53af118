// The live store against a real Secret Service: a private bus and an unlocked GNOME
// Keyring that the fixture starts for itself.
#include "platform/secrets/testing/PrivateKeyring.h"
#include "platform/secrets/SecretServiceStore.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

using namespace std::chrono_literals;
using secrets::SecretKey;
using secrets::SecretServiceStore;
using secrets::SecretStoreError;

class LiveSecretStore : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        keyring = new secrets::testing::PrivateKeyring;
        if (keyring->start())
            store = SecretServiceStore::connect(QStringLiteral("com.yarrowdune.vovuzu.Test"), QStringLiteral("Test secret"), 1s);
    }
    static void TearDownTestSuite()
    {
        store.reset();
        delete keyring;
        keyring = nullptr;
    }
    void SetUp() override
    {
        if (!store)
            GTEST_SKIP() << "No private Secret Service could start here: "
                         << (keyring->why().isEmpty() ? "the keyring did not answer" : keyring->why().toStdString());
    }

    static inline secrets::testing::PrivateKeyring* keyring = nullptr;
    static inline std::shared_ptr<SecretServiceStore> store;
};

const SecretKey session{"com.yarrowdune.vovuzu.session", "api.example.com"};
const SecretKey signedOut{"com.yarrowdune.vovuzu.session", "api.example.com signed out"};

TEST_F(LiveSecretStore, StoresReadsReplacesAndDeletes)
{
    EXPECT_EQ(store->read(session), std::nullopt);
    store->write(session, R"({"token":"t1","accountId":"a1"})");
    store->write(signedOut, R"(["t0"])");
    EXPECT_EQ(store->read(session), QByteArray(R"({"token":"t1","accountId":"a1"})"));

    store->write(session, R"({"token":"t2","accountId":"a2"})");
    EXPECT_EQ(store->read(session), QByteArray(R"({"token":"t2","accountId":"a2"})"));
    EXPECT_EQ(store->read(signedOut), QByteArray(R"(["t0"])")) << "the other account's item is its own";

    store->remove(session);
    EXPECT_EQ(store->read(session), std::nullopt);
    EXPECT_NO_THROW(store->remove(session)) << "nothing kept is not a failure";
    EXPECT_EQ(store->read(signedOut), QByteArray(R"(["t0"])"));
    store->remove(signedOut);
}

TEST_F(LiveSecretStore, KeepsBytesExactlyAndRefusesOversizedSecrets)
{
    const QByteArray binary("\x00\xff\x01 \"\\\n", 7);
    store->write(session, binary);
    EXPECT_EQ(store->read(session), binary);
    EXPECT_THROW(store->write(session, QByteArray(SecretServiceStore::maximumSecretBytes + 1, 'x')), SecretStoreError);
    EXPECT_EQ(store->read(session), binary) << "a refused write leaves the kept secret";
    store->remove(session);
}

TEST_F(LiveSecretStore, ALockedCollectionReadsAsLocked)
{
    store->write(session, "secret");
    ASSERT_TRUE(keyring->lockDefaultCollection());
    try {
        store->read(session);
        ADD_FAILURE() << "a locked item must not read";
    } catch (const SecretStoreError& error) {
        EXPECT_EQ(error.kind(), SecretStoreError::Kind::locked);
    }
    ASSERT_TRUE(keyring->unlockDefaultCollection());
    store->remove(session);
}

TEST_F(LiveSecretStore, RemovingALockedSecretIsRefusedAndLeavesIt)
{
    store->write(session, "still kept");
    store->write(signedOut, "also locked");
    ASSERT_TRUE(keyring->lockDefaultCollection());
    const auto kindOf = [](const std::function<void()>& call) -> std::optional<SecretStoreError::Kind> {
        try {
            call();
        } catch (const SecretStoreError& error) {
            return error.kind();
        }
        return std::nullopt;
    };
    EXPECT_EQ(kindOf([] { store->remove(session); }), SecretStoreError::Kind::locked);
    EXPECT_EQ(kindOf([] { store->read(session); }), SecretStoreError::Kind::locked) << "the item is still there";
    EXPECT_EQ(kindOf([] { store->remove({session.service, QStringLiteral("nobody")}); }), std::nullopt)
        << "nothing kept under the key is still not a failure";

    ASSERT_TRUE(keyring->unlockDefaultCollection());
    EXPECT_EQ(store->read(session), QByteArray("still kept"));
    store->remove(session);
    store->remove(signedOut);
    EXPECT_EQ(store->read(session), std::nullopt);
    EXPECT_EQ(store->read(signedOut), std::nullopt);
}

// A daemon that takes calls and never answers costs each call the store's bound, never
// the bus's 25 s timeout, and the store answers again once the daemon does.
TEST_F(LiveSecretStore, AHungKeyringCostsACallItsBoundOnly)
{
    ASSERT_TRUE(keyring->pauseKeyring());
    const auto started = std::chrono::steady_clock::now();
    const auto elapsed = [&] { return std::chrono::steady_clock::now() - started; };
    auto bounded = SecretServiceStore::connect(QStringLiteral("com.yarrowdune.vovuzu.Test"), QStringLiteral("Test secret"), 500ms);
    EXPECT_EQ(bounded, nullptr) << "a service that does not answer is none";
    EXPECT_LT(elapsed(), 10s);

    try {
        store->read({session.service, QStringLiteral("hung")});
        ADD_FAILURE() << "a hung keyring gave an answer";
    } catch (const SecretStoreError& error) {
        EXPECT_EQ(error.kind(), SecretStoreError::Kind::unavailable);
    }
    EXPECT_THROW(store->remove({session.service, QStringLiteral("hung")}), SecretStoreError);
    EXPECT_THROW(store->write({session.service, QStringLiteral("hung")}, "x"), SecretStoreError);
    EXPECT_LT(elapsed(), 20s) << "the store's calls waited the bus's timeout";

    ASSERT_TRUE(keyring->resumeKeyring());
    EXPECT_EQ(store->read({session.service, QStringLiteral("nobody")}), std::nullopt);
}

// A keyring daemon started again (after a crash, say) is the one the next call uses: the
// first daemon's session went with it, and trying again must not take a restart of the
// program.
TEST_F(LiveSecretStore, ACallAfterTheKeyringStartedAgainReachesTheNewDaemon)
{
    store->write(session, "before");
    ASSERT_TRUE(keyring->restartKeyring()) << keyring->why().toStdString();

    EXPECT_EQ(store->read(session), QByteArray("before")) << "the keyring's files are the same";
    store->write(session, "after");
    EXPECT_EQ(store->read(session), QByteArray("after"));
    store->remove(session);
    EXPECT_EQ(store->read(session), std::nullopt);

    auto again = SecretServiceStore::connect(QStringLiteral("com.yarrowdune.vovuzu.Test"), QStringLiteral("Test secret"), 1s);
    ASSERT_NE(again, nullptr);
    again->write(signedOut, "x");
    EXPECT_EQ(store->read(signedOut), QByteArray("x"));
    store->remove(signedOut);
}

} // namespace
