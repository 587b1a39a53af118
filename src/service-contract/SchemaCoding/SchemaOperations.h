#pragma once
// The four operations every schema gets from its coding (decode, encode, equal, hash), the
// macros that instantiate them once per library, whole bodies, the Value base and Hash,
// the key table of an object schema, and how each operation reads each field kind and
// shape. Part of SchemaCoding.h, which is the header to include.

#include "service-contract/SchemaCoding/SchemaShapes.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QString>

namespace SchemaCoding {

template <typename T>
T decode(const Json& value);
template <typename T>
Json encode(const T& value);
template <typename T>
bool equal(const T& a, const T& b);
template <typename T>
std::size_t hash(const T& value, std::size_t seed = 0);

// A schema that many files code names its operations here, outside every namespace, and
// its library instantiates them once with SCHEMA_CODING_INSTANTIATE: the coding templates
// are most of the compile time of every file that reads, writes or compares a big schema.
#define SCHEMA_CODING_OPERATIONS_(prefix, T)                                                         \
    prefix T SchemaCoding::decode<T>(const SchemaCoding::Json&);                                     \
    prefix SchemaCoding::Json SchemaCoding::encode<T>(const T&);                                     \
    prefix bool SchemaCoding::equal<T>(const T&, const T&);                                          \
    prefix std::size_t SchemaCoding::hash<T>(const T&, std::size_t);                                 \
    prefix void SchemaCoding::detail::encodeTo<T>(json::TextWriter&, const T&)
#define SCHEMA_CODING_EXTERN(T) SCHEMA_CODING_OPERATIONS_(extern template, T)
#define SCHEMA_CODING_INSTANTIATE(T) SCHEMA_CODING_OPERATIONS_(template, T)

// A schema whose bodies run to megabytes (a sync page) sets this: its bodies are read
// straight from the parser's document, with no tree of the whole body between
// (DocumentDecoding.h), to the same value or error. Its library instantiates that
// reading (SCHEMA_CODING_DOCUMENT_INSTANTIATE) and its header declares it extern.
template <typename T>
inline constexpr bool readsBodyFromDocument = false;

template <typename T>
T decodeDocumentBody(const QByteArray& body);
#define SCHEMA_CODING_DOCUMENT_EXTERN(T) extern template T SchemaCoding::decodeDocumentBody<T>(const QByteArray&)

// A whole body: the bytes must be one JSON value of the schema.
template <typename T>
T decodeBody(const QByteArray& body)
{
    if constexpr (readsBodyFromDocument<T>)
        return decodeDocumentBody<T>(body);
    else
        return decode<T>(json::parse(body));
}

namespace detail {
template <typename T>
void encodeTo(json::TextWriter& writer, const T& value);
} // namespace detail

// Compact, "/" written as "\/", as the service reads it. Written straight from the
// value: the same text as json::dump(encode(value)), without the tree in between.
template <typename T>
QByteArray encodeBody(const T& value)
{
    return json::TextWriter::writeBytes([&](json::TextWriter& writer) { detail::encodeTo(writer, value); });
}

// The base of every schema: equality and hashing from its coding.
template <typename T>
struct Value {
    friend bool operator==(const T& a, const T& b) { return SchemaCoding::equal(a, b); }
    friend std::size_t qHash(const T& value, std::size_t seed = 0) { return SchemaCoding::hash(value, seed); }
};

// For std::unordered_map and friends.
struct Hash {
    template <typename T>
    std::size_t operator()(const T& value) const
    {
        return SchemaCoding::hash(value);
    }
};

// The key table of an object schema: its keys in declaration order.
template <Schema T>
constexpr auto codingKeys()
{
    return applyList([](const auto&... f) { return std::array<std::string_view, sizeof...(f)>{f.key...}; },
                      T::coding().fields);
}

// The table key that `text` names, or none.
template <Schema T>
std::optional<std::string_view> codingKey(std::string_view text)
{
    for (const auto key : codingKeys<T>())
        if (textEqual(text, key))
            return key;
    return std::nullopt;
}

namespace detail {

template <typename T>
inline constexpr bool dependentFalse = false;

template <typename T>
struct IsMap : std::false_type {};
template <typename V>
struct IsMap<Map<V>> : std::true_type {};

template <typename T>
struct IsConstant : std::false_type {};
template <FixedString Raw>
struct IsConstant<Constant<Raw>> : std::true_type {};

using json::IsOptional;
using json::IsVector;

// The member of `object` under `key` (canonical equivalence), or null.
const Json* findKey(const Json& object, std::string_view key);
// How many keys of `object` match none of `keys`; `first` gets the first such key.
std::size_t unknownKeyCount(const Json& object, std::span<const std::string_view> keys, std::string* first = nullptr);
// Adds `part`'s keys to `target`, replacing equal keys.
void merge(Json& target, Json&& part);
// Adds the keys of `part` that `target` does not have yet: the members of an any-of share
// keys (a row's "domain", "id", ...), and the first member to write one keeps it.
void mergeAbsent(Json& target, Json&& part);
void appendKey(Json& object, std::string_view key, Json value);

[[noreturn]] void throwMissingKey(std::string_view key);
// "Additional properties are disabled, but found N unknown keys during decoding", at
// the first unknown key.
[[noreturn]] void throwUnknownKeys(std::size_t count, const std::string& firstKey);
[[noreturn]] void throwUnknownWord(std::string_view enumeration, const Json& found);
[[noreturn]] void throwUnknownDiscriminator(std::string_view key, const Json& found);
[[noreturn]] void throwNoMember(std::vector<std::string> errors);
// Whether `text` is ASCII and differs from `raw`: then no canonically equal spelling can
// match either, so a marker check may refuse it without the full comparison.
bool plainlyDiffers(std::string_view text, std::string_view raw);
// Prefixes the error with where it happened, keeping its kind.
[[noreturn]] void rethrowIn(const std::string& context, const json::DecodingError& error);
std::string keyContext(std::string_view key);
[[noreturn]] void throwNonFinite();
[[noreturn]] void throwEmptyAnyOf();

QString readText(const Json& value);

// One field of `value` read from its object's member, null when the object has none, by
// every reader of the same rules: `isNull` tells a null member, `asJson` gives its Json
// form for a field's own coding, and `read.template operator()<V>` reads a V of it. A
// missing or null member leaves an optional empty (or takes its coding's absent value);
// any other missing member, and every error, names the field's key.
template <typename T, typename M, typename Coding, typename Member, typename IsNull, typename AsJson, typename Read>
void readFieldFrom(const Member* member, T& value, const Field<T, M, Coding>& field, IsNull isNull, AsJson asJson,
                   Read read)
{
    if constexpr (!std::is_void_v<Coding>) {
        if constexpr (requires { Coding::absent(); }) {
            if (!member || isNull(*member)) {
                value.*field.member = Coding::absent();
                return;
            }
        }
        if (!member)
            throwMissingKey(field.key);
        try {
            value.*field.member = Coding::decode(asJson(*member));
        } catch (const json::DecodingError& error) {
            rethrowIn(keyContext(field.key), error);
        }
    } else if constexpr (IsOptional<M>::value) {
        if (!member || isNull(*member)) {
            (value.*field.member).reset();
            return;
        }
        try {
            value.*field.member = read.template operator()<typename M::value_type>(*member);
        } catch (const json::DecodingError& error) {
            rethrowIn(keyContext(field.key), error);
        }
    } else {
        if (!member)
            throwMissingKey(field.key);
        try {
            value.*field.member = read.template operator()<M>(*member);
        } catch (const json::DecodingError& error) {
            rethrowIn(keyContext(field.key), error);
        }
    }
}

template <typename T, typename M, typename Coding>
void readField(const Json& object, T& value, const Field<T, M, Coding>& field)
{
    readFieldFrom(
        findKey(object, field.key), value, field, [](const Json& member) { return member.is_null(); },
        [](const Json& member) -> const Json& { return member; },
        []<typename V>(const Json& member) { return decode<V>(member); });
}

template <typename T, typename M, typename Coding>
void writeField(Json& object, const T& value, const Field<T, M, Coding>& field)
{
    const M& member = value.*field.member;
    if constexpr (!std::is_void_v<Coding>) {
        if constexpr (requires { Coding::omits(member); }) {
            if (Coding::omits(member))
                return;
        }
        appendKey(object, field.key, Coding::encode(member));
    } else if constexpr (IsOptional<M>::value) {
        if (member)
            appendKey(object, field.key, encode(*member));
    } else {
        appendKey(object, field.key, encode(member));
    }
}

template <typename T, typename... F>
T decodeShape(const Json& json, const ObjectShape<F...>& shape)
{
    if (!json.is_object())
        json::throwExpected("object", json);
    T value{};
    applyList([&](const auto&... f) { (readField(json, value, f), ...); }, shape.fields);
    if (shape.keys == Keys::closed) {
        constexpr auto keys = codingKeys<T>();
        std::string first;
        if (const auto count = unknownKeyCount(json, keys, &first))
            throwUnknownKeys(count, first);
    }
    return value;
}

template <typename T, typename... F>
Json encodeShape(const T& value, const ObjectShape<F...>& shape)
{
    Json object = Json::object();
    object.get_ref<Json::object_t&>().reserve(sizeof...(F));
    applyList([&](const auto&... f) { (writeField(object, value, f), ...); }, shape.fields);
    return object;
}

template <typename T, typename... F>
bool equalShape(const T& a, const T& b, const ObjectShape<F...>& shape)
{
    return applyList([&](const auto&... f) { return (equal(a.*f.member, b.*f.member) && ...); }, shape.fields);
}

template <typename T, typename... F>
std::size_t hashShape(const T& value, std::size_t seed, const ObjectShape<F...>& shape)
{
    applyList([&](const auto&... f) { ((seed = hash(value.*f.member, seed)), ...); }, shape.fields);
    return seed;
}

template <typename Variant, std::size_t I = 0>
Variant decodeAlternative(std::size_t index, const Json& json)
{
    if constexpr (I < std::variant_size_v<Variant>) {
        if (index == I)
            return Variant(std::in_place_index<I>, decode<std::variant_alternative_t<I, Variant>>(json));
        return decodeAlternative<Variant, I + 1>(index, json);
    } else {
        throw std::logic_error("SchemaCoding: one-of index out of range");
    }
}

template <typename T, typename... M>
T decodeShape(const Json& json, const OneOfShape<T, M...>& shape)
{
    if (!json.is_object())
        json::throwExpected("object", json);
    const Json* discriminator = findKey(json, shape.discriminator);
    if (!discriminator)
        throwMissingKey(shape.discriminator);
    if (!discriminator->is_string())
        rethrowIn(keyContext(shape.discriminator), json::DecodingError("expected string, found " + json::describe(*discriminator)));
    const auto& word = discriminator->get_ref<const std::string&>();
    for (std::size_t i = 0; i < shape.values.size(); ++i) {
        if (textEqual(word, shape.values[i])) {
            T value{};
            value.*shape.member = decodeAlternative<std::variant<M...>>(i, json);
            return value;
        }
    }
    throwUnknownDiscriminator(shape.discriminator, *discriminator);
}

template <typename T, typename... M>
Json encodeShape(const T& value, const OneOfShape<T, M...>& shape)
{
    return std::visit([](const auto& member) { return encode(member); }, value.*shape.member);
}

template <typename T, typename... M>
bool equalShape(const T& a, const T& b, const OneOfShape<T, M...>& shape)
{
    const auto& x = a.*shape.member;
    const auto& y = b.*shape.member;
    if (x.index() != y.index())
        return false;
    return std::visit(
        [&](const auto& left) {
            using Member = std::decay_t<decltype(left)>;
            return equal(left, std::get<Member>(y));
        },
        x);
}

template <typename T, typename... M>
std::size_t hashShape(const T& value, std::size_t seed, const OneOfShape<T, M...>& shape)
{
    const auto& held = value.*shape.member;
    seed = combine(seed, held.index());
    return std::visit([&](const auto& member) { return hash(member, seed); }, held);
}

template <typename T>
struct IsObjectShape : std::false_type {};
template <typename... F>
struct IsObjectShape<ObjectShape<F...>> : std::true_type {};

template <typename T, typename M, typename Coding>
bool markerMayMatch(const Json& json, const Field<T, M, Coding>& field)
{
    if constexpr (IsConstant<M>::value) {
        const Json* found = findKey(json, field.key);
        return found && found->is_string() && !plainlyDiffers(found->get_ref<const std::string&>(), M::rawValue());
    } else {
        return true;
    }
}

template <typename... F>
bool markersMayMatchShape(const Json& json, const ObjectShape<F...>& shape)
{
    return applyList([&](const auto&... f) { return (markerMayMatch(json, f) && ...); }, shape.fields);
}

// Whether `json` may be a `M`: false only when one of M's one-value markers (a required
// Constant field, such as a sync record's "domain" or "op") plainly holds another word.
// Lets an any-of skip the members of other domains without throwing.
template <typename M>
bool markersMayMatch(const Json& json)
{
    if constexpr (Schema<M>) {
        if constexpr (IsObjectShape<std::decay_t<decltype(M::coding())>>::value)
            return json.is_object() && markersMayMatchShape(json, M::coding());
    }
    return true;
}

template <typename Slot>
void tryMember(const Json& json, Slot& slot, bool& any)
{
    using Member = typename Slot::value_type;
    if (!markersMayMatch<Member>(json))
        return;
    try {
        slot = decode<Member>(json);
        any = true;
    } catch (const json::DecodingError&) {
    }
}

template <typename Member>
void collectMemberError(const Json& json, std::vector<std::string>& errors)
{
    try {
        (void)decode<Member>(json);
    } catch (const json::DecodingError& error) {
        errors.emplace_back(error.what());
    }
}

// Every member is tried on the same value and every member that reads is kept. The
// members' errors only matter when none reads, so they are gathered only then.
template <typename T, typename... M>
T decodeShape(const Json& json, const AnyOfShape<T, M...>& shape)
{
    T value{};
    if (json.is_null())
        throwNoMember({});
    bool any = false;
    applyList([&](const auto&... slot) { (tryMember(json, value.*slot, any), ...); }, shape.slots);
    if (any)
        return value;
    std::vector<std::string> errors;
    (collectMemberError<typename M::value_type>(json, errors), ...);
    throwNoMember(std::move(errors));
}

// An any-of holds at least one member; one with none has nothing to write.
template <typename T, typename... M>
Json encodeShape(const T& value, const AnyOfShape<T, M...>& shape)
{
    if (!applyList([&](const auto&... slot) { return (bool(value.*slot) || ...); }, shape.slots))
        throwEmptyAnyOf();
    Json object = Json::object();
    applyList(
        [&](const auto&... slot) {
            ((value.*slot ? mergeAbsent(object, encode(*(value.*slot))) : void()), ...);
        },
        shape.slots);
    return object;
}

template <typename T, typename... M>
bool equalShape(const T& a, const T& b, const AnyOfShape<T, M...>& shape)
{
    return applyList([&](const auto&... slot) { return (equal(a.*slot, b.*slot) && ...); }, shape.slots);
}

template <typename T, typename... M>
std::size_t hashShape(const T& value, std::size_t seed, const AnyOfShape<T, M...>& shape)
{
    applyList([&](const auto&... slot) { ((seed = hash(value.*slot, seed)), ...); }, shape.slots);
    return seed;
}

template <typename T, typename... M>
T decodeShape(const Json& json, const AllOfShape<T, M...>& shape)
{
    T value{};
    applyList(
        [&](const auto&... part) {
            ((value.*part = decode<std::decay_t<decltype(value.*part)>>(json)), ...);
        },
        shape.parts);
    return value;
}

template <typename T, typename... M>
Json encodeShape(const T& value, const AllOfShape<T, M...>& shape)
{
    Json object = Json::object();
    applyList([&](const auto&... part) { (merge(object, encode(value.*part)), ...); }, shape.parts);
    return object;
}

template <typename T, typename... M>
bool equalShape(const T& a, const T& b, const AllOfShape<T, M...>& shape)
{
    return applyList([&](const auto&... part) { return (equal(a.*part, b.*part) && ...); }, shape.parts);
}

template <typename T, typename... M>
std::size_t hashShape(const T& value, std::size_t seed, const AllOfShape<T, M...>& shape)
{
    applyList([&](const auto&... part) { ((seed = hash(value.*part, seed)), ...); }, shape.parts);
    return seed;
}

} // namespace detail

template <typename T>
T decode(const Json& value)
{
    if constexpr (std::is_same_v<T, QString>) {
        return detail::readText(value);
    } else if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T>) {
        return json::read<T>(value);
    } else if constexpr (detail::IsOptional<T>::value) {
        if (value.is_null())
            return std::nullopt;
        return decode<typename T::value_type>(value);
    } else if constexpr (detail::IsVector<T>::value) {
        if (!value.is_array())
            json::throwExpected("array", value);
        T result;
        result.reserve(value.size());
        for (std::size_t index = 0; index < value.size(); ++index) {
            try {
                result.push_back(decode<typename T::value_type>(value[index]));
            } catch (const json::DecodingError& error) {
                detail::rethrowIn("index " + std::to_string(index), error);
            }
        }
        return result;
    } else if constexpr (detail::IsMap<T>::value) {
        if (!value.is_object())
            json::throwExpected("object", value);
        T result;
        result.reserve(value.size());
        for (auto it = value.begin(); it != value.end(); ++it) {
            try {
                result.set(QString::fromStdString(it.key()), decode<typename T::mapped_type>(it.value()));
            } catch (const json::DecodingError& error) {
                detail::rethrowIn(detail::keyContext(it.key()), error);
            }
        }
        return result;
    } else if constexpr (std::is_same_v<T, AnyValue>) {
        // Refuses what nests too deep: comparing, hashing and freeing the tree recurse.
        return AnyValue(value);
    } else if constexpr (SelfCoded<T>) {
        return T::fromJson(value);
    } else if constexpr (detail::IsConstant<T>::value) {
        if (!value.is_string())
            json::throwExpected("string", value);
        if (!textEqual(value.get_ref<const std::string&>(), T::rawValue()))
            detail::throwUnknownWord(T::rawValue(), value);
        return T{};
    } else if constexpr (StringEnumeration<T>) {
        if (!value.is_string())
            json::throwExpected("string", value);
        if (const auto found = caseFor<T>(std::string_view(value.get_ref<const std::string&>())))
            return *found;
        detail::throwUnknownWord(enumerationTable<T>().name, value);
    } else if constexpr (Schema<T>) {
        return detail::decodeShape<T>(value, T::coding());
    } else {
        static_assert(detail::dependentFalse<T>, "not a kind of schema field");
    }
}

