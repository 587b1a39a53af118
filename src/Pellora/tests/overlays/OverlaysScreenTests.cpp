// The overlay library as its factory builds it, offscreen over a scripted client: the
// sections and statuses of each state, taps through the real hit test (the rename prompt,
// the delete confirmation, an overlay's choices), the picking sheet's one answer, and
// screenshots light and dark.

#include "Pellora/testing/FakeOverlaysClient.h"
#include "PelloraUI/lists/PelloraOverlayCells.h"
#include "PelloraUI/testing/KitLayout.h"
#include "Pellora/overlays/OverlaysFactory.h"
#include "Pellora/overlays/OverlaysRouter.h"
#include "Pellora/overlays/OverlaysViewController.h"
#include "Pellora/tests/overlays/OverlaysFakes.h"
#include "PelloraUI/lists/PelloraSectionHeaderView.h"
#include "PelloraUI/presentation/PelloraNavigationController.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "YDPresentationUI/pages/YDActionSheet.h"
#include "YDPresentationUI/YDAlertPresenter.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/Control.h"
#include "platform/ui/SheetPresentationController.h"
#include "platform/ui/TabOrder.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"
#include "platform/ui/testing/input/SyntheticInput.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Pellora;
using namespace Pellora::testing;
using Sending = OverlaysState::Sending;

namespace {

// A fixed present, handed to the factory as its "now", so ages worked out from createdAt are the
// same in every run and the screenshots do not drift.
const QDateTime screenNow(QDate(2026, 3, 4), QTime(12, 0), QTimeZone::utc());

// Dates the overlay back from the fixed present and stores it as ISO text: 300 minutes ago gives
// 07:00 UTC on the same day.
Overlay overlay(QString id, QString name, std::optional<QString> description, Overlay::StatePayload state, int minutesAgo)
{
    Overlay made;
    made.id = std::move(id);
    made.name = std::move(name);
    made.description = std::move(description);
    made.state = state;
    made.createdAt = screenNow.addSecs(-60 * minutesAgo).toString(Qt::ISODate);
    return made;
}

// One overlay for each situation the tests need: ready with a description, ready without one,
// uploading, and failed. Tests refer to them by these ids, so changing an entry affects many
// expectations at once.
OverlaysState library()
{
    OverlaysState state;
    state.overlays = {overlay("logo", "Logo", QStringLiteral("A round red logo on white"), Overlay::StatePayload::ready, 300),
                      overlay("shot", "Product shot", std::nullopt, Overlay::StatePayload::ready, 5),
                      overlay("up", "Screenshot", std::nullopt, Overlay::StatePayload::uploading, 1),
                      overlay("broken", "Menu card", std::nullopt, Overlay::StatePayload::uploading, 2)};
    // Both overlays have the same uploading state in their records. This map, keyed by overlay id,
    // is what separates the one under way from the one that failed.
    state.sending = {{"up", Sending::sending()}, {"broken", Sending::failed("The picture is too large.")}};
    state.phase = OverlaysState::Phase::loaded();
    return state;
}

class OverlaysScreenTest : public ::testing::Test {
protected:
    // Closes the window first and then runs the deferred deletions, so the screens are destroyed
    // while the theme, the client and the clock they were built from still exist.
    ~OverlaysScreenTest() override
    {
        window.reset();
        ui::test::drainAndDelete();
    }

    // Builds without a picture store and without an add flow, so the screen has to manage with
    // neither. The fixed time and the manual clock keep what it shows independent of the real
    // time.
    OverlaysFactory factory(const YDDesignSystem::ComponentTheme& look) const
    {
        return OverlaysFactory{{.overlays = client, .pictures = nullptr, .theme = look, .createOverlay = nullptr,
                                .now = [] { return screenNow; }, .clock = clock}};
    }

