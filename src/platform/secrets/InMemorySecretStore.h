#pragma once
// Secrets that live only as long as the process: what the application uses when no
// Secret Service answers, and the double of the live store in tests. Any thread.

#include "platform/secrets/SecretStore.h"
#include "platform/runtime/ThreadSafety.h"

#include <map>
#include <mutex>
#include <utility>

namespace secrets {

class InMemorySecretStore final : public SecretStore {
public:
    std::optional<QByteArray> read(const SecretKey& key) override;
    void write(const SecretKey& key, const QByteArray& secret) override;
    void remove(const SecretKey& key) override;

private:
    runtime::Mutex mutex_;
    std::map<std::pair<QString, QString>, QByteArray> secrets_ TOVO_GUARDED_BY(mutex_);
};

} // namespace secrets
