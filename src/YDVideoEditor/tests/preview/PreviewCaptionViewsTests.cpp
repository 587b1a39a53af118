/*
 * Checks the views that go with captions on the preview: the hint's ring and bubble, the bar of
 * tools for a selected caption, and the element that reads a caption to assistive technology. They
 * are first tried alone, for placement, rebuilding and visibility, and then inside the preview
 * view, where setting or clearing a rectangle and a caption shows or hides them. The last test
 * lays them out by hand and saves a picture. Sizes are points in a 400 x 700 preview, except for
 * the rectangles given to the preview view, which are fractions of it.
 */
#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditor/preview/PreviewCaptionViews.h"
#include "YDVideoEditor/testing/PanelsFixture.h"
#include "platform/ui/Traits.h"

#include <QDir>
#include <QPainter>
#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

TEST(PreviewCaptionViews, ACalloutSitsWhereItFitsAndPointsAtItsTarget)
{
    const EditorTheme theme = plainTheme();
    const QSizeF preview(400, 700);
    // An area in the middle of the preview that a callout must not cover.
    const QRectF badge(170, 300, 60, 60);
    struct Case {
        const char* name;
        QRectF target;
        bool pointsDown;
        double x; // negative: centred on the target
    };
    // Above the target is preferred, with the pointer down. Below is used when there is no room
    // above or the callout would cover the badge: over the target at y 400 it would reach into the
    // badge's 300 to 360.
    const Case cases[] = {
        {"room above", QRectF(100, 500, 200, 40), true, -1},
        {"target at the very top goes below", QRectF(100, 0, 200, 40), false, -1},
        {"no room below goes above, pushed in", QRectF(100, 680, 200, 20), true, -1},
        {"above would cover the badge", QRectF(100, 400, 200, 40), false, -1},
        {"left edge keeps 8 pt", QRectF(0, 500, 20, 40), true, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaptionHintBubble bubble(theme);
        bubble.setUp(QStringLiteral("Tap a caption to fix its words"), QStringLiteral("Shown once"));
        PointingCallout::place(&bubble, c.target, preview, badge);
        const QRectF frame = ui::frame(&bubble);
        EXPECT_EQ(bubble.pointsDown, c.pointsDown);
        EXPECT_GE(frame.top(), 0);
        EXPECT_LE(frame.bottom(), preview.height());
        if (c.x >= 0)
            EXPECT_EQ(frame.left(), c.x);
        else
            EXPECT_NEAR(frame.center().x(), c.target.center().x(), 0.5);
        // pointX counts from the bubble's own left edge, so the pointer still meets the target
        // when the bubble is pushed sideways. In the left-edge case the target's centre is 10 and
        // the bubble starts at 8, so pointX is 2.
        EXPECT_NEAR(bubble.pointX, c.target.center().x() - frame.left(), 1e-9);
    }
    // The pointer's tip stays clear of the body's rounded ends.
    const QPainterPath shape = PointingCallout::path(QRectF(0, 0, 120, 50), 10, true, 0);
    // The tip is asked for at x 0, on the rounded end, and is moved inwards: close to the bottom
    // edge the shape is empty at x 8 and filled at x 16.
    EXPECT_FALSE(shape.contains(QPointF(8, 47)));
    EXPECT_TRUE(shape.contains(QPointF(16, 47)));
}

TEST(PreviewCaptionViews, TheBarRebuildsOnlyWhenItsToolsChange)
{
    const EditorTheme theme = plainTheme();
    PreviewSelectionBar bar(theme);
    int runs = 0;
    // Makes new closures on every call. Since the second call with the same title still reports no
    // change, a new action alone does not cause a rebuild.
    const auto tools = [&](const QString& editTitle) {
        return std::vector<EditorTool>{
            {QStringLiteral("edit_caption"), editTitle, EditorIcon::editWords, EditorTool::Look::plain(), [&] { ++runs; }},
            {QStringLiteral("delete"), QStringLiteral("Delete"), EditorIcon::delete_, EditorTool::Look::destructive(), {}}};
    };
    EXPECT_TRUE(bar.setTools(tools(QStringLiteral("Edit"))));
    EditorButton* first = bar.buttons().front();
    EXPECT_FALSE(bar.setTools(tools(QStringLiteral("Edit"))));
    // The same button object must survive, so that a refresh does not replace a button while it is
    // in use. The pointer is not used after the next setTools, which may replace it.
    EXPECT_EQ(bar.buttons().front(), first);
    EXPECT_TRUE(bar.setTools(tools(QStringLiteral("Edit words"))));
    EXPECT_EQ(bar.toolIDs(), (std::vector<QString>{"edit_caption", "delete"}));
    // The name is a fixed prefix followed by the tool's id, so changing an id also changes how the
    // button is found.
    EXPECT_EQ(bar.buttons()[1]->objectName(), QStringLiteral("editor_caption_bar_delete"));
    EXPECT_EQ(bar.buttons()[1]->configuration().foreground, theme.colors().destructive);
    EXPECT_GT(bar.fittedWidth(), 0);
    EXPECT_EQ(bar.sizeThatFits({}).height(), 50);
    // Runs the action through the rebuilt button, which shows that the new button was connected to
    // its tool.
    bar.buttons()[0]->primaryAction()();
    EXPECT_EQ(runs, 1);
}

TEST(PreviewCaptionViews, TheRingPulsesUnlessMotionIsReducedAndTheElementReadsTheCaption)
{
    const EditorTheme theme = plainTheme();
    for (bool reduce : {false, true}) {
        // The setting is shared by the whole process and is set before the ring is made and shown.
        ui::updateSystemSettings([&](ui::SystemSettings& s) { s.reduceMotion = reduce; });
        CaptionHintRing ring(theme);
        ring.setShown(true);
        EXPECT_FALSE(ring.isHidden());
        EXPECT_EQ(ring.isPulsing(), !reduce);
        ring.setShown(false);
        EXPECT_TRUE(ring.isHidden());
        EXPECT_FALSE(ring.isPulsing());
    }
    // Puts the shared setting back for the tests that follow. The checks above do not stop the
    // test when they fail, so this line is still reached.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.reduceMotion = false; });

    PreviewCaptionElement element;
    element.show(QStringLiteral("Hello there"));
    EXPECT_FALSE(element.isHidden());
    EXPECT_EQ(element.accessibilityLabel(), QStringLiteral("Caption, Hello there"));
    // With no handler set, activation returns false, which tells the caller that nothing was done.
    EXPECT_FALSE(element.accessibilityActivate());
    element.onActivate = [] { return true; };
    EXPECT_TRUE(element.accessibilityActivate());
    element.show(std::nullopt);
    EXPECT_TRUE(element.isHidden());
}

TEST(PreviewCaptionViews, ThePreviewShowsTheHintWhileItsRectangleIsSetAndVoicesTheCaption)
{
    const EditorTheme theme = plainTheme();
    ui::Window window;
    // The window is the parent and deletes the view, so there is no delete here.
    auto* preview = new EditorPreviewView(theme, &window);
    ui::setFrame(preview, QRectF(0, 0, 400, 700));
    ui::test::showWindow(&window, QSize(400, 700));
    // The ring does not exist until a hint is first shown, so callers have to allow for null.
    EXPECT_EQ(preview->captionHintRing(), nullptr);
    const QRectF caption(0.15, 0.7, 0.7, 0.06);
    preview->setShownCaption(PreviewCaption{caption, QStringLiteral("Hello there")});
    // The caption and the hint are set separately: the first gives the spoken element its words,
    // the second brings up the ring and bubble.
    preview->setCaptionHintRect(caption);
    ASSERT_NE(preview->captionHintRing(), nullptr);
    EXPECT_FALSE(preview->captionHintRing()->isHidden());
    EXPECT_FALSE(preview->captionHintBubble()->isHidden());
    EXPECT_TRUE(preview->captionHintBubble()->pointsDown);
    // The bubble has to end above the ring, not just above the caption, because the ring reaches
    // further out than the words.
    EXPECT_LT(ui::frame(preview->captionHintBubble()).bottom(), ui::frame(preview->captionHintRing()).top());
    EXPECT_EQ(preview->captionElement()->accessibilityLabel(), QStringLiteral("Caption, Hello there"));
    int selects = 0;
    // The comma expression counts the call and then returns true, which accessibilityActivate
    // passes on.
    preview->onActivateCaption = [&] { return ++selects, true; };
    EXPECT_TRUE(preview->captionElement()->accessibilityActivate());
    EXPECT_EQ(selects, 1);
    ui::test::saveScreenshot(window.grab().toImage(), QStringLiteral("preview-caption-tap-hint"));
    preview->setCaptionHintRect(std::nullopt);
    preview->setShownCaption(std::nullopt);
    // Clearing hides the views but keeps them, so the pointers can still be asked after the hint
    // has gone.
    EXPECT_TRUE(preview->captionHintRing()->isHidden());
    EXPECT_TRUE(preview->captionHintBubble()->isHidden());
    EXPECT_TRUE(preview->captionElement()->isHidden());
}

TEST(PreviewCaptionViews, PictureOfTheTapHint)
{
    const EditorTheme theme = plainTheme();
    ui::Window window;
    auto* canvas = new ui::View(&window);
    canvas->setBackgroundColor(ui::Color::rgba(0.16, 0.2, 0.26));
    ui::setFrame(canvas, QRectF(0, 0, 400, 700));
    auto* caption = new ui::Label(QStringLiteral("CATS ARE GREAT"), canvas);
    caption->setFont(theme.uiFont(26, QFont::Black));
    caption->setTextColor(ui::Color::rgba(1, 1, 1));
    caption->setAlignment(Qt::AlignCenter);
    const QRectF captionRect(60, 480, 280, 44);
    ui::setFrame(caption, captionRect);
    auto* ring = new CaptionHintRing(theme, canvas);
    // Four points wider on each side than the caption, giving (56, 476, 288, 52), so the ring does
    // not touch the letters.
    ui::setFrame(ring, captionRect.adjusted(-4, -4, 4, 4));
    ring->setShown(true);
    auto* bubble = new CaptionHintBubble(theme, canvas);
    bubble->setUp(QStringLiteral("Tap a caption to fix its words"), QStringLiteral("Shown once"));
    bubble->show();
    // Placed against the ring's frame instead of the caption's, which keeps the pointer off the
    // ring.
    PointingCallout::place(bubble, ui::frame(ring), QSizeF(400, 700), QRectF(170, 320, 60, 60));
    auto* bar = new PreviewSelectionBar(theme, canvas);
    bar->setTools({{QStringLiteral("edit_caption"), QStringLiteral("Edit"), EditorIcon::editWords, EditorTool::Look::plain(), {}},
                   {QStringLiteral("caption_style"), QStringLiteral("Style"), EditorIcon::captions, EditorTool::Look::plain(), {}},
                   {QStringLiteral("delete"), QStringLiteral("Delete"), EditorIcon::delete_, EditorTool::Look::destructive(), {}}});
    bar->show();
    // Uses the same rectangle as the selected caption created below, so the two must be changed
    // together.
    PointingCallout::place(bar, QRectF(60, 120, 280, 44), QSizeF(400, 700), QRectF(170, 320, 60, 60));
    auto* selected = new ui::Label(QStringLiteral("A SELECTED CAPTION"), canvas);
    selected->setFont(theme.uiFont(22, QFont::Black));
    selected->setTextColor(ui::Color::rgba(1, 1, 1));
    selected->setAlignment(Qt::AlignCenter);
    ui::setFrame(selected, QRectF(60, 120, 280, 44));
    ui::test::showWindow(&window, QSize(400, 700));
    const QImage image = window.grab().toImage();
    // Checks only that something was drawn. How it looks is left to whoever opens the saved
    // picture.
    EXPECT_FALSE(ui::test::isBlank(image));
    ui::test::saveScreenshot(image, QStringLiteral("caption-tap-hint-and-bar"));
}

} // namespace
} // namespace YDVideoEditor::test
