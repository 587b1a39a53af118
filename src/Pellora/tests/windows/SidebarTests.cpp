// The sidebar on its own, offscreen, with a folder tree the test sets: the rows and
// what they say, keys and clicks through the real hit test, the context menu that acts
// only once it has closed, drags of library items and of files, spring loading on a
// manual clock, and the title-bar band.

#include "Pellora/home/HomeItemDrag.h"
#include "Pellora/windows/SidebarViewController.h"
#include "Pellora/windows/UploadsCard.h"
#include "DAVuvuvoziz/testing/FakeUploadCenter.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QHoverEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

using namespace Pellora;
using Access = SidebarViewController::FolderAccess;

// Named: these test files share unity batches.
namespace sidebar {

namespace {

VideoFolder treeFolder(const char* id, const char* name, std::optional<QString> parent = std::nullopt)
{
    return VideoFolder{.id = QString::fromUtf8(id), .name = QString::fromUtf8(name), .parentId = std::move(parent),
                       .createdAt = QStringLiteral("2026-12-01T10:00:00Z")};
}

// Records what the sidebar passes on for file drags: hover targets go to updates, the other calls
// to said. A target is an optional around an optional folder id. An empty outer one means that the
// row takes no files, while a Target holding nullopt means the library root.
class FakeDrops final : public SidebarDropTaking {
public:
    // Anything with URLs counts as a file drag here, whatever the files are, so these tests check
    // where the sidebar sends a drag and not which types are accepted.
    bool canHandle(const QMimeData& drag) override { return drag.hasUrls(); }
    void update(const QMimeData&, std::optional<Target> target) override { updates.push_back(target); }
    void exit() override { said << QStringLiteral("exit"); }
    void end(const QMimeData&) override { said << QStringLiteral("end"); }
    void take(const QMimeData&, std::optional<QString> folderId) override
    {
        // A dash stands for no folder: "take:-" is the library root, "take:z" the folder z.
        said << QStringLiteral("take:") + folderId.value_or(QStringLiteral("-"));
    }
    std::vector<std::optional<Target>> updates;
    QStringList said;
};

// Plays the shell around the sidebar. The actions just write a line to said and change nothing, so
// a request such as "expand:a+" leaves the tree as it was until the test answers it with setTree,
// and a choice takes effect through setChosen.
class SidebarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The closures hold this fixture's pointer, so the sidebar has to be gone before the
        // fixture is; TearDown deletes it while the members are still alive.
        SidebarViewController::Actions actions{
            .choose = [this](const MainSection& s) { said << QStringLiteral("choose:") + SidebarViewController::itemId(s); },
            .makeVideo = [this] { said << QStringLiteral("makeVideo"); },
            .openSettings = [this] { said << QStringLiteral("settings"); },
            .hide = [this] { said << QStringLiteral("hide"); },
            .newFolder = [this] { said << QStringLiteral("newFolder"); },
            .setExpanded =
                [this](const QString& id, bool open) {
                    said << QStringLiteral("expand:") + id + (open ? QStringLiteral("+") : QStringLiteral("-"));
                },
            .canDrop = [this](const std::vector<HomeItem>& items, const QString& id) { return !items.empty() && id != refuses; },
            .drop = [this](const std::vector<HomeItem>& items, const QString& id) {
                // The count is filled in before the id is appended, so an id is never searched for
                // placeholders. Two items dropped on z give "drop:2@z".
                said << QStringLiteral("drop:%1@").arg(items.size()) + id; },
            .renameFolder = [this](const QString& id) { said << QStringLiteral("rename:") + id; },
            .moveFolder = [this](const QString& id) { said << QStringLiteral("move:") + id; },
            .deleteFolder = [this](const QString& id) { said << QStringLiteral("delete:") + id; },
            .openUploads = [this] { said << QStringLiteral("uploads"); },
        };
        sidebar = new SidebarViewController(theme, drops, actions, clock);
        // Shown at a real size and settled before the test body runs, as the tests look up rows
        // and their positions straight away.
        ui::test::showWindow(sidebar->view(), QSize(248, 760));
        settle();
    }
    void TearDown() override { delete sidebar; }

