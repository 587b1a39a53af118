#include "PelloraUI/haptics/PelloraHaptics.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "PelloraUI/sheets/PelloraToastWindow.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

namespace {

using namespace PelloraUI;
using namespace std::chrono_literals;
using YDDesignSystem::AppTheme;

// Counts the patterns the haptics player is asked to play.
struct CountingHardware : HapticHardware {
    struct Engine : HapticEngine {
        std::shared_ptr<int> plays;
        bool start() override { return true; }
        void stopPlaying() override {}
        bool play(const std::vector<PelloraHapticBeat>&) override { return ++*plays, true; }
    };
    std::shared_ptr<int> plays = std::make_shared<int>(0);
    bool supportsHaptics() const override { return true; }
    std::unique_ptr<HapticEngine> makeEngine() override
    {
        auto engine = std::make_unique<Engine>();
        engine->plays = plays;
        return engine;
    }
};

// A screen with a bar at the bottom that window-level toasts stay above.
class FloorScreen : public ui::ViewController, public PelloraToastFloor {
public:
    QWidget* toastFloor() const override { return bar; }
    QPointer<ui::View> bar;

protected:
    void loadView() override
    {
        auto* view = new ui::View();
        bar = new ui::View(view);
        ui::setFrame(bar, QRectF(0, 200, 400, 100));
        setView(view);
    }
};

// A screen of one colour, presented over the whole window.
class CoveringScreen : public ui::ViewController {
protected:
    void loadView() override
    {
        auto* view = new ui::View();
        view->setBackgroundColor(ui::Color(QColor(20, 120, 20)));
        setView(view);
    }
};

struct ToastFixture : ::testing::Test {
    std::shared_ptr<YDDesignSystem::ThemeProvider> provider = PelloraPalette::provider(AppTheme::light);
    ComponentTheme theme{provider};
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    std::shared_ptr<CountingHardware> hardware = std::make_shared<CountingHardware>();
    PelloraToaster toaster{theme, nullptr, clock};
    std::vector<bool> showing;
    std::vector<QString> announced;
    runtime::AnyCancellable announcements =
        ui::accessibilityAnnouncements().sink([this](const QString& text) { announced.push_back(text); });

    ToastFixture()
    {
        PelloraHaptics::installShared(hardware, clock);
        toaster.onShowing = [this](bool on) { showing.push_back(on); };
    }
    ~ToastFixture() override
    {
        // The shared player goes back to the platform's: later tests expect no haptics.
        PelloraHaptics::installShared(std::make_shared<UnsupportedHapticHardware>(), runtime::continuousClock());
        ui::setScreenReaderRunningOverride(std::nullopt);
        ui::updateSystemSettings([](ui::SystemSettings& settings) { settings.reduceMotion = false; });
    }
};

TEST_F(ToastFixture, AToastRisesOverItsViewAndLeavesAfterFourSeconds)
{
    ui::View screen;
    ui::test::showWindow(&screen, QSize(400, 300));
    toaster.show(QStringLiteral("Saved"), PelloraToaster::Feel::success, std::nullopt, &screen);
    QPointer<PelloraToastView> toast = toaster.showing();
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->parentWidget(), &screen);
    EXPECT_EQ(toast->label()->text(), QStringLiteral("Saved"));
    EXPECT_EQ(toast->actionButton(), nullptr);
    const QRectF frame = ui::frame(toast);
    EXPECT_EQ(frame.left(), 16);
    EXPECT_EQ(frame.width(), 368);
    EXPECT_EQ(frame.bottom(), 284);
    EXPECT_EQ(toast->alpha(), 1);
    EXPECT_EQ(*hardware->plays, 1);
    EXPECT_EQ(announced, std::vector<QString>{QStringLiteral("Saved")});
    const auto rise = ui::test::recordingAnimator().withLabel(QStringLiteral("toast.in"));
    ASSERT_EQ(rise.size(), 1u);
    EXPECT_EQ(rise[0].duration, 0.25);
    EXPECT_EQ(rise[0].curve, ui::TimingCurve::easeOut());

    clock->advance(3999ms);
    EXPECT_TRUE(toaster.showing());
    clock->advance(1ms);
    EXPECT_FALSE(toaster.showing());
    EXPECT_EQ(showing, (std::vector<bool>{true, false}));
    ui::test::drainAndDelete();
    EXPECT_FALSE(toast) << "removed once faded";
}

