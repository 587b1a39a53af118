#pragma once
// Whether the running application must be updated, may be offered an update, or is
// fine; the offered version the user has already been shown is kept in the defaults.

#include "platform/defaults/Defaults.h"

#include <compare>
#include <memory>
#include <optional>

#include <QString>

namespace YDAppStorage {

struct AppVersion {
    qint64 major = 0;
    qint64 minor = 0;
    qint64 patch = 0;

    // "1.2" gives 1.2.0 and "1.2.3.4" 1.2.3: pieces between dots that are not decimal
    // numbers are skipped, and fewer than two numbers give no version.
    static std::optional<AppVersion> parse(const QString& text);

    friend auto operator<=>(const AppVersion&, const AppVersion&) = default;
};

class UpgradeGateEvaluator {
public:
    struct Decision {
        enum class Kind { soft, force, none };
        Kind kind = Kind::none;
        QString latestVersion; // for `soft`: the version to offer

        static Decision soft(QString latestVersion) { return {Kind::soft, std::move(latestVersion)}; }
        static Decision force() { return {Kind::force, {}}; }
        static Decision none() { return {Kind::none, {}}; }

        friend bool operator==(const Decision&, const Decision&) = default;
    };

    // Where the shown soft upgrade is kept.
    static const QString softUpgradeShownVersionKey; // "upgrade.softUpgradeShownVersion"

    UpgradeGateEvaluator(std::shared_ptr<defaults::Store> userDefaults, std::optional<QString> currentVersionString);

    // Forced when the running version is below the minimum; otherwise offered when it is
    // below the latest, unless this evaluator already marked an offer shown or the
    // stored text equals the latest version. Changes nothing.
    Decision evaluate(const std::optional<QString>& minimumAppVersion,
                      const std::optional<QString>& latestAppVersion) const;
    // From now on this evaluator offers nothing; the text is kept for later launches.
    void markSoftUpgradeShown(const QString& latestVersion);
    static void forgetSoftUpgradeShown(defaults::Store& in);

    bool softUpgradeHasBeenMarkedShown() const { return softUpgradeMarkedShown; }

private:
    std::shared_ptr<defaults::Store> userDefaults;
    std::optional<QString> currentVersionString;
    bool softUpgradeMarkedShown = false;
};

} // namespace YDAppStorage
