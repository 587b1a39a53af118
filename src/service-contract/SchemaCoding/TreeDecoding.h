#pragma once
// Reading a schema straight from a json::Value tree (a sync row's fields arrive as one),
// without first writing the whole tree out as a Json.
//
// decodeTree<T>(tree, numbers) gives exactly what decode<T>(tree.toJson(numbers)) gives:
// the same value, or the same error, of the same kind, naming the same path
// ("key \"options\": key \"auto\": expected boolean, found string"). The common kinds
// (text, integers, double, bool, optionals, arrays, string enumerations, one-value
// markers and object shapes) are read from the tree in place, sharing its text. Every
// other kind (one-of, any-of, all-of, maps, free values, self-coded and custom-coded
// fields), every value that does not read at once, and a tree holding what its Json form
// would change (text that is not valid UTF-16, a number JSON cannot express) go through
// the Json form of that part, so the two readings cannot diverge. The nesting limit holds
// as in decode: a free value nested deeper than json::maxDepth is refused.
//
// Any thread; pure. json::EncodingError where toJson would throw it.
//
//   const auto fields = SchemaCoding::decodeTree<ClipSyncRowFields>(*row.fields, json::Numbers::integers);

#include "service-contract/SchemaCoding/SchemaCoding.h"

#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace SchemaCoding {

template <typename T>
T decodeTree(const json::Value& value, json::Numbers numbers);

namespace detail {

// Whether the tree holds a floating number JSON cannot express (NaN, an infinity):
// then its Json form cannot be written at all, under any policy but floating.
bool holdsNonFiniteNumber(const json::Value& value);
// Whether `text` comes back from UTF-8 unchanged (no lone surrogate).
bool keepsItsText(const QString& text);
// Exactly equal text (no normalisation).
bool sameText(const QString& text, std::string_view utf8);

// How many names of an object's `size` members (`nameAt(index)`) no key of `keys` matches
// by `matches`, each name counted once; the first of them is handed to `noteFirst`.
template <typename NameAt, typename Matches, typename NoteFirst>
std::size_t countUnknownNames(std::size_t size, NameAt nameAt, Matches matches, std::span<const std::string_view> keys,
                              NoteFirst noteFirst)
{
    std::size_t count = 0;
    for (std::size_t index = 0; index < size; ++index) {
        const auto& name = nameAt(index);
        bool known = false;
        for (const auto tableKey : keys) {
            if (matches(name, tableKey)) {
                known = true;
                break;
            }
        }
        if (known)
            continue;
        bool repeated = false;
        for (std::size_t earlier = 0; earlier < index && !repeated; ++earlier)
            repeated = nameAt(earlier) == name;
        if (repeated)
            continue;
        if (count++ == 0)
            noteFirst(name);
    }
    return count;
}

// The members of one object being read, with what its names allow: the Json form holds
// each name once, so a repeated name or one that does not survive UTF-8 changes what a
// key finds; names below U+0300 match a key only when equal to it.
class TreeObject {
public:
    explicit TreeObject(const json::Value::Object& members);

    // Whether the names read as they would from the Json form (else the object is read
    // through it).
    bool namesKeepTheirText() const { return namesKeepTheirText_; }
    // The member findKey finds under `key` in the Json form: the member named exactly
    // `key` (a repeated name: its later value), else the first whose name is canonically
    // equal (with that name's later value). Members are looked for from where the last
    // one was found: fields usually come in declaration order.
    const json::Value* find(std::string_view key);
    // unknownKeyCount on the Json form (each name counted once).
    std::size_t unknownKeyCount(std::span<const std::string_view> keys, std::string* first) const;

private:
    const json::Value* laterValueOf(std::size_t index) const;