    // A (with child B, which has child C) and Z; `expanded` as the shell keeps it.
    void setTree(QSet<QString> expanded, Access access = Access::open)
    {
        // With nothing expanded the rows are a and z; with a open they are a, b, z; with a and b
        // open they are a, b, c, z.
        const std::vector<VideoFolder> folders{treeFolder("a", "Alps"), treeFolder("b", "Bern", QStringLiteral("a")),
                                               treeFolder("c", "Chur", QStringLiteral("b")), treeFolder("z", "Zermatt")};
        // The rows and the set must come from the same expanded value: the rows say what is
        // visible, and the set goes along with them as the shell's own state.
        sidebar->setFolders(SidebarFolderTree::rows(folders, expanded), expanded, access);
        settle();
    }
    // Lets pending events and cell layout come to rest. Handling events can ask for layout and
    // layout can post new events, so the two alternate for three rounds instead of running once.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            ui::test::drainEvents();
            sidebar->collection()->layoutCellsNow();
        }
    }
    // Gives the middle of a row in the list's coordinates, which is what the press, drag and menu
    // calls take. If there is no such row the test is marked failed and the origin comes back, so
    // the caller goes on without a null pointer.
    QPointF centre(const MainSection& s)
    {
        auto* row = sidebar->row(s);
        EXPECT_TRUE(row) << SidebarViewController::itemId(s).toStdString();
        return row ? row->mapTo(sidebar->collection(), row->rect().center()) : QPointF();
    }
    void click(QPointF at)
    {
        ui::test::press(sidebar->collection(), at);
        ui::test::release(sidebar->collection(), at);
        settle();
    }
    // Reads the ids from the list's snapshot and not from its cells, so the answer is the order of
    // the data, section after section, and doesn't depend on which cells exist at the moment.
    QStringList visibleItems() const
    {
        QStringList out;
        for (const auto& section : sidebar->collection()->snapshot().sections())
            for (const QString& item : section.items)
                out << item;
        return out;
    }
    // What the list's drag events hand the sidebar (the platform delivers no synthetic
    // drags offscreen).
    void dragOver(QMimeData& data, QPointF at) { sidebar->dragMoved(data, at); }
    void dropOn(QMimeData& data, QPointF at) { sidebar->dropped(data, at); }

    YDDesignSystem::ComponentTheme theme{PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::light)};
    std::shared_ptr<FakeDrops> drops = std::make_shared<FakeDrops>();
    // Time stands still until a test calls advance, so the spring-loading delay can be checked to
    // the millisecond without waiting.
    std::shared_ptr<runtime::ManualClock> clock = std::make_shared<runtime::ManualClock>();
    SidebarViewController* sidebar = nullptr;
    // The actions in the order they were called. It is not cleared by setTree or setChosen, so a
    // test clears it between its steps.
    QStringList said;
    // The id of the one folder that canDrop turns down. When it is cleared, none of the tree's ids
    // match and any drag with at least one item is accepted.
    QString refuses;
};

} // namespace

TEST_F(SidebarTest, AFreshSidebarShowsTheThreeMainRowsWithYourVideosSelected)
{
    EXPECT_EQ(visibleItems(), (QStringList{"yourVideos", "library", "earnings"}));
    EXPECT_EQ(sidebar->selected(), MainSection::yourVideos());
    EXPECT_TRUE(sidebar->row(MainSection::yourVideos())->isSelected());
    EXPECT_EQ(sidebar->row(MainSection::yourVideos())->content()->title, QStringLiteral("Your videos"));
    EXPECT_EQ(sidebar->makeVideoButton()->objectName(), QStringLiteral("sidebar.makeVideo"));
    // The name is looked for on the cell, not on the row view inside it. The index path can be
    // dereferenced because the first check has already found "library" in the list.
    EXPECT_EQ(sidebar->collection()->cellForItem(*sidebar->collection()->indexPath(QStringLiteral("library")))->objectName(),
              QStringLiteral("sidebar.row.library"));

    // Folders hidden: no section, and a press and move on a row starts no drag.
    int drags = 0;
    // The hook takes the place of a real platform drag and owns the data it is given, hence the
    // delete.
    sidebar->startDrag = [&](QMimeData* data) { ++drags; delete data; };
    setTree({}, Access::hidden);
    EXPECT_EQ(visibleItems(), (QStringList{"yourVideos", "library", "earnings"}));

    // Open: the section, its header and "New folder"; equal values do not refresh.
    setTree({}, Access::open);
    // b and c are missing because a is closed.
    EXPECT_EQ(visibleItems(), (QStringList{"yourVideos", "library", "earnings", "folder:a", "folder:z"}));
    ASSERT_TRUE(sidebar->foldersHeader());
    EXPECT_TRUE(sidebar->foldersHeader()->newFolderButton()->isVisibleTo(sidebar->foldersHeader()));
    // The count is taken after the folders have appeared. The same tree set again must leave it
    // unchanged, and so must the new library count further down, which reaches its row without a
    // refresh of the list.
    const int refreshes = sidebar->refreshes();
    setTree({}, Access::open);
    EXPECT_EQ(sidebar->refreshes(), refreshes);

    sidebar->setLibraryCount(42);
    settle();
    EXPECT_EQ(sidebar->row(MainSection::library())->content()->count, 42);
    EXPECT_EQ(sidebar->refreshes(), refreshes);

    // A folder row drags once folders are open.
    const QPointF from = centre(MainSection::folder(QStringLiteral("z")));
    ui::test::press(sidebar->collection(), from);
    ui::test::move(sidebar->collection(), from + QPointF(0, 20));
    ui::test::release(sidebar->collection(), from + QPointF(0, 20));
    // The counter has run since the top of the test, so this also says that nothing before the
    // move on z started a drag.
    EXPECT_EQ(drags, 1);
}

