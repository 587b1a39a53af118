#include "platform/ui/collections/CollectionView.h"

#include "platform/ui/PresentationController.h"
#include "platform/ui/TabOrder.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {
// Cells are made a quarter screen ahead of the visible area, so a slow scroll finds the
// next row ready.
constexpr double overscanFraction = 0.25;
constexpr double moveDuration = 0.35;
constexpr double fadeDuration = 0.25;
// Measuring may change heights, which moves what is visible: a few passes settle it.
constexpr int layoutPasses = 3;

bool isAccessibilitySize(ContentSizeCategory category)
{
    return category >= ContentSizeCategory::accessibilityMedium;
}
} // namespace

// Notes the window system's own request for a keyboard context menu.
class CollectionView::MenuKeyWatcher final : public QObject {
public:
    explicit MenuKeyWatcher(CollectionView* view) : QObject(view), view_(view) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ContextMenu
            && static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard)
            view_->menuKeyWaiting_ = false;
        return false;
    }

private:
    CollectionView* view_;
};

// Hands a control of the focused item's cell back to the list as the focus leaves it for
// another view (not for a menu it opened, nor for another window: it comes back to it).
// An alert or sheet over the list that took it gives it back to the control as it ends.
class CollectionView::ControlFocusWatcher final : public QObject {
public:
    explicit ControlFocusWatcher(CollectionView* view) : QObject(view), view_(view) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut && watched == view_->focusedControl_.data()) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
                QWidget* control = view_->focusedControl_;
                view_->releaseControl();
                view_->lendControl(control);
            }
        }
        return false;
    }

private:
    CollectionView* view_;
};

CollectionView::CollectionView(QWidget* parent)
    : ScrollView(parent), menuKeyWatcher_(new MenuKeyWatcher(this)), controlFocusWatcher_(new ControlFocusWatcher(this))
{
    setShowsHorizontalScrollIndicator(false);
    setAccessibilityContainerType(AccessibilityContainerType::list);
    registerForTraitChanges(this, Trait::preferredContentSizeCategory,
                            [this](QWidget*, const TraitCollection&) { setNeedsLayout(); });
}

CollectionView::~CollectionView() = default;

void CollectionView::registerCell(const QString& reuseIdentifier, CellRegistration registration)
{
    if (defaultReuseIdentifier_.isEmpty())
        defaultReuseIdentifier_ = reuseIdentifier;
    registrations_.insert(reuseIdentifier, std::move(registration));
}

void CollectionView::setReuseIdentifierProvider(std::function<QString(const IndexPath&, const QString&)> provider)
{
    reuseProvider_ = std::move(provider);
}

void CollectionView::registerHeader(CellRegistration registration) { header_ = std::move(registration); }

QString CollectionView::reuseIdentifierFor(const IndexPath& path, const QString& item) const
{
    return reuseProvider_ ? reuseProvider_(path, item) : defaultReuseIdentifier_;
}

bool CollectionView::accessibilityText() const
{
    return isAccessibilitySize(traitCollection().preferredContentSizeCategory);
}

