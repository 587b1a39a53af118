/*
 * Presents cards over a dimmed backdrop and checks their frame, keyboard handling, ways of
 * closing, focus and fade. Most tests go through the root controller of a staged window: the card
 * supplies the transition, its presentation controller sets the frame and listens to the keyboard,
 * and a recording animator notes the labelled animations. Because that record keeps growing, tests
 * clear it before the step they want to measure. One test runs the fade animator alone against a
 * made-up context, to reach the cases of a missing controller and a cancelled transition.
 */
#include "DialogFixture.h"
#include "YDPresentationUI/DimmingPresentationController.h"
#include "YDPresentationUI/ModalViewController.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/parts/StackView.h"

namespace {

using namespace YDPresentationUI;
using namespace ui::test;

// Content that needs a fixed height at any width.
class Fixed : public ui::View {
public:
    explicit Fixed(double height) : height_(height) { setBackgroundColor(Qt::white); }
    double height_;
    // Takes any width it's offered, so the frames in the tests depend only on the presentation's
    // own limits and this height.
    QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(size.width(), height_); }
};

// A card whose presentation can be told to fail.
class Card : public ModalViewController {
public:
    // Fixes the duration at 0.25, which the fade test expects to find in the record.
    Card(double height, bool dismissOnTap, std::function<void()> onDismiss = {})
        : ModalViewController(new Fixed(height), dismissOnTap, 0.25, 20, std::move(onDismiss))
    {
    }
    // Set it before presenting, since the animator is chosen during that call.
    bool refusePresentation = false;
    std::shared_ptr<ui::AnimatedTransitioning> animationControllerForPresented(ui::ViewController* a,
                                                                               ui::ViewController* b,
                                                                               ui::ViewController* c) override
    {
        struct Refusing : ui::AnimatedTransitioning {
            double transitionDuration(ui::TransitionContext*) const override { return 0; }
            // Reports at once that the transition didn't go through, without touching the views.
            void animateTransition(ui::TransitionContext* context) override { context->completeTransition(false); }
        };
        if (refusePresentation)
            return std::make_shared<Refusing>();
        return ModalViewController::animationControllerForPresented(a, b, c);
    }
};

struct ModalFixture : test::Stage {
    DimmingPresentationController* presentation() const
    {
        // Call this only while root presents something, as the presented controller is used
        // unchecked.
        return dynamic_cast<DimmingPresentationController*>(root->presentedViewController()->presentationController());
    }
    void present(ui::ViewController* controller) { root->present(controller, true); }
    // Announces a new end frame for the keyboard; an empty rectangle stands for a hidden one. The
    // duration is a QVariant so that a test can leave it out or send one of the wrong type.
    void keyboard(QRectF frame, QVariant duration = QVariant())
    {
        QVariantMap info{{ui::keyboardFrameEndUserInfoKey, frame}};
        if (duration.isValid())
            info[ui::keyboardAnimationDurationUserInfoKey] = duration;
        ui::postKeyboardWillChangeFrame(info);
    }
    QRectF keyboardOf(double height) const
    {
        // Keyboard frames are given in screen coordinates, so the window's place on the screen is
        // added. In a window 700 high, a keyboard of 300 starts 400 below its top.
        const QPoint origin = window.mapToGlobal(QPoint(0, window.height() - int(height)));
        return QRectF(origin, QSizeF(window.width(), height));
    }
};