    void openWindow(YDDesignSystem::AppTheme look, QSize size = QSize(430, 860))
    {
        // Must come before the theme is replaced: a test can open several windows in a row, and
        // the old one's screens were built with the old theme.
        window.reset();
        theme = std::make_unique<YDDesignSystem::ComponentTheme>(PelloraUI::PelloraPalette::provider(look));
        root = new ui::ViewController;
        // The palette and the interface style are set separately, so a dark palette alone would
        // leave the style at its default.
        if (look == YDDesignSystem::AppTheme::dark)
            root->setOverrideUserInterfaceStyle(ui::UserInterfaceStyle::dark);
        window = std::make_unique<ui::Window>();
        window->setRootViewController(root);
        ui::test::showWindow(window.get(), size);
    }

    // Presents the library inside a navigation controller on the root and keeps the typed screen
    // for the helpers. State sent to the client before this call is what the screen opens with.
    void openLibrary(YDDesignSystem::AppTheme look = YDDesignSystem::AppTheme::light, QSize size = QSize(430, 860))
    {
        openWindow(look, size);
        auto* library = factory(*theme).makeLibrary();
        auto* navigation = new PelloraUI::PelloraNavigationController(*theme, library, false, true);
        root->present(navigation, false);
        screen = dynamic_cast<OverlaysViewController*>(library);
        settle();
    }

    // Opens the same kind of screen as a picking sheet. It is dark unless told otherwise, while
    // the library opens light, so the ordinary tests touch both themes.
    void openPicker(YDDesignSystem::AppTheme look = YDDesignSystem::AppTheme::dark)
    {
        openWindow(look);
        // Appends instead of overwriting, so a second answer to the same sheet would be seen as a
        // second entry.
        sheet = factory(*theme).makePicker(QStringLiteral("the logo"), [this](std::optional<QString> id) { answers.push_back(id); });
        root->present(sheet, false);
        // The sheet itself is the navigation controller, and the overlay screen is the controller
        // on top of it.
        screen = dynamic_cast<OverlaysViewController*>(static_cast<ui::NavigationController*>(sheet.data())->topViewController());
        settle();
    }

    // The first drain lets a state change reach the collection, the forced layout then builds the
    // cells, and the second drain runs whatever that layout posted. Reading items or geometry
    // without it could see the screen as it was before.
    void settle()
    {
        runtime::test::drainEvents(10);
        // The screen pointer clears itself once the screen is deleted, so settling is still
        // allowed after a sheet has closed.
        if (screen)
            screen->collection()->layoutCellsNow();
        runtime::test::drainEvents(5);
    }

    // Flattens the sections into one list in display order, so the tests compare what is shown
    // without depending on where one section ends and the next begins.
    QStringList items() const
    {
        QStringList out;
        for (const auto& section : screen->collection()->snapshot().sections())
            for (const auto& item : section.items)
                out << item;
        return out;
    }

    // Scrolls the item to the middle and lays out before asking for its cell, since an item
    // outside the visible part may have no cell to tap. The tap goes to the cell's centre in
    // window coordinates, so something lying over the cell would receive it instead.
    void tapItem(const QString& item)
    {
        const auto path = screen->collection()->indexPath(item);
        ASSERT_TRUE(path) << item.toStdString();
        screen->collection()->scrollToItem(*path, ui::ScrollPosition::centeredVertically, false);
        screen->collection()->layoutCellsNow();
        auto* cell = screen->collection()->cellForItem(*path);
        ASSERT_NE(cell, nullptr);
        ui::test::tap(window.get(), cell->mapTo(window.get(), QPointF(cell->rect().center())));
        runtime::test::drainEvents(20);
    }

    // A visible control by its identifier, tapped through the window's hit test.
    void tapControl(const QString& identifier)
    {
        QWidget* target = nullptr;
        // Looks the widgets up by object name. Several can share one, for example when an earlier
        // prompt is hidden but not yet deleted, so hidden ones are passed over and the last
        // visible match is taken.
        for (QWidget* each : window->findChildren<QWidget*>(identifier))
            if (each->isVisible())
                target = each;
        ASSERT_TRUE(target) << identifier.toStdString();
        ui::test::tap(window.get(), target->mapTo(window.get(), QPointF(target->rect().center())));
        runtime::test::drainEvents(20);
    }

