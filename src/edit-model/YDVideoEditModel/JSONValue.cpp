/*
 * Carries the unread members of a JSON object from reading to writing. read() gathers them, the
 * constructor sorts them into an immutable vector that copies share, and write() puts them back
 * into an object. Having no members is held as a null pointer, which values() presents as an empty
 * list.
 */
#include "edit-model/YDVideoEditModel/JSONValue.h"

#include <algorithm>

#include "edit-model/YDVideoEditModel/DecodingErrors.h"
#include "edit-model/YDVideoEditModel/Text.h"

namespace YDVideoEditModel {

using json::Json;

JSONValue JSONValue::fromJson(const Json& value)
{
    // The shared reader's error is turned into EditDecodingError, the type read() catches to add
    // the key.
    try {
        return json::Value::fromJson(value, {.numbers = json::Numbers::floating});
    } catch (const json::DecodingError&) {
        // The only way a JSON tree fails to read as a kept value.
        throw EditDecodingError(EditDecodingError::Kind::dataCorrupted,
                                QStringLiteral("A kept value nests deeper than %1 levels").arg(maxDepth));
    }
}

UnknownFields::UnknownFields(std::vector<Entry> values)
{
    if (values.empty())
        return;
    // Differs from QString's own order, which compares UTF-16 units: U+1F600 sorts after U+FF5E
    // here, but before it there.
    std::stable_sort(values.begin(), values.end(),
                     [](const Entry& a, const Entry& b) { return codePointLess(a.first, b.first); });
    m_values = std::make_shared<const std::vector<Entry>>(std::move(values));
}

const UnknownFields& UnknownFields::empty()
{
    static const UnknownFields none;
    return none;
}

const std::vector<UnknownFields::Entry>& UnknownFields::values() const
{
    static const std::vector<Entry> none;
    return m_values ? *m_values : none;
}

// The pointer leads into the shared vector, so it must not outlive the last copy holding it.
const JSONValue* UnknownFields::value(QStringView key) const
{
    for (const auto& entry : values())
        if (entry.first == key)
            return &entry.second;
    return nullptr;
}

UnknownFields UnknownFields::read(const Json& object, std::span<const std::string_view> ownKeys)
{
    std::vector<Entry> kept;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        if (std::find(ownKeys.begin(), ownKeys.end(), std::string_view(key)) != ownKeys.end())
            continue;
        try {
            kept.emplace_back(QString::fromStdString(key), JSONValue::fromJson(it.value()));
        } catch (EditDecodingError& error) {
            // Caught by reference, so the rethrown error carries the added key.
            error.prependPath(key);
            throw;
        }
    }
    return UnknownFields(std::move(kept));
}

void UnknownFields::write(Json& object) const
{
    if (!m_values)
        return;
    for (const auto& [key, value] : *m_values)
        object[key.toStdString()] = value.toJson();
}

bool operator==(const UnknownFields& a, const UnknownFields& b)
{
    // Copies share one vector, and two empty values are both null, so neither case compares
    // members.
    if (a.m_values == b.m_values)
        return true;
    return json::sameMembers(a.values(), b.values());
}

} // namespace YDVideoEditModel
