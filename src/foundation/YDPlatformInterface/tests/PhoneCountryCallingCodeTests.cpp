/*
 * Checks the country table, names, flags, matching and picker grouping against the real table and
 * ICU's locale data. Two helpers support the tests: one reduces rows to their region codes, the
 * other looks up a single row. Several expected counts follow from the table's size, so adding or
 * removing a region means changing them together.
 */
#include "foundation/YDPlatformInterface/PhoneCountryCallingCode.h"

#include <gtest/gtest.h>

#include <QSet>

using YDPlatformInterface::PhoneCountryCallingCode;
using Code = PhoneCountryCallingCode;

namespace {

QStringList regions(const std::vector<Code>& rows)
{
    QStringList list;
    for (const auto& row : rows)
        list << row.region;
    return list;
}

Code row(const char* region)
{
    for (const auto& r : Code::all()) {
        if (r.region == QLatin1String(region))
            return r;
    }
    // An unknown region gives a row with empty fields, not a failure at this point.
    return {};
}

} // namespace

TEST(PhoneCountryCallingCode, TheTableHoldsEveryRegionOnceInCodeOrder)
{
    const auto& all = Code::all();
    EXPECT_EQ(all.size(), 239u);
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](const Code& a, const Code& b) { return a.region < b.region; }));
    const QStringList codes = regions(all);
    // is_sorted accepts equal neighbours, so duplicates are caught separately by counting distinct
    // codes.
    EXPECT_EQ(QSet<QString>(codes.begin(), codes.end()).size(), 239);
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const Code& c) { return c.callingCode == "1"; }), 25);
    // Compares addresses: a second call must return the same vector, not an equal one.
    EXPECT_EQ(&Code::all(), &all) << "built once";
    EXPECT_EQ(row("XK"), (Code{"XK", "383"}));
    EXPECT_EQ(Code::unitedStates(), (Code{"US", "1"}));
}

TEST(PhoneCountryCallingCode, DefaultsToTheLocalesRegionOrTheUnitedStates)
{
    // "419" and "001" are numeric areas and "ZZ" has no row, so these cases reach the fallback by
    // a failed lookup, while "en" reaches it by having no region.
    const struct {
        const char* locale;
        const char* region;
    } cases[] = {
        {"fr_CA", "CA"}, {"en-GB", "GB"}, {"de_DE", "DE"}, {"en", "US"}, {"es_419", "US"}, {"en_001", "US"},
        {"en_ZZ", "US"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(Code::defaultFor(c.locale).region, c.region);
    }
}

TEST(PhoneCountryCallingCode, FlagsLabelsAndDigitsLeft)
{
    // The lower-case region shows that flag() upper-cases before computing the symbols.
    EXPECT_EQ(Code({"us", "1"}).flag(), Code::unitedStates().flag());
    EXPECT_EQ(Code::unitedStates().flag(), QString::fromUtf8("\U0001F1FA\U0001F1F8"));
    EXPECT_EQ(Code::unitedStates().chipLabel(), QString::fromUtf8("\U0001F1FA\U0001F1F8 +1"));
    EXPECT_EQ(row("DE").maxNationalDigitCount(), 13);
    EXPECT_EQ(row("IE").maxNationalDigitCount(), 12);
    EXPECT_EQ(Code::unitedStates().maxNationalDigitCount(), 14);
    // Sixteen digits would leave 15 - 16 = -1, which is raised to 1.
    EXPECT_EQ(Code({"XX", "1234567890123456"}).maxNationalDigitCount(), 1);
}

TEST(PhoneCountryCallingCode, LocalizedNamesFallBackToTheCode)
{
    EXPECT_EQ(row("DE").localizedName("en_US"), "Germany");
    EXPECT_EQ(row("DE").localizedName("fr_FR"), QString::fromUtf8("Allemagne"));
    EXPECT_EQ(row("PE").localizedName("fr_FR"), QString::fromUtf8("P\u00e9rou"));
    EXPECT_EQ(Code({"QZ", "0"}).localizedName("en_US"), "QZ");
}

TEST(PhoneCountryCallingCode, MatchesNamesCodesAndTypedDigits)
{
    // "perou" fails under "en_US" because the name there is "Peru". "44" fails because "49" does
    // not start with it, though "+4" is a prefix of "+49".
    const struct {
        const char* query;
        const char* region;
        const char* locale;
        bool expected;
    } cases[] = {
        {"  ", "DE", "en_US", true},
        {"germ", "DE", "en_US", true},
        {"GERMANY", "DE", "en_US", true},
        {"PEROU", "PE", "fr_FR", true},
        {"perou", "PE", "en_US", false},
        {"de", "DE", "en_US", true},
        {"49", "DE", "en_US", true},
        {"+4", "DE", "en_US", true},
        {"+49", "DE", "en_US", true},
        {"+", "DE", "en_US", true},
        {"+49 30 1234", "DE", "en_US", false},
        {"x4", "DE", "en_US", true},
        {"44", "DE", "en_US", false},
        {"zz", "DE", "en_US", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.query) + " / " + c.region + " / " + c.locale);
        EXPECT_EQ(row(c.region).matches(c.query, c.locale), c.expected);
    }
}

