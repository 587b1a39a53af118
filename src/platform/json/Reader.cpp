// Reading JSON text into a tree. The fast road is simdjson's parser (it validates the
// whole text, UTF-8 included, before a single value is built); the tree is then built
// from its tape with every member moved into place once. Text simdjson refuses goes
// through nlohmann's strict reader, which either gives the exact error with its line
// and column or reads what simdjson cannot (integers beyond 64 bits become floating
// numbers, as they always have). Both roads refuse nesting deeper than maxDepth before
// building anything that deep.

#include <simdjson.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "platform/json/Document.h"
#include "platform/json/Json.h"
#include "platform/json/JsonPath.h"

namespace json {

namespace {

using Members = Json::object_t::Container;

// Fills an object's storage, reserved up front so members never move (and so are never
// copied). A repeated key keeps its first place and takes the later value, as nlohmann's
// reader always did.
class ObjectFiller {
public:
    ObjectFiller(Json& object, std::size_t expected)
        : m_members(static_cast<Members&>(object.get_ref<Json::object_t&>()))
    {
        m_members.reserve(expected);
    }

    void add(std::string&& key, Json&& value)
    {
        if (Json* existing = find(key)) {
            *existing = std::move(value);
            return;
        }
        if (m_members.size() == m_members.capacity())
            grow();
        m_members.emplace_back(std::move(key), std::move(value));
        if (m_members.size() > kLinearLimit)
            index();
    }

private:
    // Up to this many members a plain scan beats hashing.
    static constexpr std::size_t kLinearLimit = 16;

    Json* find(const std::string& key)
    {
        if (m_members.size() <= kLinearLimit) {
            for (auto& member : m_members)
                if (member.first == key)
                    return &member.second;
            return nullptr;
        }
        const auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &m_members[it->second].second;
    }

    // Indexes the members not indexed yet (all of them the first time).
    void index()
    {
        if (m_index.empty())
            m_index.reserve(m_members.capacity());
        for (std::size_t i = m_index.size(); i < m_members.size(); ++i)
            m_index.emplace(m_members[i].first, i);
    }

    // Only when more members came than were announced: move the values into new
    // storage (the keys are const, so they are copied, but they hold no values).
    void grow()
    {
        Members larger;
        larger.reserve(std::max<std::size_t>(8, m_members.capacity() * 2));
        for (auto& member : m_members)
            larger.emplace_back(std::string(member.first), std::move(member.second));
        m_members.swap(larger);
        m_index.clear();
        if (m_members.size() > kLinearLimit)
            index();
    }

    Members& m_members;
    std::unordered_map<std::string_view, std::size_t> m_index;
};

// --- The strict road: nlohmann's reader with a tree builder of our own.

class TreeBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    Json take() { return std::move(m_root); }

    bool null() { return add(Json(nullptr)); }
    bool boolean(bool value) { return add(Json(value)); }
    bool number_integer(number_integer_t value) { return add(Json(value)); }
    bool number_unsigned(number_unsigned_t value) { return add(Json(value)); }
    bool number_float(number_float_t value, const string_t&) { return add(Json(value)); }
    bool string(string_t& value) { return add(Json(std::move(value))); }
    bool binary(binary_t& value) { return add(Json::binary(std::move(value))); }

    bool start_object(std::size_t) { return open(true); }
    bool key(string_t& key)
    {
        m_frames.back().key = std::move(key);
        return true;
    }
    bool end_object()
    {
        Frame frame = std::move(m_frames.back());
        m_frames.pop_back();
        Json object = Json::object();
        ObjectFiller filler(object, frame.members.size());
        for (auto& [key, value] : frame.members)
            filler.add(std::move(key), std::move(value));
        return add(std::move(object));
    }

    bool start_array(std::size_t) { return open(false); }
    bool end_array()
    {
        Json array(std::move(m_frames.back().elements));
        m_frames.pop_back();
        return add(std::move(array));
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error)
    {
        throw DecodingError(error.what());
    }

private:
    struct Frame {
        bool isObject = false;
        std::string key;
        std::vector<std::pair<std::string, Json>> members; // moved, never copied, as it grows
        Json::array_t elements;
    };

    bool open(bool isObject)
    {
        if (m_frames.size() >= static_cast<std::size_t>(maxDepth))
            throwTooDeep(currentPath());
        m_frames.emplace_back();
        m_frames.back().isObject = isObject;
        return true;
    }

