// The desktop's look and accessibility settings: what the portal's values mean, and the
// follower against a settings portal of the test's own on a private session bus (a dark
// desktop at start, a change while a window shows, no portal at all).
#include "platform/ui/desktop/DesktopSettings.h"

#include "platform/secrets/testing/PrivateKeyring.h"
#include "platform/ui/Color.h"
#include "platform/ui/View.h"
#include "platform/ui/testing/WidgetTesting.h"
#include "platform/ui/testing/portal/FakeDesktopPortal.h"

#include <QDBusArgument>
#include <QDBusVariant>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using ui::ContentSizeCategory;
using ui::DesktopSettings;
using ui::DesktopValues;
using ui::SystemSettings;

// Settings portals group their keys under namespaces. The first here is the one desktops share;
// the others belong to GNOME or KDE alone. They are matched as plain text, so a typo in one would
// make its cases say nothing, and the cases that expect no change would still pass.
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kGnome = QStringLiteral("org.gnome.desktop.interface");
const QString kGnomeAccessibility = QStringLiteral("org.gnome.desktop.a11y.interface");
const QString kKdeGeneral = QStringLiteral("org.kde.kdeglobals.General");
const QString kKde = QStringLiteral("org.kde.kdeglobals.KDE");

// One setting as a portal states it. The type inside the variant matters as much as the number:
// 1u, 1 and the text "1" are three different inputs to the cases below.
struct Said {
    QString space;
    QString key;
    QVariant value;
};

// Feeds the settings in the order given to an empty DesktopValues, then lays the result over
// `start`. What take() returns is dropped on purpose, since some cases hand in values that cannot
// be read and judge them by the outcome alone. A trait nobody spoke of keeps what `start` had.
SystemSettings settingsFrom(const std::vector<Said>& said, SystemSettings start = {})
{
    DesktopValues values;
    for (const auto& one : said)
        values.take(one.space, one.key, one.value);
    return values.applied(start);
}