void CollectionView::apply(const CollectionSnapshot& snapshot, bool animatingDifferences)
{
    CollectionSnapshot previous = std::move(snapshot_);
    std::vector<SectionState> old = std::move(sections_);
    snapshot_ = snapshot;

    // Measured heights travel with their identifiers. Where every item stayed in its place
    // (a state that only changed what items show) they stay as they are, without a look-up
    // for each item of a long list.
    const auto sameItems = [&] {
        if (previous.sections().size() != snapshot_.sections().size() || old.size() != snapshot_.sections().size())
            return false;
        // Identifiers copied from one list share their text: told equal without reading it.
        const auto same = [](const QString& a, const QString& b) {
            return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
        };
        for (std::size_t s = 0; s < old.size(); ++s) {
            const auto& before = previous.sections()[s].items;
            const auto& now = snapshot_.sections()[s].items;
            if (previous.sections()[s].identifier != snapshot_.sections()[s].identifier
                || !std::equal(before.begin(), before.end(), now.begin(), now.end(), same))
                return false;
        }
        return true;
    };
    const bool kept = sameItems();
    if (kept) {
        sections_.resize(old.size());
        for (std::size_t s = 0; s < old.size(); ++s) {
            sections_[s].heights = std::move(old[s].heights);
            sections_[s].headerHeight = old[s].headerHeight;
        }
    } else {
        sections_.assign(std::size_t(snapshot_.numberOfSections()), SectionState{});
        for (std::size_t s = 0; s < sections_.size(); ++s) {
            const CollectionSection& section = snapshot_.sections()[s];
            SectionState& state = sections_[s];
            state.heights.resize(section.items.size(), -1);
            if (const auto was = previous.sectionIndex(section.identifier); was && std::size_t(*was) < old.size())
                state.headerHeight = old[std::size_t(*was)].headerHeight;
        }
        // Only the items once shown were measured: those are looked up, not every item.
        for (std::size_t s = 0; s < old.size() && s < previous.sections().size(); ++s) {
            const std::vector<double>& heights = old[s].heights;
            const std::vector<QString>& items = previous.sections()[s].items;
            for (std::size_t i = 0; i < heights.size() && i < items.size(); ++i) {
                if (heights[i] < 0)
                    continue;
                if (const auto now = snapshot_.indexPath(items[i]))
                    sections_[std::size_t(now->section)].heights[std::size_t(now->item)] = heights[i];
            }
        }
    }

    const bool animated = animatingDifferences && laidOutWidth_ >= 0;
    const bool moves = animated && !isReduceMotionEnabled();
    // Cells of items that are gone leave (fading when animated); the others remember
    // where they were so they can move from there.
    for (auto it = visible_.begin(); it != visible_.end();) {
        CollectionViewCell* cell = it.value();
        if (snapshot_.contains(it.key())) {
            if (moves)
                movingFrom_.insert(it.key(), frame(cell));
            ++it;
            continue;
        }
        it = visible_.erase(it);
        if (pressed_ == cell)
            pressed_ = nullptr;
        if (!animated) {
            recycle(cell);
            continue;
        }
        leaving_.push_back(cell);
        // A cell on its way out takes no presses: the one that takes its place may lie
        // under it while it fades.
        cell->leavingFromInteractive_ = cell->isUserInteractionEnabled();
        cell->setUserInteractionEnabled(false);
        cell->fade(cell->alpha(), 0, fadeDuration, [this, cell](bool) {
            const auto found = std::find(leaving_.begin(), leaving_.end(), cell);
            if (found == leaving_.end())
                return;
            leaving_.erase(found);
            recycle(cell);
        });
    }
    for (auto it = headers_.begin(); it != headers_.end();) {
        const auto section = snapshot_.sectionIndex(it.key());
        if (section && snapshot_.sections()[std::size_t(*section)].layout.headerEstimatedHeight > 0) {
            ++it;
            continue;
        }
        recycle(it.value());
        it = headers_.erase(it);
    }
    // The shown cells are few beside a list reconfigured whole: each is looked up.
    for (auto it = visible_.begin(); it != visible_.end(); ++it) {
        if (snapshot_.isReconfigured(it.key()))
            it.value()->item_.clear(); // configured again in the layout below
    }
    // Told once: a screen that starts its next snapshot from this one configures again
    // only what it names itself.
    snapshot_.reconfigured_.clear();
    snapshot_.reconfiguredLists_.clear();
    // The focus stays on its item; when that went, on the one now nearest its place.
    if (!focused_.isEmpty() && !snapshot_.contains(focused_)) {
        const std::vector<IndexPath> items = keyboardItems();
        const auto after = std::lower_bound(items.begin(), items.end(), focusedPath_);
        focused_ = after != items.end() ? itemIdentifier(*after) : items.empty() ? QString() : itemIdentifier(items.back());
    }
    if (const auto path = focusedIndexPath())
        focusedPath_ = *path;
    refreshFocusability();
    animateNext_ = animated;
    // The cells laid out now whose items the snapshot before did not hold fade in.
    insertedAgainst_ = animated && !kept ? &previous : nullptr;
    inLayout_ = false;
    layoutCells(animated);
    animateNext_ = false;
    insertedAgainst_ = nullptr;
}

void CollectionView::rebuildGeometry()
{
    const double width = this->width();
    const bool accessibility = accessibilityText();
    double top = 0;
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        SectionState& state = sections_[s];
        const CollectionLayout& layout = snapshot_.sections()[s].layout;
        double header = 0;
        if (layout.headerEstimatedHeight > 0 && header_)
            header = state.headerHeight > 0 ? state.headerHeight : layout.headerEstimatedHeight;
        state.geometry.build(layout, width, accessibility, top, state.heights, header);
        top = state.geometry.bottom();
    }
}

