/*
 * Keeps cancellation tokens in a hash guarded by one mutex, and ends subscriptions either by
 * calling cancel on a token or by letting go of it. The free functions store a copy, so the
 * caller's own token still counts as a holder.
 */
#include "foundation/YDCombine/DisposeBag.h"

#include <QUuid>

namespace YDCombine {

DisposeBag::DisposeBag() = default;

DisposeBag::~DisposeBag()
{
    cancelAll();
}

void DisposeBag::store(runtime::AnyCancellable cancellable, const QString& key)
{
    runtime::MutexLock guard(lock);
    // Overwriting releases the previous token here, under the lock.
    cancellables.insert(key, std::move(cancellable));
}

void DisposeBag::cancel(const QString& key)
{
    runtime::MutexLock guard(lock);
    // The lookup does not insert, so cancelling an unknown key adds no entry.
    const auto found = cancellables.constFind(key);
    if (found != cancellables.constEnd())
        found->cancel();
}

void DisposeBag::cancelAll()
{
    runtime::MutexLock guard(lock);
    cancellables = {};
}

QStringList DisposeBag::keys() const
{
    runtime::MutexLock guard(lock);
    return cancellables.keys();
}

void store(const runtime::AnyCancellable& cancellable, DisposeBag& in)
{
    in.store(cancellable, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
}

void store(const runtime::AnyCancellable& cancellable, DisposeBag& in, const QString& key)
{
    in.store(cancellable, key);
}

} // namespace YDCombine