// The toaster may go before its toast (a router done with its sheet showed it over the
// screen it opened): the toast still leaves after its four seconds.
TEST_F(ToastFixture, AToastLeavesOnTimeWhenItsToasterWentFirst)
{
    ui::View screen;
    ui::test::showWindow(&screen, QSize(400, 300));
    auto early = std::make_unique<PelloraToaster>(theme, nullptr, clock);
    early->show(QStringLiteral("It starts cutting once your takes are in."), PelloraToaster::Feel::neutral,
                std::nullopt, &screen);
    QPointer<PelloraToastView> toast = early->showing();
    ASSERT_TRUE(toast);
    early.reset();
    clock->advance(3s);
    ui::test::drainAndDelete();
    EXPECT_TRUE(toast);
    clock->advance(1s);
    ui::test::drainAndDelete();
    EXPECT_FALSE(toast);
}

TEST_F(ToastFixture, ANewToastReplacesTheCurrentOneAndOnlyItsOwnTimerCounts)
{
    ui::View screen;
    ui::test::showWindow(&screen, QSize(400, 300));
    toaster.show(QStringLiteral("A"), PelloraToaster::Feel::neutral, std::nullopt, &screen);
    QPointer<PelloraToastView> first = toaster.showing();
    EXPECT_EQ(*hardware->plays, 0) << "a neutral toast plays nothing";
    clock->advance(2s);
    toaster.show(QStringLiteral("B"), PelloraToaster::Feel::error, std::nullopt, &screen);
    EXPECT_EQ(*hardware->plays, 1);
    EXPECT_NE(toaster.showing(), first);
    EXPECT_EQ(ui::test::recordingAnimator().withLabel(QStringLiteral("toast.out")).size(), 1u);
    ui::test::drainAndDelete();
    EXPECT_FALSE(first);
    clock->advance(3s); // A's timer would have fired here
    EXPECT_TRUE(toaster.showing());
    clock->advance(1s);
    EXPECT_FALSE(toaster.showing());
    EXPECT_EQ(showing, (std::vector<bool>{true, false, true, false}));
}

TEST_F(ToastFixture, AnActionToastStaysSevenSecondsAndItsActionDismissesFirst)
{
    ui::View screen;
    ui::test::showWindow(&screen, QSize(400, 300));
    int performed = 0;
    toaster.show(QStringLiteral("Moved to trash"), PelloraToaster::Feel::neutral,
                 PelloraAction{QStringLiteral("Undo"), [&] {
                                   EXPECT_FALSE(toaster.showing()) << "dismissed before the action runs";
                                   ++performed;
                               }},
                 &screen);
    PelloraToastView* toast = toaster.showing();
    ASSERT_TRUE(toast && toast->actionButton());
    EXPECT_EQ(toast->actionButton()->title(), QStringLiteral("Undo"));
    clock->advance(6s);
    EXPECT_TRUE(toaster.showing());
    ui::test::tap(toast->actionButton(), ui::frame(toast->actionButton()).center() - ui::frame(toast->actionButton()).topLeft());
    EXPECT_EQ(performed, 1);
    EXPECT_FALSE(toaster.showing());

    // The action still runs once its toaster is gone.
    auto* shortLived = new PelloraToaster(theme, nullptr, clock);
    shortLived->show(QStringLiteral("Gone"), PelloraToaster::Feel::neutral,
                     PelloraAction{QStringLiteral("Undo"), [&] { ++performed; }}, &screen);
    QPointer<ui::Button> button = shortLived->showing()->actionButton();
    delete shortLived;
    ASSERT_TRUE(button);
    button->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_EQ(performed, 2);
}

TEST_F(ToastFixture, WithAScreenReaderAnActionToastWaitsAndIsNotAnnounced)
{
    ui::setScreenReaderRunningOverride(true);
    std::vector<ui::PostedAccessibilityNotification> posted;
    auto token = ui::accessibilityNotifications().sink(
        [&](const ui::PostedAccessibilityNotification& note) { posted.push_back(note); });
    ui::View screen;
    ui::test::showWindow(&screen, QSize(400, 300));
    toaster.show(QStringLiteral("Draft kept"), PelloraToaster::Feel::neutral,
                 PelloraAction{QStringLiteral("Open"), [] {}}, &screen);
    clock->advance(600s);
    ASSERT_TRUE(toaster.showing());
    EXPECT_TRUE(announced.empty());
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].kind, ui::AccessibilityNotification::layoutChanged);
    EXPECT_EQ(posted[0].element, toaster.showing());

    toaster.show(QStringLiteral("Plain"), PelloraToaster::Feel::neutral, std::nullopt, &screen);
    EXPECT_EQ(announced, std::vector<QString>{QStringLiteral("Plain")});
    clock->advance(4s);
    EXPECT_FALSE(toaster.showing());
}

