#pragma once
// Schemas read from other schemas' values. An application's value that is a typed reading
// of a service record (its ids as UUIDs, its dates as dates, a list that drops what does
// not read) names, field by field, the member of the record it is read from, with
// `from`; its key is the record's, looked up in the record's coding when the reading's
// coding is compiled, so the two write and read the same JSON and a key is spelled once.
// A member it does not name is not read; naming one the record does not code fails the
// compile.
//
//   struct Pick : SchemaCoding::Value<Pick> {
//       QString frameworkKey;
//       QUuid versionId;
//
//       static constexpr auto coding()
//       {
//           using C = Schemas::ScriptPick;
//           return SchemaCoding::openObject(SchemaCoding::from<&C::frameworkKey>(&Pick::frameworkKey),
//                                           SchemaCoding::from<&C::versionId, UuidText>(&Pick::versionId));
//       }
//   };
//   const Pick pick = SchemaCoding::readFrom<Pick>(wirePick); // json::DecodingError when it does not read
//
// readFrom<T>(source) fills each field of T from its member of `source`, without JSON in
// between, and fails where reading T from the source's JSON would fail, with the error
// kind and place that reading gives (the message may word it otherwise). A field's
// value is read by the first of these that applies:
// - a field coding of its own (`from<&Source::member, Coding>`): `Coding::readFrom(member)`;
// - the same type: the member as it is;
// - an optional: none stays none, a value is read as the optional's value (and a
//   member that is not optional is always one);
// - a list from a list, item by item;
// - a Map from a Map, or from a schema whose whole object is its `additionalProperties`
//   map (a free JSON object), member by member in order;
// - a string enumeration from another: by its raw word, which must be one of the target's;
// - a type with `static T readFrom(const Member&)`;
// - a schema whose fields are read from the member's type: readFrom of it.
// Pure functions; any thread.

#include "service-contract/SchemaCoding/SchemaOperations.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace SchemaCoding {

// A field read from `source` of another schema, under that schema's key for it.
template <typename T, typename M, typename Coding, typename Source, typename SourceMember>
struct FromField : Field<T, M, Coding> {
    SourceMember Source::*source;
};

namespace detail {

template <typename A, typename B>
constexpr bool sameMember(A a, B b)
{
    if constexpr (std::is_same_v<A, B>)
        return a == b;
    else
        return false;
}

// Not a constant expression, so a `from` whose member the source's coding lacks does not compile.
inline std::string_view theSourceSchemaDoesNotCodeThisMember()
{
    throw std::logic_error("the source schema does not code this member");
}

template <typename Source, typename SourceMember>
constexpr std::string_view sourceKey(SourceMember Source::*source)
{
    const std::string_view key = applyList(
        [&](const auto&... f) {
            std::string_view found;
            ((found = sameMember(f.member, source) ? f.key : found), ...);
            return found;
        },
        Source::coding().fields);
    return key.empty() ? theSourceSchemaDoesNotCodeThisMember() : key;
}

// Looked up once, when the program is compiled.
template <auto source>
inline constexpr std::string_view sourceKeyOf = sourceKey(source);

template <typename P>
struct MemberOf;
template <typename Source, typename SourceMember>
struct MemberOf<SourceMember Source::*> {
    using Class = Source;
    using Type = SourceMember;
};

} // namespace detail

// The field of `member` read from the member `source` of another schema, under the key
// that schema's coding gives it: from<&Wire::title>(&Reading::title).
template <auto source, typename Coding = void, typename T, typename M>
constexpr auto from(M T::*member)
{
    using Source = detail::MemberOf<decltype(source)>;
    return FromField<T, M, Coding, typename Source::Class, typename Source::Type>{
        {detail::sourceKeyOf<source>, member}, source};
}

template <typename T, typename Source>
T readFrom(const Source& source);

// The members of a Map, or of a schema whose whole object is its `additionalProperties`
// map (a free JSON object): what a map is read from.
template <typename Source>
const auto& mapMembers(const Source& source)
{
    if constexpr (detail::IsMap<Source>::value)
        return source;
    else
        return source.additionalProperties;
}

namespace detail {

template <typename F, typename Source>
struct ReadsFrom : std::false_type {};
template <typename T, typename M, typename Coding, typename Source, typename SourceMember>
struct ReadsFrom<FromField<T, M, Coding, Source, SourceMember>, Source> : std::true_type {};

// Whether every field of T's object coding is read from a member of Source.
template <typename T, typename Source>
constexpr bool readsFrom()
{
    if constexpr (Schema<T>) {
        if constexpr (IsObjectShape<std::decay_t<decltype(T::coding())>>::value)
            return applyList([](const auto&... f) { return (ReadsFrom<std::decay_t<decltype(f)>, Source>::value && ...); },
                             T::coding().fields);
    }
    return false;
}

template <typename M, typename Coding = void, typename Source>
M readValue(const Source& source)
{
    if constexpr (!std::is_void_v<Coding>) {
        return Coding::readFrom(source);
    } else if constexpr (std::is_same_v<M, Source>) {
        return source;
    } else if constexpr (IsOptional<M>::value) {
        if constexpr (IsOptional<Source>::value) {
            if (!source)
                return std::nullopt;
            return readValue<typename M::value_type>(*source);
        } else {
            return readValue<typename M::value_type>(source);
        }
    } else if constexpr (IsVector<M>::value && IsVector<Source>::value) {
        M result;
        result.reserve(source.size());
        for (std::size_t index = 0; index < source.size(); ++index) {
            try {
                result.push_back(readValue<typename M::value_type>(source[index]));
            } catch (const json::DecodingError& error) {
                rethrowIn("index " + std::to_string(index), error);
            }
        }
        return result;
    } else if constexpr (IsMap<M>::value) {
        const auto& members = mapMembers(source);
        M result;
        result.reserve(members.size());
        for (const auto& [key, member] : members) {
            try {
                result.set(key, readValue<typename M::mapped_type>(member));
            } catch (const json::DecodingError& error) {
                rethrowIn(keyContext(key.toStdString()), error);
            }
        }
        return result;
    } else if constexpr (StringEnumeration<M> && StringEnumeration<Source>) {
        if (const auto found = caseFor<M>(rawValue(source)))
            return *found;
        throwUnknownWord(enumerationTable<M>().name, Json(std::string(rawValue(source))));
    } else if constexpr (requires { M::readFrom(source); }) {
        return M::readFrom(source);
    } else if constexpr (readsFrom<M, Source>()) {
        return SchemaCoding::readFrom<M>(source);
    } else {
        static_assert(dependentFalse<M>, "no reading of this member as the field's type");
    }
}

template <typename T, typename M, typename Coding, typename Source, typename SourceMember>
void readFromField(T& value, const Source& source, const FromField<T, M, Coding, Source, SourceMember>& field)
{
    try {
        value.*field.member = readValue<M, Coding>(source.*field.source);
    } catch (const json::DecodingError& error) {
        rethrowIn(keyContext(field.key), error);
    }
}

} // namespace detail

template <typename T, typename Source>
T readFrom(const Source& source)
{
    static_assert(detail::readsFrom<T, Source>(), "every field of a schema read from another names its member with from()");
    T value{};
    applyList([&](const auto&... f) { (detail::readFromField(value, source, f), ...); }, T::coding().fields);
    return value;
}

} // namespace SchemaCoding