// Each desktop's way of saying dark, higher contrast, less motion and larger text, and
// values of the wrong kind, which say nothing.
TEST(DesktopValues, EachDesktopsSettingsBecomeTheTraitSettings)
{
    // Input first, then the expected traits in the order dark, contrast, reduced motion, text
    // size. The defaults are the traits of a desktop that says nothing, so a case that gives input
    // alone claims that the input changes nothing.
    struct Case {
        const char* name;
        std::vector<Said> said;
        bool dark = false;
        bool contrast = false;
        bool reduceMotion = false;
        ContentSizeCategory textSize = ContentSizeCategory::large;
    };
    // Two things are easy to misread here. KDE's font is Qt's own font text: the field after the
    // family is the size in points, the next one the size in pixels, and -1 marks the one not
    // used. So 15 points and 20 pixels (15 points at 96 dots per inch) both land on the size GNOME
    // reaches with a factor of 1.5. Where the common namespace and GNOME's disagree, the common
    // one decides: its 2u beats "prefer-dark" although GNOME's value is taken later.
    const Case cases[] = {
        {"nothing said", {}},
        {"prefer dark", {{kAppearance, "color-scheme", 1u}}, true},
        {"prefer light", {{kAppearance, "color-scheme", 2u}}},
        {"no preference", {{kAppearance, "color-scheme", 0u}}},
        {"an unknown scheme is no preference", {{kAppearance, "color-scheme", 7u}}},
        {"a signed scheme", {{kAppearance, "color-scheme", 1}}, true},
        {"a scheme in text says nothing", {{kAppearance, "color-scheme", QStringLiteral("1")}}},
        {"GNOME's own dark where the portal is older", {{kGnome, "color-scheme", QStringLiteral("prefer-dark")}}, true},
        {"the common key speaks over GNOME's",
         {{kAppearance, "color-scheme", 2u}, {kGnome, "color-scheme", QStringLiteral("prefer-dark")}}},
        {"higher contrast", {{kAppearance, "contrast", 1u}}, false, true},
        {"GNOME's high contrast", {{kGnomeAccessibility, "high-contrast", true}}, false, true},
        {"GNOME's high contrast off", {{kGnomeAccessibility, "high-contrast", false}}},
        {"reduced motion", {{kAppearance, "reduced-motion", 1u}}, false, false, true},
        {"GNOME's animations off", {{kGnome, "enable-animations", false}}, false, false, true},
        {"GNOME's animations on", {{kGnome, "enable-animations", true}}},
        {"animations as a number say nothing", {{kGnome, "enable-animations", 0u}}},
        {"KDE's animations off", {{kKde, "AnimationDurationFactor", QStringLiteral("0")}}, false, false, true},
        {"KDE's animations slower", {{kKde, "AnimationDurationFactor", QStringLiteral("0.5")}}},
        {"GNOME's Large Text", {{kGnome, "text-scaling-factor", 1.25}}, false, false, false,
         ContentSizeCategory::extraExtraLarge},
        {"GNOME at one and a half", {{kGnome, "text-scaling-factor", 1.5}}, false, false, false,
         ContentSizeCategory::accessibilityMedium},
        {"GNOME smaller", {{kGnome, "text-scaling-factor", 0.8}}, false, false, false, ContentSizeCategory::extraSmall},
        {"a scale that is not a number", {{kGnome, "text-scaling-factor", std::numeric_limits<double>::quiet_NaN()}}},
        {"a negative scale", {{kGnome, "text-scaling-factor", -2.0}}},
        {"KDE's 15 point font",
         {{kKdeGeneral, "font", QStringLiteral("Noto Sans,15,-1,5,400,0,0,0,0,0,0,0,0,0,0,1")}},
         false, false, false, ContentSizeCategory::accessibilityMedium},
        {"KDE's font in pixels", {{kKdeGeneral, "font", QStringLiteral("Noto Sans,-1,20,5,50,0,0,0,0,0")}}, false,
         false, false, ContentSizeCategory::accessibilityMedium},
        {"KDE's font without a size", {{kKdeGeneral, "font", QStringLiteral("Noto Sans")}}},
        {"GNOME's scale speaks over KDE's font",
         {{kKdeGeneral, "font", QStringLiteral("Noto Sans,20,-1,5,50,0,0,0,0,0")}, {kGnome, "text-scaling-factor", 1.0}}},
        {"a dark, large GNOME desktop",
         {{kAppearance, "color-scheme", 1u}, {kGnome, "text-scaling-factor", 1.5}, {kGnome, "enable-animations", false},
          {kAppearance, "contrast", 1u}},
         true, true, true, ContentSizeCategory::accessibilityMedium},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SystemSettings settings = settingsFrom(c.said);
        // All four traits are compared in every case, so a setting that spills into a trait it has
        // no say in fails as well, such as a contrast value that also turns the look dark.
        EXPECT_EQ(settings.darkAppearance, c.dark);
        EXPECT_EQ(settings.increaseContrast, c.contrast);
        EXPECT_EQ(settings.reduceMotion, c.reduceMotion);
        EXPECT_EQ(settings.textSize, c.textSize);
    }
}

// A later value replaces an earlier one, and one that cannot be read forgets it: the
// desktop no longer says. On/Off Labels are no desktop's and stay.
TEST(DesktopValues, ALaterValueReplacesAndAnUnreadableOneForgets)
{
    DesktopValues values;
    // take() answers whether it knows the setting. It needs the namespace and the key together:
    // "color-scheme" counts under the common namespace and is refused under org.example, and a
    // theme whose name ends in "-dark" is not taken as a wish for dark.
    EXPECT_TRUE(values.take(kAppearance, QStringLiteral("color-scheme"), 1u));
    EXPECT_TRUE(values.take(kGnome, QStringLiteral("text-scaling-factor"), 2.0));
    EXPECT_FALSE(values.take(kGnome, QStringLiteral("gtk-theme"), QStringLiteral("Adwaita-dark")));
    EXPECT_FALSE(values.take(QStringLiteral("org.example"), QStringLiteral("color-scheme"), 1u));
    // Plays the settings a store already held before the desktop spoke.
    SystemSettings start;
    start.onOffSwitchLabels = true;
    start.darkAppearance = true;
    EXPECT_TRUE(values.applied(start).darkAppearance);
    EXPECT_EQ(values.applied(start).textSize, ContentSizeCategory::accessibilityLarge);
    EXPECT_TRUE(values.applied(start).onOffSwitchLabels);

    values.take(kAppearance, QStringLiteral("color-scheme"), 2u);
    // An empty variant stands for a value that cannot be read. It must drop the 2.0 taken before,
    // so the text size falls back to the `large` of `start` and does not stay at
    // accessibilityLarge.
    values.take(kGnome, QStringLiteral("text-scaling-factor"), QVariant());
    EXPECT_FALSE(values.applied(start).darkAppearance) << "the desktop's light wins over the store's dark";
    EXPECT_EQ(values.applied(start).textSize, ContentSizeCategory::large);
}

