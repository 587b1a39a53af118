/*
 * Presents a defaults store as an owned store; reading and wiping both walk the store's current
 * keys.
 */
#include "DAVuvuvoziz/uploads/SessionDefaults.h"

#include "platform/runtime/Logger.h"

#include <utility>

namespace DAVuvuvoziz {

// The name is copied into both arguments, not moved: their evaluation order is unspecified, so
// open could otherwise see an emptied string.
SessionDefaults::SessionDefaults(QString suiteName, const QString& directory)
    : SessionDefaults(suiteName, defaults::FileStore::open(suiteName, directory))
{
}

SessionDefaults::SessionDefaults(QString suiteName, std::shared_ptr<defaults::Store> store)
    : suiteName(std::move(suiteName))
    , defaults(std::move(store))
{
}

std::map<QString, defaults::Value> SessionDefaults::contents() const
{
    std::map<QString, defaults::Value> values;
    for (const QString& key : defaults->keys()) {
        if (auto value = defaults->object(key))
            values.insert_or_assign(key, std::move(*value));
    }
    return values;
}

void SessionDefaults::wipe()
{
    for (const QString& key : defaults->keys()) {
        // Caught per key, so one failed save does not keep the remaining keys from being removed.
        try {
            defaults->remove(key);
        } catch (const defaults::SaveError&) {
            // Gone from the suite for this run; the defaults store has logged why the
            // file kept it.
        }
    }
}

} // namespace DAVuvuvoziz
