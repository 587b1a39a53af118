// The create-overlay sheet as the application builds it, over the overlay stand-in on a
// manual clock, with input through the real hit test: one image for the video (create,
// wait, result, crop, add), batches for the library (chips, variations, cards, Select
// All), closing while creating, and the factory's looks. Screenshots light and dark.

#include "Pellora/overlays/CreateOverlayFactory.h"
#include "Pellora/overlays/CreateOverlayRouter.h"
#include "Pellora/testing/AutoEditSheetFakes.h"
#include "Pellora/testing/FakeOverlaysClient.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/testing/KitLayout.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "YDControls/SlidingSegmentedControl.h"
#include "YDControls/SoftSwitch.h"
#include "YDControls/text/SoftSwitchRow.h"
#include "YDCreateOverlay/batchviews/BatchCardView.h"
#include "YDCreateOverlay/batchviews/BatchList.h"
#include "YDCreateOverlay/batchviews/BatchTileView.h"
#include "YDCreateOverlay/screens/BatchDetailViewController.h"
#include "YDCreateOverlay/batchviews/ModelChip.h"
#include "YDCreateOverlay/batchviews/PillLabel.h"
#include "YDCreateOverlay/batchviews/RunView.h"
#include "YDCreateOverlay/batchviews/SettingsStrip.h"
#include "YDCreateOverlay/panels/ModelRow.h"
#include "YDCreateOverlay/panels/ResultPanel.h"
#include "YDCreateOverlay/panels/TextCardPanel.h"
#include "YDCreateOverlay/panels/WaitingPanel.h"
#include "YDCreateOverlay/panels/WordsPanel.h"
#include "YDCreateOverlay/panels/WordsTextView.h"
#include "YDCreateOverlay/screens/CreateOverlayViewController.h"
#include "YDCreateOverlay/screens/OverlayCropViewController.h"
#include "YDCreateOverlay/stars/StarsButtons.h"
#include "YDCreateOverlay/style/CheckerboardView.h"
#include "YDControls/text/InsetTextField.h"
#include "YDCreateOverlay/style/RoomyButton.h"
#include "YDCreateOverlay/style/SheetButton.h"
#include "YDCreateOverlay/testing/StandInRoad.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/parts/Label.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/SheetPresentationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

using namespace Pellora;
using YDCreateOverlay::CreateOverlayViewController;
using Model = YDCreateOverlay::CreateOverlayViewModel;
using Screen = CreateOverlayViewController::Screen;

// Builds the screenshot's file name from step, look and text size: "crop" in the dark look gives
// "overlay-sheet-crop-dark", and the largest text adds "-largest". A step pictured under two looks
// or sizes thus keeps separate pictures; two calls with the same three arguments share one name.
QString shotsName(const QString& name, YDDesignSystem::AppTheme look, bool largest)
{
    return QStringLiteral("overlay-sheet-%1-%2%3")
        .arg(name, look == YDDesignSystem::AppTheme::dark ? QStringLiteral("dark") : QStringLiteral("light"),
             largest ? QStringLiteral("-largest") : QString());
}

class CreateOverlaySheetTest : public YDCreateOverlay::testing::StandInRoad {
protected:
    CreateOverlaySheetTest()
    {
        // The haptics are a shared instance, so the playing ones are put in before a test builds
        // its sheet. googletest makes a new fixture for each test, so each one starts with fresh
        // haptics.
        PelloraUI::PelloraHaptics::installShared(std::make_shared<Pellora::testing::PlayingHaptics>(),
                                                 std::make_shared<runtime::ManualClock>());
    }
    void TearDown() override
    {
        // The window goes first, while the theme, the library and the cutter it was built over are
        // still alive as members. Deferred deletes run next, and the settings are put back last,
        // so that no view of this test has to restyle itself on the way out.
        window.reset();
        ui::test::drainAndDelete();
        // The settings outlive the fixture: without this reset, a dark or largest-text test would
        // hand its look to the next one.
        ui::updateSystemSettings([](ui::SystemSettings& s) { s = ui::SystemSettings{}; });
    }

    // Presents a fresh sheet and returns once its first screen is ready for taps. To open twice in
    // one test, reset the window and drain the deletes in between, because the theme and the
    // window are replaced here. A failed ASSERT leaves this helper, not the test that called it.
    void open(bool forVideo, std::optional<QString> words,
              YDDesignSystem::AppTheme look = YDDesignSystem::AppTheme::light, bool largest = false)
    {
        // Text size and appearance are set before the window and the sheet exist, so the views are
        // built with them. They are only ever switched on here; going back to the defaults is left
        // to the caller or to TearDown.
        if (largest)
            ui::updateSystemSettings(
                [](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge; });
        if (look == YDDesignSystem::AppTheme::dark)
            ui::updateSystemSettings([](ui::SystemSettings& s) { s.darkAppearance = true; });
        // Kept as a member declared before the window, so by default it is destroyed after it.
        theme = std::make_unique<YDDesignSystem::ComponentTheme>(PelloraUI::PelloraPalette::provider(look));
        window = std::make_unique<ui::Window>();
        host = new ui::ViewController();
        window->setRootViewController(host);
        // One fixed size for all tests, so that wrapping, stacking and the screenshots can be
        // compared from run to run.
        ui::test::showWindow(window.get(), QSize(480, 900));
        // The start time and the clock both come from the manual time of the base class, so the
        // sheet's timed work moves when a test advances that clock and not with the wall clock.
        CreateOverlayFactory factory{{.overlays = library,
                                      .overlayDrafts = drafts,
                                      .draftImages = images,
                                      .stillCutout = cutter,
                                      .theme = *theme,
                                      .now = time.now(),
                                      .clock = time.clock}};
        // The callback stands for whoever opened the sheet: the ids it is told of are collected
        // for the tests to compare with what the library stored.
        sheet = factory.make(forVideo, std::move(words), [this](QUuid id) { added.push_back(id); });
        host->present(sheet.navigation, false);
        screen = dynamic_cast<CreateOverlayViewController*>(sheet.navigation->topViewController());
        ASSERT_TRUE(screen);
        // The model list is loaded asynchronously, and shown() can be empty before a first screen
        // is up. Taps sent before both are ready would find no model rows or no panel.
        ASSERT_TRUE(runtime::test::runUntil(
            [&] { return sheet.model->state().describe.menu.kind() == Model::Menu::Kind::ready && screen->shown(); }));
        settle();
    }

