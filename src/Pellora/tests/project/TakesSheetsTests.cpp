// The tag picker and the move-takes sheet over real library files synced with the
// stand-in, driven through the real hit test: marks and taps, a tag made on Return,
// Done writing every choice in one go, a failed write; takes moved into a video with a
// failure at the second take and Try Again moving the rest into the same video, and a
// new video named in the sheet. Screenshots light and dark.

#include "Pellora/project/MoveToProjectFactory.h"
#include "Pellora/project/MoveToProjectViewController.h"
#include "Pellora/project/ProjectRouter.h"
#include "Pellora/synced/SyncedClipsStore.h"
#include "Pellora/synced/SyncedLibraryClient.h"
#include "Pellora/project/TagsFactory.h"
#include "Pellora/project/TagsViewController.h"
#include "Pellora/tests/LibraryFixture.h"
#include "Pellora/tests/project/ProjectFakes.h"
#include "PelloraCore/values/FailureTexts.h"
#include "PelloraCore/testing/FakeClipsStore.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/json/Json.h"
#include "platform/runtime/Continuation.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QDir>

using namespace Pellora;
using namespace Pellora::testing;
using RUZadedaDUR::APIFailure;
using Clip = PelloraAPIContract::Components::Schemas::Clip;
using TakesPhaseKind = MoveToProjectViewModel::Phase::Kind;
using TrailingKind = PelloraUI::PelloraRow::Trailing::Kind;

namespace {

class TakesSheetsTest : public LibraryFixture {
protected:
    void SetUp() override
    {
        library->start();
        client->start();
        store->start();
        openAs(accountA);
        // The videos and tags are created through the client, so the setup waits until it reports
        // its library as loaded before asking for the first one.
        ASSERT_TRUE(runtime::test::runUntil([&] { return client->state().phase == LibraryState::Phase::loaded(); }));
        trip = runtime::test::runTask([&] { return client->createProject(QStringLiteral("Trip")); }).id;
        city = runtime::test::runTask([&] { return client->createProject(QStringLiteral("City")); }).id;
        beach = runtime::test::runTask([&] { return client->createTag(QStringLiteral("Beach")); }).id;
        night = runtime::test::runTask([&] { return client->createTag(QStringLiteral("Night")); }).id;
        // The takes are the service's, as every take the library holds: a move of one it
        // never had is refused, and the refused take leaves the library.
        for (const auto& [id, tags] : std::vector<std::pair<std::string, std::vector<QString>>>{
                 {"c1", {beach}}, {"c2", {beach}}, {"c3", {}}}) {
            standIn.putRow(json::Json{{"domain", "clip"},
                                      {"id", id},
                                      {"version", 1},
                                      {"deleted", false},
                                      {"fields",
                                       {{"name", id},
                                        {"projectId", trip.toStdString()},
                                        {"contentType", "video/mp4"},
                                        {"size", 1000},
                                        {"uploadState", "ready"},
                                        {"hasAudio", true},
                                        {"hasPoster", false},
                                        {"wordsState", "none"},
                                        {"createdAt", "2026-01-01T00:00:00Z"}}}}
                               .dump());
            // A tag on a take is a row of its own, with an id made of the two ids joined by a
            // slash, so c3 with its empty list adds no such row.
            for (const QString& tag : tags)
                standIn.putRow(json::Json{{"domain", "clip_tag"},
                                          {"id", id + "/" + tag.toStdString()},
                                          {"version", 1},
                                          {"deleted", false},
                                          {"fields", {{"clipId", id}, {"tagId", tag.toStdString()}}}}
                                   .dump());
        }
        runtime::test::runTask([&] { return library->sync()->syncNow(); });
        // The store and the client catch up after the sync, so both are waited for. Tests read
        // store->clip(...) without a null check and count one row per video, and both rely on
        // these waits.
        ASSERT_TRUE(runtime::test::runUntil([&] { return store->clip("c1") && store->clip("c2") && store->clip("c3"); }));
        ASSERT_TRUE(runtime::test::runUntil([&] { return client->state().projects.size() == 2; }));
        window.setRootViewController(root);
        ui::test::showWindow(&window, QSize(430, 1000));
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion can leave its sheet up. It is taken down without
        // animation, and the deferred deletes run before the members go.
        if (root->presentedViewController())
            root->dismiss(false);
        ui::test::drainAndDelete();
    }

