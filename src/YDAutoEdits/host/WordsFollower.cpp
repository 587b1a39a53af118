/*
 * Starts a main-thread task per call and keeps two tables in step: the task handles, used for
 * cancelling, and the set of takes shown to the target as awaited. `follow` fills both, `run`
 * takes its take out of both once it stops waiting, and `stopAll` cancels the tasks and empties
 * both.
 */
#include "YDAutoEdits/host/WordsFollower.h"

#include "platform/runtime/Sleep.h"

namespace YDAutoEdits {

using namespace std::chrono_literals;

WordsFollower::WordsFollower(std::shared_ptr<EditorSourceCatalog> catalog, Wait wait)
    : catalog_(std::move(catalog)), wait_(std::move(wait))
{
}

void WordsFollower::follow(const QUuid& source, std::weak_ptr<ReplaceWordsTarget> target)
{
    pending_.insert(source);
    if (auto held = target.lock())
        held->updatePendingWordSources(pending_);
    // A follow of the same take replaces the earlier one in the table; that one still ends
    // on its own.
    follows_.insert(source, runtime::spawnOnMain([weak = weak_from_this(), catalog = catalog_, wait = wait_, source,
                                                  target = std::move(target)] {
                        return run(weak, catalog, wait, source, target);
                    }));
}

void WordsFollower::stopAll()
{
    for (const auto& task : std::as_const(follows_))
        task.cancel();
    follows_.clear();
    pending_.clear();
}

runtime::Task<void> WordsFollower::run(std::weak_ptr<WordsFollower> follower, std::shared_ptr<EditorSourceCatalog> catalog,
                                       Wait wait, QUuid source, std::weak_ptr<ReplaceWordsTarget> target)
{
    SourceWords answer = SourceWords::waiting();
    // The pause comes before the question, so the first one goes out about 5 s after `follow`.
    // When the target goes away, `answer` is still waiting and the tables below are tidied all the
    // same.
    while (!target.expired()) {
        try {
            if (wait)
                co_await wait(5s);
            else
                co_await runtime::sleepFor(5s);
        } catch (...) {
            // A failed sleep only shortens the pause; a cancelled task ends below.
        }
        // Checked after both suspensions: `stopAll` may have emptied the tables meanwhile, and a
        // cancelled task must not touch entries a later `follow` put there.
        if (runtime::isCancelled())
            co_return;
        answer = catalog ? co_await catalog->words(source) : SourceWords::none();
        if (runtime::isCancelled())
            co_return;
        if (answer.kind != SourceWords::Kind::waiting)
            break;
    }
    const auto self = follower.lock();
    if (!self)
        co_return;
    self->follows_.remove(source);
    self->pending_.remove(source);
    const auto held = target.lock();
    if (!held)
        co_return;
    if (answer.kind == SourceWords::Kind::ready)
        held->applyWords(answer.words, source);
    // Sent after the words, so the target has them before the take leaves its waiting set.
    held->updatePendingWordSources(self->pending_);
}

} // namespace YDAutoEdits