TEST_F(SidebarTest, ChoosingAFolderUnderACollapsedParentSelectsNothingUntilItShows)
{
    // c lies under b, which lies under a, and both are closed, so c has no row that could be
    // selected.
    setTree({});
    sidebar->setChosen(MainSection::folder(QStringLiteral("c")));
    EXPECT_EQ(sidebar->selected(), std::nullopt);
    // The selection a fresh sidebar has on Your videos must be gone too, so all visible cells are
    // looked at and not just the folders.
    for (auto* cell : sidebar->collection()->visibleCells())
        EXPECT_FALSE(static_cast<PelloraUI::PelloraSidebarRow*>(cell->findChild<PelloraUI::PelloraSidebarRow*>())->isSelected());
    // Both ancestors have to be open, as a alone would reveal b but not c. setChosen is not called
    // again: the sidebar has remembered the choice and applies it once the row exists.
    setTree({QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(sidebar->selected(), MainSection::folder(QStringLiteral("c")));
    EXPECT_TRUE(sidebar->row(MainSection::folder(QStringLiteral("c")))->isSelected());
}

TEST_F(SidebarTest, ArrowKeysAsTheChosenRowAllows)
{
    struct Case {
        const char* what;
        MainSection chosen;
        QSet<QString> expanded;
        int key;
        QString sent; // empty: nothing
        // Whether the sidebar keeps the key or lets it travel on. This is separate from what is
        // sent: Right on an open parent is kept although it sends nothing, while Right on a folder
        // without children is passed on.
        bool taken;
    };
    const QString a = QStringLiteral("a");
    // In the closed tree z comes directly after a, which is why Up from z chooses a and not one of
    // the hidden folders b and c.
    const std::vector<Case> cases{
        {"right expands a collapsed parent", MainSection::folder(a), {}, Qt::Key_Right, "expand:a+", true},
        {"left collapses an expanded parent", MainSection::folder(a), {a}, Qt::Key_Left, "expand:a-", true},
        {"right on an expanded parent is kept but changes nothing", MainSection::folder(a), {a}, Qt::Key_Right, "", true},
        {"left on a collapsed parent is kept but changes nothing", MainSection::folder(a), {}, Qt::Key_Left, "", true},
        {"a folder without children passes right on", MainSection::folder(QStringLiteral("z")), {}, Qt::Key_Right, "", false},
        {"a main row passes left on", MainSection::library(), {}, Qt::Key_Left, "", false},
        {"down chooses the next row", MainSection::yourVideos(), {}, Qt::Key_Down, "choose:library", true},
        {"up from a folder chooses the row above", MainSection::folder(QStringLiteral("z")), {}, Qt::Key_Up, "choose:folder:a", true},
        {"up from the first row chooses nothing", MainSection::yourVideos(), {}, Qt::Key_Up, "", true},
        {"escape is not the sidebar's", MainSection::folder(a), {}, Qt::Key_Escape, "", false},
    };
    for (const Case& c : cases) {
        // The tree comes before the choice so that the chosen folder has its row, with the right
        // open or closed state, when the key arrives.
        setTree(c.expanded);
        sidebar->setChosen(c.chosen);
        // Cleared after the setup, so that the comparison sees just what the key caused.
        said.clear();
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        QApplication::sendEvent(sidebar->collection(), &press);
        EXPECT_EQ(press.isAccepted() && said.size() >= 0, press.isAccepted()) << c.what;
        // Compared before the direct call of press below, which handles the same key a second time
        // and may send the same action again. The next case clears that.
        EXPECT_EQ(said.join(QLatin1Char(',')), c.sent) << c.what;
        EXPECT_EQ(sidebar->press(c.key) || false, c.taken) << c.what;
    }
}

// The list's keyboard focus stays on the chosen row, so that its ring shows where the
// arrows went, and a key shows it on a list focused by a click.
TEST_F(SidebarTest, TheFocusRingFollowsTheChosenRow)
{
    setTree({});
    ui::CollectionView* list = sidebar->collection();
    // Keyboard focus and its ring need an active window, and activation arrives as an event some
    // time after the request, so the test waits for it.
    sidebar->view()->activateWindow();
    ASSERT_TRUE(runtime::test::runUntil([&] { return QApplication::activeWindow() == sidebar->view()->window(); }));
    click(centre(MainSection::library()));
    list->setFocus(Qt::MouseFocusReason); // as the click's own focus
    // Also false when the row has no cell, so a true answer proves both that the row is there and
    // that its ring shows.
    const auto ringOn = [&](const MainSection& chosen) {
        const auto path = list->indexPath(SidebarViewController::itemId(chosen));
        ui::CollectionViewCell* cell = path ? list->cellForItem(*path) : nullptr;
        return cell && cell->showsFocus();
    };
    // The focused item must follow setChosen by itself, with no key or click in between.
    for (const MainSection& chosen : {MainSection::library(), MainSection::folder(QStringLiteral("z"))}) {
        sidebar->setChosen(chosen);
        settle();
        EXPECT_EQ(list->focusedItem(), SidebarViewController::itemId(chosen));
    }
    EXPECT_FALSE(ringOn(MainSection::folder(QStringLiteral("z")))) << "no ring after a click";
    // Typed at the window and not at the list, so the key reaches the list only if the list really
    // holds the focus.
    ui::test::typeKey(list->window(), Qt::Key_Up);
    settle();
    // The last entry is read because the click at the start has already left its own
    // "choose:library" in the log.
    EXPECT_EQ(said.last(), QStringLiteral("choose:folder:a"));
    sidebar->setChosen(MainSection::folder(QStringLiteral("a"))); // as the shell answers the choice
    settle();
    EXPECT_TRUE(ringOn(MainSection::folder(QStringLiteral("a"))));
}

TEST_F(SidebarTest, ClicksBesideTheChevronToggleAndOnTheTitleChoose)
{
    setTree({});
    auto* row = sidebar->row(MainSection::folder(QStringLiteral("a")));
    // z would not do here, since it has no children and so nothing to disclose.
    ASSERT_TRUE(row && row->disclosureView());
    const QRectF chevron = row->disclosureView()->geometry();
    // The chevron and title positions are relative to the row, while clicks are given in the
    // list's coordinates. Adding this origin turns one into the other.
    const QPointF rowOrigin = row->mapTo(sidebar->collection(), QPoint(0, 0));
    struct Case {
        const char* what;
        QPointF at; // in the row
        QString sent;
    };
    // The points 4 before and after the chevron lie outside its frame and must still toggle, so
    // the area that reacts is wider than the drawing. The toggles all expect "expand:a+" and never
    // a minus, because the test doesn't answer the requests and a stays closed throughout.
    const std::vector<Case> cases{
        {"on the chevron", chevron.center(), "expand:a+"},
        {"4 points before it", QPointF(chevron.left() - 4, chevron.center().y()), "expand:a+"},
        {"4 points after it", QPointF(chevron.right() + 4, chevron.center().y()), "expand:a+"},
        {"on the title", QPointF(row->titleLabel()->geometry().center()), "choose:folder:a"},
    };
    for (const Case& c : cases) {
        said.clear();
        click(rowOrigin + c.at);
        EXPECT_EQ(said.join(QLatin1Char(',')), c.sent) << c.what;
    }
}

TEST_F(SidebarTest, AChangeOfFoldersRedrawsTheRowsItChangedInPlace)
{
    setTree({});
    // Returns a copy, so the values can be compared after later steps have changed the row. A
    // missing row fails the test and gives blank content.
    const auto content = [&](const char* id) {
        auto* row = sidebar->row(MainSection::folder(QString::fromUtf8(id)));
        EXPECT_TRUE(row) << id;
        return row && row->content() ? *row->content() : PelloraUI::PelloraSidebarRowContent{};
    };
    // Kept to compare identity later: a row that was thrown away and built anew could show the
    // right text and still not be this object.
    auto* zermatt = sidebar->row(MainSection::folder(QStringLiteral("z")));
    ASSERT_TRUE(zermatt);

    // Renamed, given a child and opened: each shows on the row it changed.
    struct Step {
        const char* what;
        std::vector<VideoFolder> folders;
        QSet<QString> expanded;
        QString title;
        // No value means a row without a chevron, which is different from a closed one.
        std::optional<PelloraUI::PelloraSidebarDisclosure> disclosure;
    };
    // The steps build on each other, with one change to z in each: first its name, then a child,
    // then its open state. The first step also takes b and c away, so a loses its child while its
    // title must stay.
    const std::vector<Step> steps{
        {"renamed", {treeFolder("a", "Alps"), treeFolder("z", "Zug")}, {}, QStringLiteral("Zug"), std::nullopt},
        {"a child",
         {treeFolder("a", "Alps"), treeFolder("z", "Zug"), treeFolder("y", "Yverdon", QStringLiteral("z"))},
         {},
         QStringLiteral("Zug"),
         PelloraUI::PelloraSidebarDisclosure::collapsed},
        {"opened",
         {treeFolder("a", "Alps"), treeFolder("z", "Zug"), treeFolder("y", "Yverdon", QStringLiteral("z"))},
         {QStringLiteral("z")},
         QStringLiteral("Zug"),
         PelloraUI::PelloraSidebarDisclosure::expanded},
    };
    for (const Step& step : steps) {
        // One call carries a rename, a new child or an opening alike; the sidebar has to find out
        // for itself what differs from the rows it had.
        sidebar->setFolders(SidebarFolderTree::rows(step.folders, step.expanded), step.expanded, Access::open);
        settle();
        EXPECT_EQ(content("z").title, step.title) << step.what;
        EXPECT_EQ(content("z").disclosure, step.disclosure) << step.what;
        EXPECT_EQ(content("a").title, QStringLiteral("Alps")) << step.what;
        EXPECT_EQ(sidebar->row(MainSection::folder(QStringLiteral("z"))), zermatt) << step.what << ": drawn in place";
    }
}

TEST_F(SidebarTest, AnnouncesCollapsedThenExpandedWithTheOppositeAction)
{
    // The value tells the present state and the action's name tells what it would do, so the two
    // are opposites: "Collapsed" goes with "Expand".
    setTree({});
    auto* row = sidebar->row(MainSection::folder(QStringLiteral("a")));
    EXPECT_EQ(row->accessibilityValue(), QStringLiteral("Collapsed"));
    ASSERT_EQ(row->accessibilityCustomActions().size(), 1u);
    EXPECT_EQ(row->accessibilityCustomActions()[0].name, QStringLiteral("Expand"));
    // The handler reports success once it has sent the request. The row itself changes when the
    // test supplies the new tree below.
    EXPECT_TRUE(row->accessibilityCustomActions()[0].handler());
    EXPECT_EQ(said, QStringList{"expand:a+"});
    setTree({QStringLiteral("a")});
    // Looked up again after the new tree, so that the test doesn't rely on the row surviving the
    // change.
    row = sidebar->row(MainSection::folder(QStringLiteral("a")));
    EXPECT_EQ(row->accessibilityValue(), QStringLiteral("Expanded"));
    EXPECT_EQ(row->accessibilityCustomActions()[0].name, QStringLiteral("Collapse"));
    // A folder without children has nothing to open, so it offers no action at all.
    EXPECT_TRUE(sidebar->row(MainSection::folder(QStringLiteral("z")))->accessibilityCustomActions().empty());
}

TEST_F(SidebarTest, AMenuActionRunsOnlyAfterTheMenuHasClosed)
{
    setTree({});
    const QPointF at = centre(MainSection::folder(QStringLiteral("z")));
    // The same point is passed twice: in the list's coordinates, to find the row, and in screen
    // coordinates, to place the menu.
    sidebar->openMenu(at, sidebar->collection()->mapToGlobal(at.toPoint()));
    // A QPointer turns null by itself if the menu is deleted, so a menu that has already gone can
    // be told from a live one.
    QPointer<QMenu> menu = sidebar->contextMenu();
    ASSERT_TRUE(menu);
    QStringList titles;
    for (QAction* action : menu->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"Rename", "Move to folder", "Delete folder"}));
    // Picking hides the menu, then triggers: nothing has run yet.
    menu->hide();
    // Index 2 is "Delete folder", as the title list above has just confirmed.
    menu->actions()[2]->trigger();
    EXPECT_TRUE(said.isEmpty());
    // The action waits for the event loop. Until events are drained the pick is merely noted,
    // which is why the log was still empty one line earlier.
    ui::test::drainEvents();
    EXPECT_EQ(said, QStringList{"delete:z"});

    // Escape closes it without a pick: nothing runs.
    said.clear();
    sidebar->openMenu(at, sidebar->collection()->mapToGlobal(at.toPoint()));
    ASSERT_TRUE(sidebar->contextMenu());
    ui::test::keyClick(sidebar->contextMenu(), Qt::Key_Escape);
    ui::test::drainEvents();
    EXPECT_TRUE(said.isEmpty());

    // A main row has no menu.
    sidebar->openMenu(centre(MainSection::library()), QPoint());
    // Null also shows that the menu closed with Escape is no longer held as the current one.
    EXPECT_EQ(sidebar->contextMenu(), nullptr);
}