    static PelloraUI::ComponentTheme themeFor(YDDesignSystem::AppTheme look)
    {
        return PelloraUI::ComponentTheme{PelloraUI::PelloraPalette::provider(look)};
    }
    // Sets the look on both root and the sheet, so they match in the pictures, and remembers the
    // sheet for top() and shoot(). The events are drained so that the sheet can be used when this
    // returns.
    void present(ui::ViewController* made, YDDesignSystem::AppTheme look)
    {
        const auto style = look == YDDesignSystem::AppTheme::dark ? ui::UserInterfaceStyle::dark : ui::UserInterfaceStyle::light;
        root->setOverrideUserInterfaceStyle(style);
        made->setOverrideUserInterfaceStyle(style);
        sheet = made;
        root->present(made, true);
        ui::test::drainEvents();
    }
    // The factories wrap their screen in a navigation controller, so the screen is found as its
    // top one. A sheet must already be remembered; a top screen of another type gives null, which
    // the tests assert on.
    template <class Screen>
    Screen* top() const
    {
        return dynamic_cast<Screen*>(dynamic_cast<ui::NavigationController*>(sheet.data())->topViewController());
    }
    TagsViewController* openTags(std::vector<QString> ids, YDDesignSystem::AppTheme look = YDDesignSystem::AppTheme::light)
    {
        // The picker gets the watched store rather than the synced one, so its tag writes are
        // recorded and can be held.
        present(TagsFactory::make(std::move(ids), client, clips, themeFor(look)), look);
        return top<TagsViewController>();
    }
    MoveToProjectViewController* openMove(std::vector<QString> ids, YDDesignSystem::AppTheme look = YDDesignSystem::AppTheme::light)
    {
        present(MoveToProjectFactory::make(
                    std::move(ids), trip,
                    [this](MovedTakes m) {
                        moved.push_back(std::move(m));
                        // Noted inside the callback, because by the time the test looks the sheet
                        // could be gone either way. The field starts as true, so a callback that
                        // never ran cannot pass for one that came after the dismissal.
                        presentedWhenMoved = root->presentedViewController() != nullptr;
                    },
                    client, clips, nullptr, themeFor(look)),
                look);
        return top<MoveToProjectViewController>();
    }

    QWidget* find(const QString& identifier) const
    {
        // Row views a group let go of wait for their deferred delete; only a shown one counts.
        for (QWidget* each : window.findChildren<QWidget*>(identifier))
            if (each->isVisible())
                return each;
        return nullptr;
    }
    // A failed assertion in a helper returns from the helper alone, so the test carries on with
    // its next line. The tap point is the centre in the widget's own coordinates.
    void tap(QWidget* widget)
    {
        ASSERT_TRUE(widget);
        ui::test::tap(widget, QRectF(QPointF(), QSizeF(widget->size())).center());
        ui::test::drainEvents();
    }
    void tap(const QString& identifier)
    {
        QWidget* widget = find(identifier);
        ASSERT_TRUE(widget) << identifier.toStdString();
        tap(widget);
    }
    // Sends one key per character, as a person would type. It does not clear the field first, so a
    // test that wants a fresh start empties it itself.
    void type(ui::TextField* field, const QString& text)
    {
        field->setFocus();
        for (const QChar letter : text)
            ui::test::keyClick(field, 0, QString(letter));
    }
    // The pointer leads into the group's own rows and may be stale once they are rebuilt, so the
    // tests look a row up again after each tap. Null means that no row has the identifier.
    template <class Group>
    static const PelloraUI::PelloraRow* row(Group* group, const QString& identifier)
    {
        for (const auto& each : group->rows())
            if (each.accessibilityIdentifier == identifier)
                return &each;
        return nullptr;
    }
    // Keeps two cases apart: a take in no video gives an empty optional, while a take the store
    // does not hold gives "missing". Neither equals the id of a video, so a lost take cannot pass
    // as moved.
    std::optional<QString> videoOf(const char* clipId) const
    {
        const auto clip = store->clip(QString::fromLatin1(clipId));
        return clip ? clip->projectId : std::optional<QString>(QStringLiteral("missing"));
    }
    // Renders the sheet's view and not the window, and fails on a blank picture before it is
    // saved.
    void shoot(const QString& name)
    {
        const QImage image = ui::test::render(sheet->view());
        EXPECT_FALSE(ui::test::isBlank(image));
        ui::test::saveScreenshot(image, name);
    }

