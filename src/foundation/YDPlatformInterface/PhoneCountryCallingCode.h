#pragma once
// The data and logic behind a country picker for phone numbers: the regions with
// their international calling codes, localized region names, flags, a search match
// and the grouping of the picker's list. Locales are named by identifiers such as
// "fr_CA", "en-GB" or "es_419". Every member may be used from any thread.

#include <cstddef>
#include <vector>

#include <QString>
#include <QStringList>

namespace YDPlatformInterface {

struct PhoneCountryCallingCode {
    // ISO 3166-1 alpha-2, upper case (the table also has XK).
    QString region;
    // Decimal digits, without a plus sign.
    QString callingCode;

    struct PickerSections {
        std::vector<PhoneCountryCallingCode> pinned;    // the selected and the locale's region
        std::vector<PhoneCountryCallingCode> suggested; // suggested regions not already pinned
        std::vector<PhoneCountryCallingCode> remaining; // everything else by name; the matches when searching

        friend bool operator==(const PickerSections&, const PickerSections&) = default;
    };

    QString id() const { return region; }

    // Every region once, in ascending order of the code; built once.
    static const std::vector<PhoneCountryCallingCode>& all();
    static const PhoneCountryCallingCode& unitedStates();
    // "US", "CA", "GB", "AU", "NZ", "IE".
    static const QStringList& suggestedTierRegions();
    // The row of the locale's region; the United States when the locale has no region
    // or one the table lacks.
    static PhoneCountryCallingCode defaultFor(const QString& locale);
    // With a query (trimmed): only the rows matching it, by name. Without: the selected
    // and the locale's region pinned, then the suggested regions, then the rest by name.
    static PickerSections pickerSections(const QString& selectedRegion, const QString& locale, const QString& query,
                                         const std::vector<PhoneCountryCallingCode>& countries);
    // The user's own locale.
    static QString currentLocale();

    QString localizedName() const;
    // The locale's name for the region; the code itself when it has none.
    QString localizedName(const QString& locale) const;
    // The regional-indicator symbols of the code.
    QString flag() const;
    // The flag, " +" and the calling code.
    QString chipLabel() const;
    // What the numbering plan leaves for the national number: 15 less the code's digits.
    int maxNationalDigitCount() const;
    bool matches(const QString& query) const;
    // By folded name, by region code, by the digits typed, or by "+" and the code.
    bool matches(const QString& query, const QString& locale) const;

    friend bool operator==(const PhoneCountryCallingCode&, const PhoneCountryCallingCode&) = default;
};

} // namespace YDPlatformInterface

template <>
struct std::hash<YDPlatformInterface::PhoneCountryCallingCode> {
    std::size_t operator()(const YDPlatformInterface::PhoneCountryCallingCode& code) const noexcept
    {
        return qHash(code.region) ^ (qHash(code.callingCode) << 1);
    }
};
