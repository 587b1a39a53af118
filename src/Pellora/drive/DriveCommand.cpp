/*
 * Turns one line of JSON into a DriveCommand, or throws DriveCommandError with the reason.
 * parseDriveCommand() bounds the line, parses it, looks up the command's row in the shapes() table
 * and refuses members that row does not list. Only then does its switch call the small readers,
 * which check the members' types and ranges. Readers report through refuse(), so a command is
 * returned whole or not at all. A new command needs a Kind, a table row and a switch case that
 * agree.
 */
#include "Pellora/drive/DriveCommand.h"

#include "platform/json/Json.h"

#include <QDir>
#include <QKeySequence>
#include <QRegularExpression>

#include <array>
#include <string_view>

namespace Pellora::drive {

namespace {

using json::Json;
using Kind = DriveCommand::Kind;

// These limits are compared with QString sizes, which count UTF-16 units, so an emoji outside the
// basic plane uses two.
constexpr qsizetype maxIdentifierLength = 256;
constexpr qsizetype maxTextLength = 4096;
constexpr qsizetype maxPathLength = 4096;

// Being [[noreturn]], it lets button() and until() end in a call to it without returning a value.
[[noreturn]] void refuse(const std::string& why) { throw DriveCommandError(why); }

struct Shape {
    std::string_view name;
    Kind kind;
    // The members it takes beside "command".
    std::vector<std::string_view> members;
};

// The rows say which members are allowed, not which are needed: the readers settle that, so "tap"
// lists "button" yet works without it. The array's size must match the rows: one row too many does
// not compile, one too few leaves a blank row that an empty command name would match.
const std::array<Shape, 13>& shapes()
{
    static const std::array<Shape, 13> table{{
        {"find", Kind::find, {"identifier"}},
        {"tap", Kind::tap, {"identifier", "button"}},
        {"type", Kind::type, {"identifier", "text"}},
        {"key", Kind::key, {"identifier", "key"}},
        {"drop", Kind::drop, {"identifier", "paths"}},
        {"answerFileDialog", Kind::answerFileDialog, {"paths"}},
        {"wait", Kind::wait, {"identifier", "until", "timeoutMs"}},
        {"screenshot", Kind::screenshot, {"name"}},
        {"drag", Kind::drag, {"identifier", "from", "to", "fromY", "toY"}},
        {"clipboard", Kind::clipboard, {}},
        {"scroll", Kind::scroll, {"identifier"}},
        {"minimize", Kind::minimize, {"identifier"}},
        {"close", Kind::close, {"identifier"}},
    }};
    return table;
}

// Turns the JSON layer's DecodingError into DriveCommandError, so callers catch a single type. The
// length check has no lower bound, which is why identifier() tests for empty text itself.
QString string(const Json& object, std::string_view key, qsizetype maxLength)
{
    QString value;
    try {
        value = json::require<QString>(object, key);
    } catch (const json::DecodingError& error) {
        refuse(error.what());
    }
    if (value.size() > maxLength)
        refuse("\"" + std::string(key) + "\" is longer than " + std::to_string(maxLength) + " characters");
    return value;
}

// An empty result means the member was absent, which is allowed only when it is optional. A
// present but empty one is refused even then, so a blank name cannot pass for "the focused view".
QString identifier(const Json& object, bool required)
{
    if (!object.contains("identifier")) {
        if (required)
            refuse("\"identifier\" is missing");
        return {};
    }
    QString value = string(object, "identifier", maxIdentifierLength);
    if (value.isEmpty())
        refuse("\"identifier\" is empty");
    return value;
}

QStringList paths(const Json& object)
{
    if (!object.contains("paths") || !object["paths"].is_array())
        refuse("\"paths\" must be an array of absolute paths");
    const Json& list = object["paths"];
    if (list.empty() || list.size() > size_t(maxDrivePaths))
        refuse("\"paths\" must hold 1 to " + std::to_string(maxDrivePaths) + " paths");
    QStringList result;
    // One bad element refuses the whole list, so a caller never gets fewer paths than the line
    // named.
    for (const Json& element : list) {
        if (!element.is_string())
            refuse("\"paths\" must be an array of absolute paths");
        const QString path = json::read<QString>(element);
        // A NUL is refused because a file call that takes a C string would stop reading the path
        // there.
        if (path.size() > maxPathLength || !QDir::isAbsolutePath(path) || path.contains(QChar(0)))
            refuse("\"paths\" must be an array of absolute paths");
        // Cleaning works on the text alone and resolves no links: "/tmp/x/../a.mp4" becomes
        // "/tmp/a.mp4".
        result << QDir::cleanPath(path);
    }
    return result;
}

QKeyCombination key(const Json& object)
{
    const QString text = string(object, "key", 64);
    const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
    // A chord such as "Ctrl+K, Ctrl+C" parses to two combinations and is refused by the count. The
    // count comes first because sequence[0] has a meaning only when there is an entry.
    if (sequence.count() != 1 || sequence[0].key() == Qt::Key_unknown || sequence[0].key() == Qt::Key(0))
        refuse("\"key\" must name one key, as \"Return\" or \"Ctrl+Z\"");
    return sequence[0];
}

Qt::MouseButton button(const Json& object)
{
    if (!object.contains("button"))
        return Qt::LeftButton;
    const QString text = string(object, "button", 16);
    if (text == QLatin1String("left"))
        return Qt::LeftButton;
    if (text == QLatin1String("right"))
        return Qt::RightButton;
    refuse("\"button\" must be \"left\" or \"right\"");
}

DriveCommand::Until until(const Json& object)
{
    if (!object.contains("until"))
        return DriveCommand::Until::appears;
    const QString text = string(object, "until", 16);
    if (text == QLatin1String("appears"))
        return DriveCommand::Until::appears;
    if (text == QLatin1String("changes"))
        return DriveCommand::Until::changes;
    if (text == QLatin1String("disappears"))
        return DriveCommand::Until::disappears;
    refuse("\"until\" must be \"appears\", \"changes\" or \"disappears\"");
}

std::chrono::milliseconds timeout(const Json& object)
{
    if (!object.contains("timeoutMs"))
        return defaultDriveWait;
    const Json& value = object["timeoutMs"];
    // nlohmann reads every non-negative whole number as unsigned.
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() > std::uint64_t(maxDriveWait.count()))
        refuse("\"timeoutMs\" must be a whole number of milliseconds, 0 to " + std::to_string(maxDriveWait.count()));
    // The range check ran on the unsigned value, so this cast cannot overflow: 600000 passes,
    // 600001 was refused. Neither -1 nor 1.5 gets this far, as neither is held as an unsigned
    // number.
    const auto milliseconds = static_cast<std::int64_t>(value.get<std::uint64_t>());
    return std::chrono::milliseconds(milliseconds);
}

// A place along a view: a number from 0 to 1.
double fraction(const Json& object, std::string_view key)
{
    const std::string name(key);
    if (!object.contains(name) || !object[name].is_number())
        refuse("\"" + name + "\" must be a number from 0 to 1");
    const double value = object[name].get<double>();
    // Stated as what must hold, so that a NaN, for which both comparisons are false, would be
    // refused too. Both ends, 0 and 1, are allowed.
    if (!(value >= 0 && value <= 1))
        refuse("\"" + name + "\" must be a number from 0 to 1");
    return value;
}

QString screenshotName(const Json& object)
{
    // Built once and shared by later calls. One leading character plus up to 63 more gives the 64
    // of the length limit; "01-welcome" matches, while "../x" fails on its first character.
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._-]{0,63}$"));
    const QString name = string(object, "name", 64);
    if (!allowed.match(name).hasMatch())
        refuse("\"name\" must be 1 to 64 letters, digits, '.', '_' or '-', not starting with '.'");
    return name;
}

} // namespace