void CollectionView::layoutSubviews()
{
    if (inLayout_) {
        ScrollView::layoutSubviews();
        return;
    }
    layoutCells(animateNext_);
}

double CollectionView::measure(CollectionViewCell& cell, double width) const
{
    const double height = cell.sizeThatFits(QSizeF(width, -1)).height();
    return height > 0 ? std::ceil(height) : -1;
}

void CollectionView::configure(CollectionViewCell& cell, const IndexPath& path, const QString& item)
{
    cell.item_ = item;
    cell.indexPath_ = path;
    const auto found = registrations_.constFind(cell.reuseIdentifier_);
    if (found != registrations_.constEnd() && found->configure)
        found->configure(cell, path, item);
    if (takesKeys(path, item))
        adoptFocus(cell);
    // Shown after its first configuring, so parts a cell builds then show with it.
    cell.show();
}

void CollectionView::layoutCells(bool animated)
{
    inLayout_ = true;
    ScrollView::layoutSubviews();
    const ContentSizeCategory category = traitCollection().preferredContentSizeCategory;
    if (width() != laidOutWidth_ || category != laidOutCategory_) {
        // Heights were measured at another width or text size.
        for (SectionState& state : sections_) {
            std::fill(state.heights.begin(), state.heights.end(), -1);
            state.headerHeight = -1;
        }
        laidOutWidth_ = width();
        laidOutCategory_ = category;
    }
    rebuildGeometry();
    settleExtent();

    struct Wanted {
        IndexPath path;
        const QString* item;
    };
    std::vector<Wanted> wanted;
    QSet<QString> wantedItems;
    QSet<QString> wantedHeaders;
    bool cellsLeft = false; // of the margin, or past the bound of a turn
    int cellsMade = 0;
    for (int pass = 0; pass < layoutPasses; ++pass) {
        const double overscan = height() * overscanFraction;
        const double y0 = contentOffset().y() - overscan, y1 = contentOffset().y() + height() + overscan;
        wanted.clear();
        wantedItems.clear();
        wantedHeaders.clear();
        for (std::size_t s = 0; s < sections_.size(); ++s) {
            const CollectionSectionGeometry& geometry = sections_[s].geometry;
            if (geometry.bottom() <= y0 || geometry.top() >= y1)
                continue;
            const CollectionSection& section = snapshot_.sections()[s];
            if (geometry.hasHeader() && geometry.headerFrame().intersects(QRectF(0, y0, width(), y1 - y0)))
                wantedHeaders.insert(section.identifier);
            const auto [first, end] = geometry.itemsIn(y0, y1);
            for (int i = first; i < end; ++i) {
                wanted.push_back(Wanted{IndexPath{int(s), i}, &section.items[std::size_t(i)]});
                wantedItems.insert(section.items[std::size_t(i)]);
            }
        }
        // Under a bound, the items on screen take the cells made first.
        if (cellsMadePerTurn_ > 0) {
            const double top = contentOffset().y(), bottom = top + height();
            std::stable_partition(wanted.begin(), wanted.end(), [&](const Wanted& entry) {
                const QRectF itemFrame = sections_[std::size_t(entry.path.section)].geometry.itemFrame(entry.path.item);
                return itemFrame.bottom() > top && itemFrame.top() < bottom;
            });
        }
        // Cells that scrolled away go back to their pools first, so the new items reuse them.
        for (auto it = visible_.begin(); it != visible_.end();) {
            if (wantedItems.contains(it.key())) {
                ++it;
                continue;
            }
            if (pressed_ == it.value())
                pressed_ = nullptr;
            recycle(it.value());
            it = visible_.erase(it);
        }
        for (auto it = headers_.begin(); it != headers_.end();) {
            if (wantedHeaders.contains(it.key())) {
                ++it;
                continue;
            }
            recycle(it.value());
            it = headers_.erase(it);
        }

        // The first item whose top shows keeps its place on screen if heights change.
        QString anchor;
        double anchorTop = 0;
        bool measured = false;
        for (const QString& identifier : wantedHeaders) {
            const std::size_t s = std::size_t(*snapshot_.sectionIndex(identifier));
            CollectionViewCell* header = headers_.value(identifier);
            if (!header) {
                header = dequeue(QString());
                headers_.insert(identifier, header);
            }
            if (header->item_ == identifier && sections_[s].headerHeight > 0)
                continue;
            header->item_ = identifier;
            header->indexPath_ = IndexPath{int(s), 0};
            if (header_ && header_->configure)
                header_->configure(*header, header->indexPath_, identifier);
            header->show();
            const double h = measure(*header, width());
            if (h > 0 && h != sections_[s].headerHeight) {
                sections_[s].headerHeight = h;
                measured = true;
            }
        }
        for (const Wanted& entry : wanted) {
            const QString& item = *entry.item;
            SectionState& state = sections_[std::size_t(entry.path.section)];
            const QRectF itemFrame = state.geometry.itemFrame(entry.path.item);
            if (anchor.isEmpty() && itemFrame.top() >= contentOffset().y()) {
                anchor = item;
                anchorTop = itemFrame.top();
            }
            CollectionViewCell* cell = visible_.value(item);
            if (cell && cell->item_ == item) {
                cell->indexPath_ = entry.path; // kept as it is, wherever it moved
                // Measured again after a change of width or text size.
                if (state.heights[std::size_t(entry.path.item)] < 0) {
                    const double h = measure(*cell, itemFrame.width());
                    if (h > 0) {
                        state.heights[std::size_t(entry.path.item)] = h;
                        measured = true;
                    }
                }
                continue;
            }
            if (!cell) {
                const QString reuseIdentifier = reuseIdentifierFor(entry.path, item);
                if (pool_.value(reuseIdentifier).empty()) {
                    // A cell that has to be made for the margin around the screen is made
                    // on the next turn: the first screen of a list makes every cell at once,
                    // unless the bound of a turn leaves some of them for the next.
                    const bool margin = itemFrame.bottom() <= contentOffset().y()
                        || itemFrame.top() >= contentOffset().y() + height();
                    if ((margin && !makesMarginCells_) || (cellsMadePerTurn_ > 0 && cellsMade >= cellsMadePerTurn_)) {
                        cellsLeft = true;
                        continue;
                    }
                    ++cellsMade;
                }
                cell = dequeue(reuseIdentifier);
                visible_.insert(item, cell);
            }
            configure(*cell, entry.path, item);
            const double h = measure(*cell, itemFrame.width());
            if (h > 0 && h != state.heights[std::size_t(entry.path.item)]) {
                state.heights[std::size_t(entry.path.item)] = h;
                measured = true;
            }
        }
        if (!measured)
            break;
        rebuildGeometry();
        if (!anchor.isEmpty() && contentOffset().y() > minimumContentOffset().y()) {
            const double moved = layoutFrame(*snapshot_.indexPath(anchor)).top() - anchorTop;
            if (moved != 0)
                setContentOffset(contentOffset() + QPointF(0, moved), false);
        }
        settleExtent();
    }

    const bool moves = animated && !isReduceMotionEnabled();
    for (auto it = visible_.begin(); it != visible_.end(); ++it) {
        CollectionViewCell* cell = it.value();
        const QRectF target = layoutFrame(cell->indexPath_);
        const auto from = movingFrom_.constFind(it.key());
        if (moves && from != movingFrom_.constEnd() && *from != target) {
            setFrame(cell, *from);
            cell->place(target, true, moveDuration);
            continue;
        }
        cell->place(target, false, 0);
        if (animated && insertedAgainst_ && !insertedAgainst_->contains(it.key()))
            cell->fade(0, 1, fadeDuration, {});
    }
    for (auto it = headers_.begin(); it != headers_.end(); ++it) {
        const auto section = snapshot_.sectionIndex(it.key());
        it.value()->place(sections_[std::size_t(*section)].geometry.headerFrame(), false, 0);
    }
    movingFrom_.clear();
    inLayout_ = false;
    refreshFocusedCell();
    if (cellsLeft && !marginPosted_) {
        marginPosted_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                marginPosted_ = false;
                if (inLayout_)
                    return;
                makesMarginCells_ = true;
                layoutCells(false);
                makesMarginCells_ = false;
            },
            Qt::QueuedConnection);
    }
}

