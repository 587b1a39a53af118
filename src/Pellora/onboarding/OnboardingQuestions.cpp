/*
 * Turns the questionnaire's enumerations into texts to show, and the answers picked into one body
 * to send. Constant tables hold the English texts; choiceFor finds a payload's row and translates
 * it, and choices() reaches it through a table of functions indexed by question.
 * OnboardingAnswers::choose stores picks, chosen() reads them back per question, and onboarding()
 * gives a body once nothing is open. The order of OnboardingQuestion ties it together:
 * questionRows, offersOf and the alternatives of OnboardingAnswer::Value are all matched to it by
 * position, so a question is added or moved in all of them at once. The shuffled discovery order
 * is kept apart from choices().
 */
#include "Pellora/onboarding/OnboardingQuestions.h"

#include "Pellora/common/ProfileTraitWords.h"

#include "PelloraCore/account/ScriptProfileSaving.h"
#include "platform/crypto/Crypto.h"

#include <QCoreApplication>

#include <cstring>
#include <iterator>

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
    // The two enumerations may number their cases differently, so the word is the link, not a
    // cast. A word that To lacks gives an empty result, which profileChoices skips.
    return SchemaCoding::caseFor<To>(SchemaCoding::rawValue(value));
}

template <class E>
std::vector<E> every()
{
    const auto cases = SchemaCoding::allCases<E>();
    return std::vector<E>(cases.begin(), cases.end());
}

using ProfileTraitWords::OnboardingChoiceRow;
using ProfileTraitWords::rowFor;

// The questionnaire's texts are data: one table per question (of the answers' shape,
// OnboardingChoiceRow), read by one lookup (rowFor). The titles are looked up in Qt's
// translations under the "QObject" context at each read, as QObject::tr did, so a
// language chosen later reaches them; the emoji are not looked up.

// A question's title and, for some, its hint.
struct OnboardingQuestionRow {
    // Read only by the compile-time check below; questionRow finds a row by position.
    OnboardingQuestion question;
    const char* title;
    const char* hint; // none when null
};

// QT_TRANSLATE_NOOP only marks a text for the translation tools and leaves the English literal in
// place, which lets the table be constexpr. onboardingText does the translating.
constexpr OnboardingQuestionRow questionRows[] = {
    {OnboardingQuestion::ugcExperience, QT_TRANSLATE_NOOP("QObject", "How long have you been making UGC?"), nullptr},
    {OnboardingQuestion::platforms, QT_TRANSLATE_NOOP("QObject", "Where do you make content?"),
     QT_TRANSLATE_NOOP("QObject", "Pick all that apply.")},
    {OnboardingQuestion::weeklyVideos, QT_TRANSLATE_NOOP("QObject", "How many videos do you make a week?"), nullptr},
    {OnboardingQuestion::currentIncome, QT_TRANSLATE_NOOP("QObject", "What does content make you a month right now?"),
     QT_TRANSLATE_NOOP("QObject", "Slide to your best guess.")},
    {OnboardingQuestion::targetIncome, QT_TRANSLATE_NOOP("QObject", "And what do you want it to make you a month?"),
     QT_TRANSLATE_NOOP("QObject", "Dream a little.")},
    {OnboardingQuestion::ageBand, QT_TRANSLATE_NOOP("QObject", "How old are you?"), nullptr},
    {OnboardingQuestion::gender, QT_TRANSLATE_NOOP("QObject", "What’s your gender?"), nullptr},
    {OnboardingQuestion::discovery, QT_TRANSLATE_NOOP("QObject", "Where did you hear about Tovo AI?"), nullptr},
};

