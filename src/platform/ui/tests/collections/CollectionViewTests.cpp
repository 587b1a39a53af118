#include "platform/ui/Geometry.h"
#include "platform/ui/TabOrder.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/containers/AlertController.h"
#include "platform/ui/collections/CollectionView.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/testing/LayoutFaults.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>

namespace {

using namespace ui::test;

// A row that is as tall as its item asks ("tall:..." items are 90 points) and counts
// its configurations.
class RowCell : public ui::CollectionViewCell {
public:
    QString shown;
    int configurations = 0;
    QSizeF sizeThatFits(const QSizeF& size) const override
    {
        return QSizeF(size.width(), shown.startsWith(QLatin1String("tall")) ? 90 : 50);
    }
};

std::vector<QString> items(int count, const QString& prefix = QStringLiteral("item"))
{
    std::vector<QString> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(prefix + QString::number(i));
    return ids;
}

class CollectionViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.registerCell(QStringLiteral("row"), {[] { return new RowCell; },
                                                  [](ui::CollectionViewCell& cell, const ui::IndexPath&,
                                                     const QString& id) {
                                                      auto& row = static_cast<RowCell&>(cell);
                                                      row.shown = id;
                                                      ++row.configurations;
                                                  }});
        showWindow(&view, QSize(320, 480));
    }

    ui::CollectionSnapshot list(const std::vector<QString>& ids)
    {
        ui::CollectionSnapshot snapshot;
        snapshot.appendSection(QStringLiteral("main"), ui::CollectionLayout::list(0, 50));
        snapshot.appendItems(ids);
        return snapshot;
    }

    RowCell* cell(const QString& id)
    {
        const auto path = view.indexPath(id);
        return path ? static_cast<RowCell*>(view.cellForItem(*path)) : nullptr;
    }

    ui::CollectionView view;
};

TEST_F(CollectionViewTest, TenThousandItemsCostAScreenfulOfRecycledCells)
{
    view.apply(list(items(10000)), false);
    EXPECT_DOUBLE_EQ(view.contentSize().height(), 10000 * 50 + 16);
    const int firstScreen = view.cellsMade();
    EXPECT_LE(firstScreen, 13); // 480 points of 50-point rows and a quarter screen below
    for (double y = 0; y < view.contentSize().height(); y += 37)
        view.setContentOffset(QPointF(0, y));
    EXPECT_LE(view.cellsMade(), 16); // and a quarter screen above once scrolled
    view.setContentOffset(view.maximumContentOffset());
    const auto visible = view.indexPathsForVisibleItems();
    ASSERT_FALSE(visible.empty());
    EXPECT_EQ(visible.back(), (ui::IndexPath{0, 9999}));
    EXPECT_EQ(cell(QStringLiteral("item9999"))->shown, QStringLiteral("item9999"));
    // Each shown cell is configured for the item it shows, at the item's frame.
    for (ui::CollectionViewCell* shown : view.visibleCells()) {
        EXPECT_EQ(static_cast<RowCell*>(shown)->shown, shown->itemIdentifier());
        EXPECT_EQ(ui::frame(shown), view.layoutFrame(shown->indexPath()));
    }
}

TEST_F(CollectionViewTest, TheMarginsNewCellsAreMadeOnTheTurnAfterTheScreens)
{
    // 480 points of 50-point rows: items 0 to 9 meet the screen, 10 and 11 its margin.
    view.apply(list(items(100)), false);
    EXPECT_EQ(std::size_t(view.cellsMade()), view.visibleCells().size());
    EXPECT_TRUE(cell(QStringLiteral("item9")));
    EXPECT_FALSE(cell(QStringLiteral("item10")));
    EXPECT_FALSE(cell(QStringLiteral("item11")));

    drainEvents(1);
    ASSERT_TRUE(cell(QStringLiteral("item11")));
    EXPECT_EQ(cell(QStringLiteral("item11"))->shown, QStringLiteral("item11"));
    EXPECT_EQ(ui::frame(cell(QStringLiteral("item10"))), view.layoutFrame(ui::IndexPath{0, 10}));
    const int made = view.cellsMade();
    EXPECT_EQ(made, 12);

    // Scrolled 300 points, items 6 to 15 meet the screen and have their cells at once;
    // the margin below takes what the rows scrolled away left, and makes the rest next.
    view.setContentOffset(QPointF(0, 300));
    EXPECT_EQ(view.visibleCells().size(), 10u);
    for (ui::CollectionViewCell* shown : view.visibleCells())
        EXPECT_EQ(static_cast<RowCell*>(shown)->shown, shown->itemIdentifier());
    drainEvents(1);
    ASSERT_TRUE(cell(QStringLiteral("item17")));
    EXPECT_EQ(cell(QStringLiteral("item17"))->shown, QStringLiteral("item17"));
    EXPECT_LE(view.cellsMade(), 16); // as many as a screen and its margins hold
}

TEST_F(CollectionViewTest, BoundedCellsComeAFewATurnTheScreensInReadingOrderBeforeTheMargins)
{
    // 480 points of 50-point rows: items 0 to 9 meet the screen, 10 and 11 its margin.
    view.setCellsMadePerTurn(4);
    view.apply(list(items(100)), false);
    const auto madeFor = [&] {
        std::vector<QString> shown;
        for (const QString& id : items(12))
            if (RowCell* row = cell(id)) {
                EXPECT_EQ(row->shown, id);
                EXPECT_EQ(ui::frame(row), view.layoutFrame(*view.indexPath(id)));
                shown.push_back(id);
            }
        return shown;
    };
    EXPECT_EQ(madeFor(), items(4));
    drainEvents(1);
    EXPECT_EQ(madeFor(), items(8));
    drainEvents(1);
    EXPECT_EQ(madeFor(), items(12)) << "the screen's last two, then the margin's";
    EXPECT_EQ(view.cellsMade(), 12);
    drainEvents(3);
    EXPECT_EQ(view.cellsMade(), 12);

    // Recycled cells are no new ones: scrolled far, the screen has its cells at once.
    view.setContentOffset(QPointF(0, 2000));
    for (const ui::IndexPath& path : view.indexPathsForVisibleItems()) {
        ASSERT_TRUE(view.cellForItem(path));
        EXPECT_EQ(static_cast<RowCell*>(view.cellForItem(path))->shown, view.itemIdentifier(path));
    }
    EXPECT_GE(view.indexPathsForVisibleItems().size(), 10u);
}