TEST(PhoneCountryCallingCode, BrowsingPinsTheSelectedAndLocalRegionsThenSuggests)
{
    const auto gb = Code::pickerSections("GB", "en_GB", "", Code::all());
    EXPECT_EQ(regions(gb.pinned), QStringList{"GB"});
    EXPECT_EQ(regions(gb.suggested), (QStringList{"US", "CA", "AU", "NZ", "IE"}));
    // One pinned and five suggested rows leave 239 - 6 = 233.
    EXPECT_EQ(gb.remaining.size(), 233u);

    // A query of white space alone is trimmed to nothing and counts as browsing. Here 239 - 2 - 5
    // = 232 rows remain.
    const auto de = Code::pickerSections("DE", "en_US", " \n", Code::all());
    EXPECT_EQ(regions(de.pinned), (QStringList{"DE", "US"}));
    EXPECT_EQ(regions(de.suggested), (QStringList{"CA", "GB", "AU", "NZ", "IE"}));
    EXPECT_EQ(de.remaining.size(), 232u);
    EXPECT_EQ(de.remaining.front().region, "AF") << "Afghanistan first by name";
    // Names decide the order, accents aside: Côte d’Ivoire (CI) comes before Croatia (HR).
    const auto names = [&] {
        QStringList list;
        for (const auto& r : de.remaining)
            list << r.localizedName("en_US");
        return list;
    }();
    EXPECT_LT(names.indexOf("Côte d’Ivoire"), names.indexOf("Croatia"));

    const auto none = Code::pickerSections("XX", "en", "", Code::all());
    EXPECT_TRUE(none.pinned.empty()) << "an unknown selection and a locale without a region pin nothing";
    // Nothing is pinned, so all six suggestions are placed: 239 - 6 = 233.
    EXPECT_EQ(none.remaining.size(), 233u);
}

TEST(PhoneCountryCallingCode, SearchingListsOnlyMatchesByName)
{
    const auto plusOne = Code::pickerSections("GB", "en_US", " +1 ", Code::all());
    EXPECT_TRUE(plusOne.pinned.empty());
    EXPECT_TRUE(plusOne.suggested.empty());
    // The same 25 rows that hold the code "1", since no other code in the table begins with that
    // digit.
    EXPECT_EQ(plusOne.remaining.size(), 25u);
    EXPECT_EQ(plusOne.remaining.front().region, "AS") << "American Samoa";
    // The full stop in "U.S." sorts before letters, which puts the Virgin Islands ahead of the
    // United States.
    EXPECT_EQ(plusOne.remaining.back().region, "US") << "United States, after U.S. Virgin Islands";
}