    // Lets posted events and layout come to rest. Handling an event can ask for layout and layout
    // can post further events, so a single pass could leave widgets at old positions; three rounds
    // are made.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            ui::test::drainEvents();
            if (auto* view = dynamic_cast<ui::View*>(window.get()))
                view->layoutIfNeeded();
        }
    }

    // Taps the middle of a widget through the real hit test, so a widget covered by another does
    // not get the tap. It has to exist and be visible, and the events that follow are handled
    // before the return, so callers can read the result at once.
    void tapCentre(QWidget* widget)
    {
        ASSERT_TRUE(widget);
        ASSERT_TRUE(widget->isVisible());
        ui::test::tap(widget, QRectF(widget->rect()).center());
        settle();
    }
    // Taps segment `index` of a segmented control, in a row or stacked.
    void tapSegment(YDControls::SlidingSegmentedControl* control, int index, int count)
    {
        // The middle of the segment as a share of the control's length: index 1 of 3 gives 0.5,
        // index 4 of 5 gives 0.9. The count comes from the caller and has to match the real number
        // of segments, or the tap lands on another one.
        const double share = (index + 0.5) / double(count);
        // A stacked control lays its segments out downwards, as can happen at large text sizes, so
        // the share is then taken of the height instead of the width.
        ui::test::tap(control, control->isStacked() ? QPointF(control->width() / 2.0, control->height() * share)
                                                    : QPointF(control->width() * share, control->height() / 2.0));
        settle();
    }
    // The title the button is configured with, which the tests use as the short form of what the
    // sheet would do next.
    QString primaryTitle() const { return screen->primary()->configuration()->title; }
    // The view the sheet's bar shows for the item named `identifier`.
    QWidget* barItem(const char* identifier) const
    {
        // Several widgets can carry the same name, for instance while one screen lies under
        // another, so the visible one is taken. Null when none is visible; tapCentre() turns that
        // into a test failure.
        for (QWidget* view : window->findChildren<QWidget*>(QLatin1String(identifier)))
            if (view->isVisible())
                return view;
        return nullptr;
    }
    // Checks a step for names and layout, then saves its picture. The checks are EXPECTs, so the
    // picture is still written when one fails and can be looked at next to the message.
    void shoot(const QString& name, YDDesignSystem::AppTheme look, bool largest = false)
    {
        settle();
        // Every control of a pictured step can be named by a screen reader.
        const QStringList unnamed = ui::test::unnamedControls(window.get());
        EXPECT_TRUE(unnamed.isEmpty()) << name.toStdString() << ":\n" << unnamed.join(QLatin1Char('\n')).toStdString();
        // Nothing of it is cut, runs out of its parent or lies over its neighbour: the bar's
        // Cancel too, at the largest text.
        const QStringList faults = PelloraUI::testing::kitLayoutFaults(window.get());
        EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
        ui::test::saveScreenshot(ui::test::render(window.get()), shotsName(name, look, largest));
    }

    // Shared with the sheet through the factory, so a test can change how the library answers
    // while the sheet is open and read the uploads it received.
    std::shared_ptr<Pellora::testing::FakeOverlaysClient> library = std::make_shared<Pellora::testing::FakeOverlaysClient>();
    // With held set, a cut-out waits until release() is called, which lets a test look at the
    // sheet in the middle of one.
    std::shared_ptr<YDCreateOverlay::testing::FakeCutter> cutter = std::make_shared<YDCreateOverlay::testing::FakeCutter>();
    std::unique_ptr<YDDesignSystem::ComponentTheme> theme;
    std::unique_ptr<ui::Window> window;
    ui::ViewController* host = nullptr;
    CreateOverlayFactory::Sheet sheet;
    // Found again by each open() and not owned here; do not use it between a window reset and the
    // next open().
    CreateOverlayViewController* screen = nullptr;
    std::vector<QUuid> added;
};

