#pragma once
// Reading a schema straight from simdjson's document of a body (json::Document), without
// the tree of the whole body in between: for bodies of up to 100,000 records (a sync
// page), building that tree and freeing it cost more than reading the records.
//
// decodeDocument<T>(element) gives exactly what decode<T>(json::toJson(element)) gives:
// the same value, or the same error, of the same kind, naming the same path. The common
// kinds (text, integers, double, bool, optionals and boxes, arrays, string enumerations,
// one-value markers, object shapes and any-ofs) are read from the document in place.
// Every other kind (one-of, all-of, maps, free values, self-coded and custom-coded
// fields) and every value that does not read at once go through the Json form of that
// part, so the two readings cannot diverge. decodeDocumentBody<T>(bytes) is decodeBody's
// road for a schema that sets readsBodyFromDocument<T>: a body json::Document::read does
// not take goes through json::parse, its error unchanged, and the bounds on size and
// nesting are the parser's as before.
//
// Any thread; pure.
//
//   // the schema's header:
//   template <> inline constexpr bool SchemaCoding::readsBodyFromDocument<SyncResponse> = true;
//   SCHEMA_CODING_DOCUMENT_EXTERN(SyncResponse);
//   // its library: SCHEMA_CODING_DOCUMENT_INSTANTIATE(SyncResponse);
//   const auto page = SchemaCoding::decodeBody<SyncResponse>(bytes); // read from the document

#include "platform/json/Document.h"
#include "service-contract/SchemaCoding/SchemaCoding.h"
#include "service-contract/SchemaCoding/TreeDecoding.h" // wordsAreTriviallyNormal

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <QByteArray>

namespace SchemaCoding {

template <typename T>
T decodeDocument(simdjson::dom::element element);

namespace detail {

using DocumentElement = simdjson::dom::element;

// The members of one object being read, with what their names allow: the Json form
// holds each name once (a repeated name at its first place with its later value), and
// names below U+0300 match a key only when equal to it.
class DocumentObject {
public:
    explicit DocumentObject(simdjson::dom::object object);

    // The member findKey finds under `key` in the Json form: the member named exactly
    // `key` (a repeated name: its later value), else the first whose name is canonically
    // equal (with that name's later value). Members are looked for from where the last
    // one was found: fields usually come in declaration order.
    const DocumentElement* find(std::string_view key);
    // unknownKeyCount on the Json form (each name counted once).
    std::size_t unknownKeyCount(std::span<const std::string_view> keys, std::string* first) const;

private:
    struct Member {
        std::string_view name;
        DocumentElement value;
    };
    // Objects of a record hold a few dozen members at most: those stay on the stack.
    static constexpr std::size_t kInline = 32;

    const Member& at(std::size_t index) const { return index < kInline ? inline_[index] : more_[index - kInline]; }
    const DocumentElement* laterValueOf(std::size_t index) const;

