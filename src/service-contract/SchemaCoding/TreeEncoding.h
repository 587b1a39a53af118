#pragma once
// Writing a schema straight into a json::Value tree (the sync engine holds a row's fields
// and a change's fields as one), without first building the value's Json form.
//
// encodeTree(value, options) gives exactly what json::Value::fromJson(encode(value),
// options) gives: the same tree, or the same error. The common kinds (text, integers,
// double, bool, optionals, arrays, string enumerations, one-value markers and object
// shapes) are written in place, sharing their text; every other kind (one-of, any-of,
// all-of, maps, free values, self-coded and custom-coded fields) and text that would not
// come back from UTF-8 unchanged go through the Json form of that part, so the two
// writings cannot diverge. The nesting limit counts from each such part (a schema's own
// nesting is fixed by its type).
//
// Any thread; pure. json::EncodingError where encode would throw it.
//
//   change.fields = SchemaCoding::encodeTree(fields, {.numbers = json::Numbers::integers});

#include "service-contract/SchemaCoding/SchemaCoding.h"
#include "service-contract/SchemaCoding/TreeDecoding.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace SchemaCoding {

template <typename T>
json::Value encodeTree(const T& value, json::Value::ReadOptions options);

namespace detail {

template <typename T>
json::Value encodeTreeValue(const T& value, const json::Value::ReadOptions& options);

template <typename T, typename M, typename Coding>
void writeTreeField(json::Value::Object& members, const T& value, const Field<T, M, Coding>& field,
                    const QString& key, const json::Value::ReadOptions& options)
{
    const M& member = value.*field.member;
    if constexpr (!std::is_void_v<Coding>) {
        if constexpr (requires { Coding::omits(member); }) {
            if (Coding::omits(member))
                return;
        }
        members.emplace_back(key, json::Value::fromJson(Coding::encode(member), options));
    } else if constexpr (IsOptional<M>::value) {
        if (member)
            members.emplace_back(key, encodeTreeValue(*member, options));
    } else {
        members.emplace_back(key, encodeTreeValue(member, options));
    }
}

template <typename T>
json::Value encodeTreeValue(const T& value, const json::Value::ReadOptions& options)
{
    using V = json::Value;
    if constexpr (std::is_same_v<T, QString>) {
        if (keepsItsText(value))
            return V::string(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        return V::boolean(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!std::isfinite(value))
            throwNonFinite();
        return V::number(static_cast<double>(value));
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        if (options.numbers == json::Numbers::floating)
            return V::number(static_cast<double>(value));
        return V::integer(static_cast<std::int64_t>(value));
    } else if constexpr (std::is_integral_v<T>) {
        if (options.numbers != json::Numbers::floating && std::in_range<std::int64_t>(value))
            return V::integer(static_cast<std::int64_t>(value));
    } else if constexpr (IsOptional<T>::value) {
        return value ? encodeTreeValue(*value, options) : V::null();
    } else if constexpr (IsVector<T>::value) {
        V::Array elements;
        elements.reserve(value.size());
        for (const auto& element : value)
            elements.push_back(encodeTreeValue(element, options));
        return V::array(std::move(elements));
    } else if constexpr (IsConstant<T>::value) {
        const auto raw = T::rawValue();
        return V::string(QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())));
    } else if constexpr (StringEnumeration<T>) {
        const auto raw = rawValue(value);
        return V::string(QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size())));
    } else if constexpr (Schema<T>) {
        if constexpr (IsObjectShape<std::decay_t<decltype(T::coding())>>::value) {
            // A schema's keys are its own, each once: nothing for the options to merge.
            // They are made into text once per schema and shared by every tree written: a
            // page of rows would otherwise build each key of each row anew.
            static const auto keys = applyList(
                [](const auto&... field) {
                    return std::array<QString, sizeof...(field)>{
                        QString::fromUtf8(field.key.data(), static_cast<qsizetype>(field.key.size()))...};
                },
                T::coding().fields);
            V::Object members;
            members.reserve(keys.size());
            std::size_t index = 0;
            applyList(
                [&](const auto&... field) { (writeTreeField(members, value, field, keys[index++], options), ...); },
                T::coding().fields);
            return V::object(std::move(members));
        }
    }
    return V::fromJson(encode(value), options);
}

} // namespace detail

template <typename T>
json::Value encodeTree(const T& value, json::Value::ReadOptions options)
{
    return detail::encodeTreeValue(value, options);
}

} // namespace SchemaCoding
