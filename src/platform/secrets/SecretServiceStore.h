#pragma once
// Secrets in the desktop's Secret Service (GNOME Keyring, KWallet) through libsecret.
// One schema whose two attributes are the key's service and account; every item gets
// the same label; the value is the secret's bytes.
//
//   auto store = secrets::SecretServiceStore::connect("com.example.Session", "Example session");
//   if (!store) { /* no Secret Service answered: keep secrets in memory instead */ }
//
// A locked collection is reported as SecretStoreError::Kind::locked and never unlocked
// from here (no prompt is shown); the caller reads again later. Calls block the calling
// thread for their D-Bus round trips, which the bus ends after its timeout at the
// latest; cancel() ends a waiting call at once and fails every later one.

#include "platform/secrets/SecretStore.h"

#include <memory>

namespace secrets {

class SecretServiceStore final : public SecretStore {
public:
    // The store, or null when no Secret Service answers on the session bus.
    static std::shared_ptr<SecretServiceStore> connect(const QString& schemaName, const QString& label);
    ~SecretServiceStore() override;

    std::optional<QByteArray> read(const SecretKey& key) override;
    void write(const SecretKey& key, const QByteArray& secret) override;
    void remove(const SecretKey& key) override;

    // Any thread.
    void cancel();

    struct Impl;
    explicit SecretServiceStore(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace secrets