// The scale table's fixed points, and its order: a larger scale never gives smaller text.
TEST(DesktopValues, TheTextScaleMapsOntoTheTextSizesInOrder)
{
    // The category's enumerators are compared with less-than and greater-than here and in the loop
    // below, so their declared order has to run from the smallest text to the largest.
    EXPECT_EQ(ui::contentSizeCategory(1.0), ContentSizeCategory::large);
    EXPECT_GT(ui::contentSizeCategory(1.25), ContentSizeCategory::large);
    EXPECT_LT(ui::contentSizeCategory(1.25), ContentSizeCategory::accessibilityMedium);
    EXPECT_GE(ui::contentSizeCategory(1.5), ContentSizeCategory::accessibilityMedium);
    EXPECT_EQ(ui::contentSizeCategory(0.5), ContentSizeCategory::extraSmall);
    EXPECT_EQ(ui::contentSizeCategory(3.0), ContentSizeCategory::accessibilityExtraExtraExtraLarge);
    // Zero, negative, infinite and NaN factors are no scale at all. They give the default size and
    // are not clamped: infinity must not end up as the largest text, nor -1 as the smallest.
    for (const double odd : {0.0, -1.0, std::numeric_limits<double>::infinity(), std::nan("")})
        EXPECT_EQ(ui::contentSizeCategory(odd), ContentSizeCategory::large) << odd;
    ContentSizeCategory before = ContentSizeCategory::extraSmall;
    // Counts in whole hundredths and divides, so that rounding errors do not add up over the 251
    // steps from 0.5 to 3.0. Neighbouring factors may share a size, hence "not smaller" and not
    // "larger".
    for (int hundredths = 50; hundredths <= 300; ++hundredths) {
        const ContentSizeCategory now = ui::contentSizeCategory(hundredths / 100.0);
        EXPECT_GE(now, before) << hundredths;
        before = now;
    }
}

// A value as the bus hands it over: the portal's variants taken off, a few deep at most;
// containers are no setting.
TEST(DesktopValues, BusValuesAreUnwrappedAFewVariantsDeep)
{
    QVariant wrapped = QVariant::fromValue(QDBusVariant(1u));
    EXPECT_EQ(ui::plainDesktopValue(wrapped), QVariant(1u));
    wrapped = QVariant::fromValue(QDBusVariant(wrapped));
    EXPECT_EQ(ui::plainDesktopValue(wrapped), QVariant(1u)) << "the old Read's two layers";
    // Four more layers on top of two make six, which is deeper than the unwrapping goes. The
    // result is then an invalid variant, which take() treats as a value that cannot be read.
    for (int layer = 0; layer < 4; ++layer)
        wrapped = QVariant::fromValue(QDBusVariant(wrapped));
    EXPECT_FALSE(ui::plainDesktopValue(wrapped).isValid());
    EXPECT_FALSE(ui::plainDesktopValue(QVariant::fromValue(QDBusArgument())).isValid());
    EXPECT_FALSE(ui::plainDesktopValue(QVariant(QStringList{QStringLiteral("dark")})).isValid());
    // Text has a length limit too: 600 characters are refused, while the 11 of "prefer-dark" pass
    // unchanged.
    EXPECT_FALSE(ui::plainDesktopValue(QVariant(QString(600, u'x'))).isValid());
    EXPECT_EQ(ui::plainDesktopValue(QVariant(QStringLiteral("prefer-dark"))), QVariant(QStringLiteral("prefer-dark")));
}

