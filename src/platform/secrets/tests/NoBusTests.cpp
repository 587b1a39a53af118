// Without a session bus no Secret Service answers: the store says so at once, and the
// in-memory store stands in.
#include "platform/secrets/InMemorySecretStore.h"
#include "platform/secrets/SecretServiceStore.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(NoSecretService, ConnectGivesNoneAndMemoryStandsIn)
{
    QTemporaryDir nowhere;
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + nowhere.filePath("no-bus").toUtf8());
    EXPECT_EQ(secrets::SecretServiceStore::connect("com.yarrowdune.vovuzu.Test", "Test secret"), nullptr);

    secrets::InMemorySecretStore memory;
    const secrets::SecretKey key{"service", "account"};
    EXPECT_EQ(memory.read(key), std::nullopt);
    memory.write(key, "one");
    memory.write(key, "two");
    EXPECT_EQ(memory.read(key), QByteArray("two"));
    EXPECT_EQ(memory.read({"service", "other"}), std::nullopt);
    memory.remove(key);
    memory.remove(key);
    EXPECT_EQ(memory.read(key), std::nullopt);
    EXPECT_THROW(memory.write(key, QByteArray(secrets::SecretStore::maximumSecretBytes + 1, 'x')),
                 secrets::SecretStoreError);
}

} // namespace