    // A fixed time in place of the real one, so what the client derives from it is the same on
    // each run.
    std::shared_ptr<SyncedLibraryClient> client = SyncedLibraryClient::create(
        library, [] { return QDateTime(QDate(2026, 3, 5), QTime(9, 0), QTimeZone::utc()); });
    // Must stay above clips, which wraps it: members are initialised in the order they are
    // declared.
    std::shared_ptr<SyncedClipsStore> store = SyncedClipsStore::create(library, std::make_shared<PelloraCore::testing::FakeKeptOriginals>());
    // The synced clips store, watched: it records the tag writes, can hold them, and refuses
    // the edits the test names.
    std::shared_ptr<PelloraCore::testing::FakeClipsStore> clips =
        std::make_shared<PelloraCore::testing::FakeClipsStore>(store);
    ui::Window window;
    ui::ViewController* root = new ui::ViewController();
    // Becomes null by itself when the sheet is deleted, so it does not dangle between two sheets
    // in one test.
    QPointer<ui::ViewController> sheet;
    std::vector<MovedTakes> moved;
    bool presentedWhenMoved = true;
    QString trip, city, beach, night;
};

TEST_F(TakesSheetsTest, TheTagPickerWritesEveryChoiceInOneGo)
{
    auto* screen = openTags({"c1", "c2", "c3"});
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->navigationItem().title, QStringLiteral("Tag 3 Clips"));
    const QString beachRow = QStringLiteral("tags.tag.") + beach;
    const QString nightRow = QStringLiteral("tags.tag.") + night;
    ASSERT_TRUE(row(screen->group(), beachRow));
    EXPECT_EQ(row(screen->group(), beachRow)->trailing.kind, TrailingKind::mixed);
    EXPECT_EQ(row(screen->group(), beachRow)->subtitle, QStringLiteral("On 2 of 3"));
    EXPECT_EQ(row(screen->group(), nightRow)->trailing.kind, TrailingKind::none);
    EXPECT_FALSE(row(screen->group(), nightRow)->subtitle);

    // A mixed row goes to on for every clip first, then to off, and does not return to mixed:
    // Beach runs from "On 2 of 3" to "On all 3" to no subtitle. The test leaves it off, so Done
    // has a tag to remove.
    tap(beachRow);
    EXPECT_EQ(row(screen->group(), beachRow)->trailing.kind, TrailingKind::check);
    EXPECT_EQ(row(screen->group(), beachRow)->subtitle, QStringLiteral("On all 3"));
    tap(beachRow);
    EXPECT_EQ(row(screen->group(), beachRow)->trailing.kind, TrailingKind::none);
    EXPECT_FALSE(row(screen->group(), beachRow)->subtitle);
    tap(nightRow);

    ui::TextField* field = screen->field()->field();
    // The spaces around the word are there to be trimmed: the row below reads "Travel".
    type(field, QStringLiteral("  Travel  "));
    ui::test::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(field->text().isEmpty()) << "the field empties at once";
    // The field empties before the tag exists, so the test waits for the third row, after Beach
    // and Night, and for the creating flag to drop.
    ASSERT_TRUE(runtime::test::runUntil([&] { return screen->group()->rows().size() == 3 && !screen->viewModel().state().isCreating; }));
    ui::test::drainEvents();
    const auto& made = screen->group()->rows().back();
    EXPECT_EQ(made.title, QStringLiteral("Travel"));
    EXPECT_EQ(made.trailing.kind, TrailingKind::check) << "a new tag goes on every clip";
    type(field, QStringLiteral("   "));
    ui::test::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(client->state().tags.size(), 3u) << "spaces alone make nothing";
    EXPECT_TRUE(clips->tagWrites.empty()) << "nothing is written before Done";