using ExperienceAnswer = Body::UgcExperiencePayload;
// Row order is also the order on screen, since it has to equal the declaration order that
// offeredChoices walks.
constexpr OnboardingChoiceRow<ExperienceAnswer> experienceRows[] = {
    {ExperienceAnswer::notStarted, QT_TRANSLATE_NOOP("QObject", "I haven’t started yet"), u"🌱"},
    {ExperienceAnswer::under3Months, QT_TRANSLATE_NOOP("QObject", "Less than 3 months"), u"🐣"},
    {ExperienceAnswer::_3To12Months, QT_TRANSLATE_NOOP("QObject", "3 to 12 months"), u"📈"},
    {ExperienceAnswer::_1To2Years, QT_TRANSLATE_NOOP("QObject", "1 to 2 years"), u"🔥"},
    {ExperienceAnswer::over2Years, QT_TRANSLATE_NOOP("QObject", "More than 2 years"), u"👑"},
};

using PlatformAnswer = Body::PlatformsPayloadPayload;
constexpr OnboardingChoiceRow<PlatformAnswer> platformRows[] = {
    {PlatformAnswer::tiktokShop, QT_TRANSLATE_NOOP("QObject", "TikTok Shop"), u"🛍️"},
    {PlatformAnswer::trybe, QT_TRANSLATE_NOOP("QObject", "Trybe"), u"🤝"},
    {PlatformAnswer::sideshift, QT_TRANSLATE_NOOP("QObject", "SideShift"), u"⚡️"},
    {PlatformAnswer::freelanceUgc, QT_TRANSLATE_NOOP("QObject", "Freelance, with my own brand deals"), u"💼"},
    {PlatformAnswer::other, QT_TRANSLATE_NOOP("QObject", "Somewhere else"), u"🌍"},
};

using WeeklyAnswer = Body::WeeklyVideosPayload;
// Titles can be reworded freely: what is stored and sent is the enumeration case, never the text.
constexpr OnboardingChoiceRow<WeeklyAnswer> weeklyRows[] = {
    {WeeklyAnswer::none, QT_TRANSLATE_NOOP("QObject", "None yet"), u"😴"},
    {WeeklyAnswer::_1To2, QT_TRANSLATE_NOOP("QObject", "1 or 2"), u"🙂"},
    {WeeklyAnswer::_3To5, QT_TRANSLATE_NOOP("QObject", "3 to 5"), u"😎"},
    {WeeklyAnswer::_6To10, QT_TRANSLATE_NOOP("QObject", "6 to 10"), u"💪"},
    {WeeklyAnswer::_11To20, QT_TRANSLATE_NOOP("QObject", "11 to 20"), u"🔥"},
    {WeeklyAnswer::over20, QT_TRANSLATE_NOOP("QObject", "More than 20"), u"🤯"},
};

using CurrentIncomeAnswer = Body::CurrentMonthlyIncomePayload;
constexpr OnboardingChoiceRow<CurrentIncomeAnswer> currentIncomeRows[] = {
    {CurrentIncomeAnswer::none, QT_TRANSLATE_NOOP("QObject", "Nothing yet"), u"🫙"},
    {CurrentIncomeAnswer::under500, QT_TRANSLATE_NOOP("QObject", "Under $500"), u"🪙"},
    {CurrentIncomeAnswer::_500To1k, QT_TRANSLATE_NOOP("QObject", "$500 to $1K"), u"💵"},
    {CurrentIncomeAnswer::_1kTo3k, QT_TRANSLATE_NOOP("QObject", "$1K to $3K"), u"💸"},
    {CurrentIncomeAnswer::_3kTo5k, QT_TRANSLATE_NOOP("QObject", "$3K to $5K"), u"💰"},
    {CurrentIncomeAnswer::_5kTo10k, QT_TRANSLATE_NOOP("QObject", "$5K to $10K"), u"🤑"},
    {CurrentIncomeAnswer::_10kTo50k, QT_TRANSLATE_NOOP("QObject", "$10K to $50K"), u"💎"},
    {CurrentIncomeAnswer::_50kTo100k, QT_TRANSLATE_NOOP("QObject", "$50K to $100K"), u"🏆"},
    {CurrentIncomeAnswer::over100k, QT_TRANSLATE_NOOP("QObject", "More than $100K"), u"👑"},
};