TEST_F(ToastFixture, TheActionButtonTakesTouchesInAtLeastFortyFourPoints)
{
    ui::View screen;
    toaster.show(QStringLiteral("x"), PelloraToaster::Feel::neutral, PelloraAction{QStringLiteral("Go"), [] {}}, &screen);
    ui::Button* button = toaster.showing()->actionButton();
    struct Case {
        QSizeF size;
        QPointF point;
        bool inside;
    };
    for (const Case& c : {Case{{20, 20}, {-11.9, 10}, true}, Case{{20, 20}, {31.9, 31.9}, true},
                          Case{{20, 20}, {-12.1, 10}, false}, Case{{100, 60}, {-0.5, 30}, false},
                          Case{{100, 60}, {99.5, 59.5}, true}, Case{{100, 60}, {50, 60.5}, false}}) {
        button->resize(c.size.toSize());
        EXPECT_EQ(button->pointInside(c.point), c.inside) << c.size.width() << " at " << c.point.x() << "," << c.point.y();
    }
}

TEST_F(ToastFixture, TheToastWindowPassesTouchesThroughAndStaysAboveTheFloor)
{
    ui::Window appWindow;
    auto* screen = new FloorScreen();
    appWindow.setRootViewController(screen);
    auto* behind = new ui::Button(QStringLiteral("Behind"), screen->view());
    ui::setFrame(behind, QRectF(0, 0, 400, 120));
    int taps = 0;
    behind->addAction(ui::ControlEvent::primaryActionTriggered, [&] { ++taps; });
    ui::test::showWindow(&appWindow, QSize(400, 300));

    toaster.showInWindow(PelloraToast::success(QStringLiteral("Dropped")));
    EXPECT_FALSE(toaster.showing()) << "no window yet: dropped silently";
    EXPECT_EQ(*hardware->plays, 0);

    toaster.install(&appWindow);
    PelloraToastWindow* window = toaster.window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isHidden());
    EXPECT_FALSE(window->canBecomeKeyWindow());
    toaster.showInWindow(PelloraToast::success(QStringLiteral("Takes received, cutting a new version")));
    ASSERT_TRUE(toaster.showing());
    EXPECT_FALSE(window->isHidden());
    EXPECT_EQ(ui::frame(toaster.showing()).bottom(), 184) << "16 points above the floor's top edge";

    ui::test::tap(&appWindow, QPointF(200, 40));
    EXPECT_EQ(taps, 1) << "the empty toast window lets the touch through";
    const QPointF onToast = ui::frame(toaster.showing()).center();
    EXPECT_NE(ui::hitTestWidget(&appWindow, onToast), nullptr);
    EXPECT_TRUE(toaster.showing()->isAncestorOf(ui::hitTestWidget(&appWindow, onToast))
                || ui::hitTestWidget(&appWindow, onToast) == toaster.showing());

    QImage image = ui::test::render(&appWindow);
    ui::test::saveScreenshot(image, QStringLiteral("toast-window-light"));

    // A hidden floor gives none: the toast sits 16 points above the bottom.
    screen->bar->hide();
    toaster.showInWindow(PelloraToast::neutral(QStringLiteral("Second")));
    EXPECT_EQ(ui::frame(toaster.showing()).bottom(), 284);

    // An on-screen keyboard: 16 points above its top edge.
    const QPointF keyboardTop = appWindow.mapToGlobal(QPointF(0, 240));
    ui::postKeyboardWillChangeFrame({{ui::keyboardFrameEndUserInfoKey, QRectF(keyboardTop, QSizeF(400, 60))}});
    toaster.showInWindow(PelloraToast::neutral(QStringLiteral("Above the keyboard")));
    EXPECT_EQ(ui::frame(toaster.showing()).bottom(), 224);
    ui::postKeyboardWillChangeFrame({{ui::keyboardFrameEndUserInfoKey, QRectF()}});

    toaster.install(&appWindow);
    EXPECT_TRUE(toaster.showing()) << "installing over the same window keeps the toast";
    clock->advance(4s);
    EXPECT_FALSE(toaster.showing());
    EXPECT_TRUE(window->isHidden()) << "hidden once the last toast has faded";

    ui::Window otherWindow;
    ui::test::showWindow(&otherWindow, QSize(300, 200));
    toaster.showInWindow(PelloraToast::neutral(QStringLiteral("Third")));
    toaster.install(&otherWindow);
    EXPECT_FALSE(toaster.showing()) << "moving the toaster takes the toast away";
    EXPECT_EQ(toaster.window()->appWindow(), &otherWindow);
}

