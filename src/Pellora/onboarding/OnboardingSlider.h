#pragma once
// OnboardingSlider: for a question, whether it is answered on the stepped money slider,
// the answer the flow starts it on and the texts under the two ends of its scale; and
// the short amount texts the slider's bubble shows for the income answers. Values, any
// thread.
//
//   if (auto slider = OnboardingSlider::forQuestion(question)) answers.choose(slider->start);

#include "Pellora/onboarding/OnboardingQuestions.h"

#include <optional>

namespace Pellora {

struct OnboardingSlider {
    OnboardingAnswer start;
    QString startLabel;
    QString endLabel;

    // The two income questions have one; every other question shows choice cards.
    static std::optional<OnboardingSlider> forQuestion(OnboardingQuestion question);
    // "$0", "<$500", "$500+" ... "$100K+".
    static QString currentIncomeAmount(OnboardingBody::CurrentMonthlyIncomePayload value);
    static QString targetIncomeAmount(OnboardingBody::TargetMonthlyIncomePayload value);

    bool operator==(const OnboardingSlider&) const = default;
};

} // namespace Pellora