using TargetIncomeAnswer = Body::TargetMonthlyIncomePayload;
// These bands start at $1K to $3K, which is index 0 here but index 3 in currentIncomeRows. An
// index or a cast must therefore not be carried from one income question to the other.
constexpr OnboardingChoiceRow<TargetIncomeAnswer> targetIncomeRows[] = {
    {TargetIncomeAnswer::_1kTo3k, QT_TRANSLATE_NOOP("QObject", "$1K to $3K"), u"🎯"},
    {TargetIncomeAnswer::_3kTo5k, QT_TRANSLATE_NOOP("QObject", "$3K to $5K"), u"💵"},
    {TargetIncomeAnswer::_5kTo10k, QT_TRANSLATE_NOOP("QObject", "$5K to $10K"), u"💰"},
    {TargetIncomeAnswer::_10kTo50k, QT_TRANSLATE_NOOP("QObject", "$10K to $50K"), u"💎"},
    {TargetIncomeAnswer::_50kTo100k, QT_TRANSLATE_NOOP("QObject", "$50K to $100K"), u"🏆"},
    {TargetIncomeAnswer::over100k, QT_TRANSLATE_NOOP("QObject", "More than $100K"), u"👑"},
};



// The age bands and genders are the profile's words, which Your Info names kept values
// with too (basics/ProfileTraitWords.h).
using AgeBandAnswer = Body::AgeBandPayload;
using GenderAnswer = Body::GenderPayload;
using ProfileTraitWords::ageBandRows;
using ProfileTraitWords::genderRows;

using DiscoveryAnswer = Body::DiscoverySourcePayload;
// "Somewhere else" is also a platform title. With the same text and context, both share one
// translation.
constexpr OnboardingChoiceRow<DiscoveryAnswer> discoveryRows[] = {
    {DiscoveryAnswer::appStore, QT_TRANSLATE_NOOP("QObject", "The App Store"), u"📱"},
    {DiscoveryAnswer::instagram, QT_TRANSLATE_NOOP("QObject", "Instagram"), u"📸"},
    {DiscoveryAnswer::tiktok, QT_TRANSLATE_NOOP("QObject", "TikTok"), u"🎵"},
    {DiscoveryAnswer::aiAssistant, QT_TRANSLATE_NOOP("QObject", "ChatGPT or another AI"), u"🤖"},
    {DiscoveryAnswer::friend_, QT_TRANSLATE_NOOP("QObject", "A friend or another creator"), u"💬"},
    {DiscoveryAnswer::agency, QT_TRANSLATE_NOOP("QObject", "An agency or manager"), u"🏢"},
    {DiscoveryAnswer::creatorCommunity, QT_TRANSLATE_NOOP("QObject", "A creator community"), u"🎓"},
    {DiscoveryAnswer::other, QT_TRANSLATE_NOOP("QObject", "Somewhere else"), u"🌍"},
};

// The table of each answer's question.
constexpr const auto& rowsOf(ExperienceAnswer) { return experienceRows; }
// The argument's type alone picks the table; its value is not used. A payload type without an
// overload makes choiceFor fail to compile. Returning a reference keeps the array's length in its
// type.
constexpr const auto& rowsOf(PlatformAnswer) { return platformRows; }
constexpr const auto& rowsOf(WeeklyAnswer) { return weeklyRows; }
constexpr const auto& rowsOf(CurrentIncomeAnswer) { return currentIncomeRows; }
constexpr const auto& rowsOf(TargetIncomeAnswer) { return targetIncomeRows; }
constexpr const auto& rowsOf(AgeBandAnswer) { return ageBandRows; }
constexpr const auto& rowsOf(GenderAnswer) { return genderRows; }
constexpr const auto& rowsOf(DiscoveryAnswer) { return discoveryRows; }

