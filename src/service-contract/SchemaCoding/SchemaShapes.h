#pragma once
// How a schema states its shape: fields (plain or with a coding of their own), self-coded
// types, and the object, one-of, any-of and all-of shapes over a plain list of elements.
// Part of SchemaCoding.h, which is the header to include.

#include "service-contract/SchemaCoding/SchemaValues.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace SchemaCoding {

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

// A field of a member the schema inherits, from a base that declares fields several
// schemas code: field<Schema>("key", &Base::member).
template <typename T, typename Base, typename M>
    requires(std::is_base_of_v<Base, T> && !std::is_same_v<Base, T>)
constexpr Field<T, M> field(std::string_view key, M Base::*member)
{
    return {key, static_cast<M T::*>(member)};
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

// `S` are the slots' types: each a std::optional or a Boxed of its member.
template <typename T, typename... S>
struct AnyOfShape {
    ShapeList<S T::*...> slots;
};

template <typename T, typename... M>
constexpr AnyOfShape<T, std::optional<M>...> anyOf(std::optional<M> T::*... slots)
{
    return {ShapeList<std::optional<M> T::*...>(slots...)};
}

template <typename T, typename... M>
constexpr AnyOfShape<T, Boxed<M>...> anyOf(Boxed<M> T::*... slots)
{
    return {ShapeList<Boxed<M> T::*...>(slots...)};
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

} // namespace SchemaCoding
