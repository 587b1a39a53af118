// Where the sign-in window's engine is found, and what is said when it cannot be loaded.
#include "platform/runtime/testing/LogCapture.h"
#include "platform/webauth/AuthenticationWindow.h"
#include "platform/webauth/EngineModule.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using webauth::AuthenticationWindow;
using webauth::EngineModule;

const QString kBuiltModule = QStringLiteral(TOVO_WEBAUTH_ENGINE_MODULE);

void link(const QString& target, const QString& at)
{
    ASSERT_TRUE(QFile::link(target, at)) << at.toStdString();
}

void write(const QString& path, QFileDevice::Permissions permissions)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a library\n");
    file.close();
    ASSERT_TRUE(QFile::setPermissions(path, permissions));
}

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

TEST(EngineModule, TheBuiltModuleIsFoundInThePlugInsFolderBesideTheProgram)
{
    EXPECT_EQ(EngineModule::folder(), QDir(QCoreApplication::applicationDirPath()).filePath("PlugIns"));
    const EngineModule::Loaded loaded = EngineModule::load();
    ASSERT_NE(loaded.plugin, nullptr) << loaded.error.toStdString();
    EXPECT_TRUE(loaded.error.isEmpty());
    EXPECT_NE(loaded.plugin->makeWindow(), nullptr);
}

TEST(EngineModule, LoadsOnlyTheEnginesOwnModuleFromAFolderOnlyItsOwnerMayWrite)
{
    const struct {
        const char* name;
        std::function<void(const QString& folder, const QString& module, const QString& elsewhere)> arrange;
        const char* error; // a part of the error; null: loaded
    } rows[] = {
        {"a link to the built module", [](auto&, auto& module, auto&) { link(kBuiltModule, module); }, nullptr},
        {"no folder", [](auto& folder, auto&, auto&) { QDir(folder).removeRecursively(); }, "there is no folder"},
        {"no module in the folder", [](auto&, auto&, auto&) {}, "libtovo-webauth-engine.so is missing"},
        {"a link that names nothing",
         [](auto&, auto& module, auto& elsewhere) { link(elsewhere + "/gone.so", module); }, "is missing"},
        {"a folder in the module's place", [](auto&, auto& module, auto&) { QDir().mkpath(module); }, "is not a file"},
        {"a file that is no library", [](auto&, auto& module, auto&) { write(module, kOwnerOnly); },
         "The web sign-in's engine isn't loaded: "},
        {"a Qt plug-in of another kind",
         [](auto&, auto& module, auto&) {
             link(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms/libqoffscreen.so", module);
         },
         "is not the web engine's module"},
        {"a module its group may write",
         [](auto&, auto& module, auto&) { write(module, kOwnerOnly | QFileDevice::WriteGroup); },
         "may be written by others"},
        {"a module anyone may write",
         [](auto&, auto& module, auto&) { write(module, kOwnerOnly | QFileDevice::WriteOther); },
         "may be written by others"},
        {"a folder anyone may write",
         [](auto& folder, auto& module, auto&) {
             link(kBuiltModule, module);
             QFile::setPermissions(folder, QFile::permissions(folder) | QFileDevice::WriteOther);
         },
         "may be written by others"},
        {"a link to a file in a folder anyone may write",
         [](auto&, auto& module, auto& elsewhere) {
             write(elsewhere + "/engine.so", kOwnerOnly);
             QFile::setPermissions(elsewhere, QFile::permissions(elsewhere) | QFileDevice::WriteOther);
             link(elsewhere + "/engine.so", module);
         },
         "may be written by others"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        const QString folder = root.filePath("PlugIns");
        const QString elsewhere = root.filePath("elsewhere");
        ASSERT_TRUE(QDir().mkpath(folder) && QDir().mkpath(elsewhere));
        const QString module = QDir(folder).filePath(EngineModule::fileName);
        row.arrange(folder, module, elsewhere);

        const EngineModule::Loaded loaded = EngineModule::load(folder);
        if (!row.error) {
            EXPECT_NE(loaded.plugin, nullptr) << loaded.error.toStdString();
            EXPECT_TRUE(loaded.error.isEmpty());
            continue;
        }
        EXPECT_EQ(loaded.plugin, nullptr);
        EXPECT_TRUE(loaded.error.startsWith("The web sign-in's engine isn't loaded: ")) << loaded.error.toStdString();
        EXPECT_TRUE(loaded.error.contains(QString::fromUtf8(row.error))) << loaded.error.toStdString();
        EXPECT_GT(loaded.error.size(), QStringLiteral("The web sign-in's engine isn't loaded: ").size());
    }
}

// Puts the program's own module aside while it lives.
class ModuleAside {
public:
    ModuleAside() : path_(QDir(EngineModule::folder()).filePath(EngineModule::fileName)) { moved_ = QFile::rename(path_, aside()); }
    ~ModuleAside()
    {
        if (moved_)
            QFile::rename(aside(), path_);
    }
    bool moved() const { return moved_; }

private:
    QString aside() const { return path_ + ".aside"; }
    const QString path_;
    bool moved_ = false;
};

TEST(EngineModule, WithoutItsModuleASignInPageIsUnavailableAndTheLogSaysWhy)
{
    std::optional<AuthenticationWindow::Result> result;
    int results = 0;
    {
        ModuleAside aside;
        ASSERT_TRUE(aside.moved());
        runtime::test::LogCapture log;
        AuthenticationWindow window;
        window.start(QUrl("https://127.0.0.1/start"), {QStringLiteral("127.0.0.1"), QStringLiteral("/done")}, {}, nullptr,
                     [&](AuthenticationWindow::Result r) {
                         result = std::move(r);
                         ++results;
                     });
        ASSERT_TRUE(result.has_value()) << "told at once: nothing is waited for";
        EXPECT_EQ(result->end, AuthenticationWindow::Result::End::unavailable);
        EXPECT_EQ(log.count("libtovo-webauth-engine.so is missing"), 1) << log.lines().join('\n').toStdString();
        for (QWidget* widget : QApplication::topLevelWidgets())
            EXPECT_FALSE(widget->objectName() == AuthenticationWindow::objectName && widget->isVisible());
    }
    EXPECT_EQ(results, 1) << "the window going reports nothing more";

    // Once the module is back, the next window finds it.
    const EngineModule::Loaded loaded = EngineModule::load();
    EXPECT_NE(loaded.plugin, nullptr) << loaded.error.toStdString();
}

} // namespace
