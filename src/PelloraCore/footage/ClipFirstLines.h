#pragma once
// The first words a take's speaker says, for the take tiles: reads the transcript words
// of the clips screens show, at most 50 ids a request, each clip once per signed-in
// period, and publishes one table from clip id to line per answered batch. A failed batch
// changes nothing and its clips become askable again after `retryDelay`; leaving the
// signed-in state cancels every read, forgets what was asked and publishes an empty
// table.
//
//   auto lines = ClipFirstLines::create(footage, session, std::chrono::seconds(30));
//   lines->start();
//   lines->ask(visibleClips);
//   bind(lines->linesPublisher(), [](const ClipLines& table) { ... });
//
// Main thread only; released there.

#include "PelloraCore/library/FootageAPIProtocol.h"
#include "PelloraCore/session/SessionClient.h"
#include "YDConcurrency/LatestTasks.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Subject.h"

#include <chrono>
#include <memory>
#include <set>
#include <vector>

#include <QHash>
#include <QString>

namespace PelloraCore {

// Clip id to first line; an empty line means the take has no words.
using ClipLines = QHash<QString, QString>;

class ClipFirstLinesProtocol {
public:
    virtual ~ClipFirstLinesProtocol() = default;

    virtual ClipLines lines() const = 0;
    // The current table to a new subscriber, then every new one.
    virtual runtime::Publisher<ClipLines> linesPublisher() const = 0;
    // Follows the session state; called once.
    virtual void start() = 0;
    // Reads the lines of the clips whose words are ready and that were not asked for.
    // Returns at once.
    virtual void ask(const std::vector<PelloraAPIContract::Components::Schemas::Clip>& clips) = 0;
};

class ClipFirstLines final : public ClipFirstLinesProtocol, public std::enable_shared_from_this<ClipFirstLines> {
    struct Private {};

public:
    static constexpr std::size_t batchSize = 50;
    static constexpr int maximumWords = 10;

    // `clock` is the one the retry wait sleeps on (the continuous clock).
    static std::shared_ptr<ClipFirstLines> create(std::shared_ptr<FootageAPIProtocol> api,
                                                  std::shared_ptr<SessionClientProtocol> session,
                                                  std::chrono::nanoseconds retryDelay,
                                                  std::shared_ptr<runtime::Clock> clock = runtime::continuousClock());
    ClipFirstLines(Private, std::shared_ptr<FootageAPIProtocol> api, std::shared_ptr<SessionClientProtocol> session,
                   std::chrono::nanoseconds retryDelay, std::shared_ptr<runtime::Clock> clock);

    ClipLines lines() const override;
    runtime::Publisher<ClipLines> linesPublisher() const override;
    void start() override;
    void ask(const std::vector<PelloraAPIContract::Components::Schemas::Clip>& clips) override;

    // The words up to the first that ends a sentence (".", "!" or "?", kept), or the
    // first ten followed by "…"; blank words skipped, each trimmed, joined by one space.
    static QString firstLine(const std::vector<PelloraAPIContract::Components::Schemas::Word>& words);

    const std::shared_ptr<FootageAPIProtocol> api;
    const std::shared_ptr<SessionClientProtocol> session;
    const std::chrono::nanoseconds retryDelay;

private:
    struct BatchHash {
        std::size_t operator()(const std::vector<QString>& batch) const noexcept;
    };

    void read(std::vector<QString> batch);
    void finishRead(const std::vector<QString>& batch, const std::optional<ClipWordsTable>& words);

    std::shared_ptr<runtime::Clock> clock_;
    runtime::CurrentValueSubject<ClipLines> subject_{ClipLines{}};
    std::set<QString> asked_;
    YDConcurrency::LatestTasks<std::vector<QString>, BatchHash> reads_;
    runtime::AnyCancellable subscription_;
};

} // namespace PelloraCore
