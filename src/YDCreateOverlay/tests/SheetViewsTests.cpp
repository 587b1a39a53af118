// The sheet's small views as tables, offscreen, with input through the real hit test:
// the settings strip's fold at three widths, the roomy button's touch area, run views of
// 1, 4 and 5 tiles, the tiles' labels and Tab stops, pill looks, the checkerboard's squares, the
// stars buttons' stepping and bounds, the crop screen's shapes and Reset, and the
// sheet's buttons as every button behaves.

#include "YDControls/SlidingSegmentedControl.h"
#include "YDCreateOverlay/batchviews/BatchTileView.h"
#include "YDCreateOverlay/batchviews/ModelChip.h"
#include "YDCreateOverlay/batchviews/PillLabel.h"
#include "YDCreateOverlay/batchviews/RunView.h"
#include "YDCreateOverlay/batchviews/SettingsStrip.h"
#include "YDCreateOverlay/model/CreateOverlayViewModel.h"
#include "YDCreateOverlay/panels/ModelRow.h"
#include "YDCreateOverlay/panels/RecentTile.h"
#include "YDCreateOverlay/screens/OverlayCropViewController.h"
#include "YDCreateOverlay/stars/StarsButtons.h"
#include "YDCreateOverlay/style/CheckerboardView.h"
#include "YDCreateOverlay/style/RoomyButton.h"
#include "YDCreateOverlay/style/SheetButton.h"
#include "YDCreateOverlay/testing/CreateOverlayFakes.h"
#include "YDCreateOverlay/testing/TestStyle.h"
#include "YDVideoEditor/features/crop/PictureCropView.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Window.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/parts/Label.h"
#include "platform/ui/parts/StackView.h"
#include "platform/ui/testing/WidgetTesting.h"
#include "platform/ui/testing/input/SyntheticInput.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

using namespace YDCreateOverlay;
using namespace YDCreateOverlay::testing;
using Model = CreateOverlayViewModel;
using Axis = ui::StackView::Axis;

// Gives the views a real view model over fakes and a real window on which focus, taps and layout
// can work. The model is not started, so the tests hand the views their models and runs directly.
class SheetViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        drafting->menu = {{model("m1", 8), model("m2", 20), model("m3", 12)}};
        viewModel = Model::create({.toVideo = false,
                                   .words = QStringLiteral("a red mug"),
                                   .describing = OverlayDescribing::batches(drafting),
                                   .images = std::make_shared<FakeImages>(),
                                   .adding = std::make_shared<FakeAdder>(),
                                   .cutout = std::make_shared<FakeCutter>(),
                                   .canCrop = true,
                                   .look = TextCardLook{{{"Ink", QColor(20, 20, 20), QColor(250, 250, 250)}},
                                                        ui::systemFont(28, QFont::Bold), ui::systemFont(15), 12, false},
                                   .describeFailure = [](const RUZadedaDUR::APIFailure&) { return QString(); },
                                   .router = std::make_shared<FakeRouter>(),
                                   .now = time.now(),
                                   .wait = time.wait()});
        window = std::make_unique<ui::Window>();
        // 700 points leave room for the widest strip, which is 680.
        ui::test::showWindow(window.get(), QSize(700, 700));
    }
    void TearDown() override
    {
        // Deleting the window deletes the views that were placed in it. Deletions left for the
        // event loop are then carried out, so nothing carries over into the next test.
        window.reset();
        ui::test::drainAndDelete();
    }
    // Puts a view in the window at a given frame and settles its layout. The window becomes its
    // parent and so owns it, unless the test deletes it earlier.
    void place(ui::View* view, QRectF frame)
    {
        view->setParent(window.get());
        view->show();
        ui::setFrame(view, frame);
        view->layoutIfNeeded();
        ui::test::drainEvents();
        // Handling the events can call for another layout, so it is done once more before anything
        // is measured.
        view->layoutIfNeeded();
    }

    std::shared_ptr<ScriptedDrafting> drafting = std::make_shared<ScriptedDrafting>();
    ManualTime time;
    std::shared_ptr<Model> viewModel;
    std::unique_ptr<ui::Window> window;
    CreateOverlayStyle style = testStyle();
};

