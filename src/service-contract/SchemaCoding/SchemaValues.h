#pragma once
// The kinds of value a schema holds beside plain ones, and what they share: the decoding
// errors of wrong content, text compared under Unicode canonical equivalence, free JSON
// values (AnyValue), maps whose keys are data (Map), one-value markers (Constant) and string
// enumerations with their tables. Part of SchemaCoding.h, which is the header to include.

#include "platform/json/Json.h"
#include "platform/json/Value.h"

#include <array>
#include <cstddef>
#include <deque>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <QString>

namespace SchemaCoding {

// An optional member held on the heap: what a member with many alternatives holds for
// the ones that did not read is a pointer, not the whole of each alternative (a sync row
// has twenty, some 3.7 KB inline, of which one or two read). Reads, writes, compares and
// walks as std::optional does; a copy copies what it holds.
template <typename M>
class Boxed {
public:
    using value_type = M;

    Boxed() = default;
    Boxed(std::nullopt_t) {}
    Boxed(M value) : held_(std::make_unique<M>(std::move(value))) {}
    Boxed(const Boxed& other) : held_(other.held_ ? std::make_unique<M>(*other.held_) : nullptr) {}
    Boxed(Boxed&&) noexcept = default;
    Boxed& operator=(const Boxed& other)
    {
        if (this != &other)
            held_ = other.held_ ? std::make_unique<M>(*other.held_) : nullptr;
        return *this;
    }
    Boxed& operator=(Boxed&&) noexcept = default;
    Boxed& operator=(std::nullopt_t)
    {
        held_.reset();
        return *this;
    }
    Boxed& operator=(M value)
    {
        held_ = std::make_unique<M>(std::move(value));
        return *this;
    }

    bool has_value() const { return held_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    M& operator*() { return *held_; }
    const M& operator*() const { return *held_; }
    M* operator->() { return held_.get(); }
    const M* operator->() const { return held_.get(); }
    void reset() { held_.reset(); }
    template <typename... A>
    M& emplace(A&&... arguments)
    {
        held_ = std::make_unique<M>(std::forward<A>(arguments)...);
        return *held_;
    }

private:
    std::unique_ptr<M> held_;
};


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

} // namespace SchemaCoding

namespace json {
// SchemaCoding's readers take a boxed member for the optional it stands for.
template <typename M>
struct IsOptional<SchemaCoding::Boxed<M>> : std::true_type {};
} // namespace json
