#pragma once
// Values that travel between C++ and SQLite.
//
// A Value holds one of SQLite's five storage classes. Coding<T> says how a C++ type is
// written into a Value and read back; it is defined here for bool, integers, double,
// QString, QByteArray, QUuid (stored as its 16 bytes), std::optional<T> (absent is
// NULL) and Value itself. A module specialises Coding for a type of its own (a JSON
// column, an enumeration stored as text) next to that type.
//
// Arguments are always bound to "?" placeholders, in order, never spliced into the SQL
// text: `db.execute("UPDATE t SET a = ? WHERE id = ?", {a, id})`.

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <variant>
#include <vector>

namespace sql {

// A stored value that cannot be read as the asked type (NULL into a non-optional
// field, text into an integer, ...).
class DecodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Value;

// Specialise with `static Value encode(const T&)` and `static T decode(const Value&)`
// (which throws DecodingError).
template <class T>
struct Coding;

template <class T>
concept Encodable = requires(const T& value) {
    { Coding<T>::encode(value) } -> std::same_as<Value>;
};

template <class T>
concept Decodable = requires(const Value& value) {
    { Coding<T>::decode(value) } -> std::same_as<T>;
};

class Value {
public:
    enum class Type { null, integer, real, text, blob };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(std::nullopt_t) {}
    Value(const char* text);
    template <class T>
        requires(!std::same_as<std::remove_cvref_t<T>, Value>) && Encodable<std::remove_cvref_t<T>>
    Value(const T& value) : Value(Coding<std::remove_cvref_t<T>>::encode(value))
    {
    }

    static Value integer(std::int64_t value);
    static Value real(double value);
    static Value text(QString value);
    static Value blob(QByteArray value);

    Type type() const { return static_cast<Type>(storage_.index()); }
    bool isNull() const { return type() == Type::null; }

    // The stored value of each class; std::logic_error when the class differs.
    std::int64_t integerValue() const;
    double realValue() const;
    const QString& textValue() const;
    const QByteArray& blobValue() const;

    // Coding<T>::decode of this value.
    template <class T>
        requires Decodable<T>
    T as() const
    {
        return Coding<T>::decode(*this);
    }

    // For messages: "NULL", "integer 5", "text", ...
    QString description() const;

    // Same storage class and equal content (so 1 and 1.0 differ, as in SQLite's
    // storage; a NaN is not equal to itself).
    friend bool operator==(const Value&, const Value&) = default;

private:
    std::variant<std::monostate, std::int64_t, double, QString, QByteArray> storage_;
};

// Positional statement arguments.
using Arguments = std::vector<Value>;

const char* typeName(Value::Type type);

namespace detail {
[[noreturn]] void throwMismatch(const Value& value, const char* expected);
[[noreturn]] void throwOutOfRange(const Value& value, const char* expected);
} // namespace detail

// MARK: Codings of the common types

template <>
struct Coding<Value> {
    static Value encode(const Value& value) { return value; }
    static Value decode(const Value& value) { return value; }
};

template <>
struct Coding<bool> {
    static Value encode(bool value) { return Value::integer(value ? 1 : 0); }
    static bool decode(const Value& value)
    {
        switch (value.type()) {
        case Value::Type::integer:
            return value.integerValue() != 0;
        case Value::Type::real:
            return value.realValue() != 0;
        default:
            detail::throwMismatch(value, "boolean");
        }
    }
};

// Signed integers of any width, and unsigned ones narrower than 64 bits (a 64-bit
// unsigned value may not fit SQLite's signed integer).
template <class T>
    requires std::integral<T> && (!std::same_as<T, bool>) && (!std::same_as<T, char>) &&
             (std::is_signed_v<T> || sizeof(T) < sizeof(std::int64_t))
struct Coding<T> {
    static Value encode(T value) { return Value::integer(static_cast<std::int64_t>(value)); }
    static T decode(const Value& value)
    {
        std::int64_t integer = 0;
        if (value.type() == Value::Type::integer) {
            integer = value.integerValue();
        } else if (value.type() == Value::Type::real) {
            // A whole number stored as REAL (a NUMERIC column can hold one) reads as
            // an integer; a fraction does not.
            const double real = value.realValue();
            if (!(real >= -9223372036854775808.0 && real < 9223372036854775808.0) ||
                static_cast<double>(static_cast<std::int64_t>(real)) != real)
                detail::throwMismatch(value, "integer");
            integer = static_cast<std::int64_t>(real);
        } else {
            detail::throwMismatch(value, "integer");
        }
        if (integer < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
            integer > static_cast<std::int64_t>(std::numeric_limits<T>::max()))
            detail::throwOutOfRange(value, "integer");
        return static_cast<T>(integer);
    }
};

template <class T>
    requires std::floating_point<T>
struct Coding<T> {
    static Value encode(T value) { return Value::real(static_cast<double>(value)); }
    static T decode(const Value& value)
    {
        if (value.type() == Value::Type::real)
            return static_cast<T>(value.realValue());
        if (value.type() == Value::Type::integer)
            return static_cast<T>(value.integerValue());
        detail::throwMismatch(value, "real");
    }
};

template <>
struct Coding<QString> {
    static Value encode(const QString& value) { return Value::text(value); }
    static QString decode(const Value& value)
    {
        if (value.type() != Value::Type::text)
            detail::throwMismatch(value, "text");
        return value.textValue();
    }
};

template <>
struct Coding<QByteArray> {
    static Value encode(const QByteArray& value) { return Value::blob(value); }
    // Text reads as its UTF-8 bytes.
    static QByteArray decode(const Value& value)
    {
        if (value.type() == Value::Type::blob)
            return value.blobValue();
        if (value.type() == Value::Type::text)
            return value.textValue().toUtf8();
        detail::throwMismatch(value, "blob");
    }
};

// A UUID is stored as its 16 bytes; canonical UUID text also reads.
template <>
struct Coding<QUuid> {
    static Value encode(const QUuid& value) { return Value::blob(value.toRfc4122()); }
    static QUuid decode(const Value& value);
};

template <class T>
    requires Encodable<T> || Decodable<T>
struct Coding<std::optional<T>> {
    static Value encode(const std::optional<T>& value)
        requires Encodable<T>
    {
        return value ? Coding<T>::encode(*value) : Value();
    }
    static std::optional<T> decode(const Value& value)
        requires Decodable<T>
    {
        if (value.isNull())
            return std::nullopt;
        return Coding<T>::decode(value);
    }
};

} // namespace sql
