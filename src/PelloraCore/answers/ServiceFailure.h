#pragma once
// The one answer rule of the live clients for a failure answer: the status it came with,
// the envelope's code as received, and its reset time read as a service date (none when
// missing or unreadable).

#include "RUZadedaDUR/APIFailure.h"
#include "service-contract/PelloraAPIContract/Components.h"

namespace PelloraCore {

RUZadedaDUR::APIFailure serverFailure(int status, const PelloraAPIContract::Components::Schemas::APIError& envelope);

} // namespace PelloraCore
