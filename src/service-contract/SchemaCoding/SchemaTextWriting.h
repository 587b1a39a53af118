/*
 * Walks a value by its type and sends it to a json::TextWriter as a run of begin, key, value and
 * end calls. encodeTo picks its branch at compile time; for a schema type it passes the value and
 * its coding() to the encodeShapeTo overload for that kind of shape, which comes back to encodeTo
 * for plain members. The writer is the state shared by the whole walk, and a key is written only
 * once its value is known to follow. An any-of also carries the keys written so far, while all-of
 * values and composed any-of members go through a Json tree.
 */
#pragma once
// Writing a schema's JSON text straight from the value, without building the tree first:
// the same text as json::dump(encode(value)). Part of SchemaCoding.h, which is the header to include.

#include "service-contract/SchemaCoding/SchemaOperations.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <QByteArray>
#include <QString>

namespace SchemaCoding {

namespace detail {

// A field's own coding, of a plain field or of one derived from it (read from another
// schema's member).
template <typename T, typename M, typename Coding>
std::type_identity<Coding> fieldCoding(const Field<T, M, Coding>*);
// Deduces the coding through the pointer's derived-to-base conversion, which a partial
// specialisation on Field would not do for a type derived from it. The call sits inside decltype
// and never runs, so the null pointer is not used, and type_identity lets a void coding come back
// as a type.
template <typename F>
struct FieldCodingOf {
    using type = typename decltype(fieldCoding(static_cast<const F*>(nullptr)))::type;
};

inline void writeText(json::TextWriter& writer, const QString& text)
{
    // Named so that the bytes outlive the view taken of them; the size is passed along, so a NUL
    // inside the text does not cut it short.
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
                            // The return leaves only this field's lambda, so the fold carries on
                            // with the next field.
                            if (FieldCoding::omits(member))
                                return;
                        }
                        writer.key(field.key);
                        FieldCoding::encodeTo(writer, member);
                    } else if constexpr (IsOptional<std::decay_t<decltype(member)>>::value) {
                        // An empty optional loses its key as well; encodeTo would write null for
                        // it, as it does for an empty optional inside an array.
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

// The first member to write a key wins. An absent or omitted field returns before its key is
// recorded, so a later member may still supply it: if the first member's "title" is empty and the
// second's is "x", "x" is written; if both are set, the first one's stays.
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
            // Copied before it is viewed: `object` dies when this call returns, while `keys` is
            // still consulted for the members that follow.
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
    // Checked before the object is opened, so a refusal here adds nothing to the writer.
    if (!applyList([&](const auto&... slot) { return (bool(value.*slot) || ...); }, shape.slots))
        throwEmptyAnyOf();
    std::vector<std::string_view> keys;
    std::deque<std::string> treeKeys; // never moves what it holds: `keys` views into it
    writer.beginObject();
    applyList([&](const auto&... slot) { ((value.*slot ? encodeMemberTo(writer, *(value.*slot), keys, treeKeys) : void()), ...); },
               shape.slots);
    writer.endObject();
}

// The order of the branches matters: floating types and bool are arithmetic too, so they are taken
// out before the integer branch, where true would be written as 1.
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
        // Each signedness keeps its full range: 18446744073709551615 sent through the signed type
        // would come out as -1.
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
        // The enumerator's value is its index in the table: with the words "transcribing",
        // "cutting", "ready", the enumerator of value 1 writes "cutting".
        writer.string(rawValue(value));
    } else if constexpr (Schema<T>) {
        encodeShapeTo(writer, value, T::coding());
    } else {
        // The condition depends on T, so it fails only for a type that reaches this branch, not
        // for the template itself.
        static_assert(dependentFalse<T>, "not a kind of schema field");
    }
}

} // namespace detail

} // namespace SchemaCoding
