// The markup records: where a picture sits in a view and how view points map back, the
// outline of each kind of mark, and what a drag commits.
#include "Pellora/feedback/FeedbackCanvas.h"
#include "Pellora/feedback/FeedbackMarkup.h"
#include "Pellora/feedback/PickedScreenshot.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Pellora;
using Tool = FeedbackMark::Tool;
using Ink = FeedbackMark::Ink;

namespace {

// The tolerance absorbs the rounding of scaling and of the cosines, which exact comparison would
// trip over.
void expectNear(QPointF actual, QPointF expected, const char* what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-6) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 1e-6) << what;
}

TEST(FeedbackCanvasTest, FitsAPictureAndMapsViewPointsBackClamped)
{
    // The width is the tighter side: 400 / 2000 = 0.2 against 400 / 1000 = 0.4. The picture
    // becomes 400 by 200 and is centred, with (400 - 200) / 2 = 100 free above it. One view point
    // covers 5 picture units.
    const FeedbackCanvas fit(QSizeF(2000, 1000), QRectF(0, 0, 400, 400));
    EXPECT_EQ(fit.frame, QRectF(0, 100, 400, 200));
    const struct {
        QPointF view;
        QPointF picture;
        const char* what;
    } cases[] = {
        {{200, 200}, {1000, 500}, "the centre"},
        {{-10, 100}, {0, 0}, "left of the picture, on its top edge"},
        {{390, 380}, {1950, 1000}, "in the band below: y runs along the bottom edge"},
        {{200, 20}, {1000, 0}, "in the band above"},
    };
    // Each point is shifted by the frame's corner, scaled by 5 and then clamped on each axis by
    // itself. For (390, 380) that gives x = 390 * 5 = 1950 and y = (380 - 100) * 5 = 1400, which
    // is cut to 1000.
    for (const auto& c : cases)
        expectNear(fit.imagePoint(c.view), c.picture, c.what);

    // Without a size there is no frame: points map one to one, clamped into the picture.
    for (const FeedbackCanvas& empty : {FeedbackCanvas(QSizeF(0, 0), QRectF(0, 0, 400, 400)),
                                        FeedbackCanvas(QSizeF(300, 200), QRectF())}) {
        EXPECT_EQ(empty.frame, QRectF());
        // The point (50, 500) becomes (0, 0) in the picture without a size and (50, 200) in the
        // one of 300 by 200.
        EXPECT_EQ(empty.imagePoint(QPointF(50, 500)),
                  QPointF(std::min(50.0, empty.imageSize.width()), empty.imageSize.height()));
    }
}

TEST(FeedbackMarkTest, OutlinesFollowTheDrag)
{
    const FeedbackMark circle{Tool::circle, Ink::red, {{100, 80}, {40, 200}}};
    // The drag runs leftwards, from x 100 to 40, and still has to give a box of positive size, 60
    // by 120. The line width of 10 isn't part of the outline.
    EXPECT_EQ(circle.path(10).boundingRect(), QRectF(40, 80, 60, 120));

    const FeedbackMark pen{Tool::pen, Ink::yellow, {{1, 1}, {5, 2}, {9, 7}}};
    const QPainterPath line = pen.path(10);
    // One move to the first point and one line to each of the other two.
    ASSERT_EQ(line.elementCount(), 3);
    EXPECT_EQ(QPointF(line.elementAt(2)), QPointF(9, 7));

    // The arrow's shaft, then one subpath per barb from the tip: 30° off, 4 widths long.
    const FeedbackMark arrow{Tool::arrow, Ink::red, {{0, 0}, {100, 0}}};
    const QPainterPath head = arrow.path(10);
    // Elements 0 and 1 are the shaft, 2 and 4 the moves back to the tip, 3 and 5 the ends of the
    // barbs. With width 10 a barb is 40 long, so it ends 40 * cos 30° = 34.64 behind the tip and
    // 40 * sin 30° = 20 to the side.
    ASSERT_EQ(head.elementCount(), 6);
    expectNear(head.elementAt(3), QPointF(100 - 40 * std::cos(-M_PI / 6), 20), "first barb");
    expectNear(head.elementAt(5), QPointF(100 - 40 * std::cos(M_PI / 6), -20), "second barb");
    EXPECT_NEAR(head.elementAt(3).x, 65.36, 0.01);

    // Still coinciding ends point the head along +x (the empty shaft adds nothing).
    const FeedbackMark still{Tool::arrow, Ink::red, {{50, 50}, {50, 50}}};
    const QPainterPath stillHead = still.path(10);
    // Counted from the end, because QPainterPath drops a line to the point it is already at. The
    // shaft then has fewer elements than above, and fixed indices would miss the barbs.
    const int last = stillHead.elementCount() - 1;
    expectNear(stillHead.elementAt(last - 2), QPointF(50 - 40 * std::cos(M_PI / 6), 70), "coinciding ends, first barb");
    expectNear(stillHead.elementAt(last), QPointF(50 - 40 * std::cos(M_PI / 6), 30), "coinciding ends, second barb");

    EXPECT_TRUE(FeedbackMark{}.path(10).isEmpty());
}