TEST_F(ModalFixture, TheCardIsCentredAndLimitedByThePaddings)
{
    show(QSize(1000, 700));
    present(new Card(300, false));
    // The card is 366 wide and centred: (1000 - 366) / 2 = 317 and (700 - 300) / 2 = 200.
    EXPECT_EQ(ui::frame(root->presentedViewController()->view()), QRectF(317, 200, 366, 300));
    EXPECT_EQ(ui::frame(presentation()->dimmingView()), QRectF(0, 0, 1000, 700));

    struct Case {
        QRectF bounds;
        QRectF expected;
    };
    // The paddings are 20 at the sides and 60 above and below. A width of 300 leaves 260, and a
    // height of 400 leaves 280. Where the paddings take up everything, the size stops at 0 instead
    // of going negative: 39 wide gives a width of 0 at the middle, 19.5. The last case moves the
    // origin and expects the same frame, so only the size of the bounds counts.
    for (const Case& c : std::initializer_list<Case>{
             {QRectF(0, 0, 300, 700), QRectF(20, 200, 260, 300)},
             {QRectF(0, 0, 39, 700), QRectF(19.5, 200, 0, 300)},
             {QRectF(0, 0, 1000, 120), QRectF(317, 60, 366, 0)},
             {QRectF(0, 0, 1000, 400), QRectF(317, 60, 366, 280)},
             {QRectF(50, 50, 1000, 700), QRectF(317, 200, 366, 300)},
         }) {
        EXPECT_EQ(presentation()->cardFrame(c.bounds), c.expected);
    }
}

TEST_F(ModalFixture, TheKeyboardLiftsAndShortensTheCard)
{
    show(QSize(1000, 700));
    present(new Card(500, false));
    // Drops what presenting the card recorded, so that only the keyboard's animations are looked
    // at.
    recordingAnimator().records.clear();
    keyboard(keyboardOf(300), 0.3);
    EXPECT_EQ(presentation()->keyboardOverlap(), 300);
    // The keyboard leaves 700 - 300 = 400. With 20 kept free above and below, the card of 500
    // shrinks to 360 and starts at 20; the usual 60 isn't kept here.
    EXPECT_EQ(ui::frame(root->presentedViewController()->view()), QRectF(317, 20, 366, 360));
    // The same overlap again: no second layout animation.
    keyboard(keyboardOf(300), 0.3);
    const auto moves = recordingAnimator().withLabel("keyboard");
    // Two notifications, one animation. The check is fatal because the next line reads the first
    // record.
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].duration, 0.3);
    // Without a duration of the right type: 0.25 s; gone again: back to the middle.
    keyboard(QRectF(), QStringLiteral("fast"));
    EXPECT_EQ(recordingAnimator().withLabel("keyboard").back().duration, 0.25);
    // Back at its full height, centred again: (700 - 500) / 2 = 100.
    EXPECT_EQ(ui::frame(root->presentedViewController()->view()), QRectF(317, 100, 366, 500));
    // Not a rectangle: ignored.
    keyboard(QRectF());
    ui::postKeyboardWillChangeFrame({{ui::keyboardFrameEndUserInfoKey, 5}});
    EXPECT_EQ(presentation()->keyboardOverlap(), 0);
}

TEST_F(ModalFixture, ReduceMotionMovesWithoutAnimationAndFadesWithoutScaling)
{
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.reduceMotion = true; });
    show(QSize(1000, 700));
    auto* card = new Card(500, false);
    present(card);
    EXPECT_EQ(ui::transformScale(card->view()), 1.0);
    recordingAnimator().records.clear();
    keyboard(keyboardOf(300), 0.3);
    EXPECT_TRUE(recordingAnimator().withLabel("keyboard").empty());
    // The same frame as in the animated case: only the way there differs.
    EXPECT_EQ(ui::frame(card->view()), QRectF(317, 20, 366, 360));
}

TEST_F(ModalFixture, SizingControllersGetWhatTheyAskWithinTheRoomThereIs)
{
    // Names its own height, whatever width it's offered, in contrast to Plain below, whose height
    // has to come from measuring its view.
    struct Sized : ui::ViewController, ModalCardSizing {
        double wanted;
        explicit Sized(double h) : wanted(h) {}
        double preferredCardHeight(double) override { return wanted; }
    };
    struct Plain : ui::ViewController {
        void loadView() override { setView(new Fixed(123)); }
    };
    // These controllers aren't modal cards and bring no presentation of their own, so this
    // delegate supplies the dimming one. It lives outside the loop because the controllers only
    // point to it.
    struct Presenter : ui::TransitioningDelegate {
        ui::PresentationController* presentationController(ui::ViewController* a, ui::ViewController* b,
                                                           ui::ViewController*) override
        {
            return new DimmingPresentationController(a, b);
        }
    } delegate;
    // Asking for 2000 gives 480, the room there is; 100 is granted as it is; the plain controller
    // gets the 123 its content measures.
    for (auto [controller, expected] : std::initializer_list<std::pair<ui::ViewController*, double>>{
             {new Sized(2000), 480}, {new Sized(100), 100}, {new Plain(), 123}}) {
        // Style and delegate have to be set before presenting, which is when they are consulted.
        controller->setModalPresentationStyle(ui::ModalPresentationStyle::custom);
        controller->setTransitioningDelegate(&delegate);
        present(controller);
        EXPECT_EQ(ui::frame(controller->view()).height(), expected);
        root->dismiss(false);
    }
}

