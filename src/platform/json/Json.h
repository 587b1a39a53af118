#pragma once
// The one way the application reads and writes JSON: documents, wire bodies and state
// files all go through here.
//
// - Json is nlohmann's ordered_json: keys keep the order they were written or declared
//   in, and 1 stays an integer while 1.0 stays a floating number.
// - dump() writes every "/" as "\/" (the form the service and our stored files use),
//   keeps non-ASCII text as UTF-8, and refuses NaN and infinities instead of silently
//   writing null.
// - QString, QUuid, QDateTime and std::optional convert through nlohmann's
//   adl_serializer, so `Json j = uuid;` and `j.get<QDateTime>()` just work.
// - require/optional/read are strict typed readers for decoders: integers are never
//   truncated or wrapped, and every error names the key it came from.

#include <cmath>
#include <concepts>
#include <functional>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>

#include <nlohmann/json.hpp>

namespace json {

using Json = nlohmann::ordered_json;

// A value that cannot be written as JSON (NaN, an infinity, text that is not UTF-8,
// an invalid date). The message names where the value sits, e.g. "$.clips[2].start".
class EncodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Text that is not JSON, or JSON that does not have the shape a reader asked for.
class DecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Arrays and objects nest at most this deep in any text the reader accepts (the
// outermost container is depth 1), so every tree it gives can be walked, compared and
// copied recursively.
inline constexpr int maxDepth = 512;

// Whether arrays and objects in `value` nest deeper than `limit` (the value itself, if
// a container, is depth 1). Looks no deeper than limit + 1, so it is safe on any tree;
// readers of trees built elsewhere check this before copying or walking them.
bool nestsDeeperThan(const Json& value, int limit = maxDepth);
// The DecodingError every reader gives for such a value: "nesting deeper than 512
// levels at <path>".
[[noreturn]] void throwTooDeep(const std::string& path = "$");

// Compact by default; indent >= 0 pretty-prints with that many spaces per level.
std::string dump(const Json& value, int indent = -1);
// Appends to `out`; on an EncodingError `out` is left as it was.
void dumpTo(std::string& out, const Json& value, int indent = -1);
QByteArray dumpBytes(const Json& value, int indent = -1);

// Writes JSON text straight from values, in exactly the form dump() gives for the same
// tree (compact, "/" as "\/"), without building a tree first. NaN, infinities and
// text that is not UTF-8 throw EncodingError. The caller writes one well-formed value:
//
//   json::TextWriter::writeBytes([&](json::TextWriter& w) {
//       w.beginObject(); w.key("id"); w.string(id); w.endObject();
//   });
class TextWriter {
public:
    explicit TextWriter(std::string& out)
        : m_out(out)
    {
    }

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // An object's next key; its value follows.
    void key(std::string_view key);
    void string(std::string_view text);
    // The same for text held as UTF-16 (a QString): written exactly as its toUtf8()
    // would be.
    void key(QStringView key);
    void string(QStringView text);
    void number(double value);
    void integer(std::int64_t value);
    void integer(std::uint64_t value);
    void boolean(bool value);
    void null();
    // A whole tree as one value.
    void value(const Json& value);

    // Runs `body` on a writer over a buffer the thread keeps and returns the text. The
    // body may itself write (a nested document, a dump): such a write takes its own buffer.
    static std::string write(const std::function<void(TextWriter&)>& body);
    static QByteArray writeBytes(const std::function<void(TextWriter&)>& body);

private:
    void separate();

    std::string& m_out;
    std::vector<bool> m_first; // per open container: nothing written in it yet
    bool m_afterKey = false;
};

// Equal as Unicode text under canonical equivalence (the same text in another
// normalisation form is equal): the one text equality of JSON keys and strings.
bool textEqual(const QString& a, const QString& b);
bool textEqual(std::string_view utf8, std::string_view other);
// Agrees with textEqual.
std::size_t textHash(const QString& text, std::size_t seed);
std::size_t textHash(std::string_view utf8, std::size_t seed);
// Whether every code point of the text lies below U+0300: such text is canonically
// equal to other such text only when the two are the same (a quick test before
// textEqual's full comparison).
bool isTriviallyNormal(const QString& text);
bool isTriviallyNormal(std::string_view utf8);

// The whole input must be one JSON value (surrounding whitespace allowed).
Json parse(std::string_view text);
Json parse(const QByteArray& data);
Json parse(const char* text); // a literal would otherwise be ambiguous between the two

// One value as a T: bool, any integer type (exact, in range; 2.0 reads as 2 but 2.5
// does not), floating types (integers accepted), std::string, Json, std::optional and
// std::vector of these, or any type with an adl_serializer.
template <typename T>
T read(const Json& value);

// The value at `key` of `object`; throws DecodingError when the key is missing or the
// value is not a T.
template <typename T>
T require(const Json& object, std::string_view key);

// Like require, but an absent key or a null value gives nullopt.
template <typename T>
std::optional<T> optional(const Json& object, std::string_view key);

// MARK: Helpers for readers of their own

// "string", "object", ... or, for numbers, the number itself: it tells the reader
// what was wrong without echoing text that might be private.
template <typename BasicJson>
std::string describe(const BasicJson& value)
{
    if (value.is_number())
        return value.dump();
    return value.type_name();
}
// DecodingError "expected <expected>, found <describe(found)>".
[[noreturn]] void throwExpected(std::string_view expected, const Json& found);
// The value at `key` of `object`, nullptr when the key is absent; throws when `object`
// is not an object.
const Json* member(const Json& object, std::string_view key);
// DecodingError "missing key \"<key>\"".
[[noreturn]] void throwMissingKey(std::string_view key);
// The error again with "<context>: " before its message (context: "key \"id\"",
// "index 3", ...).
[[noreturn]] void rethrowInContext(const std::string& context, const DecodingError& error);

// The forms the serializers below read and write.
std::optional<QUuid> parseUuid(std::string_view text);
std::optional<QDateTime> parseDateTime(std::string_view text);
std::string formatDateTime(const QDateTime& value); // throws EncodingError when invalid

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};

namespace detail {

// The helpers above under their former names, for callers not yet moved.
using json::describe;
using json::formatDateTime;
using json::IsOptional;
using json::IsVector;
using json::member;
using json::parseDateTime;
using json::parseUuid;
using json::rethrowInContext;
using json::throwExpected;
using json::throwMissingKey;

[[noreturn]] void throwIntegerRange(const std::string& low, const std::string& high, const Json& found);
[[noreturn]] void rethrowNlohmann(const nlohmann::json::exception& error);

template <typename T>
T readInteger(const Json& value)
{
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (std::in_range<T>(number))
            return static_cast<T>(number);
    } else if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (std::in_range<T>(number))
            return static_cast<T>(number);
    } else if (value.is_number_float()) {
        const double number = value.get<double>();
        if (!std::isfinite(number) || std::trunc(number) != number)
            throwExpected("integer", value);
        // Both bounds are powers of two (or zero), so they are exact as doubles.
        const double low = static_cast<double>(std::numeric_limits<T>::min());
        const double highExclusive = std::ldexp(1.0, std::numeric_limits<T>::digits);
        if (number >= low && number < highExclusive)
            return static_cast<T>(number);
    } else {
        throwExpected("integer", value);
    }
    if constexpr (std::is_signed_v<T>)
        throwIntegerRange(std::to_string(static_cast<long long>(std::numeric_limits<T>::min())),
                          std::to_string(static_cast<long long>(std::numeric_limits<T>::max())), value);
    else
        throwIntegerRange("0", std::to_string(static_cast<unsigned long long>(std::numeric_limits<T>::max())), value);
}

} // namespace detail

