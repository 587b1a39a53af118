#include "PelloraCore/ServiceAnswers.h"

#include "RUZadedaDUR/APIDates.h"

namespace PelloraCore {

APIFailure serverFailure(std::int64_t status, const PelloraAPIContract::Components::Schemas::APIError& envelope)
{
    std::optional<QDateTime> resetsAt;
    if (envelope.error.resetsAt)
        resetsAt = RUZadedaDUR::APIDates::parse(*envelope.error.resetsAt);
    return APIFailure::server(status, envelope.error.code, resetsAt);
}

} // namespace PelloraCore
