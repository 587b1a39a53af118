// The questionnaire's values: toggling platforms, completeness and the body it makes,
// the offered age and gender choices, the texts of stored values the onboarding does
// not offer, the slider questions, and the once-per-run discovery order.

#include "Pellora/onboarding/OnboardingQuestions.h"
#include "Pellora/onboarding/OnboardingSlider.h"
#include "service-contract/SchemaCoding/SchemaCoding.h"

#include <gtest/gtest.h>

#include <set>

using namespace Pellora;
using Body = OnboardingBody;
using Platform = Body::PlatformsPayloadPayload;

namespace {

// One answer to each of the eight questions, with trybe as the one platform. Tests copy it and
// take away or add what they are about.
OnboardingAnswers complete()
{
    OnboardingAnswers answers;
    answers.choose(OnboardingAnswer(Body::UgcExperiencePayload::notStarted));
    // Platforms toggle, so choosing trybe once more on this set leaves it without a platform.
    answers.choose(OnboardingAnswer(Platform::trybe));
    answers.choose(OnboardingAnswer(Body::WeeklyVideosPayload::_3To5));
    answers.choose(OnboardingAnswer(Body::CurrentMonthlyIncomePayload::under500));
    answers.choose(OnboardingAnswer(Body::TargetMonthlyIncomePayload::over100k));
    answers.choose(OnboardingAnswer(Body::AgeBandPayload::_2530));
    answers.choose(OnboardingAnswer(Body::GenderPayload::woman));
    answers.choose(OnboardingAnswer(Body::DiscoverySourcePayload::tiktok));
    return answers;
}

// Turns answers into their stored words and keeps their order, so a comparison checks the order
// too and a failure prints readable text.
QStringList raws(const std::vector<OnboardingAnswer>& answers)
{
    QStringList list;
    for (const auto& answer : answers)
        list << answer.rawValue();
    return list;
}

} // namespace

// choose() works in two ways: for platforms it adds or removes, for the other questions it
// replaces. The table covers the first way and the part after it the second.
TEST(OnboardingAnswersTest, PlatformsToggleInTheOrderChosenAndOtherAnswersReplace)
{
    // taps are the platforms chosen one after another, platforms the stored words expected to be
    // left at the end.
    struct Case {
        const char* name;
        std::vector<Platform> taps;
        QStringList platforms;
    };
    // In the middle row trybe is added, other is added, and the second trybe removes the first,
    // which leaves other alone. The last row shows that the order of taps wins over the order in
    // which the question offers its choices.
    const std::vector<Case> cases{
        {"twice is none", {Platform::trybe, Platform::trybe}, {}},
        {"a toggle in the middle", {Platform::trybe, Platform::other, Platform::trybe}, {"other"}},
        {"the order chosen", {Platform::sideshift, Platform::tiktokShop}, {"sideshift", "tiktok_shop"}},
    };
    for (const auto& c : cases) {
        OnboardingAnswers answers;
        for (auto tap : c.taps)
            answers.choose(OnboardingAnswer(tap));
        EXPECT_EQ(raws(answers.chosen(OnboardingQuestion::platforms)), c.platforms) << c.name;
    }

    OnboardingAnswers answers;
    answers.choose(OnboardingAnswer(Body::UgcExperiencePayload::notStarted));
    answers.choose(OnboardingAnswer(Body::UgcExperiencePayload::over2Years));
    // The second answer took the place of the first, so the list holds one word and not two.
    EXPECT_EQ(raws(answers.chosen(OnboardingQuestion::ugcExperience)), QStringList{"over_2_years"});
    answers.choose(OnboardingAnswer(Body::UgcExperiencePayload::notStarted));
    answers.choose(OnboardingAnswer(Body::UgcExperiencePayload::notStarted));
    EXPECT_EQ(raws(answers.chosen(OnboardingQuestion::ugcExperience)), QStringList{"not_started"})
        << "a single answer chosen again stays";
}

// The body sent to the service exists only for complete answers. The test removes one answer at a
// time and then checks the exact text of a full body.
TEST(OnboardingAnswersTest, TheBodyNeedsEveryAnswerAndCarriesThePlatformsInOrder)
{
    EXPECT_FALSE(OnboardingAnswers{}.onboarding());
    OnboardingAnswers noPlatforms = complete();
    // This second tap on trybe toggles it off, while the other seven answers stay.
    noPlatforms.choose(OnboardingAnswer(Platform::trybe));
    EXPECT_FALSE(noPlatforms.onboarding()) << "seven answers without a platform are not complete";
    OnboardingAnswers noGender = complete();
    // The field is cleared directly, because choosing the same single answer again keeps it and so
    // cannot leave the question empty.
    noGender.gender.reset();
    EXPECT_FALSE(noGender.onboarding());

    OnboardingAnswers answers = complete();
    // Takes away the platform that complete() put in, so the list starts empty and the order below
    // is that of the two taps that follow.
    answers.choose(OnboardingAnswer(Platform::trybe));
    answers.choose(OnboardingAnswer(Platform::sideshift));
    answers.choose(OnboardingAnswer(Platform::tiktokShop));
    const auto body = answers.onboarding();
    ASSERT_TRUE(body);
    // The comparison is on the encoded text, so it fixes the names, the stored words, the order of
    // the keys and the order of the platforms together.
    EXPECT_EQ(SchemaCoding::encodeBody(*body).toStdString(),
              R"({"ageBand":"25_30","gender":"woman","ugcExperience":"not_started","platforms":["sideshift","tiktok_shop"],)"
              R"("weeklyVideos":"3_to_5","currentMonthlyIncome":"under_500","targetMonthlyIncome":"over_100k",)"
              R"("discoverySource":"tiktok"})");
}