    // Searches all widgets of the application, not just the window's children, so it does not
    // matter where the alert is parented. Gives null when none is visible, which the tests use to
    // assert that a prompt has opened.
    YDPresentationUI::YDAlertView* shownAlert() const
    {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* alert = dynamic_cast<YDPresentationUI::YDAlertView*>(widget); alert && alert->isVisible())
                return alert;
        return nullptr;
    }

    // Settles, checks and then saves a picture of the window. Both checks only record a failure
    // and go on, so the screenshot is written even when one fails and can be looked at beside the
    // message.
    void shoot(const QString& name)
    {
        settle();
        // Every control of a pictured screen can be named by a screen reader.
        const QStringList unnamed = ui::test::unnamedControls(window.get());
        EXPECT_TRUE(unnamed.isEmpty()) << name.toStdString() << ":\n" << unnamed.join(QLatin1Char('\n')).toStdString();
        // Nothing of it is cut, runs out of its parent or lies over its neighbour. A tile's
        // name shows one line and its detail two, cut at the tail.
        const QStringList faults = PelloraUI::testing::kitLayoutFaults(window.get(), {.shortens = [](const QWidget* view) {
            // Walks up through the parents, because the shortened text sits somewhere inside the
            // tile and not directly under it. Text outside a tile that is cut still counts as a
            // fault.
            for (const QWidget* up = view->parentWidget(); up; up = up->parentWidget())
                if (dynamic_cast<const PelloraUI::PelloraTileGridCell*>(up))
                    return true;
            return false;
        }});
        EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << ":\n" << faults.join(QLatin1Char('\n')).toStdString();
        ui::test::saveScreenshot(ui::test::render(window.get()), QStringLiteral("overlay-library-") + name);
    }

    std::shared_ptr<Pellora::testing::FakeOverlaysClient> client = std::make_shared<Pellora::testing::FakeOverlaysClient>();
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    std::unique_ptr<YDDesignSystem::ComponentTheme> theme;
    std::unique_ptr<ui::Window> window;
    // These are guarded pointers because a presented screen can be deleted when it closes. They
    // then read as null, where a plain pointer would dangle.
    QPointer<ui::ViewController> root;
    QPointer<ui::ViewController> sheet;
    QPointer<OverlaysViewController> screen;
    // What the picking sheet answered, in order; an empty optional stands for leaving without a
    // choice.
    std::vector<std::optional<QString>> answers;
};

TEST_F(OverlaysScreenTest, SectionsAndStatusFollowTheState)
{
    // One row for each state of the screen: what is sent, what is typed, and the full item list
    // expected from it.
    struct Case {
        const char* name;
        OverlaysViewModel::Purpose purpose;
        OverlaysState::Phase phase;
        const char* query;
        QStringList items;
        QString title; // the status's first text, empty when not shown
    };
    using P = OverlaysViewModel::Purpose;
    // The picking sheet lists these two actions between the field and the overlays; the library
    // rows expect neither of them.
    const QString add = OverlaysItem::action(true), photos = OverlaysItem::action(false);
    const std::vector<Case> cases{
        {"library, loading", P::library, OverlaysState::Phase::loading(), "",
         {"explainer", "field", "state", "footnote"}, "Reading your overlays…"},
        {"library, empty", P::library, OverlaysState::Phase::loaded(), "",
         {"explainer", "field", "state", "footnote"}, "No overlays yet"},
        {"library, spaces typed", P::library, OverlaysState::Phase::loaded(), "   ",
         {"explainer", "field", "state", "footnote"}, "No overlays yet"},
        {"picking, empty", P::picking, OverlaysState::Phase::loaded(), "", {"field", add, photos, "footnote"}, ""},
        {"picking, loading", P::picking, OverlaysState::Phase::loading(), "",
         {"field", add, photos, "state"}, "Reading your overlays…"},
        {"picking, failed", P::picking, OverlaysState::Phase::failed("No network."), "",
         {"field", add, photos, "state"}, "Couldn’t open your overlays"},
    };
    for (const Case& c : cases) {
        // Sent before the screen opens, and every round opens a new one, so no typed text or
        // earlier state leaks from one row into the next.
        client->send(OverlaysState{.overlays = {}, .sending = {}, .phase = c.phase});
        if (c.purpose == P::library)
            openLibrary();
        else
            openPicker();
        // Spaces alone count as nothing typed: that row expects the same items as the empty
        // library, without the modes.
        screen->viewModel()->queryChanged(QString::fromUtf8(c.query));
        settle();
        EXPECT_EQ(items(), c.items) << c.name;
        if (!c.title.isEmpty()) {
            // The title may stand anywhere among the shown texts, so a detail line or button
            // beside it does not affect the check.
            const auto& shown = screen->status()->shown();
            EXPECT_NE(std::find(shown.begin(), shown.end(), c.title), shown.end()) << c.name;
        }
    }

    client->send(library());
    openLibrary();
    screen->viewModel()->queryChanged(QStringLiteral("logo"));
    settle();
    // Compares just the first three items, since the remaining tiles are not the point here. The
    // item is still a tile and not a result, because no search was submitted.
    EXPECT_EQ(items().mid(0, 3), (QStringList{"field", "modes", OverlaysItem::tile("logo")}))
        << "typing shows the modes and keeps the grid until Return";
}

