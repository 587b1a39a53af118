#pragma once
// Declarative JSON coding of the service's wire schemas.
//
// A schema is a plain struct that derives from SchemaCoding::Value<Self> and states its
// shape once, in a static `coding()`; that one description drives reading, writing,
// equality and hashing:
//
//   struct UpgradePolicy : SchemaCoding::Value<UpgradePolicy> {
//       std::optional<QString> minimumVersion;
//       std::optional<QString> latestVersion;
//       QString appStoreUrl;
//
//       static constexpr auto coding()
//       {
//           using S = UpgradePolicy;
//           return SchemaCoding::openObject(SchemaCoding::field("minimumVersion", &S::minimumVersion),
//                                           SchemaCoding::field("latestVersion", &S::latestVersion),
//                                           SchemaCoding::field("appStoreUrl", &S::appStoreUrl));
//       }
//   };
//
// Shapes: openObject / closedObject (fields in declaration order; a closed object
// refuses keys outside its table), oneOf (a std::variant chosen by a discriminator key),
// anyOf (one optional slot per member, every member that reads is kept) and allOf
// (parts read from one object). Field kinds: QString, integers (exact, never
// truncated), double, bool, std::vector, std::optional (an optional field: absent or
// null reads as absent, absent is not written), nested schemas, string enumerations
// (an enum class with a `schemaEnumeration` table found by ADL), Constant<"word">
// (a one-value enumeration), Map<V> (an object whose every key is data) and AnyValue
// (any JSON value, kept as read).
//
// Strings compare under Unicode canonical equivalence, and so do keys and raw strings
// when they are matched; maps and free JSON objects compare without regard to order.

#include "platform/json/Json.h"
#include "platform/json/Value.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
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

using Json = json::Json;

// A decoding failure where the JSON has the right kinds but wrong content: an extra key
// in a closed object, an unknown enumeration word or discriminator, an any-of that no
// member reads.
class DataCorruptedError : public json::DecodingError {
public:
    using json::DecodingError::DecodingError;
};

// An any-of that no member reads: carries each member's failure, in member order (none
// for a JSON null, which no member is asked to read).
class ValueNotFoundError : public json::DecodingError {
public:
    ValueNotFoundError(const std::string& message, std::vector<std::string> memberErrors)
        : json::DecodingError(message), memberErrors_(std::move(memberErrors))
    {
    }
    const std::vector<std::string>& memberErrors() const { return memberErrors_; }

private:
    std::vector<std::string> memberErrors_;
};

// MARK: Text

// Equal as Unicode text under canonical equivalence.
bool textEqual(const QString& a, const QString& b);
bool textEqual(std::string_view utf8, std::string_view other);
// Agrees with textEqual.
std::size_t textHash(const QString& text, std::size_t seed);
std::size_t textHash(std::string_view utf8, std::size_t seed);

constexpr std::size_t combine(std::size_t seed, std::size_t value)
{
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

template <std::size_t N>
struct FixedString {
    char text[N]{};
    constexpr FixedString(const char (&literal)[N])
    {
        for (std::size_t i = 0; i < N; ++i)
            text[i] = literal[i];
    }
    constexpr std::string_view view() const { return {text, N - 1}; }
};

// MARK: Free JSON values and maps

// Any JSON value, held as read (integers stay integers, 1.0 stays a floating number),
// in the shared JSON tree: text and keys compare under canonical equivalence, objects
// without regard to key order.
class AnyValue : public json::Value {
public:
    AnyValue() = default;
    AnyValue(json::Value value)
        : json::Value(std::move(value))
    {
    }
    // DecodingError for a value nested deeper than json::maxDepth.
    AnyValue(const Json& value)
        : json::Value(json::Value::fromJson(value, {.numbers = json::Numbers::exact}))
    {
    }

    Json json() const { return toJson(json::Numbers::exact); }
};

// A string-keyed map whose whole JSON object is the map. Keeps the order entries were
// added in (so a round trip writes keys as read) but compares without regard to it.
template <typename V>
class Map {
public:
    using Entry = std::pair<QString, V>;
    using mapped_type = V;

    Map() = default;
    Map(std::initializer_list<Entry> entries)
    {
        for (const auto& entry : entries)
            set(entry.first, entry.second);
    }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    const V* find(const QString& key) const
    {
        for (const auto& entry : entries_)
            if (textEqual(entry.first, key))
                return &entry.second;
        return nullptr;
    }
    V* find(const QString& key) { return const_cast<V*>(std::as_const(*this).find(key)); }
    bool contains(const QString& key) const { return find(key) != nullptr; }

    // Adds the entry, or replaces the value of an equal key.
    void set(QString key, V value)
    {
        if (V* existing = find(key))
            *existing = std::move(value);
        else
            entries_.emplace_back(std::move(key), std::move(value));
    }

    bool remove(const QString& key)
    {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (textEqual(it->first, key)) {
                entries_.erase(it);
                return true;
            }
        }
        return false;
    }

    void reserve(std::size_t count) { entries_.reserve(count); }

private:
    std::vector<Entry> entries_;
};