template <typename T>
Json encode(const T& value)
{
    if constexpr (std::is_same_v<T, QString>) {
        return Json(value.toStdString());
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value))
            detail::throwNonFinite();
        return Json(value);
    } else if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T>) {
        return Json(value);
    } else if constexpr (detail::IsOptional<T>::value) {
        return value ? encode(*value) : Json(nullptr);
    } else if constexpr (detail::IsVector<T>::value) {
        Json array = Json::array();
        array.get_ref<Json::array_t&>().reserve(value.size());
        for (const auto& element : value)
            array.push_back(encode(element));
        return array;
    } else if constexpr (detail::IsMap<T>::value) {
        Json object = Json::object();
        for (const auto& [key, element] : value)
            detail::appendKey(object, key.toStdString(), encode(element));
        return object;
    } else if constexpr (std::is_same_v<T, AnyValue>) {
        return value.json();
    } else if constexpr (SelfCoded<T>) {
        return value.toJson();
    } else if constexpr (detail::IsConstant<T>::value) {
        return Json(std::string(T::rawValue()));
    } else if constexpr (StringEnumeration<T>) {
        return Json(std::string(rawValue(value)));
    } else if constexpr (Schema<T>) {
        return detail::encodeShape(value, T::coding());
    } else {
        static_assert(detail::dependentFalse<T>, "not a kind of schema field");
    }
}