DriveCommand parseDriveCommand(QByteArrayView line)
{
    // Checked before parsing, so the length limit also bounds the parser's work. A line of exactly
    // 65536 bytes still passes.
    if (line.size() > maxDriveLineBytes)
        refuse("the line is longer than " + std::to_string(maxDriveLineBytes) + " bytes");
    Json object;
    try {
        object = json::parse(std::string_view(line.data(), size_t(line.size())));
    } catch (const json::DecodingError& error) {
        refuse(std::string("not JSON: ") + error.what());
    }
    // A command is an object of strings, numbers and one array of strings.
    if (!object.is_object() || json::nestsDeeperThan(object, 2))
        refuse("a command is one flat JSON object");
    if (!object.contains("command") || !object["command"].is_string())
        refuse("\"command\" is missing");
    const std::string name = object["command"].get<std::string>();
    const Shape* shape = nullptr;
    for (const Shape& candidate : shapes())
        if (candidate.name == name)
            shape = &candidate;
    // The name is cut to 64 bytes in the message, since it may be nearly as long as the line
    // itself.
    if (!shape)
        refuse("unknown command \"" + name.substr(0, 64) + "\"");
    // Runs before any other member is read, so a stray member is reported ahead of a bad value: a
    // "find" with a "button" fails here, whatever the button says.
    for (const auto& [member, value] : object.items()) {
        if (member != "command" && std::find(shape->members.begin(), shape->members.end(), member) == shape->members.end())
            refuse("\"" + name + "\" takes no \"" + member.substr(0, 64) + "\"");
    }

    DriveCommand command;
    command.kind = shape->kind;
    // Each case fills only the fields its command uses; the others keep the struct's defaults.
    switch (shape->kind) {
    case Kind::find:
    case Kind::scroll:
    case Kind::minimize:
    case Kind::close:
        command.identifier = identifier(object, true);
        break;
    case Kind::tap:
        command.identifier = identifier(object, true);
        command.button = button(object);
        break;
    case Kind::type:
        command.identifier = identifier(object, false);
        command.text = string(object, "text", maxTextLength);
        break;
    case Kind::key:
        command.identifier = identifier(object, false);
        command.key = key(object);
        break;
    case Kind::drop:
        command.identifier = identifier(object, true);
        command.paths = paths(object);
        break;
    case Kind::answerFileDialog:
        command.paths = paths(object);
        break;
    case Kind::wait:
        command.identifier = identifier(object, true);
        command.until = until(object);
        // Without the member this gives 10000 ms, not the struct's own default of 0, which the
        // other commands keep.
        command.timeout = timeout(object);
        break;
    case Kind::screenshot:
        command.name = screenshotName(object);
        break;
    case Kind::drag:
        command.identifier = identifier(object, true);
        command.from = fraction(object, "from");
        command.to = fraction(object, "to");
        // Across the middle unless told: a slider's track needs no height.
        command.fromY = object.contains("fromY") ? fraction(object, "fromY") : 0.5;
        command.toY = object.contains("toY") ? fraction(object, "toY") : 0.5;
        break;
    case Kind::clipboard:
        break;
    }
    return command;
}

} // namespace Pellora::drive
