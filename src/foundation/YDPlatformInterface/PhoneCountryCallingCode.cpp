/*
 * Turns a static table of regions and calling codes into country-picker rows and searches them.
 * ICU supplies country names, locale parsing, folding and collation, and Qt strings carry the
 * results, so small converters sit between the two. The main path is pickerSections: with a query
 * it filters rows through matches, without one it pins and suggests rows first, and either way
 * sortByName orders the remaining list. Searching folds both the query and the name with the same
 * locale. The shared lists are function-local statics, built on first use and constant afterwards.
 */
#include "foundation/YDPlatformInterface/PhoneCountryCallingCode.h"

#include <algorithm>
#include <memory>
#include <set>

#include <QLocale>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace YDPlatformInterface {

namespace {

// all() copies the entries in table order without sorting, so a new region belongs at its
// alphabetical place.
struct Row {
    const char* region;
    const char* callingCode;
};

// clang-format off
const Row kRows[] = {
    {"AD", "376"}, {"AE", "971"}, {"AF", "93"}, {"AG", "1"}, {"AI", "1"}, {"AL", "355"}, {"AM", "374"},
    {"AO", "244"}, {"AR", "54"}, {"AS", "1"}, {"AT", "43"}, {"AU", "61"}, {"AW", "297"}, {"AZ", "994"},
    {"BA", "387"}, {"BB", "1"}, {"BD", "880"}, {"BE", "32"}, {"BF", "226"}, {"BG", "359"}, {"BH", "973"},
    {"BI", "257"}, {"BJ", "229"}, {"BL", "590"}, {"BM", "1"}, {"BN", "673"}, {"BO", "591"}, {"BR", "55"},
    {"BS", "1"}, {"BT", "975"}, {"BW", "267"}, {"BY", "375"}, {"BZ", "501"}, {"CA", "1"}, {"CC", "61"},
    {"CD", "243"}, {"CF", "236"}, {"CG", "242"}, {"CH", "41"}, {"CI", "225"}, {"CK", "682"}, {"CL", "56"},
    {"CM", "237"}, {"CN", "86"}, {"CO", "57"}, {"CR", "506"}, {"CU", "53"}, {"CV", "238"}, {"CW", "599"},
    {"CX", "61"}, {"CY", "357"}, {"CZ", "420"}, {"DE", "49"}, {"DJ", "253"}, {"DK", "45"}, {"DM", "1"}, {"DO", "1"},
    {"DZ", "213"}, {"EC", "593"}, {"EE", "372"}, {"EG", "20"}, {"ER", "291"}, {"ES", "34"}, {"ET", "251"},
    {"FI", "358"}, {"FJ", "679"}, {"FK", "500"}, {"FM", "691"}, {"FO", "298"}, {"FR", "33"}, {"GA", "241"},
    {"GB", "44"}, {"GD", "1"}, {"GE", "995"}, {"GF", "594"}, {"GG", "44"}, {"GH", "233"}, {"GI", "350"},
    {"GL", "299"}, {"GM", "220"}, {"GN", "224"}, {"GP", "590"}, {"GQ", "240"}, {"GR", "30"}, {"GT", "502"},
    {"GU", "1"}, {"GW", "245"}, {"GY", "592"}, {"HK", "852"}, {"HN", "504"}, {"HR", "385"}, {"HT", "509"},
    {"HU", "36"}, {"ID", "62"}, {"IE", "353"}, {"IL", "972"}, {"IM", "44"}, {"IN", "91"}, {"IO", "246"},
    {"IQ", "964"}, {"IR", "98"}, {"IS", "354"}, {"IT", "39"}, {"JE", "44"}, {"JM", "1"}, {"JO", "962"}, {"JP", "81"},
    {"KE", "254"}, {"KG", "996"}, {"KH", "855"}, {"KI", "686"}, {"KM", "269"}, {"KN", "1"}, {"KP", "850"},
    {"KR", "82"}, {"KW", "965"}, {"KY", "1"}, {"KZ", "7"}, {"LA", "856"}, {"LB", "961"}, {"LC", "1"}, {"LI", "423"},
    {"LK", "94"}, {"LR", "231"}, {"LS", "266"}, {"LT", "370"}, {"LU", "352"}, {"LV", "371"}, {"LY", "218"},
    {"MA", "212"}, {"MC", "377"}, {"MD", "373"}, {"ME", "382"}, {"MF", "590"}, {"MG", "261"}, {"MH", "692"},
    {"MK", "389"}, {"ML", "223"}, {"MM", "95"}, {"MN", "976"}, {"MO", "853"}, {"MP", "1"}, {"MQ", "596"},
    {"MR", "222"}, {"MS", "1"}, {"MT", "356"}, {"MU", "230"}, {"MV", "960"}, {"MW", "265"}, {"MX", "52"},
    {"MY", "60"}, {"MZ", "258"}, {"NA", "264"}, {"NC", "687"}, {"NE", "227"}, {"NF", "672"}, {"NG", "234"},
    {"NI", "505"}, {"NL", "31"}, {"NO", "47"}, {"NP", "977"}, {"NR", "674"}, {"NU", "683"}, {"NZ", "64"},
    {"OM", "968"}, {"PA", "507"}, {"PE", "51"}, {"PF", "689"}, {"PG", "675"}, {"PH", "63"}, {"PK", "92"},
    {"PL", "48"}, {"PM", "508"}, {"PR", "1"}, {"PS", "970"}, {"PT", "351"}, {"PW", "680"}, {"PY", "595"},
    {"QA", "974"}, {"RE", "262"}, {"RO", "40"}, {"RS", "381"}, {"RU", "7"}, {"RW", "250"}, {"SA", "966"},
    {"SB", "677"}, {"SC", "248"}, {"SD", "249"}, {"SE", "46"}, {"SG", "65"}, {"SH", "290"}, {"SI", "386"},
    {"SK", "421"}, {"SL", "232"}, {"SM", "378"}, {"SN", "221"}, {"SO", "252"}, {"SR", "597"}, {"SS", "211"},
    {"ST", "239"}, {"SV", "503"}, {"SX", "1"}, {"SY", "963"}, {"SZ", "268"}, {"TC", "1"}, {"TD", "235"},
    {"TG", "228"}, {"TH", "66"}, {"TJ", "992"}, {"TK", "690"}, {"TL", "670"}, {"TM", "993"}, {"TN", "216"},
    {"TO", "676"}, {"TR", "90"}, {"TT", "1"}, {"TV", "688"}, {"TW", "886"}, {"TZ", "255"}, {"UA", "380"},
    {"UG", "256"}, {"US", "1"}, {"UY", "598"}, {"UZ", "998"}, {"VA", "39"}, {"VC", "1"}, {"VE", "58"}, {"VG", "1"},
    {"VI", "1"}, {"VN", "84"}, {"VU", "678"}, {"WF", "681"}, {"WS", "685"}, {"XK", "383"}, {"YE", "967"},
    {"YT", "262"}, {"ZA", "27"}, {"ZM", "260"}, {"ZW", "263"},
};
// clang-format on

icu::Locale icuLocale(const QString& identifier)
{
    QString id = identifier;
    // Both spellings are brought to the underscore form, so "en-GB" and "en_GB" give the same
    // locale.
    id.replace(u'-', u'_');
    return icu::Locale(id.toUtf8().constData());
}

icu::UnicodeString toIcu(const QString& text)
{
    // QString and ICU both hold UTF-16, so the units are copied unchanged. The length counts code
    // units, not characters.
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
}

QString fromIcu(const icu::UnicodeString& text)
{
    // The ICU buffer need not end in a null, so the length has to be passed along.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

// Case- and diacritic-insensitive form of `text`, as the locale folds it.
QString fold(const QString& text, const QString& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    // ICU functions do nothing when handed a failed status, so one check covers both lookups.
    if (U_FAILURE(status))
        return text.toCaseFolded();
    // NFD splits "é" into "e" and a combining accent, which lets the loop drop the accent by
    // itself: "Pérou" becomes "Perou".
    const icu::UnicodeString decomposed = nfd->normalize(toIcu(text), status);
    icu::UnicodeString stripped;
    // Steps by code point: a character outside the basic plane takes two UTF-16 units, and
    // U16_LENGTH moves past both.
    for (int32_t i = 0; i < decomposed.length();) {
        const UChar32 c = decomposed.char32At(i);
        if (u_charType(c) != U_NON_SPACING_MARK)
            stripped.append(c);
        i += U16_LENGTH(c);
    }
    const icu::Locale parsed = icuLocale(locale);
    // Turkish and Azerbaijani treat dotted and dotless i as different letters, so there "I" folds
    // to "ı" instead of "i".
    const bool turkic = qstrcmp(parsed.getLanguage(), "tr") == 0 || qstrcmp(parsed.getLanguage(), "az") == 0;
    stripped.foldCase(turkic ? U_FOLD_CASE_EXCLUDE_SPECIAL_I : U_FOLD_CASE_DEFAULT);
    // Recomposes what NFD split but the loop kept, such as Hangul syllables.
    const icu::UnicodeString composed = nfc->normalize(stripped, status);
    return U_FAILURE(status) ? fromIcu(stripped) : fromIcu(composed);
}

QString regionOf(const QString& locale)
{
    // Empty when the identifier has no region, as with "en". "es_419" gives "419", a numeric area
    // that matches no row of the table.
    return QString::fromLatin1(icuLocale(locale).getCountry());
}

const PhoneCountryCallingCode* find(const std::vector<PhoneCountryCallingCode>& countries, const QString& region)
{
    // The pointer refers into `countries` and holds only while that vector stays alive and
    // unchanged. It is null when the region is absent.
    const auto found = std::find_if(countries.begin(), countries.end(), [&](const auto& c) { return c.region == region; });
    return found == countries.end() ? nullptr : &*found;
}

// Rows by localized name (ignoring case and accents, in the locale's order), then by
// region code.
void sortByName(std::vector<PhoneCountryCallingCode>& rows, const QString& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icuLocale(locale), status));
    // Primary strength compares base letters and ignores case and accents. Without a collator, the
    // folded names compared as plain strings take its place.
    if (U_SUCCESS(status))
        collator->setStrength(icu::Collator::PRIMARY);
    else
        collator.reset();

