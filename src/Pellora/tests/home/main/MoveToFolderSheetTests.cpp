// The move-to-folder sheet over real library files synced with the stand-in, driven
// through the real hit test: the rows that cannot be a destination, picking, a new
// folder named in the prompt, the sheet held while a move runs, a failure shown in the
// sheet, and the move handed back once the sheet is down. Screenshots light and dark.

#include "Pellora/home/main/MoveToFolderFactory.h"
#include "Pellora/home/main/MoveToFolderRouter.h"
#include "Pellora/home/main/MoveToFolderViewController.h"
#include "Pellora/synced/SyncedLibraryClient.h"
#include "Pellora/testing/FakeLibrary.h"
#include "Pellora/tests/LibraryFixture.h"
#include "PelloraCore/values/FailureTexts.h"
#include "PelloraUI/sheets/PelloraToast.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/Window.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QDir>

using namespace Pellora;
using namespace Pellora::testing;
using RUZadedaDUR::APIFailure;
using Phase = MoveToFolderViewModel::Phase;

namespace {

// The sheet talks to held, which passes calls on to the synced client, which works on the
// fixture's library. Tests read results from the client's state, so a move counts only once it has
// come through that whole chain.
class MoveToFolderSheetTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        library->start();
        client->start();
        openAs(accountA);
        // Folders are made only after the library has loaded. A fatal failure in SetUp() also
        // keeps GoogleTest from running the test body on a half-built fixture.
        ASSERT_TRUE(runtime::test::runUntil([&] { return client->state().phase == LibraryState::Phase::loaded(); }));
        // Your videos: Alps (Day 1), Zoo and the video "Top"; Alps holds "Hike".
        alps = folder(QStringLiteral("Alps"), std::nullopt);
        // Needs the id of Alps, so the parent has to be made first.
        day = folder(QStringLiteral("Day 1"), alps);
        zoo = folder(QStringLiteral("Zoo"), std::nullopt);
        top = video(QStringLiteral("Top"), std::nullopt);
        hike = video(QStringLiteral("Hike"), alps);
        // The ids are known as soon as the calls return, but the sheet lists what is in the
        // client's state, so the test waits until all three folders and both videos are there.
        ASSERT_TRUE(runtime::test::runUntil(
            [&] { return client->state().folders.size() == 3 && client->state().projects.size() == 2; }));
        window.setRootViewController(root);
        // Tall enough that the medium detent shows every row of the fixture.
        ui::test::showWindow(&window, QSize(430, 1000));
    }
    void TearDown() override
    {
        // Some tests end with the sheet still open, and a failed ASSERT can leave it so. It is
        // closed without animation and deleted here, while the members its handler uses through
        // this are still alive.
        if (root->presentedViewController())
            root->dismiss(false);
        ui::test::drainAndDelete();
    }

    QString folder(const QString& name, std::optional<QString> parent)
    {
        // Capturing by reference is fine, because runTask() returns only when the task has its
        // result.
        return runtime::test::runTask([&] { return client->createFolder(name, parent); }).id;
    }
    QString video(const QString& name, std::optional<QString> folderId)
    {
        return runtime::test::runTask([&] { return client->createProject(name, folderId); }).id;
    }
    std::optional<QString> folderOf(const QString& videoId) const
    {
        for (const auto& each : client->state().projects)
            if (each.id == videoId)
                return each.folderId;
        // An empty result means the top level, so an unknown video needs an answer of its own;
        // otherwise a lost video would pass for one at the top.
        return QStringLiteral("missing");
    }

    // The look is set in two ways: through the theme given to the sheet, and as the style of both
    // the root and the sheet. The result is null if the screen on top is of another type, so
    // callers check it before use.
    MoveToFolderViewController* open(FolderMoveSubject subject, YDDesignSystem::AppTheme look = YDDesignSystem::AppTheme::light)
    {
        const PelloraUI::ComponentTheme theme{PelloraUI::PelloraPalette::provider(look)};
        const auto style = look == YDDesignSystem::AppTheme::dark ? ui::UserInterfaceStyle::dark : ui::UserInterfaceStyle::light;
        root->setOverrideUserInterfaceStyle(style);
        sheet = MoveToFolderFactory::make(std::move(subject), [this](MovedToFolder m) {
            moved.push_back(std::move(m));
            // Read inside the handler, because only this moment shows whether the sheet was
            // already down when the move was handed back.
            presentedWhenMoved = root->presentedViewController() != nullptr;
        }, held, theme);
        sheet->setOverrideUserInterfaceStyle(style);
        root->present(sheet, true);
        ui::test::drainEvents();
        return dynamic_cast<MoveToFolderViewController*>(dynamic_cast<ui::NavigationController*>(sheet.data())->topViewController());
    }

    // Looks only inside the sheet's view; the name prompt is not found this way. The result is
    // null once the sheet has been deleted.
    QWidget* find(const QString& identifier) const
    {
        if (!sheet)
            return nullptr;
        // Row views the group let go of wait for their deferred delete; only a shown one counts.
        for (QWidget* each : sheet->view()->findChildren<QWidget*>(identifier))
            if (each->isVisible())
                return each;
        return nullptr;
    }
    void tap(const QString& identifier)
    {
        QWidget* widget = find(identifier);
        // An ASSERT in a helper leaves only the helper: the failure is recorded, but the calling
        // test goes on to its next line.
        ASSERT_TRUE(widget) << identifier.toStdString();
        ui::test::tap(widget, QRectF(QPointF(), QSizeF(widget->size())).center());
        ui::test::drainEvents();
    }
    // The row of a place as the sheet drew it.
    const PelloraUI::PelloraRow* row(MoveToFolderViewController* screen, const QString& place) const
    {
        for (const auto& each : screen->group()->rows())
            if (each.accessibilityIdentifier == QStringLiteral("moveToFolder.place.") + place)
                return &each;
        return nullptr;
    }
    void shoot(const QString& name)
    {
        const QImage image = ui::test::render(sheet->view());
        ui::test::saveScreenshot(image, name);
    }

    // Declared before held, which is built from it; members are initialised in the order of their
    // declaration. The clock is fixed, so times do not depend on the day of the run.
    std::shared_ptr<SyncedLibraryClient> client = SyncedLibraryClient::create(
        library, [] { return QDateTime(QDate(2026, 3, 5), QTime(9, 0), QTimeZone::utc()); });
    // The synced client, with the next moves held while the test asks.
    std::shared_ptr<FakeLibrary> held = std::make_shared<FakeLibrary>(client);
    ui::Window window;
    ui::ViewController* root = new ui::ViewController();
    // Becomes null by itself when the sheet is deleted, which find() depends on.
    QPointer<ui::ViewController> sheet;
    std::vector<MovedToFolder> moved;
    // Starts as true, so a false value proves that the handler ran and found no sheet.
    bool presentedWhenMoved = true;
    QString alps, day, zoo, top, hike;
};