// A string enumeration with a single case: a marker field that accepts only `Raw`.
template <FixedString Raw>
struct Constant {
    static constexpr std::string_view rawValue() { return Raw.view(); }
    // The one case for its raw string (compared exactly), none for any other.
    static std::optional<Constant> fromRaw(std::string_view raw)
    {
        return raw == Raw.view() ? std::optional<Constant>(Constant{}) : std::nullopt;
    }
    static constexpr std::array<Constant, 1> allCases() { return {Constant{}}; }
    friend constexpr bool operator==(Constant, Constant) { return true; }
};

// MARK: String enumerations

template <std::size_t N>
struct EnumerationTable {
    std::string_view name;
    std::array<std::string_view, N> raw;
};

// The table of an enum class, in case order: the enumerators must be declared in the
// same order as the raw strings.
//
//   enum class EditState { transcribing, cutting, ready, failed };
//   constexpr auto schemaEnumeration(EditState)
//   { return SchemaCoding::enumeration("EditState", "transcribing", "cutting", "ready", "failed"); }
template <typename... Raw>
constexpr EnumerationTable<sizeof...(Raw)> enumeration(std::string_view name, Raw... raw)
{
    return {name, {std::string_view(raw)...}};
}

template <typename E>
concept StringEnumeration = std::is_enum_v<E> && requires(E e) { schemaEnumeration(e); };

template <StringEnumeration E>
constexpr auto enumerationTable()
{
    return schemaEnumeration(E{});
}

template <StringEnumeration E>
constexpr std::string_view rawValue(E value)
{
    return enumerationTable<E>().raw[static_cast<std::size_t>(value)];
}

template <StringEnumeration E>
QString rawText(E value)
{
    const auto raw = rawValue(value);
    return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
}

// The case whose raw string matches `raw`, or none.
template <StringEnumeration E>
std::optional<E> caseFor(std::string_view raw)
{
    constexpr auto table = enumerationTable<E>();
    for (std::size_t i = 0; i < table.raw.size(); ++i)
        if (textEqual(raw, table.raw[i]))
            return static_cast<E>(i);
    return std::nullopt;
}

template <StringEnumeration E>
std::optional<E> caseFor(const QString& raw)
{
    return caseFor<E>(std::string_view(raw.toUtf8()));
}

template <StringEnumeration E>
constexpr auto allCases()
{
    constexpr auto count = enumerationTable<E>().raw.size();
    std::array<E, count> cases{};
    for (std::size_t i = 0; i < count; ++i)
        cases[i] = static_cast<E>(i);
    return cases;
}

// MARK: Shapes

// `Coding` void: the member's own kind. Otherwise a type with `static M decode(const
// Json&)`, `static Json encode(const M&)` and `static void encodeTo(json::TextWriter&,
// const M&)` codes the member (a form only this field uses, such as upper-case UUID
// text), an `absent()` it may have gives the value of a missing or null key, and a
// `static bool omits(const M&)` it may have leaves out the key of a member it omits (an
// optional member's none, as a plain optional field does).
template <typename T, typename M, typename Coding = void>
struct Field {
    std::string_view key;
    M T::*member;
};

