/*
 * Declares the abstract interface through which callers start the affiliate operations and get
 * their typed outputs as tasks. An implementer supplies one virtual call per operation, taking the
 * complete Input by value. The non-virtual overloads only assemble that Input: the body-only form
 * adds default headers and hands over to the headers-and-body form, which builds the Input and
 * calls the virtual. The class holds no data, so nothing here orders one call against another.
 */
#pragma once
// The affiliate family of the API interface (APIProtocol derives from it): the affiliate
// programme (its summary, code, earnings, payouts, bank link and promo scripts' use). One asynchronous requirement per operation, and a convenience
// call per operation that takes the parts of its input (headers defaulted).

#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/AffiliateOperations.h"

#include <utility>

namespace PelloraAPIContract {

// The requirements and the convenience calls share their names, so an implementing class that
// overrides getAffiliateSummary(Input) hides the two shorter overloads for calls made on its own
// type. They stay reachable through an AffiliateAPI reference, or with a using-declaration in the
// derived class.
class AffiliateAPI {
public:
    // Virtual so that deleting an implementation through an AffiliateAPI pointer runs the derived
    // destructor.
    virtual ~AffiliateAPI() = default;

    // MARK: Requirements

    virtual runtime::Task<Operations::GetAffiliateSummary::Output> getAffiliateSummary(Operations::GetAffiliateSummary::Input input) = 0;
    // The Input comes by value, so an implementation written as a coroutine keeps it in its own
    // frame. A reference could dangle once the caller's temporary is gone and the task is still
    // suspended.
    virtual runtime::Task<Operations::CreateAffiliateCode::Output> createAffiliateCode(Operations::CreateAffiliateCode::Input input) = 0;
    virtual runtime::Task<Operations::ListAffiliateEarnings::Output> listAffiliateEarnings(Operations::ListAffiliateEarnings::Input input) = 0;
    virtual runtime::Task<Operations::ListAffiliatePayouts::Output> listAffiliatePayouts(Operations::ListAffiliatePayouts::Input input) = 0;
    virtual runtime::Task<Operations::LinkAffiliateBank::Output> linkAffiliateBank(Operations::LinkAffiliateBank::Input input) = 0;
    virtual runtime::Task<Operations::RecordAffiliateScriptUse::Output> recordAffiliateScriptUse(Operations::RecordAffiliateScriptUse::Input input) = 0;

    // MARK: Convenience calls

    runtime::Task<Operations::GetAffiliateSummary::Output> getAffiliateSummary(Operations::GetAffiliateSummary::Input::Headers headers, Operations::GetAffiliateSummary::Input::Body body)
    {
        // Not a coroutine itself: the task of the virtual call is returned as it is. The braces
        // fill Input by position, headers first and body second.
        return getAffiliateSummary(Operations::GetAffiliateSummary::Input{std::move(headers), std::move(body)});
    }
    // Spelling out the Headers type selects the two-argument overload, which in turn reaches the
    // virtual, so an override is the single point that all three forms pass through.
    runtime::Task<Operations::GetAffiliateSummary::Output> getAffiliateSummary(Operations::GetAffiliateSummary::Input::Body body) { return getAffiliateSummary(Operations::GetAffiliateSummary::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::CreateAffiliateCode::Output> createAffiliateCode(Operations::CreateAffiliateCode::Input::Headers headers, Operations::CreateAffiliateCode::Input::Body body)
    {
        return createAffiliateCode(Operations::CreateAffiliateCode::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::CreateAffiliateCode::Output> createAffiliateCode(Operations::CreateAffiliateCode::Input::Body body) { return createAffiliateCode(Operations::CreateAffiliateCode::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::ListAffiliateEarnings::Output> listAffiliateEarnings(Operations::ListAffiliateEarnings::Input::Headers headers, Operations::ListAffiliateEarnings::Input::Body body)
    {
        return listAffiliateEarnings(Operations::ListAffiliateEarnings::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::ListAffiliateEarnings::Output> listAffiliateEarnings(Operations::ListAffiliateEarnings::Input::Body body) { return listAffiliateEarnings(Operations::ListAffiliateEarnings::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::ListAffiliatePayouts::Output> listAffiliatePayouts(Operations::ListAffiliatePayouts::Input::Headers headers, Operations::ListAffiliatePayouts::Input::Body body)
    {
        return listAffiliatePayouts(Operations::ListAffiliatePayouts::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::ListAffiliatePayouts::Output> listAffiliatePayouts(Operations::ListAffiliatePayouts::Input::Body body) { return listAffiliatePayouts(Operations::ListAffiliatePayouts::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::LinkAffiliateBank::Output> linkAffiliateBank(Operations::LinkAffiliateBank::Input::Headers headers, Operations::LinkAffiliateBank::Input::Body body)
    {
        return linkAffiliateBank(Operations::LinkAffiliateBank::Input{std::move(headers), std::move(body)});
    }
    // The body argument stays although its schema is the empty object, which keeps this operation
    // callable in the same way as the others.
    runtime::Task<Operations::LinkAffiliateBank::Output> linkAffiliateBank(Operations::LinkAffiliateBank::Input::Body body) { return linkAffiliateBank(Operations::LinkAffiliateBank::Input::Headers{}, std::move(body)); }
    runtime::Task<Operations::RecordAffiliateScriptUse::Output> recordAffiliateScriptUse(Operations::RecordAffiliateScriptUse::Input::Headers headers, Operations::RecordAffiliateScriptUse::Input::Body body)
    {
        return recordAffiliateScriptUse(Operations::RecordAffiliateScriptUse::Input{std::move(headers), std::move(body)});
    }
    runtime::Task<Operations::RecordAffiliateScriptUse::Output> recordAffiliateScriptUse(Operations::RecordAffiliateScriptUse::Input::Body body) { return recordAffiliateScriptUse(Operations::RecordAffiliateScriptUse::Input::Headers{}, std::move(body)); }
};

} // namespace PelloraAPIContract
