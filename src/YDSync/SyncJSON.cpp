/*
 * Builds, edits, compares and converts JSON values, each held as one variant whose alternative
 * decides its kind. Objects are lists of key and value pairs searched from the front, with keys
 * matched by SchemaCoding::textEqual rather than by exact code units. Object construction, the
 * decoder and the editing calls all keep one entry per key, and both lookup and equality rely on
 * that. Trees from the JSON library come in through a depth-limited recursion and go back out
 * through a matching one. Asking for the wrong kind throws std::logic_error, while input or
 * numbers that cannot be converted throw the decoding and encoding errors of the json namespace.
 */
#include "YDSync/SyncJSON.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace YDSync {

SyncJSON SyncJSON::boolean(bool value)
{
    SyncJSON result;
    result.storage_ = value;
    return result;
}

SyncJSON SyncJSON::integer(std::int64_t value)
{
    SyncJSON result;
    result.storage_ = value;
    return result;
}

SyncJSON SyncJSON::number(double value)
{
    SyncJSON result;
    result.storage_ = value;
    return result;
}

SyncJSON SyncJSON::string(QString value)
{
    SyncJSON result;
    result.storage_ = std::move(value);
    return result;
}

SyncJSON SyncJSON::array(Array value)
{
    SyncJSON result;
    result.storage_ = std::move(value);
    return result;
}

// Members go in one at a time through set(), so a list with repeated keys collapses: for a=1, b=2,
// a=3 the result is a=3, b=2, with the last value in the first position.
SyncJSON SyncJSON::object(Object value)
{
    SyncJSON result;
    result.storage_ = Object();
    for (auto& [key, member] : value)
        result.set(key, std::move(member));
    return result;
}

namespace {

// The returned reference points into the variant, so it lasts only as long as the value keeps that
// content.
template <class T>
const T& payload(const auto& storage, const char* kind)
{
    if (const T* value = std::get_if<T>(&storage))
        return *value;
    throw std::logic_error(std::string("SyncJSON: not ") + kind);
}

} // namespace

bool SyncJSON::boolValue() const { return payload<bool>(storage_, "a boolean"); }
std::int64_t SyncJSON::integerValue() const { return payload<std::int64_t>(storage_, "an integer"); }
// No conversion happens between the two numeric kinds: numberValue() on integer(3) throws.
double SyncJSON::numberValue() const { return payload<double>(storage_, "a number"); }
const QString& SyncJSON::stringValue() const { return payload<QString>(storage_, "a string"); }
const SyncJSON::Array& SyncJSON::arrayValue() const { return payload<Array>(storage_, "an array"); }
const SyncJSON::Object& SyncJSON::objectValue() const { return payload<Object>(storage_, "an object"); }

// Returns nullptr both for an absent key and for a value that is not an object; a member that is
// present but null gives a non-null pointer. The pointer leads into the member list, so do not
// keep it across set() or remove().
const SyncJSON* SyncJSON::member(const QString& key) const
{
    const Object* object = std::get_if<Object>(&storage_);
    if (!object)
        return nullptr;
    for (const auto& [name, value] : *object)
        if (SchemaCoding::textEqual(name, key))
            return &value;
    return nullptr;
}

// A match keeps its position and its original key spelling and only takes the new value; an
// unmatched key goes to the end. Unlike member() and remove(), this throws when the value is not
// an object.
void SyncJSON::set(const QString& key, SyncJSON value)
{
    Object* object = std::get_if<Object>(&storage_);
    if (!object)
        throw std::logic_error("SyncJSON: not an object");
    for (auto& [name, existing] : *object) {
        if (SchemaCoding::textEqual(name, key)) {
            existing = std::move(value);
            return;
        }
    }
    object->emplace_back(key, std::move(value));
}

bool SyncJSON::remove(const QString& key)
{
    Object* object = std::get_if<Object>(&storage_);
    if (!object)
        return false;
    for (auto it = object->begin(); it != object->end(); ++it) {
        if (SchemaCoding::textEqual(it->first, key)) {
            // Erasing invalidates the iterator, so the loop must end here; keys are unique, so no
            // second match can remain.
            object->erase(it);
            return true;
        }
    }
    return false;
}

namespace {

// Code points below U+0300 are their own normal form: keys made of them alone are
// canonically equal only when they are equal, and the reader already merged those.
bool mayNeedMerging(const std::string& utf8Key)
{
    // U+0300 is encoded as CC 80 and U+02FF as CB BF, while continuation bytes stay below C0. A
    // byte of CC or more therefore appears exactly when the key has a code point from U+0300 up.
    for (const char c : utf8Key)
        if (static_cast<unsigned char>(c) >= 0xCC)
            return true;
    return false;
}

} // namespace

SyncJSON SyncJSON::fromJson(const Json& value)
{
    return fromJson(value, 0);
}

