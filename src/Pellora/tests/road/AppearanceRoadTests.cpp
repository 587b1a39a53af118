// The desktop's look followed by the real `pellora`, driven over its test driver with a
// settings portal of the test's own on the private session bus: a new user whose desktop
// prefers dark with large text sees the dark look at the larger size from the first
// screen, its menu bar dark too, and the window turns light at the default size the
// moment the desktop changes.

#include "Pellora/tests/road/RoadWalk.h"
#include "platform/secrets/testing/PrivateKeyring.h"
#include "platform/ui/testing/portal/FakeDesktopPortal.h"

#include <QElapsedTimer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

using Pellora::testing::RoadFailed;
using Pellora::testing::RoadWalk;

const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kGnome = QStringLiteral("org.gnome.desktop.interface");

// The main window's picture now, and how far down the sign-in button stands in its
// centred column: the larger the text above it, the lower.
struct Seen {
    QImage window;
    int buttonTop = 0;
};

Seen look(RoadWalk& walk, const std::string& name)
{
    Seen seen;
    const json::Json shot = walk.must({{"command", "screenshot"}, {"name", name}});
    for (const auto& file : shot["files"])
        if (seen.window.isNull())
            seen.window.load(QString::fromStdString(file["file"].get<std::string>()));
    const json::Json found = walk.must({{"command", "find"}, {"identifier", "macWelcome.signIn"}});
    seen.buttonTop = found["view"]["frame"][1].get<int>();
    return seen;
}

// How light the window's own background is, away from every control and below the menu
// bar.
int lightness(const QImage& window) { return window.isNull() ? -1 : QColor(window.pixel(40, 120)).lightness(); }
// How light the menu bar is, right of its menus' titles: it follows the look too.
int menuBarLightness(const QImage& window)
{
    return window.isNull() ? -1 : QColor(window.pixel(window.width() - 20, 8)).lightness();
}

TEST(AppearanceRoad, ADarkLargeTextDesktopIsFollowedFromTheFirstScreenAndLiveAfter)
{
    secrets::testing::PrivateKeyring keyring;
    ASSERT_TRUE(keyring.start()) << keyring.why().toStdString();
    ui::testing::FakeDesktopPortal portal(qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"),
                                          {.values = {{kAppearance, {{"color-scheme", 1u}}},
                                                      {kGnome, {{"text-scaling-factor", 1.5}, {"enable-animations", true}}}}});
    ASSERT_TRUE(portal.isServing());
    const QString artifacts = Pellora::testing::freshRoadArtifacts(QStringLiteral(APPEARANCE_ROAD_ARTIFACTS),
                                                                   QStringLiteral("appearance-road"));
    try {
        RoadWalk walk(artifacts, {.onboarded = false});
        walk.waitFor("macWelcome.signIn");
        const Seen atStart = look(walk, "01-dark-large-at-start");
        EXPECT_EQ(portal.reads(), 1);
        EXPECT_LT(lightness(atStart.window), 60) << "the dark look from the first screen";
        EXPECT_LT(menuBarLightness(atStart.window), 60) << "the menu bar in the dark look";

        portal.change(kAppearance, QStringLiteral("color-scheme"), 2u);
        portal.change(kGnome, QStringLiteral("text-scaling-factor"), 1.0);
        Seen after;
        for (QElapsedTimer waited; !waited.isValid() || waited.elapsed() < 30'000;) {
            if (!waited.isValid())
                waited.start();
            after = look(walk, "02-light-default-after-the-change");
            if (lightness(after.window) > 200 && menuBarLightness(after.window) > 200 && after.buttonTop < atStart.buttonTop)
                break;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        }
        EXPECT_GT(lightness(after.window), 200) << "the light look, without a restart";
        EXPECT_GT(menuBarLightness(after.window), 200) << "the menu bar in the light look";
        EXPECT_LT(after.buttonTop, atStart.buttonTop) << "the default text size, without a restart";
    } catch (const RoadFailed& failure) {
        FAIL() << failure.what();
    }
}

} // namespace