    // Read now, because the screen goes away with the sheet after Done.
    const QString travel = screen->viewModel().state().rows.back().tag.id;
    tap(QStringLiteral("tags.done"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return !root->presentedViewController(); }));
    ASSERT_EQ(clips->tagWrites.size(), 1u) << "one write for every choice";
    // The first set holds the tags to add and the second the tags to remove. Night and Travel were
    // checked and Beach was switched off, and the one write carries them for the three clips.
    EXPECT_EQ(clips->tagWrites[0].first, (std::set<QString>{night, travel}));
    EXPECT_EQ(clips->tagWrites[0].second, (std::set<QString>{beach}));
    // Polled, since the store catches up after the write. The ids are compared as sets, so their
    // order on a clip does not matter. Clip c3 never had Beach, and removing it there must do no
    // harm.
    EXPECT_TRUE(runtime::test::runUntil([&] {
        for (const char* id : {"c1", "c2", "c3"}) {
            const auto tags = store->clip(QString::fromLatin1(id))->tagIds;
            if (std::set<QString>(tags.begin(), tags.end()) != std::set<QString>{night, travel})
                return false;
        }
        return true;
    })) << "Beach off, Night and Travel on every clip";
}

TEST_F(TakesSheetsTest, AFailedTagWriteKeepsTheSheetAndItsChoices)
{
    auto* screen = openTags({"c3"});
    EXPECT_EQ(screen->navigationItem().title, QStringLiteral("Tag 1 Clip"));
    for (const auto& each : screen->group()->rows())
        EXPECT_FALSE(each.subtitle) << "one clip: no counts";
    tap(QStringLiteral("tags.tag.") + night);
    // Set before the tap, so the write stops halfway and the test can look at the sheet while it
    // is still saving.
    clips->holdsEdits = true;
    tap(QStringLiteral("tags.done"));
    ASSERT_TRUE(clips->held);
    EXPECT_FALSE(screen->doneButton()->isEnabled()) << "Done is off while the write runs";
    // Switched off before the held write is resumed, so the second Done further down runs straight
    // through.
    clips->holdsEdits = false;
    // The exchange empties the slot before resuming, so the same continuation cannot be resumed
    // twice.
    std::exchange(clips->held, std::nullopt)->resumeThrowing(APIFailure::server(500));
    ASSERT_TRUE(runtime::test::runUntil([&] { return !screen->viewModel().state().isSaving; }));
    ui::test::drainEvents();
    ASSERT_TRUE(screen->toaster()->showing());
    EXPECT_EQ(screen->toaster()->showing()->label()->text(), PelloraCore::message(APIFailure::server(500)));
    EXPECT_EQ(root->presentedViewController(), sheet.data()) << "the sheet stays";
    EXPECT_TRUE(screen->doneButton()->isEnabled());
    // The choice outlives the failure: Night is still checked, and the next Done writes it without
    // another tap on the row.
    EXPECT_EQ(row(screen->group(), QStringLiteral("tags.tag.") + night)->trailing.kind, TrailingKind::check);

    tap(QStringLiteral("tags.done"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return !root->presentedViewController(); }));
    EXPECT_TRUE(runtime::test::runUntil([&] { return store->clip("c3")->tagIds == std::vector<QString>{night}; }));
}

