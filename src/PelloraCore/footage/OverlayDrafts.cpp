/*
 * Checks, filters and builds overlay draft data, and follows a draft or a batch from its creation
 * to an outcome. Both follow functions send the creation, then read by the same id at intervals
 * until the work settles, patience runs out or a failure is thrown. The ids are fixed before the
 * first request, which is what lets reads pick up a creation whose answer was lost. Each answer
 * passes through checked before a loop sees it. Loop state is local, so separate follows share
 * nothing but the client and clock they are given.
 */
#include "PelloraCore/footage/OverlayDrafts.h"

#include "PelloraCore/answers/AnswerTexts.h"
#include "PelloraCore/answers/ServiceAnswers.h"
#include "RUZadedaDUR/APIDates.h"
#include "platform/runtime/Sleep.h"

#include <algorithm>

namespace PelloraCore::OverlayDrafts {

namespace Operations = PelloraAPIContract::Operations;
using RUZadedaDUR::APIFailure;

namespace {

// Qt gives a null QUuid for text it can't parse, so the all-zero UUID is rejected along with
// malformed text.
bool isUUID(const QString& text)
{
    return !QUuid::fromString(text).isNull();
}

// A failure after which following makes no sense: the service refuses, or the user is
// no longer signed in.
bool isFinal(const APIFailure& failure)
{
    if (failure.kind() == APIFailure::Kind::signedOut)
        return true;
    // Failures that are not the service's own answer, such as a lost connection, are not final: a
    // later read may succeed.
    if (failure.kind() != APIFailure::Kind::server)
        return false;
    const auto verdict = failure.verdict();
    return verdict == APIFailure::Verdict::refused || verdict == APIFailure::Verdict::waitForAccess;
}

bool isGone(const APIFailure& failure)
{
    return failure.kind() == APIFailure::Kind::server && (failure.status() == 404 || failure.status() == 410);
}

// The parameters are taken by value so that the coroutine frame owns them across the await.
runtime::Task<Schemas::OverlayDraft> createDraft(std::shared_ptr<PelloraAPIContract::OverlayAPI> api,
                                                 Schemas::CreateOverlayDraft request)
{
    const auto output = co_await serviceCall([&] { return api->createOverlayDraft({request}); });
    co_return checked(withinTextLimits(okAnswer(output), Operations::CreateOverlayDraft::id, AnswerTexts::overlays()));
}

runtime::Task<Schemas::OverlayDraft> readDraft(std::shared_ptr<PelloraAPIContract::OverlayAPI> api, QString id)
{
    const auto output = co_await serviceCall([&] { return api->getOverlayDraft({Schemas::OverlayDraftId{{}, id}}); });
    co_return checked(withinTextLimits(okAnswer(output), Operations::GetOverlayDraft::id, AnswerTexts::overlays()));
}

runtime::Task<Schemas::OverlayDraftBatch> createBatch(std::shared_ptr<PelloraAPIContract::OverlayAPI> api,
                                                      Schemas::CreateOverlayDraftBatch request)
{
    const auto output = co_await serviceCall([&] { return api->createOverlayDraftBatch({request}); });
    co_return checked(withinTextLimits(okAnswer(output), Operations::CreateOverlayDraftBatch::id,
                                       AnswerTexts::overlays()));
}

runtime::Task<Schemas::OverlayDraftBatch> readBatch(std::shared_ptr<PelloraAPIContract::OverlayAPI> api, QString id)
{
    const auto output =
        co_await serviceCall([&] { return api->getOverlayDraftBatch({Schemas::OverlayDraftBatchId{{}, id}}); });
    co_return checked(withinTextLimits(okAnswer(output), Operations::GetOverlayDraftBatch::id,
                                       AnswerTexts::overlays()));
}

} // namespace

// Returns its argument, not a copy: given a temporary, the result must be copied within the same
// expression, as the co_return lines above do.
const Schemas::OverlayDraft& checked(const Schemas::OverlayDraft& draft)
{
    if (!isUUID(draft.id) || !RUZadedaDUR::APIDates::parse(draft.createdAt))
        throw APIFailure::unreadable();
    return draft;
}

const Schemas::OverlayDraftBatch& checked(const Schemas::OverlayDraftBatch& batch)
{
    if (!isUUID(batch.id) || !RUZadedaDUR::APIDates::parse(batch.createdAt))
        throw APIFailure::unreadable();
    // For drafts inside a batch only the id is checked; their createdAt is not parsed here.
    for (const auto& draft : batch.drafts)
        if (!isUUID(draft.id))
            throw APIFailure::unreadable();
    return batch;
}

std::vector<Schemas::OverlayDraft> recent(const Schemas::OverlayDrafts& drafts)
{
    std::vector<Schemas::OverlayDraft> kept;
    for (const auto& draft : drafts.drafts) {
        // The limit counts kept drafts, so waiting, failed or linkless ones use up no place. The
        // order stays that of the answer.
        if (kept.size() == kRecentDrafts)
            break;
        if (draft.state == Schemas::OverlayDraft::StatePayload::ready && draft.url)
            kept.push_back(draft);
    }
    return kept;
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

QString batchWords(const QString& typed)
{
    QString words;
    words.reserve(typed.size());
    bool gap = false;
    for (const QChar c : typed) {
        // Runs of spaces and control characters shrink to one space, written only when a further
        // character follows. "  red \n car " becomes "red car": the leading gap is skipped because
        // words is still empty, and the trailing one is never written.
        if (c.isSpace() || c.category() == QChar::Other_Control) {
            gap = true;
            continue;
        }
        if (gap && !words.isEmpty())
            words += u' ';
        gap = false;
        words += c;
    }
    return words;
}

Schemas::CreateOverlayDraftBatch batchRequest(const QString& typedWords,
                                              const std::vector<Schemas::OverlayModels::ModelsPayloadPayload>& models,
                                              const QSet<QString>& chosenKeys, int variations,
                                              const std::function<QString()>& makeId)
{
    Schemas::CreateOverlayDraftBatch request;
    request.id = makeId();
    request.words = batchWords(typedWords);
    std::vector<QString> keys;
    // Walking the models instead of the set gives the runs the menu's order, since a QSet has none
    // to rely on. A chosen key that is no longer offered drops out.
    for (const auto& model : models)
        if (chosenKeys.contains(model.key))
            keys.push_back(model.key);
    // With no usable choice the first model stands in; with no models at all the request has no
    // runs.
    if (keys.empty() && !models.empty())
        keys.push_back(models.front().key);
    for (const auto& key : keys) {
        Schemas::CreateOverlayDraftBatch::RunsPayloadPayload run;
        run.model = key;
        // At least one id is made per run, even for zero or negative variations. Two models with
        // three variations call makeId seven times: once for the batch, then three times for each
        // run.
        for (int i = 0; i < std::max(1, variations); ++i)
            run.ids.push_back(makeId());
        request.runs.push_back(std::move(run));
    }
    return request;
}

runtime::Task<DraftOutcome> followDraft(std::shared_ptr<PelloraAPIContract::OverlayAPI> api,
                                        Schemas::CreateOverlayDraft request, std::shared_ptr<runtime::Clock> clock)
{
    const auto start = clock->now();
    std::optional<Schemas::OverlayDraft> last;
    bool created = false;
    for (;;) {
        runtime::checkCancellation();
        std::optional<Schemas::OverlayDraft> draft;
        std::optional<APIFailure> failure;
        // The failure is stored and judged after the block, because co_await is not allowed inside
        // a catch handler and the loop may still have to sleep.
        try {
            // A creation that may not have arrived is followed by reads of the same id.
            draft = created ? co_await readDraft(api, request.id) : co_await createDraft(api, request);
        } catch (const APIFailure& caught) {
            failure = caught;
        }
        // Set after a failed creation too, so the creation is sent only once and each later pass
        // reads.
        created = true;
        if (failure && !failure->isWorthSendingAgain())
            throw *failure;
        if (draft) {
            last = draft;
            switch (draft->state) {
            case Schemas::OverlayDraft::StatePayload::ready:
                // A ready draft without a link can't be shown, so it ends as a connection problem,
                // with the draft still attached.
                co_return DraftOutcome{draft->url ? DraftOutcome::Kind::ready : DraftOutcome::Kind::connectionProblem,
                                       last};
            case Schemas::OverlayDraft::StatePayload::failed:
                co_return DraftOutcome{DraftOutcome::Kind::notMade, last};
            case Schemas::OverlayDraft::StatePayload::waiting:
            case Schemas::OverlayDraft::StatePayload::generating:
                break;
            }
        }
        // Time counts from before the creation and is tested after each request, so at least one
        // request is always made. The kind depends on this pass alone: a failed last read gives
        // connectionProblem even if earlier reads succeeded, and last then holds the newest draft
        // read.
        if (clock->now() - start >= kDraftPatience)
            co_return DraftOutcome{failure ? DraftOutcome::Kind::connectionProblem : DraftOutcome::Kind::stillMaking,
                                   last};
        co_await runtime::sleepFor(kReadInterval, clock);
    }
}

runtime::Task<BatchOutcome> followBatch(std::shared_ptr<PelloraAPIContract::OverlayAPI> api,
                                        Schemas::CreateOverlayDraftBatch request, std::shared_ptr<runtime::Clock> clock)
{
    const auto start = clock->now();
    std::optional<Schemas::OverlayDraftBatch> last;
    bool create = true;
    for (;;) {
        // Looked at on every pass, because a pass that sends the creation again skips the sleep.
        runtime::checkCancellation();
        const bool creating = create;
        // Cleared before the request, so a creation is repeated only when a read below asks for
        // it.
        create = false;
        std::optional<Schemas::OverlayDraftBatch> batch;
        std::optional<APIFailure> failure;
        try {
            batch = creating ? co_await createBatch(api, request) : co_await readBatch(api, request.id);
        } catch (const APIFailure& caught) {
            failure = caught;
        }
        bool again = false;
        if (batch) {
            last = batch;
            if (batch->isFinished())
                co_return BatchOutcome{BatchOutcome::Kind::finished, last};
        } else if (creating) {
            // Only a creation that may not have reached the service is followed by reads;
            // it is never sent again at once.
            if (!failure->isWorthSendingAgain())
                throw *failure;
        } else if (isGone(*failure)) {
            // The service does not know the batch: the same creation, under the same ids.
            create = again = true;
        } else if (isFinal(*failure)) {
            // Reached by reads only. Other read failures fall through to the patience test and are
            // tried again after the interval.
            throw *failure;
        }
        // This also bounds repeated creations. givenUp means that no batch was ever read or
        // created successfully; otherwise the newest one is returned as stillMaking.
        if (clock->now() - start >= kBatchPatience)
            co_return BatchOutcome{last ? BatchOutcome::Kind::stillMaking : BatchOutcome::Kind::givenUp, last};
        // Only a creation sent again skips the wait. If the first creation gets lost, the loop
        // sleeps, reads, finds the batch gone, creates it at once and then sleeps before the next
        // read.
        if (!again)
            co_await runtime::sleepFor(kReadInterval, clock);
    }
}

} // namespace PelloraCore::OverlayDrafts
