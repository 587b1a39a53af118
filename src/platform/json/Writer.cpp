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

template <typename Integer>
void appendInteger(std::string& out, Integer number)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    out.append(buffer, static_cast<std::size_t>(result.ptr - buffer));
}

void appendNumber(std::string& out, double number)
{
    if (!std::isfinite(number))
        throw NonFinite{};
    char buffer[64];
    const char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, number);
    out.append(buffer, static_cast<std::size_t>(end - buffer));
}

// A character below 0x20, '"', '\\' or '/': written as an escape.
bool needsEscape(unsigned c)
{
    return c < 0x20 || c == '"' || c == '\\' || c == '/';
}

void appendEscape(std::string& out, unsigned char c)
{
    switch (c) {
    case '"':
        out.append("\\\"", 2);
        break;
    case '\\':
        out.append("\\\\", 2);
        break;
    case '/':
        out.append("\\/", 2);
        break;
    case '\b':
        out.append("\\b", 2);
        break;
    case '\f':
        out.append("\\f", 2);
        break;
    case '\n':
        out.append("\\n", 2);
        break;
    case '\r':
        out.append("\\r", 2);
        break;
    case '\t':
        out.append("\\t", 2);
        break;
    default: {
        static constexpr char digits[] = "0123456789abcdef";
        const char escaped[6] = {'\\', 'u', '0', '0', digits[c >> 4], digits[c & 15]};
        out.append(escaped, 6);
    }
    }
}

void appendString(std::string& out, std::string_view text)
{
    if (!isUtf8(text))
        throw NotUtf8{};
    out.push_back('"');
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!needsEscape(c))
            continue;
        out.append(text.data() + runStart, i - runStart);
        runStart = i + 1;
        appendEscape(out, c);
    }
    out.append(text.data() + runStart, text.size() - runStart);
    out.push_back('"');
}

// Text held as UTF-16: ASCII text (keys, ids, most names) is its own UTF-8 and is copied
// straight in (escaped where it must be); anything else goes through its UTF-8 bytes, so
// the result is always what appendString(text.toUtf8()) writes.
void appendString(std::string& out, QStringView text)
{
    const char16_t* units = text.utf16();
    const auto count = static_cast<std::size_t>(text.size());
    std::size_t escapes = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (units[i] >= 0x80) {
            const QByteArray utf8 = text.toUtf8();
            appendString(out, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
            return;
        }
        escapes += needsEscape(units[i]) ? 1 : 0;
    }
    if (escapes == 0) {
        const std::size_t start = out.size();
        out.resize(start + count + 2);
        char* at = out.data() + start;
        *at++ = '"';
        for (std::size_t i = 0; i < count; ++i)
            *at++ = static_cast<char>(units[i]);
        *at = '"';
        return;
    }
    out.push_back('"');
    for (std::size_t i = 0; i < count; ++i) {
        const auto c = static_cast<unsigned char>(units[i]);
        if (needsEscape(c))
            appendEscape(out, c);
        else
            out.push_back(static_cast<char>(c));
    }
    out.push_back('"');
}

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
        appendInteger(m_out, number);
    }

    void number(double number) { appendNumber(m_out, number); }

    void string(std::string_view text) { appendString(m_out, text); }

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

[[noreturn]] void throwWithPath(const Json& value, bool nonFinite)
{
    if (nonFinite) {
        const auto path = pathOfBad(
            value, [](const Json& leaf) { return leaf.is_number_float() && !std::isfinite(leaf.get<double>()); },
            nullptr);
        throw EncodingError("cannot encode a non-finite number at " + path);
    }
    const auto path = pathOfBad(
        value, [](const Json& leaf) { return leaf.is_string() && !isUtf8(leaf.get_ref<const std::string&>()); },
        [](const std::string& key) { return !isUtf8(key); });
    throw EncodingError("cannot encode text that is not UTF-8 at " + path);
}

// Text is written into a buffer the thread keeps, so that the many small documents
// (requests, rows' columns) do not each grow their text from nothing; the result is then
// copied out once, at its size. A buffer that grew past this size is let go after the
// write: every thread that once wrote a large document (a long list of ids, a big page)
// would otherwise keep its megabytes for as long as it lives, as the reader's buffers
// do not.
constexpr std::size_t kKeptBuffer = 64 * 1024;