template <typename T>
T read(const Json& value)
{
    if constexpr (std::is_same_v<T, Json>) {
        return value;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!value.is_boolean())
            throwExpected("boolean", value);
        return value.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        return detail::readInteger<T>(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!value.is_number())
            throwExpected("number", value);
        const double number = value.get<double>();
        if constexpr (sizeof(T) < sizeof(double)) {
            if (std::isfinite(number) && std::abs(number) > std::numeric_limits<T>::max())
                throwExpected("number within float range", value);
        }
        return static_cast<T>(number);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!value.is_string())
            throwExpected("string", value);
        return value.get_ref<const std::string&>();
    } else if constexpr (IsOptional<T>::value) {
        if (value.is_null())
            return std::nullopt;
        return read<typename T::value_type>(value);
    } else if constexpr (IsVector<T>::value) {
        // Elements go through read() too, so an array of integers is as strict as one.
        if (!value.is_array())
            throwExpected("array", value);
        T result;
        result.reserve(value.size());
        for (std::size_t index = 0; index < value.size(); ++index) {
            try {
                result.push_back(read<typename T::value_type>(value[index]));
            } catch (const DecodingError& error) {
                rethrowInContext("index " + std::to_string(index), error);
            }
        }
        return result;
    } else {
        try {
            return value.get<T>();
        } catch (const nlohmann::json::exception& error) {
            detail::rethrowNlohmann(error);
        }
    }
}