// `depth` counts the containers around this value. Arrays and objects are refused once it reaches
// json::maxDepth, even empty ones, which bounds the recursion; a scalar at that depth still
// passes.
SyncJSON SyncJSON::fromJson(const Json& value, int depth)
{
    switch (value.type()) {
    case Json::value_t::null:
        return null();
    case Json::value_t::boolean:
        return boolean(value.get<bool>());
    case Json::value_t::number_integer:
        return integer(value.get<std::int64_t>());
    case Json::value_t::number_unsigned: {
        // Beyond the signed 64-bit range the value is only a floating number.
        const auto number = value.get<std::uint64_t>();
        // The library's parser stores non-negative integers as unsigned, so an ordinary 5 arrives
        // here and must become integer(5). 9223372036854775807 is the last value kept exact as an
        // integer; one more becomes a floating number.
        if (number <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return integer(static_cast<std::int64_t>(number));
        return SyncJSON::number(static_cast<double>(number));
    }
    case Json::value_t::number_float:
        return number(value.get<double>());
    case Json::value_t::string: {
        const auto& text = value.get_ref<const std::string&>();
        return string(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
    case Json::value_t::array: {
        if (depth >= json::maxDepth)
            json::throwTooDeep();
        Array elements;
        elements.reserve(value.size());
        for (const auto& element : value)
            elements.push_back(fromJson(element, depth + 1));
        return array(std::move(elements));
    }
    case Json::value_t::object: {
        if (depth >= json::maxDepth)
            json::throwTooDeep();
        SyncJSON result;
        result.storage_ = Object();
        // Refers to the list inside `result`, so direct appends and result.set() below fill the
        // same object.
        auto& members = std::get<Object>(result.storage_);
        members.reserve(value.size());
        bool merge = false;
        for (auto it = value.begin(); it != value.end(); ++it) {
            const auto& key = it.key();
            QString name = QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
            // Once set, the flag stays set for the remaining keys. After "e" followed by U+0301,
            // the single character U+00E9 (bytes C3 A9) would not raise it alone, yet is
            // canonically equal to that earlier key. Until then keys are appended without a
            // search.
            merge = merge || mayNeedMerging(key);
            // Each key once: a later key canonically equal to an earlier one replaces
            // its value, as a repeated key does in JSON text.
            if (merge)
                result.set(name, fromJson(it.value(), depth + 1));
            else
                members.emplace_back(std::move(name), fromJson(it.value(), depth + 1));
        }
        return result;
    }
    // These two kinds have no counterpart in JSON text, so they leave the switch and reach the
    // throw.
    case Json::value_t::binary:
    case Json::value_t::discarded:
        break;
    }
    throw json::DecodingError("expected a JSON value, found " + std::string(value.type_name()));
}

Json SyncJSON::toJson() const
{
    switch (kind()) {
    case Kind::boolean:
        return Json(std::get<bool>(storage_));
    case Kind::integer:
        return Json(std::get<std::int64_t>(storage_));
    case Kind::number: {
        const double number = std::get<double>(storage_);
        // The library would write such a number as null when producing text, silently changing its
        // kind, so it is refused here.
        if (!std::isfinite(number))
            throw json::EncodingError("a number that JSON cannot express (NaN or an infinity)");
        return Json(number);
    }
    case Kind::string:
        return Json(std::get<QString>(storage_).toStdString());
    case Kind::array: {
        Json array = Json::array();
        for (const auto& element : std::get<Array>(storage_))
            array.push_back(element.toJson());
        return array;
    }
    case Kind::object: {
        Json object = Json::object();
        for (const auto& [key, value] : std::get<Object>(storage_))
            object[key.toStdString()] = value.toJson();
        return object;
    }
    case Kind::null:
        break;
    }
    return Json(nullptr);
}

// Kinds are compared first, so integer(1) and number(1.0) differ. Order matters in arrays but not
// in objects.
bool operator==(const SyncJSON& a, const SyncJSON& b)
{
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case SyncJSON::Kind::boolean:
        return a.boolValue() == b.boolValue();
    case SyncJSON::Kind::integer:
        return a.integerValue() == b.integerValue();
    case SyncJSON::Kind::number:
        return a.numberValue() == b.numberValue(); // NaN equals nothing, 0.0 equals -0.0
    case SyncJSON::Kind::string:
        return SchemaCoding::textEqual(a.stringValue(), b.stringValue());
    case SyncJSON::Kind::array:
        return a.arrayValue() == b.arrayValue();
    case SyncJSON::Kind::object: {
        const auto& left = a.objectValue();
        // With unique keys on both sides, equal sizes and a match for each left key leave no room
        // for an extra key on the right, so one direction of search is enough.
        if (left.size() != b.objectValue().size())
            return false;
        for (const auto& [key, value] : left) {
            const SyncJSON* other = b.member(key);
            if (!other || !(value == *other))
                return false;
        }
        return true;
    }
    case SyncJSON::Kind::null:
        return true;
    }
    return false;
}

} // namespace YDSync