TEST_F(CreateOverlaySheetTest, ForTheVideoItIsDarkAndOneImageForTheLibraryItFollowsTheThemeInBatches)
{
    // The theme passed here is the light one, so the dark style expected next can come only from
    // the sheet being for the video.
    open(true, QStringLiteral("a red mug"));
    EXPECT_EQ(sheet.navigation->overrideUserInterfaceStyle(), ui::UserInterfaceStyle::dark);
    EXPECT_EQ(sheet.model->state().destination, Model::Destination::video);
    EXPECT_FALSE(sheet.model->state().batches);
    ASSERT_EQ(sheet.navigation->sheetPresentationController()->detents().size(), 1u);
    EXPECT_TRUE(sheet.navigation->sheetPresentationController()->prefersGrabberVisible());
    // The first sheet has to be gone before the second open() replaces the theme and the window it
    // was built with.
    window.reset();
    ui::test::drainAndDelete();

    open(false, std::nullopt);
    EXPECT_NE(sheet.navigation->overrideUserInterfaceStyle(), ui::UserInterfaceStyle::dark);
    EXPECT_EQ(sheet.model->state().destination, Model::Destination::library);
    EXPECT_TRUE(sheet.model->state().batches);
}

TEST_F(CreateOverlaySheetTest, OneImageCreatesWaitsCropsAndAddsToTheVideo)
{
    open(true, QStringLiteral("a red mug"), YDDesignSystem::AppTheme::dark);
    EXPECT_EQ(primaryTitle(), QStringLiteral("Create"));
    shoot(QStringLiteral("describe-one"), YDDesignSystem::AppTheme::dark);

    // The wait is for the screen and not for the picture: the manual clock has not been advanced
    // yet, so the waiting step stands still while it is checked.
    tapCentre(screen->primary());
    ASSERT_TRUE(runtime::test::runUntil([&] { return screen->shown() == Screen::waiting; }));
    settle();
    // The estimate is read from the model and put into the expected sentence, so this checks that
    // the panel shows the model's number whatever that number is.
    const auto seconds = sheet.model->state().describe.phase.seconds();
    EXPECT_EQ(screen->waitingPanel()->title->text(), QStringLiteral("Creating…"));
    EXPECT_EQ(screen->waitingPanel()->line->text(),
              QStringLiteral("About %1 s. If you close this, it waits in Recent.").arg(seconds));
    EXPECT_EQ(primaryTitle(), QStringLiteral("Creating…"));
    EXPECT_FALSE(screen->primary()->isEnabled());
    shoot(QStringLiteral("waiting"), YDDesignSystem::AppTheme::dark);

    driveUntil([&] { return screen->shown() == Screen::result; });
    settle();
    // The manual clock stands at exactly 4 s when the result appears, so a change in the pace at
    // which the draft is asked for shows up here.
    EXPECT_EQ(time.seconds(), 4);
    EXPECT_TRUE(screen->resultPanel()->removeBackground->toggle()->isOn());
    EXPECT_EQ(primaryTitle(), QStringLiteral("Add to Video"));
    shoot(QStringLiteral("result"), YDDesignSystem::AppTheme::dark);

    // Without the background, then back on.
    tapCentre(screen->resultPanel()->removeBackground->toggle());
    // Keeping the background is in the model as soon as the tap is handled. Removing it again is
    // waited for below, since it may take a new cut-out.
    EXPECT_FALSE(sheet.model->state().made()->removeBackground);
    shoot(QStringLiteral("result-background"), YDDesignSystem::AppTheme::dark);
    tapCentre(screen->resultPanel()->removeBackground->toggle());
    ASSERT_TRUE(runtime::test::runUntil([&] { return sheet.model->state().made()->removeBackground; }));

    // The crop pill opens the crop screen; 16:9 and Done crop and cut out again (the
    // served picture is square, so Square would keep all of it).
    cutter->held = true;
    // The cutter is held from here on, so the cut-out that follows the crop stops halfway and its
    // title can be checked before release().
    tapCentre(screen->resultPanel()->cropPill);
    auto* crop = dynamic_cast<YDCreateOverlay::OverlayCropViewController*>(sheet.navigation->topViewController());
    ASSERT_TRUE(crop);
    settle();
    shoot(QStringLiteral("crop"), YDDesignSystem::AppTheme::dark);
    // The last of five shapes, 16:9: the tap lands at 0.9 of the control.
    tapSegment(crop->shapes(), 4, 5);
    EXPECT_EQ(crop->shapes()->selectedIndex(), 4);
    tapCentre(barItem("createOverlay.crop.done"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return sheet.navigation->topViewController() == screen; }));
    settle();
    EXPECT_EQ(sheet.model->state().made()->cropShape, YDCreateOverlay::OverlayCropShape::sixteenByNine);
    EXPECT_EQ(screen->resultPanel()->cropPill->configuration()->title, QStringLiteral("Cropped"));
    EXPECT_EQ(primaryTitle(), QStringLiteral("Cutting out…"));
    // Exactly one cut-out is waiting: choosing the shape and pressing Done together asked for one,
    // not one each.
    ASSERT_EQ(cutter->waitingCount(), 1u);
    cutter->release();
    ASSERT_TRUE(runtime::test::runUntil([&] { return primaryTitle() == QStringLiteral("Add to Video"); }));

    // Adding closes the sheet and the opener learns the id the library stored.
    tapCentre(screen->primary());
    ASSERT_TRUE(runtime::test::runUntil([&] { return added.size() == 1; }));
    ASSERT_EQ(library->uploads.size(), 1u);
    // The library holds the id as lower-case text without braces while the opener gets a QUuid, so
    // the QUuid is brought to that form before the two are compared.
    EXPECT_EQ(library->uploadIds[0], added[0].toString(QUuid::WithoutBraces).toLower());
    EXPECT_FALSE(host->presentedViewController());
}

