#pragma once
// The contract's namespaces and the schemas of its core: the error envelope and its
// codes, the common schemas, and the session, sign-in, push-device, account-deletion
// and bootstrap bodies. Each schema states its shape once (SchemaCoding); the endpoint
// families add theirs in files of their own under the same namespace.

#include "service-contract/PelloraAPIContract/CaptionLookSchemas.h"
#include "service-contract/SchemaCoding/SchemaCoding.h"

#include <cstdint>
#include <optional>

#include <QString>

namespace PelloraAPIContract {

// The contract names no server: the origin comes from the application.
namespace Servers {
}

namespace Components {

// The contract shares no parameters, request bodies, answers or headers between operations.
namespace Parameters {
}
namespace RequestBodies {
}
namespace Responses {
}
namespace Headers {
}

namespace Schemas {

namespace S = SchemaCoding;

// MARK: Error envelope

// The body of every failure answer. `code` is plain text, so a code this client does not
// know still reads; `resetsAt` is a service date text (when a usage limit lifts).
struct APIError : S::Value<APIError> {
    struct _ErrorPayload : S::Value<_ErrorPayload> {
        QString code;
        std::optional<QString> resetsAt;

        static constexpr auto coding()
        {
            using T = _ErrorPayload;
            return S::openObject(S::field("code", &T::code), S::field("resetsAt", &T::resetsAt));
        }
    };

    _ErrorPayload error;

    static constexpr auto coding() { return S::openObject(S::field("error", &APIError::error)); }
};

// The catalogue of the service's error codes, in the service's order.
enum class APIErrorCode {
    invalidBody, invalidRequest, invalidEvent, invalidPart,
    invalidScreenshot, invalidImage, invalidAudio, invalidProject,
    invalidFrames, invalidStrip, invalidReferralCode, invalidStaffIdentity,
    invalidDefinition, promptBlocked, productIncomplete, signedOut,
    identityRejected, invalidSignature, unauthorized, linkInvalid,
    originNotAllowed, scopeMismatch, godModeRequired, impersonationForbidden,
    botCheckFailed, notFound, projectNotFound, tagNotFound,
    clipsNotFound, referenceNotFound, referralCodeUnknown, referralOwnerNotFound,
    affiliateNotFound, affiliateScriptNotFound, feedbackNotFound, accountNotFound,
    methodNotAllowed, appleReauthenticationRequired, idTaken, tagExists,
    limitReached, uploadIncomplete, clipNotReady, referenceNotReady,
    referencePartUnavailable, editBusy, editChanged, alreadyAdmin,
    referralCodeTaken, referralOwnerHasCode, referralCodeDisabled, affiliateNoCode,
    affiliatePayoutPreviewChanged, affiliateStripeBalanceShort, affiliateScriptsFull, affiliateScriptsChanged,
    frameworkChanged, productChanged, scriptChanged, versionConflict,
    syncFeedChanged, supportConflict, feedbackConflict, uploadGone,
    clipDeleted, overlayDeleted, referenceDeleted, bodyTooLarge,
    rateLimited, dailyLimit, apiUnavailable, databaseNotConfigured,
    databaseUnavailable, authNotConfigured, webSignInNotConfigured, authUnavailable,
    appleNotConfigured, appleUnavailable, stripeUnavailable, affiliatesNotConfigured,
    mediaNotConfigured, storageUnavailable, editsNotConfigured, modelsNotConfigured,
    modelsUnavailable, scriptsNotConfigured, spendingPaused, opsNotConfigured,
    supportNotConfigured, supportUnavailable, feedbackUnavailable, signupsNotConfigured,
    botCheckUnavailable, emailNotConfigured, emailUnavailable, bootstrapNotConfigured,
};

constexpr auto schemaEnumeration(APIErrorCode)
{
    return SchemaCoding::enumeration(
        "APIErrorCode",
        "invalid_body", "invalid_request", "invalid_event", "invalid_part", "invalid_screenshot", "invalid_image",
        "invalid_audio", "invalid_project", "invalid_frames", "invalid_strip", "invalid_referral_code",
        "invalid_staff_identity", "invalid_definition", "prompt_blocked", "product_incomplete", "signed_out",
        "identity_rejected", "invalid_signature", "unauthorized", "link_invalid", "origin_not_allowed",
        "scope_mismatch", "god_mode_required", "impersonation_forbidden", "bot_check_failed", "not_found",
        "project_not_found", "tag_not_found", "clips_not_found", "reference_not_found", "referral_code_unknown",
        "referral_owner_not_found", "affiliate_not_found", "affiliate_script_not_found", "feedback_not_found",
        "account_not_found", "method_not_allowed", "apple_reauthentication_required", "id_taken", "tag_exists",
        "limit_reached", "upload_incomplete", "clip_not_ready", "reference_not_ready",
        "reference_part_unavailable", "edit_busy", "edit_changed", "already_admin", "referral_code_taken",
        "referral_owner_has_code", "referral_code_disabled", "affiliate_no_code",
        "affiliate_payout_preview_changed", "affiliate_stripe_balance_short", "affiliate_scripts_full",
        "affiliate_scripts_changed", "framework_changed", "product_changed", "script_changed", "version_conflict",
        "sync_feed_changed", "support_conflict", "feedback_conflict", "upload_gone", "clip_deleted",
        "overlay_deleted", "reference_deleted", "body_too_large", "rate_limited", "daily_limit", "api_unavailable",
        "database_not_configured", "database_unavailable", "auth_not_configured", "web_sign_in_not_configured",
        "auth_unavailable", "apple_not_configured", "apple_unavailable", "stripe_unavailable",
        "affiliates_not_configured", "media_not_configured", "storage_unavailable", "edits_not_configured",
        "models_not_configured", "models_unavailable", "scripts_not_configured", "spending_paused",
        "ops_not_configured", "support_not_configured", "support_unavailable", "feedback_unavailable",
        "signups_not_configured", "bot_check_unavailable", "email_not_configured", "email_unavailable",
        "bootstrap_not_configured");
}

// MARK: Common schemas

struct Health : S::Value<Health> {
    bool ok = false;
    static constexpr auto coding() { return S::openObject(S::field("ok", &Health::ok)); }
};

struct OkResult : S::Value<OkResult> {
    bool ok = false;
    static constexpr auto coding() { return S::openObject(S::field("ok", &OkResult::ok)); }
};

// The empty JSON object; any key fails the reading.
struct Empty : S::Value<Empty> {
    static constexpr auto coding() { return S::closedObject(); }
};

// The position in a paged list; both texts are opaque and sent back as received.
struct PageCursor : S::Value<PageCursor> {
    QString createdAt;
    QString id;

