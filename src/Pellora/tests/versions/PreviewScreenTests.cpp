// The take preview's pager offscreen: what a page shows (title, position, words, loop
// pill, pick control, a take that cannot play), mute and pick through the real hit test,
// paging with the wheel, Escape closing, and screenshots.

#include "PelloraUI/testing/KitLayout.h"
#include "Pellora/versions/PreviewFactory.h"
#include "Pellora/versions/PreviewViewController.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"
#include "platform/ui/testing/input/SyntheticInput.h"

#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace Pellora;

namespace {

// Each test calls open() to get a shown window with a two-item preview over a root controller,
// sends synthetic input, and reads the result back through the preview's own accessors. The
// preview's callbacks capture this fixture, so the picks they read and write live in its members
// and have to outlast the window. Input and checks are separated by settle() or runUntil(),
// because links are answered by tasks and not within the call that asks for them.
class PreviewScreenTest : public ::testing::Test {
protected:
    ~PreviewScreenTest() override
    {
        // A destructor's body runs before the members go, so the window is dropped and the queue
        // drained while the picks and the theme that the callbacks refer to still exist.
        window.reset();
        ui::test::drainAndDelete();
    }

    void open(YDDesignSystem::AppTheme look = YDDesignSystem::AppTheme::dark, QSize size = QSize(430, 900))
    {
        // A test may open more than once, as Screenshots does. The old window goes before the
        // assignment below destroys the theme it was built with.
        window.reset();
        theme = std::make_unique<YDDesignSystem::ComponentTheme>(PelloraUI::PelloraPalette::provider(look));
        root = new ui::ViewController;
        window = std::make_unique<ui::Window>();
        window->setRootViewController(root);
        ui::test::showWindow(window.get(), size);
        // The presenting screen holds the keyboard, as the take list under a preview does.
        underneath = new QLineEdit(root->view());
        underneath->setGeometry(10, 10, 200, 30);
        underneath->show();
        underneath->setFocus(Qt::OtherFocusReason);
        settle();
        // The two items differ on purpose: the first has an end and words, so its page loops and
        // shows them, while the second has neither. The paging checks rely on this contrast and on
        // the order, index 0 being "a" and index 1 being "b".
        std::vector<PreviewItem> items{
            {.clipId = "a", .title = "Welcome take", .subtitle = "Beach day", .start = 1.15, .end = 1.6, .marks = {1.15},
             .words = PelloraUI::PelloraText(QStringLiteral("Hi, welcome to the beach."))},
            {.clipId = "b", .title = "Sunset walk", .subtitle = "Beach day", .start = 0, .end = std::nullopt, .marks = {}, .words = std::nullopt},
        };
        preview = dynamic_cast<PreviewViewController*>(PreviewFactory::make({
            .items = items,
            .start = 0,
            .links = [](QString clipId) -> runtime::Task<std::optional<QUrl>> {
                // An empty answer is an absent link and not an error. It is what puts the
                // can't-play text on the second page.
                if (clipId == QStringLiteral("b"))
                    co_return std::nullopt;
                co_return QUrl(QStringLiteral("file:///previews/a.mp4"));
            },
            .isPicked = [this](QString clipId) -> std::optional<bool> { return picked.contains(clipId); },
            .pickTake = [this](QString clipId) {
                // QSet::remove tells whether the id was there, so one call toggles: the first pick
                // of "a" finds nothing and inserts it, a second would take it out.
                if (!picked.remove(clipId))
                    picked.insert(clipId);
            },
            .pickTitle = {},
            .theme = *theme,
            .sourceView = {},
        }));
        ASSERT_TRUE(preview);
        root->present(preview, false);
        settle();
    }
    void settle() { runtime::test::drainEvents(15); }
    void tap(QWidget* target)
    {
        // The tap is aimed at a point, the target's centre in window coordinates, and not at the
        // widget itself, so a view lying over the button would take it and the check after it
        // would fail. mapTo needs the window to be an ancestor of the target.
        ui::test::tap(window.get(), target->mapTo(window.get(), QPointF(target->rect().center())));
        settle();
    }
    void shoot(const QString& name)
    {
        settle();
        // Nothing of it is cut, runs out of its parent or lies over its neighbour (the
        // shade and the foot lie over the playing take by design, whole).
        const QStringList faults = PelloraUI::testing::kitLayoutFaults(
            window.get(), {.isOverlay =
                               [](const QWidget* view) {
                                   // The scrubber's knob stands over its ends.
                                   return view->objectName() == QStringLiteral("pellora.scrubber.knob");
                               },
                           .shortens =
                               [this](const QWidget* view) {
                                   // The title and subtitle show one line each, centred.
                                   return view == preview->titleLabel() || view == preview->subtitleLabel();
                               }});
        // An expectation and not an assertion, so the picture is still saved when the layout has
        // faults, and the message lists them one per line.
        EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
        ui::test::saveScreenshot(ui::test::render(window.get()), name);
    }

