#pragma once
// The schemas of the account and support endpoints: the onboarding answers and their
// eight answer enumerations, the account traits (the same answers, each optional, with
// enumerations of their own), the caption-look and visual-search settings, support
// messages and beta or web feedback. The account record itself is in Components.h.
//
// Request bodies are closed (an unknown key fails the reading); the traits and the
// feedback receipt are open. The support receipt is closed although it is an answer.
// Enumerations have no fallback case: an unknown word fails the whole body.

#include "service-contract/PelloraAPIContract/Components.h"

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

namespace PelloraAPIContract::Components::Schemas {

// MARK: Onboarding answers

// The eight answers; every key is required and written, "platforms" even when empty.
struct Onboarding : S::Value<Onboarding> {
    // Two overlapping sets of bands (the first six and the last five), all valid.
    enum class AgeBandPayload { under18, _1822, _2225, _2530, _3045, _45Plus, under25, _2534, _3544, _4554, _55Plus };
    friend constexpr auto schemaEnumeration(AgeBandPayload)
    {
        return S::enumeration("Onboarding.AgeBandPayload", "under_18", "18_22", "22_25", "25_30", "30_45", "45_plus",
                              "under_25", "25_34", "35_44", "45_54", "55_plus");
    }
    enum class GenderPayload { woman, man, nonBinary, preferNot };
    friend constexpr auto schemaEnumeration(GenderPayload)
    {
        return S::enumeration("Onboarding.GenderPayload", "woman", "man", "non_binary", "prefer_not");
    }
    enum class UgcExperiencePayload { notStarted, under3Months, _3To12Months, _1To2Years, over2Years };
    friend constexpr auto schemaEnumeration(UgcExperiencePayload)
    {
        return S::enumeration("Onboarding.UgcExperiencePayload", "not_started", "under_3_months", "3_to_12_months",
                              "1_to_2_years", "over_2_years");
    }
    enum class PlatformsPayloadPayload { tiktokShop, trybe, sideshift, freelanceUgc, other };
    friend constexpr auto schemaEnumeration(PlatformsPayloadPayload)
    {
        return S::enumeration("Onboarding.PlatformsPayloadPayload", "tiktok_shop", "trybe", "sideshift",
                              "freelance_ugc", "other");
    }
    enum class WeeklyVideosPayload { none, _1To2, _3To5, _6To10, _11To20, over20 };
    friend constexpr auto schemaEnumeration(WeeklyVideosPayload)
    {
        return S::enumeration("Onboarding.WeeklyVideosPayload", "none", "1_to_2", "3_to_5", "6_to_10", "11_to_20",
                              "over_20");
    }
    enum class CurrentMonthlyIncomePayload {
        none, under500, _500To1k, _1kTo3k, _3kTo5k, _5kTo10k, _10kTo50k, _50kTo100k, over100k
    };
    friend constexpr auto schemaEnumeration(CurrentMonthlyIncomePayload)
    {
        return S::enumeration("Onboarding.CurrentMonthlyIncomePayload", "none", "under_500", "500_to_1k", "1k_to_3k",
                              "3k_to_5k", "5k_to_10k", "10k_to_50k", "50k_to_100k", "over_100k");
    }
    // The upper six bands of the current income: no "none", "under_500" or "500_to_1k".
    enum class TargetMonthlyIncomePayload { _1kTo3k, _3kTo5k, _5kTo10k, _10kTo50k, _50kTo100k, over100k };
    friend constexpr auto schemaEnumeration(TargetMonthlyIncomePayload)
    {
        return S::enumeration("Onboarding.TargetMonthlyIncomePayload", "1k_to_3k", "3k_to_5k", "5k_to_10k",
                              "10k_to_50k", "50k_to_100k", "over_100k");
    }
    enum class DiscoverySourcePayload { appStore, instagram, tiktok, aiAssistant, friend_, agency, creatorCommunity, other };
    friend constexpr auto schemaEnumeration(DiscoverySourcePayload)
    {
        return S::enumeration("Onboarding.DiscoverySourcePayload", "app_store", "instagram", "tiktok", "ai_assistant",
                              "friend", "agency", "creator_community", "other");
    }