// Each table holds every case of its payload once, in declaration order, so a case's row
// is the one at its index; checked as the code compiles, as a switch without a case was.
template <class Value, std::size_t count>
constexpr bool holdsEveryCaseInOrder(const OnboardingChoiceRow<Value> (&rows)[count])
{
    // Catches a case added to the schema without a row: a sixth experience case would make this 5
    // against 6 and stop the build.
    if (count != SchemaCoding::allCases<Value>().size())
        return false;
    // Comparing with the cast index also requires the cases to be numbered 0, 1, 2 and so on
    // without gaps.
    for (std::size_t i = 0; i < count; ++i)
        if (rows[i].value != static_cast<Value>(i))
            return false;
    return true;
}
// The age and gender tables come from another header and are held to the same rule here, because
// rowsOf serves them too.
static_assert(holdsEveryCaseInOrder(experienceRows) && holdsEveryCaseInOrder(platformRows)
              && holdsEveryCaseInOrder(weeklyRows) && holdsEveryCaseInOrder(currentIncomeRows)
              && holdsEveryCaseInOrder(targetIncomeRows) && holdsEveryCaseInOrder(ageBandRows)
              && holdsEveryCaseInOrder(genderRows) && holdsEveryCaseInOrder(discoveryRows));

constexpr bool holdsEveryQuestionInOrder()
{
    for (std::size_t i = 0; i < std::size(questionRows); ++i)
        if (questionRows[i].question != static_cast<OnboardingQuestion>(i))
            return false;
    // The loop looks only at rows that exist, so seven correct rows would pass it; the length is
    // what rejects them. The 8 is written out, here and in the array type of allCases(), and has
    // to grow with the questions.
    return std::size(questionRows) == 8;
}
static_assert(holdsEveryQuestionInOrder());

// The context must be the one given to QT_TRANSLATE_NOOP in the tables. Where no translation is
// found Qt returns the English text itself.
QString onboardingText(const char* english) { return QCoreApplication::translate("QObject", english); }


// The type of value selects the table and its value the row. The title is translated at this call
// and then stored, so a choice made before a change of language keeps its old text until it is
// made again.
template <class Value>
OnboardingChoice choiceFor(Value value)
{
    const auto& row = rowFor(rowsOf(value), value);
    return {OnboardingAnswer(value), onboardingText(row.title), QString::fromUtf16(row.emoji)};
}

// The row of `question`; the last (discovery) for any other.
const OnboardingQuestionRow& questionRow(OnboardingQuestion question)
{
    // A negative value becomes a huge one in this cast, so the single upper bound below covers
    // both ends. Index 3 gives currentIncome, while 8 falls back to row 7.
    const auto index = std::size_t(question);
    return questionRows[index < std::size(questionRows) ? index : std::size(questionRows) - 1];
}

// The choices a question offers, in the payload's declaration order; for age and gender
// the profile's offered ones, carried over by raw value.
template <class Value>
std::vector<OnboardingChoice> offeredChoices()
{
    std::vector<OnboardingChoice> made;
    for (auto value : every<Value>())
        made.push_back(choiceFor(value));
    return made;
}

// Follows the profile's offered list, so that list decides both which choices appear and in what
// order. Cases it leaves out still have rows and can be named through forAgeBand and forGender.
template <class Value, class Profile>
std::vector<OnboardingChoice> profileChoices()
{
    std::vector<OnboardingChoice> made;
    for (auto offered : PelloraCore::offered<Profile>())
        if (auto value = carried<Value>(offered))
            made.push_back(choiceFor(*value));
    return made;
}