    bool add(Json&& value)
    {
        if (m_frames.empty()) {
            m_root = std::move(value);
            return true;
        }
        Frame& frame = m_frames.back();
        if (frame.isObject)
            frame.members.emplace_back(std::move(frame.key), std::move(value));
        else
            frame.elements.push_back(std::move(value));
        return true;
    }

    // Where the next container would open.
    std::string currentPath() const
    {
        std::string path = "$";
        for (const auto& frame : m_frames) {
            path::appendBounded(path, frame.isObject ? path::keySegment(frame.key)
                                                     : path::indexSegment(frame.elements.size()));
            if (path.ends_with("..."))
                break;
        }
        return path;
    }

    std::vector<Frame> m_frames;
    Json m_root;
};

Json parseStrictly(std::string_view text)
{
    TreeBuilder builder;
    try {
        Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json, true, false);
    } catch (const nlohmann::json::exception& error) {
        throw DecodingError(error.what());
    }
    return builder.take();
}

// --- The fast road.

// simdjson counts depth a little differently (an empty innermost container is not a
// level of its own), so it is set a little above ours and ours is checked exactly while
// building; the margin only bounds the recursion below.
constexpr std::size_t kParserDepth = maxDepth + 2;
// A parser keeps buffers the size of the largest text it read; a thread keeps one for
// texts up to this size and reads larger ones with a parser of their own. Kept small:
// every pool thread that ever read a large answer (a sync page) kept its buffers for
// the rest of the process, dozens of them, while a parser's buffers cost little to make
// beside the reading of a text that large.
constexpr std::size_t kKeptCapacity = 64 * 1024;

struct FastReader {
    simdjson::dom::parser parser;
    std::unique_ptr<char[]> padded;
    std::size_t paddedCapacity = 0;

    // Buffers for `size` bytes at least. They grow with the texts read rather than
    // starting at the kept capacity: a parser's buffers for 64 KB take about a third of
    // a megabyte, and each thread that ever read an answer kept them, most of them never
    // reading more than a few kilobytes. Doubling keeps the regrowths few.
    bool reserve(std::size_t size)
    {
        if (size <= parser.capacity() && parser.max_depth() == kParserDepth)
            return true;
        const std::size_t doubled = std::min(std::max<std::size_t>(parser.capacity() * 2, 4 * 1024), kKeptCapacity);
        return parser.allocate(std::max(size, doubled), kParserDepth) == simdjson::SUCCESS;
    }

    // simdjson reads a little past the end of the text: give it a padded copy.
    const char* pad(std::string_view text)
    {
        const std::size_t needed = text.size() + simdjson::SIMDJSON_PADDING;
        if (needed > paddedCapacity) {
            paddedCapacity = std::max(needed, paddedCapacity * 2);
            padded = std::make_unique<char[]>(paddedCapacity);
        }
        std::memcpy(padded.get(), text.data(), text.size());
        std::memset(padded.get() + text.size(), 0, simdjson::SIMDJSON_PADDING);
        return padded.get();
    }
};

// Thrown inside the fast road when the strict road must decide.
struct NeedsStrictReading {};

void build(simdjson::dom::element element, int depth, Json& out)
{
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
    case Type::NULL_VALUE:
        out = nullptr;
        return;
    case Type::BOOL:
        out = element.get_bool().value_unsafe();
        return;
    case Type::INT64: {
        // nlohmann gives non-negative integers the unsigned case; keep that.
        const std::int64_t number = element.get_int64().value_unsafe();
        if (number >= 0)
            out = static_cast<std::uint64_t>(number);
        else
            out = number;
        return;
    }
    case Type::UINT64:
        out = element.get_uint64().value_unsafe();
        return;
    case Type::DOUBLE:
        out = element.get_double().value_unsafe();
        return;
    case Type::STRING: {
        const std::string_view text = element.get_string().value_unsafe();
        out = std::string(text);
        return;
    }
    case Type::ARRAY: {
        if (depth >= maxDepth)
            throw NeedsStrictReading{};
        const auto array = element.get_array().value_unsafe();
        out = Json::array();
        auto& elements = out.get_ref<Json::array_t&>();
        elements.reserve(array.size());
        for (const auto child : array) {
            elements.emplace_back();
            build(child, depth + 1, elements.back());
        }
        return;
    }
    case Type::OBJECT: {
        if (depth >= maxDepth)
            throw NeedsStrictReading{};
        const auto object = element.get_object().value_unsafe();
        out = Json::object();
        ObjectFiller filler(out, object.size());
        for (const auto field : object) {
            Json value;
            build(field.value, depth + 1, value);
            filler.add(std::string(field.key), std::move(value));
        }
        return;
    }
    }
    throw NeedsStrictReading{};
}

