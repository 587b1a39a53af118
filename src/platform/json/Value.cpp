/*
 * Converts between the parsed Json tree and Value, a variant whose arrays and objects sit behind
 * shared pointers, so copies of a Value share their elements. Changes to an object go through
 * mutableObject(), which detaches from the other holders first. Key lookup, equality and hashing
 * all rest on textEqual and textHash, so keys that count as the same text act as one key. The
 * Numbers option decides on the way in and on the way out how integers and floating numbers map
 * onto each other.
 */
#include "platform/json/Value.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

namespace json {

namespace {

// Asks for the exact alternative, which is narrower than kind(): an integer held as unsigned has
// Kind::integer, yet integerValue() throws for it. Callers check isUnsignedInteger() first.
template <class T>
const T& payload(const auto& storage, const char* kind)
{
    if (const T* value = std::get_if<T>(&storage))
        return *value;
    throw std::logic_error(std::string("json::Value: not ") + kind);
}

// Code points below U+0300 are their own normal form: keys made of them alone are
// canonically equal only when they are equal, and the reader already merged those.
bool mayNeedMerging(const std::string& utf8Key)
{
    // U+0300 is encoded as CC 80, so a lead byte of 0xCC or more marks a code point from there up.
    // Continuation bytes lie between 0x80 and 0xBF and never trigger this: é is C3 A9 and gives
    // false.
    for (const char c : utf8Key)
        if (static_cast<unsigned char>(c) >= 0xCC)
            return true;
    return false;
}

QString qtext(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Whole numbers a float holds exactly go back as integers, as they most likely came;
// -0 stays a float so its sign survives.
bool writesAsInteger(double value)
{
    constexpr double exactLimit = 9007199254740992.0; // 2^53
    // 3.0 passes and 0.5 does not. NaN fails the first comparison and an infinity the limit, so
    // the casts to a 64-bit integer that follow a true result are always in range.
    return std::trunc(value) == value && std::abs(value) <= exactLimit && !(value == 0 && std::signbit(value));
}

[[noreturn]] void throwNotExpressible()
{
    throw EncodingError("a number that JSON cannot express (NaN or an infinity)");
}

std::size_t combine(std::size_t seed, std::size_t value)
{
    // The shifted seed makes the result depend on order, so [1,2] and [2,1] normally hash
    // differently.
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

} // namespace

Value Value::boolean(bool value)
{
    Value result;
    result.m_value = value;
    return result;
}

Value Value::integer(std::int64_t value)
{
    Value result;
    result.m_value = value;
    return result;
}

Value Value::number(double value)
{
    Value result;
    result.m_value = value;
    return result;
}

Value Value::string(QString value)
{
    Value result;
    result.m_value = std::move(value);
    return result;
}

Value Value::array(Array elements)
{
    Value result;
    result.m_value = std::make_shared<Array>(std::move(elements));
    return result;
}

// Takes the members as they are, without looking for repeated keys; mergedObject() is the one that
// merges them.
Value Value::object(Object members)
{
    Value result;
    result.m_value = std::make_shared<Object>(std::move(members));
    return result;
}

// Going through set() leaves a repeated key at its first place, in its first spelling, with its
// last value: a:1, b:2, a:3 becomes a:3, b:2. Each insertion scans the members so far, so the cost
// grows with the square of their number.
Value Value::mergedObject(Object members)
{
    Value result = object({});
    for (auto& [key, member] : members)
        result.set(key, std::move(member));
    return result;
}

Value::Kind Value::kind() const
{
    if (std::holds_alternative<std::uint64_t>(m_value))
        return Kind::integer;
    // The cast needs the enumerators of Kind to stand in the same order as the variant's
    // alternatives; the unsigned alternative is the exception and is answered above.
    return static_cast<Kind>(m_value.index());
}

bool Value::boolValue() const { return payload<bool>(m_value, "a boolean"); }
std::int64_t Value::integerValue() const { return payload<std::int64_t>(m_value, "a signed integer"); }
std::uint64_t Value::unsignedValue() const { return payload<std::uint64_t>(m_value, "an unsigned integer"); }
double Value::numberValue() const { return payload<double>(m_value, "a number"); }
const QString& Value::stringValue() const { return payload<QString>(m_value, "a string"); }
const Value::Array& Value::arrayValue() const { return *payload<std::shared_ptr<Array>>(m_value, "an array"); }
const Value::Object& Value::objectValue() const { return *payload<std::shared_ptr<Object>>(m_value, "an object"); }

// Requires that an object is held; set() and remove() check that before calling. The copy made
// here is one level deep: nested arrays and objects stay shared until they are changed themselves.
Value::Object& Value::mutableObject()
{
    auto& shared = std::get<std::shared_ptr<Object>>(m_value);
    // Another copy shares the members: this one gets its own before it changes.
    if (shared.use_count() > 1)
        shared = std::make_shared<Object>(*shared);
    return *shared;
}

// Null means either no such key or not an object at all. The pointer leads into the member
// storage, so a later set() or remove() on this value can leave it dangling.
const Value* Value::member(const QString& key) const
{
    const auto* object = std::get_if<std::shared_ptr<Object>>(&m_value);
    if (!object)
        return nullptr;
    for (const auto& [name, value] : **object)
        if (textEqual(name, key))
            return &value;
    return nullptr;
}

void Value::set(const QString& key, Value value)
{
    if (!std::holds_alternative<std::shared_ptr<Object>>(m_value))
        throw std::logic_error("json::Value: not an object");
    // The value parameter holds its own share, so for a.set(key, a) the use count is at least two
    // and the members are copied here; the object then contains its former state rather than
    // itself.
    Object& members = mutableObject();
    for (auto& [name, existing] : members) {
        if (textEqual(name, key)) {
            existing = std::move(value);
            return;
        }
    }
    members.emplace_back(key, std::move(value));
}

bool Value::remove(const QString& key)
{
    if (!std::holds_alternative<std::shared_ptr<Object>>(m_value))
        return false;
    // The search runs on the shared members, so removing an absent key copies nothing.
    const Object& members = objectValue();
    const auto it = std::find_if(members.begin(), members.end(),
                                 [&](const auto& entry) { return textEqual(entry.first, key); });
    if (it == members.end())
        return false;
    // mutableObject() may switch to a fresh copy, and the iterator would then belong to the other
    // vector. The position holds for both.
    const auto index = it - members.begin();
    Object& mutableMembers = mutableObject();
    mutableMembers.erase(mutableMembers.begin() + index);
    return true;
}

Value Value::fromJson(const Json& value, ReadOptions options)
{
    return fromJson(value, options, 0);
}

// The depth is the number of containers around this value, 0 at the root. A container at depth
// maxDepth is refused, so exactly maxDepth nested levels pass, and a scalar inside the innermost
// one is still read.
Value Value::fromJson(const Json& value, const ReadOptions& options, int depth)
{
    switch (value.type()) {
    case Json::value_t::null:
        return null();
    case Json::value_t::boolean:
        return boolean(value.get<bool>());
    case Json::value_t::number_integer:
        if (options.numbers == Numbers::floating)
            return number(value.get<double>());
        return integer(value.get<std::int64_t>());
    case Json::value_t::number_unsigned: {
        const auto unsignedNumber = value.get<std::uint64_t>();
        if (options.numbers == Numbers::floating)
            return number(static_cast<double>(unsignedNumber));
        // 9223372036854775807 becomes a signed integer. The next number up stays unsigned under
        // Numbers::exact and otherwise becomes a double. Since small values never stay unsigned
        // here, equality can treat a signed and an unsigned integer as different without comparing
        // them.
        if (unsignedNumber <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return integer(static_cast<std::int64_t>(unsignedNumber));
        if (options.numbers == Numbers::exact) {
            Value result;
            result.m_value = unsignedNumber;
            return result;
        }
        // Beyond the signed 64-bit range the value is only a floating number.
        return number(static_cast<double>(unsignedNumber));
    }
    case Json::value_t::number_float:
        return number(value.get<double>());
    case Json::value_t::string:
        return string(qtext(value.get_ref<const std::string&>()));
    case Json::value_t::array: {
        if (depth >= maxDepth)
            throwTooDeep();
        Array elements;
        elements.reserve(value.size());
        for (const auto& element : value)
            elements.push_back(fromJson(element, options, depth + 1));
        return array(std::move(elements));
    }
    case Json::value_t::object: {
        if (depth >= maxDepth)
            throwTooDeep();
        Value result = object({});
        // The object was just made and nobody shares it, so it may be filled directly. For the
        // same reason set() below does not detach, and this reference stays good.
        auto& members = *std::get<std::shared_ptr<Object>>(result.m_value);
        members.reserve(value.size());
        bool merge = false;
        for (auto it = value.begin(); it != value.end(); ++it) {
            const auto& key = it.key();
            // Once one key may need merging, the later ones go through set() too, even plain ones:
            // the Kelvin sign U+212A is canonically equal to K, so a K that follows it must still
            // be compared. The keys before the first such key cannot equal one another.
            merge = merge || (options.mergeEquivalentKeys && mayNeedMerging(key));
            if (merge)
                result.set(qtext(key), fromJson(it.value(), options, depth + 1));
            else
                members.emplace_back(qtext(key), fromJson(it.value(), options, depth + 1));
        }
        return result;
    }
    case Json::value_t::binary:
    case Json::value_t::discarded:
        break;
    }
    // Binary and discarded values have no counterpart in Value and end here.
    throw DecodingError("expected a JSON value, found " + std::string(value.type_name()));
}

Json Value::toJson(Numbers numbers) const
{
    switch (kind()) {
    case Kind::boolean:
        return Json(std::get<bool>(m_value));
    case Kind::integer:
        if (isUnsignedInteger())
            return Json(std::get<std::uint64_t>(m_value));
        return Json(std::get<std::int64_t>(m_value));
    case Kind::number: {
        const double number = std::get<double>(m_value);
        // In floating mode 3.0 goes out as the integer 3, and NaN or an infinity is passed on as a
        // double. The other modes keep 3.0 floating and throw for a number that is not finite.
        if (numbers == Numbers::floating)
            return writesAsInteger(number) ? Json(static_cast<std::int64_t>(number)) : Json(number);
        if (!std::isfinite(number))
            throwNotExpressible();
        return Json(number);
    }
    case Kind::string:
        return Json(stringValue().toStdString());
    case Kind::array: {
        Json result = Json::array();
        auto& elements = result.get_ref<Json::array_t&>();
        elements.reserve(arrayValue().size());
        for (const auto& element : arrayValue())
            elements.push_back(element.toJson(numbers));
        return result;
    }
    case Kind::object: {
        Json result = Json::object();
        // Indexing by key means that members with the same UTF-8 key collapse into one with the
        // last value.
        for (const auto& [key, member] : objectValue())
            result[key.toStdString()] = member.toJson(numbers);
        return result;
    }
    case Kind::null:
        break;
    }
    return Json(nullptr);
}

// Follows the same number rules as toJson() but streams straight to the writer without building a
// tree. Members go out one by one in stored order, repeated keys included. A throw for a number
// that is not finite can come after part of the text was written.
void Value::writeTo(TextWriter& writer, Numbers numbers) const
{
    switch (kind()) {
    case Kind::boolean:
        writer.boolean(std::get<bool>(m_value));
        return;
    case Kind::integer:
        if (isUnsignedInteger())
            writer.integer(std::get<std::uint64_t>(m_value));
        else
            writer.integer(std::get<std::int64_t>(m_value));
        return;
    case Kind::number: {
        const double number = std::get<double>(m_value);
        if (numbers == Numbers::floating && writesAsInteger(number)) {
            writer.integer(static_cast<std::int64_t>(number));
            return;
        }
        if (numbers != Numbers::floating && !std::isfinite(number))
            throwNotExpressible();
        writer.number(number);
        return;
    }
    case Kind::string:
        writer.string(stringValue());
        return;
    case Kind::array:
        writer.beginArray();
        for (const auto& element : arrayValue())
            element.writeTo(writer, numbers);
        writer.endArray();
        return;
    case Kind::object: {
        writer.beginObject();
        for (const auto& [key, member] : objectValue()) {
            writer.key(key);
            member.writeTo(writer, numbers);
        }
        writer.endObject();
        return;
    }
    case Kind::null:
        writer.null();
        return;
    }
}

bool operator==(const Value& a, const Value& b)
{
    // Kinds are compared before contents, so the integer 1 and the number 1.0 are not equal.
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case Value::Kind::boolean:
        return a.boolValue() == b.boolValue();
    case Value::Kind::integer:
        if (a.isUnsignedInteger() != b.isUnsignedInteger())
            return false; // an unsigned one lies beyond every signed one
        return a.isUnsignedInteger() ? a.unsignedValue() == b.unsignedValue() : a.integerValue() == b.integerValue();
    case Value::Kind::number:
        return a.numberValue() == b.numberValue(); // NaN equals nothing, 0.0 equals -0.0
    case Value::Kind::string:
        return textEqual(a.stringValue(), b.stringValue());
    case Value::Kind::array: {
        // Shared storage counts as equal without a look at the elements, so an array holding NaN
        // equals its own copy, though two separately built ones differ.
        if (&a.arrayValue() == &b.arrayValue()) // the same shared elements
            return true;
        return a.arrayValue() == b.arrayValue();
    }
    case Value::Kind::object:
        if (&a.objectValue() == &b.objectValue())
            return true;
        return sameMembers(a.objectValue(), b.objectValue());
    case Value::Kind::null:
        return true;
    }
    return false;
}

// Must agree with operator==: whatever compares equal has to hash alike, so a change to one needs
// a matching change to the other.
std::size_t qHash(const Value& value, std::size_t seed)
{
    switch (value.kind()) {
    case Value::Kind::null:
        return combine(seed, 0);
    case Value::Kind::boolean:
        // 1 and 2 keep false and true apart from null, which mixes in 0.
        return combine(seed, value.boolValue() ? 2 : 1);
    case Value::Kind::integer:
        if (value.isUnsignedInteger())
            return combine(seed, std::hash<std::uint64_t>{}(value.unsignedValue()));
        return combine(seed, std::hash<std::int64_t>{}(value.integerValue()));
    case Value::Kind::number: {
        const double number = value.numberValue();
        // 0.0 and -0.0 compare equal, so both are hashed as 0.0.
        return combine(seed, std::hash<double>{}(number == 0 ? 0.0 : number));
    }
    case Value::Kind::string:
        return textHash(value.stringValue(), seed);
    case Value::Kind::array:
        seed = combine(seed, value.arrayValue().size());
        for (const auto& element : value.arrayValue())
            seed = qHash(element, seed);
        return seed;
    case Value::Kind::object: {
        // Each member is hashed from a fixed seed and the results are added, so the order of
        // members has no effect: a:1, b:2 and b:2, a:1 give the same sum. The outer seed comes in
        // only afterwards, together with the member count.
        std::size_t sum = 0;
        for (const auto& [key, member] : value.objectValue())
            sum += qHash(member, textHash(key, 0));
        return combine(combine(seed, value.objectValue().size()), sum);
    }
    }
    return seed;
}

} // namespace json
