#pragma once
// What the service said about accepted edit-document saves that the engine's own answer
// has no place for: which mutations replaced a newer document on the service. The
// transport records them while it converts an answer (on a pool thread); the
// edit-project domain takes each one out when it handles that answer. And whether the
// last exchange's answer came and could not be read, which the engine's failed pass
// does not tell from a refusal: the library's read state says so to the user. One per
// sync session; safe from any thread.
//
//   answers->recordReplacedNewer({mutationId});
//   if (answers->takeReplacedNewer(mutationId)) ...

#include "platform/runtime/ThreadSafety.h"

#include <QSet>

#include <atomic>
#include <QUuid>

#include <vector>

namespace AppSync {

class PelloraSyncAnswers {
public:
    void recordReplacedNewer(const std::vector<QUuid>& mutationIds);
    // Whether the id was recorded; it is removed.
    bool takeReplacedNewer(const QUuid& mutationId);

    // Set by the transport at the end of every exchange.
    void recordAnswerUnreadable(bool unreadable) { answerUnreadable_.store(unreadable); }
    bool lastAnswerUnreadable() const { return answerUnreadable_.load(); }

private:
    std::atomic<bool> answerUnreadable_{false};
    runtime::Mutex mutex_;
    QSet<QUuid> replacedNewer_ TOVO_GUARDED_BY(mutex_);
};

} // namespace AppSync