TEST_F(OverlaysScreenTest, ATapOnAReadyTileRenamesThroughThePrompt)
{
    client->send(library());
    openLibrary();
    tapItem(OverlaysItem::tile("logo"));
    auto* alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alert().title, QStringLiteral("Rename Overlay"));
    EXPECT_EQ(alert->alert().accessibilityIdentifier, QStringLiteral("prompt.name"));
    // The prompt opens with the present name in its field.
    EXPECT_EQ(alert->field()->text(), QStringLiteral("Logo"));
    tapControl(QStringLiteral("prompt.cancel"));
    // Cancel is checked before the real rename, so the later count of one belongs to the
    // confirmation alone.
    EXPECT_TRUE(client->renamed.empty()) << "Cancel changes nothing";

    tapItem(OverlaysItem::tile("logo"));
    ASSERT_TRUE(shownAlert());
    // Clears the present name first; otherwise the typed text would be added to it. The new name
    // then goes in as typing, the way a user would enter it.
    shownAlert()->field()->setText(QString());
    shownAlert()->field()->insertTextAsTyped(QStringLiteral("Brand logo"));
    tapControl(QStringLiteral("prompt.name.confirm"));
    // The rename reaches the client through a task, so the test waits for it instead of checking
    // straight after the tap.
    ASSERT_TRUE(runtime::test::runUntil([&] { return client->renamed.size() == 1; }));
    EXPECT_EQ(client->renamed[0].second, QStringLiteral("Brand logo"));
}

TEST_F(OverlaysScreenTest, AFailedUploadOffersRetryAndDeleteConfirms)
{
    client->send(library());
    openLibrary();
    // The same tap that renames a ready tile opens the choices on a failed one.
    tapItem(OverlaysItem::tile("broken"));
    ASSERT_TRUE(screen->presentedViewController());
    auto* actions = dynamic_cast<YDPresentationUI::YDActionSheetViewController*>(screen->presentedViewController());
    ASSERT_TRUE(actions);
    EXPECT_EQ(actions->sheet().accessibilityIdentifier, QStringLiteral("overlays.actions"));
    EXPECT_EQ(actions->sheet().title, QStringLiteral("Menu card"));
    std::vector<QString> ids;
    for (const auto& action : actions->sheet().actions)
        ids.push_back(action.accessibilityIdentifier);
    // Compared as a whole and in order: a failed upload offers retrying and deleting, and no
    // rename.
    EXPECT_EQ(ids, (std::vector<QString>{"overlays.actions.retry", "overlays.actions.delete"}));
    tapControl(QStringLiteral("overlays.actions.retry"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return client->retried.size() == 1; }));
    EXPECT_EQ(client->retried[0], QStringLiteral("broken"));

    // The action sheet has to be gone before the next prompt opens, so that the screen starts
    // again with nothing presented over it.
    ASSERT_TRUE(runtime::test::runUntil([&] { return !screen->presentedViewController(); }));
    // Takes the last choice of a ready overlay, which is the delete, and runs it directly without
    // opening the sheet. Adding a choice after it would make this line run something else.
    screen->viewModel()->choices(QStringLiteral("logo")).back().perform();
    runtime::test::drainEvents(10);
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->alert().title, QStringLiteral("Delete “Logo”?"));
    EXPECT_EQ(shownAlert()->alert().message, QStringLiteral("Edits that show it will show nothing in its place."));
    tapControl(QStringLiteral("prompt.confirm"));
    // Nothing is deleted until the prompt is confirmed, and the deletion runs as a task, hence the
    // wait.
    ASSERT_TRUE(runtime::test::runUntil([&] { return client->deleted.size() == 1; }));
    EXPECT_EQ(client->deleted[0], QStringLiteral("logo"));

    EXPECT_TRUE(screen->viewModel()->choices(QStringLiteral("up")).empty()) << "an upload under way offers nothing";
}

