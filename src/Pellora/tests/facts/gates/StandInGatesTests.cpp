// The stand-in profile's flag file: this wave's gates are added as on, a gate the file
// names keeps its value (how a test switches one off), what else the file holds stays,
// and a file that is not a flag file is replaced by one of the gates alone.

#include "Pellora/facts/gates/RemoteConfigUse.h"
#include "Pellora/facts/gates/StandInGates.h"
#include "platform/json/Json.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Pellora;

// Runs the flag file's merge on bytes alone, then on a real file in a temporary folder. The first
// test feeds a table of file contents to the merge and parses what comes back. The second calls
// keep three times on one path: with no file there, with a complete file, and with a file in which
// one gate was switched off.
TEST(StandInGatesTest, TheWavesGatesJoinTheFileAndAGateItNamesKeepsItsValue)
{
    struct Case {
        const char* name;
        QByteArray file;
        // The referral gate's value after the merge: true where the merge adds it, false only
        // where the file already says so.
        bool referralStep;
        bool keepsConfigs;
    };
    // The last two rows differ in where they break: one is JSON cut off in the middle, the other
    // parses but holds an array where the gates object belongs. Both must end with all gates on.
    const std::vector<Case> cases{
        {"no file", "", true, false},
        {"switched off", R"({"gates":{"vovuzu_mac_referral_step":false}})", false, false},
        {"other entries stay", R"({"gates":{"x":true},"configs":{"ios_remote_config":{"a":"b"}}})", true, true},
        {"not a flag file", "[1, 2", true, false},
        {"gates of the wrong type", R"({"gates":[true]})", true, false},
    };
    for (const auto& c : cases) {
        const json::Json document = json::parse(StandInGates::merged(c.file));
        const json::Json& gates = document.at("gates");
        // Checks presence only, because a gate the file names may rightly be off.
        for (const QString& gate : StandInGates::on())
            EXPECT_TRUE(gates.contains(gate.toStdString())) << c.name << " " << gate.toStdString();
        EXPECT_EQ(gates.at(Gates::referralStep.toStdString()).get<bool>(), c.referralStep) << c.name;
        EXPECT_EQ(document.contains("configs"), c.keepsConfigs) << c.name;
    }
    // Pins the number of gates, so a change to the list has to be made here as well.
    EXPECT_EQ(StandInGates::on().size(), 5u);
    EXPECT_EQ(StandInGates::setting(QStringLiteral("PelloraFlagKey")), QVariant(StandInGates::localKey));
}

TEST(StandInGatesTest, KeepWritesTheFileOnceAndLeavesAGateSwitchedOff)
{
    QTemporaryDir folder;
    // The subfolder does not exist yet in the fresh temporary folder, so keep has to create it.
    const QString path = folder.filePath(QStringLiteral("Pellora-stand-in/feature-flags.json"));
    ASSERT_TRUE(StandInGates::keep(path));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray first = written.readAll();
    written.close();
    // Masks out the read bits of group and others; the result must be empty, so neither may read
    // the file.
    EXPECT_EQ(written.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    ASSERT_TRUE(StandInGates::keep(path));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), first) << "a complete file is left as it is";
    written.close();

    json::Json document = json::parse(first);
    // Switches off one gate in an otherwise complete file; the next keep must not turn it on
    // again.
    document["gates"][Gates::footageSearch.toStdString()] = false;
    ASSERT_TRUE(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
    written.write(json::dumpBytes(document));
    written.close();
    ASSERT_TRUE(StandInGates::keep(path));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_FALSE(json::parse(written.readAll()).at("gates").at(Gates::footageSearch.toStdString()).get<bool>());
}
