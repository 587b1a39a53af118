#pragma once
// Follows the transcript words of newly recorded takes: every 5 s (through the injected
// wait) it asks the catalog for a take's words until they are there or will never come,
// then hands them to the target. Each take is followed by its own task.
//
//   auto follower = std::make_shared<WordsFollower>(catalog, wait);
//   follower->follow(takeId, target);   // target->updatePendingWordSources({takeId})
//   follower->stopAll();                // the editor closed; the target is not told
//
// Main thread. Tasks hold the follower and the target weakly: a gone target ends its
// follow at the next turn of the loop.

#include "YDAutoEdits/host/EditorHostSources.h"
#include "YDAutoEdits/host/ReplaceWordsTarget.h"
#include "platform/runtime/Task.h"

#include <QHash>
#include <QSet>
#include <QUuid>
#include <chrono>
#include <functional>
#include <memory>

namespace YDAutoEdits {

class WordsFollower : public std::enable_shared_from_this<WordsFollower> {
public:
    using Wait = std::function<runtime::Task<void>(std::chrono::nanoseconds)>;

    WordsFollower(std::shared_ptr<EditorSourceCatalog> catalog, Wait wait);

    void follow(const QUuid& source, std::weak_ptr<ReplaceWordsTarget> target);
    void stopAll();

    // The takes whose words are still awaited.
    const QSet<QUuid>& pending() const { return pending_; }

private:
    static runtime::Task<void> run(std::weak_ptr<WordsFollower> follower, std::shared_ptr<EditorSourceCatalog> catalog,
                                   Wait wait, QUuid source, std::weak_ptr<ReplaceWordsTarget> target);

    std::shared_ptr<EditorSourceCatalog> catalog_;
    Wait wait_;
    QHash<QUuid, runtime::TaskHandle<void>> follows_;
    QSet<QUuid> pending_;
};

} // namespace YDAutoEdits
