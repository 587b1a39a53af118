/*
 * Defines the values that the referral and affiliate operations send and receive, together with
 * the mapping between their members and JSON keys. A struct passes itself to S::Value and lists
 * its keys in a static coding(), where closedObject or openObject settles how undeclared keys are
 * treated; enums and tagged variants add their wire names. Small schemas are nested in larger ones
 * up to AffiliateSummary and the two pages, so the parts are declared before the types that hold
 * them. Paging joins answers to requests: the cursor in a page goes into the next request. The
 * macro lines at the end name the same structs again, outside the namespace.
 */
#pragma once
// The schemas of the referral and affiliate programme: referral codes and the invite-tap
// claim, the affiliate summary (terms, totals, counts, bank link state, latest activity,
// promo scripts), the code claim, the earnings and payouts pages with their cursors, the
// bank link and promo-script use.
//
// Money is whole cents in 64-bit integers (fields ending in `Cents`): a number with a
// fraction fails the reading, and nothing here converts through floating point. Dates
// stay the service's text. Request bodies, cursors and the referral schemas are closed;
// the other answers ignore keys they do not declare.

#include "service-contract/PelloraAPIContract/Components.h"

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include <QString>

namespace PelloraAPIContract::Components::Schemas {

// MARK: Referrals

struct Referral : S::Value<Referral> {
    // As the caller gives it: not trimmed, same case.
    QString code;
    // The string is the JSON key and the member pointer says where its value lives, so renaming
    // the member leaves the wire format alone while changing the string alters it.
    static constexpr auto coding() { return S::closedObject(S::field("code", &Referral::code)); }
};

// Width and height are whole points while scale may be fractional, hence the double. A screen of
// 390 by 844 points at scale 3 has 1170 by 2532 device pixels; the points are what belongs in the
// first two fields.
struct ReferralClickScreen : S::Value<ReferralClickScreen> {
    std::int64_t width = 0;  // points
    std::int64_t height = 0; // points
    double scale = 0;        // device pixels per point

    static constexpr auto coding()
    {
        using T = ReferralClickScreen;
        // The alias T only shortens the member pointers. It can name the struct here because a
        // member function's body is compiled as if the class were already complete.
        return S::closedObject(S::field("width", &T::width), S::field("height", &T::height),
                               S::field("scale", &T::scale));
    }
};

// The screen is nested as an object of its own under "screen", with its own closed set of keys,
// not flattened into the claim.
struct ReferralClickClaim : S::Value<ReferralClickClaim> {
    ReferralClickScreen screen;
    QString timeZone; // a tz-database name
    QString language; // a language tag

    static constexpr auto coding()
    {
        using T = ReferralClickClaim;
        return S::closedObject(S::field("screen", &T::screen), S::field("timeZone", &T::timeZone),
                               S::field("language", &T::language));
    }
};

// An answer, yet closed like the requests: a key added by the service beside "code" is not ignored
// here, as it would be in the open answers.
struct ReferralClickClaimResult : S::Value<ReferralClickClaimResult> {
    // None is a regular result and means there is no code to use, so test it before passing the
    // value on to a Referral.
    std::optional<QString> code;
    static constexpr auto coding() { return S::closedObject(S::field("code", &ReferralClickClaimResult::code)); }
};

// MARK: Earning rows (shared by the earnings page and the summary's latest activity)

struct AffiliateCommissionRow : S::Value<AffiliateCommissionRow> {
    using KindPayload = S::Constant<"commission">;
    // There is no refunded state: a refund shows in refundedAt, next to whichever of the three
    // states the row has.
    enum class StatePayload { holding, ready, paid };
    // A friend defined inside the class is found only by argument-dependent lookup, through the
    // enum nested in this struct. The parameter is unnamed because its type alone selects the
    // overload.
    friend constexpr auto schemaEnumeration(StatePayload)
    {
        // No enumerators are passed, so the names pair with them by position: holding is 0 and
        // takes "holding", ready is 1, paid is 2. Reordering the enum without reordering this list
        // would swap meanings on the wire.
        return S::enumeration("AffiliateCommissionRow.StatePayload", "holding", "ready", "paid");
    }

