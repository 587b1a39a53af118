#pragma once
// The account whose deletion this computer asked of the service and has not seen through:
// kept in the standard defaults ("account.deletionAsked") from just before the call until
// this computer has erased what it kept of the account. A call whose answer never came
// (cut off, timed out) leaves it, since the service may have deleted the account all the
// same; the next start then erases that account's library and originals, whoever signs
// in (AppServices::start).
//
//   AskedDeletion asked(defaults);
//   asked.remember(accountId);  ...  asked.forget();
//
// Main thread.

#include "platform/defaults/Defaults.h"

#include <QString>

#include <memory>
#include <optional>

namespace Pellora {

class AskedDeletion {
public:
    static inline const QString key = QStringLiteral("account.deletionAsked");

    explicit AskedDeletion(std::shared_ptr<defaults::Store> defaults) : defaults_(std::move(defaults)) {}

    void remember(const QString& accountId)
    {
        if (defaults_)
            defaults_->set(key, accountId);
    }
    // None when no deletion is outstanding (or the value is not a text).
    std::optional<QString> account() const { return defaults_ ? defaults_->value<QString>(key) : std::nullopt; }
    void forget()
    {
        if (defaults_)
            defaults_->remove(key);
    }

private:
    std::shared_ptr<defaults::Store> defaults_;
};

} // namespace Pellora
