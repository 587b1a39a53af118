#pragma once
// Secrets in the desktop's Secret Service (GNOME Keyring, KWallet) through libsecret.
// One schema whose two attributes are the key's service and account; every item gets
// the same label; the value is the secret's bytes.
//
//   auto store = secrets::SecretServiceStore::connect("com.example.Session", "Example session");
//   if (!store) { /* no Secret Service answered: keep secrets in memory instead */ }
//
// A locked collection is reported as SecretStoreError::Kind::locked and never unlocked
// from here (no prompt is shown); the caller reads again later. Removing a key while a
// matching item is locked is refused the same way, and the item stays.
//
// Every call runs on the process's one keyring thread; the calling thread waits for it
// at most the store's bound (a few seconds), after which the call is cancelled and
// fails as unavailable: a keyring daemon that stopped answering costs each caller the
// bound, never the bus's 25 s timeout. A daemon started again (crashed, replaced) is
// reached by the next call: one that fails as if its daemon had gone opens the service
// again and runs once more. Any thread may call. cancel() ends a waiting call at once and
// fails every later one.

#include "platform/secrets/SecretStore.h"

#include <chrono>
#include <memory>

namespace secrets {

class SecretServiceStore final : public SecretStore {
public:
    // How long a caller waits for one call, connecting included.
    static constexpr std::chrono::milliseconds defaultBound{3000};

    // The store, or null when no Secret Service answers on the session bus within `bound`.
    static std::shared_ptr<SecretServiceStore> connect(const QString& schemaName, const QString& label,
                                                       std::chrono::milliseconds bound = defaultBound);
    ~SecretServiceStore() override;

    std::optional<QByteArray> read(const SecretKey& key) override;
    void write(const SecretKey& key, const QByteArray& secret) override;
    void remove(const SecretKey& key) override;

    // Any thread.
    void cancel();

    struct Impl;
    class CallGate;
    SecretServiceStore(std::shared_ptr<Impl> impl, std::shared_ptr<CallGate> gate);

private:
    std::shared_ptr<Impl> impl_;
    std::shared_ptr<CallGate> gate_;
};

} // namespace secrets
