/*
 * Reads the words of clips in batches and keeps a published table of their first lines. ask()
 * records ids in `asked_` and hands batches to read(), whose result arrives in finishRead(): a
 * table is merged into `subject_`, a failure starts a wait that takes the ids out of `asked_`
 * again. Reads and waits both run in `reads_` under the batch's id list, so one cancelAll() stops
 * them together. Call start() first, or leaving the signed-in state resets nothing.
 */
#include "PelloraCore/footage/ClipFirstLines.h"

#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Sleep.h"
#include "platform/runtime/ThreadSafety.h"

#include <algorithm>

namespace PelloraCore {

namespace Schemas = PelloraAPIContract::Components::Schemas;

std::shared_ptr<ClipFirstLines> ClipFirstLines::create(std::shared_ptr<FootageAPIProtocol> api,
                                                       std::shared_ptr<SessionClientProtocol> session,
                                                       std::chrono::nanoseconds retryDelay,
                                                       std::shared_ptr<runtime::Clock> clock)
{
    // The object must be owned by a shared_ptr: otherwise weak_from_this() is empty and the
    // callbacks below do nothing.
    return std::make_shared<ClipFirstLines>(Private{}, std::move(api), std::move(session), retryDelay,
                                            std::move(clock));
}

ClipFirstLines::ClipFirstLines(Private, std::shared_ptr<FootageAPIProtocol> api,
                               std::shared_ptr<SessionClientProtocol> session, std::chrono::nanoseconds retryDelay,
                               std::shared_ptr<runtime::Clock> clock)
    : api(std::move(api))
    , session(std::move(session))
    , retryDelay(retryDelay)
    , clock_(std::move(clock))
{
}

ClipLines ClipFirstLines::lines() const
{
    return subject_.value();
}

runtime::Publisher<ClipLines> ClipFirstLines::linesPublisher() const
{
    return subject_.publisher();
}

void ClipFirstLines::start()
{
    runtime::assertMainThread("ClipFirstLines::start");
    // The callback holds the object weakly because the object owns the subscription; a strong
    // pointer would keep both alive for good.
    subscription_ = session->statePublisher().receiveOnMain().removeDuplicates().sink(
        [weak = weak_from_this()](const SessionState& state) {
            const auto self = weak.lock();
            if (!self || state.kind == SessionState::Kind::signedIn)
                return;
            // A new signed-in period reads everything again; late answers are dropped.
            self->reads_.cancelAll();
            self->asked_.clear();
            self->subject_.send(ClipLines{});
        });
}

void ClipFirstLines::ask(const std::vector<Schemas::Clip>& clips)
{
    runtime::assertMainThread("ClipFirstLines::ask");
    std::vector<QString> kept;
    for (const auto& clip : clips) {
        // A clip whose words are not ready is not recorded, so a later ask() picks it up once they
        // are.
        if (clip.wordsState == Schemas::Clip::WordsStatePayload::ready && !asked_.contains(clip.id))
            kept.push_back(clip.id);
    }
    if (kept.empty())
        return;
    // Recorded before the reads start, so asking again while a batch is under way sends no second
    // request.
    asked_.insert(kept.begin(), kept.end());
    // With 120 ids the ranges are 0 to 50, 50 to 100 and 100 to 120; std::min shortens the last.
    for (std::size_t from = 0; from < kept.size(); from += batchSize) {
        const auto to = std::min(kept.size(), from + batchSize);
        read(std::vector<QString>(kept.begin() + static_cast<std::ptrdiff_t>(from),
                                  kept.begin() + static_cast<std::ptrdiff_t>(to)));
    }
}

void ClipFirstLines::read(std::vector<QString> batch)
{
    // Captures the client and the ids but not the object, so a slow read does not keep it alive.
    auto work = [api = api, batch]() -> runtime::Task<std::optional<ClipWordsTable>> {
        try {
            co_return co_await api->clipWords(batch);
        } catch (const RUZadedaDUR::APIFailure&) {
            co_return std::nullopt; // a failure of any kind reads as no table
        }
    };
    reads_.start(batch, std::move(work),
                 YDConcurrency::Then([weak = weak_from_this(), batch](const std::optional<ClipWordsTable>& words) {
                     if (const auto self = weak.lock())
                         self->finishRead(batch, words);
                 }));
}

void ClipFirstLines::finishRead(const std::vector<QString>& batch, const std::optional<ClipWordsTable>& words)
{
    if (words) {
        // Works on a copy and sends it once, so subscribers see the whole batch arrive together,
        // with earlier lines kept.
        auto table = subject_.value();
        for (const auto& id : batch) {
            // An id missing from the answer gets an empty line and stays in `asked_`, so it counts
            // as answered and is not read again in this period.
            const auto* found = words->find(id);
            table.insert(id, firstLine(found ? *found : std::vector<Schemas::Word>{}));
        }
        subject_.send(std::move(table));
        return;
    }
    // Failed: the batch becomes askable again after the delay; nothing reads by itself.
    auto wait = [clock = clock_, delay = retryDelay]() -> runtime::Task<bool> {
        co_await runtime::sleepFor(std::chrono::duration_cast<runtime::Clock::Duration>(delay), clock);
        co_return true;
    };
    // Uses the failed read's key. Leaving the signed-in state cancels this wait too; otherwise it
    // could un-ask ids that a new period had already asked for.
    reads_.start(batch, std::move(wait), YDConcurrency::Then([weak = weak_from_this(), batch](bool) {
                     if (const auto self = weak.lock()) {
                         for (const auto& id : batch)
                             self->asked_.erase(id);
                     }
                 }));
}

QString ClipFirstLines::firstLine(const std::vector<Schemas::Word>& words)
{
    QStringList line;
    for (const auto& word : words) {
        const QString text = word.text.trimmed();
        // Blank words do not count towards the ten: " So ", "" and "go." give "So go.".
        if (text.isEmpty())
            continue;
        line.append(text);
        // Tested before the word count, so a tenth word such as "home." ends the line without an
        // ellipsis.
        if (text.endsWith(u'.') || text.endsWith(u'!') || text.endsWith(u'?'))
            break;
        if (line.size() == maximumWords)
            return line.join(u' ') + QChar(0x2026);
    }
    return line.join(u' ');
}

std::size_t ClipFirstLines::BatchHash::operator()(const std::vector<QString>& batch) const noexcept
{
    // Order matters: two ids hash as (2 * 31 + h1) * 31 + h2, so swapping them generally changes
    // the result. Overflow wraps, as the type is unsigned.
    std::size_t hash = batch.size();
    for (const auto& id : batch)
        hash = hash * 31 + qHash(id);
    return hash;
}

} // namespace PelloraCore