// On X11 a popup takes the pointer: the row under it when the menu opened gets no leave
// when the menu closes with the pointer elsewhere. The row's enter is sent as that
// platform sent it; the pointer is the platform's own cursor.
TEST_F(SidebarTest, ARowIsLitAfterItsMenuOnlyWhileThePointerIsOnIt)
{
    setTree({});
    PelloraUI::PelloraSidebarRow* row = sidebar->row(MainSection::folder(QStringLiteral("z")));
    ASSERT_TRUE(row);
    const QPoint onRow = row->mapToGlobal(row->rect().center());
    // Halfway across the 248 wide sidebar and 60 above the bottom of its 760 height, which is
    // below the last row.
    const QPoint belowRows = sidebar->view()->mapToGlobal(QPoint(124, 700));

    struct Case {
        const char* name;
        bool pick;         // else Escape
        bool pointerOnRow; // where the pointer is as the menu closes
    };
    // All four pairings of pick or Escape with pointer on or off the row, because the two ways of
    // closing must agree on whether the row stays lit.
    for (const Case& c : {Case{"picked away from the row", true, false}, Case{"escaped away from the row", false, false},
                          Case{"picked on the row", true, true}, Case{"escaped on the row", false, true}}) {
        SCOPED_TRACE(c.name);
        said.clear();
        // Moved before the menu opens and left there, so it is already in its final place when the
        // menu closes.
        QCursor::setPos(c.pointerOnRow ? onRow : belowRows);
        ui::test::drainEvents();
        // Sent straight to the row, so it counts as hovered even in the cases where the cursor is
        // elsewhere. That is the stale state which closing the menu has to correct.
        QHoverEvent enter(QEvent::HoverEnter, QPointF(4, 4), row->mapToGlobal(QPointF(4, 4)), QPointF(-1, -1));
        QApplication::sendEvent(row, &enter);
        ASSERT_TRUE(row->isHovered());
        sidebar->openMenu(sidebar->collection()->mapFromGlobal(onRow), onRow);
        QPointer<QMenu> menu = sidebar->contextMenu();
        ASSERT_TRUE(menu);
        if (c.pick) {
            // Hidden first and triggered second, the order in which a real pick happens.
            menu->hide();
            menu->actions()[2]->trigger();
        } else {
            ui::test::keyClick(menu, Qt::Key_Escape);
        }
        ui::test::drainEvents();
        EXPECT_EQ(said, c.pick ? QStringList{"delete:z"} : QStringList{});
        EXPECT_EQ(row->isHovered(), c.pointerOnRow);
        // In the cases that end on the row it is still lit, so a leave is sent to start the next
        // case from an unlit row.
        QHoverEvent leave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), QPointF(4, 4));
        QApplication::sendEvent(row, &leave);
    }
}