TEST_F(OverlaysScreenTest, ThePickingSheetAnswersOnce)
{
    client->send(library());
    openPicker();
    // What a swipe calls, kept: the sheet goes once it has closed.
    const auto swiped = sheet->sheetPresentationController()->onDidDismiss;
    tapItem(OverlaysItem::tile("up"));
    EXPECT_TRUE(answers.empty()) << "an upload under way cannot be picked";
    tapItem(OverlaysItem::tile("shot"));
    ASSERT_EQ(answers, std::vector<std::optional<QString>>{QStringLiteral("shot")}) << "a describing overlay is usable";
    ASSERT_TRUE(runtime::test::runUntil([&] { return !root->presentedViewController(); })) << "the sheet closes";
    // Plays a dismissal that arrives after a choice was already made and the sheet has closed. The
    // kept copy is called because the sheet may no longer exist.
    swiped();
    EXPECT_EQ(answers.size(), 1u) << "no second answer";

    answers.clear();
    openPicker();
    // The answer is expected right after the call, without running any events in between.
    screen->viewModel()->cancel();
    EXPECT_EQ(answers, std::vector<std::optional<QString>>{std::nullopt});

    answers.clear();
    openPicker();
    // Called twice in a row, since a dismissal can be reported again; the answer must go out with
    // the first call and not with the second.
    sheet->sheetPresentationController()->onDidDismiss();
    sheet->sheetPresentationController()->onDidDismiss();
    EXPECT_EQ(answers, std::vector<std::optional<QString>>{std::nullopt}) << "a swipe answers none, once";
}

