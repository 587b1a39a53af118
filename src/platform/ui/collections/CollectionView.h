#pragma once
// ui::CollectionView: a scroll view that shows a snapshot of sections and items through
// a small set of recycled cells. Only the cells that meet the visible area (and a
// quarter screen around it) exist, those of the margin made on the turn after the
// screen's when no recycled one waits for them; a cell scrolled away goes to the pool of
// its reuse identifier and is configured again for the next item that comes into view,
// so a list of 10,000 items costs a screenful of cells (made over a few turns when
// setCellsMadePerTurn bounds them). Sections lay their items out as a list or
// a grid (CollectionLayout); cells size themselves (sizeThatFits at the column width)
// when first configured, and the layout keeps the measured heights by identifier.
//
// apply() takes a new snapshot: cells of identifiers that stay are kept (moved to their
// new places, and configured again when reconfigured), new items fade in, gone items
// fade out; moves are animated unless Reduce Motion is on (then cells jump, and only
// fade), and nothing is animated when `animatingDifferences` is false.
//
//     view->registerCell(QStringLiteral("row"), {[] { return new RowCell; },
//         [this](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString& id) {
//             static_cast<RowCell&>(cell).show(model.row(id));
//         }});
//     view->apply(snapshot);
//     view->bind(view->selections(), [this](const ui::IndexPath& path) { open(path); });
//
// Keyboard: while the list holds an item that takes taps (those shouldHighlight allows)
// it is one stop of the Tab chain. It comes in at its focused item (the first one at
// first, the nearest one when that item went), the arrows move the focus to the nearest
// item that way (Home and End to the first and the last, Page Up and Down a screen),
// Return, Enter and Space select it as a tap does, and the Menu key or Shift+F10 sends a
// keyboard QContextMenuEvent at its centre (the one a screen's context menu answers for
// a right click). Controls inside those items' cells are not stops of their own (their
// focus proxy is the list); a registration that holds controls keeps its items out of
// the keys and its controls in the Tab chain, and one that tabs into its controls has Tab
// go from the focused item into them (the arrows go back to the items). The focused item's
// cell shows the focus ring while the list has the focus and the user works by keyboard; a
// tap moves the focus to the tapped item. A list whose sections are stops comes in by Tab
// at its first section and by Shift+Tab at its last (at its focused item when that lies
// there, else at the section's first).

#include "platform/runtime/Subject.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/collections/CollectionSnapshot.h"
#include "platform/ui/collections/CollectionViewCell.h"

#include <QHash>
#include <algorithm>
#include <functional>
#include <vector>

namespace ui {

class PresentationController;

struct CellRegistration {
    std::function<CollectionViewCell*()> make;
    // For items: the index path and item identifier; for headers: the section's index
    // path (item 0) and the section identifier.
    std::function<void(CollectionViewCell&, const IndexPath&, const QString&)> configure;
    // A cell that holds controls of its own (a field, a bar of chips, a button): its item
    // is no stop of the list's keys, and its controls keep their own Tab stops.
    bool holdsControls = false;
    // A cell of an item the keys reach whose controls do more than choose it (a row's own
    // button and menu): Tab goes from the focused item on into its controls, in reading
    // order, before it goes on; Shift+Tab back the same way. The controls of the other
    // items are no stops.
    bool tabsIntoControls = false;
};

enum class ScrollPosition { top, centeredVertically, bottom };

class CollectionView : public ScrollView {
public:
    explicit CollectionView(QWidget* parent = nullptr);
    ~CollectionView() override;

    // Cells: the first registration serves every item unless a provider picks another.
    void registerCell(const QString& reuseIdentifier, CellRegistration registration);
    void setReuseIdentifierProvider(std::function<QString(const IndexPath&, const QString& item)> provider);
    // The header of sections whose layout asks for one.
    void registerHeader(CellRegistration registration);

    void apply(const CollectionSnapshot& snapshot, bool animatingDifferences = true);
    // What shows; the items the last apply reconfigured are not named in it any more.
    const CollectionSnapshot& snapshot() const { return snapshot_; }

    QString itemIdentifier(const IndexPath& path) const;
    std::optional<IndexPath> indexPath(const QString& item) const { return snapshot_.indexPath(item); }
    // The item's frame in content coordinates (the layout's, whether it has a cell or not).
    QRectF layoutFrame(const IndexPath& path) const;
    // The item's cell while it is shown; none otherwise.
    CollectionViewCell* cellForItem(const IndexPath& path) const;
    std::vector<CollectionViewCell*> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleItems() const;
    std::optional<IndexPath> indexPathForItem(const QPointF& pointInView) const;
    CollectionViewCell* headerForSection(int section) const;
    void scrollToItem(const IndexPath& path, ScrollPosition position, bool animated);

    // A tap on an item (not a drag).
    runtime::Publisher<IndexPath> selections() const { return selections_.publisher(); }
    // Whether a press highlights the item and a tap on it selects it; every item when unset.
    void setShouldHighlight(std::function<bool(const IndexPath&, const QString& item)> shouldHighlight)
    {
        shouldHighlight_ = std::move(shouldHighlight);
    }

    // The item the keyboard's focus is on; none before the list was entered, or when no
    // item takes taps.
    std::optional<IndexPath> focusedIndexPath() const;
    QString focusedItem() const { return focused_; }
    // Moves the keyboard focus to `item` and scrolls it into view (a screen whose own keys
    // choose as they move, such as a sidebar, keeps the focus on its choice).
    void setFocusedItem(const QString& item);

