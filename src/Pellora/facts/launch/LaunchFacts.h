#pragma once
// What the launch depends on before any service exists: the command line
// (LaunchOptions), the build's settings (the service origin, the web domain, the
// feature-flag key and tiers, the version), the test-host check, the application's
// folders and the small process-wide functions the composition root hands out (the
// clock, the two loggers; the error describer is the base's, `FailureDescription.h`).
//
//   const auto options = Pellora::LaunchOptions::from(app.arguments());
//   const QUrl origin = PelloraCore::APIConfiguration::originOrPlaceholder(Pellora::buildSetting);
//
// Everything here is read on the main thread during launch; the values are immutable.

#include "platform/runtime/Logger.h"

#include <QDateTime>
#include <QProcessEnvironment>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <optional>

namespace Pellora {

// The build's settings by key ("PelloraAPIURL", "PelloraWebDomain", "PelloraFlagKey",
// "PelloraFlagTier", "PelloraFlagSandboxTier", "CFBundleShortVersionString",
// "CFBundleVersion"); none for a key the build left empty.
std::optional<QVariant> buildSetting(const QString& key);

struct LaunchOptions {
    static inline const QString demoArgument = QStringLiteral("-PelloraDemo");
    static inline const QString standInArgument = QStringLiteral("--stand-in");
    static inline const QString standInOriginArgument = QStringLiteral("--stand-in-origin=");
    static inline const QString helpArgument = QStringLiteral("--help");
    static inline const QString versionArgument = QStringLiteral("--version");

    // One argument is exactly "-PelloraDemo".
    bool isDemo = false;
    // "--stand-in": reach the local stand-in service under its own profile.
    bool standIn = false;
    // "--stand-in-origin=<origin>": that stand-in, which must be plain http on loopback.
    std::optional<QUrl> standInOrigin;
    // A "--stand-in-origin=" whose value is not a loopback http origin.
    bool badStandInOrigin = false;
    // Everything else that is not an option: links handed to the application.
    std::vector<QUrl> urls;
    // An argument that is neither an option nor a link (a file, a bare path, text no URL
    // reads): handed over, though nothing can open it.
    bool handsNonLinks = false;
    // "--help" (or "-h") and "--version" (or "-v"): print and exit, starting nothing.
    bool help = false;
    bool version = false;
    // The first argument that reads as an option and is none of these, nor a switch of a
    // build with tests ("--drive=", "--camera=") nor one the toolkit takes itself
    // ("-platform", "-style", ...): the launch is refused with the usage.
    std::optional<QString> unknownOption;

    static LaunchOptions from(const QStringList& arguments);
    bool usesStandIn() const { return standIn || standInOrigin.has_value(); }
    bool operator==(const LaunchOptions&) const = default;
};

namespace LaunchFacts {

// The environment key under which a test host runs the process: nothing is built then.
inline const QString testHostKey = QStringLiteral("TOVO_TEST_HOST");
bool isTestHost(const QProcessEnvironment& environment);
// The environment key under which the process ends as soon as the sign-in welcome has
// first drawn: the start benchmark's measure of a launch.
inline const QString endAtWelcomeKey = QStringLiteral("TOVO_END_AT_WELCOME");

// "Pellora", or "Pellora-stand-in" for the stand-in profile: the folder name of the
// support, caches and configuration folders.
QString profileName(const LaunchOptions& options);

// An http origin on 127.0.0.1, ::1 or localhost with no user, path, query or fragment.
bool isLoopbackOrigin(const QUrl& origin);

// The name the library's databases are kept under for the service at `origin`: the
// origin as written; for a stand-in, its scheme and host without the port, which the
// stand-in takes anew at every launch while its profile and its state stay.
QString libraryEnvironment(const LaunchOptions& options, const QUrl& origin);
// What `pellora --help` prints: the options a user gives and the links it opens, for a
// web domain (none: the links on the web are left out).
QString helpText(const QString& webDomain);
// The line a launch with an option it does not know prints before the usage.
QString unknownOptionText(const QString& option);
// What `pellora --version` prints: "Tovo AI <version> (<build>)".
QString versionText(const std::function<std::optional<QVariant>(const QString&)>& buildSetting);

// The two launch loggers, subsystem "com.yarrowdune.vovuzu".
const runtime::Logger& configurationLog();
const runtime::Logger& updatesLog();

// The current date.
QDateTime now();

} // namespace LaunchFacts

} // namespace Pellora
