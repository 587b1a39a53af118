/*
 * Turns typed configuration values into text and back, and builds the application's list of gate
 * keys. Text comes in through fromInput, which picks a parser by the requested type and yields
 * nothing when the text does not fit; displayValue goes the other way. Enumeration names live in
 * two constant tables, and the lookups in both directions and the listings read those same rows,
 * so they cannot disagree. The shared lists and the C locale are function-local statics, built on
 * first use and kept for the life of the process.
 */
#include "foundation/YDRemoteConfigInterface/YDRemoteConfigInterface.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <locale.h>

namespace YDRemoteConfigInterface {

namespace {

// Expects text already trimmed by the caller; a blank inside or around the digits fails the digit
// test. A sign with no digits, like empty text, gives nothing.
std::optional<qint64> parseInteger(const QString& text)
{
    qsizetype position = 0;
    bool negative = false;
    if (position < text.size() && (text[position] == u'+' || text[position] == u'-'))
        negative = text[position++] == u'-';
    if (position == text.size())
        return std::nullopt;
    // Accumulated as a negative number so the smallest value fits too.
    qint64 value = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (; position < text.size(); ++position) {
        const char16_t c = text[position].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // Tests before multiplying, because signed overflow is undefined. With value
        // -922337203685477580, digit 8 has the limit -922337203685477580 and passes, giving
        // exactly the lowest value; digit 9 has the limit -922337203685477579 and is refused.
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // The lowest value has no positive counterpart in 64 bits, so 9223372036854775808 is
        // refused while -9223372036854775808 is accepted.
        if (value == lowest)
            return std::nullopt;
        value = -value;
    }
    return value;
}

// Accepts whatever strtod does, so "inf", "nan" and hexadecimal such as "0x10" (16) are numbers
// here too.
std::optional<double> parseDouble(const QString& text)
{
    // The application sets the user's locale; numbers here are always read in C's.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const QByteArray bytes = text.toUtf8();
    // Without this test empty text would read as 0: strtod would consume nothing, and the end
    // check below would still match.
    if (bytes.isEmpty())
        return std::nullopt;
    char* end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, cLocale);
    // The whole text must be consumed. "1,5" stops at the comma and is refused, whatever decimal
    // separator the user's locale has.
    if (end != bytes.constData() + bytes.size())
        return std::nullopt;
    return value;
}

// The shortest text that reads back as the same double: fixed notation with at least
// one decimal for moderate magnitudes, exponent notation otherwise.
QString formatDouble(double value)
{
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
    char buffer[64];
    const double magnitude = std::fabs(value);
    // Zero is kept out of the exponent branch, which its magnitude below 1e-4 would otherwise
    // select, so it prints as "0.0".
    if (magnitude != 0 && (magnitude < 1e-4 || magnitude >= 1e16)) {
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
        return QString::fromLatin1(buffer, result.ptr - buffer);
    }
    // With no precision given, to_chars writes the fewest digits that read back exactly.
    // Magnitudes are below 1e16 here, so the result fits the buffer easily.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // Whole numbers come out without a point: 1.0 is written as "1" and becomes "1.0", which keeps
    // it distinct from an integer.
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text;
}

// An enumeration's raw values and display names, in declared order.
template <class E>
struct Naming {
    E value;
    const char* raw;
    const char* display;
};

const Naming<RemoteConfigValueType> valueTypeNames[] = {
    {RemoteConfigValueType::Bool, "bool", "Bool"},
    {RemoteConfigValueType::String, "string", "String"},
    {RemoteConfigValueType::Int, "int", "Int"},
    {RemoteConfigValueType::Double, "double", "Double"},
};

const Naming<RemoteConfigEnvironmentTier> tierNames[] = {
    {RemoteConfigEnvironmentTier::development, "development", "Development"},
    {RemoteConfigEnvironmentTier::staging, "staging", "Staging"},
    {RemoteConfigEnvironmentTier::production, "production", "Production"},
};

// The value must have a row in the table, because the search result is dereferenced without
// comparing it to the end. A new enumerator therefore needs a row as well.
template <class E, std::size_t N>
const Naming<E>& naming(const Naming<E> (&table)[N], E value)
{
    return *std::find_if(std::begin(table), std::end(table), [&](const auto& n) { return n.value == value; });
}

// Compares exactly, case included: "bool" is found, "Bool" is not.
template <class E, std::size_t N>
std::optional<E> fromRaw(const Naming<E> (&table)[N], const QString& raw)
{
    for (const auto& n : table) {
        if (raw == QLatin1String(n.raw))
            return n.value;
    }
    return std::nullopt;
}

template <class E, std::size_t N>
std::vector<E> allValues(const Naming<E> (&table)[N])
{
    std::vector<E> all;
    for (const auto& n : table)
        all.push_back(n.value);
    return all;
}

} // namespace

QString toRaw(RemoteConfigValueType type)
{
    return QString::fromLatin1(naming(valueTypeNames, type).raw);
}