    const json::Value::Object& members_;
    bool namesKeepTheirText_ = true;
    bool namesTriviallyNormal_ = true;
    bool namesUnique_ = true;
    std::size_t next_ = 0;
};

template <typename T>
T decodeTreeValue(const json::Value& value, json::Numbers numbers);

template <StringEnumeration E>
constexpr bool wordsAreTriviallyNormal()
{
    for (const auto word : enumerationTable<E>().raw)
        for (const char c : word)
            if (static_cast<unsigned char>(c) >= 0xCC)
                return false;
    return true;
}

template <typename T, typename M, typename Coding>
void readTreeField(TreeObject& object, T& value, const Field<T, M, Coding>& field, json::Numbers numbers)
{
    // A field's own coding reads Json: it gets the member's Json form.
    readFieldFrom(
        object.find(field.key), value, field, [](const json::Value& member) { return member.isNull(); },
        [numbers](const json::Value& member) { return member.toJson(numbers); },
        [numbers]<typename V>(const json::Value& member) { return decodeTreeValue<V>(member, numbers); });
}

// Every field of `shape` read into a new T by `readOne(value, field)`; a closed shape then
// refuses the names of `object` that no field has.
template <typename T, typename Object, typename ReadOne, typename... F>
T readObjectShape(Object& object, const ObjectShape<F...>& shape, ReadOne readOne)
{
    T value{};
    applyList([&](const auto&... f) { (readOne(value, f), ...); }, shape.fields);
    if (shape.keys == Keys::closed) {
        constexpr auto keys = codingKeys<T>();
        std::string first;
        if (const auto count = object.unknownKeyCount(keys, &first))
            throwUnknownKeys(count, first);
    }
    return value;
}

template <typename T, typename... F>
T decodeTreeShape(const json::Value& tree, const ObjectShape<F...>& shape, json::Numbers numbers)
{
    TreeObject object(tree.objectValue());
    if (!object.namesKeepTheirText())
        return decode<T>(tree.toJson(numbers));
    return readObjectShape<T>(object, shape,
                              [&](T& value, const auto& field) { readTreeField(object, value, field, numbers); });
}

// Only for trees whose Json form can be written (checked once, at the top).
template <typename T>
T decodeTreeValue(const json::Value& value, json::Numbers numbers)
{
    using Kind = json::Value::Kind;
    const Kind kind = value.kind();
    if constexpr (std::is_same_v<T, QString>) {
        if (kind == Kind::string && keepsItsText(value.stringValue()))
            return value.stringValue();
    } else if constexpr (std::is_same_v<T, bool>) {
        if (kind == Kind::boolean)
            return value.boolValue();
    } else if constexpr (std::is_integral_v<T>) {
        // Whole floating numbers and integers out of range read (or fail) through Json.
        if (kind == Kind::integer && !value.isUnsignedInteger() && std::in_range<T>(value.integerValue()))
            return static_cast<T>(value.integerValue());
    } else if constexpr (std::is_same_v<T, double>) {
        if (kind == Kind::integer)
            return value.isUnsignedInteger() ? static_cast<double>(value.unsignedValue())
                                             : static_cast<double>(value.integerValue());
        if (kind == Kind::number)
            return value.numberValue(); // under floating a whole one is written as an integer: the same double
    } else if constexpr (IsOptional<T>::value) {
        if (kind == Kind::null)
            return std::nullopt;
        return decodeTreeValue<typename T::value_type>(value, numbers);
    } else if constexpr (IsVector<T>::value) {
        if (kind == Kind::array) {
            const auto& elements = value.arrayValue();
            T result;
            result.reserve(elements.size());
            for (std::size_t index = 0; index < elements.size(); ++index) {
                try {
                    result.push_back(decodeTreeValue<typename T::value_type>(elements[index], numbers));
                } catch (const json::DecodingError& error) {
                    rethrowIn("index " + std::to_string(index), error);
                }
            }
            return result;
        }
    } else if constexpr (IsConstant<T>::value) {
        if (kind == Kind::string && sameText(value.stringValue(), T::rawValue()))
            return T{};
    } else if constexpr (StringEnumeration<T>) {
        // Among words below U+0300 canonical equality is equality, so the first word
        // equal to the text is the one decode finds.
        if (kind == Kind::string && wordsAreTriviallyNormal<T>()) {
            constexpr auto table = enumerationTable<T>();
            for (std::size_t i = 0; i < table.raw.size(); ++i)
                if (sameText(value.stringValue(), table.raw[i]))
                    return static_cast<T>(i);
        }
    } else if constexpr (Schema<T>) {
        if constexpr (IsObjectShape<std::decay_t<decltype(T::coding())>>::value) {
            if (kind == Kind::object)
                return decodeTreeShape<T>(value, T::coding(), numbers);
        }
    }
    // Everything else, and every value that does not read at once: through its Json form,
    // which gives the value or the error decode gives.
    return decode<T>(value.toJson(numbers));
}

} // namespace detail

template <typename T>
T decodeTree(const json::Value& value, json::Numbers numbers)
{
    if (numbers != json::Numbers::floating && detail::holdsNonFiniteNumber(value))
        return decode<T>(value.toJson(numbers)); // refused as toJson refuses it
    return detail::decodeTreeValue<T>(value, numbers);
}

} // namespace SchemaCoding
