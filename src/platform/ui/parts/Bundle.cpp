/*
 * Finds and reads files in a resource folder, looks up localized strings there and fills their
 * placeholders. localizedString tries several languages through lookUp, which reads a table with
 * Bundle::read and parses it with parseStrings. Nothing is cached, so each lookup reads and parses
 * its table again. Missing files and keys come back as empty optionals, which lets the search move
 * on to the next language.
 */
#include "platform/ui/parts/Bundle.h"

#include "platform/runtime/RegularFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <map>
#include <system_error>

namespace ui {

namespace {

// Parses the "key" = "value"; lines of a strings table (escapes \" \\ \n).
std::map<QString, QString> parseStrings(const QString& text)
{
    std::map<QString, QString> table;
    // Each half accepts a backslash plus any character as a unit, so an escaped quote does not end
    // the string. Text that does not fit the pattern is skipped without an error.
    static const QRegularExpression line(QStringLiteral(R"re("((?:[^"\\]|\\.)*)"\s*=\s*"((?:[^"\\]|\\.)*)"\s*;)re"));
    const auto unescape = [](QString s) {
        s.replace(QLatin1String("\\n"), QLatin1String("\n"));
        s.replace(QLatin1String("\\\""), QLatin1String("\""));
        s.replace(QLatin1String("\\\\"), QLatin1String("\\"));
        return s;
    };
    auto matches = line.globalMatch(text);
    while (matches.hasNext()) {
        const auto match = matches.next();
        // A key that appears twice keeps its last value.
        table[unescape(match.captured(1))] = unescape(match.captured(2));
    }
    return table;
}

std::optional<QString> lookUp(const QString& bundle, const QString& language, const QString& table,
                              const QString& key)
{
    // A strings table is tens of kilobytes; a larger file is not read.
    constexpr qsizetype maximumTableBytes = 4 * 1024 * 1024;
    // The path has the form bundle/en.lproj/Localizable.strings. A missing or oversized table
    // counts the same as a missing key.
    const auto text = Bundle::read(bundle + QLatin1Char('/') + language + QStringLiteral(".lproj/") + table
                                       + QStringLiteral(".strings"),
                                   maximumTableBytes);
    if (!text)
        return std::nullopt;
    const auto strings = parseStrings(QString::fromUtf8(*text));
    auto found = strings.find(key);
    if (found == strings.end())
        return std::nullopt;
    return found->second;
}

} // namespace

std::optional<Bundle> Bundle::open(const QString& path)
{
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return std::nullopt;
    return Bundle(path);
}

QString Bundle::mainBundlePath() { return QCoreApplication::applicationDirPath(); }

QString Bundle::mainResourcePath()
{
    // cleanPath folds the dots textually, so /opt/app/bin/../share becomes /opt/app/share; it does
    // not check that the folder exists.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/tovo-ai"));
}

std::optional<QString> Bundle::url(const QString& name, const QString& ext) const
{
    const QString file = path_ + QLatin1Char('/') + name + (ext.isEmpty() ? QString() : QLatin1Char('.') + ext);
    if (QFileInfo(file).isFile())
        return file;
    return std::nullopt;
}

std::optional<QByteArray> Bundle::read(const QString& file, qsizetype maximumBytes)
{
    QByteArray bytes;
    if (file.startsWith(QLatin1Char(':'))) {
        // Built into the binary: its size is known and nothing can stand in for it.
        QFile resource(file);
        if (!resource.open(QIODevice::ReadOnly))
            return std::nullopt;
        // One byte over the limit is requested so that an oversized file can be told from one that
        // fits exactly: with a limit of 10, a 25-byte file yields 11 bytes and is refused below,
        // while a 10-byte file passes.
        bytes = resource.read(maximumBytes + 1);
    } else {
        try {
            bytes = runtime::RegularFile::open(file).read(maximumBytes + 1);
        } catch (const std::system_error&) {
            return std::nullopt;
        }
    }
    if (bytes.size() > maximumBytes)
        return std::nullopt;
    return bytes;
}

QString Bundle::localizedString(const QString& key, const QString&, const QString& table) const
{
    const QString language = QLocale().name().section(QLatin1Char('_'), 0, 0);
    // For the locale de_AT the order is de_AT, de, en. A key found with an empty value still ends
    // the search.
    for (const QString& candidate : {QLocale().name(), language, QStringLiteral("en")}) {
        if (auto value = lookUp(path_, candidate, table, key))
            return *value;
    }
    return key;
}

QString formatLocalized(const QString& format, const QStringList& arguments)
{
    static const QRegularExpression spec(QStringLiteral(R"(%(?:(\d+)\$)?(lld|ld|d|@|%))"));
    QString result;
    qsizetype last = 0;
    int next = 0;
    auto matches = spec.globalMatch(format);
    while (matches.hasNext()) {
        const auto match = matches.next();
        result += format.mid(last, match.capturedStart() - last);
        last = match.capturedEnd();
        if (match.captured(2) == QLatin1String("%")) {
            result += QLatin1Char('%');
            continue;
        }
        // Positions count from 1, and a numbered placeholder does not advance next: "%2$@ %d" with
        // the arguments a and b gives "b a".
        const int index = match.captured(1).isEmpty() ? next++ : match.captured(1).toInt() - 1;
        // An index outside the list, such as the -1 from %0$d, inserts nothing. Inserted text is
        // not scanned again, so a percent sign in an argument stays as it is.
        result += index >= 0 && index < arguments.size() ? arguments[index] : QString();
    }
    result += format.mid(last);
    return result;
}

QString formatLocalized(const QString& format, const std::vector<std::int64_t>& numbers)
{
    QStringList arguments;
    for (auto number : numbers)
        arguments << QString::number(number);
    return formatLocalized(format, arguments);
}

} // namespace ui