TEST_F(CollectionViewTest, ASnapshotKeepsTheCellsOfItemsThatStay)
{
    view.apply(list({"a", "b", "c", "d"}), false);
    RowCell* a = cell("a");
    RowCell* c = cell("c");
    const int configured = c->configurations;
    view.apply(list({"c", "new", "a"}));
    EXPECT_EQ(cell("a"), a);
    EXPECT_EQ(cell("c"), c);
    EXPECT_EQ(c->configurations, configured); // kept as it was
    EXPECT_EQ(view.cellForItem({0, 0}), c);
    EXPECT_EQ(ui::frame(c), view.layoutFrame({0, 0}));
    EXPECT_EQ(cell("b"), nullptr);
    EXPECT_EQ(cell("new")->shown, QStringLiteral("new"));
    EXPECT_EQ(view.visibleCells().size(), 3u);

    // A changed item under the same identifier is configured again in its kept cell.
    ui::CollectionSnapshot changed = list({"c", "new", "a"});
    changed.reconfigureItems({"a"});
    view.apply(changed);
    EXPECT_EQ(cell("a"), a);
    EXPECT_EQ(a->configurations, 2);
    EXPECT_EQ(c->configurations, configured);

    // A snapshot started from the shown one configures again only what it names: the
    // items the last apply named were told once.
    ui::CollectionSnapshot next = view.snapshot();
    EXPECT_TRUE(next.reconfigured().isEmpty());
    next.reconfigureItems({"c"});
    view.apply(next);
    EXPECT_EQ(a->configurations, 2);
    EXPECT_EQ(c->configurations, configured + 1);
}

// A list reconfigured whole, as a screen names every item of a long list: the shown
// cells of its items the snapshot holds are configured again, once, and no others.
TEST_F(CollectionViewTest, AListReconfiguredWholeConfiguresItsShownCellsAgainOnce)
{
    view.apply(list({"a", "b", "c", "d"}), false);
    RowCell* a = cell("a");
    RowCell* b = cell("b");
    RowCell* d = cell("d");
    const int aBefore = a->configurations;
    const int bBefore = b->configurations;
    const int dBefore = d->configurations;

    ui::CollectionSnapshot changed = list({"a", "b", "c", "d"});
    changed.reconfigureItems(ui::CollectionItems({"b", "gone", "c"}));
    changed.reconfigureItems({"d"});
    EXPECT_TRUE(changed.isReconfigured("b"));
    EXPECT_TRUE(changed.isReconfigured("d"));
    EXPECT_FALSE(changed.isReconfigured("a"));
    EXPECT_FALSE(changed.isReconfigured("gone")); // listed, but not in the snapshot
    view.apply(changed);
    EXPECT_EQ(cell("b"), b);
    EXPECT_EQ(a->configurations, aBefore);
    EXPECT_EQ(b->configurations, bBefore + 1);
    EXPECT_EQ(cell("c")->shown, QStringLiteral("c"));
    EXPECT_EQ(d->configurations, dBefore + 1);

    // Told once: the shown snapshot names none of them any more.
    ui::CollectionSnapshot next = view.snapshot();
    EXPECT_FALSE(next.isReconfigured("b"));
    view.apply(next);
    EXPECT_EQ(b->configurations, bBefore + 1);
    EXPECT_EQ(d->configurations, dBefore + 1);
}

TEST_F(CollectionViewTest, MovesAreAnimatedUnlessReduceMotion)
{
    struct Case {
        bool reduceMotion;
        bool animating;
        std::size_t moves;
        std::size_t fades;
    };
    for (const Case& c : {Case{false, true, 2, 2}, Case{true, true, 0, 2}, Case{false, false, 0, 0}}) {
        ui::updateSystemSettings([&](ui::SystemSettings& s) { s.reduceMotion = c.reduceMotion; });
        view.apply(list({"a", "b", "c"}), false);
        recordingAnimator().records.clear();
        // "a" and "b" swap, "c" goes, "d" comes.
        view.apply(list({"b", "a", "d"}), c.animating);
        EXPECT_EQ(recordingAnimator().withLabel(QStringLiteral("cell.move")).size(), c.moves) << c.reduceMotion;
        EXPECT_EQ(recordingAnimator().withLabel(QStringLiteral("cell.fade")).size(), c.fades) << c.reduceMotion;
        EXPECT_EQ(ui::frame(cell("a")), view.layoutFrame({0, 1}));
        EXPECT_EQ(cell("c"), nullptr);
    }
}

TEST_F(CollectionViewTest, CellsSizeThemselvesAndTheOffsetKeepsItsAnchor)
{
    std::vector<QString> ids = items(200, QStringLiteral("tall"));
    view.apply(list(ids), false);
    // The first screen is measured at 90 points, the rest is still estimated at 50.
    EXPECT_EQ(view.layoutFrame({0, 1}), QRectF(16, 90, 288, 90));
    view.scrollToItem({0, 100}, ui::ScrollPosition::top, false);
    view.layoutCellsNow();
    // Item 100 is at the top of the screen, whatever was measured on the way.
    EXPECT_NEAR(view.layoutFrame({0, 100}).top(), view.contentOffset().y(), 0.5);
    EXPECT_EQ(view.layoutFrame({0, 100}).height(), 90);
}

// A cell whose text wraps: the narrower, the taller.
class WrappingCell : public ui::CollectionViewCell {
public:
    QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(size.width(), 28800 / size.width()); }
};

TEST(CollectionViewResizeTest, ShownCellsAreMeasuredAgainAtANewWidth)
{
    ui::CollectionView view;
    view.registerCell(QStringLiteral("wrap"), {[] { return new WrappingCell; }, {}});
    showWindow(&view, QSize(320, 480));
    ui::CollectionSnapshot snapshot;
    snapshot.appendSection(QStringLiteral("s"), ui::CollectionLayout::list(0, 50));
    snapshot.appendItems({"a", "b", "c"});
    view.apply(snapshot, false);
    EXPECT_EQ(view.layoutFrame({0, 1}), QRectF(16, 100, 288, 100));
    view.resize(160, 480);
    drainEvents();
    view.layoutCellsNow();
    EXPECT_EQ(view.layoutFrame({0, 1}), QRectF(16, 225, 128, 225));
}

