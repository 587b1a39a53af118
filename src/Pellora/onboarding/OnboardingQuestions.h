#pragma once
// The onboarding questionnaire as values: the eight questions in their order, the kind of
// answer each takes, the choices offered (text, emoji and the wire value behind each),
// the answers gathered so far and the one Onboarding body they become, and the steps of
// the flow (the questions, then the optional referral-code step). Nothing here holds
// state except the discovery order, shuffled once per process.
//
//   OnboardingAnswers answers;
//   answers.choose(OnboardingAnswer(Onboarding::PlatformsPayloadPayload::trybe));
//   if (auto body = answers.onboarding()) co_await client->save(*body);
//
// Values, any thread, except OnboardingChoiceOrder::shared() (main thread, first use).
// Answers of two different payload enumerations convert by raw value only.

#include "service-contract/PelloraAPIContract/AccountSchemas.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace Pellora {

using OnboardingBody = PelloraAPIContract::Components::Schemas::Onboarding;

enum class OnboardingQuestion { ugcExperience, platforms, weeklyVideos, currentIncome, targetIncome, ageBand, gender, discovery };

namespace OnboardingQuestions {
// The eight questions in the order they are asked.
const std::array<OnboardingQuestion, 8>& allCases();
QString title(OnboardingQuestion question);
std::optional<QString> hint(OnboardingQuestion question);
} // namespace OnboardingQuestions

// One answer to one question: the payload of the matching field of the body. The
// alternatives are in question order, so index() is the question's.
struct OnboardingAnswer {
    using Value = std::variant<OnboardingBody::UgcExperiencePayload, OnboardingBody::PlatformsPayloadPayload,
                               OnboardingBody::WeeklyVideosPayload, OnboardingBody::CurrentMonthlyIncomePayload,
                               OnboardingBody::TargetMonthlyIncomePayload, OnboardingBody::AgeBandPayload,
                               OnboardingBody::GenderPayload, OnboardingBody::DiscoverySourcePayload>;

    template <class Payload>
        requires std::is_constructible_v<Value, Payload>
    explicit OnboardingAnswer(Payload payload) : value(payload)
    {
    }

    Value value;

    OnboardingQuestion question() const { return OnboardingQuestion(value.index()); }
    // The wire word of the payload ("tiktok_shop").
    QString rawValue() const;

    bool operator==(const OnboardingAnswer&) const = default;
};

struct OnboardingChoice {
    OnboardingAnswer answer;
    QString title;
    QString emoji;

    static OnboardingChoice forUgcExperience(OnboardingBody::UgcExperiencePayload value);
    static OnboardingChoice forPlatform(OnboardingBody::PlatformsPayloadPayload value);
    static OnboardingChoice forWeeklyVideos(OnboardingBody::WeeklyVideosPayload value);
    static OnboardingChoice forCurrentIncome(OnboardingBody::CurrentMonthlyIncomePayload value);
    static OnboardingChoice forTargetIncome(OnboardingBody::TargetMonthlyIncomePayload value);
    // Also the texts the profile pages name kept bands and genders with, including those
    // the onboarding does not offer.
    static OnboardingChoice forAgeBand(OnboardingBody::AgeBandPayload value);
    static OnboardingChoice forGender(OnboardingBody::GenderPayload value);
    static OnboardingChoice forDiscovery(OnboardingBody::DiscoverySourcePayload value);
    // The choice of any answer.
    static OnboardingChoice of(const OnboardingAnswer& answer);

    bool operator==(const OnboardingChoice&) const = default;
};

namespace OnboardingQuestions {
// The choices of a question in declaration order; for age and gender the offered ones
// of the script profile, carried over by raw value. Discovery is unshuffled here.
std::vector<OnboardingChoice> choices(OnboardingQuestion question);
} // namespace OnboardingQuestions

struct OnboardingAnswers {
    std::optional<OnboardingBody::UgcExperiencePayload> ugcExperience;
    // In the order chosen; empty is unanswered.
    std::vector<OnboardingBody::PlatformsPayloadPayload> platforms;
    std::optional<OnboardingBody::WeeklyVideosPayload> weeklyVideos;
    std::optional<OnboardingBody::CurrentMonthlyIncomePayload> currentIncome;
    std::optional<OnboardingBody::TargetMonthlyIncomePayload> targetIncome;
    std::optional<OnboardingBody::AgeBandPayload> ageBand;
    std::optional<OnboardingBody::GenderPayload> gender;
    std::optional<OnboardingBody::DiscoverySourcePayload> discovery;

    // The answers given to a question: one per chosen platform in order, else at most one.
    std::vector<OnboardingAnswer> chosen(OnboardingQuestion question) const;
    // A platform toggles; any other answer replaces its question's (and stays when chosen again).
    void choose(const OnboardingAnswer& answer);
    // The body to send once every question is answered, else none.
    std::optional<OnboardingBody> onboarding() const;

    bool operator==(const OnboardingAnswers&) const = default;
};

struct OnboardingStep {
    enum class Kind { question, referral };
    Kind kind = Kind::question;
    OnboardingQuestion question = OnboardingQuestion::ugcExperience; // question steps only

    static OnboardingStep of(OnboardingQuestion question) { return {Kind::question, question}; }
    static OnboardingStep referral() { return {Kind::referral, OnboardingQuestion::ugcExperience}; }
    bool isReferral() const { return kind == Kind::referral; }

    // The eight questions, then the referral step.
    static std::vector<OnboardingStep> all();

    bool operator==(const OnboardingStep&) const = default;
};

struct OnboardingChoiceOrder {
    // The discovery choices as shown: shuffled, "Somewhere else" last.
    std::vector<OnboardingChoice> discovery;

    // The order of this process run, shuffled on first use with secure random bytes.
    static const OnboardingChoiceOrder& shared();
    // A uniform Fisher-Yates shuffle driven by `below(n)`, a random number in 0..n-1.
    static OnboardingChoiceOrder shuffled(const std::function<quint32(quint32 bound)>& below);

    bool operator==(const OnboardingChoiceOrder&) const = default;
};

} // namespace Pellora
