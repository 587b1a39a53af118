/*
 * Gathers the members of one parsed object, then answers key lookups and unknown-key counts from
 * that list. The constructor also learns two facts about the names that let lookups stop early:
 * unique names need no search for a later value, and plain names need no canonical comparison.
 * Names and values still refer to the parser's document, which must outlive this object.
 */
#include "service-contract/SchemaCoding/DocumentDecoding.h"

namespace SchemaCoding::detail {

DocumentObject::DocumentObject(simdjson::dom::object object)
{
    for (const auto field : object) {
        const Member member{field.key, field.value};
        if (count_ < kInline)
            inline_[count_] = member;
        else
            more_.push_back(member);
        ++count_;
        if (namesTriviallyNormal_ && !json::isTriviallyNormal(member.name))
            namesTriviallyNormal_ = false;
    }
    for (std::size_t index = 1; index < count_ && namesUnique_; ++index)
        for (std::size_t earlier = 0; earlier < index && namesUnique_; ++earlier)
            namesUnique_ = at(earlier).name != at(index).name;
}

const DocumentElement* DocumentObject::laterValueOf(std::size_t index) const
{
    const DocumentElement* found = &at(index).value;
    if (namesUnique_)
        return found;
    for (std::size_t later = index + 1; later < count_; ++later)
        if (at(later).name == at(index).name)
            found = &at(later).value;
    return found;
}

const DocumentElement* DocumentObject::find(std::string_view key)
{
    for (std::size_t step = 0; step < count_; ++step) {
        // Wraps past the end: with 5 members and next_ at 4, step 2 gives 6 - 5 = 1. The scan may
        // meet a repeated name's second copy first; laterValueOf returns the last value either
        // way.
        const std::size_t index = next_ + step < count_ ? next_ + step : next_ + step - count_;
        if (at(index).name == key) {
            next_ = index + 1;
            return laterValueOf(index);
        }
    }
    // Only a name at or above U+0300 can be canonically equal to a key it differs from.
    if (namesTriviallyNormal_ && json::isTriviallyNormal(key))
        return nullptr;
    // Starts at the first member, not at next_, so the earliest of several canonically equal names
    // wins.
    for (std::size_t index = 0; index < count_; ++index)
        if (json::textEqual(at(index).name, key))
            return laterValueOf(index);
    return nullptr;
}

std::size_t DocumentObject::unknownKeyCount(std::span<const std::string_view> keys, std::string* first) const
{
    return countUnknownNames(
        count_, [this](std::size_t index) -> const std::string_view& { return at(index).name; },
        [](std::string_view name, std::string_view key) { return json::textEqual(name, key); }, keys,
        [first](std::string_view name) {
            if (first)
                *first = name;
        });
}

} // namespace SchemaCoding::detail