    // Names are worked out once per row, because the comparator visits a row many times. `folded`
    // is filled in only when there is no collator.
    struct Named {
        PhoneCountryCallingCode row;
        icu::UnicodeString name;
        QString folded;
    };
    std::vector<Named> named;
    named.reserve(rows.size());
    for (auto& row : rows) {
        // The name must be read before the next statement moves the row away.
        const QString name = row.localizedName(locale);
        named.push_back({std::move(row), toIcu(name), collator ? QString() : fold(name, locale)});
    }
    std::sort(named.begin(), named.end(), [&](const Named& a, const Named& b) {
        int order = 0;
        if (collator) {
            // A fresh status for each comparison, since a failed one passed back in would stop
            // later comparisons from doing their work.
            UErrorCode compareStatus = U_ZERO_ERROR;
            order = collator->compare(a.name, b.name, compareStatus);
        } else {
            order = QString::compare(a.folded, b.folded);
        }
        if (order != 0)
            return order < 0;
        // std::sort is not stable, so the region code settles equal names and keeps the order
        // repeatable.
        return a.row.region < b.row.region;
    });
    rows.clear();
    for (auto& entry : named)
        rows.push_back(std::move(entry.row));
}

} // namespace

const std::vector<PhoneCountryCallingCode>& PhoneCountryCallingCode::all()
{
    // The language guarantees that one thread runs the lambda while others wait, so callers on
    // several threads get the same finished vector.
    static const std::vector<PhoneCountryCallingCode> rows = [] {
        std::vector<PhoneCountryCallingCode> built;
        built.reserve(std::size(kRows));
        for (const auto& row : kRows)
            built.push_back({QString::fromLatin1(row.region), QString::fromLatin1(row.callingCode)});
        return built;
    }();
    return rows;
}