// The strip folds in two steps as it narrows: first the variations go below the chips, then the
// chips stand below each other.
TEST_F(SheetViewsTest, TheSettingsStripFoldsFirstTheVariationsThenTheChips)
{
    struct Case {
        double width;
        Axis content;
        Axis chips;
    };
    const Case cases[] = {{680, Axis::horizontal, Axis::horizontal},
                          {330, Axis::vertical, Axis::horizontal},
                          {150, Axis::vertical, Axis::vertical}};
    // One strip goes through all the widths, so each case also shows that it folds again from the
    // form it had before.
    auto* strip = new SettingsStrip(viewModel, style);
    strip->setUp();
    strip->show(drafting->menu.models, {QStringLiteral("m1")}, 2);
    const auto chips = strip->chipViews();
    ASSERT_EQ(chips.size(), 3u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // The height depends on how the strip folds, so it is asked for at this very width before
        // the frame is set.
        place(strip, QRectF(0, 0, c.width, strip->sizeThatFits(QSizeF(c.width, 0)).height()));
        EXPECT_EQ(strip->content()->axis(), c.content);
        EXPECT_EQ(strip->chips()->axis(), c.chips);
        EXPECT_EQ(strip->foldedWidth(), c.width);
    }
    ui::test::saveScreenshot(ui::test::render(strip), QStringLiteral("overlay-sheet-strip-narrowest"));
    // The same models with other checks keep the chips.
    strip->show(drafting->menu.models, {QStringLiteral("m2"), QStringLiteral("m3")}, 3);
    // The pointers are compared, so the chips have to be the same objects and not equal new ones.
    // Replacing them would lose keyboard focus.
    EXPECT_EQ(strip->chipViews(), chips);
    // Segments count from 0 and variations from 1, so 3 variations select segment 2.
    EXPECT_EQ(strip->variations()->selectedIndex(), 2);
}