// In question order.
constexpr std::vector<OnboardingChoice> (*offersOf[])() = {
    &offeredChoices<ExperienceAnswer>,
    &offeredChoices<PlatformAnswer>,
    &offeredChoices<WeeklyAnswer>,
    &offeredChoices<CurrentIncomeAnswer>,
    &offeredChoices<TargetIncomeAnswer>,
    &profileChoices<AgeBandAnswer, PelloraCore::ScriptAgeBand>,
    &profileChoices<GenderAnswer, PelloraCore::ScriptGender>,
    &offeredChoices<DiscoveryAnswer>,
};

} // namespace

const std::array<OnboardingQuestion, 8>& OnboardingQuestions::allCases()
{
    // Local statics are initialised once, even when threads race to the first call, so the
    // reference returned stays valid for the rest of the run.
    static const std::array<OnboardingQuestion, 8> cases{
        OnboardingQuestion::ugcExperience, OnboardingQuestion::platforms, OnboardingQuestion::weeklyVideos,
        OnboardingQuestion::currentIncome, OnboardingQuestion::targetIncome, OnboardingQuestion::ageBand,
        OnboardingQuestion::gender,        OnboardingQuestion::discovery};
    return cases;
}

QString OnboardingQuestions::title(OnboardingQuestion question) { return onboardingText(questionRow(question).title); }

std::optional<QString> OnboardingQuestions::hint(OnboardingQuestion question)
{
    // A null hint becomes an empty optional, not an empty text, so the page can leave the label
    // out altogether.
    if (const char* hint = questionRow(question).hint)
        return onboardingText(hint);
    return std::nullopt;
}

QString OnboardingAnswer::rawValue() const
{
    // Each alternative is its own enumeration, so the generic lambda is compiled once for each and
    // raw gets the exact type.
    return std::visit([](auto payload) { return raw(payload); }, value);
}

// This and the named functions after it open choiceFor, which is local to this file, to other code
// for one payload type each. They work for any case, offered by the questionnaire or not.
OnboardingChoice OnboardingChoice::forUgcExperience(Body::UgcExperiencePayload value) { return choiceFor(value); }

OnboardingChoice OnboardingChoice::forPlatform(Body::PlatformsPayloadPayload value) { return choiceFor(value); }

OnboardingChoice OnboardingChoice::forWeeklyVideos(Body::WeeklyVideosPayload value) { return choiceFor(value); }

OnboardingChoice OnboardingChoice::forCurrentIncome(Body::CurrentMonthlyIncomePayload value) { return choiceFor(value); }

OnboardingChoice OnboardingChoice::forTargetIncome(Body::TargetMonthlyIncomePayload value) { return choiceFor(value); }

OnboardingChoice OnboardingChoice::forAgeBand(Body::AgeBandPayload value) { return choiceFor(value); }

OnboardingChoice OnboardingChoice::forGender(Body::GenderPayload value) { return choiceFor(value); }

OnboardingChoice OnboardingChoice::forDiscovery(Body::DiscoverySourcePayload value) { return choiceFor(value); }

OnboardingChoice OnboardingChoice::of(const OnboardingAnswer& answer)
{
    // Does at run time what the functions above do by type: the alternative held picks the table.
    return std::visit([](auto value) { return choiceFor(value); }, answer.value);
}

std::vector<OnboardingChoice> OnboardingQuestions::choices(OnboardingQuestion question)
{
    const auto index = std::size_t(question);
    // A value outside the table gives no choices, whereas title() and hint() fall back to
    // discovery. The length and order of offersOf have no static_assert, so a new entry must be
    // put at its question's position by hand.
    return index < std::size(offersOf) ? offersOf[index]() : std::vector<OnboardingChoice>{};
}