    // A constant type, so the member carries no choice: it stands for the fixed text "commission"
    // that marks this row inside a variant.
    KindPayload kind;
    QString id;
    // The braces give the zero enumerator, holding, so a row built in code never has an
    // indeterminate state.
    StatePayload state{};
    QString storeProductId;
    QString earnedAt;
    bool isFirstPayment = false;
    // Whole cents: 1250 stands for 12.50. Divide only when formatting for display.
    std::int64_t commissionAmountCents = 0;
    QString holdingUntil;
    // None while the commission has not been refunded; the clawback row has a field of the same
    // name that is required instead.
    std::optional<QString> refundedAt;
    std::optional<QString> paidOutAt;

    static constexpr auto coding()
    {
        using T = AffiliateCommissionRow;
        return S::openObject(S::field("kind", &T::kind), S::field("id", &T::id), S::field("state", &T::state),
                             S::field("storeProductId", &T::storeProductId), S::field("earnedAt", &T::earnedAt),
                             S::field("isFirstPayment", &T::isFirstPayment),
                             S::field("commissionAmountCents", &T::commissionAmountCents),
                             S::field("holdingUntil", &T::holdingUntil), S::field("refundedAt", &T::refundedAt),
                             S::field("paidOutAt", &T::paidOutAt));
    }
};

// Has its own amount key and no earnedAt, isFirstPayment or holdingUntil, so code that handles
// both kinds of row must visit the variant before it reads the amount or a date.
struct AffiliateClawbackRow : S::Value<AffiliateClawbackRow> {
    using KindPayload = S::Constant<"clawback">;
    // A separate type from the commission's StatePayload although the enumerators match, so the
    // two do not compare or convert without a cast. Keep the lists in step when a state is added.
    enum class StatePayload { holding, ready, paid };
    friend constexpr auto schemaEnumeration(StatePayload)
    {
        return S::enumeration("AffiliateClawbackRow.StatePayload", "holding", "ready", "paid");
    }

    KindPayload kind;
    QString id;
    StatePayload state{};
    QString storeProductId;
    QString refundedAt;
    std::int64_t clawbackAmountCents = 0;
    std::optional<QString> paidOutAt;

    static constexpr auto coding()
    {
        using T = AffiliateClawbackRow;
        return S::openObject(S::field("kind", &T::kind), S::field("id", &T::id), S::field("state", &T::state),
                             S::field("storeProductId", &T::storeProductId), S::field("refundedAt", &T::refundedAt),
                             S::field("clawbackAmountCents", &T::clawbackAmountCents),
                             S::field("paidOutAt", &T::paidOutAt));
    }
};

// A commission or a clawback, chosen by "kind".
struct AffiliateEarningRow : S::Value<AffiliateEarningRow> {
    // A default-constructed variant holds its first alternative, so an AffiliateEarningRow made in
    // code starts as a clawback of 0 cents, not as an empty row.
    std::variant<AffiliateClawbackRow, AffiliateCommissionRow> value;
    // The tags follow the order of the variant's alternatives: "clawback" belongs to index 0 and
    // "commission" to index 1. A row with "kind": "commission" is therefore read as
    // AffiliateCommissionRow. A new kind needs an alternative and a tag at the same position, and
    // the tag must equal that struct's KindPayload.
    static constexpr auto coding() { return S::oneOf(&AffiliateEarningRow::value, "kind", "clawback", "commission"); }
};

// MARK: Summary

struct AffiliateSummaryRequest : S::Value<AffiliateSummaryRequest> {
    // Minutes east of UTC.
    std::optional<std::int64_t> utcOffsetMinutes;
    // East is positive: UTC+2 is 120, UTC+5:30 is 330 and UTC-5 is -300. The opposite sign
    // convention, minutes to add to reach UTC, would shift the day boundaries the wrong way.
    static constexpr auto coding()
    {
        return S::closedObject(S::field("utcOffsetMinutes", &AffiliateSummaryRequest::utcOffsetMinutes));
    }
};

// The four sums are taken as the service gives them; nothing here derives one from another or
// checks that they agree. The dates are optional, so an account without earnings or payouts can
// still be represented.
struct AffiliateTotals : S::Value<AffiliateTotals> {
    std::int64_t earnedCents = 0;
    std::int64_t readyCents = 0;
    std::int64_t holdingCents = 0;
    std::int64_t paidCents = 0;
    std::optional<QString> nextReadyAt;
    std::optional<QString> lastPaidAt;
    std::optional<QString> firstEarnedAt;

