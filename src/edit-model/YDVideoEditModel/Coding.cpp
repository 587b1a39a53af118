/*
 * Turns the JSON of the edit document into checked values and back. Reading goes through
 * KeyedReader: its typed readers build on find, require and optional, and report problems through
 * the fail functions as an EditDecodingError carrying the key. The UUID and colour decoders add a
 * format check on top of the string readers. Writing goes through ObjectWriter, whose typed
 * overloads end in one append. The reader also tracks which keys were found, so its unknownFields
 * belongs after the record's own keys have been read.
 */
#include "edit-model/YDVideoEditModel/Coding.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "edit-model/YDVideoEditModel/values/EditColor.h"

namespace YDVideoEditModel {

QString lowercasedString(const QUuid& uuid)
{
    return QString::fromLatin1(uuidText(uuid));
}

// Builds the text by hand into a string prefilled with hyphens, so only the digits have to be
// written. The three number fields are split with the highest byte first, the order in which a
// UUID is written.
std::string uuidText(const QUuid& uuid)
{
    static constexpr char digits[] = "0123456789abcdef";
    const unsigned char bytes[16] = {
        static_cast<unsigned char>(uuid.data1 >> 24), static_cast<unsigned char>(uuid.data1 >> 16),
        static_cast<unsigned char>(uuid.data1 >> 8),  static_cast<unsigned char>(uuid.data1),
        static_cast<unsigned char>(uuid.data2 >> 8),  static_cast<unsigned char>(uuid.data2),
        static_cast<unsigned char>(uuid.data3 >> 8),  static_cast<unsigned char>(uuid.data3),
        uuid.data4[0], uuid.data4[1], uuid.data4[2], uuid.data4[3],
        uuid.data4[4], uuid.data4[5], uuid.data4[6], uuid.data4[7]};
    std::string text(36, '-');
    std::size_t position = 0;
    for (int index = 0; index < 16; ++index) {
        // Steps over a prefilled hyphen before bytes 4, 6, 8 and 10, which leaves hyphens at text
        // positions 8, 13, 18 and 23.
        if (index == 4 || index == 6 || index == 8 || index == 10)
            ++position;
        // The high half of the byte comes first: 0xa7 gives 'a', then '7'.
        text[position++] = digits[bytes[index] >> 4];
        text[position++] = digits[bytes[index] & 15];
    }
    return text;
}

namespace coding {

namespace {

// An empty key gives an empty path, for failures of a value that stands by itself. Outer levels
// put their own keys in front as the exception passes through them.
CodingPath pathOf(std::string_view key)
{
    if (key.empty())
        return {};
    return {AnyCodingKey(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())))};
}

// Names the type found, for mismatch messages. The three number kinds share one name, since their
// difference means nothing to a reader of the document.
const char* typeName(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::object:
        return "a dictionary";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return "a number";
    default:
        return "binary data";
    }
}

QString latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void failKeyNotFound(std::string_view key)
{
    throw EditDecodingError(EditDecodingError::Kind::keyNotFound,
                            QStringLiteral("No value associated with key \"%1\".")
                                .arg(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()))),
                            pathOf(key));
}

void failValueNotFound(std::string_view key, std::string_view expected)
{
    throw EditDecodingError(EditDecodingError::Kind::valueNotFound,
                            QStringLiteral("Expected %1 value but found null instead.").arg(latin1(expected)),
                            pathOf(key));
}

void failTypeMismatch(std::string_view key, std::string_view expected, const Json& found)
{
    throw EditDecodingError(EditDecodingError::Kind::typeMismatch,
                            QStringLiteral("Expected to decode %1 but found %2 instead.")
                                .arg(latin1(expected), QLatin1String(typeName(found))),
                            pathOf(key));
}

void failCorrupted(std::string_view key, QString description)
{
    throw EditDecodingError(EditDecodingError::Kind::dataCorrupted, std::move(description), pathOf(key));
}

