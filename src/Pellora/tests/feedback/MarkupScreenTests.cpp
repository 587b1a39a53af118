// The "Mark Up" screen presented as the feedback router presents it, driven by pointer
// input through the real hit test: drawing, choosing tools and inks, undoing, and what
// Cancel and Done answer; with pictures of it in the application's light and dark looks;
// and the bar's buttons as every button behaves.
#include "Pellora/feedback/FeedbackMarkupButtons.h"
#include "Pellora/feedback/FeedbackMarkupCanvas.h"
#include "Pellora/feedback/FeedbackMarkupViewController.h"
#include "Pellora/feedback/FeedbackRouter.h"
#include "Pellora/tests/feedback/FeedbackScreenFixture.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/testing/WidgetTesting.h"
#include "platform/ui/testing/input/SyntheticInput.h"

#include <QPainter>

using namespace Pellora;
using Tool = FeedbackMark::Tool;
using Ink = FeedbackMark::Ink;
using PelloraUI::PelloraHaptic;

namespace {

const FeedbackInks markupInks{.red = QColor(0xFF, 0x3B, 0x30), .yellow = QColor(0xFF, 0xD6, 0x0A)};

QImage windowPicture()
{
    QImage image(1600, 1000, QImage::Format_RGB32);
    // A new QImage of this format holds uninitialised pixels, so the fill has to cover all of it
    // before the rectangles are painted.
    image.fill(QColor(0x2a, 0x2d, 0x34));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, 1600, 90), QColor(0x44, 0x48, 0x52));
    painter.fillRect(QRect(80, 160, 900, 600), QColor(0x70, 0x74, 0x80));
    painter.fillRect(QRect(1060, 160, 460, 120), QColor(0x5a, 0x80, 0xd0));
    return image;
}

// Presents the markup screen over the host window and keeps its parts at hand. The tests steer it
// through drag() and tapControl(), which run the event loop afterwards so the result can be
// checked directly.
class MarkupScreenTest : public Pellora::testing::FeedbackScreenFixture {
protected:
    void openMarkup(std::vector<FeedbackMark> opened = {},
                    YDDesignSystem::AppTheme look = YDDesignSystem::AppTheme::light)
    {
        open(look);
        // The form's own theme, dark whatever the application's look.
        const YDDesignSystem::ComponentTheme dark(PelloraUI::PelloraPalette::darkProvider());
        // Answers are appended, not overwritten, so a screen that answered twice would show as a
        // list of two.
        sheet = FeedbackRouter::markupController(windowPicture(), opened, dark, markupInks,
                                                 [this](std::vector<FeedbackMark> marks) { answers.push_back(marks); });
        host->present(sheet, false);
        // The cast to NavigationController is unchecked and relies on what markupController()
        // builds. The one to the screen gives null for another type, which the ASSERT reports
        // before any test uses it.
        screen = dynamic_cast<FeedbackMarkupViewController*>(
            static_cast<ui::NavigationController*>(sheet)->topViewController());
        ASSERT_TRUE(screen);
        settle();
    }

    // A drag between two picture points, through the hit test at the canvas's points.
    void drag(QPointF from, QPointF to)
    {
        FeedbackMarkupCanvas* canvas = screen->canvas();
        const FeedbackCanvas& fit = canvas->fit();
        // The way back from imagePoint(): picture units are divided by the units per view point
        // and shifted by the frame's corner. With a frame at (0, 100) and 5 units per point,
        // picture point (1000, 500) lies at view point (200, 200). The fit is read from the
        // laid-out canvas, so openMarkup() must have settled first.
        const auto view = [&](QPointF p) { return fit.frame.topLeft() + p / fit.unitsPerPoint(); };
        ui::test::drag(canvas, view(from), view(to), 6);
        settle(1);
    }
    void tapControl(QWidget* control, QPointF offset = {})
    {
        // The offset counts from the control's centre, so one larger than half its size taps
        // outside it.
        ui::test::tap(control, QRectF(control->rect()).center() + offset);
        settle(1);
    }

    // Both pointers are null until openMarkup() has run.
    ui::ViewController* sheet = nullptr;
    FeedbackMarkupViewController* screen = nullptr;
    std::vector<std::vector<FeedbackMark>> answers;
};

