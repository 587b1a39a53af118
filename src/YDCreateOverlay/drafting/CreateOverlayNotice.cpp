/*
 * Sorts a service failure into a notice kind, testing offline first, then the known codes, then
 * the status. The application's text is asked for only when none of these matched.
 */
#include "YDCreateOverlay/drafting/CreateOverlayNotice.h"

namespace YDCreateOverlay {

using RUZadedaDUR::APIFailure;

namespace {

CreateOverlayNotice::Kind kindOf(const APIFailure& failure, bool& isOther)
{
    isOther = false;
    if (failure.kind() == APIFailure::Kind::offline)
        return CreateOverlayNotice::Kind::connection;
    // notFound stands in for a missing code: it has no case here, so such a failure goes on to the
    // status check. A rateLimited failure with status 503 is busy, as codes come first.
    switch (failure.knownCode().value_or(APIFailure::Code::notFound)) {
    case APIFailure::Code::modelsUnavailable:
        return CreateOverlayNotice::Kind::connection;
    case APIFailure::Code::promptBlocked:
        return CreateOverlayNotice::Kind::blocked;
    case APIFailure::Code::rateLimited:
        return CreateOverlayNotice::Kind::busy;
    default:
        break;
    }
    if (failure.kind() == APIFailure::Kind::server && failure.status() >= 500)
        return CreateOverlayNotice::Kind::connection;
    isOther = true;
    return CreateOverlayNotice::Kind::other;
}

} // namespace

CreateOverlayNotice::CreateOverlayNotice(const APIFailure& failure, const DescribeFailure& describeFailure)
    : kind_(Kind::other)
{
    bool isOther = false;
    kind_ = kindOf(failure, isOther);
    // Calling an empty std::function would throw; without one the text stays empty.
    if (isOther && describeFailure)
        text_ = describeFailure(failure);
}

} // namespace YDCreateOverlay