    // Each section whose items the keys reach becomes a stop of Tab of its own (a page's
    // list of its video's parts above its list of versions): Tab goes on to the first of
    // them in the next section before it leaves the list, Shift+Tab back to the previous
    // section's, so that a cycle visits every section once whichever item had the focus
    // last. Off by default: the whole list is one stop.
    void setSectionsAreTabStops(bool stops) { sectionsAreStops_ = stops; }

    // At most this many new cells are made in one turn (0, the default: no bound); the
    // items left without one get theirs on the next turns, in reading order, those on
    // screen before those of the margin. For a screen whose cells are costly to make,
    // so that its first screenful does not hold the main thread in one turn.
    void setCellsMadePerTurn(int cells) { cellsMadePerTurn_ = std::max(0, cells); }

    // Cells made since the view was built (for tests and benchmarks of recycling).
    int cellsMade() const { return made_; }
    // Lays out the cells for the current offset now.
    void layoutCellsNow() { layoutSubviews(); }

protected:
    void layoutSubviews() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool canBecomeFocused() const override;
    // A click on an item gives the list the keys that move among its items.
    bool takesFocusOnClick() const override { return true; }
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusHaloDidChange(bool shown) override;
    // The focused item's frame: where the window system asks for the keyboard's context
    // menu.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    class MenuKeyWatcher;
    class ControlFocusWatcher;
    struct SectionState {
        std::vector<double> heights; // per item; negative = not measured
        double headerHeight = -1;
        CollectionSectionGeometry geometry;
    };

    void rebuildGeometry();
    void settleExtent();
    void layoutCells(bool animated);
    CollectionViewCell* dequeue(const QString& reuseIdentifier);
    void recycle(CollectionViewCell* cell);
    void configure(CollectionViewCell& cell, const IndexPath& path, const QString& item);
    double measure(CollectionViewCell& cell, double width) const;
    bool accessibilityText() const;
    QString reuseIdentifierFor(const IndexPath& path, const QString& item) const;
    bool takesKeys(const IndexPath& path, const QString& item) const;
    // The items that take taps, in order.
    std::vector<IndexPath> keyboardItems() const;
    // The item the key moves the focus to from `from`; none when there is none that way.
    std::optional<IndexPath> itemForKey(int key, const IndexPath& from) const;
    void moveFocus(const IndexPath& path);
    // After the focus, the item or the cells changed: the ring on the focused item's cell.
    void refreshFocusedCell();
    // Takes the Tab stops of the controls in a cell of an item that takes taps.
    void adoptFocus(CollectionViewCell& cell);
    // The controls of the item's cell that Tab goes into (see tabsIntoControls), in
    // reading order; none for other items or an item without a cell.
    std::vector<QWidget*> controlsTabbedInto(const IndexPath& path) const;
    // Gives the focus to one of them (which hands it to the list again once it goes).
    void focusControl(QWidget* control, Qt::FocusReason reason);
    // Gives a control that held the focus back to the list's keys.
    void releaseControl();
    // Notes the control a presentation over the list took the focus from, for the focus
    // it gives back as it ends.
    void lendControl(QWidget* control);
    void sendKeyboardContextMenu();

    CollectionSnapshot snapshot_;
    std::vector<SectionState> sections_;
    QHash<QString, CellRegistration> registrations_;
    QString defaultReuseIdentifier_;
    std::function<QString(const IndexPath&, const QString&)> reuseProvider_;
    std::optional<CellRegistration> header_;
    QHash<QString, CollectionViewCell*> visible_;
    QHash<QString, CollectionViewCell*> headers_; // by section identifier
    QHash<QString, std::vector<CollectionViewCell*>> pool_;
    std::vector<CollectionViewCell*> leaving_;
    // Old frames of the items that may move in the next layout (after apply()).
    QHash<QString, QRectF> movingFrom_;
    // While apply() lays out: the snapshot it replaced, when new items fade in.
    const CollectionSnapshot* insertedAgainst_ = nullptr;
    bool animateNext_ = false;
    double laidOutWidth_ = -1;
    ContentSizeCategory laidOutCategory_ = ContentSizeCategory::large;
    bool inLayout_ = false;
    bool makesMarginCells_ = false; // the layout the margin's new cells wait for
    bool marginPosted_ = false;
    int cellsMadePerTurn_ = 0;
    bool sectionsAreStops_ = false;
    int made_ = 0;
    QPointer<CollectionViewCell> pressed_;
    runtime::PassthroughSubject<IndexPath> selections_;
    std::function<bool(const IndexPath&, const QString&)> shouldHighlight_;
    QString focused_;
    // Where the focused item was, to take the nearest one when it goes.
    IndexPath focusedPath_;
    // A Menu key was pressed and the window system's context menu request has not come.
    bool menuKeyWaiting_ = false;
    QObject* menuKeyWatcher_;
    // The control of the focused item's cell that holds the focus (its focus proxy, the
    // list, taken off meanwhile), and what hands it back as the focus leaves it.
    QPointer<QWidget> focusedControl_;
    QObject* controlFocusWatcher_;
    QPointer<QWidget> lentControl_;
    QPointer<PresentationController> lentTo_;
};

} // namespace ui
