// The live store against a real Secret Service: a private bus and an unlocked GNOME
// Keyring that the fixture starts for itself.
#include "PrivateKeyring.h"
#include "platform/secrets/SecretServiceStore.h"

#include <gtest/gtest.h>

namespace {

using secrets::SecretKey;
using secrets::SecretServiceStore;
using secrets::SecretStoreError;

class LiveSecretStore : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        keyring = new secrets::testing::PrivateKeyring;
        if (keyring->start())
            store = SecretServiceStore::connect(QStringLiteral("com.yarrowdune.vovuzu.Test"), QStringLiteral("Test secret"));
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
        FAIL() << "a locked item must not read";
    } catch (const SecretStoreError& error) {
        EXPECT_EQ(error.kind(), SecretStoreError::Kind::locked);
    }
}

} // namespace