TEST_F(MarkupScreenTest, CircleYellowArrowThenUndoLeavesOneRedCircle)
{
    openMarkup();
    EXPECT_EQ(sheet->modalPresentationStyle(), ui::ModalPresentationStyle::fullScreen);
    EXPECT_EQ(ui::traitCollection(screen->view()).userInterfaceStyle, ui::UserInterfaceStyle::dark);
    EXPECT_TRUE(screen->toolButton(Tool::circle)->isSelected());
    EXPECT_TRUE(screen->inkButton(Ink::red)->isSelected());
    EXPECT_FALSE(screen->undoButton()->isEnabled()) << "nothing to undo yet";
    EXPECT_DOUBLE_EQ(screen->undoButton()->alpha(), 0.4);

    // Drawn with the tool and ink the screen opens with. The ink and tool chosen after it apply to
    // the next mark only, so this one must still be a red circle once the undo has removed the
    // arrow.
    drag({400, 200}, {1000, 700});
    ASSERT_EQ(screen->markup().marks.size(), 1u);
    EXPECT_EQ(lastHaptic(), PelloraHaptic::tick);
    EXPECT_TRUE(screen->undoButton()->isEnabled());
    tapControl(screen->inkButton(Ink::yellow));
    EXPECT_EQ(lastHaptic(), PelloraHaptic::choose);
    tapControl(screen->toolButton(Tool::arrow));
    drag({1300, 800}, {1100, 300});
    ASSERT_EQ(screen->markup().marks.size(), 2u);
    EXPECT_EQ(screen->markup().marks[1].ink, Ink::yellow);
    EXPECT_EQ(screen->markup().marks[1].tool, Tool::arrow);
    EXPECT_EQ(screen->canvas()->marks().size(), 2u) << "the canvas draws what is committed";
    shoot(QStringLiteral("markup-light"));

    // Takes off the newest mark, here the yellow arrow, and leaves the circle as the only one.
    tapControl(screen->undoButton());
    EXPECT_EQ(lastHaptic(), PelloraHaptic::retreat);
    ASSERT_EQ(screen->markup().marks.size(), 1u);
    const FeedbackMark circle = screen->markup().marks.front();
    EXPECT_EQ(circle.tool, Tool::circle);
    EXPECT_EQ(circle.ink, Ink::red);
    // The drag's ends, read back through the fit: within a point of the picture.
    EXPECT_NEAR(circle.points.front().x(), 400, 2);
    EXPECT_NEAR(circle.points.back().y(), 700, 2);

    auto* navigation = static_cast<ui::NavigationController*>(sheet);
    // Looked up by object name in the navigation bar and pressed with a real tap, so the whole way
    // from the button to the answer is covered.
    QWidget* doneView = navigation->navigationBar()->findChild<QWidget*>(QStringLiteral("markup_done"));
    ASSERT_TRUE(doneView);
    tapControl(doneView);
    ASSERT_EQ(answers.size(), 1u);
    // Compared without tolerance: Done must hand over the very points the markup holds, even
    // though they differ slightly from the drag's.
    EXPECT_EQ(answers.front(), std::vector{circle});
    // Lets the dismissal finish before the host is asked what it still presents.
    settle();
    EXPECT_EQ(host->presentedViewController(), nullptr) << "it dismisses itself";
}

TEST_F(MarkupScreenTest, CancelAnswersTheOpenedMarksEvenAfterUndoingThem)
{
    const std::vector<FeedbackMark> opened{FeedbackMark{Tool::pen, Ink::yellow, {{10, 10}, {50, 60}}},
                                           FeedbackMark{Tool::circle, Ink::red, {{100, 100}, {300, 200}}}};
    // Marks handed in on opening count as undoable like drawn ones, so undo is enabled from the
    // start and two presses empty the list.
    openMarkup(opened, YDDesignSystem::AppTheme::dark);
    EXPECT_TRUE(screen->undoButton()->isEnabled());
    shoot(QStringLiteral("markup-dark"));
    tapControl(screen->undoButton());
    tapControl(screen->undoButton());
    EXPECT_TRUE(screen->markup().marks.empty());
    EXPECT_FALSE(screen->undoButton()->isEnabled());
    // Runs the button's action directly. By now the screen holds no marks, so answering with both
    // shows that Cancel goes back to the opened list and not to the current one.
    screen->navigationItem().leftBarButtonItem->primaryAction();
    settle();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers.front(), opened);
}

TEST_F(MarkupScreenTest, TheHintGoesForThePenAndArrowWithoutMovingAnything)
{
    openMarkup();
    const QRect hint = screen->hint()->geometry();
    const QRect canvas = screen->canvas()->geometry();
    const struct {
        Tool tool;
        // The circle comes twice in a row, so the last round taps a tool that is already chosen:
        // it must stay selected and keep the hint showing.
        double alpha;
    } cases[] = {{Tool::pen, 0}, {Tool::arrow, 0}, {Tool::circle, 1}, {Tool::circle, 1}};
    for (const auto& c : cases) {
        tapControl(screen->toolButton(c.tool));
        EXPECT_EQ(lastHaptic(), PelloraHaptic::choose) << "also for the tool already chosen";
        EXPECT_DOUBLE_EQ(screen->hint()->alpha(), c.alpha) << toolName(c.tool).toStdString();
        // The hint fades through its alpha and keeps its place in the layout. If it gave up that
        // place, the canvas could change size and the picture would shift under the pointer
        // between tools.
        EXPECT_EQ(screen->hint()->geometry(), hint);
        EXPECT_EQ(screen->canvas()->geometry(), canvas);
        for (const Tool tool : allFeedbackTools())
            EXPECT_EQ(screen->toolButton(tool)->isSelected(), tool == c.tool);
    }
}