const PhoneCountryCallingCode& PhoneCountryCallingCode::unitedStates()
{
    static const PhoneCountryCallingCode us{QStringLiteral("US"), QStringLiteral("1")};
    return us;
}

const QStringList& PhoneCountryCallingCode::suggestedTierRegions()
{
    // This is also the display order: pickerSections places these regions as listed and does not
    // sort them.
    static const QStringList regions = {"US", "CA", "GB", "AU", "NZ", "IE"};
    return regions;
}

QString PhoneCountryCallingCode::currentLocale()
{
    return QLocale::system().name();
}

PhoneCountryCallingCode PhoneCountryCallingCode::defaultFor(const QString& locale)
{
    QString region = regionOf(locale);
    if (region.isEmpty())
        region = QStringLiteral("US");
    // There are two ways to the fallback: "en" has no region and is looked up as US, while
    // "es_419" finds no row and takes unitedStates().
    const auto* row = find(all(), region);
    return row ? *row : unitedStates();
}

PhoneCountryCallingCode::PickerSections PhoneCountryCallingCode::pickerSections(
    const QString& selectedRegion, const QString& locale, const QString& query,
    const std::vector<PhoneCountryCallingCode>& countries)
{
    PickerSections sections;
    const QString trimmed = query.trimmed();
    // Search mode leaves pinned and suggested empty, so the selected region appears only if it
    // matches, in name order with the others.
    if (!trimmed.isEmpty()) {
        std::copy_if(countries.begin(), countries.end(), std::back_inserter(sections.remaining),
                     [&](const auto& row) { return row.matches(trimmed, locale); });
        sortByName(sections.remaining, locale);
        return sections;
    }

    // Keeps a region out of a second section. With GB selected under "en_GB", the locale's turn
    // and the GB suggestion are both skipped.
    std::set<QString> placed;
    auto place = [&](const QString& region, std::vector<PhoneCountryCallingCode>& into) {
        if (placed.contains(region))
            return;
        // A region missing from `countries` adds no row and is not marked as placed, so an unknown
        // selection pins nothing.
        if (const auto* row = find(countries, region)) {
            placed.insert(region);
            into.push_back(*row);
        }
    };
    // The order of these calls decides the section: whichever claims a region first keeps it.
    place(selectedRegion, sections.pinned);
    if (const QString localeRegion = regionOf(locale); !localeRegion.isEmpty())
        place(localeRegion, sections.pinned);
    for (const auto& region : suggestedTierRegions())
        place(region, sections.suggested);
    std::copy_if(countries.begin(), countries.end(), std::back_inserter(sections.remaining),
                 [&](const auto& row) { return !placed.contains(row.region); });
    sortByName(sections.remaining, locale);
    return sections;
}

