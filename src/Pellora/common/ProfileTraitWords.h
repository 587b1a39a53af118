#pragma once
// The words of the creator profile's traits as the application names them: the title and
// emoji of every age band and gender the service knows, including the ones the onboarding
// does not offer. The onboarding's age and gender choices read these tables, and Your Info
// names the kept values with them. Titles are looked up in Qt's translations under the
// "QObject" context at each read, so a language chosen later reaches them; the emoji are
// not looked up.
//
//   label->setText(ProfileTraitWords::title(GenderAnswer::nonBinary));   // "Non-binary"
//
// Values and pure functions; any thread.

#include "service-contract/PelloraAPIContract/AccountSchemas.h"

#include <QString>

#include <cstddef>

namespace Pellora {

namespace ProfileTraitWords {

// One answer's words in a table of the questionnaire: its title (English, the key of its
// translation) and emoji.
template <class Value>
struct OnboardingChoiceRow {
    Value value;
    const char* title;
    const char16_t* emoji;
};

// The row of `value` in its table; a value past the table reads as the last row, each
// question's catch-all ("More than 2 years", "Somewhere else").
template <class Value, std::size_t count>
const OnboardingChoiceRow<Value>& rowFor(const OnboardingChoiceRow<Value> (&rows)[count], Value value)
{
    const auto index = std::size_t(value);
    return rows[index < count ? index : count - 1];
}

using AgeBandAnswer = PelloraAPIContract::Components::Schemas::Onboarding::AgeBandPayload;
using GenderAnswer = PelloraAPIContract::Components::Schemas::Onboarding::GenderPayload;

// Every band the service knows, the ones the onboarding does not offer too.
inline constexpr OnboardingChoiceRow<AgeBandAnswer> ageBandRows[] = {
    {AgeBandAnswer::under18, QT_TRANSLATE_NOOP("QObject", "Under 18"), u"🎒"},
    {AgeBandAnswer::_1822, QT_TRANSLATE_NOOP("QObject", "18 to 22"), u"🧃"},
    {AgeBandAnswer::_2225, QT_TRANSLATE_NOOP("QObject", "22 to 25"), u"🎧"},
    {AgeBandAnswer::_2530, QT_TRANSLATE_NOOP("QObject", "25 to 30"), u"☕️"},
    {AgeBandAnswer::_3045, QT_TRANSLATE_NOOP("QObject", "30 to 45"), u"🍷"},
    {AgeBandAnswer::_45Plus, QT_TRANSLATE_NOOP("QObject", "45 or older"), u"🌟"},
    {AgeBandAnswer::under25, QT_TRANSLATE_NOOP("QObject", "Under 25"), u"🧃"},
    {AgeBandAnswer::_2534, QT_TRANSLATE_NOOP("QObject", "25 to 34"), u"☕️"},
    {AgeBandAnswer::_3544, QT_TRANSLATE_NOOP("QObject", "35 to 44"), u"🍷"},
    {AgeBandAnswer::_4554, QT_TRANSLATE_NOOP("QObject", "45 to 54"), u"🌿"},
    {AgeBandAnswer::_55Plus, QT_TRANSLATE_NOOP("QObject", "55 or older"), u"🌟"},
};

inline constexpr OnboardingChoiceRow<GenderAnswer> genderRows[] = {
    {GenderAnswer::woman, QT_TRANSLATE_NOOP("QObject", "Woman"), u"👩"},
    {GenderAnswer::man, QT_TRANSLATE_NOOP("QObject", "Man"), u"👨"},
    {GenderAnswer::nonBinary, QT_TRANSLATE_NOOP("QObject", "Non-binary"), u"🧑"},
    {GenderAnswer::preferNot, QT_TRANSLATE_NOOP("QObject", "I’d rather not say"), u"🤐"},
};

// The titles of a band and a gender.
QString title(AgeBandAnswer band);
QString title(GenderAnswer gender);

} // namespace ProfileTraitWords

} // namespace Pellora
