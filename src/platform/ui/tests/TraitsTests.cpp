/*
 * Tests run view trees, system settings and drawn pixels through the trait system and check what a
 * view resolves, when its handlers run and what gets repainted. Traits come from the settings,
 * then from overrides and caps on the ancestors, so most tests build a small parent chain, change
 * one link and read the leaf again. Settings are shared by the whole process, so a change made
 * through them reaches each tree alive at that moment. Handlers capture locals by reference, which
 * ties their use to the scope of the test body. The last tests cover dynamic colours, which
 * resolve against a trait collection, and property observation, which needs no widgets.
 */
#include "platform/ui/Color.h"
#include "platform/ui/Traits.h"
#include "platform/ui/View.h"
#include "platform/ui/parts/Observation.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QApplication>
#include <QMenuBar>
#include <QPainter>
#include <QWidget>
#include <tuple>
#include <functional>
#include <initializer_list>
#include <vector>
#include <gtest/gtest.h>

namespace {

using ui::TraitCollection;
using ui::UserInterfaceStyle;

TEST(TraitsTest, ViewTraitsFollowSettingsAndTheNearestOverride)
{
    // The window lives on the stack and owns its descendants through Qt parenting, so the raw
    // pointers below need no delete.
    ui::View window;
    auto* middle = new ui::View(&window);
    auto* leaf = new ui::View(middle);
    EXPECT_EQ(ui::traitCollection(leaf).userInterfaceStyle, UserInterfaceStyle::light);

    ui::updateSystemSettings([](ui::SystemSettings& s) { s.darkAppearance = true; });
    EXPECT_EQ(ui::traitCollection(leaf).userInterfaceStyle, UserInterfaceStyle::dark);

    // The settings are dark by now, so a light result can only come from the override, found two
    // levels above the leaf.
    ui::setOverrideUserInterfaceStyle(&window, UserInterfaceStyle::light);
    EXPECT_EQ(ui::traitCollection(leaf).userInterfaceStyle, UserInterfaceStyle::light);
    // The nearest override wins: the leaf meets middle's dark before the window's light. The
    // window itself stays light, because an override reaches down the tree and not up.
    ui::setOverrideUserInterfaceStyle(middle, UserInterfaceStyle::dark);
    EXPECT_EQ(ui::traitCollection(leaf).userInterfaceStyle, UserInterfaceStyle::dark);
    EXPECT_EQ(ui::traitCollection(&window).userInterfaceStyle, UserInterfaceStyle::light);
}

TEST(TraitsTest, RegisteredHandlersRunOnlyForTheirTraits)
{
    ui::View window;
    auto* view = new ui::View(&window);
    int styleCalls = 0, sizeCalls = 0;
    // Holds a copy of the collection passed as the state before the change, so it can be checked
    // after the handler has returned.
    TraitCollection previous;
    ui::registerForTraitChanges(view, ui::Trait::userInterfaceStyle, [&](QWidget*, const TraitCollection& before) {
        ++styleCalls;
        previous = before;
    });
    ui::registerForTraitChanges(view, ui::Trait::preferredContentSizeCategory,
                                [&](QWidget*, const TraitCollection&) { ++sizeCalls; });

    ui::updateSystemSettings([](ui::SystemSettings& s) { s.darkAppearance = true; });
    EXPECT_EQ(styleCalls, 1);
    EXPECT_EQ(previous.userInterfaceStyle, UserInterfaceStyle::light);
    EXPECT_EQ(sizeCalls, 0);

    // The text size moves alone here, so the style count has to stay at 1 while the size count
    // goes from 0 to 1.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::extraLarge; });
    EXPECT_EQ(styleCalls, 1);
    EXPECT_EQ(sizeCalls, 1);

    // An override that changes nothing visible calls nothing; one that does, calls.
    ui::setOverrideUserInterfaceStyle(&window, UserInterfaceStyle::dark);
    EXPECT_EQ(styleCalls, 1);
    // The settings are dark, so forcing light flips the resolved style and the count goes from 1
    // to 2.
    ui::setOverrideUserInterfaceStyle(&window, UserInterfaceStyle::light);
    EXPECT_EQ(styleCalls, 2);

    // Moving the view out from under the override is a change too.
    view->setParent(nullptr);
    EXPECT_EQ(styleCalls, 3);
    // Without a parent the view has no owner, so it is deleted by hand. The settings change that
    // follows would have turned it from dark to light; the count staying at 3 shows that its
    // handler went with it.
    delete view;
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.darkAppearance = false; });
    EXPECT_EQ(styleCalls, 3);
}