TEST_F(OverlaysScreenTest, ResultsCountAndNothingFound)
{
    client->send(library());
    // The scripted search finds nothing for one query and two overlays for any other. The
    // coroutine takes the query by value and captures nothing, so what it reads lives in its own
    // frame.
    client->answer = [](QString query, OverlaySearchMode) -> runtime::Task<std::vector<Overlay>> {
        if (query == QStringLiteral("nothing"))
            co_return std::vector<Overlay>{};
        co_return std::vector<Overlay>{overlay("logo", "Logo", QStringLiteral("d"), Overlay::StatePayload::ready, 300),
                                       overlay("shot", "Product shot", std::nullopt, Overlay::StatePayload::ready, 5)};
    };
    // As wide as the desktop's window, where sheets come as popovers.
    openLibrary(YDDesignSystem::AppTheme::light, QSize(1180, 800));
    screen->viewModel()->queryChanged(QStringLiteral("nothing"));
    // Typing alone does not search; submitting is what reaches the client.
    screen->viewModel()->submitSearch();
    settle();
    // The state takes the place of the tiles, while the modes stay so the search can be changed.
    EXPECT_EQ(items(), (QStringList{"field", "modes", "state", "footnote"}));
    const auto& shown = screen->status()->shown();
    EXPECT_NE(std::find(shown.begin(), shown.end(), QStringLiteral("No overlays match “nothing”.")), shown.end());

    screen->viewModel()->queryChanged(QStringLiteral("red logo"));
    screen->viewModel()->submitSearch();
    settle();
    // The same overlays appear under result ids here, not tile ids, so looking one up by its tile
    // id would find nothing.
    EXPECT_EQ(items(), (QStringList{"field", "modes", OverlaysItem::result("logo"), OverlaysItem::result("shot"), "footnote"}));
    // The count lines up with the result cards (its header draws 4 points in from its frame).
    const auto path = screen->collection()->indexPath(OverlaysItem::result("logo"));
    ASSERT_TRUE(path);
    screen->collection()->layoutCellsNow();
    ui::CollectionViewCell* card = screen->collection()->cellForItem(*path);
    // The card and the header exist only after the layout just above; both are fetched from the
    // section that holds the first result.
    ui::CollectionViewCell* header = screen->collection()->headerForSection(path->section);
    ASSERT_TRUE(card && header);
    auto* drawn = header->findChild<PelloraUI::PelloraSectionHeaderView*>();
    ASSERT_NE(drawn, nullptr);
    // Both positions are mapped into the collection so they can be compared. A header view at x 16
    // draws its text at 20, so the card has to begin between 19 and 21.
    EXPECT_NEAR(drawn->mapTo(screen->collection(), QPoint(0, 0)).x() + 4, card->mapTo(screen->collection(), QPoint(0, 0)).x(), 1.0);
    // A result's More button offers the overlay's choices under its name.
    QWidget* more = nullptr;
    // Looks for the button by what a screen reader would say and only inside this card, because
    // the other result has its own More button.
    for (auto* view : card->findChildren<ui::View*>())
        if (view->isVisible() && view->accessibilityLabel() == QStringLiteral("More"))
            more = view;
    ASSERT_NE(more, nullptr);
    ui::test::tap(window.get(), more->mapTo(window.get(), QPointF(more->rect().center())));
    runtime::test::drainEvents(20);
    auto* actions = dynamic_cast<YDPresentationUI::YDActionSheetViewController*>(screen->presentedViewController());
    ASSERT_TRUE(actions) << "More opens the choices";
    EXPECT_EQ(actions->sheet().title, QStringLiteral("Logo"));
    EXPECT_EQ(actions->sheet().accessibilityIdentifier, QStringLiteral("overlays.actions"));
    // One overlay takes the singular word and two take the plural.
    EXPECT_EQ(OverlaysViewController::countHeader(2), QStringLiteral("2 overlays"));
    EXPECT_EQ(OverlaysViewController::countHeader(1), QStringLiteral("1 overlay"));
}

TEST_F(OverlaysScreenTest, AddingFromThePickerUploadsEachReadablePictureInOrder)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QStringList names;
    // Writes ten files, p0.png to p9.png. The fifth has a picture's suffix but holds plain text,
    // so it can be chosen in the dialog and fails when it is read.
    for (int n = 0; n < 10; ++n) {
        const QString path = folder.filePath(QStringLiteral("p%1.png").arg(n));
        if (n == 4) {
            QFile junk(path);
            ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
            junk.write("not a picture at all");
        } else {
            // The width grows with the index, from 40 to 49, so no two pictures have the same
            // size.
            QImage image(QSize(40 + n, 30), QImage::Format_RGB32);
            image.fill(QColor(200, 60, 40));
            ASSERT_TRUE(image.save(path, "PNG"));
        }
        names << QFileInfo(path).fileName();
    }
    client->send(library());
    openLibrary();
    screen->viewModel()->addFromPhotos();
    // The factory builds the real router, not the recording fake, so the test can reach its picker
    // and drive the actual file dialog.
    auto* router = dynamic_cast<OverlaysRouter*>(&screen->viewModel()->router());
    ASSERT_TRUE(router);
    // The dialog does not have to be up as soon as the call returns, so the test waits until it is
    // visible.
    ASSERT_TRUE(runtime::test::runUntil([&] { return router->picker().dialog() && router->picker().dialog()->isVisible(); }));
    QFileDialog* dialog = router->picker().dialog();
    dialog->setDirectory(folder.path());
    // Several files are entered as quoted names with spaces between them, such as "p0.png"
    // "p1.png". They are bare file names, which is why the dialog's directory is set first.
    const QString typed = "\"" + names.join("\" \"") + "\"";
    // Qt's own dialog has a child with this name to type into. When there is none, the text goes
    // through selectFile instead.
    if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        field->setText(typed);
    else
        dialog->selectFile(typed);
    // Cast to the base class because accept is public in QDialog but protected in QFileDialog. It
    // is virtual, so the file dialog's own version still runs.
    static_cast<QDialog*>(dialog)->accept();
    // The picker stays pending until the chosen files have been dealt with, so the uploads are
    // read only after that.
    ASSERT_TRUE(runtime::test::runUntil([&] { return !router->picker().isPending(); }));
    QStringList uploaded;
    // An upload is named after its file without the suffix, so p0.png arrives as "p0" and the gap
    // after "p3" shows the unreadable file.
    for (const auto& picture : client->uploads)
        uploaded << picture.name;
    EXPECT_EQ(uploaded, (QStringList{"p0", "p1", "p2", "p3", "p5", "p6", "p7", "p8", "p9"}))
        << "the corrupt one is skipped without a notice, the rest go in the dialog's order";
}