TEST_F(ModalFixture, ATapOnTheBackdropDismissesOnlyWhenAllowed)
{
    int dismissed = 0;
    auto* stays = new Card(200, false, [&] { ++dismissed; });
    present(stays);
    tap(&window, QPointF(10, 10));
    EXPECT_EQ(root->presentedViewController(), stays);
    EXPECT_FALSE(stays->accessibilityPerformEscape());
    root->dismiss(false);
    // The callback also runs when the card is dismissed by code, not just by the user.
    EXPECT_EQ(dismissed, 1);

    auto* modal = new Card(200, true, [&] { ++dismissed; });
    // Blocks both the tap and the escape on a card that would otherwise allow them. The flag is
    // looked at on each try, so clearing it further down frees the card while it's showing.
    modal->setModalInPresentation(true);
    present(modal);
    tap(&window, QPointF(10, 10));
    EXPECT_FALSE(modal->accessibilityPerformEscape());
    EXPECT_EQ(root->presentedViewController(), modal);
    modal->setModalInPresentation(false);
    tap(&window, QPointF(10, 10));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(dismissed, 2);

    auto* escaping = new Card(200, true, [&] { ++dismissed; });
    present(escaping);
    EXPECT_TRUE(escaping->accessibilityPerformEscape());
    // The escape has already dismissed the card and run its callback when the call returns.
    EXPECT_EQ(dismissed, 3);
}

TEST_F(ModalFixture, FocusMovesIntoTheCardAndBack)
{
    // Declared before the subscription, whose callback writes into it, and so destroyed after it.
    std::vector<ui::PostedAccessibilityNotification> posted;
    auto subscription =
        ui::accessibilityNotifications().sink([&](const ui::PostedAccessibilityNotification& n) { posted.push_back(n); });
    auto* card = new Card(200, true);
    present(card);
    auto* view = dynamic_cast<ui::View*>(card->view());
    EXPECT_TRUE(view->accessibilityViewIsModal());
    ASSERT_EQ(posted.size(), 1u);
    // Assistive technology is sent to the card when it appears and, below, back to the presenter's
    // view when it goes.
    EXPECT_EQ(posted[0].element, view);
    root->dismiss(true);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[1].element, root->view());
    EXPECT_FALSE(view->accessibilityViewIsModal());
}

TEST_F(ModalFixture, ARefusedPresentationLeavesNothingBehind)
{
    auto* card = new Card(200, true);
    card->refusePresentation = true;
    QPointer<DimmingPresentationController> presentation;
    root->present(card, true);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // Reached through the card, because root no longer presents anything and presentation() would
    // have nothing to ask.
    presentation = dynamic_cast<DimmingPresentationController*>(card->presentationController());
    ASSERT_TRUE(presentation);
    // The keyboard observer and the backdrop are set up before the outcome is known, so a refusal
    // has to undo both.
    EXPECT_FALSE(presentation->isObservingKeyboard());
    EXPECT_EQ(presentation->dimmingView()->parentWidget(), nullptr);
    // The refused card was never taken over, so the test deletes it.
    delete card;
}

