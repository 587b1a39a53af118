/*
 * Describes the HTTP operations of the programme as types without instance data, so that code
 * given one of them as a template argument can read its id, method, path, Input and Output at
 * compile time. Input wraps a request schema as JSON; Output lists the error schema first and then
 * the responses declared by status. AffiliateAPI builds its calls from six of these structs, while
 * the two referral operations have no call there.
 */
#pragma once
// The operations of the referral and affiliate programme. Every one is a POST with a
// JSON body and carries the bearer token; the bank link sends the empty object.

#include "service-contract/PelloraAPIContract/AffiliateSchemas.h"
#include "service-contract/PelloraAPIContract/OperationShape.h"

#include <string_view>

namespace PelloraAPIContract::Operations {

// Success is NoContent, so there is no answer to read. A 404 and a 429 have response types of
// their own, which lets a caller tell them apart without looking into the APIError.
struct ReferAccount {
    static constexpr std::string_view id = "referAccount";
    static constexpr std::string_view method = "POST";
    // Path only, without a host; the version prefix is part of it.
    static constexpr std::string_view path = "/v1/account/referral";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Components::Schemas::Referral, AcceptableContentType>;
    using Output = OperationOutput<Components::Schemas::APIError, NoContent, NotFound<Components::Schemas::APIError>,
                                   TooManyRequests<Components::Schemas::APIError>>;
};

// Unlike ReferAccount this one answers with a body, and the code in it may be none, so an Ok alone
// does not mean that a code was found.
struct ClaimReferralClick {
    static constexpr std::string_view id = "claimReferralClick";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/account/referral/claim-click";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Components::Schemas::ReferralClickClaim, AcceptableContentType>;
    using Output = OperationOutput<Components::Schemas::APIError, Ok<Components::Schemas::ReferralClickClaimResult>,
                                   TooManyRequests<Components::Schemas::APIError>>;
};

// A POST although it reads, since the request carries the caller's UTC offset in its body. Ok is
// the only response declared by status here.
struct GetAffiliateSummary {
    static constexpr std::string_view id = "getAffiliateSummary";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/account/affiliate";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Components::Schemas::AffiliateSummaryRequest, AcceptableContentType>;
    using Output = OperationOutput<Components::Schemas::APIError, Ok<Components::Schemas::AffiliateSummary>>;
};

// Answers with the whole AffiliateSummary, so a caller can replace the dashboard it holds without
// a second getAffiliateSummary. BadRequest and Conflict are separate types, so a 400 and a 409 can
// be handled differently.
struct CreateAffiliateCode {
    static constexpr std::string_view id = "createAffiliateCode";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/account/affiliate/code";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Components::Schemas::AffiliateCodeRequest, AcceptableContentType>;
    using Output = OperationOutput<Components::Schemas::APIError, Ok<Components::Schemas::AffiliateSummary>,
                                   BadRequest<Components::Schemas::APIError>, Conflict<Components::Schemas::APIError>,
                                   TooManyRequests<Components::Schemas::APIError>>;
};

// One call fetches one page of the rows in one state; the cursor in the answer leads to the
// following page.
struct ListAffiliateEarnings {
    static constexpr std::string_view id = "listAffiliateEarnings";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/account/affiliate/earnings";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Components::Schemas::AffiliateEarningsRequest, AcceptableContentType>;
    using Output = OperationOutput<Components::Schemas::APIError, Ok<Components::Schemas::AffiliateEarningsPage>>;
};

// Paged like the earnings, but with no state to filter by.
struct ListAffiliatePayouts {
    static constexpr std::string_view id = "listAffiliatePayouts";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/account/affiliate/payouts";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Components::Schemas::AffiliatePayoutsRequest, AcceptableContentType>;
    using Output = OperationOutput<Components::Schemas::APIError, Ok<Components::Schemas::AffiliatePayoutsPage>>;
};

// The answer holds a URL as text. A 409 is declared here as well as a 429, so a refusal can be
// told from a rate limit.
struct LinkAffiliateBank {
    static constexpr std::string_view id = "linkAffiliateBank";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/account/affiliate/bank-link";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Components::Schemas::Empty, AcceptableContentType>;
    using Output = OperationOutput<Components::Schemas::APIError, Ok<Components::Schemas::AffiliateBankLink>,
                                   Conflict<Components::Schemas::APIError>,
                                   TooManyRequests<Components::Schemas::APIError>>;
};

// Success is Ok with the empty object, not NoContent as in ReferAccount, so the two successes are
// different types to match on.
struct RecordAffiliateScriptUse {
    static constexpr std::string_view id = "recordAffiliateScriptUse";
    static constexpr std::string_view method = "POST";
    static constexpr std::string_view path = "/v1/account/affiliate/scripts/use";
    using AcceptableContentType = JSONContentType;
    using Input = JSONInput<Components::Schemas::AffiliateScriptUseRequest, AcceptableContentType>;
    using Output = OperationOutput<Components::Schemas::APIError, Ok<Components::Schemas::Empty>,
                                   TooManyRequests<Components::Schemas::APIError>>;
};

} // namespace PelloraAPIContract::Operations
