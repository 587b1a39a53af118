#include "platform/defaults/SuiteFile.h"

#include <optional>
#include <string_view>

namespace defaults {

namespace {

constexpr std::size_t kCutOff = std::string_view::npos;

// Finds where the members of the top-level object lie without building anything, so
// that each member is read on its own and one damaged member spoils only itself.
class MemberScanner {
public:
    explicit MemberScanner(std::string_view text) : text_(text) {}

    bool atEnd() const { return at_ >= text_.size(); }
    char current() const { return text_[at_]; }
    void advance() { ++at_; }
    std::size_t position() const { return at_; }
    std::string_view span(std::size_t from, std::size_t to) const { return text_.substr(from, to - from); }
    void moveTo(std::size_t position) { at_ = position; }

    void skipSpace()
    {
        while (!atEnd() && (current() == ' ' || current() == '\t' || current() == '\n' || current() == '\r'))
            ++at_;
    }

    // Past the closing quote of the string that opens at `from`; kCutOff when the text
    // ends first.
    std::size_t stringEnd(std::size_t from) const
    {
        for (std::size_t i = from + 1; i < text_.size(); ++i) {
            if (text_[i] == '\\')
                ++i;
            else if (text_[i] == '"')
                return i + 1;
        }
        return kCutOff;
    }

    // Past the end of the value that starts at `from`; kCutOff when the text ends first.
    // Brackets are only counted: whether they match is left to the JSON reader.
    std::size_t valueEnd(std::size_t from, bool& tooDeep) const
    {
        const char first = text_[from];
        if (first == '"')
            return stringEnd(from);
        if (first == '{' || first == '[') {
            int depth = 0;
            for (std::size_t i = from; i < text_.size(); ++i) {
                const char c = text_[i];
                if (c == '"') {
                    const std::size_t end = stringEnd(i);
                    if (end == kCutOff)
                        return kCutOff;
                    i = end - 1;
                } else if (c == '{' || c == '[') {
                    if (++depth > kMaxSuiteValueDepth)
                        tooDeep = true;
                } else if ((c == '}' || c == ']') && --depth == 0) {
                    return i + 1;
                }
            }
            return kCutOff;
        }
        // A number or a literal: it ends where the object goes on. One that runs to the
        // end of the text may have lost its last characters.
        for (std::size_t i = from; i < text_.size(); ++i) {
            const char c = text_[i];
            if (c == ',' || c == '}' || c == ']' || c == ' ' || c == '\t' || c == '\n' || c == '\r')
                return i;
        }
        return kCutOff;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

std::optional<QString> readKey(std::string_view quoted)
{
    try {
        const json::Json key = json::parse(quoted);
        if (key.is_string())
            return QString::fromStdString(key.get<std::string>());
    } catch (const json::DecodingError&) {
    }
    return std::nullopt;
}

std::optional<Value> readValue(std::string_view text)
{
    try {
        return decodeValue(json::parse(text));
    } catch (const json::DecodingError&) {
        return std::nullopt;
    }
}

} // namespace

SuiteFileContents readSuiteFile(QByteArrayView bytes)
{
    SuiteFileContents contents;
    MemberScanner scanner(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())));
    // Marks the file damaged and stops: nothing after this point can be placed.
    const auto stop = [&contents]() -> SuiteFileContents {
        contents.damaged = true;
        return std::move(contents);
    };

    // A byte order mark, as some editors write, is not damage.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        scanner.moveTo(3);
    scanner.skipSpace();
    if (scanner.atEnd() || scanner.current() != '{')
        return stop();
    scanner.advance();
    scanner.skipSpace();
    if (!scanner.atEnd() && scanner.current() == '}') {
        scanner.advance();
    } else {
        for (;;) {
            scanner.skipSpace();
            if (scanner.atEnd() || scanner.current() != '"')
                return stop();
            const std::size_t keyStart = scanner.position();
            const std::size_t keyEnd = scanner.stringEnd(keyStart);
            if (keyEnd == kCutOff)
                return stop();
            const auto key = readKey(scanner.span(keyStart, keyEnd));
            scanner.moveTo(keyEnd);
            scanner.skipSpace();
            if (scanner.atEnd() || scanner.current() != ':')
                return stop();
            scanner.advance();
            scanner.skipSpace();
            if (scanner.atEnd())
                return stop();
            const std::size_t valueStart = scanner.position();
            bool tooDeep = false;
            const std::size_t valueEnd = scanner.valueEnd(valueStart, tooDeep);
            if (valueEnd == kCutOff)
                return stop();
            std::optional<Value> value;
            if (key && !tooDeep)
                value = readValue(scanner.span(valueStart, valueEnd));
            if (value)
                contents.values.insert_or_assign(*key, std::move(*value));
            else
                contents.damaged = true;
            scanner.moveTo(valueEnd);
            scanner.skipSpace();
            if (scanner.atEnd())
                return stop();
            if (scanner.current() == '}') {
                scanner.advance();
                break;
            }
            if (scanner.current() != ',')
                return stop();
            scanner.advance();
        }
    }
    scanner.skipSpace();
    if (!scanner.atEnd())
        contents.damaged = true;
    return contents;
}

QByteArray writeSuiteFile(const std::map<QString, Value>& values)
{
    json::Json document = json::Json::object();
    for (const auto& [key, value] : values)
        document[key.toStdString()] = encodeValue(value);
    return json::dumpBytes(document, 2);
}

} // namespace defaults