TEST_F(CreateOverlaySheetTest, BatchesOfTwoModelsTimesTwoCreateFourAndSelectAllSavesThem)
{
    open(false, QStringLiteral("a blue bottle"));
    auto* words = screen->wordsPanel();
    // The row at index 1 is tapped below, so a list of one model has to stop the test here.
    ASSERT_GE(words->modelRows().size(), 2u);
    shoot(QStringLiteral("describe-batches"), YDDesignSystem::AppTheme::light);
    // Before any batch the full list: tick the second model, two of each.
    tapCentre(words->modelRows()[1]);
    tapSegment(words->variations, 1, 4);
    // One model is ticked from the start and the tap adds the second; segment 1 of the variations
    // means two of each, and 2 models times 2 images make 4.
    EXPECT_EQ(primaryTitle(), QStringLiteral("Create 4"));

    tapCentre(screen->primary());
    // The card appears in the model first; settle() then gives the list time to build the view
    // that is taken below.
    ASSERT_TRUE(runtime::test::runUntil([&] { return !sheet.model->state().batches->cards.empty(); }));
    settle();
    auto& cards = words->batchList->cardViews();
    ASSERT_EQ(cards.size(), 1u);
    YDCreateOverlay::BatchCardView* card = *cards.begin();
    shoot(QStringLiteral("batch-writing"), YDDesignSystem::AppTheme::light);
    // The pill counts the finished images of the whole card, so this text means that both runs are
    // done.
    driveUntil([&] { return card->pill()->label()->text() == QStringLiteral("4 images"); });
    settle();
    shoot(QStringLiteral("batch-done"), YDDesignSystem::AppTheme::light);

    // Select All on the first run picks its tiles.
    ASSERT_FALSE(card->runViews().isEmpty());
    // The order of runViews() is not relied on: the run with the smallest y is the top one on the
    // card.
    YDCreateOverlay::RunView* run = nullptr;
    for (auto* each : card->runViews())
        if (!run || each->y() < run->y())
            run = each;
    ASSERT_TRUE(run->selectAll()->isVisible());
    tapCentre(run->selectAll());
    // Select All reaches the tiles of its own run, so the other run needs its own tap before all 4
    // are picked.
    for (auto* each : card->runViews())
        if (each != run)
            tapCentre(each->selectAll());
    EXPECT_EQ(primaryTitle(), QStringLiteral("Save 4 to Overlays"));
    EXPECT_TRUE(screen->line()->isVisible());
    EXPECT_EQ(screen->line()->text(), QStringLiteral("Closing drops unsaved ones; Recent keeps them 7 days."));
    EXPECT_TRUE(screen->saveAll()->isVisible());
    shoot(QStringLiteral("batch-picked"), YDDesignSystem::AppTheme::light);

    tapCentre(screen->primary());
    // One press on the button sends one upload for each picked tile, four in all.
    driveUntil([&] { return library->uploads.size() == 4; });
}

TEST_F(CreateOverlaySheetTest, AHeldTileOpensItsDetailAndANameGivenThereStaysOnTheTile)
{
    open(false, QStringLiteral("a blue bottle"));
    tapCentre(screen->primary());
    // Batches and their cards come into being step by step, so each level is checked before the
    // next is read. A tile without its picture yet would have no result to open.
    driveUntil([&] {
        const auto& batches = sheet.model->state().batches;
        return batches && !batches->cards.empty() && batches->cards[0].runs[0].tiles[0].picture.has_value();
    });
    settle();
    YDCreateOverlay::BatchCardView* card = *screen->wordsPanel()->batchList->cardViews().begin();
    YDCreateOverlay::BatchTileView* tile = (*card->runViews().begin())->tiles().front();
    // The tile is looked up by this id at the end, so the check holds even if the tiles have been
    // rebuilt or reordered by then.
    const QUuid tileId = tile->shown()->id;
    // Held past 0.4 s: the tile opens, and is not picked.
    ui::test::press(tile, QRectF(tile->rect()).center());
    // The finger stays down while this waits. Ten seconds leave ample room over the 0.4 s hold on
    // a busy machine.
    ASSERT_TRUE(runtime::test::runUntil([&] { return screen->detail() != nullptr; }, std::chrono::seconds(10)));
    ui::test::release(tile, QRectF(tile->rect()).center());
    settle();
    // Read after the release: letting go at the end of a hold must not count as a tap, which would
    // have picked the tile.
    EXPECT_TRUE(sheet.model->state().batches->pickedTiles().empty());
    auto* detail = screen->detail();
    ASSERT_EQ(sheet.navigation->topViewController(), detail);
    shoot(QStringLiteral("batch-detail"), YDDesignSystem::AppTheme::light);

    auto* name = detail->panel()->name;
    tapCentre(name);
    // The whole name is selected so that the first letter typed replaces it; otherwise "Hero"
    // would be added to the name already there.
    name->selectAll();
    for (const QChar letter : QStringLiteral("Hero"))
        ui::test::keyClick(name, Qt::Key_unknown, QString(letter));
    settle();
    sheet.navigation->popViewController(false);
    // Leaving the screen clears the detail in the model as well, and the tiles are read only after
    // that, so the name has to have outlived the detail.
    ASSERT_TRUE(runtime::test::runUntil([&] { return !sheet.model->state().batches->detail; }));
    settle();
    const auto& tiles = sheet.model->state().batches->cards[0].runs[0].tiles;
    const auto found = std::find_if(tiles.begin(), tiles.end(), [&](const auto& each) { return each.id == tileId; });
    ASSERT_NE(found, tiles.end());
    EXPECT_EQ(found->name, QStringLiteral("Hero"));
    EXPECT_FALSE(screen->detail());
}