template <typename Result, typename Write>
Result writeOut(Write&& write)
{
    thread_local std::string kept;
    thread_local bool keptInUse = false;
    // A write made while another is under way on this thread (a body that writes a
    // nested document or dumps a tree) takes a buffer of its own: the kept one still
    // holds the outer text.
    if (keptInUse) {
        std::string own;
        write(own);
        return Result(own.data(), static_cast<typename Result::size_type>(own.size()));
    }
    kept.clear();
    keptInUse = true;
    struct Release {
        ~Release()
        {
            keptInUse = false;
            if (kept.capacity() > kKeptBuffer)
                std::string().swap(kept);
        }
    } release;
    write(kept);
    return Result(kept.data(), static_cast<typename Result::size_type>(kept.size()));
}

} // namespace

void dumpTo(std::string& out, const Json& value, int indent)
{
    const std::size_t start = out.size();
    try {
        Writer(out, indent).value(value, 0);
    } catch (const NonFinite&) {
        out.resize(start);
        throwWithPath(value, true);
    } catch (const NotUtf8&) {
        out.resize(start);
        throwWithPath(value, false);
    }
}

std::string dump(const Json& value, int indent)
{
    return writeOut<std::string>([&](std::string& out) { dumpTo(out, value, indent); });
}

QByteArray dumpBytes(const Json& value, int indent)
{
    return writeOut<QByteArray>([&](std::string& out) { dumpTo(out, value, indent); });
}

// MARK: TextWriter

void TextWriter::separate()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_first.empty())
        return;
    if (!m_first.back())
        m_out.push_back(',');
    m_first.back() = false;
}

void TextWriter::beginObject()
{
    separate();
    m_out.push_back('{');
    m_first.push_back(true);
}

void TextWriter::endObject()
{
    m_out.push_back('}');
    m_first.pop_back();
}

void TextWriter::beginArray()
{
    separate();
    m_out.push_back('[');
    m_first.push_back(true);
}

void TextWriter::endArray()
{
    m_out.push_back(']');
    m_first.pop_back();
}

void TextWriter::key(std::string_view key)
{
    separate();
    try {
        appendString(m_out, key);
    } catch (const NotUtf8&) {
        throw EncodingError("cannot encode text that is not UTF-8");
    }
    m_out.push_back(':');
    m_afterKey = true;
}

void TextWriter::string(std::string_view text)
{
    separate();
    try {
        appendString(m_out, text);
    } catch (const NotUtf8&) {
        throw EncodingError("cannot encode text that is not UTF-8");
    }
}

void TextWriter::key(QStringView key)
{
    separate();
    try {
        appendString(m_out, key);
    } catch (const NotUtf8&) {
        throw EncodingError("cannot encode text that is not UTF-8");
    }
    m_out.push_back(':');
    m_afterKey = true;
}

void TextWriter::string(QStringView text)
{
    separate();
    try {
        appendString(m_out, text);
    } catch (const NotUtf8&) {
        throw EncodingError("cannot encode text that is not UTF-8");
    }
}

void TextWriter::number(double value)
{
    separate();
    try {
        appendNumber(m_out, value);
    } catch (const NonFinite&) {
        throw EncodingError("cannot encode a non-finite number");
    }
}

void TextWriter::integer(std::int64_t value)
{
    separate();
    appendInteger(m_out, value);
}

void TextWriter::integer(std::uint64_t value)
{
    separate();
    appendInteger(m_out, value);
}

void TextWriter::boolean(bool value)
{
    separate();
    if (value)
        m_out.append("true", 4);
    else
        m_out.append("false", 5);
}

void TextWriter::null()
{
    separate();
    m_out.append("null", 4);
}

void TextWriter::value(const Json& value)
{
    separate();
    dumpTo(m_out, value);
}

std::string TextWriter::write(const std::function<void(TextWriter&)>& body)
{
    return writeOut<std::string>([&](std::string& out) {
        TextWriter writer(out);
        body(writer);
    });
}

QByteArray TextWriter::writeBytes(const std::function<void(TextWriter&)>& body)
{
    return writeOut<QByteArray>([&](std::string& out) {
        TextWriter writer(out);
        body(writer);
    });
}

} // namespace json
