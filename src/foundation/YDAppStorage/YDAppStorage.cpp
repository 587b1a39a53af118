/*
 * Reads dotted version strings and decides from them whether an update is forced, offered or not
 * needed. An offer is held back by two marks: a flag in the evaluator, which lasts as long as the
 * object, and the version text in the defaults store, which a later evaluator on the same store
 * reads too. Marking sets both, forgetting removes just the stored one.
 */
#include "foundation/YDAppStorage/YDAppStorage.h"

#include <QRegularExpression>

namespace YDAppStorage {

std::optional<AppVersion> AppVersion::parse(const QString& text)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    std::vector<qint64> numbers;
    for (const QString& piece : text.split(u'.', Qt::SkipEmptyParts)) {
        // toLongLong by itself would accept spaces around the number, so " 2" has to be turned
        // away here.
        if (!decimal.match(piece).hasMatch())
            continue;
        bool fits = false;
        const qint64 number = piece.toLongLong(&fits);
        // A number too large for 64 bits is skipped, and later ones move up:
        // "1.99999999999999999999.3" gives 1.3.0.
        if (fits)
            numbers.push_back(number);
    }
    if (numbers.size() < 2)
        return std::nullopt;
    return AppVersion{numbers[0], numbers[1], numbers.size() > 2 ? numbers[2] : 0};
}

const QString UpgradeGateEvaluator::softUpgradeShownVersionKey = QStringLiteral("upgrade.softUpgradeShownVersion");

UpgradeGateEvaluator::UpgradeGateEvaluator(std::shared_ptr<defaults::Store> userDefaults,
                                           std::optional<QString> currentVersionString)
    : userDefaults(std::move(userDefaults)), currentVersionString(std::move(currentVersionString))
{
}

UpgradeGateEvaluator::Decision UpgradeGateEvaluator::evaluate(const std::optional<QString>& minimumAppVersion,
                                                              const std::optional<QString>& latestAppVersion) const
{
    const auto current = currentVersionString ? AppVersion::parse(*currentVersionString) : std::nullopt;
    // Runs ahead of the shown checks, so a marked offer cannot hold back a forced update.
    if (minimumAppVersion && current) {
        const auto minimum = AppVersion::parse(*minimumAppVersion);
        if (minimum && *current < *minimum)
            return Decision::force();
    }
    if (softUpgradeMarkedShown || !latestAppVersion || !currentVersionString)
        return Decision::none();
    const auto latest = AppVersion::parse(*latestAppVersion);
    // Equal counts as up to date: a running "2.1.0" against "2.1" compares 2.1.0 with 2.1.0.
    if (!latest || !current || *current >= *latest)
        return Decision::none();
    // Compared as text: a stored "2.1.0" does not stand for "2.1".
    const auto shown = userDefaults->value<QString>(softUpgradeShownVersionKey);
    if (shown && *shown == *latestAppVersion)
        return Decision::none();
    return Decision::soft(*latestAppVersion);
}

void UpgradeGateEvaluator::markSoftUpgradeShown(const QString& latestVersion)
{
    softUpgradeMarkedShown = true;
    try {
        userDefaults->set(softUpgradeShownVersionKey, latestVersion);
    } catch (const defaults::SaveError&) {
        // The store logged why; the mark still holds for this run.
    }
}

void UpgradeGateEvaluator::forgetSoftUpgradeShown(defaults::Store& in)
{
    try {
        in.remove(softUpgradeShownVersionKey);
    } catch (const defaults::SaveError&) {
        // The store logged why; the key is gone for this run.
    }
}

} // namespace YDAppStorage