template <typename T, typename M>
constexpr Field<T, M> field(std::string_view key, M T::*member)
{
    return {key, member};
}

template <typename Coding, typename T, typename M>
constexpr Field<T, M, Coding> codedField(std::string_view key, M T::*member)
{
    return {key, member};
}

// A type that codes itself: `static T fromJson(const Json&)` and `Json toJson() const`,
// compared with == (the sync engine's free JSON trees).
template <typename T>
concept SelfCoded = requires(const T& value, const Json& json) {
    { T::fromJson(json) } -> std::same_as<T>;
    { value.toJson() } -> std::same_as<Json>;
} && !requires { T::coding(); };

enum class Keys { open, closed };

namespace detail {
template <std::size_t I, typename E>
struct ShapeSlot {
    E element;
};

template <typename Indexes, typename... E>
struct ShapeListBase;

template <std::size_t... I, typename... E>
struct ShapeListBase<std::index_sequence<I...>, E...> : ShapeSlot<I, E>... {
    constexpr explicit ShapeListBase(E... elements)
        : ShapeSlot<I, E>{elements}...
    {
    }

    template <typename Fn>
    constexpr decltype(auto) applyTo(Fn&& fn) const
    {
        return std::forward<Fn>(fn)(static_cast<const ShapeSlot<I, E>&>(*this).element...);
    }
};
} // namespace detail

// The fields, slots or parts of a shape. A plain list, not a std::tuple: every schema
// header makes one per schema, and a tuple's constrained constructors made each one
// cost dozens of trait instantiations in every file that includes the header.
template <typename... E>
struct ShapeList : detail::ShapeListBase<std::index_sequence_for<E...>, E...> {
    using detail::ShapeListBase<std::index_sequence_for<E...>, E...>::ShapeListBase;
};

// `fn(elements...)`, as std::apply does for a tuple.
template <typename Fn, typename... E>
constexpr decltype(auto) applyList(Fn&& fn, const ShapeList<E...>& list)
{
    return list.applyTo(std::forward<Fn>(fn));
}

template <typename... F>
struct ObjectShape {
    Keys keys;
    ShapeList<F...> fields;
};

// Keys outside the table are ignored when read, and not kept.
template <typename... F>
constexpr ObjectShape<F...> openObject(F... fields)
{
    return {Keys::open, ShapeList<F...>(fields...)};
}

// Keys outside the table fail the reading, whatever their value.
template <typename... F>
constexpr ObjectShape<F...> closedObject(F... fields)
{
    return {Keys::closed, ShapeList<F...>(fields...)};
}

template <typename T, typename... M>
struct OneOfShape {
    std::variant<M...> T::*member;
    std::string_view discriminator;
    std::array<std::string_view, sizeof...(M)> values;
};

// `values` name the discriminator word of each alternative, in variant order.
template <typename T, typename... M, typename... V>
constexpr OneOfShape<T, M...> oneOf(std::variant<M...> T::*member, std::string_view discriminator, V... values)
{
    static_assert(sizeof...(V) == sizeof...(M), "one discriminator word per member");
    return {member, discriminator, {std::string_view(values)...}};
}

template <typename T, typename... M>
struct AnyOfShape {
    ShapeList<std::optional<M> T::*...> slots;
};

template <typename T, typename... M>
constexpr AnyOfShape<T, M...> anyOf(std::optional<M> T::*... slots)
{
    return {ShapeList<std::optional<M> T::*...>(slots...)};
}

template <typename T, typename... M>
struct AllOfShape {
    ShapeList<M T::*...> parts;
};

template <typename T, typename... M>
constexpr AllOfShape<T, M...> allOf(M T::*... parts)
{
    return {ShapeList<M T::*...>(parts...)};
}