    AgeBandPayload ageBand{};
    GenderPayload gender{};
    UgcExperiencePayload ugcExperience{};
    std::vector<PlatformsPayloadPayload> platforms;
    WeeklyVideosPayload weeklyVideos{};
    CurrentMonthlyIncomePayload currentMonthlyIncome{};
    TargetMonthlyIncomePayload targetMonthlyIncome{};
    DiscoverySourcePayload discoverySource{};

    static constexpr auto coding()
    {
        using T = Onboarding;
        return S::closedObject(S::field("ageBand", &T::ageBand), S::field("gender", &T::gender),
                               S::field("ugcExperience", &T::ugcExperience), S::field("platforms", &T::platforms),
                               S::field("weeklyVideos", &T::weeklyVideos),
                               S::field("currentMonthlyIncome", &T::currentMonthlyIncome),
                               S::field("targetMonthlyIncome", &T::targetMonthlyIncome),
                               S::field("discoverySource", &T::discoverySource));
    }
};

// MARK: Account traits

// What the service knows of the user beyond the account record. Lenient about keys,
// strict about values. The answer enumerations are types of their own with the same
// words as the onboarding's; a value passes between them by its raw string.
struct AccountTraits : S::Value<AccountTraits> {
    enum class AgeBandPayload { under18, _1822, _2225, _2530, _3045, _45Plus, under25, _2534, _3544, _4554, _55Plus };
    friend constexpr auto schemaEnumeration(AgeBandPayload)
    {
        return S::enumeration("AccountTraits.AgeBandPayload", "under_18", "18_22", "22_25", "25_30", "30_45",
                              "45_plus", "under_25", "25_34", "35_44", "45_54", "55_plus");
    }
    enum class GenderPayload { woman, man, nonBinary, preferNot };
    friend constexpr auto schemaEnumeration(GenderPayload)
    {
        return S::enumeration("AccountTraits.GenderPayload", "woman", "man", "non_binary", "prefer_not");
    }
    enum class UgcExperiencePayload { notStarted, under3Months, _3To12Months, _1To2Years, over2Years };
    friend constexpr auto schemaEnumeration(UgcExperiencePayload)
    {
        return S::enumeration("AccountTraits.UgcExperiencePayload", "not_started", "under_3_months",
                              "3_to_12_months", "1_to_2_years", "over_2_years");
    }
    enum class PlatformsPayloadPayload { tiktokShop, trybe, sideshift, freelanceUgc, other };
    friend constexpr auto schemaEnumeration(PlatformsPayloadPayload)
    {
        return S::enumeration("AccountTraits.PlatformsPayloadPayload", "tiktok_shop", "trybe", "sideshift",
                              "freelance_ugc", "other");
    }
    enum class WeeklyVideosPayload { none, _1To2, _3To5, _6To10, _11To20, over20 };
    friend constexpr auto schemaEnumeration(WeeklyVideosPayload)
    {
        return S::enumeration("AccountTraits.WeeklyVideosPayload", "none", "1_to_2", "3_to_5", "6_to_10",
                              "11_to_20", "over_20");
    }
    enum class CurrentMonthlyIncomePayload {
        none, under500, _500To1k, _1kTo3k, _3kTo5k, _5kTo10k, _10kTo50k, _50kTo100k, over100k
    };
    friend constexpr auto schemaEnumeration(CurrentMonthlyIncomePayload)
    {
        return S::enumeration("AccountTraits.CurrentMonthlyIncomePayload", "none", "under_500", "500_to_1k",
                              "1k_to_3k", "3k_to_5k", "5k_to_10k", "10k_to_50k", "50k_to_100k", "over_100k");
    }
    enum class TargetMonthlyIncomePayload { _1kTo3k, _3kTo5k, _5kTo10k, _10kTo50k, _50kTo100k, over100k };
    friend constexpr auto schemaEnumeration(TargetMonthlyIncomePayload)
    {
        return S::enumeration("AccountTraits.TargetMonthlyIncomePayload", "1k_to_3k", "3k_to_5k", "5k_to_10k",
                              "10k_to_50k", "50k_to_100k", "over_100k");
    }
    enum class DiscoverySourcePayload { appStore, instagram, tiktok, aiAssistant, friend_, agency, creatorCommunity, other };
    friend constexpr auto schemaEnumeration(DiscoverySourcePayload)
    {
        return S::enumeration("AccountTraits.DiscoverySourcePayload", "app_store", "instagram", "tiktok",
                              "ai_assistant", "friend", "agency", "creator_community", "other");
    }