TEST_F(TakesSheetsTest, DoneWithoutATapAndCancelCloseWithoutWriting)
{
    openTags({"c1"});
    tap(QStringLiteral("tags.done"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return !root->presentedViewController(); }));
    // Clears away the first sheet before the second opens, as both use the same identifiers for
    // their rows and buttons.
    ui::test::drainAndDelete();
    openTags({"c1"});
    tap(QStringLiteral("tags.tag.") + night);
    tap(QStringLiteral("tags.cancel"));
    ASSERT_TRUE(runtime::test::runUntil([&] { return !root->presentedViewController(); }));
    // The list covers the whole test, so it also shows that the first sheet's Done, with nothing
    // changed, wrote nothing.
    EXPECT_TRUE(clips->tagWrites.empty()) << "Cancel drops the choices";
}

TEST_F(TakesSheetsTest, MovingTakesFailsAtTheSecondAndTryAgainMovesTheRestIntoTheSameVideo)
{
    auto* screen = openMove({"c1", "c2", "c3"});
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->navigationItem().title, QStringLiteral("Move 3 takes"));
    ASSERT_EQ(screen->group()->rows().size(), 3u) << "New video, then each video";
    EXPECT_EQ(screen->group()->rows().front().accessibilityIdentifier, QStringLiteral("move.newVideo"));
    // The takes' present video is listed but cannot be chosen: its row is dimmed and carries no
    // action.
    const auto* here = row(screen->group(), QStringLiteral("move.video.") + trip);
    ASSERT_TRUE(here);
    EXPECT_EQ(here->trailing.text, QStringLiteral("Here now"));
    EXPECT_TRUE(here->isDimmed);
    EXPECT_FALSE(here->action);

    // One entry per move, in order: the empty one lets c1 through and the 503 refuses c2. Three
    // takes less the one that moved gives the title "Move 2 takes" below.
    clips->refusals = {std::nullopt, APIFailure::server(503)}; // the second move
    tap(QStringLiteral("move.video.") + city);
    // A failed move brings the sheet back to picking, with the takes that are left.
    ASSERT_TRUE(runtime::test::runUntil([&] { return screen->viewModel().state().phase.kind == TakesPhaseKind::picking; }));
    ui::test::drainEvents();
    EXPECT_EQ(screen->navigationItem().title, QStringLiteral("Move 2 takes"));
    ASSERT_TRUE(screen->toaster()->showing());
    EXPECT_EQ(screen->toaster()->showing()->label()->text(),
              QStringLiteral("Moved 1 of 3 takes. ") + PelloraCore::message(APIFailure::server(503)));
    // The store reads its rows again after each write, at its own pace.
    EXPECT_TRUE(runtime::test::runUntil([&] { return videoOf("c1") == city; })) << "what moved stays moved";
    EXPECT_EQ(videoOf("c2"), trip);
    // A move that stopped partway is not reported to the opener, even though c1 has already
    // changed video.
    EXPECT_TRUE(moved.empty());

    ui::Button* again = screen->toaster()->showing()->actionButton();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->title(), QStringLiteral("Try Again"));
    tap(again);
    ASSERT_TRUE(runtime::test::runUntil([&] { return !moved.empty(); }));
    EXPECT_FALSE(presentedWhenMoved) << "the opener hears of it after the sheet is down";
    EXPECT_EQ(moved[0].project.id, city);
    // One report for both attempts. It includes c1, moved before the failure, and gives for each
    // take the video it came from, here Trip for all three.
    EXPECT_EQ(moved[0].takes, (std::vector<MovedTakes::Take>{{"c1", trip}, {"c2", trip}, {"c3", trip}}));
    EXPECT_TRUE(runtime::test::runUntil([&] { return videoOf("c1") == city && videoOf("c2") == city && videoOf("c3") == city; }))
        << "every take in the one video";
}

