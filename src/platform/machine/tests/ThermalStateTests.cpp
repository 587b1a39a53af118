#include "platform/machine/ThermalState.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace {

struct Trip {
    const char* type;
    long long temp;
};

void writeZone(const QDir& root, int index, long long temp, const std::vector<Trip>& trips)
{
    const QString zone = QStringLiteral("thermal_zone%1").arg(index);
    ASSERT_TRUE(root.mkpath(zone));
    auto write = [&](const QString& name, const QByteArray& text) {
        QFile file(root.filePath(zone + QLatin1Char('/') + name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text + "\n");
    };
    write(QStringLiteral("temp"), QByteArray::number(temp));
    for (std::size_t i = 0; i < trips.size(); ++i) {
        write(QStringLiteral("trip_point_%1_type").arg(i), trips[i].type);
        write(QStringLiteral("trip_point_%1_temp").arg(i), QByteArray::number(trips[i].temp));
    }
}

TEST(ThermalState, ZonesAreJudgedAgainstTheirTripPoints)
{
    const std::vector<Trip> laptop{{"passive", 90'000}, {"hot", 100'000}, {"critical", 105'000}};
    struct Case {
        long long temp;
        std::vector<Trip> trips;
        machine::ThermalState expected;
    };
    const std::vector<Case> cases{
        {45'000, laptop, machine::ThermalState::nominal},
        {80'000, laptop, machine::ThermalState::fair},
        {90'000, laptop, machine::ThermalState::serious},
        {100'000, laptop, machine::ThermalState::critical},
        // No trips of the kinds that matter: fixed temperatures.
        {70'000, {{"active", 50'000}}, machine::ThermalState::nominal},
        {76'000, {}, machine::ThermalState::fair},
        {86'000, {}, machine::ThermalState::serious},
        {96'000, {}, machine::ThermalState::critical},
        // Only a critical trip: fair within ten degrees of it.
        {96'000, {{"critical", 100'000}}, machine::ThermalState::fair},
    };
    for (const Case& c : cases) {
        QTemporaryDir root;
        writeZone(QDir(root.path()), 0, c.temp, c.trips);
        EXPECT_EQ(machine::readThermalState(root.path()), c.expected) << c.temp;
    }
}

TEST(ThermalState, TheHottestZoneWinsAndMissingZonesAreNominal)
{
    QTemporaryDir root;
    writeZone(QDir(root.path()), 0, 40'000, {});
    writeZone(QDir(root.path()), 1, 91'000, {{"passive", 90'000}});
    writeZone(QDir(root.path()), 2, 999, {});
    EXPECT_EQ(machine::readThermalState(root.path()), machine::ThermalState::serious);

    EXPECT_EQ(machine::readThermalState(root.path() + QStringLiteral("/absent")), machine::ThermalState::nominal);

    // Unreadable or garbled values count as no reading.
    QTemporaryDir garbled;
    writeZone(QDir(garbled.path()), 0, 0, {});
    QFile temp(QDir(garbled.path()).filePath(QStringLiteral("thermal_zone0/temp")));
    ASSERT_TRUE(temp.open(QIODevice::WriteOnly | QIODevice::Truncate));
    temp.write("hot!\n");
    temp.close();
    EXPECT_EQ(machine::readThermalState(garbled.path()), machine::ThermalState::nominal);
}

} // namespace
