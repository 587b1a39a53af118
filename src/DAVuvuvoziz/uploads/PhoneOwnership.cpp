#include "DAVuvuvoziz/uploads/PhoneOwnership.h"

#include <utility>

namespace DAVuvuvoziz {

PhoneOwnership::PhoneOwnership(std::vector<std::shared_ptr<OwnedStore>> stores, QString ownerKey,
                               std::shared_ptr<defaults::Store> defaults)
    : stores_(std::move(stores))
    , ownerKey_(std::move(ownerKey))
    , defaults_(std::move(defaults))
{
}

void PhoneOwnership::claim(const QString& accountId)
{
    const std::optional<QString> owner = defaults_->value<QString>(ownerKey_);
    if (owner && *owner != accountId) {
        for (const auto& store : stores_)
            store->wipe();
    }
    try {
        defaults_->set(ownerKey_, accountId);
    } catch (const defaults::SaveError&) {
        // Kept in memory for this run; the defaults store has logged why the file
        // did not take it.
    }
    for (const auto& store : stores_)
        store->resume();
}

void PhoneOwnership::pauseStores()
{
    for (const auto& store : stores_)
        store->pause();
}

void PhoneOwnership::forget(const QString& accountId)
{
    const std::optional<QString> owner = defaults_->value<QString>(ownerKey_);
    if (!owner || *owner != accountId)
        return;
    // Nothing of the account's runs on while its data goes.
    pauseStores();
    for (const auto& store : stores_)
        store->wipe();
    try {
        defaults_->remove(ownerKey_);
    } catch (const defaults::SaveError&) {
        // The defaults store has logged why; the owner's data is gone all the same.
    }
}

} // namespace DAVuvuvoziz