    static constexpr auto coding()
    {
        using T = AffiliateTotals;
        return S::openObject(S::field("earnedCents", &T::earnedCents), S::field("readyCents", &T::readyCents),
                             S::field("holdingCents", &T::holdingCents), S::field("paidCents", &T::paidCents),
                             S::field("nextReadyAt", &T::nextReadyAt), S::field("lastPaidAt", &T::lastPaidAt),
                             S::field("firstEarnedAt", &T::firstEarnedAt));
    }
};

// Three plain counters that start at 0; the schema states no relation between them, such as one
// being part of another.
struct AffiliateCounts : S::Value<AffiliateCounts> {
    std::int64_t signups = 0;
    std::int64_t subscribed = 0;
    std::int64_t waitlist = 0;

    static constexpr auto coding()
    {
        using T = AffiliateCounts;
        return S::openObject(S::field("signups", &T::signups), S::field("subscribed", &T::subscribed),
                             S::field("waitlist", &T::waitlist));
    }
};

struct AffiliateBank : S::Value<AffiliateBank> {
    // The first enumerator is also what state{} yields, so an AffiliateBank built in code starts
    // as needsDetails and not as ready.
    enum class StatePayload { needsDetails, verifying, ready };
    friend constexpr auto schemaEnumeration(StatePayload)
    {
        // Here the wire name differs from the enumerator: needsDetails is written "needs_details".
        // The pairing is by position, so the spelling of the C++ name has no influence on the
        // JSON.
        return S::enumeration("AffiliateBank.StatePayload", "needs_details", "verifying", "ready");
    }

    StatePayload state{};
    // Optional whatever the state is: even with ready, check the name and last4 before showing
    // them.
    std::optional<QString> bankName;
    // Text and not a number, so leading zeros survive: "0042" stays "0042".
    std::optional<QString> last4;

    static constexpr auto coding()
    {
        using T = AffiliateBank;
        return S::openObject(S::field("state", &T::state), S::field("bankName", &T::bankName),
                             S::field("last4", &T::last4));
    }
};

// A count of signups for one day and one code. Unlike the two money rows it has no id, so a list
// keyed by id needs another key for these entries, for instance day together with code.
struct AffiliateSignupsActivity : S::Value<AffiliateSignupsActivity> {
    using KindPayload = S::Constant<"signups">;

    KindPayload kind;
    QString day;
    QString code;
    std::int64_t count = 0;

    static constexpr auto coding()
    {
        using T = AffiliateSignupsActivity;
        return S::openObject(S::field("kind", &T::kind), S::field("day", &T::day), S::field("code", &T::code),
                             S::field("count", &T::count));
    }
};

// One entry of the latest activity, chosen by "kind".
struct AffiliateActivity : S::Value<AffiliateActivity> {
    // Uses the same row structs as AffiliateEarningRow, at the same indexes 0 and 1, with signups
    // added at 2. Code that displays a commission or a clawback can serve both lists, although the
    // two wrappers are different types.
    std::variant<AffiliateClawbackRow, AffiliateCommissionRow, AffiliateSignupsActivity> value;
    static constexpr auto coding()
    {
        return S::oneOf(&AffiliateActivity::value, "kind", "clawback", "commission", "signups");
    }
};

// A script with an id; that id is what AffiliateScriptUseRequest needs as its scriptId.
struct AffiliateScript : S::Value<AffiliateScript> {
    QString id;
    QString title;
    QString category;
    QString script;
    QString tip;
    bool isPick = false;
    std::int64_t seconds = 0;
    QString createdAt;

    static constexpr auto coding()
    {
        using T = AffiliateScript;
        return S::openObject(S::field("id", &T::id), S::field("title", &T::title), S::field("category", &T::category),
                             S::field("script", &T::script), S::field("tip", &T::tip),
                             S::field("isPick", &T::isPick), S::field("seconds", &T::seconds),
                             S::field("createdAt", &T::createdAt));
    }
};

// Text only, without an id, so it gives a caller nothing to put into a scriptId.
struct AffiliatePromoScript : S::Value<AffiliatePromoScript> {
    QString title;
    QString script;
    QString tip;

