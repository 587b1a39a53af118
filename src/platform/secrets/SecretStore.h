#pragma once
// A store of small secrets (session tokens), each kept under a service and an account.
//
//   auto store = secrets::SecretServiceStore::connect();   // null when none answers
//   if (!store) store = std::make_shared<secrets::InMemorySecretStore>();
//   store->write({"com.example.session", "api.example.com"}, json);
//   std::optional<QByteArray> kept = store->read({"com.example.session", "api.example.com"});
//
// Calls are synchronous and block the caller for the store's round trips; the live store
// waits a few seconds at most. Failures are SecretStoreError; a missing secret is not a
// failure (read gives none, remove succeeds), a locked one is (remove leaves it).

#include <exception>
#include <optional>
#include <string>

#include <QByteArray>
#include <QString>

namespace secrets {

struct SecretKey {
    QString service;
    QString account;
    bool operator==(const SecretKey&) const = default;
};

class SecretStoreError : public std::exception {
public:
    enum class Kind {
        locked,      // the collection holding the secret is locked and cannot be read now
        unavailable, // no Secret Service answered, or the bus failed
        failed,      // the service refused the call, or its answer was unusable
    };

    SecretStoreError(Kind kind, QString detail);
    Kind kind() const { return kind_; }
    // The service's own message; never holds a secret.
    const QString& detail() const { return detail_; }
    const char* what() const noexcept override { return what_.c_str(); }

private:
    Kind kind_;
    QString detail_;
    std::string what_;
};

class SecretStore {
public:
    // A secret larger than this is refused when read or written.
    static constexpr qsizetype maximumSecretBytes = 1 << 20;

    virtual ~SecretStore() = default;
    // The secret kept under `key`, or none.
    virtual std::optional<QByteArray> read(const SecretKey& key) = 0;
    // Keeps `secret` under `key` in place of any earlier one.
    virtual void write(const SecretKey& key, const QByteArray& secret) = 0;
    // Removes the secret under `key`; nothing kept is not a failure, a secret that cannot
    // be removed now (locked) is.
    virtual void remove(const SecretKey& key) = 0;
};

} // namespace secrets