// Each way a view's traits can change, made after the view's traits were read once (so
// whatever was kept from that read is in play): the next read shows the change, and the
// changes that tell the view do so once.
TEST(TraitsTest, EveryChangeReachesTheNextReadOfAViewReadBefore)
{
    // A window holding a plain widget holding the view, and a dark window beside it.
    struct Tree {
        ui::View window;
        // A bare QWidget, not a ui::View, sits in the chain so that the lookup has to pass through
        // widgets that hold no trait support of their own.
        QWidget* middle = new QWidget(&window);
        ui::View* leaf = new ui::View(middle);
        ui::View dark;
        Tree()
        {
            // At 800 wide the size class equals the default one, which the first read of each case
            // relies on; the last case narrows the window to 400 to get compact.
            window.resize(800, 600);
            dark.resize(800, 600);
            ui::setOverrideUserInterfaceStyle(&dark, UserInterfaceStyle::dark);
        }
    };
    struct Case {
        const char* change;
        std::function<void(Tree&)> make;
        // Edits a default collection into the expected one. The whole collection is then compared,
        // so a trait that changed by accident fails the case too.
        std::function<void(TraitCollection&)> expect;
        // When true, the handler must have run exactly once. When false the count is not checked
        // at all, so such a case says nothing about whether the view was told.
        bool tellsTheView;
    };
    const auto dark = [](TraitCollection& t) { t.userInterfaceStyle = UserInterfaceStyle::dark; };
    const std::vector<Case> cases = {
        {"an override on an ancestor",
         [](Tree& t) { ui::setOverrideUserInterfaceStyle(&t.window, UserInterfaceStyle::dark); }, dark, true},
        {"an override on a plain ancestor",
         [](Tree& t) { ui::setOverrideUserInterfaceStyle(t.middle, UserInterfaceStyle::dark); }, dark, true},
        {"an override on the view over its ancestor's",
         [](Tree& t) {
             // Light over light settings resolves to the same style, so this step tells nobody and
             // the single call comes from the leaf's own override.
             ui::setOverrideUserInterfaceStyle(&t.window, UserInterfaceStyle::light);
             ui::setOverrideUserInterfaceStyle(t.leaf, UserInterfaceStyle::dark);
         },
         dark, true},
        {"the view moved under a dark window", [](Tree& t) { t.leaf->setParent(&t.dark); }, dark, true},
        {"its plain ancestor moved under a dark window", [](Tree& t) { t.middle->setParent(&t.dark); }, dark, false},
        {"the view made a window of its own",
         [](Tree& t) {
             // The window goes dark and the leaf is read again, so a dark value could have been
             // kept when the leaf leaves. The expected collection is light, since the override no
             // longer lies above it, and compact, since the 800-wide window no longer gives its
             // size class.
             ui::setOverrideUserInterfaceStyle(&t.window, UserInterfaceStyle::dark);
             (void)ui::traitCollection(t.leaf);
             t.leaf->setParent(nullptr);
         },
         [](TraitCollection& t) { t.horizontalSizeClass = ui::SizeClass::compact; }, false},
        {"dark appearance in the settings",
         [](Tree&) { ui::updateSystemSettings([](ui::SystemSettings& s) { s.darkAppearance = true; }); }, dark, true},
        {"increased contrast",
         [](Tree&) { ui::updateSystemSettings([](ui::SystemSettings& s) { s.increaseContrast = true; }); },
         [](TraitCollection& t) { t.accessibilityContrast = ui::AccessibilityContrast::high; }, true},
        {"the text size",
         [](Tree&) {
             ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::extraLarge; });
         },
         [](TraitCollection& t) { t.preferredContentSizeCategory = ui::ContentSizeCategory::extraLarge; }, true},
        {"the largest text size under a cap on a plain ancestor",
         [](Tree& t) {
             // The cap is set before the size is raised, so the leaf goes straight from the
             // default to accessibilityLarge and hears of one change, without ever passing through
             // the larger size.
             ui::setMaximumContentSizeCategory(t.middle, ui::ContentSizeCategory::accessibilityLarge);
             ui::updateSystemSettings(
                 [](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge; });
         },
         [](TraitCollection& t) { t.preferredContentSizeCategory = ui::ContentSizeCategory::accessibilityLarge; }, true},
        {"the view moved under a capped window",
         [](Tree& t) {
             // The leaf is not yet under this window, so the cap alone does not touch it. The move
             // then changes style and text size together, and one handler registered for both must
             // still run only once.
             ui::setMaximumContentSizeCategory(&t.dark, ui::ContentSizeCategory::small);
             t.leaf->setParent(&t.dark);
         },
         [](TraitCollection& t) {
             t.userInterfaceStyle = UserInterfaceStyle::dark;
             t.preferredContentSizeCategory = ui::ContentSizeCategory::small;
         },
         true},
        {"the view's layout direction", [](Tree& t) { t.leaf->setLayoutDirection(Qt::RightToLeft); },
         [](TraitCollection& t) { t.layoutDirection = Qt::RightToLeft; }, true},
        {"the window narrowed", [](Tree& t) { t.window.resize(400, 600); },
         [](TraitCollection& t) { t.horizontalSizeClass = ui::SizeClass::compact; }, false},
    };
    for (const Case& c : cases) {
        // Each case starts from default settings and puts the saved ones back at the end, so a
        // case that turns on dark or contrast does not colour the next.
        const ui::SystemSettings saved = ui::systemSettings();
        ui::updateSystemSettings([](ui::SystemSettings& s) { s = {}; });
        {
            // The inner scope ends the tree before the settings are restored, so that restore
            // cannot run the handler after its counter is gone.
            Tree tree;
            int told = 0;
            // One handler covers four traits joined as a mask. The horizontal size class is left
            // out, so the narrowed window is checked through the read alone.
            ui::registerForTraitChanges(tree.leaf,
                                        ui::Trait::userInterfaceStyle | ui::Trait::accessibilityContrast
                                            | ui::Trait::preferredContentSizeCategory | ui::Trait::layoutDirection,
                                        [&](QWidget*, const TraitCollection&) { ++told; });
            // This read also primes whatever is kept for the leaf; without it the later read would
            // resolve afresh and a stale value could not show up.
            EXPECT_EQ(ui::traitCollection(tree.leaf), TraitCollection{}) << c.change;
            c.make(tree);
            TraitCollection expected;
            c.expect(expected);
            EXPECT_EQ(ui::traitCollection(tree.leaf), expected) << c.change;
            if (c.tellsTheView)
                EXPECT_EQ(told, 1) << c.change;
            // A leaf made a window of its own has no parent to delete it; in the other cases one
            // of the two windows does.
            if (!tree.leaf->parentWidget())
                delete tree.leaf;
        }
        ui::updateSystemSettings([&](ui::SystemSettings& s) { s = saved; });
    }
}