TEST_F(CreateOverlaySheetTest, ClosingWhileCreatingSendsNothingMore)
{
    open(true, QStringLiteral("a red mug"));
    // The draft keeps answering that it is being generated, so the sheet would go on asking for as
    // long as it lives. Set before Create, so the first read already gets this answer.
    overlays.setDraftStates({"generating"});
    tapCentre(screen->primary());
    ASSERT_TRUE(runtime::test::runUntil([&] { return screen->shown() == Screen::waiting; }));
    // At least one read has to have happened, or the unchanged count at the end would prove
    // nothing.
    driveUntil([&] { return sent("getOverlayDraft") >= 1; });
    tapCentre(barItem("createOverlay.cancel"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return !host->presentedViewController(); }));
    const auto reads = sent("getOverlayDraft");
    // Five steps of 2 s make 10 s of manual time, well over the 4 s in which a whole image is made
    // elsewhere in these tests, so a timer left running would have asked again.
    for (int i = 0; i < 5; ++i) {
        time.clock->advance(std::chrono::seconds(2));
        ui::test::drainEvents();
    }
    EXPECT_EQ(sent("getOverlayDraft"), reads);
    EXPECT_TRUE(added.empty());
}

// The bar's Cancel is off while a save runs, and on again when one fails, so the sheet
// can still be left.
TEST_F(CreateOverlaySheetTest, TheBarsCancelIsOffWhileASaveRuns)
{
    open(false, std::nullopt);
    // The text card has something to save without any typing or creating, which makes it the
    // shortest way to an enabled save button.
    tapSegment(screen->modes(), 2, 3);
    ASSERT_TRUE(runtime::test::runUntil([&] { return screen->primary()->isEnabled(); }));
    // Becomes null if the bar replaces its button, so the lambda below never reads a deleted
    // widget.
    QPointer<QWidget> cancel = barItem("createOverlay.cancel");
    ASSERT_TRUE(cancel);
    EXPECT_TRUE(cancel->isEnabled());
    std::vector<bool> enabledWhileSaving;
    // Runs inside the upload, the moment at which Cancel has to be off. A deleted button would
    // also be recorded as false, which is why the button's existence is asserted again further
    // down.
    library->whileUploading = [&] { enabledWhileSaving.push_back(cancel && cancel->isEnabled()); };

    // Signed out, the library refuses the upload; the save ends with a notice and the sheet stays
    // open for the second try.
    library->signedIn = false;
    tapCentre(screen->primary());
    ASSERT_TRUE(runtime::test::runUntil([&] { return sheet.model->state().saveNotice.has_value(); }));
    settle();
    ASSERT_EQ(enabledWhileSaving, std::vector<bool>{false});
    ASSERT_TRUE(cancel);
    EXPECT_TRUE(cancel->isEnabled());

    library->signedIn = true;
    tapCentre(screen->primary());
    // The refused upload is counted too: one failed and one accepted make two, and Cancel was off
    // during both.
    ASSERT_TRUE(runtime::test::runUntil([&] { return library->uploads.size() == 2; }));
    EXPECT_EQ(enabledWhileSaving, (std::vector<bool>{false, false}));
}

TEST_F(CreateOverlaySheetTest, TextCardsOfEveryKindStarsAtFourAndAHalfAndABlankPriceStopsTheSave)
{
    open(false, std::nullopt, YDDesignSystem::AppTheme::dark);
    tapSegment(screen->modes(), 2, 3);
    ASSERT_EQ(screen->shown(), Screen::card);
    auto* cards = screen->cardPanel();
    // Each kind with the ending of its screenshot's name. Star Rating stands last because the
    // steps after the loop go on with the card it leaves open.
    const std::pair<YDCreateOverlay::TextCardKind, const char*> kinds[] = {
        {YDCreateOverlay::TextCardKind::priceTag, "price"},
        {YDCreateOverlay::TextCardKind::discountCode, "code"},
        {YDCreateOverlay::TextCardKind::linkInBio, "link"},
        {YDCreateOverlay::TextCardKind::starRating, "stars"}};
    for (const auto& [kind, name] : kinds) {
        tapCentre(cards->chips().at(kind));
        EXPECT_EQ(sheet.model->state().text.card.kind, kind);
        shoot(QStringLiteral("text-card-%1").arg(QString::fromLatin1(name)), YDDesignSystem::AppTheme::dark);
    }
    // Star Rating: one step down from five.
    auto* stars = dynamic_cast<YDCreateOverlay::StarsButtons*>(cards->stepper);
    ASSERT_TRUE(stars);
    tapCentre(stars->less());
    // A step is half a star, so 5 becomes 4.5. Halves are exact in a double, so comparing with ==
    // is sound here.
    EXPECT_EQ(sheet.model->state().text.card.stars, 4.5);
    EXPECT_EQ(cards->starsLabel->text(), QStringLiteral("4.5 stars"));
    EXPECT_EQ(cards->checkers->accessibilityLabel(), QStringLiteral("4.5 star rating"));

    // Price Tag with the price cleared: nothing to save.
    tapCentre(cards->chips().at(YDCreateOverlay::TextCardKind::priceTag));
    tapCentre(cards->first);
    cards->first->selectAll();
    ui::test::keyClick(cards->first, Qt::Key_Backspace);
    settle();
    // The price is compared trimmed: a price of nothing but spaces is as blank as an empty one.
    EXPECT_TRUE(sheet.model->state().text.card.first.trimmed().isEmpty());
    EXPECT_FALSE(screen->primary()->isEnabled());
    // Forty characters and no more.
    for (int n = 0; n < 41; ++n)
        ui::test::keyClick(cards->first, Qt::Key_9, QStringLiteral("9"));
    settle();
    // 41 digits were typed and 40 are kept, and the model agrees with the field, so the limit
    // holds for what is saved and not just for what is shown.
    EXPECT_EQ(cards->first->text().size(), 40);
    EXPECT_EQ(sheet.model->state().text.card.first.size(), 40);
}