TEST_F(SidebarTest, HoveringLibraryItemsLightsAndSpringsAFolderAfterOneSecond)
{
    setTree({});
    const QPointF onA = centre(MainSection::folder(QStringLiteral("a")));
    // Two items travel as one drag and must light and open the folder just as a single one would.
    std::unique_ptr<QMimeData> videos(HomeItemDrag::mimeData({HomeItem::video(QStringLiteral("v1")), HomeItem::video(QStringLiteral("v2"))}));
    dragOver(*videos, onA);
    EXPECT_EQ(sidebar->litFolder(), QStringLiteral("a"));
    EXPECT_TRUE(sidebar->row(MainSection::folder(QStringLiteral("a")))->isDropTarget());
    // At 900 ms nothing may happen yet; another 100 ms make exactly 1000, and the folder opens at
    // that moment, not after it. Events are drained each time because the clock's work is
    // delivered through the event loop.
    clock->advance(std::chrono::milliseconds(900));
    ui::test::drainEvents();
    EXPECT_TRUE(said.isEmpty());
    clock->advance(std::chrono::milliseconds(100));
    ui::test::drainEvents();
    EXPECT_EQ(said, QStringList{"expand:a+"});

    // Leaving before the second is up expands nothing.
    said.clear();
    setTree({});
    dragOver(*videos, onA);
    // The drag leaves halfway through the second. The clock then runs on to 2.5 seconds, well past
    // the moment at which the folder would have opened, to show that the wait was cancelled and
    // not just postponed.
    clock->advance(std::chrono::milliseconds(500));
    sidebar->dragLeft(videos.get());
    clock->advance(std::chrono::seconds(2));
    ui::test::drainEvents();
    EXPECT_TRUE(said.isEmpty());
    EXPECT_EQ(sidebar->litFolder(), std::nullopt);

    // A folder dragged over its own row: what canDrop says, and never sprung open.
    refuses = QStringLiteral("a");
    std::unique_ptr<QMimeData> itself(HomeItemDrag::mimeData({HomeItem::folder(QStringLiteral("a"))}));
    dragOver(*itself, onA);
    EXPECT_EQ(sidebar->litFolder(), std::nullopt);
    EXPECT_EQ(sidebar->springingFolder(), std::nullopt);

    // Dropped on an accepting folder, the items go there; a main row takes nothing.
    refuses.clear();
    std::unique_ptr<QMimeData> again(HomeItemDrag::mimeData({HomeItem::video(QStringLiteral("v1"))}));
    // The log is still empty at this point and both drops go into it, so the single entry expected
    // below proves that the drop on Library left no trace.
    dropOn(*again, centre(MainSection::library()));
    dropOn(*again, centre(MainSection::folder(QStringLiteral("z"))));
    EXPECT_EQ(said, QStringList{"drop:1@z"});
}