std::vector<OnboardingAnswer> OnboardingAnswers::chosen(OnboardingQuestion question) const
{
    // Every answer given, in question order; then those of the question asked.
    std::vector<OnboardingAnswer> answers;
    // Adds a field only if it is set, which is why an unanswered question gives an empty result.
    const auto one = [&](const auto& field) {
        if (field)
            answers.emplace_back(*field);
    };
    one(ugcExperience);
    for (auto platform : platforms)
        answers.emplace_back(platform);
    one(weeklyVideos);
    one(currentIncome);
    one(targetIncome);
    one(ageBand);
    one(gender);
    one(discovery);
    // question() is the index of the variant's alternative, so no switch over questions is needed.
    // With platforms trybe and other and a weekly answer, all three are gathered; asking for
    // platforms leaves the two, in the order chosen.
    std::erase_if(answers, [question](const OnboardingAnswer& answer) { return answer.question() != question; });
    return answers;
}

void OnboardingAnswers::choose(const OnboardingAnswer& answer)
{
    // One overload per payload type; std::visit does not compile if an alternative has none, so a
    // new question cannot be forgotten here.
    struct Apply {
        OnboardingAnswers& to;
        void operator()(Body::UgcExperiencePayload v) const { to.ugcExperience = v; }
        void operator()(Body::PlatformsPayloadPayload v) const
        {
            // The size before and after tells whether v was there. From trybe and other, choosing
            // trybe leaves other; choosing it again gives other, then trybe, so a platform that
            // returns goes to the end. An add happens only when nothing was erased, so choose
            // never creates a duplicate.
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
    // An empty platforms list counts as unanswered, like an unset optional. This test has to stay
    // ahead of the copies below, since dereferencing an empty optional is undefined.
    if (!ugcExperience || platforms.empty() || !weeklyVideos || !currentIncome || !targetIncome || !ageBand || !gender ||
        !discovery)
        return std::nullopt;
    OnboardingBody body;
    body.ageBand = *ageBand;
    body.gender = *gender;
    body.ugcExperience = *ugcExperience;
    // Sent in the order chosen, not in declaration order.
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
    // The referral step belongs to no question, so it is added after the loop, making nine steps
    // in all.
    steps.push_back(referral());
    return steps;
}

OnboardingChoiceOrder OnboardingChoiceOrder::shuffled(const std::function<quint32(quint32 bound)>& below)
{
    // Compared as a whole answer, so only the discovery case matches. It is found by value,
    // wherever it stands in the table.
    const OnboardingAnswer elsewhere(Body::DiscoverySourcePayload::other);
    std::vector<OnboardingChoice> shuffled;
    std::vector<OnboardingChoice> last;
    for (auto& choice : OnboardingQuestions::choices(OnboardingQuestion::discovery))
        (choice.answer == elsewhere ? last : shuffled).push_back(std::move(choice));
    // Fisher-Yates from the back: each pass fixes place i - 1 with one of the first i entries,
    // itself included. The seven sources left after the split take six draws, below(7) down to
    // below(2). With A, B, C and draws 0 then 1 the result is C, B, A. The draw is used as an
    // index unchecked, so below must stay under its bound. Stopping at 1 means below is never
    // asked for 0, which the remainder in shared() could not take.
    for (std::size_t i = shuffled.size(); i > 1; --i)
        std::swap(shuffled[i - 1], shuffled[below(quint32(i))]);
    shuffled.insert(shuffled.end(), last.begin(), last.end());
    return {std::move(shuffled)};
}

const OnboardingChoiceOrder& OnboardingChoiceOrder::shared()
{
    // Kept for the whole run, so going back to the discovery page shows the same order again.
    static const OnboardingChoiceOrder order = shuffled([](quint32 bound) {
        // Rejection sampling keeps every index equally likely.
        const quint32 limit = quint32(-1) - quint32(-1) % bound;
        for (;;) {
            const QByteArray bytes = crypto::secureRandomBytes(sizeof(quint32));
            quint32 value = 0;
            // Copied instead of read through a cast pointer, which could break alignment and
            // aliasing rules. Byte order does not matter for random bits.
            std::memcpy(&value, bytes.constData(), sizeof value);
            if (value < limit)
                return value % bound;
        }
    });
    return order;
}

} // namespace Pellora
