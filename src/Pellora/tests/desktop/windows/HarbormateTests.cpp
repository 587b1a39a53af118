// Loading the plug-in from a PlugIns folder: a conforming test plug-in loads and serves
// the reveal and the updater's calls; a plug-in without the interface, a missing file and
// folders or files others may write are refused, each with its log line.

#include "Pellora/desktop/windows/Harbormate.h"

#include "platform/runtime/testing/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Pellora;

namespace {

// A PlugIns folder holding `plugin` (a built test plug-in) as libharbormate.so.
QString plugIns(const QTemporaryDir& root, const QString& plugin, QFileDevice::Permissions folderPermissions,
                QFileDevice::Permissions filePermissions)
{
    const QString folder = QDir(root.path()).filePath(QStringLiteral("PlugIns"));
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(harbormateFileName);
    if (!plugin.isEmpty()) {
        EXPECT_TRUE(QFile::copy(plugin, file));
        QFile::setPermissions(file, filePermissions);
    }
    QFile::setPermissions(folder, folderPermissions);
    return folder;
}

constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                           QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
constexpr auto readable = QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;

} // namespace

TEST(HarbormateTest, TheTestPluginLoadsAndServesTheRevealAndTheUpdater)
{
    runtime::test::LogCapture log;
    QTemporaryDir root;
    auto harbormate = loadHarbormate(plugIns(root, QStringLiteral(TEST_HARBORMATE), ownerOnly | readable, ownerOnly | readable));
    ASSERT_TRUE(harbormate);
    EXPECT_EQ(log.count(QStringLiteral("Harbormate loaded, TestUpdater 2.1")), 1);
    EXPECT_EQ(harbormate->version(), QStringLiteral("2.1"));

    // Its updater does not start, so the updater stays off.
    try {
        harbormate->startUpdater();
        ADD_FAILURE() << "the updater started";
    } catch (const UpdaterStartFailure& failure) {
        EXPECT_STREQ(failure.what(), "no updater here");
    }
    harbormate->setAutomaticallyChecksForUpdates(false);
    EXPECT_FALSE(harbormate->automaticallyChecksForUpdates());

    // Revealing goes to the plug-in with exactly that one file; the fallback is not used.
    int fellBack = 0;
    FinderReveal reveal(harbormate, [&](const QStringList&) { return ++fellBack > 0; });
    reveal.canShow = [] { return true; }; // a file manager runs
    reveal.reveal(QUrl::fromLocalFile(QStringLiteral("/home/me/Videos/Intro.mp4")));
    auto* object = dynamic_cast<QObject*>(harbormate->plugin());
    ASSERT_TRUE(object);
    EXPECT_EQ(object->property("shown").toStringList(), QStringList{QStringLiteral("file:///home/me/Videos/Intro.mp4")});
    EXPECT_EQ(fellBack, 0);
}

TEST(HarbormateTest, RefusedPluginsAreLoggedAndLeaveNoPlugin)
{
    struct Case {
        const char* name;
        QString plugin; // empty: no file
        QFileDevice::Permissions folder;
        QFileDevice::Permissions file;
        QString line;
    };
    const std::vector<Case> cases{
        {"without the interface", QStringLiteral(NOT_HARBORMATE), ownerOnly | readable, ownerOnly | readable,
         QStringLiteral("Harbormate isn't loaded: its principal class isn't a HarbormatePlugin")},
        {"missing", QString(), ownerOnly | readable, ownerOnly, QStringLiteral("Harbormate isn't loaded: no bundle at ")},
        {"in a group-writable folder", QStringLiteral(TEST_HARBORMATE), ownerOnly | readable | QFileDevice::WriteGroup,
         ownerOnly | readable, QStringLiteral("may be written by others")},
        {"writable by anyone", QStringLiteral(TEST_HARBORMATE), ownerOnly | readable,
         ownerOnly | readable | QFileDevice::WriteOther, QStringLiteral("may be written by others")},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        runtime::test::LogCapture log;
        QTemporaryDir root;
        EXPECT_FALSE(loadHarbormate(plugIns(root, row.plugin, row.folder, row.file)));
        EXPECT_EQ(log.count(row.line), 1);
        EXPECT_EQ(log.count(QStringLiteral("Harbormate loaded")), 0);
    }
    runtime::test::LogCapture log;
    EXPECT_FALSE(loadHarbormate(QStringLiteral("/nonexistent/PlugIns")));
    EXPECT_EQ(log.count(QStringLiteral("Harbormate isn't loaded: the app has no PlugIns folder")), 1);
}

TEST(HarbormateTest, WithoutThePluginTheFileManagerShowsTheFile)
{
    QStringList asked;
    FinderReveal reveal(nullptr, [&](const QStringList& paths) {
        asked += paths;
        return true;
    });
    reveal.reveal(QUrl::fromLocalFile(QStringLiteral("/home/me/Videos/Intro.mp4")));
    // Not a file: nothing is shown.
    reveal.reveal(QUrl(QStringLiteral("https://example.com/Intro.mp4")));
    EXPECT_EQ(asked, QStringList{QStringLiteral("/home/me/Videos/Intro.mp4")});
}

// With no file manager to show it, the user is told where the file is, with the plug-in
// or without; a shown file says nothing more.
TEST(HarbormateTest, AFileNoFileManagerShowedIsSaidWithItsFolder)
{
    struct Finder final : FinderSelecting {
        int asked = 0;
        void showInFinder(const QList<QUrl>&) override { ++asked; }
    };
    const struct {
        const char* name;
        bool plugin;
        bool fileManager;
        bool told;
    } cases[] = {
        {"the file manager showed it", false, true, false},
        {"no file manager answered", false, false, true},
        {"the plug-in with a file manager", true, true, false},
        {"the plug-in with none", true, false, true},
    };
    const QUrl file = QUrl::fromLocalFile(QStringLiteral("/home/me/Videos/Intro.mp4"));
    for (const auto& c : cases) {
        auto finder = std::make_shared<Finder>();
        std::vector<QUrl> told;
        FinderReveal reveal(c.plugin ? finder : nullptr, [&](const QStringList&) { return c.fileManager; });
        reveal.canShow = [&] { return c.fileManager; };
        reveal.onNotShown = [&](const QUrl& shown) { told.push_back(shown); };
        reveal.reveal(file);
        EXPECT_EQ(told, c.told ? std::vector<QUrl>{file} : std::vector<QUrl>{}) << c.name;
        EXPECT_EQ(finder->asked, c.plugin && c.fileManager ? 1 : 0) << c.name;
    }
    EXPECT_EQ(savedFileNotShownText(file), QStringLiteral("No file manager opened. The file is in /home/me/Videos."));
}
