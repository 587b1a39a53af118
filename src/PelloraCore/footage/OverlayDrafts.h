#pragma once
// Following AI overlay drafts and draft batches at the service until their pictures are
// made, on an injectable clock:
//
// - one draft: created, then read every 2 s until "ready" or "failed", for at most 60 s;
//   a failure that may pass (offline, an unreadable answer, a service failure worth
//   sending again) is followed by a read of the same id;
// - a batch: created once, then read every 2 s until every draft is final, for at most
//   180 s; a creation that may not have reached the service is followed by reads, and a
//   read answered 404 or 410 sends the same creation again (same ids).
//
// Every draft and batch that comes back is checked the way the application reads it:
// ids must be UUIDs, dates service dates and texts within their limits (AnswerTexts.h),
// or the answer counts as unreadable.
// Failures that end the following are thrown as APIFailure. Cancelling the task stops it
// before its next read. Runs on the task's executor; keeps no state between calls.

#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/OverlayAPI.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QSet>
#include <QString>
#include <QUuid>

namespace PelloraCore {

namespace OverlayDrafts {

namespace Schemas = PelloraAPIContract::Components::Schemas;

inline constexpr std::chrono::seconds kReadInterval{2};
inline constexpr std::chrono::seconds kDraftPatience{60};
inline constexpr std::chrono::seconds kBatchPatience{180};
inline constexpr std::size_t kRecentDrafts = 32;

// How following one draft ended.
struct DraftOutcome {
    enum class Kind {
        ready,             // "ready" with a picture link: `draft` holds it
        notMade,           // "failed": the image was not made
        connectionProblem, // "ready" without a link, or time ran out after a passing failure
        stillMaking,       // time ran out while the service was still drawing
    };
    Kind kind = Kind::stillMaking;
    std::optional<Schemas::OverlayDraft> draft; // the last draft read, if any
};

// How following one batch ended.
struct BatchOutcome {
    enum class Kind {
        finished,    // every draft ready or failed (or none at all)
        stillMaking, // time ran out after the batch was read at least once
        givenUp,     // time ran out before the batch could be read once
    };
    Kind kind = Kind::givenUp;
    std::optional<Schemas::OverlayDraftBatch> batch; // the last batch read, if any
};

// The draft as the application takes it: its id a UUID (either letter case) and its
// "createdAt" a service date; otherwise APIFailure::unreadable.
const Schemas::OverlayDraft& checked(const Schemas::OverlayDraft& draft);
const Schemas::OverlayDraftBatch& checked(const Schemas::OverlayDraftBatch& batch);

// The drafts worth showing among the recent ones: "ready" with a link, in the order
// received, at most kRecentDrafts.
std::vector<Schemas::OverlayDraft> recent(const Schemas::OverlayDrafts& drafts);

// The id of a new draft or batch: a random UUID in lower-case canonical text.
QString newId();

// The words a batch sends: every run of white space or control characters one space,
// none at either end.
QString batchWords(const QString& typed);

// A batch request: one run per chosen model in the order of the model list (the first
// model when none is chosen), each with `variations` new draft ids (at least one).
Schemas::CreateOverlayDraftBatch batchRequest(const QString& typedWords,
                                              const std::vector<Schemas::OverlayModels::ModelsPayloadPayload>& models,
                                              const QSet<QString>& chosenKeys, int variations,
                                              const std::function<QString()>& makeId = newId);

runtime::Task<DraftOutcome> followDraft(std::shared_ptr<PelloraAPIContract::OverlayAPI> api,
                                        Schemas::CreateOverlayDraft request,
                                        std::shared_ptr<runtime::Clock> clock = runtime::suspendingClock());

runtime::Task<BatchOutcome> followBatch(std::shared_ptr<PelloraAPIContract::OverlayAPI> api,
                                        Schemas::CreateOverlayDraftBatch request,
                                        std::shared_ptr<runtime::Clock> clock = runtime::suspendingClock());

} // namespace OverlayDrafts

} // namespace PelloraCore