    static constexpr auto coding()
    {
        using T = AffiliatePromoScript;
        return S::openObject(S::field("title", &T::title), S::field("script", &T::script), S::field("tip", &T::tip));
    }
};

// The dashboard: the answer of both the summary and the code claim.
struct AffiliateSummary : S::Value<AffiliateSummary> {
    // Absent while the account has no code.
    std::optional<QString> code;
    // In cents like the other amounts: 5000 is a minimum of 50.00.
    std::int64_t minimumPayoutAmountCents = 0;
    std::int64_t holdingDays = 0;
    // A whole number, so an integer like 20 can be read while 12.5 fails.
    std::int64_t referredFirstMonthBonusPercent = 0;
    std::optional<QString> nextPayoutDate;
    AffiliateTotals totals;
    AffiliateCounts counts;
    // Two levels of absence: none here means no bank object at all, while a present one may still
    // be in needsDetails.
    std::optional<AffiliateBank> bank;
    // Mixed kinds in one list, in the order received; nothing here sorts it.
    std::vector<AffiliateActivity> latest;
    std::vector<AffiliateScript> scripts;
    std::optional<AffiliatePromoScript> promoScript;

    static constexpr auto coding()
    {
        using T = AffiliateSummary;
        // An open object, so the service can add dashboard keys without breaking this reader. A
        // key renamed by the service is a different matter: the new name is ignored and the value
        // under the old one is missing.
        return S::openObject(S::field("code", &T::code),
                             S::field("minimumPayoutAmountCents", &T::minimumPayoutAmountCents),
                             S::field("holdingDays", &T::holdingDays),
                             S::field("referredFirstMonthBonusPercent", &T::referredFirstMonthBonusPercent),
                             S::field("nextPayoutDate", &T::nextPayoutDate), S::field("totals", &T::totals),
                             S::field("counts", &T::counts), S::field("bank", &T::bank),
                             S::field("latest", &T::latest), S::field("scripts", &T::scripts),
                             S::field("promoScript", &T::promoScript));
    }
};

// MARK: Code claim

struct AffiliateCodeRequest : S::Value<AffiliateCodeRequest> {
    QString code;
    // Carried here too because the code claim answers with a full summary, just as
    // AffiliateSummaryRequest does.
    std::optional<std::int64_t> utcOffsetMinutes;

    static constexpr auto coding()
    {
        return S::closedObject(S::field("code", &AffiliateCodeRequest::code),
                               S::field("utcOffsetMinutes", &AffiliateCodeRequest::utcOffsetMinutes));
    }
};

// MARK: Earnings page

// Opaque: sent back exactly as received.
struct AffiliateEarningsCursor : S::Value<AffiliateEarningsCursor> {
    QString at;
    QString id;
    static constexpr auto coding()
    {
        // Closed although it arrives inside an open page: an ignored extra key would be lost when
        // the cursor is sent back, and the cursor would no longer match what was received.
        return S::closedObject(S::field("at", &AffiliateEarningsCursor::at), S::field("id", &AffiliateEarningsCursor::id));
    }
};

struct AffiliateEarningsRequest : S::Value<AffiliateEarningsRequest> {
    enum class StatePayload { holding, ready, paid };
    friend constexpr auto schemaEnumeration(StatePayload)
    {
        return S::enumeration("AffiliateEarningsRequest.StatePayload", "holding", "ready", "paid");
    }

    // Required, with holding as the value if a caller leaves it alone, so set it explicitly for
    // the ready or paid list.
    StatePayload state{};
    // None asks for the first page.
    std::optional<AffiliateEarningsCursor> cursor;

    static constexpr auto coding()
    {
        return S::closedObject(S::field("state", &AffiliateEarningsRequest::state),
                               S::field("cursor", &AffiliateEarningsRequest::cursor));
    }
};

// To read the whole list, send a request without a cursor, then copy next into the cursor of the
// following request and repeat until next is none. The cursor holds only at and id, so the state
// must be given again in the following request. End the loop on next, not on an empty earnings
// list.
struct AffiliateEarningsPage : S::Value<AffiliateEarningsPage> {
    std::vector<AffiliateEarningRow> earnings;
    // None on the last page.
    std::optional<AffiliateEarningsCursor> next;