    // Ids the caller counts as picked: isPicked reads the set and pickTake toggles it. open() does
    // not clear it.
    QSet<QString> picked;
    std::unique_ptr<YDDesignSystem::ComponentTheme> theme;
    std::unique_ptr<ui::Window> window;
    // These pointers only watch their objects and turn null when those are destroyed, which keeps
    // them from dangling after a window is reset.
    QPointer<ui::ViewController> root;
    QPointer<PreviewViewController> preview;
    QPointer<QLineEdit> underneath;
};

TEST_F(PreviewScreenTest, APageShowsItsTakeAndTheControlsAct)
{
    open();
    EXPECT_EQ(preview->titleLabel()->text(), QStringLiteral("Welcome take"));
    EXPECT_EQ(preview->subtitleLabel()->text(), QStringLiteral("Beach day · 1 of 2"));
    EXPECT_TRUE(preview->wordsLabel()->isVisible());
    EXPECT_TRUE(preview->loopPill()->isVisible()) << "a moment loops";
    EXPECT_EQ(preview->pickButton()->title(), QStringLiteral("Pick for Auto Edit"));

    tap(preview->muteButton());
    EXPECT_TRUE(preview->viewModel()->state().isMuted);
    EXPECT_EQ(preview->muteButton()->accessibilityLabel(), QStringLiteral("Unmute"));
    tap(preview->pickButton());
    // Checks the whole set, so a pick that reached the callback with another id, or reached it
    // twice, fails here. The title below shows that the page read the choice again after the
    // toggle.
    EXPECT_EQ(picked, QSet<QString>{QStringLiteral("a")});
    EXPECT_EQ(preview->pickButton()->title(), QStringLiteral("Picked"));

    // An angle delta of -120 is one notch of a common wheel, as Qt counts in eighths of a degree
    // (15 × 8), turned towards the user. It should move exactly one page, from index 0 to 1.
    QWheelEvent down(QPointF(200, 400), QPointF(200, 400), QPoint(0, -40), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(preview->viewIfLoaded(), &down);
    settle();
    EXPECT_EQ(preview->viewModel()->state().index, 1);
    EXPECT_FALSE(preview->wordsLabel()->isVisible()) << "a take without words";
    EXPECT_FALSE(preview->loopPill()->isVisible()) << "a whole take does not loop";
    // The status view may not exist yet when the page changes, so the pointer is tested before its
    // visibility, and the wait goes on until the link has been answered.
    ASSERT_TRUE(runtime::test::runUntil([&] { return preview->status() && preview->status()->isVisible(); }));
    const auto& shown = preview->status()->shown();
    EXPECT_NE(std::find(shown.begin(), shown.end(), QStringLiteral("This take can’t play until it’s uploaded.")), shown.end());

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent straight to the preview's root view, so this covers what the key does and says nothing
    // of focus; the next test takes the route through the focused widget.
    QCoreApplication::sendEvent(preview->viewIfLoaded(), &escape);
    ASSERT_TRUE(runtime::test::runUntil([&] { return !root->presentedViewController(); })) << "Escape closes";
}

// The window system gives keys to the focused widget, not to the preview's root: the
// preview must take the keyboard when it shows, and keep it after a tap on its controls.
TEST_F(PreviewScreenTest, KeysFromTheKeyboardReachThePreview)
{
    open();
    auto* focused = window->focusWidget();
    ASSERT_TRUE(focused);
    EXPECT_TRUE(preview->viewIfLoaded()->isAncestorOf(focused) || focused == preview->viewIfLoaded())
        << "the field underneath kept the keyboard";
    ui::test::keyClick(focused, Qt::Key_Down);
    settle();
    EXPECT_EQ(preview->viewModel()->state().index, 1);
    EXPECT_TRUE(underneath->text().isEmpty());

    tap(preview->muteButton());
    // The tap may have moved the focus, so the focused widget is looked up again instead of
    // reusing the earlier one. With no focused widget the window itself gets the key.
    ui::test::keyClick(window->focusWidget() ? window->focusWidget() : window.get(), Qt::Key_Escape);
    ASSERT_TRUE(runtime::test::runUntil([&] { return !root->presentedViewController(); })) << "Escape closes";
}

TEST_F(PreviewScreenTest, Screenshots)
{
    for (const auto& walked : ui::test::walkedLooks()) {
        ui::test::useLook(walked);
        const auto look = walked.dark ? YDDesignSystem::AppTheme::dark : YDDesignSystem::AppTheme::light;
        // The look's name ends each file name, so the pictures of one look do not replace those of
        // another.
        const QString suffix = QStringLiteral("-") + QString::fromLatin1(walked.name);
        open(look, QSize(430, 900));
        shoot(QStringLiteral("preview-portrait") + suffix);
        open(look, QSize(900, 520));
        shoot(QStringLiteral("preview-landscape") + suffix);
    }
}

} // namespace