template <typename T>
bool equal(const T& a, const T& b)
{
    if constexpr (std::is_same_v<T, QString>) {
        return textEqual(a, b);
    } else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
        return a == b; // doubles: 0 equals -0, NaN equals nothing
    } else if constexpr (detail::IsOptional<T>::value) {
        if (a.has_value() != b.has_value())
            return false;
        return !a || equal(*a, *b);
    } else if constexpr (detail::IsVector<T>::value) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!equal(a[i], b[i]))
                return false;
        return true;
    } else if constexpr (detail::IsMap<T>::value) {
        if (a.size() != b.size())
            return false;
        for (const auto& [key, element] : a) {
            const auto* other = b.find(key);
            if (!other || !equal(element, *other))
                return false;
        }
        return true;
    } else if constexpr (std::is_same_v<T, AnyValue> || detail::IsConstant<T>::value || SelfCoded<T>) {
        return a == b;
    } else if constexpr (Schema<T>) {
        return detail::equalShape(a, b, T::coding());
    } else if constexpr (requires { a == b; }) {
        return a == b; // a member with a coding of its own (a UUID, ...)
    } else {
        static_assert(detail::dependentFalse<T>, "not a kind of schema field");
    }
}

template <typename T>
std::size_t hash(const T& value, std::size_t seed)
{
    if constexpr (std::is_same_v<T, QString>) {
        return textHash(value, seed);
    } else if constexpr (std::is_floating_point_v<T>) {
        const double number = value == 0 ? 0.0 : static_cast<double>(value); // -0 hashes as 0
        return combine(seed, std::hash<double>{}(number));
    } else if constexpr (std::is_arithmetic_v<T>) {
        return combine(seed, std::hash<T>{}(value));
    } else if constexpr (detail::IsOptional<T>::value) {
        seed = combine(seed, value ? 1 : 0);
        return value ? hash(*value, seed) : seed;
    } else if constexpr (detail::IsVector<T>::value) {
        seed = combine(seed, value.size());
        for (const auto& element : value)
            seed = hash(element, seed);
        return seed;
    } else if constexpr (detail::IsMap<T>::value) {
        // Order-independent: entries are summed.
        std::size_t sum = 0;
        for (const auto& [key, element] : value)
            sum += hash(element, textHash(key, 0));
        return combine(combine(seed, value.size()), sum);
    } else if constexpr (std::is_same_v<T, AnyValue>) {
        return qHash(value, seed);
    } else if constexpr (detail::IsConstant<T>::value) {
        return textHash(T::rawValue(), seed);
    } else if constexpr (StringEnumeration<T>) {
        return textHash(rawValue(value), seed);
    } else if constexpr (Schema<T>) {
        return detail::hashShape(value, seed, T::coding());
    } else if constexpr (requires { qHash(value, seed); }) {
        return qHash(value, seed); // a self-coded type, or a member with a coding of its own
    } else {
        static_assert(detail::dependentFalse<T>, "not a kind of schema field");
    }
}

} // namespace SchemaCoding