// The touch area is widened to 44 points in each direction that is smaller and left alone in the
// other.
TEST_F(SheetViewsTest, ARoomyButtonTakesTouchesInAtLeastFortyFourPoints)
{
    struct Case {
        QSizeF size;
        QPointF point;
        bool inside;
    };
    // A 20 x 20 button gains (44 - 20) / 2 = 12 points on every side, so -11.9 is inside and -12.1
    // is not. At 30 x 60 the width gains 7 on each side and the height nothing. 100 x 50 gains
    // nothing at all.
    const Case cases[] = {
        {{20, 20}, {-11.9, 10}, true}, {{20, 20}, {10, 31.9}, true}, {{20, 20}, {-12.1, 10}, false},
        {{100, 50}, {0.5, 0.5}, true}, {{100, 50}, {-0.5, 25}, false}, {{100, 50}, {50, 50.5}, false},
        {{30, 60}, {-6.9, 30}, true}, {{30, 60}, {36.9, 30}, true}, {{30, 60}, {-7.1, 30}, false},
        {{30, 60}, {15, -0.5}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1x%2 at %3,%4").arg(c.size.width()).arg(c.size.height()).arg(c.point.x()).arg(c.point.y()).toStdString());
        RoomyButton button;
        ui::setFrame(&button, QRectF(QPointF(0, 0), c.size));
        // The point is in the button's own coordinates, so a negative value lies left of it or
        // above it.
        EXPECT_EQ(button.pointInside(c.point), c.inside);
    }
}

// The sheet's buttons, chips and tiles are buttons to the keyboard and to assistive
// technology alike: keyboard focus shows their ring, Space and Return press them, a
// disabled one says so.
TEST_F(SheetViewsTest, TheSheetsButtonsTakeFocusSpaceAndReturnAndReportTheirDisabledState)
{
    SheetButtonConfiguration look = SheetButtonConfiguration::filled();
    look.title = QStringLiteral("Try Again");
    // Each case gives a function that makes the control, not a finished one, because the shared
    // check builds it under its own parent and at the given size.
    const struct {
        const char* name;
        std::function<ui::Control*(QWidget*)> make;
        QSize size;
    } cases[] = {
        {"sheet", [&](QWidget*) { return style.makeButton(look); }, QSize(140, 44)},
        {"roomy",
         [&](QWidget* parent) {
             auto* button = new RoomyButton(parent);
             button->setConfiguration(look);
             return button;
         },
         QSize(20, 20)},
        {"model chip",
         [&](QWidget* parent) {
             auto* chip = new ModelChip(QStringLiteral("Model A"), style, parent);
             chip->setUp();
             return chip;
         },
         QSize(120, 36)},
        {"model row",
         [&](QWidget* parent) { return new ModelRow(model("m1", 8), false, ModelRow::Mark::checkmark, style, parent); },
         QSize(300, 60)},
        {"recent tile", [&](QWidget* parent) { return new RecentTile(style, parent); }, QSize(80, 80)},
    };
    for (const auto& c : cases) {
        // The check returns its findings as a list of texts, so one failure names every fault of
        // that button at once.
        const QStringList faults = ui::test::buttonBehaviourFaults(QString::fromLatin1(c.name), c.make, c.size);
        EXPECT_TRUE(faults.isEmpty()) << c.name << ": " << faults.join(QStringLiteral("; ")).toStdString();
    }
}

// Builds a run of `count` tiles with new ids on every call. `each` may change a tile before it is
// added and gets its index, counted from 0.
BatchRun runOf(int count, std::function<void(BatchTile&, int)> each = {})
{
    BatchRun run;
    run.id = QUuid::createUuid();
    run.model = model("ma");
    run.model.name = QStringLiteral("Model A");
    for (int n = 0; n < count; ++n) {
        BatchTile tile;
        tile.id = QUuid::createUuid();
        // Places count from 1, since they are read out in labels such as "image 3 of 4".
        tile.place = n + 1;
        if (each)
            each(tile, n);
        run.tiles.push_back(tile);
    }
    return run;
}

// Tile views follow the ids: a new status for the same tiles keeps the views, while other ids
// bring new ones.
TEST_F(SheetViewsTest, RunViewsLayTheirTilesFourToARowAndKeepThemWhileTheIdsStay)
{
    struct Case {
        int tiles;
        int rows;
    };
    for (const auto& c : {Case{1, 1}, Case{4, 1}, Case{5, 2}}) {
        SCOPED_TRACE(c.tiles);
        auto* view = new RunView(viewModel, style);
        view->setUp(QUuid::createUuid());
        const BatchRun run = runOf(c.tiles);
        view->show(run, BatchRunStatus{BatchRunStatus::Kind::waiting, 0, c.tiles}, false);
        place(view, QRectF(0, 0, 400, view->sizeThatFits(QSizeF(400, 0)).height()));
        ASSERT_EQ(view->tiles().size(), std::size_t(c.tiles));
        // Four tiles to a row have three gaps between them. A single tile gets the same quarter
        // width and is not stretched over the row.
        const double side = (400 - 3 * RunView::gap) / 4;
        // Tiles in one row share their top edge, so the number of different tops is the number of
        // rows: 5 tiles give 2.
        std::set<int> rows;
        for (auto* tile : view->tiles()) {
            // The tolerance of a point allows for widths rounded to whole pixels.
            EXPECT_NEAR(tile->width(), side, 1.0);
            EXPECT_NEAR(tile->height(), tile->width(), 1.0);
            rows.insert(tile->mapTo(view, QPoint(0, 0)).y());
        }
        EXPECT_EQ(int(rows.size()), c.rows);
        // A copy of the list, so it still holds the earlier pointers after the next show().
        const auto kept = view->tiles();
        view->show(run, BatchRunStatus{BatchRunStatus::Kind::creating, 1, c.tiles}, false);
        EXPECT_EQ(view->tiles(), kept) << "the same ids keep their tiles";
        // runOf() makes new ids, so this is a different run even though it has as many tiles.
        view->show(runOf(c.tiles), BatchRunStatus{}, false);
        EXPECT_NE(view->tiles().front(), kept.front()) << "new ids, new tiles";
        delete view;
    }
}

// A tile can be reached with Tab only while it has a picture to pick. Tiles that are waiting or
// being made are skipped until they turn ready.
TEST_F(SheetViewsTest, ReadyTilesAreTabStopsWithARingThatSpaceToggles)
{
    using DraftState = OverlayDraft::State;
    // Waiting, ready, being made, ready and saved (still opened full size).
    const BatchRun run = runOf(4, [](BatchTile& tile, int n) {
        // Tile 0 waits, tile 2 is being made, and tiles 1 and 3 are ready.
        tile.state = n == 0 ? DraftState::waiting : n == 2 ? DraftState::generating : DraftState::ready;
        if (tile.state == DraftState::ready)
            tile.url = QUrl(QStringLiteral("https://x/%1").arg(n));
        tile.isSaved = n == 3;
    });
    std::vector<BatchTileView*> tiles;
    int toggled = 0;
    int opened = 0;
    for (int n = 0; n < 4; ++n) {
        // Opening and picking are counted apart: the callback opens the tile full size, the
        // primary action picks it.
        auto* tile = new BatchTileView(style, 0, [&opened] { ++opened; });
        tile->addAction(ui::ControlEvent::primaryActionTriggered, [&toggled] { ++toggled; });
        tile->show(run.tiles[std::size_t(n)], RunView::tileLabel(run, std::size_t(n)));
        // The tiles stand side by side, 80 wide and 90 apart, so that none covers another.
        place(tile, QRectF(10 + 90 * n, 10, 80, 80));
        tiles.push_back(tile);
    }
    window->activateWindow();
    // Keyboard focus works only in the active window, and activation arrives later as an event, so
    // it has to be awaited.
    ASSERT_TRUE(ui::test::runUntil([&] { return QApplication::activeWindow() == window.get(); }));

    const auto walked = ui::test::tabWalk(window.get(), 3);
    // The first entry is where the walk began, so it is left out. Three steps visit the two ready
    // tiles and come round to the first of them.
    EXPECT_EQ(std::vector<QWidget*>(walked.begin() + 1, walked.end()),
              (std::vector<QWidget*>{tiles[1], tiles[3], tiles[1]}))
        << "the waiting tile and the one being made are passed by";

    ASSERT_TRUE(tiles[1]->hasFocus());
    const auto* ring = tiles[1]->findChild<QWidget*>(QStringLiteral("ui.focusHalo"), Qt::FindDirectChildrenOnly);
    EXPECT_TRUE(ring && ring->isVisible()) << "the focused tile shows its ring";
    // The key goes to the window and reaches the tile through its focus, as a typed key would.
    ui::test::typeKey(window.get(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_EQ(toggled, 1);
    EXPECT_EQ(opened, 0) << "Space picks, it does not open";

    // A copy with the same id is made ready, and the same view shows it. This stands for a draft
    // finishing while the sheet is open.
    BatchTile made = run.tiles[0];
    made.state = DraftState::ready;
    made.url = QUrl(QStringLiteral("https://x/0"));
    tiles[0]->show(made, RunView::tileLabel(run, 0));
    // Focus is still on tile 1. The first step reaches tile 3, and the second goes round to tile
    // 0, which is now a stop.
    EXPECT_EQ(ui::test::tabWalk(window.get(), 1).back(), tiles[3]);
    EXPECT_EQ(ui::test::tabWalk(window.get(), 1).back(), tiles[0]) << "a tile that turns ready becomes a stop";
    for (auto* tile : tiles)
        delete tile;
}

// When the whole run has failed, one line and a Try Again button take the place of the grid. One
// and three tiles are tried because the wording differs between singular and plural.
TEST_F(SheetViewsTest, AFailedRunHidesItsGridAndSaysHowManyFailed)
{
    for (int count : {1, 3}) {
        SCOPED_TRACE(count);
        auto* view = new RunView(viewModel, style);
        view->setUp(QUuid::createUuid());
        view->show(runOf(count, [](BatchTile& tile, int) { tile.state = OverlayDraft::State::failed; }),
                   BatchRunStatus{BatchRunStatus::Kind::failed, 0, count}, false);
        // Visibility is read after the view has been placed, since a widget outside a shown window
        // does not count as visible.
        place(view, QRectF(0, 0, 400, view->sizeThatFits(QSizeF(400, 0)).height()));
        EXPECT_FALSE(view->grid()->isVisible());
        EXPECT_TRUE(view->failed()->isVisible());
        EXPECT_TRUE(view->tryAgain()->isVisible());
        EXPECT_EQ(view->failedLine()->text(), count == 1 ? QStringLiteral("Couldn't create this image.")
                                                         : QStringLiteral("Couldn't create these 3 images."));
        if (count == 3)
            ui::test::saveScreenshot(ui::test::render(view), QStringLiteral("overlay-sheet-run-failed"));
        delete view;
    }
}

// A ready tile's label ends with whether it is picked. A saved one says just that and leaves the
// pick out.
TEST_F(SheetViewsTest, TileLabelsSayPlaceStateAndPick)
{
    struct Case {
        const char* label;
        std::function<void(BatchTile&)> change;
    };
    const Case cases[] = {
        {"Model A image 3 of 4, ready, not picked",
         [](BatchTile& t) { t.state = OverlayDraft::State::ready, t.url = QUrl("https://x/3"); }},
        {"Model A image 3 of 4, ready, picked",
         [](BatchTile& t) { t.state = OverlayDraft::State::ready, t.url = QUrl("https://x/3"), t.isPicked = true; }},
        {"Model A image 3 of 4, saved",
         [](BatchTile& t) { t.state = OverlayDraft::State::ready, t.url = QUrl("https://x/3"), t.isSaved = true; }},
    };
    for (const auto& c : cases) {
        // A new run for each case keeps one case's changes out of the next.
        BatchRun run = runOf(4);
        c.change(run.tiles[2]);
        // Index 2 is the third tile, and the run has 4, hence "3 of 4".
        EXPECT_EQ(RunView::tileLabel(run, 2), QString::fromUtf8(c.label));
    }
}

// A quiet pill takes the secondary text colour, any other the batch tint.
TEST_F(SheetViewsTest, PillsAreQuietOrTintedWithHalfHeightCorners)
{
    for (bool quiet : {true, false}) {
        auto* pill = new PillLabel(style);
        pill->setUp();
        pill->show(QStringLiteral("4 images"), quiet);
        // The pill gets the size it asks for, so the corner check below compares the radius with
        // its natural height.
        place(pill, QRectF(QPointF(0, 0), pill->sizeThatFits(QSizeF(300, 0))));
        EXPECT_EQ(pill->isQuiet(), quiet);
        // The colours depend on the view's traits, so both sides are resolved against this pill
        // before they are compared.
        const QColor text = pill->label()->textColor().qColor(ui::traitCollection(pill));
        const QColor expected = (quiet ? style.colors.secondaryText : style.batch.tint).qColor(ui::traitCollection(pill));
        EXPECT_EQ(text, expected);
        EXPECT_NEAR(pill->cornerRadius(), pill->height() / 2.0, 0.5);
        delete pill;
    }
}

// Squares measure 12 points, so the columns start at 0, 12 and 24. The dark ones are 0 and 2, and
// the last has 25 - 24 = 1 point left. The height of 12 makes a single row.
TEST(CheckerboardTest, A25By12BoardHasDarkColumnsZeroAndTwoTheLastCutToOnePoint)
{
    const auto squares = CheckerboardView::darkSquares(QSizeF(25, 12));
    ASSERT_EQ(squares.size(), 2u);
    EXPECT_EQ(squares[0], QRectF(0, 0, 12, 12));
    EXPECT_EQ(squares[1], QRectF(24, 0, 1, 12));
    // A board without width has no squares, not squares of zero width.
    EXPECT_TRUE(CheckerboardView::darkSquares(QSizeF(0, 12)).empty());
}

// Setting a bound or a value in code sends no event. Only a step by button or by assistive
// technology does, and only if the value changes.
TEST_F(SheetViewsTest, StarsButtonsStepWithinTheirBoundsThroughTheirButtons)
{
    auto* stars = new StarsButtons(style);
    place(stars, QRectF(0, 0, 88, 44));
    EXPECT_EQ(stars->value(), 0);
    // The value starts at the lower bound, so there is nowhere to go down and that button is off
    // from the beginning.
    EXPECT_FALSE(stars->less()->isEnabled());
    EXPECT_TRUE(stars->more()->isEnabled());
    int events = 0;
    stars->addAction(ui::ControlEvent::valueChanged, [&] { ++events; });
    stars->setMinimumValue(1);
    stars->setMaximumValue(5);
    stars->setStepValue(0.5);
    EXPECT_EQ(stars->value(), 1) << "raised to the minimum";
    stars->setValue(7);
    EXPECT_EQ(stars->value(), 5);
    EXPECT_EQ(events, 0);
    // The value is at the maximum, so the tap neither steps nor sends an event.
    ui::test::tap(stars->more(), QRectF(stars->more()->rect()).center());
    EXPECT_EQ(stars->value(), 5);
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(stars->more()->isEnabled());
    ui::test::tap(stars->less(), QRectF(stars->less()->rect()).center());
    EXPECT_EQ(stars->value(), 4.5);
    EXPECT_EQ(events, 1);
    // Stepping down from the bound turns the other button on again.
    EXPECT_TRUE(stars->more()->isEnabled());
    stars->accessibilityIncrement();
    EXPECT_EQ(stars->value(), 5);
    EXPECT_EQ(events, 2);
    delete stars;
}

// Both kinds of stepper stand behind one interface and must behave alike, so the same steps are
// run on each.
TEST_F(SheetViewsTest, BothStarsSteppersKeepTheirBoundsAndStepByHalves)
{
    for (StarsStepper kind : {StarsStepper::buttons, StarsStepper::system}) {
        SCOPED_TRACE(int(kind));
        CreateOverlayStyle look = style;
        look.stars = kind;
        // The caller owns the stepper it gets, so it is deleted at the end of each round.
        std::unique_ptr<StarsStepping> stepper(makeStarsStepper(look));
        ASSERT_TRUE(stepper->control());
        int events = 0;
        stepper->control()->addAction(ui::ControlEvent::valueChanged, [&] { ++events; });
        stepper->setMinimumValue(1);
        stepper->setMaximumValue(5);
        stepper->setStepValue(0.5);
        stepper->setValue(7);
        EXPECT_EQ(stepper->value(), 5);
        stepper->control()->accessibilityIncrement();
        EXPECT_EQ(events, 0) << "nothing above the maximum";
        stepper->control()->accessibilityDecrement();
        EXPECT_EQ(stepper->value(), 4.5);
        EXPECT_EQ(events, 1);
        // The maximum now lies below the minimum of 1. The value is raised to the minimum first
        // and lowered to the maximum last, so it ends at 0.5.
        stepper->setMaximumValue(0.5);
        EXPECT_EQ(stepper->value(), 0.5) << "the upper bound last";
    }
}

// Checks that shapes and segments match in both directions, then opens the screen on a picture
// whose shape is already set.
TEST_F(SheetViewsTest, TheCropScreenOpensOnTheShapeAndResetFreesIt)
{
    struct Case {
        OverlayCropShape shape;
        int segment;
        double ratio;
    };
    const Case cases[] = {{OverlayCropShape::free, 0, 0},
                          {OverlayCropShape::square, 1, 1},
                          {OverlayCropShape::fourByFive, 2, 0.8},
                          {OverlayCropShape::nineBySixteen, 3, 0.5625},
                          {OverlayCropShape::sixteenByNine, 4, 16.0 / 9.0}};
    for (const auto& c : cases) {
        EXPECT_EQ(OverlayCropViewController::segmentOf(c.shape), c.segment);
        EXPECT_EQ(OverlayCropViewController::shapeAt(c.segment), c.shape);
    }
    // With no segment selected the crop is free, the same as segment 0.
    EXPECT_EQ(OverlayCropViewController::shapeAt(std::nullopt), OverlayCropShape::free);

    CreateOverlayMade made;
    made.original = blockPicture(QSize(400, 300));
    made.picture = made.original;
    // The shape is stored with the picture, so the screen should open on segment 3 and not on the
    // free one.
    made.cropShape = OverlayCropShape::nineBySixteen;
    auto* stack = new ui::NavigationController(new ui::ViewController());
    window->setRootViewController(stack);
    ui::test::drainEvents();
    ASSERT_TRUE(stack->interactivePopGestureRecognizer());
    // The earlier state is remembered instead of assumed, because the screen should restore it and
    // not simply turn the gesture on.
    const bool swipeBefore = stack->interactivePopGestureRecognizer()->isEnabled();
    auto* crop = new OverlayCropViewController(viewModel, style, made);
    stack->pushViewController(crop, false);
    ui::test::drainEvents();
    window->layoutIfNeeded();
    // The pushed screen is laid out only now, and the tap on Reset below needs its button in its
    // final place.
    ui::test::drainEvents();
    EXPECT_EQ(crop->shapes()->selectedIndex(), 3);
    EXPECT_FALSE(stack->interactivePopGestureRecognizer()->isEnabled()) << "no back gesture while cropping";
    ui::test::saveScreenshot(ui::test::render(window.get()), QStringLiteral("overlay-sheet-crop-916"));
    // Reset clears the shape as well as the rectangle: the selection returns to free and the crop
    // to none.
    ui::test::tap(crop->reset(), QRectF(crop->reset()->rect()).center());
    EXPECT_EQ(crop->shapes()->selectedIndex(), 0);
    EXPECT_EQ(crop->cropView()->crop(), VideoCrop::none());
    // Popped without animation, so the screen is gone, and the gesture restored, once the events
    // have been handled.
    stack->popViewController(false);
    ui::test::drainEvents();
    EXPECT_EQ(stack->interactivePopGestureRecognizer()->isEnabled(), swipeBefore) << "put back as it was";
}

} // namespace