    static constexpr auto coding()
    {
        return S::openObject(S::field("earnings", &AffiliateEarningsPage::earnings),
                             S::field("next", &AffiliateEarningsPage::next));
    }
};

// MARK: Payouts page

struct AffiliatePayoutsCursor : S::Value<AffiliatePayoutsCursor> {
    QString at;
    QString id;
    static constexpr auto coding()
    {
        return S::closedObject(S::field("at", &AffiliatePayoutsCursor::at), S::field("id", &AffiliatePayoutsCursor::id));
    }
};

// The only key is the optional cursor, so a first request carries no choice by the caller.
struct AffiliatePayoutsRequest : S::Value<AffiliatePayoutsRequest> {
    std::optional<AffiliatePayoutsCursor> cursor;
    static constexpr auto coding() { return S::closedObject(S::field("cursor", &AffiliatePayoutsRequest::cursor)); }
};

// Has no state enum: a payout that is not yet paid out is recognised by paidOutAt being none,
// while createdAt is present either way.
struct AffiliatePayout : S::Value<AffiliatePayout> {
    QString id;
    std::int64_t amountCents = 0;
    QString createdAt;
    std::optional<QString> paidOutAt;

    static constexpr auto coding()
    {
        using T = AffiliatePayout;
        return S::openObject(S::field("id", &T::id), S::field("amountCents", &T::amountCents),
                             S::field("createdAt", &T::createdAt), S::field("paidOutAt", &T::paidOutAt));
    }
};

// Followed page by page in the same way as the earnings: next becomes the cursor of the next
// AffiliatePayoutsRequest, and none ends the list.
struct AffiliatePayoutsPage : S::Value<AffiliatePayoutsPage> {
    std::vector<AffiliatePayout> payouts;
    std::optional<AffiliatePayoutsCursor> next;

    static constexpr auto coding()
    {
        return S::openObject(S::field("payouts", &AffiliatePayoutsPage::payouts),
                             S::field("next", &AffiliatePayoutsPage::next));
    }
};

// MARK: Bank link and script use

struct AffiliateBankLink : S::Value<AffiliateBankLink> {
    // Not checked as a URL here; the affiliate client accepts only https.
    QString url;
    static constexpr auto coding() { return S::openObject(S::field("url", &AffiliateBankLink::url)); }
};

// Names one script by the id from the summary's scripts and says what was done with it. Both keys
// are required, and action starts as copy, so a recording must be set explicitly.
struct AffiliateScriptUseRequest : S::Value<AffiliateScriptUseRequest> {
    enum class ActionPayload { copy, record };
    friend constexpr auto schemaEnumeration(ActionPayload)
    {
        return S::enumeration("AffiliateScriptUseRequest.ActionPayload", "copy", "record");
    }

    QString scriptId;
    ActionPayload action{};

    static constexpr auto coding()
    {
        return S::closedObject(S::field("scriptId", &AffiliateScriptUseRequest::scriptId),
                               S::field("action", &AffiliateScriptUseRequest::action));
    }
};

} // namespace PelloraAPIContract::Components::Schemas

// One line per schema struct above, in the order of declaration, with full names because the
// namespace is closed by now. A struct added above needs its line here too, to be treated like the
// rest.
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::Referral);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ReferralClickScreen);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ReferralClickClaim);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::ReferralClickClaimResult);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::AffiliateCommissionRow);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::AffiliateClawbackRow);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::AffiliateEarningRow);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::AffiliateSummaryRequest);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::AffiliateTotals);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::AffiliateCounts);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::AffiliateBank);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::AffiliateSignupsActivity);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::AffiliateActivity);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::AffiliateScript);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::AffiliatePromoScript);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::AffiliateSummary);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::AffiliateCodeRequest);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::AffiliateEarningsCursor);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::AffiliateEarningsRequest);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::AffiliateEarningsPage);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::AffiliatePayoutsCursor);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::AffiliatePayoutsRequest);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::AffiliatePayout);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::AffiliatePayoutsPage);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::AffiliateBankLink);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::AffiliateScriptUseRequest);
