// The session store over a secret store whose failures a test can script.
#include "PelloraCore/setup/KeychainSessionStore.h"
#include "platform/runtime/testing/LogCapture.h"
#include "platform/secrets/InMemorySecretStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using PelloraCore::KeychainSessionStore;
using PelloraCore::SessionStoreFailure;
using PelloraCore::StoredSession;
using secrets::SecretStoreError;

// Memory, plus failures per call kind and counts of writes.
class ScriptedSecrets final : public secrets::SecretStore {
public:
    // Open to the tests, which plant and inspect raw items here without meeting the scripted
    // failures.
    secrets::InMemorySecretStore memory;
    // A kind set here fails each call of that sort until it is reset. The three are independent,
    // so reads can work while removals fail.
    std::optional<SecretStoreError::Kind> failReads, failWrites, failRemoves;
    int writes = 0;

    std::optional<QByteArray> read(const secrets::SecretKey& key) override
    {
        // Thrown before the memory is touched, as in write and remove, so a scripted failure
        // leaves the kept items as they were.
        if (failReads)
            throw SecretStoreError(*failReads, "scripted");
        return memory.read(key);
    }
    void write(const secrets::SecretKey& key, const QByteArray& secret) override
    {
        if (failWrites)
            throw SecretStoreError(*failWrites, "scripted");
        ++writes;
        memory.write(key, secret);
    }
    void remove(const secrets::SecretKey& key) override
    {
        if (failRemoves)
            throw SecretStoreError(*failRemoves, "scripted");
        memory.remove(key);
    }
};

class KeychainStore : public ::testing::Test {
protected:
    // Has to be declared before store: members are built in this order, and store takes this
    // pointer.
    std::shared_ptr<ScriptedSecrets> secrets = std::make_shared<ScriptedSecrets>();
    // Built without a defaults store. The tests about owed removals make their own stores with
    // one.
    KeychainSessionStore store{secrets, KeychainSessionStore::serviceName, "api.example.com"};
    // Spelled out instead of taken from serviceName, so a changed service name fails the tests
    // that read or plant items under this key. Sessions already kept under the old name would no
    // longer be found.
    const secrets::SecretKey sessionKey{"com.yarrowdune.vovuzu.session", "api.example.com"};
    // The signed-out list is an item of its own: same service, with a suffix on the account.
    // Clearing or damaging one item doesn't touch the other.
    const secrets::SecretKey signedOutKey{"com.yarrowdune.vovuzu.session", "api.example.com signed out"};

    // Turns a store failure into its status, with 0 for a call that didn't throw. Other exceptions
    // pass through, so an unconverted SecretStoreError would fail the test.
    std::int32_t statusOf(const std::function<void()>& call)
    {
        try {
            call();
        } catch (const SessionStoreFailure& failure) {
            return failure.status();
        }
        return 0;
    }
};

TEST_F(KeychainStore, NothingKeptReadsAsNothing)
{
    EXPECT_EQ(store.read(), std::nullopt);
    EXPECT_TRUE(store.readSignedOut().isEmpty());
    // Clearing a session that isn't there, or saving an empty list when none is kept, has to
    // succeed quietly.
    EXPECT_NO_THROW(store.clear());
    EXPECT_NO_THROW(store.saveSignedOut({}));
}

TEST_F(KeychainStore, SavesReplacesAndClearsTheSession)
{
    store.save({"t1", "a1"});
    store.save({"t2", "a2"});
    EXPECT_EQ(store.read(), (StoredSession{"t2", "a2"}));
    // Pins the exact bytes, key order included, since a later start must read what an earlier one
    // wrote. The second save replaces the whole item.
    EXPECT_EQ(secrets->memory.read(sessionKey), QByteArray(R"({"token":"t2","accountId":"a2"})"));
    store.clear();
    EXPECT_EQ(store.read(), std::nullopt);
}

TEST_F(KeychainStore, DamagedSessionItemsReadAsNoneAndAreRemoved)
{
    // Text that isn't JSON, an empty token, an empty account, a missing key, a token of the wrong
    // type, an array instead of an object, and arrays nested 100 deep. Half a session is never
    // given back.
    const std::vector<QByteArray> damaged{
        "not json", R"({"token":"","accountId":"a"})", R"({"token":"t","accountId":""})", R"({"token":"t"})",
        R"({"token":1,"accountId":"a"})", R"(["t","a"])", QByteArray(100, '[') + QByteArray(100, ']'),
    };
    for (const auto& bytes : damaged) {
        // Planted straight into the memory, since save couldn't produce such bytes. It is planted
        // anew for each case because the read before it removed the item.
        secrets->memory.write(sessionKey, bytes);
        EXPECT_EQ(store.read(), std::nullopt) << bytes.toStdString();
        EXPECT_EQ(secrets->memory.read(sessionKey), std::nullopt) << bytes.toStdString();
    }
}