    static constexpr auto coding()
    {
        return S::closedObject(S::field("createdAt", &PageCursor::createdAt), S::field("id", &PageCursor::id));
    }
};

// MARK: Session and impersonation

struct Impersonate : S::Value<Impersonate> {
    QString accountId;
    static constexpr auto coding() { return S::closedObject(S::field("accountId", &Impersonate::accountId)); }
};

struct Session : S::Value<Session> {
    QString token;
    // As the service wrote it; not read as a date here.
    QString expiresAt;

    static constexpr auto coding()
    {
        return S::openObject(S::field("token", &Session::token), S::field("expiresAt", &Session::expiresAt));
    }
};

struct IdRequest : S::Value<IdRequest> {
    QString id;
    static constexpr auto coding() { return S::closedObject(S::field("id", &IdRequest::id)); }
};

// MARK: Account

// The account record. Its caption look reads as a caption look: a look that is not one
// (an unknown animation, a fractional word count, a number) fails the whole record.
struct Account : S::Value<Account> {
    QString id;
    std::optional<CaptionLook> captionLook;
    QString createdAt;
    bool admin = false;
    std::optional<QString> firstName;
    bool onboarded = false;
    bool visualSearchOnUpload = false;

    static constexpr auto coding()
    {
        using T = Account;
        return S::openObject(S::field("id", &T::id), S::field("captionLook", &T::captionLook),
                             S::field("createdAt", &T::createdAt), S::field("admin", &T::admin),
                             S::field("firstName", &T::firstName), S::field("onboarded", &T::onboarded),
                             S::field("visualSearchOnUpload", &T::visualSearchOnUpload));
    }
};

// MARK: Sign-in and sign-out

struct SignInWithApple : S::Value<SignInWithApple> {
    QString identityToken;
    QString nonce;
    std::optional<QString> givenName;

    static constexpr auto coding()
    {
        using T = SignInWithApple;
        return S::closedObject(S::field("identityToken", &T::identityToken), S::field("nonce", &T::nonce),
                               S::field("givenName", &T::givenName));
    }
};

struct AppleTicket : S::Value<AppleTicket> {
    QString ticket;
    QString verifier;
    QString nonce;

    static constexpr auto coding()
    {
        using T = AppleTicket;
        return S::closedObject(S::field("ticket", &T::ticket), S::field("verifier", &T::verifier),
                               S::field("nonce", &T::nonce));
    }
};

struct SignedIn : S::Value<SignedIn> {
    Session session;
    Account account;

    static constexpr auto coding()
    {
        return S::openObject(S::field("session", &SignedIn::session), S::field("account", &SignedIn::account));
    }
};

// MARK: Push device and account deletion

struct PushDevice : S::Value<PushDevice> {
    // The token's bytes as lower-case hexadecimal.
    QString token;
    bool sandbox = false;

    static constexpr auto coding()
    {
        return S::closedObject(S::field("token", &PushDevice::token), S::field("sandbox", &PushDevice::sandbox));
    }
};

struct DeleteAccount : S::Value<DeleteAccount> {
    std::optional<QString> authorizationCode;
    std::optional<AppleTicket> appleTicket;

    static constexpr auto coding()
    {
        return S::closedObject(S::field("authorizationCode", &DeleteAccount::authorizationCode),
                               S::field("appleTicket", &DeleteAccount::appleTicket));
    }
};

// MARK: Bootstrap

struct UpgradePolicy : S::Value<UpgradePolicy> {
    std::optional<QString> minimumVersion;
    std::optional<QString> latestVersion;
    QString appStoreUrl;

    static constexpr auto coding()
    {
        using T = UpgradePolicy;
        return S::openObject(S::field("minimumVersion", &T::minimumVersion),
                             S::field("latestVersion", &T::latestVersion), S::field("appStoreUrl", &T::appStoreUrl));
    }
};

struct Bootstrap : S::Value<Bootstrap> {
    std::optional<UpgradePolicy> upgrade;
    static constexpr auto coding() { return S::openObject(S::field("upgrade", &Bootstrap::upgrade)); }
};

} // namespace Schemas

} // namespace Components

} // namespace PelloraAPIContract

SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::APIError);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::Health);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::OkResult);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::Empty);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::PageCursor);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::Impersonate);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::Session);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::IdRequest);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::Account);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::SignInWithApple);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::AppleTicket);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::SignedIn);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::PushDevice);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::DeleteAccount);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::UpgradePolicy);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::Bootstrap);