// The caller must have checked that the value is a string: for another type get_ref throws the
// JSON library's own error, not an EditDecodingError.
QString toQString(const Json& stringValue)
{
    const auto& text = stringValue.get_ref<const std::string&>();
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Accepts a number only if it converts without loss: 2.0 gives 2, while 2.5 and
// 9223372036854775808 give none.
std::optional<std::int64_t> exactInteger(const Json& number)
{
    // Must come before the is_number_integer test, which is true for unsigned numbers too; a value
    // above the signed maximum would then wrap to a negative one.
    if (number.is_number_unsigned()) {
        const auto value = number.get<std::uint64_t>();
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return static_cast<std::int64_t>(value);
        return std::nullopt;
    }
    if (number.is_number_integer())
        return number.get<std::int64_t>();
    if (number.is_number_float()) {
        const double value = number.get<double>();
        // -2^63 and 2^63 are exact doubles, so the bounds are too.
        if (std::isfinite(value) && std::trunc(value) == value && value >= -9223372036854775808.0
            && value < 9223372036854775808.0)
            return static_cast<std::int64_t>(value);
    }
    return std::nullopt;
}

// Keeps a reference to `value` and no copy, so the JSON must outlive the reader.
KeyedReader::KeyedReader(const Json& value)
    : m_object(value)
{
    if (!value.is_object())
        failTypeMismatch({}, "Dictionary", value);
}

// Searches the entries in order and returns a pointer into the object, valid as long as the object
// is unchanged.
const Json* KeyedReader::find(std::string_view key)
{
    const auto& entries = m_object.get_ref<const Json::object_t&>();
    const auto it = std::find_if(entries.begin(), entries.end(), [key](const auto& entry) { return entry.first == key; });
    if (it == entries.end())
        return nullptr;
    const auto position = static_cast<std::size_t>(it - entries.begin());
    // Finding the third key sets bit 2, and finding it again changes nothing. Positions from 64 on
    // have no bit, and shifting that far would be undefined.
    if (position < 64)
        m_foundPositions |= std::uint64_t(1) << position;
    return &it->second;
}

// Tells an absent key from a null one by the kind of failure. The value's type is left to the
// caller; `expected` serves only the message.
const Json& KeyedReader::require(std::string_view key, std::string_view expected)
{
    const Json* value = find(key);
    if (!value)
        failKeyNotFound(key);
    if (value->is_null())
        failValueNotFound(key, expected);
    return *value;
}

const Json* KeyedReader::optional(std::string_view key)
{
    const Json* value = find(key);
    return value && !value->is_null() ? value : nullptr;
}

// Any JSON number will do, so 3 reads as 3.0.
double KeyedReader::requiredDouble(std::string_view key)
{
    const Json& value = require(key, "Double");
    if (!value.is_number())
        failTypeMismatch(key, "Double", value);
    return value.get<double>();
}

std::optional<double> KeyedReader::optionalDouble(std::string_view key)
{
    const Json* value = optional(key);
    if (!value)
        return std::nullopt;
    if (!value->is_number())
        failTypeMismatch(key, "Double", *value);
    return value->get<double>();
}

namespace {

// Separates two failures: a value that is no number is a type mismatch, while a number with a
// fraction or outside 64 bits is corrupted data.
std::int64_t integerAt(std::string_view key, const Json& value)
{
    if (!value.is_number())
        failTypeMismatch(key, "Int", value);
    const auto integer = exactInteger(value);
    if (!integer)
        failCorrupted(key, QStringLiteral("Parsed JSON number <%1> does not fit in Int.")
                               .arg(QString::fromStdString(value.dump())));
    return *integer;
}

} // namespace

std::int64_t KeyedReader::requiredInt(std::string_view key)
{
    return integerAt(key, require(key, "Int"));
}

std::optional<std::int64_t> KeyedReader::optionalInt(std::string_view key)
{
    const Json* value = optional(key);
    if (!value)
        return std::nullopt;
    return integerAt(key, *value);
}

// Only true and false are accepted; 0 and 1 fail as a type mismatch.
std::optional<bool> KeyedReader::optionalBool(std::string_view key)
{
    const Json* value = optional(key);
    if (!value)
        return std::nullopt;
    if (!value->is_boolean())
        failTypeMismatch(key, "Bool", *value);
    return value->get<bool>();
}

// The view points into the string held by the JSON object, so it must not be kept longer than that
// object. requiredString makes a copy instead.
std::string_view KeyedReader::requiredStringView(std::string_view key)
{
    const Json& value = require(key, "String");
    if (!value.is_string())
        failTypeMismatch(key, "String", value);
    return value.get_ref<const std::string&>();
}

std::optional<std::string_view> KeyedReader::optionalStringView(std::string_view key)
{
    const Json* value = optional(key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        failTypeMismatch(key, "String", *value);
    return std::string_view(value->get_ref<const std::string&>());
}

QString KeyedReader::requiredString(std::string_view key)
{
    const std::string_view text = requiredStringView(key);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<QString> KeyedReader::optionalString(std::string_view key)
{
    const auto text = optionalStringView(key);
    if (!text)
        return std::nullopt;
    return QString::fromUtf8(text->data(), static_cast<qsizetype>(text->size()));
}

// Call it after the record's own keys have been read; keys not yet looked up merely cost a scan
// against `ownKeys`.
UnknownFields KeyedReader::unknownFields(std::span<const std::string_view> ownKeys) const
{
    // Every key of the object was one of ours: nothing to keep, nothing to scan.
    const std::size_t size = m_object.size();
    // With three keys the full mask is (1 << 3) - 1 = 7, so all three bits must be set. An empty
    // object matches with 0. Objects of 64 keys or more always take the scan, as their positions
    // don't fit in the mask.
    if (size < 64 && m_foundPositions == (std::uint64_t(1) << size) - 1)
        return {};
    return UnknownFields::read(m_object, ownKeys);
}

// The cast reaches the vector beneath the ordered map, whose reserve allocates the storage once.
ObjectWriter::ObjectWriter(std::size_t capacity)
    : m_object(Json::object())
{
    if (capacity > 0)
        static_cast<Json::object_t::Container&>(m_object.get_ref<Json::object_t&>()).reserve(capacity);
}

void ObjectWriter::put(std::string_view key, Json value)
{
    // The object's storage is a vector of pairs; appending skips ordered_map's search.
    auto& entries = static_cast<Json::object_t::Container&>(m_object.get_ref<Json::object_t&>());
    // A key put twice would stand in the object twice, because nothing is compared here.
    entries.emplace_back(std::string(key), std::move(value));
}

void ObjectWriter::put(std::string_view key, const QString& text)
{
    put(key, Json(text.toStdString()));
}

void ObjectWriter::put(std::string_view key, const QUuid& uuid)
{
    put(key, Json(uuidText(uuid)));
}

void ObjectWriter::put(std::string_view key, double number)
{
    put(key, Json(number));
}

// A bare string literal passed as the value would also pick this overload, since pointer to bool
// ranks above a conversion to a class. Pass text as QString or Json.
void ObjectWriter::put(std::string_view key, bool value)
{
    put(key, Json(value));
}

// Keeps whole numbers as JSON integers; without this overload an int argument would be ambiguous
// between double and bool.
void ObjectWriter::put(std::string_view key, int number)
{
    put(key, Json(number));
}

void writeText(json::TextWriter& writer, const QString& text)
{
    // The bytes need a name of their own, because the view passed on points into them during the
    // call.
    const QByteArray utf8 = text.toUtf8();
    writer.string(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

} // namespace coding

namespace {

// Shared by the required and the optional reader, so both fail with the same message, which quotes
// the text found.
QUuid uuidAt(std::string_view key, std::string_view text)
{
    const auto uuid = json::parseUuid(text);
    if (!uuid)
        coding::failCorrupted(key, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
                                       + QStringLiteral(" isn't a UUID"));
    return *uuid;
}

// Returns the parsed colour's own hex form and not the input text, so different spellings of one
// colour end up equal.
QString colorAt(std::string_view key, std::string_view text)
{
    const auto color = EditColor::fromHex(text);
    if (!color)
        coding::failCorrupted(key, QStringLiteral("Colour ")
                                       + QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
                                       + QStringLiteral(" isn't #RRGGBB"));
    return color->hex();
}

} // namespace

QUuid decodeUUID(coding::KeyedReader& reader, std::string_view key)
{
    return uuidAt(key, reader.requiredStringView(key));
}

// Only a missing key or null gives none; text that is present but malformed still fails.
std::optional<QUuid> decodeOptionalUUID(coding::KeyedReader& reader, std::string_view key)
{
    const auto text = reader.optionalStringView(key);
    if (!text)
        return std::nullopt;
    return uuidAt(key, *text);
}

// The fallback covers a missing key or null only. A value of another type or a malformed colour
// fails and is not replaced by it.
std::optional<QString> decodeColor(coding::KeyedReader& reader, std::string_view key,
                                   const std::optional<QString>& fallback)
{
    const auto text = reader.optionalStringView(key);
    if (!text)
        return fallback;
    return colorAt(key, *text);
}

QString decodeColor(coding::KeyedReader& reader, std::string_view key)
{
    return colorAt(key, reader.requiredStringView(key));
}

QString decodeColor(coding::KeyedReader& reader, std::string_view key, const QString& fallback)
{
    const auto text = reader.optionalStringView(key);
    if (!text)
        return fallback;
    return colorAt(key, *text);
}

} // namespace YDVideoEditModel