Json parseFast(simdjson::dom::parser& parser, const char* padded, std::size_t size, bool& ok)
{
    simdjson::dom::element root;
    if (parser.parse(padded, size, false).get(root) != simdjson::SUCCESS) {
        ok = false;
        return {};
    }
    Json result;
    try {
        build(root, 0, result);
    } catch (const NeedsStrictReading&) {
        ok = false;
        return {};
    }
    ok = true;
    return result;
}

// Worded and positioned as the strict reader words its own errors (line and column
// count bytes from 1).
[[noreturn]] void throwNulByte(std::string_view text, std::size_t offset)
{
    const std::string_view before = text.substr(0, offset);
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t lineStart = before.rfind('\n');
    const std::size_t column = lineStart == std::string_view::npos ? offset + 1 : offset - lineStart;
    throw DecodingError("[json.exception.parse_error.101] parse error at line " + std::to_string(line) +
                        ", column " + std::to_string(column) + ": syntax error - unexpected NUL byte");
}

bool nestsDeeper(const Json& value, int remaining)
{
    if (!value.is_structured())
        return false;
    if (remaining <= 0)
        return true;
    for (const auto& element : value)
        if (nestsDeeper(element, remaining - 1))
            return true;
    return false;
}

} // namespace

void throwTooDeep(const std::string& path)
{
    throw DecodingError("nesting deeper than " + std::to_string(maxDepth) + " levels at " + path);
}

bool nestsDeeperThan(const Json& value, int limit)
{
    return nestsDeeper(value, limit);
}

Json parse(std::string_view text)
{
    // nlohmann's reader takes a NUL byte for the end of the input and would accept a
    // value followed by anything after one; a NUL is never valid JSON text, so refuse it
    // up front on both roads, where it stands.
    if (const void* nul = std::memchr(text.data(), '\0', text.size()))
        throwNulByte(text, static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
    bool ok = false;
    Json result;
    if (text.size() <= kKeptCapacity) {
        thread_local FastReader reader;
        if (reader.reserve(text.size()))
            result = parseFast(reader.parser, reader.pad(text), text.size(), ok);
    } else {
        FastReader reader;
        if (reader.reserve(text.size()))
            result = parseFast(reader.parser, reader.pad(text), text.size(), ok);
    }
    if (ok)
        return result;
    return parseStrictly(text);
}

std::optional<Document> Document::read(std::string_view text)
{
    if (std::memchr(text.data(), '\0', text.size()))
        return std::nullopt;
    // A parser of this depth accepts nothing nested deeper than maxDepth (an empty
    // innermost container is the one level it does not count), so every document it
    // gives is one the fast road builds whole. Texts nested right at the limit are left
    // to parse(), which decides them exactly.
    auto parser = std::make_unique<simdjson::dom::parser>();
    if (parser->allocate(text.size(), static_cast<std::size_t>(maxDepth)) != simdjson::SUCCESS)
        return std::nullopt;
    simdjson::dom::element root;
    {
        // The padded copy is needed only while simdjson reads: the document keeps its
        // own copy of every string, so the copy goes as soon as it is read.
        const std::size_t padded = text.size() + simdjson::SIMDJSON_PADDING;
        const auto copy = std::make_unique<char[]>(padded);
        std::memcpy(copy.get(), text.data(), text.size());
        std::memset(copy.get() + text.size(), 0, simdjson::SIMDJSON_PADDING);
        if (parser->parse(copy.get(), text.size(), false).get(root) != simdjson::SUCCESS)
            return std::nullopt;
    }
    Document document;
    document.m_parser = std::move(parser);
    document.m_root = root;
    return document;
}

Json toJson(simdjson::dom::element element)
{
    Json result;
    try {
        build(element, 0, result);
    } catch (const NeedsStrictReading&) {
        // A document never nests deeper than the fast road builds (Document::read).
        throw std::logic_error("json::toJson: an element the fast road cannot build");
    }
    return result;
}

Json parse(const QByteArray& data)
{
    return parse(std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
}

Json parse(const char* text)
{
    return parse(std::string_view(text ? text : ""));
}

} // namespace json