// A view taken away and a new one made in its place (often at the same address) resolves
// from its own ancestors, not the old view's.
// A cap holds the text size of everything under it down, the smallest of the caps above a
// view counting; a text size below the cap, or no cap, reads as the settings say.
TEST(TraitsTest, TheSmallestCapAboveAViewHoldsItsTextSizeDown)
{
    using ui::ContentSizeCategory;
    ui::View window;
    auto* column = new ui::View(&window);
    auto* row = new ui::View(column);
    std::vector<ContentSizeCategory> told;
    ui::registerForTraitChanges(row, ui::Trait::preferredContentSizeCategory, [&](QWidget* view, const TraitCollection&) {
        // Reads the traits from inside the handler, which checks that the new value is already in
        // place when the handler runs.
        told.push_back(ui::traitCollection(view).preferredContentSizeCategory);
    });
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ContentSizeCategory::accessibilityExtraExtraExtraLarge; });
    ui::setMaximumContentSizeCategory(&window, ContentSizeCategory::accessibilityLarge);
    // This cap is looser than the window's accessibilityLarge, so the row resolves to the same
    // size and no entry is added to told. That is why four changes give three entries.
    ui::setMaximumContentSizeCategory(row, ContentSizeCategory::accessibilityExtraExtraLarge);
    EXPECT_EQ(ui::traitCollection(row).preferredContentSizeCategory, ContentSizeCategory::accessibilityLarge);
    ui::setMaximumContentSizeCategory(column, ContentSizeCategory::extraLarge);
    EXPECT_EQ(ui::traitCollection(row).preferredContentSizeCategory, ContentSizeCategory::extraLarge);
    EXPECT_EQ(told, (std::vector<ContentSizeCategory>{ContentSizeCategory::accessibilityExtraExtraExtraLarge,
                                                      ContentSizeCategory::accessibilityLarge,
                                                      ContentSizeCategory::extraLarge}));
    // The column's tighter cap applies below the column only, so the window still reads its own
    // cap.
    EXPECT_EQ(ui::traitCollection(&window).preferredContentSizeCategory, ContentSizeCategory::accessibilityLarge);

    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ContentSizeCategory::small; });
    EXPECT_EQ(ui::traitCollection(row).preferredContentSizeCategory, ContentSizeCategory::small);
    // The size is raised again before the caps go; at small, removing them would change nothing
    // that could be seen.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ContentSizeCategory::accessibilityExtraExtraExtraLarge; });
    for (QWidget* view : std::initializer_list<QWidget*>{&window, column, row})
        ui::setMaximumContentSizeCategory(view, std::nullopt);
    EXPECT_EQ(ui::traitCollection(row).preferredContentSizeCategory, ContentSizeCategory::accessibilityExtraExtraExtraLarge);
}