TEST_F(OverlaysScreenTest, Screenshots)
{
    // Each look: the default text size light and dark, the largest standard and the
    // largest accessibility sizes.
    for (const auto& walked : ui::test::walkedLooks()) {
        // Set before any window opens, so the screens are built with the look and text size they
        // are pictured in.
        ui::test::useLook(walked);
        const auto look = walked.dark ? YDDesignSystem::AppTheme::dark : YDDesignSystem::AppTheme::light;
        // Goes into the file name, so the pictures of one look do not overwrite those of another.
        const QString suffix = QStringLiteral("-") + QString::fromLatin1(walked.name);
        // Sent again in every round, because the steps below switch the client between the filled
        // and the empty library.
        client->send(library());
        openLibrary(look);
        shoot(QStringLiteral("library-tiles") + suffix);

        client->answer = [](QString, OverlaySearchMode) -> runtime::Task<std::vector<Overlay>> {
            co_return std::vector<Overlay>{overlay("logo", "Logo", QStringLiteral("A round red logo on white"),
                                                   Overlay::StatePayload::ready, 300)};
        };
        screen->viewModel()->queryChanged(QStringLiteral("red logo"));
        screen->viewModel()->submitSearch();
        shoot(QStringLiteral("library-results") + suffix);

        client->send(OverlaysState{.overlays = {}, .sending = {}, .phase = OverlaysState::Phase::loaded()});
        // Opens a new library for the empty state, which also leaves behind the query and results
        // of the search pictured before.
        openLibrary(look);
        shoot(QStringLiteral("library-empty") + suffix);

        client->send(library());
        openPicker(look);
        shoot(QStringLiteral("picking-sheet") + suffix);
    }
}

} // namespace