void CollectionView::settleExtent()
{
    const double total = sections_.empty() ? 0 : sections_.back().geometry.bottom();
    setContentSize(QSizeF(width(), total));
    // A shorter snapshot may leave the offset past the end.
    const QPointF limited(contentOffset().x(),
                          std::clamp(contentOffset().y(), minimumContentOffset().y(), maximumContentOffset().y()));
    if (!isDragging() && !isDecelerating() && limited != contentOffset())
        setContentOffset(limited, false);
}

CollectionViewCell* CollectionView::dequeue(const QString& reuseIdentifier)
{
    auto& pool = pool_[reuseIdentifier];
    CollectionViewCell* cell = nullptr;
    if (!pool.empty()) {
        cell = pool.back();
        pool.pop_back();
        cell->prepareForReuse();
    } else {
        const CellRegistration* registration = reuseIdentifier.isEmpty()
            ? (header_ ? &*header_ : nullptr)
            : (registrations_.contains(reuseIdentifier) ? &registrations_[reuseIdentifier] : nullptr);
        cell = registration && registration->make ? registration->make() : new CollectionViewCell;
        cell->reuseIdentifier_ = reuseIdentifier;
        cell->setParent(contentView());
        ++made_;
    }
    cell->opacity_.set(1.0);
    return cell;
}

