#pragma once
// The waiting edits of a test: it answers `waiting` from `list`, publishes what the test
// sends and records every `add`; it never sends anything by itself, and start, retry,
// pause, resume and wipe do nothing. `sending` holds what callers remember as being
// sent (an `add` moves an edit out of it) and `forgotten` the ids of every forget.
//
//   auto waiting = std::make_shared<YDAutoEdits::test::FakeWaitingEdits>();
//   waiting->publish({WaitingEdit{.edit = newEdit, .uploading = {"clip-1"}}});
//   ... the code under test adds ...
//   EXPECT_EQ(waiting->added.size(), 1u);
//
// `waitingPublisher` sends `list` first to each subscriber, as the real queue does; a test
// whose code must see only what it publishes turns `sendsListAtOnce` off.
//
// Main thread only, as the interface.

#include "YDAutoEdits/models/WaitingEdits.h"
#include "platform/runtime/Subject.h"

#include <vector>

namespace YDAutoEdits::test {

class FakeWaitingEdits final : public WaitingEditsProtocol {
public:
    runtime::Publisher<QString> messages() const override;
    runtime::Publisher<std::vector<QString>> made() const override;
    std::vector<WaitingEdit> waiting() const override;
    runtime::Publisher<std::vector<WaitingEdit>> waitingPublisher() const override;
    void start() override {}
    void add(std::vector<NewEdit> edits) override;
    void retryNow() override {}
    void rememberSending(std::vector<NewEdit> edits) override;
    void forgetSending(const std::vector<QString>& ids) override;
    void pause() override {}
    void resume() override {}
    void wipe() override {}

    // Makes `list` the waiting edits and sends it to the subscribers.
    void publish(std::vector<WaitingEdit> edits);

    // Set by the test.
    std::vector<WaitingEdit> list;
    bool sendsListAtOnce = true;

    // Sent by the test: what `messages` and `made` publish.
    runtime::PassthroughSubject<QString> messageTexts;
    runtime::PassthroughSubject<std::vector<QString>> madeIds;

    // What the calls left: the edits of every add, in order.
    std::vector<std::vector<NewEdit>> added;
    std::vector<NewEdit> sending;
    std::vector<std::vector<QString>> forgotten;

private:
    runtime::PassthroughSubject<std::vector<WaitingEdit>> lists_;
};

} // namespace YDAutoEdits::test
