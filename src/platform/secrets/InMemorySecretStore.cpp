#include "platform/secrets/InMemorySecretStore.h"

namespace secrets {

std::optional<QByteArray> InMemorySecretStore::read(const SecretKey& key)
{
    runtime::MutexLock lock(mutex_);
    auto found = secrets_.find({key.service, key.account});
    if (found == secrets_.end())
        return std::nullopt;
    return found->second;
}

void InMemorySecretStore::write(const SecretKey& key, const QByteArray& secret)
{
    if (secret.size() > maximumSecretBytes)
        throw SecretStoreError(SecretStoreError::Kind::failed, QStringLiteral("secret too large"));
    runtime::MutexLock lock(mutex_);
    secrets_[{key.service, key.account}] = secret;
}

void InMemorySecretStore::remove(const SecretKey& key)
{
    runtime::MutexLock lock(mutex_);
    secrets_.erase({key.service, key.account});
}

} // namespace secrets