void CollectionView::recycle(CollectionViewCell* cell)
{
    // A control that had the focus goes with its cell: the focus stays on the list.
    if (focusedControl_ && cell->isAncestorOf(focusedControl_)) {
        if (window()->focusWidget() == focusedControl_)
            setFocus(Qt::OtherFocusReason);
        releaseControl();
    }
    cell->hide();
    if (cell->leavingFromInteractive_) {
        cell->setUserInteractionEnabled(*cell->leavingFromInteractive_);
        cell->leavingFromInteractive_.reset();
    }
    cell->item_.clear();
    cell->setHighlighted(false);
    cell->setShowsFocus(false);
    cell->placement_.stop();
    pool_[cell->reuseIdentifier_].push_back(cell);
}

QString CollectionView::itemIdentifier(const IndexPath& path) const
{
    if (path.section < 0 || path.section >= snapshot_.numberOfSections())
        return {};
    const auto& items = snapshot_.sections()[std::size_t(path.section)].items;
    return path.item >= 0 && std::size_t(path.item) < items.size() ? items[std::size_t(path.item)] : QString();
}

QRectF CollectionView::layoutFrame(const IndexPath& path) const
{
    if (itemIdentifier(path).isEmpty() || std::size_t(path.section) >= sections_.size())
        return {};
    return sections_[std::size_t(path.section)].geometry.itemFrame(path.item);
}

CollectionViewCell* CollectionView::cellForItem(const IndexPath& path) const
{
    const QString item = itemIdentifier(path);
    return item.isEmpty() ? nullptr : visible_.value(item);
}

std::vector<CollectionViewCell*> CollectionView::visibleCells() const
{
    std::vector<CollectionViewCell*> cells;
    for (const IndexPath& path : indexPathsForVisibleItems())
        cells.push_back(cellForItem(path));
    return cells;
}

