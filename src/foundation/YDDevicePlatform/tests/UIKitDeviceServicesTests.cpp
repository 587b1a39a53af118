#include "foundation/YDDevicePlatform/UIKitDeviceServices.h"
#include "platform/runtime/testing/EventLoop.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace YDDevicePlatform;
using YDPlatformInterface::DeviceBatteryReading;

namespace {

void writeFile(const QString& path, const QByteArray& contents)
{
    // Creates the supply's folder on its first attribute; opening a file for writing does not make
    // missing folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The added newline matches how sysfs ends an attribute, so the provider has to trim before it
    // compares or converts the text.
    file.write(contents + "\n");
}

// A power-supply folder as the kernel lays it out: one folder per supply.
void supply(const QString& root, const QString& name, std::map<QByteArray, QByteArray> attributes)
{
    for (const auto& [attribute, value] : attributes)
        writeFile(root + "/" + name + "/" + attribute, value);
}

} // namespace

TEST(UIKitDeviceInfoProvider, ReadsTheFirstSystemBattery)
{
    // An attribute left out of a case has no file at all. "Charging without a level" thus reads an
    // empty capacity, which is no number and gives no level, whereas "Not charging" is a status
    // the provider does not map, so the state is unknown beside a level of 80 / 100 = 0.8.
    const struct {
        const char* name;
        std::function<void(const QString&)> lay;
        DeviceBatteryReading expected;
    } cases[] = {
        {"no power supplies", [](const QString&) {}, {"unknown", std::nullopt}},
        {"mains only", [](const QString& r) { supply(r, "AC", {{"type", "Mains"}, {"online", "1"}}); },
         {"unknown", std::nullopt}},
        {"discharging",
         [](const QString& r) { supply(r, "BAT0", {{"type", "Battery"}, {"status", "Discharging"}, {"capacity", "57"}}); },
         {"unplugged", 0.57}},
        {"full", [](const QString& r) { supply(r, "BAT0", {{"type", "Battery"}, {"status", "Full"}, {"capacity", "100"}}); },
         {"full", 1.0}},
        {"charging without a level", [](const QString& r) { supply(r, "BAT1", {{"type", "Battery"}, {"status", "Charging"}}); },
         {"charging", std::nullopt}},
        {"held at a charge threshold",
         [](const QString& r) { supply(r, "BAT0", {{"type", "Battery"}, {"status", "Not charging"}, {"capacity", "80"}}); },
         {"unknown", 0.8}},
        {"a mouse's battery is not the machine's",
         [](const QString& r) {
             supply(r, "hidpp_battery_0", {{"type", "Battery"}, {"scope", "Device"}, {"status", "Discharging"}, {"capacity", "5"}});
             supply(r, "BAT0", {{"type", "Battery"}, {"status", "Charging"}, {"capacity", "40"}});
         },
         {"charging", 0.4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, removed at the end of the iteration, so one case's supplies
        // cannot appear in the next.
        QTemporaryDir root;
        c.lay(root.path());
        const UIKitDeviceInfoProvider provider(std::make_shared<defaults::InMemoryStore>(), root.path());
        EXPECT_EQ(provider.currentBattery(), c.expected);
    }
}

TEST(UIKitDeviceInfoProvider, KeepsOneVendorIdentifierAndReplacesAnUnreadableOne)
{
    auto store = std::make_shared<defaults::InMemoryStore>();
    // The identifier depends only on the store, so the power-supply folder need not exist.
    const UIKitDeviceInfoProvider provider(store, "/nonexistent");
    const auto first = provider.identifierForVendor();
    ASSERT_TRUE(first);
    EXPECT_EQ(provider.identifierForVendor(), first);
    EXPECT_EQ(store->value<QString>(UIKitDeviceInfoProvider::identifierForVendorKey),
              first->toString(QUuid::WithoutBraces));

    // Overwrites the entry with text that parses to a null UUID. The provider must then make a new
    // identifier and store it, which the repeated call below confirms by getting the same one
    // back.
    store->set(UIKitDeviceInfoProvider::identifierForVendorKey, "not a uuid");
    const auto replaced = provider.identifierForVendor();
    EXPECT_NE(replaced, first);
    EXPECT_EQ(provider.identifierForVendor(), replaced);
}

TEST(UIKitDeviceInfoProvider, TheHardwareIdentifierIsTheMachineFieldAsText)
{
    EXPECT_EQ(hardwareIdentifierFromMachineField("x86_64"), "x86_64");
    // Neither byte can occur in UTF-8, so decoding reports an error and the fallback is returned
    // in place of replacement characters.
    EXPECT_EQ(hardwareIdentifierFromMachineField("\xff\xfe"), "unknown");
    EXPECT_FALSE(UIKitDeviceInfoProvider(std::make_shared<defaults::InMemoryStore>(), "").hardwareIdentifier().isEmpty());
}

TEST(UIKitURLOpener, OpensLinksAndOnlySettingsURLsThatParse)
{
    // The number is how many links openApplicationSettings() should open. The empty string is
    // refused before its URL matters, the unclosed bracket makes an invalid host, and
    // "settings:notifications" passes because it parses and has a scheme.
    for (const auto& [settings, expected] : std::vector<std::pair<QString, int>>{
             {"", 0}, {"::not a url", 0}, {"http://[::1", 0}, {"settings:notifications", 1}}) {
        SCOPED_TRACE(settings.toStdString());
        std::vector<QUrl> opened;
        UIKitURLOpener opener([&](const QUrl& url) { opened.push_back(url); }, settings);
        opener.openApplicationSettings();
        EXPECT_EQ(static_cast<int>(opened.size()), expected);
        // A plain link goes through whatever the settings string is, so the list has a last
        // element even where the settings call opened nothing.
        opener.open(QUrl("https://example.com/help"));
        EXPECT_EQ(opened.back(), QUrl("https://example.com/help"));
    }
    EXPECT_TRUE(UIKitURLOpener::applicationSettingsURLString().isEmpty());
}

TEST(UIKitDeviceServices, RegistrationIsQueuedAndTheReviewPromptIsUnavailable)
{
    int registrations = 0;
    UIKitRemoteNotificationRegistrar registrar([&] { ++registrations; });
    registrar.registerForRemoteNotifications();
    // Compared before the events are drained: a registrar that called its function directly would
    // already show 1 here.
    EXPECT_EQ(registrations, 0) << "never inline";
    runtime::test::drainEvents();
    EXPECT_EQ(registrations, 1);

    EXPECT_FALSE(UIKitAppReviewPrompter().requestReview());
    TextInputPrewarmer().prewarmTextInput();
}