    std::optional<AgeBandPayload> ageBand;
    std::optional<GenderPayload> gender;
    std::optional<UgcExperiencePayload> ugcExperience;
    // An empty list is a value, distinct from an absent one.
    std::optional<std::vector<PlatformsPayloadPayload>> platforms;
    std::optional<WeeklyVideosPayload> weeklyVideos;
    std::optional<CurrentMonthlyIncomePayload> currentMonthlyIncome;
    std::optional<TargetMonthlyIncomePayload> targetMonthlyIncome;
    std::optional<DiscoverySourcePayload> discoverySource;
    // The date-times are carried as the service wrote them.
    std::optional<QString> onboardedAt;
    QString createdAt;
    std::int64_t editCount = 0;
    std::optional<QString> lastEditAt;
    std::int64_t takeCount = 0;
    bool referred = false;

    static constexpr auto coding()
    {
        using T = AccountTraits;
        return S::openObject(S::field("ageBand", &T::ageBand), S::field("gender", &T::gender),
                             S::field("ugcExperience", &T::ugcExperience), S::field("platforms", &T::platforms),
                             S::field("weeklyVideos", &T::weeklyVideos),
                             S::field("currentMonthlyIncome", &T::currentMonthlyIncome),
                             S::field("targetMonthlyIncome", &T::targetMonthlyIncome),
                             S::field("discoverySource", &T::discoverySource),
                             S::field("onboardedAt", &T::onboardedAt), S::field("createdAt", &T::createdAt),
                             S::field("editCount", &T::editCount), S::field("lastEditAt", &T::lastEditAt),
                             S::field("takeCount", &T::takeCount), S::field("referred", &T::referred));
    }
};

// MARK: Settings

// The caption look as the account record carries it; without one the body is the empty
// object. A look that is not one fails the whole body.
struct SetCaptionLook : S::Value<SetCaptionLook> {
    std::optional<CaptionLook> look;
    static constexpr auto coding() { return S::closedObject(S::field("look", &SetCaptionLook::look)); }
};

struct SetVisualSearch : S::Value<SetVisualSearch> {
    bool onUpload = false;
    static constexpr auto coding() { return S::closedObject(S::field("onUpload", &SetVisualSearch::onUpload)); }
};

// MARK: Support messages

struct SupportMessage : S::Value<SupportMessage> {
    // Facts about the client. Also the metadata of the draft the application keeps.
    struct MetadataPayload : S::Value<MetadataPayload> {
        enum class PlatformPayload { ios, android, web, macos };
        friend constexpr auto schemaEnumeration(PlatformPayload)
        {
            return S::enumeration("SupportMessage.MetadataPayload.PlatformPayload", "ios", "android", "web", "macos");
        }

        QString appVersion;
        QString build;
        // Major and minor joined by ".", then "." and the patch when it is not 0.
        QString osVersion;
        std::optional<PlatformPayload> platform;

        static constexpr auto coding()
        {
            using T = MetadataPayload;
            return S::closedObject(S::field("appVersion", &T::appVersion), S::field("build", &T::build),
                                   S::field("osVersion", &T::osVersion), S::field("platform", &T::platform));
        }
    };

    // The same for every send of one message: a lower-case UUID.
    QString submissionId;
    QString message;
    // As the user typed it; personal data, never logged.
    QString replyEmail;
    MetadataPayload metadata;

    static constexpr auto coding()
    {
        using T = SupportMessage;
        return S::closedObject(S::field("submissionId", &T::submissionId), S::field("message", &T::message),
                               S::field("replyEmail", &T::replyEmail), S::field("metadata", &T::metadata));
    }
};

struct SupportAccepted : S::Value<SupportAccepted> {
    QString submissionId;
    QString threadId;
    QString acceptedAt;

