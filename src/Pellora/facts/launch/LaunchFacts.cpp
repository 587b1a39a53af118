/*
 * Sorts the command line into a LaunchOptions value, then derives from it the profile and library
 * names of a launch, and builds the texts for help, version and unknown options. Parsing is a
 * single pass from left to right that neither prints nor exits; it records flags for the caller to
 * act on. usesStandIn() joins the two halves, since profileName and libraryEnvironment both switch
 * on it. Apart from the static option lists and two loggers made on first use, nothing here keeps
 * state.
 */
#include "Pellora/facts/launch/LaunchFacts.h"

#include <QHostAddress>

namespace Pellora {

namespace {

// The options the toolkit's application object reads itself (with one dash or two), and
// which of them take the next argument as their value.
bool isToolkitOption(const QString& argument, bool* takesValue)
{
    static const QStringList withValue{
        QStringLiteral("platform"),   QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"),
        QStringLiteral("plugin"),     QStringLiteral("qwindowgeometry"),    QStringLiteral("qwindowicon"),
        QStringLiteral("qwindowtitle"), QStringLiteral("session"),          QStringLiteral("display"),
        QStringLiteral("name"),       QStringLiteral("title"),              QStringLiteral("geometry"),
        QStringLiteral("style"),      QStringLiteral("stylesheet"),         QStringLiteral("fn"),
        QStringLiteral("font"),       QStringLiteral("bg"),                 QStringLiteral("background"),
        QStringLiteral("fg"),         QStringLiteral("foreground"),         QStringLiteral("btn"),
        QStringLiteral("button"),     QStringLiteral("visual"),             QStringLiteral("ncols"),
        QStringLiteral("cmap"),       QStringLiteral("im"),                 QStringLiteral("inputstyle"),
    };
    static const QStringList alone{QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
                                   QStringLiteral("dograb"),  QStringLiteral("sync"),        QStringLiteral("testability")};
    // Both "-style" and "--style" become "style". The argument must start with a dash, which the
    // caller has checked; a lone "-" or "--" leaves an empty name that neither list holds.
    QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
    const qsizetype equals = name.indexOf(QLatin1Char('='));
    // With "=" the value sits in the same argument: "-style=fusion" is cut to "style" and
    // takesValue is false, so the caller does not skip the argument after it.
    if (equals >= 0) {
        name.truncate(equals);
        *takesValue = false;
        // qmljsdebugger counts only in its "=" form; without one it is in neither list and reads
        // as unknown.
        return withValue.contains(name) || name == QLatin1String("qmljsdebugger");
    }
    *takesValue = withValue.contains(name);
    return *takesValue || alone.contains(name);
}

} // namespace

LaunchOptions LaunchOptions::from(const QStringList& arguments)
{
    LaunchOptions options;
    // Keeps the first unknown option: "--foo --bar" leaves "--foo".
    const auto unknown = [&options](const QString& argument) {
        if (!options.unknownOption)
            options.unknownOption = argument;
    };
    // The first argument is the program itself.
    for (qsizetype index = 1; index < arguments.size(); ++index) {
        const QString& argument = arguments[index];
        bool takesValue = false;
        // The named options are tested before the general dash branch, which would otherwise
        // report "--help" as unknown.
        if (argument == demoArgument) {
            options.isDemo = true;
        } else if (argument == helpArgument || argument == QLatin1String("-h")) {
            options.help = true;
        } else if (argument == versionArgument || argument == QLatin1String("-v")) {
            options.version = true;
        } else if (argument == standInArgument) {
            options.standIn = true;
        } else if (argument.startsWith(standInOriginArgument)) {
            // An empty value gives an invalid URL and is refused too. A refusal is not undone by a
            // later valid origin, and of several valid origins the last one stands.
            const QUrl origin(argument.mid(standInOriginArgument.size()), QUrl::StrictMode);
            if (LaunchFacts::isLoopbackOrigin(origin))
                options.standInOrigin = origin;
            else
                options.badStandInOrigin = true;
        } else if (argument.startsWith(QLatin1String("--drive=")) || argument.startsWith(QLatin1String("--camera="))) {
            // A build with tests reads these; any other build says it has none.
        } else if (argument.startsWith(QLatin1Char('-'))) {
            // In "-style fusion" the second word belongs to the option; unless it is skipped, it
            // would be read as a URL and set handsNonLinks. When the option is the last argument,
            // the loop simply ends.
            if (!isToolkitOption(argument, &takesValue))
                unknown(argument);
            else if (takesValue)
                ++index;
        } else {
            // "/tmp/a.mov" parses as a valid URL without a scheme, so isValid() alone would let
            // bare paths through.
            const QUrl url(argument, QUrl::StrictMode);
            // Only links: a file URL or a bare path never reaches the link readers.
            if (url.isValid() && !url.scheme().isEmpty() && !url.isLocalFile())
                options.urls.push_back(url);
            else
                options.handsNonLinks = true;
        }
    }
    return options;
}

namespace LaunchFacts {

// The key's presence decides, even when its value is empty.
bool isTestHost(const QProcessEnvironment& environment) { return environment.contains(testHostKey); }

QString profileName(const LaunchOptions& options)
{
    return options.usesStandIn() ? QStringLiteral("Pellora-stand-in") : QStringLiteral("Pellora");
}

bool isLoopbackOrigin(const QUrl& origin)
{
    if (!origin.isValid() || origin.scheme() != QLatin1String("http") || !origin.userInfo().isEmpty()
        || origin.hasQuery() || origin.hasFragment() || (origin.path() != QString() && origin.path() != QLatin1String("/")))
        return false;
    const QString host = origin.host();
    if (host == QLatin1String("localhost"))
        return true;
    // Names are not looked up: text that is no IP literal gives a null address and is refused. The
    // whole 127.x.x.x range passes, not just 127.0.0.1.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QString libraryEnvironment(const LaunchOptions& options, const QUrl& origin)
{
    if (!options.usesStandIn())
        return origin.toString(QUrl::FullyEncoded);
    return origin.toString(QUrl::RemovePort | QUrl::RemovePath | QUrl::StripTrailingSlash | QUrl::FullyEncoded);
}

QString helpText(const QString& webDomain)
{
    QString text = QStringLiteral(
        "Usage: pellora [option] [link]\n"
        "Tovo AI: short talking videos, cut from your takes.\n"
        "\n"
        "Options:\n"
        "  --stand-in     try Tovo AI without the service: a stand-in service runs on this\n"
        "                 computer, under a profile of its own, and every window title says so\n"
        "  --help, -h     show this text and exit\n"
        "  --version, -v  show the version and exit\n"
        "\n"
        "Links, handed to the Tovo AI that is running when there is one:\n"
        "  vovuzu://edit/<edit id>\n");
    if (!webDomain.isEmpty())
        text += QStringLiteral("  https://%1/e/<edit id>\n").arg(webDomain);
    // Describes the edit links listed just above, whether one or two, so it has to follow both.
    text += QStringLiteral("                 open that edit in the editor\n");
    if (!webDomain.isEmpty())
        text += QStringLiteral("  https://%1/r/<code>\n"
                               "                 keeps a creator's referral code for signing up\n")
                    .arg(webDomain);
    return text;
}

QString unknownOptionText(const QString& option)
{
    return QStringLiteral("pellora: unknown option %1").arg(option);
}

QString versionText(const std::function<std::optional<QVariant>(const QString&)>& buildSetting)
{
    // A missing function, a missing key and a value that is not a string all read as empty text.
    // "2.1" and "340" end the line with "2.1 (340)"; with neither, the parentheses stay and are
    // empty.
    const auto read = [&buildSetting](const char* key) {
        const auto value = buildSetting ? buildSetting(QString::fromLatin1(key)) : std::nullopt;
        return value && value->typeId() == QMetaType::QString ? value->toString() : QString();
    };
    return QStringLiteral("Tovo AI ") + read("CFBundleShortVersionString") + QStringLiteral(" (") + read("CFBundleVersion") +
           QStringLiteral(")");
}

const runtime::Logger& configurationLog()
{
    // Built on the first call and kept until the process ends, so callers may hold the reference.
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("configuration"));
    return log;
}

const runtime::Logger& updatesLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("updates"));
    return log;
}

// In UTC, so the machine's time zone does not shift it.
QDateTime now() { return QDateTime::currentDateTimeUtc(); }

} // namespace LaunchFacts

} // namespace Pellora