TEST_F(ModalFixture, FadesInWithASpringAndAZeroDurationIsImmediate)
{
    present(new Card(200, true));
    auto fades = recordingAnimator().withLabel("fade");
    ASSERT_EQ(fades.size(), 1u);
    EXPECT_EQ(fades[0].duration, 0.25);
    EXPECT_EQ(fades[0].curve, ui::TimingCurve::spring(0.9, 0.1));
    root->dismiss(false);
    // Also drops anything the dismissal recorded, so the empty list below speaks for the second
    // card alone.
    recordingAnimator().records.clear();
    present(new ModalViewController(new Fixed(100), true, 0, 12, {}));
    EXPECT_TRUE(recordingAnimator().withLabel("fade").empty());
    // Without a fade the view must still end up fully visible.
    EXPECT_EQ(ui::widgetAlpha(root->presentedViewController()->view()), 1.0);
}

// A context the animator can be run against directly.
struct FakeContext : ui::TransitionContext {
    QWidget* container = nullptr;
    ui::ViewController* to = nullptr;
    bool cancelled = false;
    // Empty until the animator reports back, so "never reported" and "reported as not completed"
    // can be told apart.
    std::optional<bool> completed;
    QWidget* containerView() const override { return container; }
    ui::ViewController* viewController(ui::TransitionContextKey key) const override
    {
        // Only the incoming controller can be asked for; any other key gives null.
        return key == ui::TransitionContextKey::to ? to : nullptr;
    }
    QRectF finalFrame(ui::ViewController*) const override { return QRectF(10, 10, 100, 50); }
    bool isAnimated() const override { return true; }
    bool transitionWasCancelled() const override { return cancelled; }
    void completeTransition(bool didComplete) override { completed = didComplete; }
};

TEST(FadeTransitionAnimatorTest, MissingControllersAndCancelledTransitionsDoNotComplete)
{
    FakeContext context;
    FadeTransitionAnimator(true, 0.25).animateTransition(&context);
    // No controller was set. The animator still has to report, as an empty value would not equal
    // false.
    EXPECT_EQ(context.completed, false);

    ui::View container;
    ui::ViewController controller;
    // A new context clears the result of the first run, which was false as well and would hide a
    // missing report.
    context = FakeContext{};
    context.container = &container;
    context.to = &controller;
    context.cancelled = true;
    FadeTransitionAnimator(true, 0.25).animateTransition(&context);
    EXPECT_EQ(context.completed, false);
    // Even when cancelled, the view is left in its end state: opaque, unscaled and in its final
    // frame.
    EXPECT_EQ(ui::widgetAlpha(controller.view()), 1.0);
    EXPECT_EQ(ui::transformScale(controller.view()), 1.0);
    EXPECT_EQ(ui::frame(controller.view()), QRectF(10, 10, 100, 50));
}

TEST_F(ModalFixture, HostingCardsFollowTheirContentsHeight)
{
    // Filled by the content builder below, so the test can change the label later. It turns null
    // by itself if the label is deleted.
    QPointer<ui::Label> message;
    int dismissals = 0;
    auto* card = new ModalHostingController(
        [&] { ++dismissals; }, ui::Color::rgba(0, 0, 0, 0.3), true, 0.25, 24, QColor(Qt::white), [&] {
            auto* label = new ui::Label("Short");
            // Zero lifts the limit on lines, so a longer text makes the label taller instead of
            // being cut off.
            label->setNumberOfLines(0);
            message = label;
            return label;
        });
    present(card);
    EXPECT_EQ(presentation()->dimmingColor, ui::Color::rgba(0, 0, 0, 0.3));
    const double before = card->view()->height();
    // The content spans the whole card, however narrow its text.
    EXPECT_EQ(card->rootView()->content()->width(), card->view()->width());
    message->setText(QString("A much longer message that wraps onto several lines of the card ").repeated(4));
    // The card takes up the new height in the event loop, not within setText.
    drainEvents();
    EXPECT_GT(card->view()->height(), before);
    EXPECT_EQ(card->preferredContentSize().height(), card->view()->height());

    // Escape is ignored when not allowed; a tap still dismisses.
    card->allowsAccessibilityEscape = false;
    EXPECT_FALSE(card->accessibilityPerformEscape());
    tap(&window, QPointF(5, 5));
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // The refused escape must not have run the callback: the one call comes from the tap.
    EXPECT_EQ(dismissals, 1);
}

} // namespace
