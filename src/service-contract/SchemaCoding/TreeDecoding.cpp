/*
 * Answers questions about a json::Value tree as if it had first become Json, where each name
 * stands once and text has passed through UTF-8. The TreeObject constructor scans the names once
 * and sets flags, which find and laterValueOf use to skip slower searches. find also moves the
 * position its next search starts from, so calls on one TreeObject must not run at the same time,
 * and the members it refers to must outlive it.
 */
#include "service-contract/SchemaCoding/TreeDecoding.h"

#include <cmath>

namespace SchemaCoding::detail {

namespace {

bool isAscii(std::string_view text)
{
    // The cast matters where char is signed: a byte such as 0xC3 would be negative there and pass
    // for ASCII.
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// `name` equal to the ASCII `key`: sizes first, as most names differ in length.
bool sameAsAscii(const QString& name, std::string_view key)
{
    // Bytes and UTF-16 units count alike only for ASCII: "é" is two bytes but one unit, so a
    // non-ASCII key would be turned down here.
    if (name.size() != static_cast<qsizetype>(key.size()))
        return false;
    const QChar* units = name.constData();
    for (std::size_t index = 0; index < key.size(); ++index)
        if (units[index].unicode() != static_cast<unsigned char>(key[index]))
            return false;
    return true;
}

// Tries the cheap answers first. "é" as U+00E9 against "e" followed by U+0301 is not the same
// text, but the second is not trivially normal, so the full comparison decides and finds them
// equal.
bool canonicallyEqual(const QString& name, std::string_view key)
{
    if (sameText(name, key))
        return true;
    if (json::isTriviallyNormal(name) && json::isTriviallyNormal(key))
        return false;
    return json::textEqual(name, QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())));
}

} // namespace

bool holdsNonFiniteNumber(const json::Value& value)
{
    switch (value.kind()) {
    case json::Value::Kind::number:
        return !std::isfinite(value.numberValue());
    case json::Value::Kind::array:
        for (const auto& element : value.arrayValue())
            if (holdsNonFiniteNumber(element))
                return true;
        return false;
    case json::Value::Kind::object:
        for (const auto& member : value.objectValue())
            if (holdsNonFiniteNumber(member.second))
                return true;
        return false;
    case json::Value::Kind::boolean:
    case json::Value::Kind::integer:
    case json::Value::Kind::string:
    case json::Value::Kind::null:
        break;
    }
    return false;
}

bool keepsItsText(const QString& text)
{
    // Text below U+0300 holds no surrogates, so the validity scan is needed only for the rest.
    return json::isTriviallyNormal(text) || text.isValidUtf16();
}

bool sameText(const QString& text, std::string_view utf8)
{
    if (isAscii(utf8))
        return sameAsAscii(text, utf8);
    return text == QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

TreeObject::TreeObject(const json::Value::Object& members)
    : members_(members)
{
    for (std::size_t index = 0; index < members.size(); ++index) {
        const QString& name = members[index].first;
        if (!json::isTriviallyNormal(name)) {
            namesTriviallyNormal_ = false;
            namesKeepTheirText_ = namesKeepTheirText_ && name.isValidUtf16();
        }
        // Once a repeat is found the flag stays false and this loop no longer runs for later
        // names.
        for (std::size_t earlier = 0; earlier < index && namesUnique_; ++earlier)
            namesUnique_ = members[earlier].first != name;
    }
}

const json::Value* TreeObject::laterValueOf(std::size_t index) const
{
    const json::Value* found = &members_[index].second;
    if (namesUnique_)
        return found;
    // The last exact repeat wins: for the names a, b, a, index 0 gives the value at index 2.
    for (std::size_t later = index + 1; later < members_.size(); ++later)
        if (members_[later].first == members_[index].first)
            found = &members_[later].second;
    return found;
}

const json::Value* TreeObject::find(std::string_view key)
{
    const std::size_t count = members_.size();
    const bool asciiKey = isAscii(key);
    for (std::size_t step = 0; step < count; ++step) {
        // Starts at next_ and wraps round: with three members and next_ at 2 the order is 2, 0, 1,
        // and next_ at 3 starts again from 0.
        const std::size_t index = next_ + step < count ? next_ + step : next_ + step - count;
        const QString& name = members_[index].first;
        if (asciiKey ? sameAsAscii(name, key) : sameText(name, key)) {
            next_ = index + 1;
            // With a repeated name the first one found may not be the first standing.
            if (namesUnique_)
                return &members_[index].second;
            for (std::size_t first = 0; first < count; ++first)
                if (members_[first].first == members_[index].first)
                    return laterValueOf(first);
        }
    }
    // Only a name at or above U+0300 can be canonically equal to a key it differs from.
    if (namesTriviallyNormal_ && json::isTriviallyNormal(key))
        return nullptr;
    for (std::size_t index = 0; index < count; ++index)
        if (canonicallyEqual(members_[index].first, key))
            return laterValueOf(index);
    return nullptr;
}

std::size_t TreeObject::unknownKeyCount(std::span<const std::string_view> keys, std::string* first) const
{
    return countUnknownNames(
        members_.size(), [this](std::size_t index) -> const QString& { return members_[index].first; },
        [](const QString& name, std::string_view key) { return canonicallyEqual(name, key); }, keys,
        [first](const QString& name) {
            if (first)
                *first = name.toStdString();
        });
}

} // namespace SchemaCoding::detail