QString PhoneCountryCallingCode::localizedName() const
{
    return localizedName(currentLocale());
}

QString PhoneCountryCallingCode::localizedName(const QString& locale) const
{
    icu::UnicodeString name;
    icu::Locale("", region.toLatin1().constData()).getDisplayCountry(icuLocale(locale), name);
    // ICU gives back the code for a region it has no name for, and the empty check leads to the
    // same result if nothing comes back.
    return name.isEmpty() ? region : fromIcu(name);
}

QString PhoneCountryCallingCode::flag() const
{
    QString flag;
    for (const char32_t scalar : region.toUpper().toUcs4()) {
        // The offset is 127462 (U+1F1E6, the indicator for A) minus 65 ("A"). "U" is 85 and gives
        // 127482, which is U+1F1FA. Upper-casing first makes "us" and "US" yield the same flag.
        const char32_t indicator = scalar + 127397;
        // Leaves out results that are not valid Unicode scalars: those past the last code point or
        // among the surrogates.
        if (indicator <= 0x10FFFF && !(indicator >= 0xD800 && indicator <= 0xDFFF))
            flag += QString::fromUcs4(&indicator, 1);
    }
    return flag;
}

QString PhoneCountryCallingCode::chipLabel() const
{
    return flag() + QStringLiteral(" +") + callingCode;
}

int PhoneCountryCallingCode::maxNationalDigitCount() const
{
    // "49" leaves 15 - 2 = 13. The floor of 1 keeps the result positive for an overlong code: 16
    // digits would give -1.
    return std::max(1, 15 - static_cast<int>(callingCode.size()));
}

bool PhoneCountryCallingCode::matches(const QString& query) const
{
    return matches(query, currentLocale());
}

bool PhoneCountryCallingCode::matches(const QString& query, const QString& locale) const
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        return true;
    // Both sides need the same folding to compare: "PEROU" and "Pérou" both become "perou".
    const QString folded = fold(trimmed, locale);
    if (fold(localizedName(locale), locale).contains(folded))
        return true;
    // The folded query is lower case and the region upper case, hence the case-insensitive search.
    if (region.contains(folded, Qt::CaseInsensitive))
        return true;
    QString digits;
    // Digits are gathered from anywhere in the query, so "x4" tests "4" against "49" and matches.
    // "+49 30 1234" gives "49301234", which is longer than the code and fails.
    for (const QChar c : folded) {
        if (c.isNumber())
            digits += c;
    }
    if (!digits.isEmpty() && callingCode.startsWith(digits))
        return true;
    // Still needed for a lone "+", which has no digits and is a prefix of "+" with whatever code
    // follows, so it matches.
    if (folded.startsWith(u'+'))
        return (u'+' + callingCode).startsWith(folded);
    return false;
}

} // namespace YDPlatformInterface