TEST_F(MoveToFolderSheetTest, RowsThatCannotBeADestinationAreDimmedAndIgnoreTaps)
{
    // Alps lies at the top level and holds Day 1, so one subject gives all three refusals: the
    // place it is in now, the folder itself and a folder inside it. Only Zoo is left.
    auto* screen = open(FolderMoveSubject::folder(alps));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->navigationItem().title, QStringLiteral("Move “Alps”"));
    struct Case {
        QString place;
        bool dimmed;
        bool tappable;
        PelloraUI::PelloraRow::Trailing::Kind trailing;
        int depth;
    };
    using Kind = PelloraUI::PelloraRow::Trailing::Kind;
    // Depth counts the steps below "Your videos": the top is 0, Alps and Zoo are 1, Day 1 is 2.
    // Only the current place gets a chip; the other refused rows are just dimmed.
    const std::vector<Case> cases{
        {QStringLiteral("top"), true, false, Kind::chip, 0}, // where the folder is now
        {alps, true, false, Kind::none, 1},                  // the folder itself
        {day, true, false, Kind::none, 2},                   // inside it
        {zoo, false, true, Kind::none, 1},
    };
    ASSERT_EQ(screen->group()->rows().size(), cases.size() + 1) << "the places, then New folder";
    for (const Case& c : cases) {
        const auto* drawn = row(screen, c.place);
        ASSERT_TRUE(drawn) << c.place.toStdString();
        EXPECT_EQ(drawn->isDimmed, c.dimmed) << c.place.toStdString();
        EXPECT_EQ(bool(drawn->action), c.tappable) << c.place.toStdString();
        EXPECT_EQ(drawn->trailing.kind, c.trailing) << c.place.toStdString();
        EXPECT_EQ(drawn->depth, c.depth) << c.place.toStdString();
    }
    EXPECT_EQ(row(screen, QStringLiteral("top"))->trailing.text, QStringLiteral("Here now"));
    EXPECT_EQ(row(screen, QStringLiteral("top"))->title, QStringLiteral("Your videos"));
    EXPECT_EQ(screen->group()->rows().back().accessibilityIdentifier, QStringLiteral("moveToFolder.newFolder"));

    // The rows are visible and really tapped, so this checks more than the missing action above: a
    // tap on them must leave the pick empty and the button off.
    for (const QString& refused : {QStringLiteral("top"), alps, day})
        tap(QStringLiteral("moveToFolder.place.") + refused);
    EXPECT_FALSE(screen->viewModel().state().picked);
    EXPECT_EQ(screen->moveButton()->title(), QStringLiteral("Move"));
    EXPECT_FALSE(screen->moveButton()->isEnabled());

    tap(QStringLiteral("moveToFolder.place.") + zoo);
    EXPECT_EQ(row(screen, zoo)->trailing.kind, Kind::check);
    EXPECT_TRUE(row(screen, zoo)->isChosen);
    EXPECT_EQ(screen->moveButton()->title(), QStringLiteral("Move to Zoo"));
    EXPECT_TRUE(screen->moveButton()->isEnabled());
}