TEST_F(MarkupScreenTest, TapsCommitOnlyWithThePenAndInksTakeTapsJustOutside)
{
    openMarkup();
    // A press and release on one point. The circle has no extent and is dropped, and the tick that
    // goes with a committed mark must stay away.
    drag({500, 500}, {500, 500});
    EXPECT_TRUE(screen->markup().marks.empty()) << "a circle without extent";
    EXPECT_NE(lastHaptic(), PelloraHaptic::tick);
    tapControl(screen->toolButton(Tool::pen));
    drag({500, 500}, {500, 500});
    ASSERT_EQ(screen->markup().marks.size(), 1u) << "a pen tap is a dot";
    EXPECT_EQ(lastHaptic(), PelloraHaptic::tick);

    // 4 points outside the yellow swatch still chooses it.
    FeedbackInkButton* yellow = screen->inkButton(Ink::yellow);
    // Half the width reaches the swatch's edge and 4 more points go beyond it. For a swatch 34
    // wide the tap lands 21 from the centre.
    tapControl(yellow, QPointF(yellow->width() / 2 + 4, 0));
    EXPECT_EQ(screen->markup().ink, Ink::yellow);
    EXPECT_EQ(yellow->ring().alpha(), 255);
    EXPECT_EQ(screen->inkButton(Ink::red)->ring().alpha(), 0);

    // Dragging past the picture runs along its edge.
    tapControl(screen->toolButton(Tool::arrow));
    FeedbackMarkupCanvas* canvas = screen->canvas();
    // Ends 50 points to the right of the canvas and 40 above it. Both axes are clamped, so the
    // arrow's end is exactly the top right corner, (1600, 0), of the picture of 1600 by 1000. The
    // pen dot from before is the other of the two marks.
    ui::test::drag(canvas, canvas->fit().frame.center(), QPointF(canvas->width() + 50, -40), 6);
    settle(1);
    ASSERT_EQ(screen->markup().marks.size(), 2u);
    EXPECT_EQ(screen->markup().marks.back().points.back(), QPointF(1600, 0));
}

TEST_F(MarkupScreenTest, DoneAtOnceAnswersNoMarks)
{
    openMarkup();
    // Called twice with no event turn between them, so the screen is still there for the second
    // call, which must not answer again.
    screen->done();
    screen->done();
    ASSERT_EQ(answers.size(), 1u) << "one answer";
    EXPECT_TRUE(answers.front().empty());
}

} // namespace

// Every control a screen reader reaches on the markup screen has a name.
TEST_F(MarkupScreenTest, EveryControlHasAName)
{
    openMarkup();
    // Searches from the window, so the screen has to be presented before this line. The names of
    // the offenders go into the failure message.
    const QStringList unnamed = ui::test::unnamedControls(window.get());
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char('\n')).toStdString();
}

// The bar's tool, ink and undo buttons are buttons to the keyboard and to assistive
// technology alike: keyboard focus shows their ring, Space and Return press them.
TEST(MarkupButtonsTest, EveryBarButtonTakesFocusSpaceAndReturnAndReportsItsDisabledState)
{
    // The factories below capture the theme by reference, so it is declared first and outlives the
    // buttons' construction.
    const YDDesignSystem::ComponentTheme theme(PelloraUI::PelloraPalette::darkProvider());
    const struct {
        const char* name;
        // A factory instead of a finished button: nothing is built until the behaviour check asks
        // for it. The parent it passes goes unused here.
        std::function<ui::Control*(QWidget*)> make;
        QSize size;
    } cases[] = {
        {"tool", [&](QWidget*) { return new FeedbackToolButton(theme, Tool::pen); }, QSize(56, 52)},
        {"ink", [&](QWidget*) { return new FeedbackInkButton(theme, markupInks.red, QStringLiteral("Red")); }, QSize(34, 34)},
        {"undo", [&](QWidget*) { return new FeedbackGlyphButton(theme, undoGlyph(), QStringLiteral("Undo")); }, QSize(44, 44)},
    };
    for (const auto& c : cases) {
        // Collects what is wrong with a button as a list of texts, so one failure names all of
        // them together with the kind of button.
        const QStringList faults = ui::test::buttonBehaviourFaults(QString::fromLatin1(c.name), c.make, c.size);
        EXPECT_TRUE(faults.isEmpty()) << c.name << ": " << faults.join(QStringLiteral("; ")).toStdString();
    }
}