// A view whose own size stays lays itself out again when the text size changes, as its
// parts measure anew (a row whose title now wraps inside the same height); a cap set on a
// column lays out that column and nothing beside it.
TEST(TraitsTest, AChangeOfTextSizeLaysTheViewsItReachesOutAgain)
{
    // Counts layout passes and does nothing else in them, so the numbers depend only on what asked
    // for a layout.
    struct Counting : ui::View {
        using ui::View::View;
        int layouts = 0;
        void layoutSubviews() override { ++layouts; }
    };
    Counting window;
    auto* column = new Counting(&window);
    auto* beside = new Counting(&window);
    ui::test::showWindow(&window, QSize(300, 200));
    ui::setFrame(column, QRectF(0, 0, 100, 200));
    ui::setFrame(beside, QRectF(100, 0, 100, 200));
    // Showing the window and setting frames cause layouts of their own. They are drained first and
    // the counts taken as a baseline, so the checks below compare differences and not absolute
    // numbers.
    ui::test::drainEvents();
    const auto counts = [&] { return std::vector<int>{window.layouts, column->layouts, beside->layouts}; };
    const std::vector<int> settled = counts();

    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::extraExtraLarge; });
    ui::test::drainEvents();
    EXPECT_EQ(counts(), (std::vector<int>{settled[0] + 1, settled[1] + 1, settled[2] + 1}));

    // The text size is extraExtraLarge, so a cap of large does lower the column's size. Only its
    // count rises, from one to two above the baseline.
    ui::setMaximumContentSizeCategory(column, ui::ContentSizeCategory::large);
    ui::test::drainEvents();
    EXPECT_EQ(counts(), (std::vector<int>{settled[0] + 1, settled[1] + 2, settled[2] + 1}));
}