// Try Again pressed by keys: a search that fails again leaves the focus on the new Try
// Again, and one that finds leaves it on the first result, never nowhere (where the next
// Tab began again at the window's first control).
TEST_F(OverlaysScreenTest, TryAgainByKeysKeepsTheFocusOnTheSearch)
{
    client->send(library());
    // Counts down with each search. The submit takes it from 2 to 1 and the first Try Again from 1
    // to 0, both failing; the second Try Again finds it at 0 and gets the result.
    int fails = 2;
    client->answer = [&fails](QString, OverlaySearchMode) -> runtime::Task<std::vector<Overlay>> {
        if (fails-- > 0)
            throw PelloraCore::APIFailure::offline();
        co_return std::vector<Overlay>{overlay("logo", "Logo", QStringLiteral("d"), Overlay::StatePayload::ready, 300)};
    };
    openLibrary(YDDesignSystem::AppTheme::light, QSize(1180, 800));
    screen->viewModel()->queryChanged(QStringLiteral("logo"));
    screen->viewModel()->submitSearch();
    settle();
    // Searched afresh on every call, because a failed search can replace the button and leave a
    // pointer to the old one useless. Gives null when no visible button has that label.
    const auto tryAgain = [&]() -> QWidget* {
        QWidget* found = nullptr;
        for (QWidget* each : screen->status()->findChildren<QWidget*>())
            if (auto* button = dynamic_cast<PelloraUI::PelloraButton*>(each);
                button && button->isVisible() && button->accessibilityLabel() == QStringLiteral("Try Again"))
                found = button;
        return found;
    };
    QWidget* again = tryAgain();
    ASSERT_TRUE(again);
    // Working by keys: a modifier alone, then the focus on Try Again.
    ui::test::typeKey(window.get(), Qt::Key_Shift);
    // The tab focus reason marks the focus as moved by keys and not by a click.
    again->setFocus(Qt::TabFocusReason);
    settle();
    ASSERT_EQ(window->focusWidget(), again);

    ui::test::typeKey(window.get(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    settle();
    // The search had failed before the key press as well, so this state alone would not show that
    // anything ran. The countdown reaching 0 below is what proves the second search.
    ASSERT_EQ(screen->viewModel()->state().search.kind, OverlaysViewModel::Search::Kind::failed);
    ASSERT_EQ(fails, 0) << "Try Again searched again";
    QWidget* second = tryAgain();
    ASSERT_TRUE(second);
    // Compared with the button found after the search, not with the one that was pressed, as that
    // one may be gone.
    EXPECT_EQ(window->focusWidget(), second) << "the focus is on the new Try Again";

    ui::test::typeKey(window.get(), Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    settle();
    EXPECT_EQ(items(), (QStringList{"field", "modes", OverlaysItem::result("logo"), "footnote"}));
    // The collection itself holds the widget focus and keeps track of the focused item, so both
    // are checked: the widget here and the result just below.
    EXPECT_EQ(window->focusWidget(), screen->collection()) << "the results have the focus";
    EXPECT_EQ(screen->collection()->focusedItem(), OverlaysItem::result("logo"));
}

// Tab goes as the page reads: the search field (and the modes once something is typed)
// above the tiles come before the grid, and Shift+Tab from the grid goes back up to them.
TEST_F(OverlaysScreenTest, TabReadsTheSearchAboveTheTiles)
{
    client->send(library());
    openLibrary(YDDesignSystem::AppTheme::light, QSize(1180, 800));
    // The inner text field is the widget that takes the focus, not the view around it.
    QWidget* field = screen->field()->field();
    QWidget* grid = screen->collection();
    // Returns the tab stops that come before the given one. They are collected anew on each call,
    // because typing adds the modes to the page. A widget that is not a stop gives the whole list.
    const auto stopsBefore = [&](QWidget* stop) {
        const std::vector<QWidget*> stops = ui::tabStops(screen->view());
        return std::vector<QWidget*>(stops.begin(), std::find(stops.begin(), stops.end(), stop));
    };
    std::vector<QWidget*> above = stopsBefore(grid);
    EXPECT_NE(std::find(above.begin(), above.end(), field), above.end()) << "the field reads before the grid";

    field->setFocus(Qt::TabFocusReason);
    ui::test::typeKey(window.get(), Qt::Key_Tab);
    settle();
    // With nothing typed there are no modes, so one Tab goes from the field straight to the grid,
    // and the grid focuses its first tile.
    EXPECT_EQ(window->focusWidget(), grid);
    EXPECT_EQ(screen->collection()->focusedItem(), OverlaysItem::tile("logo"));
    // Qt reports Shift+Tab as its own key, Backtab, with the Shift modifier set, so both are sent.
    ui::test::typeKey(window.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    settle();
    EXPECT_EQ(window->focusWidget(), field);

    screen->viewModel()->queryChanged(QStringLiteral("logo"));
    settle();
    ASSERT_EQ(items().mid(0, 2), (QStringList{"field", "modes"}));
    above = stopsBefore(grid);
    // The stop may be the modes view or a control inside it, so either one counts.
    const auto modes = std::find_if(above.begin(), above.end(), [&](QWidget* stop) {
        return stop == screen->modes() || screen->modes()->isAncestorOf(stop);
    });
    EXPECT_NE(modes, above.end()) << "the modes read before the grid";
    // Compares positions in the same list. If the field were missing, its search would give the
    // end, which is not less than any position, so the check would fail then too.
    EXPECT_LT(std::find(above.begin(), above.end(), field), modes) << "and after the field";
}
