#pragma once
// DisposeBag: one place where a service keeps its subscriptions, under names it chooses
// or under generated ones, so it can cancel one by name, or all, at any time.
//
// The bag relies on AnyCancellable's own rule: a subscription ends when its last token
// goes away. Dropping an entry (replacing it, cancelAll, destroying the bag) therefore
// cancels that subscription unless somebody else still holds a copy of its token.
//
// Every operation may be called from any thread and is atomic with respect to the
// others. Cancellations, and the releases that cancel, happen while the bag's lock is
// held, and that lock is not recursive: a subscription's cancel handling must not call
// back into the same bag, or the thread deadlocks.

#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/ThreadSafety.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <mutex>

namespace YDCombine {

class DisposeBag {
public:
    DisposeBag();
    // Empties the bag, as cancelAll() does.
    ~DisposeBag();

    DisposeBag(const DisposeBag&) = delete;
    DisposeBag& operator=(const DisposeBag&) = delete;

    // Keeps `cancellable` under `key`, releasing what the key held before.
    void store(runtime::AnyCancellable cancellable, const QString& key);
    // Cancels what `key` holds, if anything. The entry stays until replaced or cleared.
    void cancel(const QString& key);
    // Releases every entry.
    void cancelAll();

    // The keys in use, for inspection.
    QStringList keys() const;

private:
    mutable runtime::Mutex lock;
    QHash<QString, runtime::AnyCancellable> cancellables TOVO_GUARDED_BY(lock);
};

// Stores `cancellable` in `in` under a freshly generated key (an upper-case UUID).
void store(const runtime::AnyCancellable& cancellable, DisposeBag& in);
// Stores `cancellable` in `in` under `key`.
void store(const runtime::AnyCancellable& cancellable, DisposeBag& in, const QString& key);

} // namespace YDCombine