TEST_F(KeychainStore, ADamagedItemThatCannotBeRemovedStillReadsAsNone)
{
    secrets->memory.write(sessionKey, "not json");
    // Reading a damaged item also tries to remove it. When that fails, the read still answers none
    // instead of throwing, and the item stays for a later read to try again.
    secrets->failRemoves = SecretStoreError::Kind::failed;
    EXPECT_EQ(store.read(), std::nullopt);
    EXPECT_EQ(secrets->memory.read(sessionKey), QByteArray("not json"));
}

TEST_F(KeychainStore, ExtraKeysAreIgnored)
{
    // An unknown key doesn't count as damage, so an item written with more fields still gives its
    // session.
    secrets->memory.write(sessionKey, R"({"token":"t","accountId":"a","expiresAt":"soon"})");
    EXPECT_EQ(store.read(), (StoredSession{"t", "a"}));
}

TEST_F(KeychainStore, SignedOutListRoundTripsAndAnEmptyListRemovesIt)
{
    store.saveSignedOut({"old", "new"});
    EXPECT_EQ(store.readSignedOut(), (QStringList{"old", "new"}));
    EXPECT_EQ(secrets->memory.read(signedOutKey), QByteArray(R"(["old","new"])"));
    // An empty list is kept as no item at all, not as "[]", so saving it is a removal.
    store.saveSignedOut({});
    EXPECT_EQ(secrets->memory.read(signedOutKey), std::nullopt);
}

TEST_F(KeychainStore, ADamagedSignedOutListReadsEmptyAndStays)
{
    // One wrong element spoils the whole list: ["a",1] reads as empty, not as "a" alone. Unlike a
    // damaged session, the item is left in place.
    for (const QByteArray& bytes : {QByteArray("{}"), QByteArray(R"(["a",1])"), QByteArray("garbage")}) {
        secrets->memory.write(signedOutKey, bytes);
        EXPECT_TRUE(store.readSignedOut().isEmpty());
        EXPECT_EQ(secrets->memory.read(signedOutKey), bytes);
    }
}

TEST_F(KeychainStore, FailuresCarryTheirStatus)
{
    // A locked store must give the status that isLocked recognises, so a caller can tell it from a
    // store that isn't there.
    secrets->failReads = SecretStoreError::Kind::locked;
    const auto locked = statusOf([&] { store.read(); });
    EXPECT_EQ(locked, -25308);
    EXPECT_TRUE(SessionStoreFailure::keychain(locked).isLocked());
    EXPECT_EQ(statusOf([&] { store.readSignedOut(); }), -25308);

    secrets->failReads = SecretStoreError::Kind::unavailable;
    EXPECT_EQ(statusOf([&] { store.read(); }), SessionStoreFailure::notAvailable);
    EXPECT_FALSE(SessionStoreFailure::keychain(SessionStoreFailure::notAvailable).isLocked());

    secrets->failWrites = SecretStoreError::Kind::failed;
    EXPECT_EQ(statusOf([&] { store.save({"t", "a"}); }), SessionStoreFailure::internalError);
    secrets->failRemoves = SecretStoreError::Kind::failed;
    EXPECT_EQ(statusOf([&] { store.clear(); }), SessionStoreFailure::internalError);
    // Saving an empty list removes the item. Here a failed removal is reported, unlike the one
    // that follows reading a damaged session.
    EXPECT_EQ(statusOf([&] { store.saveSignedOut({}); }), SessionStoreFailure::internalError);
    EXPECT_EQ(SessionStoreFailure::keychain(-25308).description(), QStringLiteral("keychain(-25308)"));
}