std::optional<RemoteConfigValueType> remoteConfigValueTypeFromRaw(const QString& raw)
{
    return fromRaw(valueTypeNames, raw);
}

QString displayName(RemoteConfigValueType type)
{
    return QString::fromLatin1(naming(valueTypeNames, type).display);
}

const std::vector<RemoteConfigValueType>& allRemoteConfigValueTypes()
{
    static const auto all = allValues(valueTypeNames);
    return all;
}

QString toRaw(RemoteConfigEnvironmentTier tier)
{
    return QString::fromLatin1(naming(tierNames, tier).raw);
}

std::optional<RemoteConfigEnvironmentTier> environmentTierFromRaw(const QString& raw)
{
    return fromRaw(tierNames, raw);
}

QString displayName(RemoteConfigEnvironmentTier tier)
{
    return QString::fromLatin1(naming(tierNames, tier).display);
}

const std::vector<RemoteConfigEnvironmentTier>& allEnvironmentTiers()
{
    static const auto all = allValues(tierNames);
    return all;
}

std::optional<RemoteConfigValue> RemoteConfigValue::fromInput(const QString& input, RemoteConfigValueType valueType)
{
    const QString trimmed = input.trimmed();
    switch (valueType) {
    case RemoteConfigValueType::String:
        // Uses the untrimmed input, since blanks may be a meaningful part of a text value.
        return RemoteConfigValue(input);
    case RemoteConfigValueType::Bool: {
        const QString lowered = trimmed.toLower();
        if (lowered == u"true" || lowered == u"yes" || lowered == u"1")
            return RemoteConfigValue(true);
        if (lowered == u"false" || lowered == u"no" || lowered == u"0")
            return RemoteConfigValue(false);
        return std::nullopt;
    }
    case RemoteConfigValueType::Int:
        // The condition tests whether parsing succeeded, not the number, so "0" is accepted. The
        // payload is a qint64, which makes the result an Int.
        if (auto value = parseInteger(trimmed))
            return RemoteConfigValue(*value);
        return std::nullopt;
    case RemoteConfigValueType::Double:
        if (auto value = parseDouble(trimmed))
            return RemoteConfigValue(*value);
        return std::nullopt;
    }
    return std::nullopt;
}

RemoteConfigValueType RemoteConfigValue::valueType() const
{
    // The payload arrives as a const reference; decay strips that to the bare type, which the
    // template's constraint requires.
    return std::visit([](const auto& payload) { return remoteConfigValueType<std::decay_t<decltype(payload)>>(); },
                      payload_);
}

QString RemoteConfigValue::displayValue() const
{
    if (const bool* b = as<bool>())
        return *b ? QStringLiteral("true") : QStringLiteral("false");
    if (const QString* s = as<QString>())
        return *s;
    if (const qint64* i = as<qint64>())
        return QString::number(*i);
    // The other three types have been ruled out above, so the pointer cannot be null here.
    return formatDouble(*as<double>());
}

QVariant RemoteConfigValue::remoteConfigDefaultValue() const
{
    return std::visit([](const auto& payload) { return QVariant::fromValue(payload); }, payload_);
}

namespace ApplicationFeatureGates {
// Each call builds a fresh key. Overrides and source lookups pass the key's name to the client, so
// separate copies refer to the same gate.
RemoteConfigKey<bool> affiliateStripeConnect() { return {"vovuzu_mac_affiliate_stripe_connect", false}; }
RemoteConfigKey<bool> affiliateProgram() { return {"vovuzu_mac_affiliate_program", false}; }
RemoteConfigKey<bool> footageSearch() { return {"vovuzu_mac_footage_search", false}; }
RemoteConfigKey<bool> scriptWriting() { return {"vovuzu_mac_script_writing", false}; }
RemoteConfigKey<bool> visualSearchSetting() { return {"vovuzu_mac_visual_search_setting", false}; }
RemoteConfigKey<bool> referralStep() { return {"vovuzu_mac_referral_step", false}; }
RemoteConfigKey<bool> editLikeAVideo() { return {"vovuzu_mac_edit_like_a_video", false}; }
} // namespace ApplicationFeatureGates

const std::vector<AnyRemoteConfigKey>& applicationKeyCatalog()
{
    using namespace ApplicationFeatureGates;
    // The erased keys' functions hold their own copies of the typed key, so the temporaries made
    // here may go away. A new gate must be added to this list to appear in the catalogue.
    static const std::vector<AnyRemoteConfigKey> catalog = {
        affiliateStripeConnect().eraseToAnyRemoteConfigKey(), affiliateProgram().eraseToAnyRemoteConfigKey(),
        footageSearch().eraseToAnyRemoteConfigKey(),          scriptWriting().eraseToAnyRemoteConfigKey(),
        visualSearchSetting().eraseToAnyRemoteConfigKey(),    referralStep().eraseToAnyRemoteConfigKey(),
        editLikeAVideo().eraseToAnyRemoteConfigKey(),
    };
    return catalog;
}

} // namespace YDRemoteConfigInterface