std::vector<IndexPath> CollectionView::indexPathsForVisibleItems() const
{
    std::vector<IndexPath> paths;
    const QRectF visible(contentOffset(), size());
    for (auto it = visible_.begin(); it != visible_.end(); ++it) {
        if (layoutFrame(it.value()->indexPath_).intersects(visible))
            paths.push_back(it.value()->indexPath_);
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::optional<IndexPath> CollectionView::indexPathForItem(const QPointF& pointInView) const
{
    const QPointF point = pointInView + contentOffset();
    for (auto it = visible_.begin(); it != visible_.end(); ++it) {
        if (layoutFrame(it.value()->indexPath_).contains(point))
            return it.value()->indexPath_;
    }
    return std::nullopt;
}

CollectionViewCell* CollectionView::headerForSection(int section) const
{
    if (section < 0 || section >= snapshot_.numberOfSections())
        return nullptr;
    return headers_.value(snapshot_.sections()[std::size_t(section)].identifier);
}

void CollectionView::scrollToItem(const IndexPath& path, ScrollPosition position, bool animated)
{
    const QRectF target = layoutFrame(path);
    if (target.isNull())
        return;
    double y = target.top();
    if (position == ScrollPosition::centeredVertically)
        y = target.center().y() - height() / 2.0;
    else if (position == ScrollPosition::bottom)
        y = target.bottom() - height();
    y = std::clamp(y, minimumContentOffset().y(), maximumContentOffset().y());
    setContentOffset(QPointF(contentOffset().x(), y), animated);
}

void CollectionView::mousePressEvent(QMouseEvent* event)
{
    ScrollView::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (const auto path = indexPathForItem(event->position())) {
        if (shouldHighlight_ && !shouldHighlight_(*path, itemIdentifier(*path)))
            return;
        pressed_ = cellForItem(*path);
        if (pressed_)
            pressed_->setHighlighted(true);
    }
}

void CollectionView::mouseMoveEvent(QMouseEvent* event)
{
    ScrollView::mouseMoveEvent(event);
    if (pressed_ && isDragging()) {
        pressed_->setHighlighted(false);
        pressed_ = nullptr;
    }
}

void CollectionView::mouseReleaseEvent(QMouseEvent* event)
{
    const bool dragged = isDragging();
    ScrollView::mouseReleaseEvent(event);
    CollectionViewCell* cell = pressed_;
    pressed_ = nullptr;
    if (!cell)
        return;
    cell->setHighlighted(false);
    const auto path = indexPathForItem(event->position());
    if (!dragged && path && cellForItem(*path) == cell) {
        focused_ = itemIdentifier(*path);
        focusedPath_ = *path;
        refreshFocusedCell();
        selections_.send(*path);
    }
}

bool CollectionView::canBecomeFocused() const
{
    // The first item that takes keys answers: a long list is not gone through whole.
    const auto& sections = snapshot_.sections();
    for (std::size_t s = 0; s < sections.size(); ++s)
        for (std::size_t i = 0; i < sections[s].items.size(); ++i)
            if (takesKeys(IndexPath{int(s), int(i)}, sections[s].items[i]))
                return true;
    return false;
}

bool CollectionView::takesKeys(const IndexPath& path, const QString& item) const
{
    const auto registration = registrations_.constFind(reuseIdentifierFor(path, item));
    if (registration != registrations_.constEnd() && registration->holdsControls)
        return false;
    return !shouldHighlight_ || shouldHighlight_(path, item);
}

std::vector<IndexPath> CollectionView::keyboardItems() const
{
    std::vector<IndexPath> paths;
    const auto& sections = snapshot_.sections();
    for (std::size_t s = 0; s < sections.size(); ++s) {
        for (std::size_t i = 0; i < sections[s].items.size(); ++i) {
            const IndexPath path{int(s), int(i)};
            if (takesKeys(path, sections[s].items[i]))
                paths.push_back(path);
        }
    }
    return paths;
}

std::optional<IndexPath> CollectionView::focusedIndexPath() const
{
    return focused_.isEmpty() ? std::nullopt : snapshot_.indexPath(focused_);
}

void CollectionView::setFocusedItem(const QString& item)
{
    const auto path = snapshot_.indexPath(item);
    if (!path || !takesKeys(*path, item))
        return;
    moveFocus(*path);
}

void CollectionView::moveFocus(const IndexPath& path)
{
    focused_ = itemIdentifier(path);
    focusedPath_ = path;
    // Only as far as it takes to show the item whole.
    const QRectF target = layoutFrame(path);
    if (target.top() < contentOffset().y())
        scrollToItem(path, ScrollPosition::top, false);
    else if (target.bottom() > contentOffset().y() + height())
        scrollToItem(path, ScrollPosition::bottom, false);
    layoutCells(false);
    refreshFocusedCell();
}

void CollectionView::refreshFocusedCell()
{
    // As the view's own ring would show: the focus from the keyboard or the program while
    // the user works by keyboard, not a click's or a window's coming to the front.
    const bool shows = showsFocusHalo();
    for (auto it = visible_.begin(); it != visible_.end(); ++it)
        it.value()->setShowsFocus(shows && it.key() == focused_);
}

void CollectionView::adoptFocus(CollectionViewCell& cell)
{
    if (cell.focusPolicy() != Qt::NoFocus)
        cell.setFocusProxy(this);
    for (QWidget* child : cell.findChildren<QWidget*>()) {
        // The control Tab went into keeps the focus it holds.
        if (child->focusPolicy() != Qt::NoFocus && child->focusProxy() != this && child != focusedControl_)
            child->setFocusProxy(this);
    }
}

std::vector<QWidget*> CollectionView::controlsTabbedInto(const IndexPath& path) const
{
    const QString item = itemIdentifier(path);
    const auto registration = registrations_.constFind(reuseIdentifierFor(path, item));
    CollectionViewCell* cell = cellForItem(path);
    if (registration == registrations_.constEnd() || !registration->tabsIntoControls || !cell || !takesKeys(path, item))
        return {};
    return inReadingOrder(cell, [this](const QWidget* each) {
        return each->isEnabled() && (each->focusPolicy() & Qt::TabFocus)
               && (each->focusProxy() == this || each == focusedControl_.data());
    });
}

void CollectionView::focusControl(QWidget* control, Qt::FocusReason reason)
{
    const QPointer<QWidget> previous = std::exchange(focusedControl_, control);
    control->installEventFilter(controlFocusWatcher_);
    control->setFocusProxy(nullptr);
    control->setFocus(reason);
    if (previous && previous != control) {
        previous->removeEventFilter(controlFocusWatcher_);
        previous->setFocusProxy(this);
    }
}

void CollectionView::releaseControl()
{
    // Only once the focus has left it: a proxy set on the focused view would move it.
    if (!focusedControl_ || window()->focusWidget() == focusedControl_)
        return;
    QWidget* control = std::exchange(focusedControl_, nullptr);
    control->removeEventFilter(controlFocusWatcher_);
    control->setFocusProxy(this);
}

void CollectionView::lendControl(QWidget* control)
{
    lentControl_ = control;
    lentTo_ = nullptr;
    if (!control)
        return;
    // A presentation takes the keyboard once its view is in place, after the focus has
    // moved into it: a turn later it holds it. Only one over the list gives the focus
    // back; a control of its own that takes it (the list lies inside) does not.
    QTimer::singleShot(0, this, [this, control = QPointer<QWidget>(control)] {
        if (!control || lentControl_ != control)
            return;
        PresentationController* holder = keyboardHolder(window());
        const QWidget* shown = holder ? holder->presentedView() : nullptr;
        if (holder && holder->isHoldingKeyboard() && !(shown && shown->isAncestorOf(this)))
            lentTo_ = holder;
        else
            lentControl_ = nullptr;
    });
}

void CollectionView::sendKeyboardContextMenu()
{
    const auto path = focusedIndexPath();
    if (!path)
        return;
    const QPoint at = (layoutFrame(*path).center() - contentOffset()).toPoint();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, at, mapToGlobal(at));
    QCoreApplication::sendEvent(this, &request);
}

void CollectionView::keyPressEvent(QKeyEvent* event)
{
    const auto focused = focusedIndexPath();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (!focused || (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier)) {
        ScrollView::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    if (focusedControl_ && window()->focusWidget() == focusedControl_) {
        // A key a control of the focused item's cell passed on: the arrows go back to the
        // items and move from the focused one; the keys that choose are the control's.
        const bool moves = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Home || key == Qt::Key_End
                           || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
        if (modifiers != Qt::NoModifier || !moves) {
            ScrollView::keyPressEvent(event);
            return;
        }
        setFocus(Qt::OtherFocusReason);
    }
    if (modifiers == Qt::ShiftModifier) {
        if (key == Qt::Key_F10) {
            event->accept();
            sendKeyboardContextMenu();
            return;
        }
        ScrollView::keyPressEvent(event);
        return;
    }
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (const auto next = itemForKey(key, *focused)) {
            event->accept();
            moveFocus(*next);
            return;
        }
        // Past the first or the last item the key is the list's all the same; Left and
        // Right with nothing beside go on (to a screen that answers them).
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            ScrollView::keyPressEvent(event);
            return;
        }
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A sheet's default button takes Return as on a desktop; Space still chooses.
        if (PresentationController::defaultActionAwaits(this)) {
            event->ignore();
            return;
        }
        [[fallthrough]];
    case Qt::Key_Space:
    case Qt::Key_Select:
        event->accept();
        if (!event->isAutoRepeat())
            selections_.send(*focused);
        return;
    case Qt::Key_Menu:
        event->accept();
        // The window system may send its own request for this key (at the place
        // inputMethodQuery gives); one is made here only when it does not.
        menuKeyWaiting_ = true;
        // Installed again so that it is the first filter to see the request, before a
        // screen's filter takes it.
        removeEventFilter(menuKeyWatcher_);
        installEventFilter(menuKeyWatcher_);
        QTimer::singleShot(0, this, [this] {
            if (std::exchange(menuKeyWaiting_, false))
                sendKeyboardContextMenu();
        });
        return;
    default:
        ScrollView::keyPressEvent(event);
        return;
    }
}

