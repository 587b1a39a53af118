/*
 * Keeps the test's list and the callers' calls in plain vectors, with no timers, file or uploads
 * behind them. An id is in `sending` at most once as long as only these methods change it.
 */
#include "YDAutoEdits/testing/FakeWaitingEdits.h"

#include "platform/runtime/Operators.h"

#include <algorithm>
#include <utility>

namespace YDAutoEdits::test {

runtime::Publisher<QString> FakeWaitingEdits::messages() const { return messageTexts.publisher(); }

runtime::Publisher<std::vector<QString>> FakeWaitingEdits::made() const { return madeIds.publisher(); }

std::vector<WaitingEdit> FakeWaitingEdits::waiting() const { return list; }

runtime::Publisher<std::vector<WaitingEdit>> FakeWaitingEdits::waitingPublisher() const
{
    // `lists_` replays nothing to a new subscriber, so the current list is put in front here.
    if (sendsListAtOnce)
        return lists_.publisher().prepend(list);
    return lists_.publisher();
}

void FakeWaitingEdits::add(std::vector<NewEdit> edits)
{
    // The ids are read before the batch is moved into `added`.
    for (const NewEdit& edit : edits)
        std::erase_if(sending, [&](const NewEdit& sent) { return sent.id == edit.id; });
    added.push_back(std::move(edits));
}

void FakeWaitingEdits::rememberSending(std::vector<NewEdit> edits)
{
    for (NewEdit& edit : edits) {
        // Erasing first makes a repeated id replace its edit and go last: a, b, then a again gives
        // b, a.
        std::erase_if(sending, [&](const NewEdit& sent) { return sent.id == edit.id; });
        sending.push_back(std::move(edit));
    }
}

void FakeWaitingEdits::forgetSending(const std::vector<QString>& ids)
{
    // Unknown ids remove nothing but are still recorded in `forgotten`.
    for (const QString& id : ids)
        std::erase_if(sending, [&](const NewEdit& sent) { return sent.id == id; });
    forgotten.push_back(ids);
}

void FakeWaitingEdits::publish(std::vector<WaitingEdit> edits)
{
    // Stored before sending, so a subscriber that calls `waiting` sees the new list.
    list = std::move(edits);
    lists_.send(list);
}

} // namespace YDAutoEdits::test
