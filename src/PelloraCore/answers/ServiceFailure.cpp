/*
 * Passes status and code through, and parses the reset time only when present, since an empty
 * optional must not be dereferenced.
 */
#include "PelloraCore/answers/ServiceFailure.h"

#include "RUZadedaDUR/APIDates.h"

namespace PelloraCore {

RUZadedaDUR::APIFailure serverFailure(int status, const PelloraAPIContract::Components::Schemas::APIError& envelope)
{
    const auto& error = envelope.error;
    return RUZadedaDUR::APIFailure::server(
        status, error.code, error.resetsAt ? RUZadedaDUR::APIDates::parse(*error.resetsAt) : std::nullopt);
}

} // namespace PelloraCore