TEST_F(TakesSheetsTest, ANewVideoNamedInTheSheetTakesTheTakes)
{
    auto* screen = openMove({"c1", "c2"});
    tap(QStringLiteral("move.newVideo"));
    auto* name = screen->nameRow();
    // The name row takes the place of the "New video" row at the head of the group, so that
    // identifier is no longer found among the rows.
    EXPECT_EQ(screen->group()->lead(), name);
    EXPECT_FALSE(row(screen->group(), QStringLiteral("move.newVideo")));
    EXPECT_TRUE(name->field()->hasFocus()) << "the name field takes the keys";
    EXPECT_FALSE(screen->footnote()->isHidden());
    EXPECT_EQ(screen->footnote()->label()->text(), QStringLiteral("Makes the video, then moves both takes into it."));

    type(name->field(), QStringLiteral("   "));
    tap(QStringLiteral("move.newProject.move"));
    EXPECT_EQ(screen->viewModel().state().phase.kind, TakesPhaseKind::naming) << "a blank name does nothing";
    // Empties the field by hand, since the refused blank name is not relied on to clear it and
    // type() would add to the spaces.
    name->field()->setText(QString());
    type(name->field(), QStringLiteral("  Harbour  "));
    // Return does the same as the Move button, and the name is trimmed to "Harbour" on the way.
    ui::test::keyClick(name->field(), Qt::Key_Return);
    ASSERT_TRUE(runtime::test::runUntil([&] { return !moved.empty(); }));
    EXPECT_EQ(moved[0].project.name, QStringLiteral("Harbour"));
    // The video is made by the sheet, so its id is known to the test only through the report.
    const QString harbour = moved[0].project.id;
    EXPECT_TRUE(runtime::test::runUntil([&] { return videoOf("c1") == harbour && videoOf("c2") == harbour; }));
}

TEST_F(TakesSheetsTest, TheTakesScreensRouterOpensBothSheetsOverTheScreen)
{
    auto router = std::make_shared<ProjectRouter>(themeFor(YDDesignSystem::AppTheme::light), client, nullptr);
    // The router presents over this controller, so it is set before either sheet is asked for.
    router->controller = root;
    router->editTags({"c1"}); // no clips store given: only logged
    EXPECT_FALSE(root->presentedViewController());

    router->clips = clips;
    router->editTags({"c1", "c2"});
    ui::test::drainEvents();
    // The router presents the sheet itself, without the present() helper, so the test has to
    // remember it by hand for top() to work. The same is done for the second sheet.
    sheet = root->presentedViewController();
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(top<TagsViewController>());
    EXPECT_EQ(top<TagsViewController>()->navigationItem().title, QStringLiteral("Tag 2 Clips"));
    root->dismiss(false);
    ui::test::drainAndDelete();

    // The router is handed the callback directly, so this one records the report without noting
    // whether a sheet was still up.
    router->moveTakes({"c3"}, trip, [this](MovedTakes m) { moved.push_back(std::move(m)); });
    ui::test::drainEvents();
    sheet = root->presentedViewController();
    ASSERT_TRUE(sheet);
    auto* screen = top<MoveToProjectViewController>();
    ASSERT_TRUE(screen);
    tap(QStringLiteral("move.video.") + city);
    ASSERT_TRUE(runtime::test::runUntil([&] { return !moved.empty(); }));
    EXPECT_EQ(moved[0].takes, (std::vector<MovedTakes::Take>{{"c3", trip}}));
}

TEST_F(TakesSheetsTest, Screenshots)
{
    for (const auto look : {YDDesignSystem::AppTheme::light, YDDesignSystem::AppTheme::dark}) {
        const QString suffix = look == YDDesignSystem::AppTheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
        auto* tags = openTags({"c1", "c2", "c3"}, look);
        ASSERT_TRUE(tags);
        // With Night tapped, one picture shows a checked row next to the mixed Beach row.
        tap(QStringLiteral("tags.tag.") + night);
        shoot(QStringLiteral("tag-picker-") + suffix);
        // Closed without Done, so nothing is written and the dark round starts from the same tags
        // and videos as the light one.
        root->dismiss(false);
        ui::test::drainAndDelete();

        auto* move = openMove({"c1", "c2", "c3"}, look);
        ASSERT_TRUE(move);
        shoot(QStringLiteral("move-takes-") + suffix);
        // The same sheet is pictured a second time, now with the name row and its footnote
        // showing.
        tap(QStringLiteral("move.newVideo"));
        shoot(QStringLiteral("move-takes-naming-") + suffix);
        root->dismiss(false);
        ui::test::drainAndDelete();
    }
}

} // namespace
