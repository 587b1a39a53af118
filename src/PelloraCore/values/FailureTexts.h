#pragma once
// The one user text of a failed service call, chosen in one place, and the conversions
// between a failure and the service's catalogue of error codes.

#include "RUZadedaDUR/APIFailure.h"
#include "foundation/YDPlatformInterface/YDPlatformInterface.h"
#include "platform/format/Calendar.h"
#include "service-contract/PelloraAPIContract/Components.h"

#include <memory>
#include <optional>

#include <QDateTime>
#include <QString>

namespace PelloraCore {

using RUZadedaDUR::APIFailure;
using PelloraAPIContract::Components::Schemas::APIErrorCode;

// Never empty. Usage limits say when they lift, in the user's locale and time zone (the
// current calendar); an answer that came and could not be read (APIFailure::unreadable)
// says so, not to try again. A call that could not reach the service (`offline`) while
// the network followed (followNetwork) is up says that the server cannot be reached.
QString message(const APIFailure& failure);
// The same at `now`, a reset time placed in the calendar's zone and written in its locale.
QString message(const APIFailure& failure, const QDateTime& now, const format::Calendar& calendar);

// The network the texts follow, for as long as it lives (the application's, set as it
// starts; none by default, when a failure to reach the service says the user is offline).
// Any thread.
void followNetwork(const std::shared_ptr<const YDPlatformInterface::NetworkReachabilityClientProtocol>& network);

// The daily-limit or pause text, or none when the failure has no reset time.
std::optional<QString> limitMessage(const APIFailure& failure, const QDateTime& now, const format::Calendar& calendar);

// "at 5:00 PM", "tomorrow at 12:00 AM" or "on Mar 5 at 9:30 AM" (the locale's forms: the
// short time, and the month and day in the locale's order).
QString resetPhrase(const QDateTime& reset, const QDateTime& now, const format::Calendar& calendar);

// A usage limit (the day's allowance, or spending paused): trying again now cannot help.
bool isLimited(const APIFailure& failure);

// The catalogue code of a server failure's code text (exact match), or none.
std::optional<APIErrorCode> apiCode(const APIFailure& failure);
APIFailure serverFailure(std::int64_t status, APIErrorCode code, std::optional<QDateTime> resetsAt = std::nullopt);

} // namespace PelloraCore