// Signing out while the keyring is locked: the clear fails as locked, the session the
// keyring still holds never signs the user back in, and the removal is tried again at
// every read (a later start included) until it goes.
TEST_F(KeychainStore, ASessionThatCouldNotBeClearedIsOwedItsRemoval)
{
    // Shared by all the launches below, it plays the part of what outlives a run of the app.
    auto defaults = std::make_shared<defaults::InMemoryStore>();
    // A new store object over the same secrets and defaults. Nothing held in the earlier object
    // carries over, so what a later launch knows must come from one of those two.
    const auto launch = [&] {
        return std::make_unique<KeychainSessionStore>(secrets, KeychainSessionStore::serviceName, "api.example.com", defaults);
    };
    auto running = launch();
    running->save({"t1", "a1"});
    // Removals alone fail. Reads still reach the item, so the empty answers below come from the
    // store remembering the sign-out, not from a failed read.
    secrets->failRemoves = SecretStoreError::Kind::locked;
    EXPECT_EQ(statusOf([&] { running->clear(); }), SessionStoreFailure::interactionNotAllowed);
    EXPECT_EQ(running->read(), std::nullopt) << "the user signed out";

    auto nextStart = launch();
    EXPECT_EQ(nextStart->read(), std::nullopt) << "still locked: still signed out";
    EXPECT_TRUE(secrets->memory.read(sessionKey)) << "the keyring still holds it";

    // From here a removal can succeed, and the read of the next launch is what sets it off.
    secrets->failRemoves.reset();
    auto unlockedStart = launch();
    EXPECT_EQ(unlockedStart->read(), std::nullopt);
    EXPECT_EQ(secrets->memory.read(sessionKey), std::nullopt) << "the owed removal took place";
    EXPECT_TRUE(defaults->keys().isEmpty()) << "and the marker went with it";

    // Written past the store's save, which would settle an owed removal by itself. The session
    // reads back only because the marker is already gone.
    secrets->memory.write(sessionKey, StoredSession{"t2", "a2"}.toJSON());
    EXPECT_EQ(launch()->read(), (StoredSession{"t2", "a2"})) << "a session kept later reads as usual";
}

TEST_F(KeychainStore, SigningInAgainSettlesAnOwedRemoval)
{
    auto defaults = std::make_shared<defaults::InMemoryStore>();
    KeychainSessionStore owing(secrets, KeychainSessionStore::serviceName, "api.example.com", defaults);
    owing.save({"t1", "a1"});
    // Never reset in this test, so the save below has to settle the debt without any removal
    // succeeding.
    secrets->failRemoves = SecretStoreError::Kind::unavailable;
    EXPECT_EQ(statusOf([&] { owing.clear(); }), SessionStoreFailure::notAvailable);
    owing.save({"t2", "a2"}); // the next sign-in replaces the item
    // If the marker outlived the save, this read would treat the new session as signed out and
    // answer none.
    EXPECT_EQ(owing.read(), (StoredSession{"t2", "a2"}));
    EXPECT_TRUE(defaults->keys().isEmpty());
}

TEST(KeychainAccount, IsTheOriginsHostAlone)
{
    // The port and the path are dropped, so the same host finds its session again whatever base
    // path is set. An international name gives its ASCII form, and a URL without a host falls back
    // to its whole text rather than an empty account.
    EXPECT_EQ(KeychainSessionStore::accountFor(QUrl("https://api.example.com:8443/base")), "api.example.com");
    EXPECT_EQ(KeychainSessionStore::accountFor(QUrl("https://b\u00FCcher.example")), "xn--bcher-kva.example");
    EXPECT_EQ(KeychainSessionStore::accountFor(QUrl("file:///tmp/x")), "file:///tmp/x");
}

} // namespace

namespace {

// Without a Secret Service the composition root's store keeps sessions in memory, says
// so, and still works.
TEST(KeychainSessionStoreLive, WithoutASecretServiceKeepsSessionsInMemoryAndSaysSo)
{
    QTemporaryDir nowhere;
    const QByteArray previous = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // Points the session bus at a socket that doesn't exist in an empty directory, so connecting
    // to it fails even on a machine with a running Secret Service.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + nowhere.filePath("no-bus").toUtf8());
    // Must exist before live is called, since the line it looks for is logged during that call.
    runtime::test::LogCapture log;
    auto store = KeychainSessionStore::live(QUrl("https://api.example.com"));
    // Put back before the expectations, so a failed one can't leave the false address behind. The
    // store has already made its choice by then and goes on keeping sessions in memory.
    qputenv("DBUS_SESSION_BUS_ADDRESS", previous);
    EXPECT_EQ(runtime::test::LogCapture::count("sessions are kept in memory"), 1);
    store->save({"t1", "a1"});
    EXPECT_EQ(store->read(), (StoredSession{"t1", "a1"}));
}

} // namespace