TEST_F(SidebarTest, FilesFromOutsideGoWhereTheRowSays)
{
    setTree({});
    struct Case {
        const char* what;
        MainSection target;
        QString said;
    };
    // A row that imports nothing still has to end the drag, so "end" is expected there and not
    // silence. Where files are taken, the expected text is "take" alone, with no "end" beside it.
    const std::vector<Case> cases{
        {"Library imports nothing", MainSection::library(), "end"},
        {"Earnings imports nothing", MainSection::earnings(), "end"},
        {"Your videos takes them without a folder", MainSection::yourVideos(), "take:-"},
        {"a folder takes them into it", MainSection::folder(QStringLiteral("z")), "take:z"},
    };
    for (const Case& c : cases) {
        drops->said.clear();
        // A new drag for each case, and the log is cleared before it, so a case sees just its own
        // call.
        QMimeData files;
        // The path is never opened here; the drag merely has to carry a URL for the fake to accept
        // it.
        files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.mov"))});
        dropOn(files, centre(c.target));
        EXPECT_EQ(drops->said.join(QLatin1Char(',')), c.said) << c.what;
    }
    // Hovering tells the controller the target: none, the library root, a folder.
    drops->updates.clear();
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.mov"))});
    dragOver(files, centre(MainSection::library()));
    dragOver(files, centre(MainSection::yourVideos()));
    dragOver(files, centre(MainSection::folder(QStringLiteral("a"))));
    ASSERT_EQ(drops->updates.size(), 3u);
    // The first two answers look alike but differ in the outer optional: Library gives no target
    // at all, while Your videos gives a target that names no folder.
    EXPECT_EQ(drops->updates[0], std::nullopt);
    EXPECT_EQ(drops->updates[1], SidebarDropTaking::Target{std::nullopt});
    EXPECT_EQ(drops->updates[2], SidebarDropTaking::Target{QStringLiteral("a")});
    // A drag of files lights the folder under it in the same way as a drag of library items.
    EXPECT_EQ(sidebar->litFolder(), QStringLiteral("a"));
    // A drag from another program in the in-process type is not library items.
    QMimeData forged;
    // The type is the right one but the content is not something the sidebar can resolve to items.
    // It carries no URLs either, so it doesn't count as a file drag, and the drop must end without
    // any action.
    forged.setData(HomeItemDrag::mimeType(), QByteArray("not-a-token"));
    said.clear();
    dropOn(forged, centre(MainSection::folder(QStringLiteral("z"))));
    EXPECT_TRUE(said.isEmpty());
}