template <typename T>
T require(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    if (!value)
        throwMissingKey(key);
    try {
        return read<T>(*value);
    } catch (const DecodingError& error) {
        rethrowInContext("key \"" + std::string(key) + "\"", error);
    }
}

template <typename T>
std::optional<T> optional(const Json& object, std::string_view key)
{
    const Json* value = member(object, key);
    if (!value || value->is_null())
        return std::nullopt;
    try {
        return read<T>(*value);
    } catch (const DecodingError& error) {
        rethrowInContext("key \"" + std::string(key) + "\"", error);
    }
}

} // namespace json

namespace nlohmann {

// The serializers are templates over the JSON type so they serve both json and
// ordered_json.

template <>
struct adl_serializer<QString> {
    template <typename BasicJson>
    static void to_json(BasicJson& j, const QString& value)
    {
        j = value.toStdString();
    }

    template <typename BasicJson>
    static void from_json(const BasicJson& j, QString& value)
    {
        if (!j.is_string())
            throw ::json::DecodingError("expected string, found " + ::json::describe(j));
        const auto& text = j.template get_ref<const typename BasicJson::string_t&>();
        value = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }
};

// Written lower case, 8-4-4-4-12, without braces; read in either case, nothing else.
template <>
struct adl_serializer<QUuid> {
    template <typename BasicJson>
    static void to_json(BasicJson& j, const QUuid& value)
    {
        j = value.toString(QUuid::WithoutBraces).toStdString();
    }

    template <typename BasicJson>
    static void from_json(const BasicJson& j, QUuid& value)
    {
        if (!j.is_string())
            throw ::json::DecodingError("expected UUID string, found " + ::json::describe(j));
        const auto parsed = ::json::parseUuid(j.template get_ref<const typename BasicJson::string_t&>());
        if (!parsed)
            throw ::json::DecodingError("expected UUID in 8-4-4-4-12 hexadecimal form");
        value = *parsed;
    }
};

// Written in UTC as "yyyy-MM-ddTHH:mm:ssZ", with ".zzz" only when the milliseconds are
// not zero. Read from ISO 8601 with optional fractional seconds and "Z" or a ±hh:mm
// offset; the result is in UTC.
template <>
struct adl_serializer<QDateTime> {
    template <typename BasicJson>
    static void to_json(BasicJson& j, const QDateTime& value)
    {
        j = ::json::formatDateTime(value);
    }

    template <typename BasicJson>
    static void from_json(const BasicJson& j, QDateTime& value)
    {
        if (!j.is_string())
            throw ::json::DecodingError("expected date string, found " + ::json::describe(j));
        const auto parsed = ::json::parseDateTime(j.template get_ref<const typename BasicJson::string_t&>());
        if (!parsed)
            throw ::json::DecodingError("expected ISO 8601 date with \"Z\" or a ±hh:mm offset");
        value = *parsed;
    }
};

// nlohmann 3.11.2 has no std::optional support: null stands for nullopt.
template <typename T>
struct adl_serializer<std::optional<T>> {
    template <typename BasicJson>
    static void to_json(BasicJson& j, const std::optional<T>& value)
    {
        if (value)
            j = *value;
        else
            j = nullptr;
    }

    template <typename BasicJson>
    static void from_json(const BasicJson& j, std::optional<T>& value)
    {
        if (j.is_null())
            value.reset();
        else
            value = j.template get<T>();
    }
};

} // namespace nlohmann