// MARK: Against a portal of the test's own

class DesktopPortalTest : public ::testing::Test {
protected:
    // One private bus serves the whole suite. Whether it started is only noted here; SetUp turns a
    // failure into a message for each test that needs it.
    static void SetUpTestSuite()
    {
        bus_ = new secrets::testing::PrivateKeyring;
        started_ = bus_->start();
    }
    static void TearDownTestSuite()
    {
        delete bus_;
        bus_ = nullptr;
    }
    // A fatal failure in SetUp keeps the test's body from running, so no test goes on to follow a
    // desktop on a bus that is not there.
    void SetUp() override { ASSERT_TRUE(started_) << bus_->why().toStdString(); }

    // Read from the environment at each call, so it gives the address in force at that moment.
    // Call it once the suite's bus has been started.
    static QString address() { return qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"); }

    // Starts a follower and runs the event loop until the first answer, or the lack of one, moves
    // it out of `waiting`. Before that the store still holds its old settings. The check is an
    // EXPECT because an ASSERT cannot be used in a function that returns a value; if the wait
    // fails, the follower is returned all the same and the caller's own checks show the rest.
    static std::unique_ptr<DesktopSettings> followed(std::shared_ptr<ui::SettingsStore> store)
    {
        auto desktop = DesktopSettings::follow(address(), std::move(store));
        EXPECT_TRUE(ui::test::runUntil([&] { return desktop->state() != DesktopSettings::State::waiting; }));
        return desktop;
    }

private:
    static inline secrets::testing::PrivateKeyring* bus_ = nullptr;
    static inline bool started_ = false;
};

// A new user's desktop set to dark, large text and no animations: the first answer gives
// the dark look at the larger size with Reduce Motion.
TEST_F(DesktopPortalTest, ADarkLargeTextDesktopIsFollowedFromTheFirstAnswer)
{
    // The portal has to be serving before the follower starts, or the first answer would be "no
    // portal". The accent colour, the font name and the whole sound namespace are noise that the
    // follower must pass over without losing the settings around it.
    ui::testing::FakeDesktopPortal portal(
        address(), {.values = {{kAppearance, {{"color-scheme", 1u}, {"accent-color", QVariant::fromValue(QList<double>{0.2, 0.4, 0.9})}}},
                               {kGnome, {{"text-scaling-factor", 1.5}, {"enable-animations", false},
                                         {"font-name", QStringLiteral("Cantarell 11")}}},
                               {QStringLiteral("org.gnome.desktop.sound"), {{"theme-name", QStringLiteral("x")}}}}});
    ASSERT_TRUE(portal.isServing());
    auto store = std::make_shared<ui::InMemorySettingsStore>();
    const auto desktop = followed(store);

    EXPECT_EQ(desktop->state(), DesktopSettings::State::following);
    // Both namespaces arrived with a single read.
    EXPECT_EQ(portal.reads(), 1);
    const SystemSettings settings = store->current();
    EXPECT_TRUE(settings.darkAppearance);
    EXPECT_EQ(settings.textSize, ContentSizeCategory::accessibilityMedium);
    EXPECT_TRUE(settings.reduceMotion);
    EXPECT_FALSE(settings.increaseContrast);
}

// The user switches the desktop to dark while a window shows: it turns dark at once, and
// back; larger text reaches the window's traits the same way. Once the follower is gone,
// the desktop's changes reach nothing.
TEST_F(DesktopPortalTest, AChangeOnTheDesktopSwitchesAShownWindowLive)
{
    ui::testing::FakeDesktopPortal portal(address(), {.values = {{kAppearance, {{"color-scheme", 2u}}}}});
    ASSERT_TRUE(portal.isServing());
    ui::View window;
    // The colour is resolved against the traits when the view paints, so the same background gives
    // a different pixel after the switch without being set again.
    window.setBackgroundColor(ui::lightDark(QColor(250, 250, 250), QColor(20, 20, 30)));
    ui::test::showWindow(&window, QSize(120, 80));
    // The application's own store, not one made for the test: systemSettings() and the window's
    // traits are what the checks below look at.
    auto desktop = followed(ui::settingsStore());
    EXPECT_TRUE(ui::test::isNear(ui::test::pixelAt(ui::test::render(&window), {60, 40}), QColor(250, 250, 250)));

    // The change travels over the bus and arrives through the event loop, so the test waits for
    // the setting itself before it looks at a pixel.
    portal.change(kAppearance, QStringLiteral("color-scheme"), 1u);
    ASSERT_TRUE(ui::test::runUntil([] { return ui::systemSettings().darkAppearance; }));
    EXPECT_TRUE(ui::test::isNear(ui::test::pixelAt(ui::test::render(&window), {60, 40}), QColor(20, 20, 30)));
    EXPECT_EQ(ui::traitCollection(&window).userInterfaceStyle, ui::UserInterfaceStyle::dark);

    // The portal's first answer had no GNOME namespace at all. A key that first appears as a
    // change is followed like any other.
    portal.change(kGnome, QStringLiteral("text-scaling-factor"), 1.25);
    ASSERT_TRUE(ui::test::runUntil(
        [&] { return ui::traitCollection(&window).preferredContentSizeCategory == ContentSizeCategory::extraExtraLarge; }));

    portal.change(kAppearance, QStringLiteral("color-scheme"), 0u);
    ASSERT_TRUE(ui::test::runUntil([] { return !ui::systemSettings().darkAppearance; }));
    EXPECT_TRUE(ui::test::isNear(ui::test::pixelAt(ui::test::render(&window), {60, 40}), QColor(250, 250, 250)));

    desktop.reset();
    portal.change(kAppearance, QStringLiteral("color-scheme"), 1u);
    // Nothing is supposed to happen, so there is no condition to wait for. The event loop runs for
    // a moment instead, giving a change that still got through the chance to show.
    ui::test::drainEvents(10);
    EXPECT_FALSE(ui::systemSettings().darkAppearance);
}

// No session bus, no portal on it, or a portal too old to have settings: the store keeps
// what it held, however long the desktop stays silent.
TEST_F(DesktopPortalTest, WithoutAPortalTheSettingsKeepWhatTheyHeld)
{
    // Both values differ from the defaults, so a follower that wrote empty settings into the store
    // would be caught by the comparison at the end.
    SystemSettings held;
    held.darkAppearance = true;
    held.textSize = ContentSizeCategory::extraLarge;
    struct Case {
        const char* name;
        bool portal;
        bool withoutSettings;
        QString address;
    } const cases[] = {
        {"no session bus", false, false, QStringLiteral("unix:path=/nonexistent/tovo-bus")},
        {"no portal", false, false, address()},
        {"an old portal", true, true, address()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared ahead of the follower so that it is destroyed after it. The old portal does
        // hold a light colour scheme: had the follower got hold of it, the dark look in `held`
        // would be gone.
        std::unique_ptr<ui::testing::FakeDesktopPortal> portal;
        if (c.portal) {
            portal = std::make_unique<ui::testing::FakeDesktopPortal>(
                address(), ui::testing::FakeDesktopPortal::Options{.values = {{kAppearance, {{"color-scheme", 2u}}}},
                                                                   .withoutSettings = c.withoutSettings});
            ASSERT_TRUE(portal->isServing());
        }
        auto store = std::make_shared<ui::InMemorySettingsStore>(held);
        auto desktop = DesktopSettings::follow(c.address, store);
        ASSERT_TRUE(ui::test::runUntil([&] { return desktop->state() != DesktopSettings::State::waiting; }));
        EXPECT_EQ(desktop->state(), DesktopSettings::State::unavailable);
        EXPECT_EQ(store->current(), held);
    }
}

} // namespace
