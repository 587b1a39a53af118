#pragma once
// EarningsBankLinking: runs the hosted payout bank onboarding for a page URL and tells
// how it ended, once the creator has left the page: `closed` (left normally, or returned
// through the callback scheme with any path but "/refresh"), `expired` (returned with
// "/refresh": the onboarding link no longer holds) or `failed` (the page was not shown,
// or it ended in an error). It never throws. EarningsBankLink is the application's.
//
//   const EarningsBankLinkReturn ended = co_await bankLink->open(url);
//
// Main thread only; implemented by classes held through std::shared_ptr.

#include "platform/runtime/Task.h"

#include <QUrl>

namespace Pellora {

enum class EarningsBankLinkReturn { closed, expired, failed };

class EarningsBankLinking {
public:
    virtual ~EarningsBankLinking() = default;
    virtual runtime::Task<EarningsBankLinkReturn> open(QUrl url) = 0;
};

} // namespace Pellora