template <typename T>
concept Schema = requires { T::coding(); };

// MARK: The four operations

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

// A whole body: the bytes must be one JSON value of the schema.
template <typename T>
T decodeBody(const QByteArray& body)
{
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

template <typename T, typename M, typename Coding>
void readField(const Json& object, T& value, const Field<T, M, Coding>& field)
{
    const Json* member = findKey(object, field.key);
    if constexpr (!std::is_void_v<Coding>) {
        if constexpr (requires { Coding::absent(); }) {
            if (!member || member->is_null()) {
                value.*field.member = Coding::absent();
                return;
            }
        }
        if (!member)
            throwMissingKey(field.key);
        try {
            value.*field.member = Coding::decode(*member);
        } catch (const json::DecodingError& error) {
            rethrowIn(keyContext(field.key), error);
        }
    } else if constexpr (IsOptional<M>::value) {
        if (!member || member->is_null()) {
            (value.*field.member).reset();
            return;
        }
        try {
            value.*field.member = decode<typename M::value_type>(*member);
        } catch (const json::DecodingError& error) {
            rethrowIn(keyContext(field.key), error);
        }
    } else {
        if (!member)
            throwMissingKey(field.key);
        try {
            value.*field.member = decode<M>(*member);
        } catch (const json::DecodingError& error) {
            rethrowIn(keyContext(field.key), error);
        }
    }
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

template <typename Member>
void tryMember(const Json& json, std::optional<Member>& slot, bool& any)
{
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
    (collectMemberError<M>(json, errors), ...);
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

// MARK: Writing text directly

namespace detail {

template <typename F>
struct FieldCodingOf;
template <typename T, typename M, typename Coding>
struct FieldCodingOf<Field<T, M, Coding>> {
    using type = Coding;
};

inline void writeText(json::TextWriter& writer, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    writer.string(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

template <typename T, typename... F>
void encodeShapeTo(json::TextWriter& writer, const T& value, const ObjectShape<F...>& shape)
{
    writer.beginObject();
    applyList(
        [&](const auto&... field) {
            (
                [&] {
                    const auto& member = value.*field.member;
                    using FieldCoding = typename FieldCodingOf<std::decay_t<decltype(field)>>::type;
                    if constexpr (!std::is_void_v<FieldCoding>) {
                        if constexpr (requires { FieldCoding::omits(member); }) {
                            if (FieldCoding::omits(member))
                                return;
                        }
                        writer.key(field.key);
                        FieldCoding::encodeTo(writer, member);
                    } else if constexpr (IsOptional<std::decay_t<decltype(member)>>::value) {
                        if (!member)
                            return;
                        writer.key(field.key);
                        encodeTo(writer, *member);
                    } else {
                        writer.key(field.key);
                        encodeTo(writer, member);
                    }
                }(),
                ...);
        },
        shape.fields);
    writer.endObject();
}

template <typename T, typename... M>
void encodeShapeTo(json::TextWriter& writer, const T& value, const OneOfShape<T, M...>& shape)
{
    std::visit([&](const auto& member) { encodeTo(writer, member); }, value.*shape.member);
}

// All-of merges its parts' objects: built as a tree, then written.
template <typename T, typename... M>
void encodeShapeTo(json::TextWriter& writer, const T& value, const AllOfShape<T, M...>& shape)
{
    writer.value(encodeShape(value, shape));
}

inline bool written(const std::vector<std::string_view>& keys, std::string_view key)
{
    for (const auto existing : keys)
        if (existing == key)
            return true;
    return false;
}

template <typename T, typename M, typename Coding>
void encodeFieldOnce(json::TextWriter& writer, const T& value, const Field<T, M, Coding>& field,
                     std::vector<std::string_view>& keys)
{
    const M& held = value.*field.member;
    if constexpr (IsOptional<M>::value && std::is_void_v<Coding>) {
        if (!held)
            return;
    }
    if constexpr (!std::is_void_v<Coding>) {
        if constexpr (requires { Coding::omits(held); }) {
            if (Coding::omits(held))
                return;
        }
    }
    if (written(keys, field.key))
        return;
    keys.push_back(field.key);
    writer.key(field.key);
    if constexpr (!std::is_void_v<Coding>)
        Coding::encodeTo(writer, held);
    else if constexpr (IsOptional<M>::value)
        encodeTo(writer, *held);
    else
        encodeTo(writer, held);
}

template <typename T, typename... F>
void encodeObjectMemberTo(json::TextWriter& writer, const T& value, const ObjectShape<F...>& shape,
                          std::vector<std::string_view>& keys)
{
    applyList([&](const auto&... field) { (encodeFieldOnce(writer, value, field, keys), ...); }, shape.fields);
}

// One member of an any-of into the object being written: its keys not written yet.
template <typename M>
void encodeMemberTo(json::TextWriter& writer, const M& member, std::vector<std::string_view>& keys,
                    std::deque<std::string>& treeKeys)
{
    if constexpr (IsObjectShape<std::decay_t<decltype(M::coding())>>::value) {
        encodeObjectMemberTo(writer, member, M::coding(), keys);
    } else {
        // A member that is itself a composition: through its tree.
        Json object = encode(member);
        if (!object.is_object())
            throw json::EncodingError("an any-of member did not encode as a JSON object");
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (written(keys, it.key()))
                continue;
            treeKeys.push_back(it.key());
            keys.push_back(treeKeys.back());
            writer.key(it.key());
            writer.value(it.value());
        }
    }
}

// Any-of: the present members' keys into one object, written straight as text (no tree).
template <typename T, typename... M>
void encodeShapeTo(json::TextWriter& writer, const T& value, const AnyOfShape<T, M...>& shape)
{
    if (!applyList([&](const auto&... slot) { return (bool(value.*slot) || ...); }, shape.slots))
        throwEmptyAnyOf();
    std::vector<std::string_view> keys;
    std::deque<std::string> treeKeys; // never moves what it holds: `keys` views into it
    writer.beginObject();
    applyList([&](const auto&... slot) { ((value.*slot ? encodeMemberTo(writer, *(value.*slot), keys, treeKeys) : void()), ...); },
               shape.slots);
    writer.endObject();
}

template <typename T>
void encodeTo(json::TextWriter& writer, const T& value)
{
    if constexpr (std::is_same_v<T, QString>) {
        writeText(writer, value);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value))
            throwNonFinite();
        writer.number(static_cast<double>(value));
    } else if constexpr (std::is_same_v<T, bool>) {
        writer.boolean(value);
    } else if constexpr (std::is_arithmetic_v<T>) {
        if constexpr (std::is_signed_v<T>)
            writer.integer(static_cast<std::int64_t>(value));
        else
            writer.integer(static_cast<std::uint64_t>(value));
    } else if constexpr (IsOptional<T>::value) {
        if (value)
            encodeTo(writer, *value);
        else
            writer.null();
    } else if constexpr (IsVector<T>::value) {
        writer.beginArray();
        for (const auto& element : value)
            encodeTo(writer, element);
        writer.endArray();
    } else if constexpr (IsMap<T>::value) {
        writer.beginObject();
        for (const auto& [key, element] : value) {
            const QByteArray utf8 = key.toUtf8();
            writer.key(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
            encodeTo(writer, element);
        }
        writer.endObject();
    } else if constexpr (std::is_same_v<T, AnyValue>) {
        value.writeTo(writer, json::Numbers::exact);
    } else if constexpr (SelfCoded<T>) {
        writer.value(value.toJson());
    } else if constexpr (IsConstant<T>::value) {
        writer.string(T::rawValue());
    } else if constexpr (StringEnumeration<T>) {
        writer.string(rawValue(value));
    } else if constexpr (Schema<T>) {
        encodeShapeTo(writer, value, T::coding());
    } else {
        static_assert(dependentFalse<T>, "not a kind of schema field");
    }
}

} // namespace detail

} // namespace SchemaCoding
