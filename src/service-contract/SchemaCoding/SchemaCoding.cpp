/*
 * Holds the plain functions that the coding templates call: text comparison and hashing, key
 * lookup and merging on Json objects, and the throwing of errors. Decoding goes through findKey
 * and readText, and a failure climbs back through rethrowIn, which adds one step of the path at
 * each level. Encoding appends keys to an object and joins the parts of all-of and any-of values
 * with merge and mergeAbsent.
 */
#include "service-contract/SchemaCoding/SchemaCoding.h"

#include <QByteArrayView>
#include <QHashFunctions>

namespace SchemaCoding {

bool textEqual(const QString& a, const QString& b)
{
    return json::textEqual(a, b);
}

bool textEqual(std::string_view utf8, std::string_view other)
{
    return json::textEqual(utf8, other);
}

std::size_t textHash(const QString& text, std::size_t seed)
{
    return json::textHash(text, seed);
}

std::size_t textHash(std::string_view utf8, std::size_t seed)
{
    return json::textHash(utf8, seed);
}

namespace detail {

// The exact lookup runs first, so a member spelled just like the key wins even when a canonically
// equal one stands before it.
const Json* findKey(const Json& object, std::string_view key)
{
    const auto it = object.find(key);
    if (it != object.end())
        return &*it;
    // Slow path for keys that are only canonically equal.
    for (auto candidate = object.begin(); candidate != object.end(); ++candidate)
        if (textEqual(candidate.key(), key))
            return &candidate.value();
    return nullptr;
}

std::size_t unknownKeyCount(const Json& object, std::span<const std::string_view> keys, std::string* first)
{
    std::size_t count = 0;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string_view key = it.key();
        bool known = false;
        for (const auto tableKey : keys) {
            if (textEqual(key, tableKey)) {
                known = true;
                break;
            }
        }
        // The count rises only for unknown keys, so `first` is written once. With keys "id" and
        // "name", an object holding "id", "x", "y" gives 2 and "x".
        if (!known && count++ == 0 && first)
            *first = key;
    }
    return count;
}

// Adds at the end without looking for the key, so callers must know it is absent; merge and
// mergeAbsent check first.
void appendKey(Json& object, std::string_view key, Json value)
{
    object.get_ref<Json::object_t&>().emplace_back(std::string(key), std::move(value));
}

void merge(Json& target, Json&& part)
{
    if (!part.is_object())
        throw json::EncodingError("an all-of or any-of part did not encode as a JSON object");
    for (auto it = part.begin(); it != part.end(); ++it) {
        const auto existing = target.find(it.key());
        // A replaced key keeps its place in the target: {"a":1} merged with {"a":2,"b":3} becomes
        // {"a":2,"b":3}, while mergeAbsent would give {"a":1,"b":3}.
        if (existing != target.end())
            *existing = std::move(it.value());
        else
            appendKey(target, it.key(), std::move(it.value()));
    }
}

void throwMissingKey(std::string_view key)
{
    throw json::DecodingError("missing key \"" + std::string(key) + "\"");
}

void throwUnknownKeys(std::size_t count, const std::string& firstKey)
{
    throw DataCorruptedError(keyContext(firstKey) + ": Additional properties are disabled, but found " +
                             std::to_string(count) + " unknown keys during decoding");
}

void throwUnknownWord(std::string_view enumeration, const Json& found)
{
    throw DataCorruptedError("cannot read " + json::dump(found) + " as " + std::string(enumeration));
}

void throwUnknownDiscriminator(std::string_view key, const Json& found)
{
    throw DataCorruptedError("unknown " + std::string(key) + " " + json::dump(found));
}

void throwNoMember(std::vector<std::string> errors)
{
    // The message is built before the list is moved into the error, which carries the members'
    // errors separately as well.
    std::string message = "no member of the any-of could be read";
    for (const auto& error : errors)
        message += "; " + error;
    throw ValueNotFoundError(message, std::move(errors));
}

// False means only "perhaps equal": one byte outside ASCII is enough to leave the decision to the
// full comparison.
bool plainlyDiffers(std::string_view text, std::string_view raw)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return text != raw;
}

void mergeAbsent(Json& target, Json&& part)
{
    if (!part.is_object())
        throw json::EncodingError("an any-of member did not encode as a JSON object");
    for (auto it = part.begin(); it != part.end(); ++it)
        if (target.find(it.key()) == target.end())
            appendKey(target, it.key(), std::move(it.value()));
}

std::string keyContext(std::string_view key)
{
    return "key \"" + std::string(key) + "\"";
}

// Called once per level on the way out, so the outermost step comes first: a failure in an array
// element under "items" reads `key "items": index 2: missing key "id"`.
void rethrowIn(const std::string& context, const json::DecodingError& error)
{
    // The kind is found by dynamic_cast because the caller catches the base class; throwing that
    // directly would lose the kind and the member errors.
    if (const auto* notFound = dynamic_cast<const ValueNotFoundError*>(&error))
        throw ValueNotFoundError(context + ": " + error.what(), notFound->memberErrors());
    if (dynamic_cast<const DataCorruptedError*>(&error))
        throw DataCorruptedError(context + ": " + error.what());
    throw json::DecodingError(context + ": " + error.what());
}

void throwNonFinite()
{
    throw json::EncodingError("cannot encode a non-finite number");
}

void throwEmptyAnyOf()
{
    throw json::EncodingError("cannot encode an any-of without a member");
}

QString readText(const Json& value)
{
    if (!value.is_string())
        json::throwExpected("string", value);
    const auto& text = value.get_ref<const std::string&>();
    // The size is passed explicitly, so text with an embedded NUL is not cut short there.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace detail

} // namespace SchemaCoding