// The file dialog the sheet opened, answered with `file` as a user would.
void answerPictureDialog(const QString& file)
{
    QFileDialog* dialog = nullptr;
    // The sheet opens the dialog itself and hands out no pointer to it, so it is looked for among
    // the application's top-level windows until a visible one turns up.
    ASSERT_TRUE(runtime::test::runUntil([&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<QFileDialog*>(window); found && found->isVisible())
                dialog = found;
        return dialog != nullptr;
    }));
    // The folder is set first, because the bare file name given next is resolved against it.
    dialog->setDirectory(QFileInfo(file).absolutePath());
    // Qt's own dialog has a name field under this object name, and filling it works even before
    // the folder's list has loaded. A dialog without that field gets the file selected instead.
    if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        field->setText(QFileInfo(file).fileName());
    else
        dialog->selectFile(QFileInfo(file).fileName());
    // accept() is protected in QFileDialog but public in QDialog. It is virtual, so the call
    // through the base still runs the file dialog's own version.
    static_cast<QDialog*>(dialog)->accept();
}

TEST_F(CreateOverlaySheetTest, PhotoModeCutsOutAPickedShotAndSaysWhenAFileCannotBeRead)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString shot = folder.filePath(QStringLiteral("product.png"));
    ASSERT_TRUE(PelloraAPIContract::Testing::OverlayStandIn::draftPicture("product-shot").save(shot));
    const QString broken = folder.filePath(QStringLiteral("holiday.heic"));
    {
        // The inner block closes the file, so its bytes are on disk before the dialog and the
        // sheet get to it.
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("ftypheic and nothing a decoder can read");
    }
    open(false, std::nullopt);
    tapSegment(screen->modes(), 1, 3);
    ASSERT_EQ(screen->shown(), Screen::photoIntro);
    EXPECT_EQ(primaryTitle(), QStringLiteral("Choose Photo"));

    tapCentre(screen->primary());
    answerPictureDialog(broken);
    ASSERT_TRUE(runtime::test::runUntil([&] { return screen->notice()->isVisible(); }));
    settle();
    EXPECT_EQ(screen->notice()->text(), QStringLiteral("This photo couldn't be read. Choose another."));
    // A photo that cannot be read leaves the sheet on the intro, where the same button can be
    // pressed again; the second choice below relies on that.
    EXPECT_EQ(screen->shown(), Screen::photoIntro);

    cutter->held = true;
    tapCentre(screen->primary());
    answerPictureDialog(shot);
    ASSERT_TRUE(runtime::test::runUntil([&] { return screen->shown() == Screen::waiting; }));
    settle();
    EXPECT_EQ(screen->waitingPanel()->title->text(), QStringLiteral("Cutting out…"));
    // The waiting screen can be up before the cutter has been asked, so release() is called only
    // once a cut-out is really queued.
    ASSERT_TRUE(runtime::test::runUntil([&] { return cutter->waitingCount() == 1; }));
    cutter->release();
    ASSERT_TRUE(runtime::test::runUntil([&] { return screen->shown() == Screen::result; }));
    settle();
    EXPECT_EQ(screen->resultPanel()->footnote->text(), QStringLiteral("Cut out on your Mac."));
    EXPECT_EQ(primaryTitle(), QStringLiteral("Save to Overlays"));
    shoot(QStringLiteral("photo-result"), YDDesignSystem::AppTheme::light);
}

TEST_F(CreateOverlaySheetTest, TheFormAndTextCardsHoldAtTheLargestText)
{
    for (auto look : {YDDesignSystem::AppTheme::light, YDDesignSystem::AppTheme::dark}) {
        open(false, QStringLiteral("a green tin"), look, true);
        shoot(QStringLiteral("describe-batches"), look, true);
        // At this text size the control may be stacked; tapSegment() looks at that itself, so the
        // same index works for both layouts.
        tapSegment(screen->modes(), 2, 3);
        ASSERT_EQ(screen->shown(), Screen::card);
        shoot(QStringLiteral("text-card"), look, true);
        tapSegment(screen->modes(), 1, 3);
        ASSERT_EQ(screen->shown(), Screen::photoIntro);
        shoot(QStringLiteral("photo-intro"), look, true);
        window.reset();
        ui::test::drainAndDelete();
        // open() switches the dark look and the largest text on but never off, so each round puts
        // the defaults back before the next begins.
        ui::updateSystemSettings([](ui::SystemSettings& s) { s = ui::SystemSettings{}; });
    }
}