    static constexpr auto coding()
    {
        using T = SupportAccepted;
        return S::closedObject(S::field("submissionId", &T::submissionId), S::field("threadId", &T::threadId),
                               S::field("acceptedAt", &T::acceptedAt));
    }
};

// MARK: Feedback

// The edit the tester was looking at.
struct BetaFeedbackEdit : S::Value<BetaFeedbackEdit> {
    QString editId;
    std::optional<std::int64_t> versionNumber;
    double playheadSeconds = 0;

    static constexpr auto coding()
    {
        using T = BetaFeedbackEdit;
        return S::closedObject(S::field("editId", &T::editId), S::field("versionNumber", &T::versionNumber),
                               S::field("playheadSeconds", &T::playheadSeconds));
    }
};

struct BetaFeedback : S::Value<BetaFeedback> {
    enum class PlatformPayload { ios, mac };
    friend constexpr auto schemaEnumeration(PlatformPayload)
    {
        return S::enumeration("BetaFeedback.PlatformPayload", "ios", "mac");
    }
    enum class BuildChannelPayload { appStore, testflight, directDownload, creator };
    friend constexpr auto schemaEnumeration(BuildChannelPayload)
    {
        return S::enumeration("BetaFeedback.BuildChannelPayload", "app_store", "testflight", "direct_download",
                              "creator");
    }

    QString feedbackId;
    QString note;
    QString appVersion;
    QString buildNumber;
    std::optional<PlatformPayload> platform;
    QString deviceModel;
    QString osVersion;
    std::optional<BuildChannelPayload> buildChannel;
    std::optional<BetaFeedbackEdit> edit;
    // A JPEG as standard base64 text.
    std::optional<QString> screenshot;

    static constexpr auto coding()
    {
        using T = BetaFeedback;
        return S::closedObject(S::field("feedbackId", &T::feedbackId), S::field("note", &T::note),
                               S::field("appVersion", &T::appVersion), S::field("buildNumber", &T::buildNumber),
                               S::field("platform", &T::platform), S::field("deviceModel", &T::deviceModel),
                               S::field("osVersion", &T::osVersion), S::field("buildChannel", &T::buildChannel),
                               S::field("edit", &T::edit), S::field("screenshot", &T::screenshot));
    }
};

// Feedback from the service's web client; the application never builds one.
struct WebFeedback : S::Value<WebFeedback> {
    QString feedbackId;
    QString note;
    QString buildId;
    QString browser;
    std::optional<BetaFeedbackEdit> edit;
    std::optional<QString> screenshot;

    static constexpr auto coding()
    {
        using T = WebFeedback;
        return S::closedObject(S::field("feedbackId", &T::feedbackId), S::field("note", &T::note),
                               S::field("buildId", &T::buildId), S::field("browser", &T::browser),
                               S::field("edit", &T::edit), S::field("screenshot", &T::screenshot));
    }
};

// Either record, written as that record's own object. A value with neither cannot be
// written: building such a request fails and nothing is sent.
struct Feedback : S::Value<Feedback> {
    std::optional<BetaFeedback> value1;
    std::optional<WebFeedback> value2;
    static constexpr auto coding() { return S::anyOf(&Feedback::value1, &Feedback::value2); }
};

struct FeedbackAccepted : S::Value<FeedbackAccepted> {
    QString feedbackId;
    QString acceptedAt;

    static constexpr auto coding()
    {
        return S::openObject(S::field("feedbackId", &FeedbackAccepted::feedbackId),
                             S::field("acceptedAt", &FeedbackAccepted::acceptedAt));
    }
};

} // namespace PelloraAPIContract::Components::Schemas

SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::Onboarding);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::AccountTraits);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::SetCaptionLook);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::SetVisualSearch);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::SupportMessage);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::SupportAccepted);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::BetaFeedbackEdit);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::BetaFeedback);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::WebFeedback);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::Feedback);
SCHEMA_CODING_EXTERN(PelloraAPIContract::Components::Schemas::FeedbackAccepted);