TEST(CollectionLayoutTest, CellsOfAGridRowAreOneWidthOnceOnPixels)
{
    // Widths that do not divide into whole columns: each cell, its edges rounded as a
    // frame is set, is as wide as the others, and the row still ends at the right inset.
    for (const double width : {1101.0, 997.0, 376.5, 640.0}) {
        SCOPED_TRACE(width);
        ui::CollectionSectionGeometry geometry;
        geometry.build(ui::CollectionLayout::adaptiveGrid(140, 12, 16, 260), width, false, 0,
                       std::vector<double>(12, -1), 0);
        ASSERT_GT(geometry.columns(), 2);
        QWidget cell;
        std::set<int> widths;
        for (int i = 0; i < geometry.columns(); ++i) {
            ui::setFrame(&cell, geometry.itemFrame(i));
            widths.insert(cell.width());
        }
        EXPECT_EQ(widths.size(), 1u);
        const QRectF last = geometry.itemFrame(geometry.columns() - 1);
        EXPECT_NEAR(last.right(), width - 16, 1e-9);
    }
}

TEST(CollectionLayoutTest, GridsPlaceColumnsAndAdaptToTheWidth)
{
    ui::CollectionSectionGeometry geometry;
    geometry.build(ui::CollectionLayout::posterGrid(), 376, false, 0, std::vector<double>(7, -1), 0);
    // 344 points between the 16-point insets: three 108-point columns 10 apart.
    EXPECT_EQ(geometry.itemFrame(0), QRectF(16, 0, 108, 260));
    EXPECT_EQ(geometry.itemFrame(5), QRectF(252, 270, 108, 260));
    EXPECT_EQ(geometry.itemFrame(6), QRectF(16, 540, 108, 260));
    EXPECT_EQ(geometry.bottom(), 800 + 16);
    EXPECT_EQ(geometry.itemsIn(265, 280), std::make_pair(3, 6));
    EXPECT_EQ(geometry.itemsIn(900, 1000), std::make_pair(0, 0));

    const ui::CollectionLayout adaptive = ui::CollectionLayout::adaptiveGrid(140, 12, 16, 260);
    const std::vector<std::pair<double, int>> widths{{300, 3}, {480, 3}, {600, 4}, {760, 5}, {1000, 6}, {1200, 7}};
    for (const auto& [width, columns] : widths)
        EXPECT_EQ(adaptive.columnCount(width, false), columns) << width;
    EXPECT_EQ(adaptive.columnCount(1200, true), 2);
    EXPECT_EQ(ui::CollectionLayout::tileGrid().columnCount(1200, false), 2);
}

TEST_F(CollectionViewTest, SectionsStackWithTheirHeaders)
{
    view.registerHeader({[] { return new RowCell; },
                         [](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString& section) {
                             static_cast<RowCell&>(cell).shown = section;
                         }});
    ui::CollectionSnapshot snapshot;
    ui::CollectionLayout rows = ui::CollectionLayout::list(0, 50);
    rows.headerEstimatedHeight = 36;
    snapshot.appendSection(QStringLiteral("rows"), rows);
    snapshot.appendItems({"r1", "r2"});
    snapshot.appendSection(QStringLiteral("grid"), ui::CollectionLayout::grid(2, 12, 100));
    snapshot.appendItems({"g1", "g2", "g3"});
    view.apply(snapshot, false);
    // Header measured at 50, two rows, the section's 16-point bottom inset, then the grid.
    EXPECT_EQ(static_cast<RowCell*>(view.headerForSection(0))->shown, QStringLiteral("rows"));
    EXPECT_EQ(view.layoutFrame({0, 0}), QRectF(16, 50, 288, 50));
    EXPECT_EQ(view.layoutFrame({1, 1}), QRectF(166, 166, 138, 50));
    EXPECT_EQ(view.layoutFrame({1, 2}), QRectF(16, 228, 138, 50));
    EXPECT_EQ(view.headerForSection(1), nullptr);
}

TEST_F(CollectionViewTest, ATapSelectsAndADragDoesNot)
{
    view.apply(list(items(40)), false);
    std::vector<ui::IndexPath> selected;
    auto token = view.selections().sink([&](const ui::IndexPath& path) { selected.push_back(path); });
    tap(&view, QPointF(100, 125));
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0], (ui::IndexPath{0, 2}));
    drag(&view, QPointF(100, 300), QPointF(100, 100));
    EXPECT_EQ(selected.size(), 1u);
    EXPECT_GT(view.contentOffset().y(), 0);
    for (ui::CollectionViewCell* shown : view.visibleCells())
        EXPECT_FALSE(shown->isHighlighted());
}

// Animations that wait until the test ends them.
class HeldAnimator : public ui::Animator {
public:
    void run(QObject*, const QByteArray&, const ui::Animation&, std::function<void(double)>,
             std::function<void(bool)> completion) override
    {
        if (completion)
            held.push_back(std::move(completion));
    }
    void stop(QObject*, const QByteArray&) override {}
    bool isRunning(QObject*, const QByteArray&) const override { return false; }
    void finish()
    {
        for (auto& completion : std::exchange(held, {}))
            completion(true);
    }
    std::vector<std::function<void(bool)>> held;
};

// A cell fading out may lie over the one that now shows there (a pooled cell sits lower):
// a press there must reach the new one, and the old one takes presses again once reused.
TEST_F(CollectionViewTest, ACellFadingOutLeavesPressesToTheCellInItsPlace)
{
    view.apply(list({"x", "a"}), false);
    view.apply(list({"a"}), false); // x's cell, made before a's and so under it, is pooled
    RowCell* a = cell("a");
    auto held = std::make_shared<HeldAnimator>();
    ui::setAnimator(held);
    view.apply(list({"b"}), true);
    RowCell* b = cell("b");
    ASSERT_NE(b, a);
    QWidget* window = view.window();
    const QPoint middle = view.mapTo(window, view.layoutFrame({0, 0}).center().toPoint());
    QWidget* hit = window->childAt(middle);
    EXPECT_TRUE(hit == b || b->isAncestorOf(hit));
    held->finish();
    ui::setAnimator(std::shared_ptr<ui::Animator>(&recordingAnimator(), [](ui::Animator*) {}));
    EXPECT_TRUE(a->isUserInteractionEnabled());
    view.apply(list({"b", "c"}), false);
    EXPECT_EQ(cell("c"), a);
    EXPECT_TRUE(a->isUserInteractionEnabled());
}

TEST_F(CollectionViewTest, AShorterSnapshotPullsTheOffsetBackAndEmptiesCleanly)
{
    view.apply(list(items(100)), false);
    view.setContentOffset(view.maximumContentOffset());
    view.apply(list(items(5)), false);
    EXPECT_EQ(view.contentOffset().y(), 0);
    EXPECT_EQ(view.visibleCells().size(), 5u);
    view.apply(ui::CollectionSnapshot(), false);
    EXPECT_TRUE(view.visibleCells().empty());
    EXPECT_EQ(view.contentSize().height(), 0);
}