// Walks all questions in their order and checks what each one offers. The indexes used by the flow
// and screen tests, such as 3 and 4 for the incomes, rest on this order.
TEST(OnboardingChoicesTest, EachQuestionOffersItsChoicesAndOnlyTheIncomesHaveASlider)
{
    // hasHint and slider say whether the question has these at all; their contents are not
    // compared here.
    struct Case {
        OnboardingQuestion question;
        QStringList titles;
        bool hasHint;
        bool slider;
    };
    const std::vector<Case> cases{
        {OnboardingQuestion::ugcExperience,
         {"I haven’t started yet", "Less than 3 months", "3 to 12 months", "1 to 2 years", "More than 2 years"}, false, false},
        {OnboardingQuestion::platforms,
         {"TikTok Shop", "Trybe", "SideShift", "Freelance, with my own brand deals", "Somewhere else"}, true, false},
        {OnboardingQuestion::weeklyVideos, {"None yet", "1 or 2", "3 to 5", "6 to 10", "11 to 20", "More than 20"}, false, false},
        {OnboardingQuestion::currentIncome,
         {"Nothing yet", "Under $500", "$500 to $1K", "$1K to $3K", "$3K to $5K", "$5K to $10K", "$10K to $50K",
          "$50K to $100K", "More than $100K"},
         true, true},
        {OnboardingQuestion::targetIncome,
         {"$1K to $3K", "$3K to $5K", "$5K to $10K", "$10K to $50K", "$50K to $100K", "More than $100K"}, true, true},
        {OnboardingQuestion::ageBand, {"Under 18", "18 to 22", "22 to 25", "25 to 30", "30 to 45", "45 or older"}, false, false},
        {OnboardingQuestion::gender, {"Man", "Woman"}, false, false},
        {OnboardingQuestion::discovery,
         {"The App Store", "Instagram", "TikTok", "ChatGPT or another AI", "A friend or another creator",
          "An agency or manager", "A creator community", "Somewhere else"},
         false, false},
    };
    // An ASSERT, because the loop reads allCases() at the index of each row and must not run past
    // its end.
    ASSERT_EQ(OnboardingQuestions::allCases().size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(OnboardingQuestions::allCases()[i], c.question);
        QStringList titles;
        for (const auto& choice : OnboardingQuestions::choices(c.question)) {
            titles << choice.title;
            // An answer carries the question it belongs to. The flow ignores an answer to another
            // question, so a choice built with the wrong one could be tapped without effect.
            EXPECT_EQ(choice.answer.question(), c.question) << choice.title.toStdString();
            EXPECT_FALSE(choice.emoji.isEmpty());
        }
        // The titles are compared as a list, so a missing, extra or moved choice fails as well;
        // the row number names the question.
        EXPECT_EQ(titles, c.titles) << int(i);
        EXPECT_EQ(OnboardingQuestions::hint(c.question).has_value(), c.hasHint) << int(i);
        EXPECT_EQ(OnboardingSlider::forQuestion(c.question).has_value(), c.slider) << int(i);
    }
    // The gender choices keep the wire words of the profile's order, man first.
    EXPECT_EQ(OnboardingQuestions::choices(OnboardingQuestion::gender)[0].answer.rawValue(), "man");
    // The sixth and last age choice, "45 or older", is stored under its own word. Narrower bands
    // such as 45 to 54 exist as stored values but are not offered.
    EXPECT_EQ(OnboardingQuestions::choices(OnboardingQuestion::ageBand)[5].answer.rawValue(), "45_plus");
}

// A stored answer may hold a value that is missing from the offered choices, such as nonBinary,
// where the question offers just Man and Woman. Its title and emoji must still be found.
TEST(OnboardingChoicesTest, StoredValuesTheOnboardingDoesNotOfferStillHaveTheirTexts)
{
    EXPECT_EQ(OnboardingChoice::forGender(Body::GenderPayload::nonBinary).title, "Non-binary");
    EXPECT_EQ(OnboardingChoice::forGender(Body::GenderPayload::preferNot).title, "I’d rather not say");
    EXPECT_EQ(OnboardingChoice::forAgeBand(Body::AgeBandPayload::_4554).title, "45 to 54");
    EXPECT_EQ(OnboardingChoice::forAgeBand(Body::AgeBandPayload::_4554).emoji, "🌿");
    // The second code point, U+FE0F, asks for the coloured emoji form of the character before it.
    // It is part of the expected string, so leaving it out would fail the comparison.
    EXPECT_EQ(OnboardingChoice::forPlatform(Platform::tiktokShop).emoji, QString::fromUtf8("\U0001F6CD\uFE0F"));
}

