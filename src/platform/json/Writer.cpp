// Writing a tree as JSON text in one pass: strings are checked for UTF-8 and escaped
// (every "/" as "\/") as they are copied, numbers are checked for NaN and infinities as
// they are written. Numbers use nlohmann's own shortest round-trip formatting, so the
// text is byte for byte what nlohmann's dump followed by the slash rewrite gave.

#include <simdjson.h>

#include <charconv>
#include <functional>

#include "platform/json/Json.h"
#include "platform/json/JsonPath.h"

namespace json {

namespace {

// Finds the first value (or member key) that `isBad` rejects, depth first, and returns
// its path such as "$.clips[2].start". Only called once a write has already failed.
using BadValue = std::function<bool(const Json&)>;
using BadKey = std::function<bool(const std::string&)>;

bool findBad(const Json& value, const BadValue& isBad, const BadKey& isBadKey, std::vector<std::string>& reversedPath)
{
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            if ((isBadKey && isBadKey(it.key())) || findBad(it.value(), isBad, isBadKey, reversedPath)) {
                reversedPath.push_back(path::keySegment(it.key()));
                return true;
            }
        }
        return false;
    }
    if (value.is_array()) {
        for (std::size_t index = 0; index < value.size(); ++index) {
            if (findBad(value[index], isBad, isBadKey, reversedPath)) {
                reversedPath.push_back(path::indexSegment(index));
                return true;
            }
        }
        return false;
    }
    return isBad(value);
}

std::string pathOfBad(const Json& value, const BadValue& isBad, const BadKey& isBadKey)
{
    std::vector<std::string> reversedPath;
    findBad(value, isBad, isBadKey, reversedPath);
    std::string path = "$";
    for (auto it = reversedPath.rbegin(); it != reversedPath.rend(); ++it)
        path += *it;
    return path;
}

bool isUtf8(std::string_view text)
{
    return simdjson::validate_utf8(text.data(), text.size());
}

// Thrown inside the writer; the public call turns it into an EncodingError with a path.
struct NonFinite {};
struct NotUtf8 {};

class Writer {
public:
    Writer(std::string& out, int indent)
        : m_out(out)
        , m_indent(indent)
    {
    }

    void value(const Json& value, int level)
    {
        switch (value.type()) {
        case Json::value_t::null:
            m_out.append("null", 4);
            return;
        case Json::value_t::boolean:
            if (value.get_ref<const Json::boolean_t&>())
                m_out.append("true", 4);
            else
                m_out.append("false", 5);
            return;
        case Json::value_t::number_integer:
            integer(value.get_ref<const Json::number_integer_t&>());
            return;
        case Json::value_t::number_unsigned:
            integer(value.get_ref<const Json::number_unsigned_t&>());
            return;
        case Json::value_t::number_float:
            number(value.get_ref<const Json::number_float_t&>());
            return;
        case Json::value_t::string:
            string(value.get_ref<const std::string&>());
            return;
        case Json::value_t::array:
            array(value.get_ref<const Json::array_t&>(), level);
            return;
        case Json::value_t::object:
            object(value.get_ref<const Json::object_t&>(), level);
            return;
        case Json::value_t::binary:
        case Json::value_t::discarded:
            // Never read from text; written as nlohmann writes them.
            m_out += value.dump(m_indent, ' ', false, Json::error_handler_t::strict);
            return;
        }
    }

private:
    template <typename Integer>
    void integer(Integer number)
    {
        char buffer[24];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
        m_out.append(buffer, static_cast<std::size_t>(result.ptr - buffer));
    }

    void number(double number)
    {
        if (!std::isfinite(number))
            throw NonFinite{};
        char buffer[64];
        const char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, number);
        m_out.append(buffer, static_cast<std::size_t>(end - buffer));
    }

    void string(std::string_view text)
    {
        if (!isUtf8(text))
            throw NotUtf8{};
        m_out.push_back('"');
        std::size_t runStart = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c >= 0x20 && c != '"' && c != '\\' && c != '/')
                continue;
            m_out.append(text.data() + runStart, i - runStart);
            runStart = i + 1;
            switch (c) {
            case '"':
                m_out.append("\\\"", 2);
                break;
            case '\\':
                m_out.append("\\\\", 2);
                break;
            case '/':
                m_out.append("\\/", 2);
                break;
            case '\b':
                m_out.append("\\b", 2);
                break;
            case '\f':
                m_out.append("\\f", 2);
                break;
            case '\n':
                m_out.append("\\n", 2);
                break;
            case '\r':
                m_out.append("\\r", 2);
                break;
            case '\t':
                m_out.append("\\t", 2);
                break;
            default: {
                static constexpr char digits[] = "0123456789abcdef";
                const char escaped[6] = {'\\', 'u', '0', '0', digits[c >> 4], digits[c & 15]};
                m_out.append(escaped, 6);
            }
            }
        }
        m_out.append(text.data() + runStart, text.size() - runStart);
        m_out.push_back('"');
    }

    void newline(int level)
    {
        m_out.push_back('\n');
        m_out.append(static_cast<std::size_t>(level) * static_cast<std::size_t>(m_indent), ' ');
    }

    void array(const Json::array_t& elements, int level)
    {
        if (elements.empty()) {
            m_out.append("[]", 2);
            return;
        }
        m_out.push_back('[');
        bool first = true;
        for (const auto& element : elements) {
            if (!first)
                m_out.push_back(',');
            first = false;
            if (m_indent >= 0)
                newline(level + 1);
            value(element, level + 1);
        }
        if (m_indent >= 0)
            newline(level);
        m_out.push_back(']');
    }

    void object(const Json::object_t& members, int level)
    {
        if (members.empty()) {
            m_out.append("{}", 2);
            return;
        }
        m_out.push_back('{');
        bool first = true;
        for (const auto& [key, member] : members) {
            if (!first)
                m_out.push_back(',');
            first = false;
            if (m_indent >= 0)
                newline(level + 1);
            string(key);
            if (m_indent >= 0)
                m_out.append(": ", 2);
            else
                m_out.push_back(':');
            value(member, level + 1);
        }
        if (m_indent >= 0)
            newline(level);
        m_out.push_back('}');
    }

    std::string& m_out;
    int m_indent;
};

} // namespace

void dumpTo(std::string& out, const Json& value, int indent)
{
    const std::size_t start = out.size();
    try {
        Writer(out, indent).value(value, 0);
    } catch (const NonFinite&) {
        out.resize(start);
        const auto path = pathOfBad(
            value, [](const Json& leaf) { return leaf.is_number_float() && !std::isfinite(leaf.get<double>()); },
            nullptr);
        throw EncodingError("cannot encode a non-finite number at " + path);
    } catch (const NotUtf8&) {
        out.resize(start);
        const auto path = pathOfBad(
            value, [](const Json& leaf) { return leaf.is_string() && !isUtf8(leaf.get_ref<const std::string&>()); },
            [](const std::string& key) { return !isUtf8(key); });
        throw EncodingError("cannot encode text that is not UTF-8 at " + path);
    }
}

std::string dump(const Json& value, int indent)
{
    std::string text;
    dumpTo(text, value, indent);
    return text;
}

QByteArray dumpBytes(const Json& value, int indent)
{
    return QByteArray::fromStdString(dump(value, indent));
}

} // namespace json