// Views are made and destroyed in turn under a dark and a light window. The traits of each doomed
// view are read before it is deleted, so that anything kept under its address would surface as
// dark in its successor. Twenty rounds make it likely that the allocator hands an address out
// again.
TEST(TraitsTest, ANewViewNeverGetsTheTraitsOfAViewThatWasDestroyed)
{
    ui::View dark;
    ui::setOverrideUserInterfaceStyle(&dark, UserInterfaceStyle::dark);
    ui::View light;
    for (int round = 0; round < 20; ++round) {
        auto* gone = new ui::View(&dark);
        EXPECT_EQ(ui::traitCollection(gone).userInterfaceStyle, UserInterfaceStyle::dark);
        delete gone;
        auto* next = new ui::View(&light);
        EXPECT_EQ(ui::traitCollection(next).userInterfaceStyle, UserInterfaceStyle::light) << round;
        delete next;
    }
}

TEST(TraitsTest, SettingsStoreCanBeReplacedBehindTheSameCalls)
{
    // The fields are given by position, so the order in SystemSettings matters here. The checks
    // below rely on reduced motion and increased contrast being on in this store.
    auto store = std::make_shared<ui::InMemorySettingsStore>(ui::SystemSettings{true, true, true, false,
                                                                                ui::ContentSizeCategory::small});
    // Kept so that the last line can install it again for the tests that follow.
    auto original = ui::settingsStore();
    std::vector<ui::SystemSettings> seen;
    // The subscription is made before the store is swapped and held in a local, so it has to
    // survive the swap.
    auto subscription = ui::systemSettingsChanges().sink([&](const ui::SystemSettings& s) { seen.push_back(s); });
    ui::setSettingsStore(store);
    EXPECT_TRUE(ui::isReduceMotionEnabled());
    EXPECT_EQ(ui::applicationTraitCollection().accessibilityContrast, ui::AccessibilityContrast::high);
    // The change goes straight to the store, not through updateSystemSettings, and the free
    // functions must still see it.
    store->update(ui::SystemSettings{});
    EXPECT_FALSE(ui::isReduceMotionEnabled());
    // Swapping the store and updating it deliver one value between them to the earlier subscriber.
    ASSERT_EQ(seen.size(), 1u);
    ui::setSettingsStore(original);
}

// What the window shows after a live change of the look or the contrast: every view
// draws again, so one that resolves its colour only as it draws, and is told nothing,
// shows the new look beside one that repainted itself; the widgets Qt draws (the menu
// bar) take the application palette, dark in the dark look.
TEST(TraitsTest, ALiveChangeOfTheLookRepaintsEveryViewAndTheApplicationPalette)
{
    struct Swatch : ui::View {
        using ui::View::View;
        void draw(QPainter& painter) override
        {
            // The provider may return another dynamic colour, so resolving has to carry on with
            // the same traits until a plain colour comes out. Contrast is tested first: dark with
            // high contrast gives red, and 20, 20, 20 appears only in dark without it.
            painter.fillRect(rect(), ui::Color::dynamic([](const TraitCollection& traits) {
                                         if (traits.accessibilityContrast == ui::AccessibilityContrast::high)
                                             return ui::Color(QColor(255, 0, 0));
                                         return ui::lightDark(QColor(250, 250, 250), QColor(20, 20, 20));
                                     }).qColor(traitCollection()));
        }
    };
    ui::View window;
    auto* swatch = new Swatch(&window);
    ui::setFrame(swatch, QRectF(0, 40, 100, 100));
    auto* bar = new QMenuBar(&window);
    bar->addMenu(QStringLiteral("File"));
    bar->setGeometry(0, 0, 200, 24);
    ui::test::showWindow(&window, QSize(200, 160));
    // Events are drained before the grab so that pending repaints have landed. The swatch covers 0
    // to 100 across and 40 to 140 down, so (50, 90) is its centre; (190, 12) lies near the right
    // end of the 200 by 24 bar, away from the File title.
    const auto seen = [&] {
        ui::test::drainEvents();
        const QImage shown = ui::test::shownOnScreen(&window);
        return std::pair(ui::test::pixelAt(shown, QPointF(50, 90)), ui::test::pixelAt(shown, QPointF(190, 12)));
    };
    const auto [lightSwatch, lightBar] = seen();
    EXPECT_TRUE(ui::test::isNear(lightSwatch, QColor(250, 250, 250)));
    // The bar is drawn by Qt from the palette, so its exact colour is not fixed here; thresholds
    // of 180 and 80 on lightness tell light from dark.
    EXPECT_GT(lightBar.lightness(), 180);

    // The looks follow one another on the same live window, so each starts from the one before,
    // and the last row checks the way back to light.
    for (const auto& [look, swatchColour, darkBar] :
         {std::tuple(ui::test::ShownLook{"dark", true, false}, QColor(20, 20, 20), true),
          std::tuple(ui::test::ShownLook{"dark-contrast", true, true}, QColor(255, 0, 0), true),
          std::tuple(ui::test::ShownLook{"light", false, false}, QColor(250, 250, 250), false)}) {
        ui::test::useLook(look);
        const auto [shownSwatch, shownBar] = seen();
        EXPECT_TRUE(ui::test::isNear(shownSwatch, swatchColour)) << look.name << ": " << shownSwatch.name().toStdString();
        EXPECT_EQ(shownBar.lightness() < 80, darkBar) << look.name << ": " << shownBar.name().toStdString();
        EXPECT_EQ(QApplication::palette().color(QPalette::Window).lightness() < 80, darkBar) << look.name;
    }
}