// Checks the values a slider opens with and the short amounts it shows, which are worded
// differently from the titles of the same choices.
TEST(OnboardingChoicesTest, TheSliderStartsAndEndLabelsAndAmounts)
{
    const auto current = OnboardingSlider::forQuestion(OnboardingQuestion::currentIncome);
    ASSERT_TRUE(current);
    // This is the third of the nine current income choices, after "Nothing yet" and "Under $500",
    // so the slider opens near its start but not on it.
    EXPECT_EQ(current->start.rawValue(), "500_to_1k");
    EXPECT_EQ(current->start.question(), OnboardingQuestion::currentIncome);
    EXPECT_EQ(current->startLabel, "$0");
    const auto target = OnboardingSlider::forQuestion(OnboardingQuestion::targetIncome);
    ASSERT_TRUE(target);
    // Also the third stop, but of six: the target scale begins at $1K to $3K, which is why its
    // start label is $1K and not $0.
    EXPECT_EQ(target->start.rawValue(), "5k_to_10k");
    EXPECT_EQ(target->startLabel, "$1K");
    EXPECT_EQ(target->endLabel, "$100K+");
    EXPECT_EQ(OnboardingSlider::currentIncomeAmount(Body::CurrentMonthlyIncomePayload::under500), "<$500");
    // The range $50K to $100K is shortened to its lower bound with a plus, while the open first
    // range above is written with a less-than sign.
    EXPECT_EQ(OnboardingSlider::targetIncomeAmount(Body::TargetMonthlyIncomePayload::_50kTo100k), "$50K+");
}

// The shared order is made once for the run, so it is checked for identity. The shuffle itself
// takes its random numbers as a function, so it can be checked with fixed ones.
TEST(OnboardingChoiceOrderTest, TheDiscoveryOrderIsOneShuffleAPermutationWithSomewhereElseLast)
{
    // Two screens of one run see the same order.
    EXPECT_EQ(OnboardingChoiceOrder::shared(), OnboardingChoiceOrder::shared());
    // Equal contents could come from two equal copies; equal addresses show that both calls return
    // the same object.
    EXPECT_EQ(&OnboardingChoiceOrder::shared(), &OnboardingChoiceOrder::shared());

    // Whatever the random numbers, every choice is there once and "Somewhere else" is last.
    const auto expected = OnboardingQuestions::choices(OnboardingQuestion::discovery);
    std::set<QString> seenFirst;
    // Forty fixed seeds make forty repeatable shuffles, so a failure comes back in the same way on
    // the next run.
    for (quint32 seed = 0; seed < 40; ++seed) {
        // Unsigned arithmetic wraps around, so neighbouring seeds give starting states far apart.
        // Seed 0 gives state 1.
        quint32 state = seed * 2654435761u + 1;
        const auto order = OnboardingChoiceOrder::shuffled([&](quint32 bound) {
            // A linear congruential generator: each call moves the captured state on, so one
            // shuffle draws a sequence of numbers and not the same one again.
            state = state * 1664525u + 1013904223u;
            // The low bits of such a generator repeat after short periods, so eight of them are
            // dropped first. The remainder keeps the result in the range from 0 to bound - 1.
            return (state >> 8) % bound;
        });
        ASSERT_EQ(order.discovery.size(), expected.size());
        EXPECT_EQ(order.discovery.back().title, "Somewhere else");
        std::set<QString> titles;
        for (const auto& choice : order.discovery)
            titles.insert(choice.title);
        // A title that appeared twice would make the set smaller than the list, so equal sizes
        // mean that no choice was repeated.
        EXPECT_EQ(titles.size(), expected.size());
        seenFirst.insert(order.discovery.front().title);
    }
    // Seven choices can come first, since the eighth is held at the end. More than three different
    // ones over the forty seeds rules out a shuffle that leaves the front nearly fixed.
    EXPECT_GT(seenFirst.size(), 3u) << "the shuffle moves the choices";
    // A generator that always answers 0 still gives a permutation: Fisher-Yates, not a sort.
    const auto zero = OnboardingChoiceOrder::shuffled([](quint32) { return 0u; });
    EXPECT_EQ(zero.discovery.back().title, "Somewhere else");
    // Swapping places 6 down to 1 with place 0 moves the seven free choices round by one: The App
    // Store goes from the first place to the seventh and Instagram comes to the front.
    EXPECT_EQ(zero.discovery.front().title, "Instagram");
}