TEST(CollectionSnapshotTest, IdentifiersAreUniqueAcrossSections)
{
    ui::CollectionSnapshot snapshot;
    snapshot.appendItems({"lost"}); // no section yet
    snapshot.appendSection(QStringLiteral("a"), ui::CollectionLayout::list(0));
    snapshot.appendSection(QStringLiteral("a"), ui::CollectionLayout::list(12));
    snapshot.appendItems({"x", "y", "x"});
    snapshot.appendSection(QStringLiteral("b"), ui::CollectionLayout::list(0));
    snapshot.appendItems({"y", "z"});
    snapshot.reconfigureItems({"z", "missing"});
    EXPECT_EQ(snapshot.numberOfSections(), 2);
    EXPECT_EQ(snapshot.numberOfItems(), 3);
    EXPECT_EQ(snapshot.indexPath("z"), (ui::IndexPath{1, 0}));
    EXPECT_FALSE(snapshot.contains("lost"));
    EXPECT_EQ(snapshot.reconfigured().size(), 1);
}

// An indexed list appended to a snapshot gives the snapshot that appending its
// identifiers one by one gives, however it meets the snapshot's other identifiers.
TEST(CollectionSnapshotTest, AnIndexedListShowsAsItsIdentifiersAppendedOneByOne)
{
    using List = std::vector<QString>;
    struct Step {
        QString section;
        List items;
        bool indexed = false;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases{
        {"alone, with a repeat", {{"v", {"a", "b", "a", "c"}, true}}},
        {"after a section", {{"f", {"x", "y"}}, {"v", {"a", "b"}, true}}},
        {"holding an identifier shown before", {{"f", {"x", "b"}}, {"v", {"a", "b", "c"}, true}}},
        {"into a section with items", {{"v", {"x"}}, {"v", {"a", "x", "b"}, true}}},
        {"followed by more", {{"v", {"a", "b"}, true}, {"v", {"b", "c"}}, {"w", {"a", "d"}}}},
        {"two overlapping", {{"v", {"a", "b"}, true}, {"w", {"b", "c"}, true}}},
    };
    for (const Case& c : cases) {
        ui::CollectionSnapshot plain;
        ui::CollectionSnapshot indexed;
        List all;
        for (const Step& step : c.steps) {
            for (ui::CollectionSnapshot* snapshot : {&plain, &indexed})
                snapshot->appendSection(step.section, ui::CollectionLayout::list(0));
            plain.appendItems(step.items);
            if (step.indexed)
                indexed.appendItems(ui::CollectionItems(step.items));
            else
                indexed.appendItems(step.items);
            all.insert(all.end(), step.items.begin(), step.items.end());
        }
        all.push_back(QStringLiteral("missing"));
        ASSERT_EQ(indexed.numberOfSections(), plain.numberOfSections()) << c.name;
        for (int s = 0; s < plain.numberOfSections(); ++s)
            EXPECT_EQ(indexed.sections()[std::size_t(s)].items, plain.sections()[std::size_t(s)].items) << c.name;
        EXPECT_EQ(indexed.numberOfItems(), plain.numberOfItems()) << c.name;
        indexed.reconfigureItems(all);
        plain.reconfigureItems(all);
        EXPECT_EQ(indexed.reconfigured(), plain.reconfigured()) << c.name;
        for (const QString& item : all) {
            EXPECT_EQ(indexed.indexPath(item), plain.indexPath(item)) << c.name << " " << item.toStdString();
            EXPECT_EQ(indexed.contains(item), plain.contains(item)) << c.name;
        }
    }
}

// Heights measured once follow their items into a new order, even off screen; items
// never shown keep the estimate.
TEST_F(CollectionViewTest, MeasuredHeightsFollowTheirItemsIntoANewOrder)
{
    std::vector<QString> ids = items(200, QStringLiteral("tall"));
    view.apply(list(ids), false);
    view.scrollToItem({0, 100}, ui::ScrollPosition::top, false);
    view.layoutCellsNow();
    ids.insert(ids.begin(), QStringLiteral("new"));
    view.apply(list(ids), false);
    EXPECT_EQ(view.layoutFrame(*view.indexPath(QStringLiteral("tall1"))).height(), 90) << "measured on the first screen";
    EXPECT_EQ(view.layoutFrame(*view.indexPath(QStringLiteral("tall50"))).height(), 50) << "never shown";
    EXPECT_EQ(cell(QStringLiteral("tall100"))->shown, QStringLiteral("tall100"));
}

} // namespace

namespace {

// A window with a button before and after a collection of a one-row header list and a
// three-column grid, each cell holding a button of its own.
class KeyboardCollection : public ::testing::Test {
protected:
    class ButtonCell : public ui::CollectionViewCell {
    public:
        ButtonCell() : inner(new ui::Button(QStringLiteral("More"), this)) {}
        QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(size.width(), 60); }
        ui::Button* inner;
    };

    void SetUp() override
    {
        window.resize(400, 600);
        before = new ui::Button(QStringLiteral("Before"), &window);
        view = new ui::CollectionView(&window);
        after = new ui::Button(QStringLiteral("After"), &window);
        ui::setFrame(before, QRectF(0, 0, 100, 40));
        ui::setFrame(view, QRectF(0, 40, 400, 300));
        ui::setFrame(after, QRectF(0, 340, 100, 40));
        view->registerCell(QStringLiteral("cell"), {[] { return new ButtonCell; },
                                                    [](ui::CollectionViewCell&, const ui::IndexPath&, const QString&) {}});
        view->setShouldHighlight([](const ui::IndexPath&, const QString& id) { return id != QLatin1String("note"); });
        ui::CollectionSnapshot snapshot;
        snapshot.appendSection(QStringLiteral("head"), ui::CollectionLayout::list(0, 60));
        snapshot.appendItems({QStringLiteral("note"), QStringLiteral("top")});
        snapshot.appendSection(QStringLiteral("grid"), ui::CollectionLayout::grid(3, 10, 60));
        snapshot.appendItems(items(8, QStringLiteral("g")));
        view->apply(snapshot, false);
        view->bind(view->selections(), [this](const ui::IndexPath& path) { chosen.push_back(view->itemIdentifier(path)); });
        showWindow(&window, QSize(400, 600));
        window.activateWindow();
        ASSERT_TRUE(runUntil([&] { return QApplication::activeWindow() == &window; }));
        before->setFocus(Qt::OtherFocusReason);
    }