TEST(ColorTest, DynamicColoursResolvePerTraitCollectionAndCompareByIdentity)
{
    // A light and dark pair stays unresolved until it is given traits, here white for the default
    // collection and black for the dark one.
    const ui::Color pair = ui::lightDark(Qt::white, Qt::black);
    TraitCollection dark;
    dark.userInterfaceStyle = UserInterfaceStyle::dark;
    EXPECT_EQ(pair.qColor(TraitCollection{}), QColor(Qt::white));
    EXPECT_EQ(pair.qColor(dark), QColor(Qt::black));
    EXPECT_TRUE(pair == pair);
    // Two dynamic colours built from equal inputs are still different, while the plain colours
    // below compare by value.
    EXPECT_FALSE(pair == ui::lightDark(Qt::white, Qt::black));
    EXPECT_TRUE(ui::Color(QColor(1, 2, 3)) == ui::Color(QColor(1, 2, 3)));

    // Without a collection the current one applies.
    QColor inside;
    // Calling qColor with no argument inside the block picks up the dark collection and gives
    // black.
    TraitCollection::performAsCurrent(dark, [&] { inside = pair.qColor(); });
    EXPECT_EQ(inside, QColor(Qt::black));

    const ui::Color pattern = ui::Color::pattern(QImage(2, 2, QImage::Format_ARGB32));
    EXPECT_FALSE(pattern.components().has_value());
    // A dynamic colour has no components until traits choose one side of it, which resolved does
    // below.
    EXPECT_FALSE(pair.components().has_value());
    EXPECT_TRUE(pair.resolved(dark).components().has_value());
}

// A minimal observable object. The address of each field serves as its key, so reading and
// changing a property must name the same field for the registrar to connect them.
struct Model {
    ui::ObservationRegistrar registrar;
    int value = 0;
    int other = 0;
    int read() const
    {
        // Recording the access is what ties the property to the tracking block that is running.
        registrar.access(&value);
        return value;
    }
    void set(int v)
    {
        // The assignment runs inside the call, so the registrar surrounds the change and knows
        // which property it belongs to.
        registrar.withMutation(&value, [&] { value = v; });
    }
    void setOther(int v)
    {
        registrar.withMutation(&other, [&] { other = v; });
    }
};

TEST(ObservationTest, TrackingFiresOnceForAPropertyThatWasRead)
{
    Model model;
    int changes = 0;
    // The first function runs at once and reads only value, so a change to other must leave the
    // count at 0.
    ui::withObservationTracking([&] { (void)model.read(); }, [&] { ++changes; });
    model.setOther(3);
    EXPECT_EQ(changes, 0);
    model.set(1);
    // Tracking ends with the first change, so this second one is not counted; hearing of it would
    // take another tracking call.
    model.set(2);
    EXPECT_EQ(changes, 1);
}

} // namespace
