#pragma once
// The editor's CaptionsAPIProtocol over the API client: one "getCaptionEmphasis" call
// with the edit id and the words exactly as given (an empty list is sent too), the marks
// in the service's order. Refusals become APIFailure::server with the status, the
// envelope's code and reset time, except a 403, which carries no reset time. Keeps no
// state and retries nothing (EmphasisBatches splits long captions).

#include "PelloraCore/edits/CaptionsAPIProtocol.h"
#include "service-contract/PelloraAPIContract/EditsAPI.h"

#include <memory>

namespace PelloraCore {

class LiveCaptionsAPI final : public CaptionsAPIProtocol {
public:
    explicit LiveCaptionsAPI(std::shared_ptr<PelloraAPIContract::EditsAPI> client);

    runtime::Task<std::vector<PelloraAPIContract::Components::Schemas::EmphasisMark>> getCaptionEmphasis(
        QString editId, std::vector<PelloraAPIContract::Components::Schemas::EmphasisWord> words) override;

private:
    std::shared_ptr<PelloraAPIContract::EditsAPI> client_;
};

} // namespace PelloraCore
