/*
 * Reduces the kernel's thermal zone files to one state. readThermalState lists the zone folders,
 * zoneState judges each one by its temperature and trip points, and the highest state wins. Files
 * that can't be read or parsed become an empty optional instead of an exception, so a broken zone
 * counts as nominal and doesn't hide a hot one.
 */
#include "platform/machine/ThermalState.h"

#include "platform/runtime/RegularFile.h"

#include <QDir>

#include <algorithm>
#include <optional>

namespace machine {

namespace {

constexpr int kMostZones = 256;
constexpr int kMostTrips = 32;
// Millidegrees Celsius, as the kernel writes them.
constexpr long long kFairMargin = 10'000;
constexpr long long kPlainCritical = 95'000;
constexpr long long kPlainSerious = 85'000;
constexpr long long kPlainFair = 75'000;

std::optional<QByteArray> readSmallFile(const QString& path)
{
    try {
        auto file = runtime::RegularFile::open(path);
        return file.read(64).trimmed();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<long long> readMillidegrees(const QString& path)
{
    const auto text = readSmallFile(path);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const long long value = text->toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

ThermalState zoneState(const QDir& zone)
{
    const auto temperature = readMillidegrees(zone.filePath(QStringLiteral("temp")));
    if (!temperature)
        return ThermalState::nominal;
    std::optional<long long> hottest; // the lowest "critical" or "hot" trip
    std::optional<long long> passive; // the lowest "passive" trip
    for (int index = 0; index < kMostTrips; ++index) {
        const QString prefix = QStringLiteral("trip_point_%1_").arg(index);
        const auto type = readSmallFile(zone.filePath(prefix + QStringLiteral("type")));
        // Trips are numbered from 0, and the first missing type file ends the list.
        if (!type)
            break;
        const auto trip = readMillidegrees(zone.filePath(prefix + QStringLiteral("temp")));
        // An unreadable or non-positive trip is passed over, but later ones still count.
        if (!trip || *trip <= 0)
            continue;
        if (*type == "critical" || *type == "hot")
            hottest = hottest ? std::min(*hottest, *trip) : *trip;
        else if (*type == "passive")
            passive = passive ? std::min(*passive, *trip) : *trip;
    }
    if (!hottest && !passive) {
        if (*temperature >= kPlainCritical)
            return ThermalState::critical;
        if (*temperature >= kPlainSerious)
            return ThermalState::serious;
        return *temperature >= kPlainFair ? ThermalState::fair : ThermalState::nominal;
    }
    if (hottest && *temperature >= *hottest)
        return ThermalState::critical;
    // With passive at 80000 and critical at 100000, a zone is fair from 70000, serious from 80000
    // and critical from 100000. With the critical trip alone it is fair from 90000 and never
    // serious.
    const long long slowing = passive ? *passive : *hottest;
    if (passive && *temperature >= *passive)
        return ThermalState::serious;
    return *temperature >= slowing - kFairMargin ? ThermalState::fair : ThermalState::nominal;
}

} // namespace

ThermalState readThermalState(const QString& root)
{
    const QDir folder(root);
    const QStringList zones = folder.entryList({QStringLiteral("thermal_zone*")}, QDir::Dirs | QDir::NoDotAndDotDot,
                                               QDir::Name);
    ThermalState state = ThermalState::nominal;
    // std::max relies on the enumerators standing in rising order.
    for (int index = 0; index < std::min<int>(zones.size(), kMostZones); ++index)
        state = std::max(state, zoneState(QDir(folder.filePath(zones[index]))));
    return state;
}

} // namespace machine