// The hint sits where the first typed character shows, and the text wraps where it
// would: at the default and the largest text, in one image and in batches.
TEST_F(CreateOverlaySheetTest, TheWordsHintStartsWhereTheFirstTypedCharacterShows)
{
    for (const bool largest : {false, true}) {
        for (const bool forVideo : {true, false}) {
            // Names the round in the message of any failure below, as the same checks run four
            // times.
            SCOPED_TRACE(std::string(largest ? "largest" : "default") + (forVideo ? ", for the video" : ", batches"));
            open(forVideo, std::nullopt, YDDesignSystem::AppTheme::light, largest);
            auto* panel = screen->wordsPanel();
            ASSERT_TRUE(panel->placeholder->isVisible());
            // The hint and the typed text live in different widgets, so both are measured in the
            // coordinates of the words' parent.
            QWidget* box = panel->words->parentWidget();
            // Measured before anything is typed, since the first character hides the hint.
            const double hintLeft = panel->placeholder->mapTo(box, QPointF(0, 0)).x();
            const double hintRight = panel->placeholder->mapTo(box, QPointF(panel->placeholder->width(), 0)).x();

            panel->words->setFocus();
            panel->words->insertTextAsTyped(QStringLiteral("W"));
            settle();
            ASSERT_FALSE(panel->placeholder->isVisible());
            // A new cursor on the document stands at position 0, in front of the "W". The view's
            // own cursor is behind it by now and would give a left edge one letter too far right.
            QTextCursor first(panel->words->document());
            const QRect caret = panel->words->cursorRect(first);
            // cursorRect() answers in the viewport's coordinates, so the mapping starts from the
            // viewport and not from the text view, whose margins would be left out.
            const double typedLeft = panel->words->viewport()->mapTo(box, QPointF(caret.topLeft())).x();
            EXPECT_NEAR(typedLeft, hintLeft, 1.0);
            // A line as long as the hint's room fills it and no more.
            const double room = panel->words->viewport()->mapTo(box, QPointF(panel->words->viewport()->width(), 0)).x()
                                - typedLeft;
            // If the hint ran from 16 to 400, text starting at 16 would need 384 of room. A
            // narrower or wider room would wrap the typed words at another place than the hint.
            EXPECT_NEAR(room, hintRight - hintLeft, 1.0);

            window.reset();
            ui::test::drainAndDelete();
            ui::updateSystemSettings([](ui::SystemSettings& s) { s = ui::SystemSettings{}; });
        }
    }
}

TEST(CreateOverlayLooksTest, TextCardsKeepTheirColoursAndTheShimmerFollowsTheStyle)
{
    const auto light = CreateOverlayFactory::textCardLook();
    ASSERT_EQ(light.colors.size(), 4u);
    QStringList names;
    for (const auto& color : light.colors)
        names << color.name;
    EXPECT_EQ(names, (QStringList{"Ink", "Cobalt", "Highlighter", "Paper"}));
    EXPECT_EQ(light.cornerRadius, 8);
    EXPECT_FALSE(light.isCapsule);
    EXPECT_EQ(ui::pointSize(light.bigFont), 40);
    EXPECT_EQ(ui::pointSize(light.smallFont), 20);

    const YDDesignSystem::ComponentTheme theme(PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light));
    const auto style = CreateOverlayFactory::style(theme, false, {});
    ui::TraitCollection lightTraits;
    ui::TraitCollection darkTraits;
    darkTraits.userInterfaceStyle = ui::UserInterfaceStyle::dark;
    // One style, built from the light theme, is asked under both traits: the colour is worked out
    // for the traits it is given and not fixed when the style is made. The tolerance covers the
    // rounding of a stored alpha.
    EXPECT_NEAR(style.batch.shimmer.qColor(lightTraits).alphaF(), 0.75, 0.01);
    EXPECT_NEAR(style.batch.shimmer.qColor(darkTraits).alphaF(), 0.1, 0.01);
    EXPECT_EQ(style.stars, YDCreateOverlay::StarsStepper::buttons);
    EXPECT_EQ(style.deviceWords, YDCreateOverlay::DeviceWords::mac);
}