TEST_F(MoveToFolderSheetTest, AMoveHoldsTheSheetThenHandsTheMoveBackOnceItIsDown)
{
    auto* screen = open(FolderMoveSubject::videos({hike}));
    ASSERT_TRUE(screen);
    // For a video the current place is the folder that holds it, so this time Alps has the chip
    // and the top level is free to pick.
    EXPECT_EQ(row(screen, alps)->trailing.text, QStringLiteral("Here now"));
    tap(QStringLiteral("moveToFolder.place.top"));
    EXPECT_EQ(row(screen, QStringLiteral("top"))->trailing.kind, PelloraUI::PelloraRow::Trailing::Kind::check)
        << "the top level is picked like any folder";
    EXPECT_EQ(screen->moveButton()->title(), QStringLiteral("Move to Your videos"));

    // Set before the tap, so the move stops inside the fake and the sheet can be looked at in its
    // moving phase for as long as the checks need.
    held->holdsMoves = true;
    tap(QStringLiteral("moveToFolder.move"));
    ASSERT_TRUE(held->heldMove);
    EXPECT_EQ(screen->viewModel().state().phase, Phase::moving);
    EXPECT_TRUE(sheet->isModalInPresentation()) << "cannot be swiped away";
    EXPECT_FALSE(screen->cancelButton()->isEnabled());
    EXPECT_TRUE(screen->moveButton()->isLoading());
    EXPECT_FALSE(screen->moveButton()->isEnabled());
    for (const auto& each : screen->group()->rows())
        EXPECT_FALSE(each.action) << "no row takes a tap while moving";
    EXPECT_TRUE(screen->group()->rows().back().isDimmed) << "New folder is dimmed";
    // Tapped although it is disabled, to see that the sheet really stays and not only that the
    // button looks off.
    tap(QStringLiteral("moveToFolder.cancel"));
    EXPECT_EQ(root->presentedViewController(), sheet.data()) << "Cancel is off";

    // Lets the held move go on. The handler is then waited for, since it runs only after the sheet
    // has closed.
    held->heldMove->resume();
    ASSERT_TRUE(runtime::test::runUntil([&] { return !moved.empty(); }));
    EXPECT_FALSE(presentedWhenMoved) << "the opener hears of it after the sheet is down";
    ASSERT_EQ(moved.size(), 1u);
    // An empty folder id stands for the top level, which still has a name to show. The item
    // carries Alps, the folder the video came from, not the one it went to.
    EXPECT_EQ(moved[0], (MovedToFolder{.folderId = std::nullopt,
                                       .name = QStringLiteral("Your videos"),
                                       .items = {MovedToFolder::Item::video(hike, alps)}}));
    // Waits for the client's state and does not compare at once: the handler says the move is
    // done, not that the state already shows it.
    ASSERT_TRUE(runtime::test::runUntil([&] { return folderOf(hike) == std::nullopt; }));
}

