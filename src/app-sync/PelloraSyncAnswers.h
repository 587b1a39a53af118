#pragma once
// What the service said about accepted edit-document saves that the engine's own answer
// has no place for: which mutations replaced a newer document on the service. The
// transport records them while it converts an answer (on a pool thread); the
// edit-project domain takes each one out when it handles that answer. One per sync
// session; safe from any thread.
//
//   answers->recordReplacedNewer({mutationId});
//   if (answers->takeReplacedNewer(mutationId)) ...

#include "platform/runtime/ThreadSafety.h"

#include <QSet>
#include <QUuid>

#include <vector>

namespace AppSync {

class PelloraSyncAnswers {
public:
    void recordReplacedNewer(const std::vector<QUuid>& mutationIds);
    // Whether the id was recorded; it is removed.
    bool takeReplacedNewer(const QUuid& mutationId);

private:
    runtime::Mutex mutex_;
    QSet<QUuid> replacedNewer_ TOVO_GUARDED_BY(mutex_);
};

} // namespace AppSync