void CollectionView::keyReleaseEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Select:
        if (focusedIndexPath()) {
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    ScrollView::keyReleaseEvent(event);
}

bool CollectionView::focusNextPrevChild(bool next)
{
    const auto focused = focusedIndexPath();
    QWidget* const focus = window()->focusWidget();
    QWidget* control = focusedControl_ && focus == focusedControl_ ? focusedControl_.data() : nullptr;
    // Tab typed on the list or on a control of its focused item (not Qt moving the focus
    // off a list that goes).
    if (!focused || (focus != this && !control) || !isVisible() || !isEnabled())
        return ScrollView::focusNextPrevChild(next);
    const std::vector<QWidget*> controls = controlsTabbedInto(*focused);
    const auto at = std::find(controls.begin(), controls.end(), control);
    // A control of an item the focus has left (the watcher hands it back as the focus goes).
    if (control && at == controls.end())
        return ScrollView::focusNextPrevChild(next);
    // The item, then its controls.
    if (next && !controls.empty() && (!control || at + 1 != controls.end())) {
        focusControl(control ? *(at + 1) : controls.front(), Qt::TabFocusReason);
        return true;
    }
    if (!next && control) {
        if (at != controls.begin())
            focusControl(*(at - 1), Qt::BacktabFocusReason);
        else
            setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (sectionsAreStops_) {
        const std::vector<IndexPath> items = keyboardItems();
        std::optional<IndexPath> target;
        if (next) {
            const auto later = std::find_if(items.begin(), items.end(),
                                            [&](const IndexPath& path) { return path.section > focused->section; });
            if (later != items.end())
                target = *later;
        } else {
            for (const IndexPath& path : items)
                if (path.section < focused->section && (!target || path.section != target->section))
                    target = path; // the first item of the nearest section before
        }
        if (target) {
            if (control)
                setFocus(Qt::OtherFocusReason);
            moveFocus(*target);
            // Shift+Tab comes back into the section at its item's last control.
            if (const std::vector<QWidget*> before = controlsTabbedInto(*target); !next && !before.empty())
                focusControl(before.back(), Qt::BacktabFocusReason);
            return true;
        }
    }
    return ScrollView::focusNextPrevChild(next);
}

void CollectionView::focusInEvent(QFocusEvent* event)
{
    // A presentation that took the focus from one of the focused item's controls gives it
    // back to that control (through the list, its proxy again meanwhile) as it ends.
    const QPointer<QWidget> lent = std::exchange(lentControl_, nullptr);
    const QPointer<PresentationController> lentTo = std::exchange(lentTo_, nullptr);
    if (lent && lentTo && !lentTo->isHoldingKeyboard() && event->reason() == Qt::PopupFocusReason && lent->isVisible()
        && lent->isEnabled() && lent->focusProxy() == this) {
        const auto path = focusedIndexPath();
        if (CollectionViewCell* cell = path ? cellForItem(*path) : nullptr; cell && cell->isAncestorOf(lent)) {
            ScrollView::focusInEvent(event);
            focusControl(lent, Qt::PopupFocusReason);
            return;
        }
    }
    const std::vector<IndexPath> items = keyboardItems();
    if (!focusedIndexPath() && !items.empty()) {
        focused_ = itemIdentifier(items.front());
        focusedPath_ = items.front();
    }
    // Sections that are stops of their own: Tab comes in at the first one, Shift+Tab at the
    // last one, at the focused item when it lies there, else at the section's first item.
    const bool tabbed = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (sectionsAreStops_ && tabbed && !items.empty()) {
        const int section = event->reason() == Qt::TabFocusReason ? items.front().section : items.back().section;
        const auto path = focusedIndexPath();
        if (!path || path->section != section) {
            const auto first = std::find_if(items.begin(), items.end(),
                                            [&](const IndexPath& each) { return each.section == section; });
            focused_ = itemIdentifier(*first);
            focusedPath_ = *first;
        }
    }
    ScrollView::focusInEvent(event);
    // Only the keyboard's arrival brings the focused item into view: the focus a screen
    // puts in it when it opens, a click or the window coming back leaves the list where it is.
    const bool byKeys = tabbed || event->reason() == Qt::ShortcutFocusReason;
    if (const auto path = focusedIndexPath(); path && byKeys)
        moveFocus(*path);
    refreshFocusedCell();
    // Shift+Tab from after the list comes in at the focused item's last control.
    if (const auto path = focusedIndexPath(); path && event->reason() == Qt::BacktabFocusReason)
        if (const std::vector<QWidget*> controls = controlsTabbedInto(*path); !controls.empty())
            focusControl(controls.back(), Qt::BacktabFocusReason);
}

void CollectionView::focusHaloDidChange(bool) { refreshFocusedCell(); }

QVariant CollectionView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImCursorRectangle) {
        if (const auto path = focusedIndexPath())
            return layoutFrame(*path).translated(-contentOffset()).toRect();
    }
    return ScrollView::inputMethodQuery(query);
}

} // namespace ui