// A sheet or an alert presented over the app window raises its container once made:
// window-level toasts stay in front of it, whether it came before the toast or while the
// toast shows (a failed edit's notice came up under the sheet asking about pings).
TEST_F(ToastFixture, WindowLevelToastsStayInFrontOfWhatIsPresentedLater)
{
    ui::Window appWindow;
    auto* screen = new ui::ViewController();
    appWindow.setRootViewController(screen);
    ui::test::showWindow(&appWindow, QSize(400, 300));
    toaster.install(&appWindow);
    const auto toastInFront = [&] {
        if (!toaster.showing())
            return false;
        QWidget* hit = ui::hitTestWidget(&appWindow, ui::frame(toaster.showing()).center());
        return hit && (hit == toaster.showing() || toaster.showing()->isAncestorOf(hit));
    };
    const auto presentCovering = [&](ui::ViewController* over) {
        auto* covering = new CoveringScreen();
        over->present(covering, false);
        ui::test::drainEvents();
        return covering;
    };
    for (const bool toastFirst : {true, false}) {
        SCOPED_TRACE(toastFirst ? "the toast first" : "the sheet first");
        if (toastFirst)
            toaster.showInWindow(PelloraToast::error(QStringLiteral("A clip didn't upload")));
        ui::ViewController* covering = presentCovering(screen);
        ASSERT_EQ(screen->presentedViewController(), covering);
        if (!toastFirst)
            toaster.showInWindow(PelloraToast::error(QStringLiteral("A clip didn't upload")));
        ui::test::drainEvents();
        EXPECT_TRUE(toastInFront());
        // An alert over the sheet too.
        presentCovering(covering);
        EXPECT_TRUE(toastInFront());
        EXPECT_TRUE(ui::test::isNear(ui::test::pixelAt(ui::test::render(&appWindow), QPointF(200, 20)),
                                     QColor(20, 120, 20)))
            << "what is presented still shows around the toast";
        screen->dismiss(false);
        ui::test::drainEvents();
        toaster.dismiss();
        clock->advance(1s);
    }
}

TEST_F(ToastFixture, TheActionTitleFollowsTheTextSizeOnce)
{
    // Headline at each text size, scaled a single time: a larger text size must not
    // grow the action's title twice over.
    for (auto size : {ui::ContentSizeCategory::large, ui::ContentSizeCategory::extraExtraLarge}) {
        ui::updateSystemSettings([size](ui::SystemSettings& settings) { settings.textSize = size; });
        ui::View screen;
        ui::test::showWindow(&screen, QSize(400, 300));
        PelloraToastView toast(theme, PelloraText(QStringLiteral("Moved to trash")),
                               PelloraAction{QStringLiteral("Undo"), [] {}});
        toast.setParent(&screen);
        ui::test::drainAndDelete();
        const QFont once = ui::scaledFont(ui::systemFont(PelloraToastStyle{}.actionFontSize, QFont::DemiBold),
                                          ui::TextStyle::headline, ui::traitCollection(&screen));
        const double expected = QFontMetricsF(once).horizontalAdvance(QStringLiteral("Undo"));
        EXPECT_NEAR(toast.actionButton()->sizeThatFits(QSizeF(-1, -1)).width(), expected, 2.0) << int(size);
    }
    ui::updateSystemSettings([](ui::SystemSettings& settings) { settings.textSize = ui::ContentSizeCategory::large; });
}

TEST_F(ToastFixture, ScreenshotsOverAWindowInLightAndDark)
{
    for (auto [name, appTheme] : {std::pair{"light", AppTheme::light}, std::pair{"dark", AppTheme::dark}}) {
        const ComponentTheme themed{PelloraPalette::provider(appTheme)};
        PelloraToaster local(themed, nullptr, clock);
        ui::View screen;
        screen.setBackgroundColor(themed.state().colors.background);
        ui::setOverrideUserInterfaceStyle(&screen, appTheme == AppTheme::dark ? ui::UserInterfaceStyle::dark : ui::UserInterfaceStyle::light);
        auto* title = new PelloraLabel(themed, PelloraType::Style::title, ColorKey(&ColorTokens::textPrimary));
        title->setParent(&screen);
        title->setText(QStringLiteral("Library"));
        ui::setFrame(title, QRectF(16, 16, 300, 40));
        ui::test::showWindow(&screen, QSize(390, 300));
        local.show(QStringLiteral("Saved"), PelloraToaster::Feel::success, std::nullopt, &screen);
        local.show(QStringLiteral("Clip moved to the trash. It stays there for 30 days before it is removed."),
                   PelloraToaster::Feel::neutral, PelloraAction{QStringLiteral("Undo"), [] {}}, &screen);
        ui::test::drainAndDelete();
        const QImage image = ui::test::render(&screen);
        ui::test::saveScreenshot(image, QStringLiteral("toast-%1").arg(QLatin1String(name)));
        const QRectF frame = ui::frame(local.showing());
        EXPECT_TRUE(ui::test::isNear(ui::test::pixelAt(image, QPointF(frame.left() + 6, frame.center().y())),
                                     themed.state().colors.invertedBg.qColor(ui::traitCollection(&screen))));
    }
}

} // namespace
