#include "edit-model/YDVideoEditModel/JSONValue.h"

#include <algorithm>
#include <cmath>

#include "edit-model/YDVideoEditModel/DecodingErrors.h"
#include "edit-model/YDVideoEditModel/Text.h"

namespace YDVideoEditModel {

using json::Json;

JSONValue JSONValue::boolean(bool value)
{
    JSONValue result;
    result.m_value = value;
    return result;
}

JSONValue JSONValue::number(double value)
{
    JSONValue result;
    result.m_value = value;
    return result;
}

JSONValue JSONValue::string(QString value)
{
    JSONValue result;
    result.m_value = std::move(value);
    return result;
}

JSONValue JSONValue::array(Array elements)
{
    JSONValue result;
    result.m_value = std::make_shared<const Array>(std::move(elements));
    return result;
}

JSONValue JSONValue::object(Object entries)
{
    JSONValue result;
    result.m_value = std::make_shared<const Object>(std::move(entries));
    return result;
}

JSONValue JSONValue::fromJson(const Json& value)
{
    return fromJson(value, 0);
}

JSONValue JSONValue::fromJson(const Json& value, int depth)
{
    switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
        return {};
    case Json::value_t::boolean:
        return boolean(value.get<bool>());
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return number(value.get<double>());
    case Json::value_t::string: {
        const auto& text = value.get_ref<const std::string&>();
        return string(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
    case Json::value_t::binary:
        break;
    case Json::value_t::array:
    case Json::value_t::object: {
        if (depth >= maxDepth)
            throw EditDecodingError(EditDecodingError::Kind::dataCorrupted,
                                    QStringLiteral("A kept value nests deeper than %1 levels").arg(maxDepth));
        if (value.is_array()) {
            Array elements;
            elements.reserve(value.size());
            for (const auto& element : value)
                elements.push_back(fromJson(element, depth + 1));
            return array(std::move(elements));
        }
        Object entries;
        entries.reserve(value.size());
        for (auto it = value.begin(); it != value.end(); ++it)
            entries.emplace_back(QString::fromStdString(it.key()), fromJson(it.value(), depth + 1));
        return object(std::move(entries));
    }
    }
    throw EditDecodingError(EditDecodingError::Kind::typeMismatch,
                            QStringLiteral("Expected to decode a JSON value but found binary data instead."));
}

Json JSONValue::toJson() const
{
    switch (kind()) {
    case Kind::boolean:
        return boolValue();
    case Kind::number: {
        const double value = numberValue();
        // Exactly representable whole numbers go back as integers, as they most
        // likely came; -0 stays a float so its sign survives.
        constexpr double exactLimit = 9007199254740992.0; // 2^53
        if (std::trunc(value) == value && std::abs(value) <= exactLimit && !(value == 0 && std::signbit(value)))
            return static_cast<std::int64_t>(value);
        return value;
    }
    case Kind::string:
        return stringValue().toStdString();
    case Kind::array: {
        Json result = Json::array();
        auto& elements = result.get_ref<Json::array_t&>();
        elements.reserve(arrayValue().size());
        for (const auto& element : arrayValue())
            elements.push_back(element.toJson());
        return result;
    }
    case Kind::object: {
        Json result = Json::object();
        for (const auto& [key, element] : objectValue())
            result[key.toStdString()] = element.toJson();
        return result;
    }
    case Kind::null:
        break;
    }
    return nullptr;
}

namespace {

template <typename Entry>
bool sameEntries(const std::vector<Entry>& a, const std::vector<Entry>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t index = 0; index < a.size(); ++index) {
        // Entries usually stand in the same order; look further only when not.
        const Entry* match = nullptr;
        if (canonicallyEqual(a[index].first, b[index].first)) {
            match = &b[index];
        } else {
            const auto it = std::find_if(b.begin(), b.end(),
                                         [&](const Entry& entry) { return canonicallyEqual(entry.first, a[index].first); });
            if (it == b.end())
                return false;
            match = &*it;
        }
        if (!(a[index].second == match->second))
            return false;
    }
    return true;
}

} // namespace

bool operator==(const JSONValue& a, const JSONValue& b)
{
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case JSONValue::Kind::boolean:
        return a.boolValue() == b.boolValue();
    case JSONValue::Kind::number:
        return a.numberValue() == b.numberValue();
    case JSONValue::Kind::string:
        return canonicallyEqual(a.stringValue(), b.stringValue());
    case JSONValue::Kind::array:
        return a.arrayValue() == b.arrayValue();
    case JSONValue::Kind::object:
        return sameEntries(a.objectValue(), b.objectValue());
    case JSONValue::Kind::null:
        return true;
    }
    return false;
}

UnknownFields::UnknownFields(std::vector<Entry> values)
{
    if (values.empty())
        return;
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
    if (a.m_values == b.m_values)
        return true;
    return sameEntries(a.values(), b.values());
}

} // namespace YDVideoEditModel