    ButtonCell* focusedCell() const
    {
        const auto path = view->focusedIndexPath();
        return path ? static_cast<ButtonCell*>(view->cellForItem(*path)) : nullptr;
    }

    static bool showsRing(const ui::CollectionViewCell* cell)
    {
        const auto* ring = cell ? cell->findChild<QWidget*>(QStringLiteral("ui.focusHalo"), Qt::FindDirectChildrenOnly) : nullptr;
        return ring && ring->isVisible();
    }

    ui::View window;
    ui::Button* before;
    ui::CollectionView* view;
    ui::Button* after;
    std::vector<QString> chosen;
};

} // namespace

TEST_F(KeyboardCollection, TabEntersAtTheFocusedItemAndLeavesInOneStep)
{
    typeKey(&window, Qt::Key_Tab);
    ASSERT_EQ(window.focusWidget(), view) << "the list is the stop after the button";
    EXPECT_EQ(view->focusedItem(), QStringLiteral("top")) << "the first item that takes taps";
    EXPECT_TRUE(showsRing(focusedCell()));
    typeKey(&window, Qt::Key_Right); // no item beside a list row
    typeKey(&window, Qt::Key_Down);
    typeKey(&window, Qt::Key_Right);
    EXPECT_EQ(view->focusedItem(), QStringLiteral("g1"));
    // The note's row takes no taps, so its button keeps a stop of its own, read inside
    // the list after it; the buttons of the rows the list's keys reach are none.
    auto* note = static_cast<ButtonCell*>(view->cellForItem(*view->indexPath(QStringLiteral("note"))));
    ASSERT_TRUE(note);
    typeKey(&window, Qt::Key_Tab);
    EXPECT_EQ(window.focusWidget(), note->inner);
    typeKey(&window, Qt::Key_Tab);
    EXPECT_EQ(window.focusWidget(), after) << "no other button inside a cell is a stop";
    EXPECT_FALSE(showsRing(view->cellForItem(*view->indexPath(QStringLiteral("g1")))));
    typeKey(&window, Qt::Key_Backtab);
    typeKey(&window, Qt::Key_Backtab);
    EXPECT_EQ(window.focusWidget(), view);
    EXPECT_EQ(view->focusedItem(), QStringLiteral("g1")) << "back in where it left";
}

// The focus a screen puts in its list when it opens scrolls nothing (its first item cut
// at the foot took the header off the top of a screen just opened); Tab into the list
// shows the focused item whole.
TEST_F(KeyboardCollection, OnlyAKeyboardArrivalScrollsToTheFocusedItem)
{
    ui::setFrame(view, QRectF(0, 40, 400, 100));
    ASSERT_GT(view->layoutFrame(*view->indexPath(QStringLiteral("top"))).bottom(), 100);
    for (const Qt::FocusReason reason : {Qt::OtherFocusReason, Qt::ActiveWindowFocusReason, Qt::PopupFocusReason}) {
        view->setFocus(reason);
        EXPECT_EQ(view->focusedItem(), QStringLiteral("top"));
        EXPECT_EQ(view->contentOffset().y(), 0) << "focus reason " << reason;
        before->setFocus(Qt::OtherFocusReason);
    }
    typeKey(&window, Qt::Key_Tab);
    ASSERT_EQ(window.focusWidget(), view);
    EXPECT_EQ(view->contentOffset().y(), view->layoutFrame(*view->indexPath(QStringLiteral("top"))).bottom() - 100);
}

