#include "Pellora/onboarding/OnboardingQuestions.h"

#include "PelloraCore/ScriptProfileSaving.h"
#include "platform/crypto/Crypto.h"

#include <QObject>

#include <cstring>

namespace Pellora {

using Body = OnboardingBody;

namespace {

template <class E>
QString raw(E value)
{
    return SchemaCoding::rawText(value);
}

// A payload of one enumeration carried into another by its raw word.
template <class To, class From>
std::optional<To> carried(From value)
{
    return SchemaCoding::caseFor<To>(SchemaCoding::rawValue(value));
}

template <class E>
std::vector<E> every()
{
    const auto cases = SchemaCoding::allCases<E>();
    return std::vector<E>(cases.begin(), cases.end());
}

} // namespace

const std::array<OnboardingQuestion, 8>& OnboardingQuestions::allCases()
{
    static const std::array<OnboardingQuestion, 8> cases{
        OnboardingQuestion::ugcExperience, OnboardingQuestion::platforms, OnboardingQuestion::weeklyVideos,
        OnboardingQuestion::currentIncome, OnboardingQuestion::targetIncome, OnboardingQuestion::ageBand,
        OnboardingQuestion::gender,        OnboardingQuestion::discovery};
    return cases;
}

QString OnboardingQuestions::title(OnboardingQuestion question)
{
    switch (question) {
    case OnboardingQuestion::ugcExperience:
        return QObject::tr("How long have you been making UGC?");
    case OnboardingQuestion::platforms:
        return QObject::tr("Where do you make content?");
    case OnboardingQuestion::weeklyVideos:
        return QObject::tr("How many videos do you make a week?");
    case OnboardingQuestion::currentIncome:
        return QObject::tr("What does content make you a month right now?");
    case OnboardingQuestion::targetIncome:
        return QObject::tr("And what do you want it to make you a month?");
    case OnboardingQuestion::ageBand:
        return QObject::tr("How old are you?");
    case OnboardingQuestion::gender:
        return QObject::tr("What’s your gender?");
    case OnboardingQuestion::discovery:
        break;
    }
    return QObject::tr("Where did you hear about Tovo AI?");
}

std::optional<QString> OnboardingQuestions::hint(OnboardingQuestion question)
{
    switch (question) {
    case OnboardingQuestion::platforms:
        return QObject::tr("Pick all that apply.");
    case OnboardingQuestion::currentIncome:
        return QObject::tr("Slide to your best guess.");
    case OnboardingQuestion::targetIncome:
        return QObject::tr("Dream a little.");
    default:
        return std::nullopt;
    }
}

QString OnboardingAnswer::rawValue() const
{
    return std::visit([](auto payload) { return raw(payload); }, value);
}

OnboardingChoice OnboardingChoice::forUgcExperience(Body::UgcExperiencePayload value)
{
    using V = Body::UgcExperiencePayload;
    const OnboardingAnswer answer(value);
    switch (value) {
    case V::notStarted:
        return {answer, QObject::tr("I haven’t started yet"), QStringLiteral("🌱")};
    case V::under3Months:
        return {answer, QObject::tr("Less than 3 months"), QStringLiteral("🐣")};
    case V::_3To12Months:
        return {answer, QObject::tr("3 to 12 months"), QStringLiteral("📈")};
    case V::_1To2Years:
        return {answer, QObject::tr("1 to 2 years"), QStringLiteral("🔥")};
    case V::over2Years:
        break;
    }
    return {answer, QObject::tr("More than 2 years"), QStringLiteral("👑")};
}

OnboardingChoice OnboardingChoice::forPlatform(Body::PlatformsPayloadPayload value)
{
    using V = Body::PlatformsPayloadPayload;
    const OnboardingAnswer answer(value);
    switch (value) {
    case V::tiktokShop:
        return {answer, QObject::tr("TikTok Shop"), QStringLiteral("🛍️")};
    case V::trybe:
        return {answer, QObject::tr("Trybe"), QStringLiteral("🤝")};
    case V::sideshift:
        return {answer, QObject::tr("SideShift"), QStringLiteral("⚡️")};
    case V::freelanceUgc:
        return {answer, QObject::tr("Freelance, with my own brand deals"), QStringLiteral("💼")};
    case V::other:
        break;
    }
    return {answer, QObject::tr("Somewhere else"), QStringLiteral("🌍")};
}

OnboardingChoice OnboardingChoice::forWeeklyVideos(Body::WeeklyVideosPayload value)
{
    using V = Body::WeeklyVideosPayload;
    const OnboardingAnswer answer(value);
    switch (value) {
    case V::none:
        return {answer, QObject::tr("None yet"), QStringLiteral("😴")};
    case V::_1To2:
        return {answer, QObject::tr("1 or 2"), QStringLiteral("🙂")};
    case V::_3To5:
        return {answer, QObject::tr("3 to 5"), QStringLiteral("😎")};
    case V::_6To10:
        return {answer, QObject::tr("6 to 10"), QStringLiteral("💪")};
    case V::_11To20:
        return {answer, QObject::tr("11 to 20"), QStringLiteral("🔥")};
    case V::over20:
        break;
    }
    return {answer, QObject::tr("More than 20"), QStringLiteral("🤯")};
}

OnboardingChoice OnboardingChoice::forCurrentIncome(Body::CurrentMonthlyIncomePayload value)
{
    using V = Body::CurrentMonthlyIncomePayload;
    const OnboardingAnswer answer(value);
    switch (value) {
    case V::none:
        return {answer, QObject::tr("Nothing yet"), QStringLiteral("🫙")};
    case V::under500:
        return {answer, QObject::tr("Under $500"), QStringLiteral("🪙")};
    case V::_500To1k:
        return {answer, QObject::tr("$500 to $1K"), QStringLiteral("💵")};
    case V::_1kTo3k:
        return {answer, QObject::tr("$1K to $3K"), QStringLiteral("💸")};
    case V::_3kTo5k:
        return {answer, QObject::tr("$3K to $5K"), QStringLiteral("💰")};
    case V::_5kTo10k:
        return {answer, QObject::tr("$5K to $10K"), QStringLiteral("🤑")};
    case V::_10kTo50k:
        return {answer, QObject::tr("$10K to $50K"), QStringLiteral("💎")};
    case V::_50kTo100k:
        return {answer, QObject::tr("$50K to $100K"), QStringLiteral("🏆")};
    case V::over100k:
        break;
    }
    return {answer, QObject::tr("More than $100K"), QStringLiteral("👑")};
}

OnboardingChoice OnboardingChoice::forTargetIncome(Body::TargetMonthlyIncomePayload value)
{
    using V = Body::TargetMonthlyIncomePayload;
    const OnboardingAnswer answer(value);
    switch (value) {
    case V::_1kTo3k:
        return {answer, QObject::tr("$1K to $3K"), QStringLiteral("🎯")};
    case V::_3kTo5k:
        return {answer, QObject::tr("$3K to $5K"), QStringLiteral("💵")};
    case V::_5kTo10k:
        return {answer, QObject::tr("$5K to $10K"), QStringLiteral("💰")};
    case V::_10kTo50k:
        return {answer, QObject::tr("$10K to $50K"), QStringLiteral("💎")};
    case V::_50kTo100k:
        return {answer, QObject::tr("$50K to $100K"), QStringLiteral("🏆")};
    case V::over100k:
        break;
    }
    return {answer, QObject::tr("More than $100K"), QStringLiteral("👑")};
}

OnboardingChoice OnboardingChoice::forAgeBand(Body::AgeBandPayload value)
{
    using V = Body::AgeBandPayload;
    const OnboardingAnswer answer(value);
    switch (value) {
    case V::under18:
        return {answer, QObject::tr("Under 18"), QStringLiteral("🎒")};
    case V::_1822:
        return {answer, QObject::tr("18 to 22"), QStringLiteral("🧃")};
    case V::_2225:
        return {answer, QObject::tr("22 to 25"), QStringLiteral("🎧")};
    case V::_2530:
        return {answer, QObject::tr("25 to 30"), QStringLiteral("☕️")};
    case V::_3045:
        return {answer, QObject::tr("30 to 45"), QStringLiteral("🍷")};
    case V::_45Plus:
        return {answer, QObject::tr("45 or older"), QStringLiteral("🌟")};
    case V::under25:
        return {answer, QObject::tr("Under 25"), QStringLiteral("🧃")};
    case V::_2534:
        return {answer, QObject::tr("25 to 34"), QStringLiteral("☕️")};
    case V::_3544:
        return {answer, QObject::tr("35 to 44"), QStringLiteral("🍷")};
    case V::_4554:
        return {answer, QObject::tr("45 to 54"), QStringLiteral("🌿")};
    case V::_55Plus:
        break;
    }
    return {answer, QObject::tr("55 or older"), QStringLiteral("🌟")};
}

OnboardingChoice OnboardingChoice::forGender(Body::GenderPayload value)
{
    using V = Body::GenderPayload;
    const OnboardingAnswer answer(value);
    switch (value) {
    case V::man:
        return {answer, QObject::tr("Man"), QStringLiteral("👨")};
    case V::woman:
        return {answer, QObject::tr("Woman"), QStringLiteral("👩")};
    case V::nonBinary:
        return {answer, QObject::tr("Non-binary"), QStringLiteral("🧑")};
    case V::preferNot:
        break;
    }
    return {answer, QObject::tr("I’d rather not say"), QStringLiteral("🤐")};
}

OnboardingChoice OnboardingChoice::forDiscovery(Body::DiscoverySourcePayload value)
{
    using V = Body::DiscoverySourcePayload;
    const OnboardingAnswer answer(value);
    switch (value) {
    case V::appStore:
        return {answer, QObject::tr("The App Store"), QStringLiteral("📱")};
    case V::instagram:
        return {answer, QObject::tr("Instagram"), QStringLiteral("📸")};
    case V::tiktok:
        return {answer, QObject::tr("TikTok"), QStringLiteral("🎵")};
    case V::aiAssistant:
        return {answer, QObject::tr("ChatGPT or another AI"), QStringLiteral("🤖")};
    case V::friend_:
        return {answer, QObject::tr("A friend or another creator"), QStringLiteral("💬")};
    case V::agency:
        return {answer, QObject::tr("An agency or manager"), QStringLiteral("🏢")};
    case V::creatorCommunity:
        return {answer, QObject::tr("A creator community"), QStringLiteral("🎓")};
    case V::other:
        break;
    }
    return {answer, QObject::tr("Somewhere else"), QStringLiteral("🌍")};
}

OnboardingChoice OnboardingChoice::of(const OnboardingAnswer& answer)
{
    struct Builder {
        OnboardingChoice operator()(Body::UgcExperiencePayload v) const { return forUgcExperience(v); }
        OnboardingChoice operator()(Body::PlatformsPayloadPayload v) const { return forPlatform(v); }
        OnboardingChoice operator()(Body::WeeklyVideosPayload v) const { return forWeeklyVideos(v); }
        OnboardingChoice operator()(Body::CurrentMonthlyIncomePayload v) const { return forCurrentIncome(v); }
        OnboardingChoice operator()(Body::TargetMonthlyIncomePayload v) const { return forTargetIncome(v); }
        OnboardingChoice operator()(Body::AgeBandPayload v) const { return forAgeBand(v); }
        OnboardingChoice operator()(Body::GenderPayload v) const { return forGender(v); }
        OnboardingChoice operator()(Body::DiscoverySourcePayload v) const { return forDiscovery(v); }
    };
    return std::visit(Builder{}, answer.value);
}

std::vector<OnboardingChoice> OnboardingQuestions::choices(OnboardingQuestion question)
{
    std::vector<OnboardingChoice> made;
    const auto add = [&](auto values) {
        for (auto value : values)
            made.push_back(OnboardingChoice::of(OnboardingAnswer(value)));
    };
    switch (question) {
    case OnboardingQuestion::ugcExperience:
        add(every<Body::UgcExperiencePayload>());
        break;
    case OnboardingQuestion::platforms:
        add(every<Body::PlatformsPayloadPayload>());
        break;
    case OnboardingQuestion::weeklyVideos:
        add(every<Body::WeeklyVideosPayload>());
        break;
    case OnboardingQuestion::currentIncome:
        add(every<Body::CurrentMonthlyIncomePayload>());
        break;
    case OnboardingQuestion::targetIncome:
        add(every<Body::TargetMonthlyIncomePayload>());
        break;
    case OnboardingQuestion::ageBand:
        for (auto band : PelloraCore::offered<PelloraCore::ScriptAgeBand>())
            if (auto value = carried<Body::AgeBandPayload>(band))
                made.push_back(OnboardingChoice::forAgeBand(*value));
        break;
    case OnboardingQuestion::gender:
        for (auto gender : PelloraCore::offered<PelloraCore::ScriptGender>())
            if (auto value = carried<Body::GenderPayload>(gender))
                made.push_back(OnboardingChoice::forGender(*value));
        break;
    case OnboardingQuestion::discovery:
        add(every<Body::DiscoverySourcePayload>());
        break;
    }
    return made;
}

std::vector<OnboardingAnswer> OnboardingAnswers::chosen(OnboardingQuestion question) const
{
    std::vector<OnboardingAnswer> answers;
    const auto one = [&](const auto& field) {
        if (field)
            answers.emplace_back(*field);
    };
    switch (question) {
    case OnboardingQuestion::ugcExperience:
        one(ugcExperience);
        break;
    case OnboardingQuestion::platforms:
        for (auto platform : platforms)
            answers.emplace_back(platform);
        break;
    case OnboardingQuestion::weeklyVideos:
        one(weeklyVideos);
        break;
    case OnboardingQuestion::currentIncome:
        one(currentIncome);
        break;
    case OnboardingQuestion::targetIncome:
        one(targetIncome);
        break;
    case OnboardingQuestion::ageBand:
        one(ageBand);
        break;
    case OnboardingQuestion::gender:
        one(gender);
        break;
    case OnboardingQuestion::discovery:
        one(discovery);
        break;
    }
    return answers;
}

void OnboardingAnswers::choose(const OnboardingAnswer& answer)
{
    struct Apply {
        OnboardingAnswers& to;
        void operator()(Body::UgcExperiencePayload v) const { to.ugcExperience = v; }
        void operator()(Body::PlatformsPayloadPayload v) const
        {
            const auto before = to.platforms.size();
            std::erase(to.platforms, v);
            if (to.platforms.size() == before)
                to.platforms.push_back(v);
        }
        void operator()(Body::WeeklyVideosPayload v) const { to.weeklyVideos = v; }
        void operator()(Body::CurrentMonthlyIncomePayload v) const { to.currentIncome = v; }
        void operator()(Body::TargetMonthlyIncomePayload v) const { to.targetIncome = v; }
        void operator()(Body::AgeBandPayload v) const { to.ageBand = v; }
        void operator()(Body::GenderPayload v) const { to.gender = v; }
        void operator()(Body::DiscoverySourcePayload v) const { to.discovery = v; }
    };
    std::visit(Apply{*this}, answer.value);
}

std::optional<OnboardingBody> OnboardingAnswers::onboarding() const
{
    if (!ugcExperience || platforms.empty() || !weeklyVideos || !currentIncome || !targetIncome || !ageBand || !gender ||
        !discovery)
        return std::nullopt;
    OnboardingBody body;
    body.ageBand = *ageBand;
    body.gender = *gender;
    body.ugcExperience = *ugcExperience;
    body.platforms = platforms;
    body.weeklyVideos = *weeklyVideos;
    body.currentMonthlyIncome = *currentIncome;
    body.targetMonthlyIncome = *targetIncome;
    body.discoverySource = *discovery;
    return body;
}

std::vector<OnboardingStep> OnboardingStep::all()
{
    std::vector<OnboardingStep> steps;
    for (auto question : OnboardingQuestions::allCases())
        steps.push_back(of(question));
    steps.push_back(referral());
    return steps;
}

OnboardingChoiceOrder OnboardingChoiceOrder::shuffled(const std::function<quint32(quint32 bound)>& below)
{
    const OnboardingAnswer elsewhere(Body::DiscoverySourcePayload::other);
    std::vector<OnboardingChoice> shuffled;
    std::vector<OnboardingChoice> last;
    for (auto& choice : OnboardingQuestions::choices(OnboardingQuestion::discovery))
        (choice.answer == elsewhere ? last : shuffled).push_back(std::move(choice));
    for (std::size_t i = shuffled.size(); i > 1; --i)
        std::swap(shuffled[i - 1], shuffled[below(quint32(i))]);
    shuffled.insert(shuffled.end(), last.begin(), last.end());
    return {std::move(shuffled)};
}

const OnboardingChoiceOrder& OnboardingChoiceOrder::shared()
{
    static const OnboardingChoiceOrder order = shuffled([](quint32 bound) {
        // Rejection sampling keeps every index equally likely.
        const quint32 limit = quint32(-1) - quint32(-1) % bound;
        for (;;) {
            const QByteArray bytes = crypto::secureRandomBytes(sizeof(quint32));
            quint32 value = 0;
            std::memcpy(&value, bytes.constData(), sizeof value);
            if (value < limit)
                return value % bound;
        }
    });
    return order;
}

} // namespace Pellora
