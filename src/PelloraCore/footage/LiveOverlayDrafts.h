#pragma once
// The create-overlay sheet's OverlayBatchDrafting over the API client: one request per
// call, every id sent as lower-case UUID text, nothing validated before sending (an
// empty description or run list goes as it is). An answered draft or batch whose id is
// no UUID or whose "createdAt" is no service date makes the call fail as unreadable
// (APIFailure::unreadable), the whole list or batch with it; a draft's "url" that is no
// absolute URL is left out; any text past its limit (AnswerTexts.h) fails the call as
// unreadable. Refusals become APIFailure::server with the status, the envelope's
// code and reset time, except that the two create operations' 403 carries no reset
// time. Keeps no state and retries nothing; OverlayDrafts.h follows drafts over time.

#include "PelloraCore/footage/OverlayDrafting.h"
#include "service-contract/PelloraAPIContract/OverlayAPI.h"

#include <memory>

namespace PelloraCore {

class LiveOverlayDrafts final : public OverlayBatchDrafting {
public:
    explicit LiveOverlayDrafts(std::shared_ptr<PelloraAPIContract::OverlayAPI> client);

    runtime::Task<OverlayModelMenu> models() override;
    runtime::Task<OverlayDraft> createDraft(QUuid id, QString words, QString model) override;
    runtime::Task<OverlayDraft> draft(QUuid id) override;
    runtime::Task<std::vector<OverlayDraft>> recentDrafts() override;
    runtime::Task<OverlayDraftBatch> createBatch(QUuid id, QString words, std::vector<OverlayBatchRun> runs) override;
    runtime::Task<OverlayDraftBatch> batch(QUuid id) override;

    // The application's draft and batch values of the service's; unreadable when an id
    // or a date does not read.
    static OverlayDraft converted(const PelloraAPIContract::Components::Schemas::OverlayDraft& draft);
    static OverlayDraftBatch converted(const PelloraAPIContract::Components::Schemas::OverlayDraftBatch& batch);

private:
    std::shared_ptr<PelloraAPIContract::OverlayAPI> client_;
};

} // namespace PelloraCore