    std::array<Member, kInline> inline_;
    std::vector<Member> more_;
    std::size_t count_ = 0;
    bool namesTriviallyNormal_ = true;
    bool namesUnique_ = true;
    std::size_t next_ = 0;
};

// Whether the element may read as one of M's one-value markers allows (as
// markersMayMatch does on its Json form).
template <typename M>
bool documentMarkersMayMatch(DocumentObject& object);

template <typename T>
T decodeDocumentValue(DocumentElement element);

inline bool documentIsString(DocumentElement element)
{
    return element.type() == simdjson::dom::element_type::STRING;
}

inline std::string_view documentString(DocumentElement element)
{
    return element.get_string().value_unsafe();
}

template <typename T, typename M, typename Coding>
void readDocumentField(DocumentObject& object, T& value, const Field<T, M, Coding>& field)
{
    // A field's own coding reads Json: it gets the member's Json form.
    readFieldFrom(
        object.find(field.key), value, field,
        [](const DocumentElement& member) { return member.type() == simdjson::dom::element_type::NULL_VALUE; },
        [](const DocumentElement& member) { return json::toJson(member); },
        []<typename V>(const DocumentElement& member) { return decodeDocumentValue<V>(member); });
}

template <typename T, typename... F>
T decodeDocumentShape(DocumentObject& object, const ObjectShape<F...>& shape)
{
    return readObjectShape<T>(object, shape, [&](T& value, const auto& field) { readDocumentField(object, value, field); });
}

template <typename T, typename M, typename Coding>
bool documentMarkerMayMatch(DocumentObject& object, const Field<T, M, Coding>& field)
{
    if constexpr (IsConstant<M>::value) {
        const DocumentElement* found = object.find(field.key);
        return found && documentIsString(*found) && !plainlyDiffers(documentString(*found), M::rawValue());
    } else {
        return true;
    }
}

template <typename M>
bool documentMarkersMayMatch(DocumentObject& object)
{
    if constexpr (Schema<M>) {
        if constexpr (IsObjectShape<std::decay_t<decltype(M::coding())>>::value)
            return applyList([&](const auto&... f) { return (documentMarkerMayMatch(object, f) && ...); },
                             M::coding().fields);
    }
    return true;
}

// One member of an any-of: kept when it reads, as tryMember does. A member that fails
// here fails on the Json form too (every reading here gives the Json form's outcome).
// The members share one look at the object's names.
template <typename Slot>
void tryDocumentMember(DocumentObject& object, DocumentElement element, Slot& slot, bool& any)
{
    using Member = typename Slot::value_type;
    if (!documentMarkersMayMatch<Member>(object))
        return;
    try {
        if constexpr (Schema<Member> && IsObjectShape<std::decay_t<decltype(Member::coding())>>::value)
            slot = decodeDocumentShape<Member>(object, Member::coding());
        else
            slot = decodeDocumentValue<Member>(element);
        any = true;
    } catch (const json::DecodingError&) {
    }
}

template <typename T>
T decodeDocumentValue(DocumentElement element)
{
    using Type = simdjson::dom::element_type;
    const Type type = element.type();
    if constexpr (std::is_same_v<T, QString>) {
        if (type == Type::STRING) {
            const std::string_view text = documentString(element);
            return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        }
    } else if constexpr (std::is_same_v<T, bool>) {
        if (type == Type::BOOL)
            return element.get_bool().value_unsafe();
    } else if constexpr (std::is_integral_v<T>) {
        // Whole floating numbers and integers out of range read (or fail) through Json.
        if (type == Type::INT64) {
            const std::int64_t number = element.get_int64().value_unsafe();
            if (std::in_range<T>(number))
                return static_cast<T>(number);
        }
    } else if constexpr (std::is_same_v<T, double>) {
        // The Json form holds a non-negative integer unsigned: the same double.
        if (type == Type::INT64)
            return static_cast<double>(element.get_int64().value_unsafe());
        if (type == Type::UINT64)
            return static_cast<double>(element.get_uint64().value_unsafe());
        if (type == Type::DOUBLE)
            return element.get_double().value_unsafe();
    } else if constexpr (IsOptional<T>::value) {
        if (type == Type::NULL_VALUE)
            return std::nullopt;
        return decodeDocumentValue<typename T::value_type>(element);
    } else if constexpr (IsVector<T>::value) {
        if (type == Type::ARRAY) {
            const auto elements = element.get_array().value_unsafe();
            T result;
            result.reserve(elements.size());
            std::size_t index = 0;
            for (const auto child : elements) {
                try {
                    result.push_back(decodeDocumentValue<typename T::value_type>(child));
                } catch (const json::DecodingError& error) {
                    rethrowIn("index " + std::to_string(index), error);
                }
                ++index;
            }
            return result;
        }
    } else if constexpr (IsConstant<T>::value) {
        if (type == Type::STRING && documentString(element) == T::rawValue())
            return T{};
    } else if constexpr (StringEnumeration<T>) {
        // Among words below U+0300 canonical equality is equality, so the first word
        // equal to the text is the one decode finds.
        if (type == Type::STRING && wordsAreTriviallyNormal<T>()) {
            const std::string_view text = documentString(element);
            constexpr auto table = enumerationTable<T>();
            for (std::size_t i = 0; i < table.raw.size(); ++i)
                if (text == table.raw[i])
                    return static_cast<T>(i);
        }
    } else if constexpr (Schema<T>) {
        using Shape = std::decay_t<decltype(T::coding())>;
        if constexpr (IsObjectShape<Shape>::value) {
            if (type == Type::OBJECT) {
                DocumentObject object(element.get_object().value_unsafe());
                return decodeDocumentShape<T>(object, T::coding());
            }
        } else if constexpr (requires { T::coding().slots; }) {
            // An any-of: every member tried, every one that reads kept. When none reads,
            // the Json form gathers each member's error.
            if (type == Type::OBJECT) {
                DocumentObject object(element.get_object().value_unsafe());
                T value{};
                bool any = false;
                applyList([&](const auto&... slot) { (tryDocumentMember(object, element, value.*slot, any), ...); },
                          T::coding().slots);
                if (any)
                    return value;
            }
        }
    }
    // Everything else, and every value that does not read at once: through its Json form,
    // which gives the value or the error decode gives.
    return decode<T>(json::toJson(element));
}

} // namespace detail

template <typename T>
T decodeDocument(simdjson::dom::element element)
{
    return detail::decodeDocumentValue<T>(element);
}

template <typename T>
T decodeDocumentBody(const QByteArray& body)
{
    const std::string_view text(body.constData(), static_cast<std::size_t>(body.size()));
    if (auto document = json::Document::read(text))
        return decodeDocument<T>(document->root());
    return decode<T>(json::parse(text));
}

} // namespace SchemaCoding

// A schema's library instantiates its document reading once, as it does its coding (its
// header says SCHEMA_CODING_DOCUMENT_EXTERN).
#define SCHEMA_CODING_DOCUMENT_INSTANTIATE(T) template T SchemaCoding::decodeDocumentBody<T>(const QByteArray&)
