/*
 * Holds the mutation ids in a set under one mutex, so an id recorded twice is still taken only
 * once.
 */
#include "app-sync/PelloraSyncAnswers.h"

namespace AppSync {

void PelloraSyncAnswers::recordReplacedNewer(const std::vector<QUuid>& mutationIds)
{
    runtime::MutexLock lock(mutex_);
    for (const auto& id : mutationIds)
        replacedNewer_.insert(id);
}

bool PelloraSyncAnswers::takeReplacedNewer(const QUuid& mutationId)
{
    runtime::MutexLock lock(mutex_);
    return replacedNewer_.remove(mutationId);
}

} // namespace AppSync