// Back from the crop screen by keys, the focus is on the Crop pill that opened it, by
// Escape or by Return on Done: it was on the screen's first control (the Describe
// segment), and Return there would leave the picture for another mode.
TEST_F(CreateOverlaySheetTest, BackFromTheCropScreenTheFocusIsOnTheCropPill)
{
    open(true, QStringLiteral("a red mug"));
    tapCentre(screen->primary());
    driveUntil([&] { return screen->shown() == Screen::result; });
    settle();
    window->activateWindow();
    // Qt gives keyboard focus to widgets of the active window, and activation comes from the
    // window system at its own time, so it is waited for.
    ASSERT_TRUE(runtime::test::runUntil([&] { return QApplication::activeWindow() == window.get(); }));
    QWidget* pill = screen->resultPanel()->cropPill;
    // Both ways back are tried on the same sheet, so the second round also shows that the pill can
    // open the crop screen again after an Escape.
    for (const bool byDone : {false, true}) {
        SCOPED_TRACE(byDone ? "Return on Done" : "Escape");
        // The focus is given as the Tab key would give it, and the crop screen is then opened by
        // Return, so no tap takes part in where the focus goes.
        pill->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(window->focusWidget(), pill);
        ui::test::keyClick(pill, Qt::Key_Return);
        settle();
        auto* crop = dynamic_cast<YDCreateOverlay::OverlayCropViewController*>(sheet.navigation->topViewController());
        ASSERT_TRUE(crop);
        settle();
        if (byDone) {
            QWidget* done = barItem("createOverlay.crop.done");
            ASSERT_TRUE(done);
            done->setFocus(Qt::TabFocusReason);
            ui::test::keyClick(done, Qt::Key_Return);
        } else {
            // Escape goes to whatever has the focus, as a real key press would, or to the window
            // when nothing has it.
            ui::test::keyClick(window->focusWidget() ? window->focusWidget() : window.get(), Qt::Key_Escape);
        }
        ASSERT_TRUE(runtime::test::runUntil([&] { return sheet.navigation->topViewController() == screen; }));
        settle();
        QWidget* focus = window->focusWidget();
        auto* view = dynamic_cast<ui::View*>(focus);
        // On a mismatch the message gives the label of the control that has the focus instead, or
        // "no control" when it is not one of the kit's views.
        EXPECT_EQ(focus, pill) << (view ? view->accessibilityLabel().toStdString() : "no control");
    }
}

} // namespace

// Escape on a pushed screen goes back one screen, as the back button does, and the sheet
// stays with its picks not saved yet: from the crop screen to the tile's detail (its
// crop as it was), from the detail to the grid; Escape on the grid then closes the sheet.
TEST_F(CreateOverlaySheetTest, EscapeOnAPushedScreenGoesBackOneAndKeepsThePicks)
{
    open(false, QStringLiteral("a blue bottle"));
    tapSegment(screen->wordsPanel()->variations, 1, 4); // two of the model
    tapCentre(screen->primary());
    // Both tiles need their pictures: the first is going to be picked and the second opened.
    driveUntil([&] {
        const auto& batches = sheet.model->state().batches;
        return batches && !batches->cards.empty() && batches->cards[0].runs[0].tiles.size() >= 2
               && batches->cards[0].runs[0].tiles[0].picture.has_value()
               && batches->cards[0].runs[0].tiles[1].picture.has_value();
    });
    settle();
    YDCreateOverlay::BatchCardView* card = *screen->wordsPanel()->batchList->cardViews().begin();
    const auto& tiles = (*card->runViews().begin())->tiles();
    ASSERT_GE(tiles.size(), 2u);
    tapCentre(tiles[0]);
    ASSERT_EQ(sheet.model->state().batches->pickedTiles().size(), 1u);
    // A different tile from the picked one, so the pick and the open detail can be told apart in
    // the checks below.
    YDCreateOverlay::BatchTileView* held = tiles[1];
    ui::test::press(held, QRectF(held->rect()).center());
    ASSERT_TRUE(runtime::test::runUntil([&] { return screen->detail() != nullptr; }, std::chrono::seconds(10)));
    ui::test::release(held, QRectF(held->rect()).center());
    settle();
    ASSERT_EQ(sheet.navigation->topViewController(), screen->detail());
    // Looks the focus up at each press, because every screen that comes or goes can move it.
    const auto pressEscape = [&] {
        QWidget* focus = window->focusWidget();
        ui::test::keyClick(focus ? focus : window.get(), Qt::Key_Escape);
        settle();
    };

    YDCreateOverlay::BatchDetailViewController* detail = screen->detail();
    // Remembered before the crop screen opens; the shape chosen there and left with Escape must
    // not change it.
    const auto shapeBefore = sheet.model->state().batches->detail->made->cropShape;
    tapCentre(detail->panel()->cropPill);
    auto* crop = dynamic_cast<YDCreateOverlay::OverlayCropViewController*>(sheet.navigation->topViewController());
    ASSERT_TRUE(crop);
    settle();
    // Chooses 16:9 but does not press Done, so there is a choice for Escape to throw away.
    tapSegment(crop->shapes(), 4, 5);
    pressEscape();
    // One Escape takes off one screen: the detail is on top again, not the grid beneath it.
    ASSERT_TRUE(runtime::test::runUntil([&] { return sheet.navigation->topViewController() == detail; }));
    ASSERT_EQ(host->presentedViewController(), sheet.navigation) << "the sheet stays";
    ASSERT_TRUE(sheet.model->state().batches->detail);
    EXPECT_EQ(sheet.model->state().batches->detail->made->cropShape, shapeBefore) << "the shape chosen is not taken";

    pressEscape();
    ASSERT_TRUE(runtime::test::runUntil([&] { return sheet.navigation->topViewController() == screen; }));
    EXPECT_EQ(host->presentedViewController(), sheet.navigation) << "the sheet stays";
    EXPECT_FALSE(sheet.model->state().batches->detail);
    // The pick made before the detail was opened has come through both steps back.
    EXPECT_EQ(sheet.model->state().batches->pickedTiles().size(), 1u);

    // With nothing pushed any more, the same key now closes the sheet itself, even though a pick
    // is still unsaved.
    pressEscape();
    EXPECT_TRUE(runtime::test::runUntil([&] { return !host->presentedViewController(); }));
}
