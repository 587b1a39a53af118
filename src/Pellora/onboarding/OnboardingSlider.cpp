/*
 * Maps income questions to their slider set-up and income answers to short amount texts, by plain
 * switches that keep no state.
 */
#include "Pellora/onboarding/OnboardingSlider.h"

#include <QObject>

namespace Pellora {

std::optional<OnboardingSlider> OnboardingSlider::forQuestion(OnboardingQuestion question)
{
    // The set-up is built on each call, so the labels use the translation installed at that
    // moment.
    switch (question) {
    case OnboardingQuestion::currentIncome:
        return OnboardingSlider{OnboardingAnswer(OnboardingBody::CurrentMonthlyIncomePayload::_500To1k),
                                QObject::tr("$0"), QObject::tr("$100K+")};
    case OnboardingQuestion::targetIncome:
        return OnboardingSlider{OnboardingAnswer(OnboardingBody::TargetMonthlyIncomePayload::_5kTo10k),
                                QObject::tr("$1K"), QObject::tr("$100K+")};
    default:
        return std::nullopt;
    }
}

// A range is named by its lower bound, so _1kTo3k reads "$1K+"; under500 is the exception and
// names its upper bound.
QString OnboardingSlider::currentIncomeAmount(OnboardingBody::CurrentMonthlyIncomePayload value)
{
    using V = OnboardingBody::CurrentMonthlyIncomePayload;
    switch (value) {
    case V::none:
        return QStringLiteral("$0");
    case V::under500:
        return QStringLiteral("<$500");
    case V::_500To1k:
        return QStringLiteral("$500+");
    case V::_1kTo3k:
        return QStringLiteral("$1K+");
    case V::_3kTo5k:
        return QStringLiteral("$3K+");
    case V::_5kTo10k:
        return QStringLiteral("$5K+");
    case V::_10kTo50k:
        return QStringLiteral("$10K+");
    case V::_50kTo100k:
        return QStringLiteral("$50K+");
    // The top answer shares the final return, which also gives a value outside the enum a text.
    // With no default case, a compiler can warn when a new answer is not listed.
    case V::over100k:
        break;
    }
    return QStringLiteral("$100K+");
}

// This scale has no zero or under-500 answer; its lowest text matches the "$1K" start label.
QString OnboardingSlider::targetIncomeAmount(OnboardingBody::TargetMonthlyIncomePayload value)
{
    using V = OnboardingBody::TargetMonthlyIncomePayload;
    switch (value) {
    case V::_1kTo3k:
        return QStringLiteral("$1K+");
    case V::_3kTo5k:
        return QStringLiteral("$3K+");
    case V::_5kTo10k:
        return QStringLiteral("$5K+");
    case V::_10kTo50k:
        return QStringLiteral("$10K+");
    case V::_50kTo100k:
        return QStringLiteral("$50K+");
    case V::over100k:
        break;
    }
    return QStringLiteral("$100K+");
}

} // namespace Pellora