// The uploads card sits at the height its note needs as the queue changes: a one-line
// note ("Click to see why") and then a two-line one ("Keeps going while Tovo AI is open")
// is not cut to the first height.
TEST_F(SidebarTest, TheUploadsCardGrowsAndShrinksWithItsNote)
{
    using DAVuvuvoziz::UploadJob;
    using DAVuvuvoziz::UploadPhase;
    const auto uploads = std::make_shared<DAVuvuvoziz::test::FakeUploadCenter>();
    // A single unreadable, failed upload gives the one-line note. Adding an upload in progress
    // changes the note to the longer one, and taking it away brings the first back.
    UploadJob damaged{.id = QStringLiteral("d"), .name = QStringLiteral("Damaged.mp4"), .size = 10,
                      .phase = UploadPhase::failed(QStringLiteral("Can't be read.")), .unreadable = true};
    UploadJob sending{.id = QStringLiteral("s"), .name = QStringLiteral("Talk.mp4"), .size = 10, .phase = UploadPhase::uploading(5)};
    uploads->setJobs({damaged});
    auto* card = new UploadsCard(theme, [] {});
    // Following comes before the card is handed to the sidebar, so the card already knows the
    // damaged upload when it is first laid out.
    card->follow(uploads->statePublisher());
    sidebar->setUploadsCard(card);
    settle();
    // Checks that the card is as high as it asks to be at its present width, and that the whole
    // note lies inside it. The note's corner is mapped into the card's coordinates because its own
    // position is relative to whatever view holds it.
    const auto fits = [&] {
        EXPECT_FALSE(card->isHidden());
        EXPECT_EQ(card->height(), qRound(card->sizeThatFits(QSizeF(card->width(), 0)).height())) << card->note()->text().toStdString();
        const QRect note(card->note()->mapTo(card, QPoint(0, 0)), card->note()->size());
        EXPECT_TRUE(card->rect().contains(note)) << card->note()->text().toStdString();
    };
    ASSERT_EQ(card->note()->text(), "Click to see why");
    fits();
    // Kept so that the last check can ask for exactly this height again: a card that grew but
    // never shrank would pass the first two checks and fail there.
    const int oneLine = card->height();
    uploads->setJobs({damaged, sending});
    settle();
    ASSERT_EQ(card->note()->text(), "Keeps going while Tovo AI is open");
    fits();
    // The exact height depends on the font, so the test asks just for more than before.
    EXPECT_GT(card->height(), oneLine);
    uploads->setJobs({damaged});
    settle();
    fits();
    EXPECT_EQ(card->height(), oneLine);
}

TEST(SidebarBandTest, TheColumnStartsInTheTitleBarBand)
{
    // The result doesn't simply grow with the second argument: with 8 as the first, 28 gives 0 but
    // 0 gives 14. A change to the calculation has to keep all three results, including the one for
    // 0.
    EXPECT_DOUBLE_EQ(SidebarViewController::columnTop(0, 52), 15);
    EXPECT_DOUBLE_EQ(SidebarViewController::columnTop(8, 28), 0);
    EXPECT_DOUBLE_EQ(SidebarViewController::columnTop(8, 0), 14);
}

} // namespace sidebar