TEST_F(MoveToFolderSheetTest, AFailedMoveShowsItsTextInTheSheetAndLetsTheUserMoveAgain)
{
    auto* screen = open(FolderMoveSubject::videos({top}));
    tap(QStringLiteral("moveToFolder.place.") + zoo);
    held->holdsMoves = true;
    tap(QStringLiteral("moveToFolder.move"));
    ASSERT_TRUE(held->heldMove);
    // Switched off before the failure is sent, so the second move below passes straight through to
    // the real client.
    held->holdsMoves = false;
    // The continuation is taken out of the fake before it is resumed, so heldMove is already empty
    // when the sheet reacts and no used continuation stays behind.
    std::exchange(held->heldMove, std::nullopt)->resumeThrowing(APIFailure::server(500));
    // The failure brings the phase back to picking, and that alone must unlock swiping and Cancel
    // again, as checked below.
    ASSERT_TRUE(runtime::test::runUntil([&] { return screen->viewModel().state().phase == Phase::picking; }));
    ui::test::drainEvents();
    ASSERT_TRUE(screen->toaster()->showing());
    EXPECT_TRUE(screen->view()->isAncestorOf(screen->toaster()->showing())) << "shown inside the sheet";
    EXPECT_FALSE(sheet->isModalInPresentation());
    EXPECT_TRUE(screen->cancelButton()->isEnabled());
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(screen->moveButton()->title(), QStringLiteral("Move to Zoo")) << "the pick stays";

    screen->toaster()->dismiss(); // it stands over the button
    ui::test::drainEvents();
    // No place is tapped again first, so this move works only if the pick of Zoo outlived the
    // failure.
    tap(QStringLiteral("moveToFolder.move"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return !moved.empty(); }));
    ASSERT_TRUE(runtime::test::runUntil([&] { return folderOf(top) == zoo; }));
}

TEST_F(MoveToFolderSheetTest, ANewFolderNamedInThePromptIsMadeUnderThePickAndChosen)
{
    auto* screen = open(FolderMoveSubject::videos({top}));
    // The pick decides the parent: with Alps chosen, the new folder goes inside it, at depth 1 + 1
    // = 2.
    tap(QStringLiteral("moveToFolder.place.") + alps);
    tap(QStringLiteral("moveToFolder.newFolder"));
    // Searched from the window, because the prompt stands over the sheet and is not part of the
    // view that find() looks through.
    QWidget* prompt = window.findChild<QWidget*>(QStringLiteral("prompt.name"));
    ASSERT_TRUE(prompt) << "the name prompt over the sheet";
    auto* field = prompt->findChild<ui::TextField*>();
    ASSERT_TRUE(field);
    field->setFocus();
    // Typed letter by letter as key events, so the text takes the same way into the field as a
    // user's typing.
    for (const QChar letter : QStringLiteral("Lakes"))
        ui::test::keyClick(field, 0, QString(letter));
    QWidget* make = window.findChild<QWidget*>(QStringLiteral("prompt.name.confirm"));
    ASSERT_TRUE(make);
    ui::test::tap(make, QRectF(QPointF(), QSizeF(make->size())).center());
    // Waiting for just any pick would end at once, as Alps is still picked; the name shows that
    // the new folder has taken its place.
    ASSERT_TRUE(runtime::test::runUntil(
        [&] { return screen->viewModel().state().picked && screen->viewModel().state().picked->name == "Lakes"; }));
    const auto picked = *screen->viewModel().state().picked;
    EXPECT_EQ(picked.depth, 2) << "inside Alps";
    ui::test::drainEvents();
    // The id is set for a real folder; it is empty only for the top level, which cannot be the
    // pick here.
    const auto* drawn = row(screen, *picked.folderId);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->trailing.kind, PelloraUI::PelloraRow::Trailing::Kind::check);
    EXPECT_EQ(screen->moveButton()->title(), QStringLiteral("Move to Lakes"));

    tap(QStringLiteral("moveToFolder.newFolder"));
    // Looked up again, since the pointer from the first prompt belongs to one that has been
    // confirmed.
    prompt = window.findChild<QWidget*>(QStringLiteral("prompt.name"));
    ASSERT_TRUE(prompt);
    QWidget* cancel = prompt->findChild<QWidget*>(QStringLiteral("prompt.cancel"));
    ASSERT_TRUE(cancel);
    // Counted after Lakes was made and before Cancel is tapped, so the comparison covers the
    // second prompt alone.
    const auto folders = client->state().folders.size();
    ui::test::tap(cancel, QRectF(QPointF(), QSizeF(cancel->size())).center());
    ui::test::drainEvents();
    EXPECT_EQ(client->state().folders.size(), folders) << "Cancel makes nothing";
}