// A list whose sections are stops of their own (a page's parts above its versions): Tab
// goes from one section's items to the next section's first before it leaves the list,
// Shift+Tab back the same way, coming in at the last section.
TEST_F(KeyboardCollection, SectionsThatAreStopsOfTheirOwnTakeATabEach)
{
    view->setSectionsAreTabStops(true);
    auto* note = static_cast<ButtonCell*>(view->cellForItem(*view->indexPath(QStringLiteral("note"))));
    ASSERT_TRUE(note);
    const struct {
        int key;
        QWidget* focus;
        const char* item;
    } steps[] = {
        {Qt::Key_Tab, view, "top"},          {Qt::Key_Tab, view, "g0"},          {Qt::Key_Tab, note->inner, "g0"},
        {Qt::Key_Tab, after, "g0"},          {Qt::Key_Backtab, note->inner, "g0"}, {Qt::Key_Backtab, view, "g0"},
        {Qt::Key_Backtab, view, "top"},      {Qt::Key_Backtab, before, "top"},
    };
    for (const auto& step : steps) {
        typeKey(&window, step.key, step.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(window.focusWidget(), step.focus) << describeWalk({window.focusWidget()});
        EXPECT_EQ(view->focusedItem(), QString::fromLatin1(step.item));
    }
    // Shift+Tab comes into the list at its last section, wherever its focus was last.
    view->setFocusedItem(QStringLiteral("top"));
    after->setFocus(Qt::TabFocusReason);
    typeKey(&window, Qt::Key_Backtab, Qt::ShiftModifier);
    typeKey(&window, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(window.focusWidget(), view);
    EXPECT_EQ(view->focusedItem(), QStringLiteral("g0"));
}

// Whichever item had the focus last, a cycle of Tab (and one of Shift+Tab) visits every
// section once: Tab comes into the list at its first section, Shift+Tab at its last.
TEST_F(KeyboardCollection, EachCycleOfTabVisitsEverySectionOnce)
{
    view->setSectionsAreTabStops(true);
    auto* note = static_cast<ButtonCell*>(view->cellForItem(*view->indexPath(QStringLiteral("note"))));
    ASSERT_TRUE(note);
    const auto stopOf = [&](QWidget* focus) {
        return focus == view ? view->focusedItem() : focus ? focus->objectName() : QStringLiteral("(nothing)");
    };
    note->inner->setObjectName(QStringLiteral("note's button"));
    before->setObjectName(QStringLiteral("Before"));
    after->setObjectName(QStringLiteral("After"));
    const struct {
        const char* lastFocused;
        bool back;
        QStringList cycle;
    } cases[] = {
        {"g4", false, {"top", "g0", "note's button", "After", "Before"}},
        {"top", false, {"top", "g0", "note's button", "After", "Before"}},
        {"g4", true, {"After", "note's button", "g4", "top", "Before"}},
        {"top", true, {"After", "note's button", "g0", "top", "Before"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.lastFocused) + (c.back ? ", Shift+Tab" : ", Tab"));
        view->setFocus(Qt::OtherFocusReason);
        view->setFocusedItem(QString::fromLatin1(c.lastFocused));
        before->setFocus(Qt::OtherFocusReason);
        QStringList walked;
        for (int press = 0; press < c.cycle.size(); ++press) {
            typeKey(&window, c.back ? Qt::Key_Backtab : Qt::Key_Tab, c.back ? Qt::ShiftModifier : Qt::NoModifier);
            walked << stopOf(window.focusWidget());
        }
        EXPECT_EQ(walked, c.cycle);
    }
}

// A control in a row above the items marked to read before the list (a search field
// over a grid) takes its Tab before the list, and Shift+Tab from the list goes back to
// it, with the sections stops of their own or not.
TEST_F(KeyboardCollection, AControlMarkedToReadBeforeTheListComesBeforeIt)
{
    auto* note = static_cast<ButtonCell*>(view->cellForItem(*view->indexPath(QStringLiteral("note"))));
    ASSERT_TRUE(note);
    ui::setReadsBeforeHost(note->inner);
    note->inner->setObjectName(QStringLiteral("note's button"));
    before->setObjectName(QStringLiteral("Before"));
    after->setObjectName(QStringLiteral("After"));
    const auto stopOf = [&](QWidget* focus) {
        return focus == view ? view->focusedItem() : focus ? focus->objectName() : QStringLiteral("(nothing)");
    };
    const struct {
        bool sections;
        bool back;
        QStringList cycle;
    } cases[] = {
        {false, false, {"note's button", "top", "After", "Before"}},
        {false, true, {"After", "top", "note's button", "Before"}},
        {true, false, {"note's button", "top", "g0", "After", "Before"}},
        {true, true, {"After", "g0", "top", "note's button", "Before"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.sections ? "sections as stops" : "one stop") + (c.back ? ", Shift+Tab" : ", Tab"));
        view->setSectionsAreTabStops(c.sections);
        view->setFocus(Qt::OtherFocusReason);
        view->setFocusedItem(QStringLiteral("top"));
        before->setFocus(Qt::OtherFocusReason);
        QStringList walked;
        for (int press = 0; press < c.cycle.size(); ++press) {
            typeKey(&window, c.back ? Qt::Key_Backtab : Qt::Key_Tab, c.back ? Qt::ShiftModifier : Qt::NoModifier);
            walked << stopOf(window.focusWidget());
        }
        EXPECT_EQ(walked.join(QStringLiteral(", ")), c.cycle.join(QStringLiteral(", ")));
    }
}

// A row whose own controls do more than choose it (a version's Open and More): Tab goes
// from the focused row into its controls and on, Shift+Tab back the same way; Return and
// Space on a control press it, not the row; the arrows go back to the rows.
TEST(KeyboardCollectionControls, TabGoesIntoTheFocusedRowsOwnControls)
{
    struct RowCell : ui::CollectionViewCell {
        RowCell() : open(new ui::Button(QStringLiteral("Open"), this)), more(new ui::Button(QStringLiteral("More"), this))
        {
            ui::setFrame(open, QRectF(200, 10, 80, 40));
            ui::setFrame(more, QRectF(300, 10, 60, 40));
        }
        QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(size.width(), 60); }
        ui::Button* open;
        ui::Button* more;
    };
    ui::View window;
    auto* before = new ui::Button(QStringLiteral("Before"), &window);
    auto* view = new ui::CollectionView(&window);
    auto* after = new ui::Button(QStringLiteral("After"), &window);
    ui::setFrame(before, QRectF(0, 0, 100, 40));
    ui::setFrame(view, QRectF(0, 40, 400, 300));
    ui::setFrame(after, QRectF(0, 340, 100, 40));
    view->setSectionsAreTabStops(true);
    std::vector<QString> pressed;
    view->registerCell(QStringLiteral("part"), {[] { return new ui::CollectionViewCell; }, {}});
    view->registerCell(QStringLiteral("version"),
                       {[] { return new RowCell; },
                        [&pressed](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString& id) {
                            auto& row = static_cast<RowCell&>(cell);
                            row.open->setObjectName(id + QStringLiteral(" Open"));
                            row.more->setObjectName(id + QStringLiteral(" More"));
                            row.open->setPrimaryAction([&pressed, id] { pressed.push_back(id + QStringLiteral(" Open")); });
                            row.more->setPrimaryAction([&pressed, id] { pressed.push_back(id + QStringLiteral(" More")); });
                        },
                        false, true});
    view->setReuseIdentifierProvider([](const ui::IndexPath& path, const QString&) {
        return path.section == 0 ? QStringLiteral("part") : QStringLiteral("version");
    });
    std::vector<QString> chosen;
    view->bind(view->selections(), [&](const ui::IndexPath& path) { chosen.push_back(view->itemIdentifier(path)); });
    ui::CollectionSnapshot snapshot;
    snapshot.appendSection(QStringLiteral("parts"), ui::CollectionLayout::list(0, 60));
    snapshot.appendItems({QStringLiteral("Footage")});
    snapshot.appendSection(QStringLiteral("versions"), ui::CollectionLayout::list(0, 60));
    snapshot.appendItems({QStringLiteral("v1"), QStringLiteral("v2")});
    view->apply(snapshot, false);
    before->setObjectName(QStringLiteral("Before"));
    after->setObjectName(QStringLiteral("After"));
    showWindow(&window, QSize(400, 400));
    window.activateWindow();
    ASSERT_TRUE(runUntil([&] { return QApplication::activeWindow() == &window; }));
    before->setFocus(Qt::OtherFocusReason);
    const auto stop = [&] {
        QWidget* focus = window.focusWidget();
        return focus == view ? view->focusedItem() : focus ? focus->objectName() : QStringLiteral("(nothing)");
    };
    const struct {
        int key;
        const char* stop;
    } steps[] = {
        {Qt::Key_Tab, "Footage"},      {Qt::Key_Tab, "v1"},           {Qt::Key_Tab, "v1 Open"},
        {Qt::Key_Tab, "v1 More"},      {Qt::Key_Tab, "After"},        {Qt::Key_Backtab, "v1 More"},
        {Qt::Key_Backtab, "v1 Open"},  {Qt::Key_Backtab, "v1"},       {Qt::Key_Backtab, "Footage"},
        {Qt::Key_Backtab, "Before"},   {Qt::Key_Tab, "Footage"},      {Qt::Key_Tab, "v1"},
        {Qt::Key_Down, "v2"},          {Qt::Key_Tab, "v2 Open"},      {Qt::Key_Down, "v2"},
        {Qt::Key_Up, "v1"},            {Qt::Key_Tab, "v1 Open"},      {Qt::Key_Up, "Footage"},
    };
    const auto rings = [](const QWidget* view) {
        const auto* layer = view->findChild<QWidget*>(QStringLiteral("ui.focusHalo"), Qt::FindDirectChildrenOnly);
        return layer && layer->isVisible();
    };
    for (const auto& step : steps) {
        typeKey(&window, step.key, step.key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        drainEvents();
        EXPECT_EQ(stop().toStdString(), step.stop) << "after key " << std::hex << step.key;
        // Only the stop the focus is on rings: a control the focus left shows none.
        for (const QString& version : {QStringLiteral("v1"), QStringLiteral("v2")}) {
            auto* row = static_cast<RowCell*>(view->cellForItem(*view->indexPath(version)));
            ASSERT_TRUE(row);
            EXPECT_EQ(rings(row->open), row->open == window.focusWidget()) << version.toStdString() << " Open";
            EXPECT_EQ(rings(row->more), row->more == window.focusWidget()) << version.toStdString() << " More";
        }
    }
    // Return and Space on a control press it; on the row they choose it.
    typeKey(&window, Qt::Key_Down);
    typeKey(&window, Qt::Key_Tab);
    ASSERT_EQ(stop(), QStringLiteral("v1 Open"));
    typeKey(&window, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    typeKey(&window, Qt::Key_Tab);
    typeKey(&window, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_EQ(pressed, (std::vector<QString>{QStringLiteral("v1 Open"), QStringLiteral("v1 More")}));
    EXPECT_TRUE(chosen.empty());
    typeKey(&window, Qt::Key_Backtab, Qt::ShiftModifier);
    typeKey(&window, Qt::Key_Backtab, Qt::ShiftModifier);
    typeKey(&window, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(chosen, (std::vector<QString>{QStringLiteral("v1")}));
    // Shift+Tab from after the list comes in at the last control of its last section.
    after->setFocus(Qt::OtherFocusReason);
    typeKey(&window, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(stop(), QStringLiteral("v1 More"));
    typeKey(&window, Qt::Key_Tab);
    EXPECT_EQ(stop(), QStringLiteral("After"));
    drainEvents();
    auto* v1 = static_cast<RowCell*>(view->cellForItem(*view->indexPath(QStringLiteral("v1"))));
    ASSERT_TRUE(v1);
    EXPECT_EQ(v1->more->focusProxy(), view) << "the control the focus left is the list's again";
}

TEST_F(KeyboardCollection, ArrowsMoveThroughTheGridAndKeysSelect)
{
    typeKey(&window, Qt::Key_Tab);
    // top, then the grid: g0 g1 g2 / g3 g4 g5 / g6 g7
    const struct {
        int key;
        const char* focused;
    } steps[] = {
        {Qt::Key_Up, "top"},      // nothing above: stays
        {Qt::Key_Down, "g0"},     {Qt::Key_Right, "g1"}, {Qt::Key_Right, "g2"}, {Qt::Key_Right, "g2"},
        {Qt::Key_Down, "g5"},     {Qt::Key_Down, "g7"}, // the last row is short: the nearest in it
        {Qt::Key_Left, "g6"},     {Qt::Key_Up, "g3"},    {Qt::Key_Up, "g0"},    {Qt::Key_Up, "top"},
        {Qt::Key_End, "g7"},      {Qt::Key_Home, "top"}, {Qt::Key_PageDown, "g6"},
    };
    for (const auto& step : steps) {
        typeKey(&window, step.key);
        EXPECT_EQ(view->focusedItem(), QString::fromLatin1(step.focused)) << "after key " << std::hex << step.key;
    }
    EXPECT_TRUE(showsRing(focusedCell()));
    const struct {
        int key;
        QString text;
    } presses[] = {{Qt::Key_Return, QStringLiteral("\r")}, {Qt::Key_Enter, QStringLiteral("\r")}, {Qt::Key_Space, QStringLiteral(" ")}};
    for (const auto& press : presses)
        typeKey(&window, press.key, Qt::NoModifier, press.text);
    EXPECT_EQ(chosen, (std::vector<QString>(3, QStringLiteral("g6"))));
}

TEST_F(KeyboardCollection, TheMenuKeyAndShiftF10AskForTheFocusedItemsMenu)
{
    struct MenuWatcher : QObject {
        std::vector<QPoint> at;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::ContextMenu) {
                at.push_back(static_cast<QContextMenuEvent*>(event)->pos());
                return true; // a screen that answers it
            }
            return false;
        }
    } menus;
    view->installEventFilter(&menus);
    typeKey(&window, Qt::Key_Tab);
    typeKey(&window, Qt::Key_Down);
    typeKey(&window, Qt::Key_F10, Qt::ShiftModifier);
    typeKey(&window, Qt::Key_Menu);
    drainEvents();
    const QRectF g0 = view->layoutFrame(*view->indexPath(QStringLiteral("g0"))).translated(-view->contentOffset());
    ASSERT_EQ(menus.at.size(), 2u) << "one request a key";
    for (const QPoint& at : menus.at)
        EXPECT_TRUE(g0.contains(at)) << at.x() << "," << at.y();
}

TEST_F(KeyboardCollection, TheRingShowsOnlyWhileTheKeyboardIsInUse)
{
    // A click on an item focuses the list without a ring; the next key shows it.
    ui::CollectionViewCell* g4 = view->cellForItem(*view->indexPath(QStringLiteral("g4")));
    ASSERT_TRUE(g4);
    tap(g4, QRectF(g4->rect()).bottomRight() - QPointF(4, 4)); // beside its button
    view->setFocus(Qt::MouseFocusReason);                      // as the window system's click does
    EXPECT_EQ(view->focusedItem(), QStringLiteral("g4")) << "the focus follows the tap";
    EXPECT_FALSE(showsRing(g4));
    typeKey(&window, Qt::Key_Right);
    EXPECT_TRUE(showsRing(focusedCell()));
    EXPECT_EQ(view->focusedItem(), QStringLiteral("g5"));
    // The item goes: the focus goes to the one in its place.
    ui::CollectionSnapshot snapshot;
    snapshot.appendSection(QStringLiteral("head"), ui::CollectionLayout::list(0, 60));
    snapshot.appendItems({QStringLiteral("note"), QStringLiteral("top")});
    snapshot.appendSection(QStringLiteral("grid"), ui::CollectionLayout::grid(3, 10, 60));
    for (const QString& id : items(8, QStringLiteral("g")))
        if (id != QLatin1String("g5"))
            snapshot.appendItems({id});
    view->apply(snapshot, false);
    EXPECT_EQ(view->focusedItem(), QStringLiteral("g6"));
    EXPECT_TRUE(showsRing(focusedCell()));
}

// A control of a row that opens an alert (a version's More, then Rename): as the alert
// closes, by its cancel or its default, the focus is back on that control, not on the
// row, whose Return would not do what the control does.
TEST(KeyboardCollectionControls, AnAlertOpenedFromARowsControlGivesTheFocusBackToIt)
{
    struct RowCell : ui::CollectionViewCell {
        RowCell() : open(new ui::Button(QStringLiteral("Open"), this)), more(new ui::Button(QStringLiteral("More"), this))
        {
            ui::setFrame(open, QRectF(200, 10, 80, 40));
            ui::setFrame(more, QRectF(300, 10, 60, 40));
        }
        QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(size.width(), 60); }
        ui::Button* open;
        ui::Button* more;
    };
    for (const int closing : {Qt::Key_Escape, Qt::Key_Return}) {
        SCOPED_TRACE(closing == Qt::Key_Escape ? "Escape" : "Return");
        ui::Window window;
        auto* root = new ui::ViewController();
        window.setRootViewController(root);
        auto* before = new ui::Button(QStringLiteral("Before"), root->view());
        auto* view = new ui::CollectionView(root->view());
        ui::setFrame(before, QRectF(0, 0, 100, 40));
        ui::setFrame(view, QRectF(0, 40, 400, 300));
        int mores = 0;
        view->registerCell(QStringLiteral("version"),
                           {[] { return new RowCell; },
                            [&](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString&) {
                                static_cast<RowCell&>(cell).more->setPrimaryAction([&] {
                                    ++mores;
                                    auto* alert = new ui::AlertController(QStringLiteral("Rename Version"), QString());
                                    alert->addAction(std::make_shared<ui::AlertAction>(
                                        QStringLiteral("Rename"), ui::AlertAction::Style::defaultStyle, [](ui::AlertAction&) {}));
                                    alert->addAction(std::make_shared<ui::AlertAction>(
                                        QStringLiteral("Cancel"), ui::AlertAction::Style::cancel, [](ui::AlertAction&) {}));
                                    root->present(alert, false);
                                });
                            },
                            false, true});
        ui::CollectionSnapshot snapshot;
        snapshot.appendSection(QStringLiteral("versions"), ui::CollectionLayout::list(0, 60));
        snapshot.appendItems({QStringLiteral("v1"), QStringLiteral("v2")});
        view->apply(snapshot, false);
        showWindow(&window, QSize(400, 400));
        window.activateWindow();
        ASSERT_TRUE(runUntil([&] { return QApplication::activeWindow() == &window; }));
        before->setFocus(Qt::OtherFocusReason);
        for (const int key : {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Tab})
            typeKey(&window, key);
        auto* v1 = static_cast<RowCell*>(view->cellForItem(*view->indexPath(QStringLiteral("v1"))));
        ASSERT_TRUE(v1);
        ASSERT_EQ(window.focusWidget(), v1->more);
        typeKey(&window, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        drainEvents();
        ASSERT_EQ(mores, 1);
        ASSERT_TRUE(root->presentedViewController());
        EXPECT_NE(window.focusWidget(), v1->more) << "the alert holds the keys";
        typeKey(&window, closing, Qt::NoModifier, closing == Qt::Key_Return ? QStringLiteral("\r") : QString());
        drainEvents();
        ASSERT_EQ(root->presentedViewController(), nullptr);
        EXPECT_EQ(window.focusWidget(), v1->more) << "the focus is back on the control that opened the alert";
        typeKey(&window, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        drainEvents();
        EXPECT_EQ(mores, 2) << "its key presses the control again";
        typeKey(&window, closing, Qt::NoModifier, closing == Qt::Key_Return ? QStringLiteral("\r") : QString());
        drainEvents();
        // Tab leaves the row as before: from its last control out of the list.
        typeKey(&window, Qt::Key_Tab);
        EXPECT_EQ(window.focusWidget(), before);
        EXPECT_EQ(v1->more->focusProxy(), view) << "the control the focus left is the list's again";
        drainAndDelete();
    }
}

// A cell that holds controls of its own (a footer's button) keeps them in the Tab chain,
// and its item is no stop of the list's keys.
TEST(KeyboardCollectionControls, ACellHoldingControlsKeepsThemInTheTabChain)
{
    ui::View window;
    auto* view = new ui::CollectionView(&window);
    ui::setFrame(view, QRectF(0, 0, 400, 400));
    struct FooterCell : ui::CollectionViewCell {
        FooterCell() : button(new ui::Button(QStringLiteral("New Version"), this)) {}
        QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(size.width(), 60); }
        ui::Button* button;
    };
    std::vector<FooterCell*> footers;
    view->registerCell(QStringLiteral("row"), {[] { return new ui::CollectionViewCell; }, {}});
    view->registerCell(QStringLiteral("footer"), {[&footers] { footers.push_back(new FooterCell); return footers.back(); }, {}, true});
    view->setReuseIdentifierProvider([](const ui::IndexPath&, const QString& id) {
        return id == QLatin1String("footer") ? QStringLiteral("footer") : QStringLiteral("row");
    });
    ui::CollectionSnapshot snapshot;
    snapshot.appendSection(QStringLiteral("main"), ui::CollectionLayout::list(0, 60));
    snapshot.appendItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("footer")});
    view->apply(snapshot, false);
    showWindow(&window, QSize(400, 400));
    window.activateWindow();
    ASSERT_TRUE(runUntil([&] { return QApplication::activeWindow() == &window; }));
    ASSERT_EQ(footers.size(), 1u);
    view->setFocus(Qt::OtherFocusReason);
    typeKey(&window, Qt::Key_End);
    EXPECT_EQ(view->focusedItem(), QStringLiteral("b")) << "the footer is no item of the keys";
    typeKey(&window, Qt::Key_Tab);
    EXPECT_EQ(window.focusWidget(), footers.front()->button) << "its button is a stop of its own";
}
