// Asks for single keys gathered into batches: the window on a manual clock, the keys of
// one fetch, a window whose wait fails, a fetch that throws, and an owner gone before the
// window ends.

#include "Pellora/services/RequestBatch.h"

#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Pellora;
using namespace std::chrono_literals;

namespace {

constexpr std::chrono::milliseconds requestBatchWindow{30};

// A clock whose timers cannot be set: every wait on it fails at once.
class RequestBatchBrokenClock final : public runtime::Clock {
public:
    Instant now() const override { return Instant{0}; }
    std::shared_ptr<runtime::ClockTimer> schedule(Instant, std::function<void()>) override
    {
        throw std::runtime_error("no timers");
    }
};

// Runs asks against one batch whose fetch answers a key with its length, except keys
// that start with "x", and records the keys of each fetch.
struct RequestBatchRun {
    std::shared_ptr<runtime::ManualClock> manual = std::make_shared<runtime::ManualClock>();
    std::vector<QStringList> fetched;
    bool fetchThrows = false;
    std::unique_ptr<RequestBatch<QString, int>> batch;
    std::vector<runtime::TaskHandle<std::optional<int>>> asks;

    explicit RequestBatchRun(std::shared_ptr<runtime::Clock> clock)
        : batch(std::make_unique<RequestBatch<QString, int>>(RequestBatch<QString, int>::Options{
              .window = requestBatchWindow,
              .clock = clock ? clock : manual,
              .fetch = [this](std::vector<QString> keys) -> runtime::Task<QHash<QString, int>> {
                  fetched.push_back(QStringList(keys.begin(), keys.end()));
                  if (fetchThrows)
                      throw std::runtime_error("offline");
                  QHash<QString, int> answers;
                  for (const QString& key : keys)
                      if (!key.startsWith('x'))
                          answers.insert(key, int(key.size()));
                  co_return answers;
              }}))
    {
    }

    void ask(const QStringList& keys)
    {
        for (const QString& key : keys)
            asks.push_back(runtime::spawnOnMain([batch = batch.get(), key] { return batch->ask(key); }));
        runtime::test::drainEvents(); // every ask has joined its batch
    }

    // Each ask's answer: its number, "none", or "waiting".
    QStringList answers() const
    {
        QStringList said;
        for (const auto& ask : asks) {
            if (!ask.isFinished()) {
                said << QStringLiteral("waiting");
                continue;
            }
            const auto answer = ask.get();
            said << (answer ? QString::number(*answer) : QStringLiteral("none"));
        }
        return said;
    }
};

} // namespace

TEST(RequestBatchTest, AsksAreGatheredForOneWindowAndAnsweredFromTheirBatchsFetch)
{
    struct Case {
        const char* name;
        QStringList asks;
        std::chrono::milliseconds wait; // moved on after the asks
        QStringList later;              // asked after that, then the window passes
        bool brokenClock = false;
        bool fetchThrows = false;
        bool ownerGoes = false; // before the window ends
        std::vector<QStringList> fetched;
        QStringList answers;
    };
    const Case cases[] = {
        {"asks within the window share one fetch of their keys, sorted and once each",
         {"bb", "a", "bb", "xz"}, requestBatchWindow, {}, false, false, false, {{"a", "bb", "xz"}}, {"2", "1", "2", "none"}},
        {"before the window ends nothing is fetched", {"a"}, requestBatchWindow - 1ms, {}, false, false, false, {}, {"waiting"}},
        {"an ask after the window opens the next batch", {"a"}, requestBatchWindow, {"bb", "a"}, false, false, false,
         {{"a"}, {"a", "bb"}}, {"1", "2", "1"}},
        {"a window whose wait fails fetches at once", {"a", "bb"}, 0ms, {}, true, false, false, {{"a", "bb"}}, {"1", "2"}},
        {"a fetch that throws answers none to each", {"a", "bb"}, requestBatchWindow, {}, false, true, false,
         {{"a", "bb"}}, {"none", "none"}},
        {"an owner gone before the window ends fetches nothing", {"a", "bb"}, requestBatchWindow, {}, false, false, true,
         {}, {"none", "none"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RequestBatchRun run(c.brokenClock ? std::make_shared<RequestBatchBrokenClock>() : nullptr);
        run.fetchThrows = c.fetchThrows;
        run.ask(c.asks);
        if (c.ownerGoes)
            run.batch.reset();
        run.manual->advance(c.wait);
        runtime::test::drainEvents();
        if (!c.later.isEmpty()) {
            run.ask(c.later);
            run.manual->advance(requestBatchWindow);
            runtime::test::drainEvents();
        }
        EXPECT_EQ(run.fetched, c.fetched);
        EXPECT_EQ(run.answers(), c.answers);
        run.manual->advance(1h); // no ask is left waiting after the test
        runtime::test::drainEvents();
    }
}