TEST(FeedbackMarkupTest, FinishingCommitsOnlyMarksThatCount)
{
    const struct {
        const char* what;
        Tool tool;
        std::vector<QPointF> moves;
        bool committed;
        std::size_t points;
    } cases[] = {
        {"a circle dragged any distance", Tool::circle, {{11, 10}}, true, 2},
        {"a circle released where it began", Tool::circle, {{30, 30}, {10, 10}}, false, 0},
        {"an arrow released where it began", Tool::arrow, {}, false, 0},
        {"a pen tap is a dot", Tool::pen, {{10, 10}}, true, 3},
        {"a pen line keeps every point", Tool::pen, {{12, 10}, {14, 11}, {18, 15}}, true, 5},
        {"an arrow keeps its start and latest end", Tool::arrow, {{20, 10}, {40, 10}, {60, 30}}, true, 2},
    };
    for (const auto& c : cases) {
        FeedbackMarkup markup;
        // A drawing starts with the press point twice, as start and as current end. The pen
        // appends each move, so one move makes 3 points and three moves make 5. The circle and the
        // arrow overwrite the end and stay at 2, which is why returning to the start leaves them
        // without extent.
        markup.drawing = FeedbackMark{c.tool, Ink::red, {{10, 10}, {10, 10}}};
        for (const QPointF& point : c.moves)
            markup.extend(point);
        // What shows while drawing: the committed marks and the drawing.
        EXPECT_EQ(markup.visibleMarks().size(), 1u) << c.what;
        markup.finishDrawing();
        EXPECT_FALSE(markup.drawing) << c.what;
        // An ASSERT, since front() below must not run on an empty list.
        ASSERT_EQ(markup.marks.size(), c.committed ? 1u : 0u) << c.what;
        if (c.committed)
            EXPECT_EQ(markup.marks.front().points.size(), c.points) << c.what;
    }

    FeedbackMarkup idle;
    idle.marks = {FeedbackMark{Tool::pen, Ink::red, {{1, 1}, {2, 2}}}};
    idle.extend(QPointF(5, 5));
    idle.finishDrawing();
    EXPECT_EQ(idle.marks.size(), 1u) << "no drawing: nothing changes";
}

TEST(PickedScreenshotTest, EqualityIsTheSameImageNotTheSamePixels)
{
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    // Same size, format and colour, but an allocation of its own. Copies of picture share its
    // data, so those compare equal while the twin doesn't.
    QImage twin(20, 10, QImage::Format_RGB32);
    twin.fill(Qt::gray);
    const PickedScreenshot one{picture, PickedScreenshot::Source::window, {}};
    EXPECT_EQ(one, (PickedScreenshot{picture, PickedScreenshot::Source::window, {}}));
    EXPECT_NE(one, (PickedScreenshot{twin, PickedScreenshot::Source::window, {}}));
    EXPECT_NE(one, (PickedScreenshot{picture, PickedScreenshot::Source::photos, {}}));
    EXPECT_NE(one, (PickedScreenshot{picture, PickedScreenshot::Source::window, {FeedbackMark{}}}));
}

} // namespace