TEST_F(MoveToFolderSheetTest, CancelClosesTheSheetWithoutAMove)
{
    open(FolderMoveSubject::videos({top}));
    tap(QStringLiteral("moveToFolder.cancel"));
    // Closing takes time, so the test waits for the sheet to go before it checks that no move was
    // handed back.
    ASSERT_TRUE(runtime::test::runUntil([&] { return !root->presentedViewController(); }));
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(folderOf(top), std::nullopt);
}

TEST_F(MoveToFolderSheetTest, AMoveThatEndsAfterTheSheetWentStillReachesTheOpener)
{
    std::vector<MovedToFolder> heard;
    // The router is driven directly and nothing moves in the library, so the value only has to
    // arrive unchanged.
    const MovedToFolder move{.folderId = zoo, .name = QStringLiteral("Zoo"), .items = {MovedToFolder::Item::video(top, std::nullopt)}};
    {
        MoveToFolderRouter router(PelloraUI::ComponentTheme{PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light)},
                                  [&](MovedToFolder m) { heard.push_back(std::move(m)); });
        auto* gone = new ui::ViewController();
        root->present(gone, false);
        router.controller = gone;
        root->dismiss(false); // swiped away
        // The sheet is already dismissed, so there is nothing left to close and the move has to be
        // handed on all the same.
        router.finish(move);
        ui::test::drainAndDelete();
        // Now the controller is deleted as well, so finish() must pass the move on without
        // touching it.
        router.finish(move); // and after it was deleted
    }
    // One entry for each finish(): none is lost with the sheet, and none is reported twice.
    EXPECT_EQ(heard, (std::vector<MovedToFolder>{move, move}));
}

TEST_F(MoveToFolderSheetTest, Screenshots)
{
    for (const auto look : {YDDesignSystem::AppTheme::light, YDDesignSystem::AppTheme::dark}) {
        auto* screen = open(FolderMoveSubject::videos({hike}), look);
        ASSERT_TRUE(screen);
        // A picked row puts the check mark, the chosen row and the button's "Move to Zoo" into the
        // picture, next to the "Here now" chip on Alps.
        tap(QStringLiteral("moveToFolder.place.") + zoo);
        ui::test::drainEvents();
        const QImage image = ui::test::render(sheet->view());
        // Checks only that something was drawn; the look itself is left to whoever opens the saved
        // pictures.
        EXPECT_FALSE(ui::test::isBlank(image));
        shoot(look == YDDesignSystem::AppTheme::dark ? QStringLiteral("move-to-folder-dark") : QStringLiteral("move-to-folder-light"));
        // The light sheet has to be gone before the next round, as open() presents the dark one
        // from the same root.
        root->dismiss(false);
        ui::test::drainAndDelete();
    }
}

} // namespace
