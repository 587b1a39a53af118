/*
 * Builds the sidebar's column of buttons, word mark, list and uploads card, and turns clicks,
 * keys, menu picks and drags on the list into calls of the callbacks in actions_. Choosing or
 * expanding a row changes nothing here by itself: the owner answers through setChosen and
 * setFolders, which store the new state and bring the rows up to date. The list knows its rows by
 * string ids, which itemId and section convert to and from a MainSection. Events of the list reach
 * eventFilter first, which hands them to press, chevronClicked, openMenu and the drag methods. A
 * drag over the list shares two pieces of state, the lit folder and the spring timer, which
 * clearDrag resets together. State may be set before the view loads; viewDidLoad then draws what
 * is stored.
 */
#include "Pellora/windows/SidebarViewController.h"

#include "Pellora/home/HomeItemDrag.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/tokens/PelloraSymbol.h"
#include "platform/runtime/Executor.h"
#include "platform/ui/LifeToken.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace Pellora {

namespace {

using namespace PelloraUI;

// Looks a text up under one fixed translation context. The context string is part of the lookup
// key, so changing it would lose the existing translations and show the source text instead.
QString sidebarText(const char* text) { return QCoreApplication::translate("SidebarViewController", text); }

// The column's parts: a row for the hide button, and the gap between two parts.
constexpr double sidebarHideRow = 22;
constexpr double sidebarPartGap = 14;

// The ids of the list's two sections. The header callback compares against the folders id, so the
// main section's header, if one is asked for, is left unconfigured.
const QString sidebarMainSection = QStringLiteral("main");
const QString sidebarFoldersSection = QStringLiteral("folders");

// The card the column sits on: surfaceBg with a 1-point border, corner radius 14.
class SidebarCard final : public ui::LayoutCallbackView {
public:
    explicit SidebarCard(const YDDesignSystem::ComponentTheme& theme)
    {
        // The theme callback keeps the two colours in the card and asks for a repaint, so draw
        // works from stored values and a theme change needs no rebuild of the column.
        subscriptions().add(theme.bindToView<SidebarCard>(this, [](SidebarCard* card, const YDDesignSystem::ThemeState& state) {
            card->fill_ = state.colors.surfaceBg;
            card->border_ = state.colors.border;
            card->update();
        }));
    }

protected:
    void draw(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // The outline is inset by half a point because a 1-point pen is centred on its path. On a
        // card 248 wide the path runs from 0.5 to 247.5 and the stroke covers 0 to 1 and 247 to
        // 248; without the inset half of the border would be cut off at the edge.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
        painter.fillPath(path, fill_.qColor());
        painter.setPen(QPen(border_.qColor(), 1));
        painter.drawPath(path);
    }

private:
    ui::Color fill_;
    ui::Color border_;
};

// A row of the list: the kit's sidebar row as a collection cell.
class SidebarRowCell final : public ui::CollectionViewCell {
public:
    // The row is made as a child of the cell, so the cell owns it and it goes when the cell does.
    SidebarRowCell() : row(new PelloraSidebarRow(this)) {}
    QSizeF sizeThatFits(const QSizeF& size) const override { return row->sizeThatFits(size); }
    PelloraSidebarRow* row;

protected:
    void layoutSubviews() override { ui::setFrame(row, QRectF(0, 0, width(), height())); }
};

} // namespace

// Makes no views: they are built in viewDidLoad, so until then collection_ and the buttons may not
// be used. Methods that can be called earlier test for the list or the view first.
SidebarViewController::SidebarViewController(YDDesignSystem::ComponentTheme theme, std::shared_ptr<SidebarDropTaking> finderDrops,
                                             Actions actions, std::shared_ptr<runtime::Clock> clock)
    : theme_(std::move(theme)), finderDrops_(std::move(finderDrops)), actions_(std::move(actions)), clock_(std::move(clock))
{
    // The default way to start a drag; it can be replaced, as startDrag is a plain callable. It
    // reads collection_ when a drag begins, not here, where the list does not exist yet. The QDrag
    // takes ownership of the data, and exec returns only when the drag has ended.
    startDrag = [this](QMimeData* data) {
        auto* drag = new QDrag(collection_);
        drag->setMimeData(data);
        drag->exec(Qt::MoveAction);
    };
}

SidebarViewController::~SidebarViewController()
{
    // Ends the life watch before anything else is torn down, so the list's cell, header and
    // selection callbacks, which test it, do nothing while the views go. The spring timer is then
    // cancelled so that it does not outlive its target.
    life_.end();
    stopSpring();
}

// The prefix keeps folders apart from the fixed rows: a folder whose id is "library" becomes
// "folder:library" and does not clash with the Library row. section must undo exactly what is
// written here.
QString SidebarViewController::itemId(const MainSection& section)
{
    switch (section.kind) {
    case MainSection::Kind::yourVideos:
        return QStringLiteral("yourVideos");
    case MainSection::Kind::library:
        return QStringLiteral("library");
    case MainSection::Kind::earnings:
        return QStringLiteral("earnings");
    case MainSection::Kind::folder:
        break;
    }
    return QStringLiteral("folder:") + section.id;
}

std::optional<MainSection> SidebarViewController::section(const QString& itemId)
{
    if (itemId == QStringLiteral("yourVideos"))
        return MainSection::yourVideos();
    if (itemId == QStringLiteral("library"))
        return MainSection::library();
    if (itemId == QStringLiteral("earnings"))
        return MainSection::earnings();
    // Cuts the 7 characters of "folder:", so "folder:ab" gives the folder "ab". A colon inside the
    // folder's own id survives, since only the prefix is removed.
    if (itemId.startsWith(QStringLiteral("folder:")))
        return MainSection::folder(itemId.mid(7));
    return std::nullopt;
}

// The result is measured from minY, not from the window's origin, and 11 is half of the hide row.
// With minY 8 and safeTop 52 the middle is 30, so the row starts at 30 - 8 - 11 = 11. A negative
// result becomes 0, and without a safe area the column starts at 14.
double SidebarViewController::columnTop(double minY, double safeTop)
{
    // Centres the 22-point hide row between the window's top and the safe area's.
    return safeTop > 0 ? std::max(0.0, (minY + safeTop) * 0.5 - minY - 11) : 14;
}

void SidebarViewController::setTitleBarBand(double minY, double safeTop)
{
    columnTop_ = columnTop(minY, safeTop);
    relayout();
}

// Builds the column once and then draws the state stored so far. The cell and header makers must
// be registered before refresh, which applies the first snapshot and so needs them.
void SidebarViewController::viewDidLoad()
{
    auto* card = new SidebarCard(theme_);
    // The column keeps its 248 points at every text size, so its text grows no further
    // than its longest words fit whole ("Earnings" beside its symbol, "Folders" beside
    // its button): past that it wraps at that size.
    ui::setMaximumContentSizeCategory(card, ui::ContentSizeCategory::accessibilityLarge);
    // Callbacks that the list keeps test this watch, which the destructor ends by hand; those of
    // the buttons watch the controller object itself.
    const ui::OwnerWatch alive = life_.watch();

    hideButton_ = new PelloraToolbarButton(theme_, PelloraToolbarButton::Kind::withIcon(PelloraSymbol::sidebar, sidebarText("Hide sidebar")),
                                           [this, alive = ui::watch(this)] {
                                               if (alive && actions_.hide)
                                                   actions_.hide();
                                           });
    hideButton_->setObjectName(QStringLiteral("sidebar.hide"));
    hideButton_->setAccessibleName(sidebarText("Hide sidebar"));
    wordmark_ = PelloraLabel::wordMark(theme_, PelloraType::Style::sidebarWordmark);
    makeVideoButton_ = new PelloraButton(theme_, sidebarText("Make a Video"), PelloraSymbol::add, PelloraButton::Treatment::record,
                                         PelloraButton::Size::small, [this, alive = ui::watch(this)] {
                                             if (alive && actions_.makeVideo)
                                                 actions_.makeVideo();
                                         });
    makeVideoButton_->setObjectName(QStringLiteral("sidebar.makeVideo"));
    makeVideoButton_->setAccessibleName(sidebarText("Make a Video"));
    settingsButton_ = new PelloraIconButton(theme_, PelloraIconButton::Style::round, PelloraSymbol::account, sidebarText("Settings"),
                                            [this, alive = ui::watch(this)] {
                                                if (alive && actions_.openSettings)
                                                    actions_.openSettings();
                                            });
    settingsButton_->setFill(&ColorTokens::surfaceBgSecondary);
    settingsButton_->setObjectName(QStringLiteral("sidebar.settings"));
    settingsButton_->setAccessibleName(sidebarText("Settings"));

    collection_ = new ui::CollectionView;
    collection_->setObjectName(QStringLiteral("sidebar.list"));
    collection_->setBackgroundColor(Qt::transparent);
    collection_->setFocusPolicy(Qt::StrongFocus);
    collection_->setAcceptDrops(true);
    // From here on the list's events pass through eventFilter before the list sees them; returning
    // true there withholds an event from the list.
    collection_->installEventFilter(this);
    for (QWidget* part : std::initializer_list<QWidget*>{hideButton_, wordmark_, makeVideoButton_, collection_, settingsButton_}) {
        part->setParent(card);
        part->show();
    }
    // A card given before the view was loaded had no parent to go to, so it joins the column here.
    if (uploadsCard_)
        uploadsCard_->setParent(card);

    collection_->registerCell(QStringLiteral("row"), {[] { return new SidebarRowCell; },
                                                      [this, alive](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString& id) {
                                                          if (alive)
                                                              configureRow(cell, id);
                                                      }});
    collection_->registerHeader({[] { return new SidebarFoldersHeader; },
                                 [this, alive](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString& sectionId) {
                                     if (!alive || sectionId != sidebarFoldersSection)
                                         return;
                                     auto& header = static_cast<SidebarFoldersHeader&>(cell);
                                     header.configure(theme_, [this, alive = ui::watch(this)] {
                                         if (alive && actions_.newFolder)
                                             actions_.newFolder();
                                     });
                                     // A header made later than the last setFolders takes its
                                     // button's visibility from the stored access. It is also
                                     // remembered, so that setFolders can switch the button of a
                                     // header already on screen.
                                     header.newFolderButton()->setVisible(folderAccess_ == FolderAccess::open);
                                     foldersHeader_ = &header;
                                 }});
    // A selection in the list is only reported. The row is marked as chosen when the owner calls
    // setChosen, so the sidebar and the main container cannot disagree about the section shown.
    bind(collection_->selections(), [this, alive](const ui::IndexPath& path) {
        if (!alive)
            return;
        if (const auto chosen = section(collection_->itemIdentifier(path)); chosen && actions_.choose)
            actions_.choose(*chosen);
    });

    card->onLayout = [this] { relayout(); };
    setView(card);
    refresh();
}

// Places the parts from both ends: the hide button, word mark and record button downwards from the
// top, the settings button and uploads card upwards from the bottom. It runs on each layout of the
// card, and must be called by hand when a height changes without one, as after setTitleBarBand.
void SidebarViewController::relayout()
{
    QWidget* card = viewIfLoaded();
    if (!card || !collection_)
        return;
    // The column: 10 in from either side, from columnTop down to 12 above the bottom,
    // its parts a gap apart; the list takes the height the others leave.
    const double left = 10;
    // A card 248 wide leaves 228 for the parts. Narrower than 20 gives 0 rather than a negative
    // width.
    const double width = std::max(0.0, double(card->width()) - 2 * left);
    const double bottom = card->height() - 12;
    double y = columnTop_;
    const QSizeF hide = hideButton_->sizeThatFits(QSizeF(width, sidebarHideRow));
    ui::setFrame(hideButton_, QRectF(left + width - hide.width(), y + (sidebarHideRow - hide.height()) / 2, hide.width(),
                                     hide.height()));
    // With a column top of 14 the hide row spans 14 to 36, and the word mark starts at 50.
    y += sidebarHideRow + sidebarPartGap;
    // The word mark and the button's title wrap at the column's width and take the
    // height they need.
    const QSizeF mark = wordmark_->sizeThatFits(QSizeF(width - 8, -1));
    ui::setFrame(wordmark_, QRectF(left + 8, y, std::min(mark.width(), width - 8), mark.height()));
    y += mark.height() + sidebarPartGap;
    const double buttonHeight = std::max(36.0, makeVideoButton_->sizeThatFits(QSizeF(width, -1)).height());
    ui::setFrame(makeVideoButton_, QRectF(left, y, width, buttonHeight));
    y += buttonHeight + sidebarPartGap;

    const QSizeF settings = settingsButton_->sizeThatFits(QSizeF(width, -1));
    const double settingsTop = bottom - settings.height();
    ui::setFrame(settingsButton_, QRectF(left + width - settings.width(), settingsTop, settings.width(), settings.height()));
    // In a card 800 high with a 36-point settings button, the bottom is 788, the button starts at
    // 752 and the list may reach 738. An uploads card 60 high then takes 678 to 738 and moves the
    // list's end up to 664.
    double listBottom = settingsTop - sidebarPartGap;
    // Tests for an explicit hide, not for being on screen, so the card gets its place even while
    // the window is not shown yet. A hidden card takes neither height nor gap.
    if (uploadsCard_ && !uploadsCard_->isHidden()) {
        const double cardHeight = uploadsCard_->sizeHint().height();
        ui::setFrame(uploadsCard_, QRectF(left, listBottom - cardHeight, width, cardHeight));
        listBottom -= cardHeight + sidebarPartGap;
    }
    // In a short window the parts above and below can meet; the list then gets height 0 instead of
    // a negative one.
    ui::setFrame(collection_, QRectF(left, y, width, std::max(0.0, listBottom - y)));
}

void SidebarViewController::setUploadsCard(QWidget* card)
{
    // Needed for more than speed: without it, setting the same card again would schedule for
    // deletion the very card that is kept.
    if (uploadsCard_ == card)
        return;
    if (uploadsCard_)
        uploadsCard_->deleteLater();
    uploadsCard_ = card;
    if (card && card->objectName().isEmpty())
        card->setObjectName(QStringLiteral("sidebar.uploads"));
    if (card && viewIfLoaded()) {
        card->setParent(viewIfLoaded());
        card->show();
        relayout();
    }
}

void SidebarViewController::setFolders(std::vector<SidebarFolderTree::Row> tree, QSet<QString> expanded, FolderAccess access)
{
    // An unchanged tree, expanded set and access end here, so callers may pass every library state
    // along without causing a redraw.
    if (tree == tree_ && expanded == expanded_ && access == folderAccess_)
        return;
    // The old tree and expanded set are held back for refresh, which compares them with the new
    // ones to find the rows whose look changed.
    std::vector<SidebarFolderTree::Row> before = std::exchange(tree_, std::move(tree));
    const QSet<QString> expandedBefore = std::exchange(expanded_, std::move(expanded));
    folderAccess_ = access;
    treeIndex_.clear();
    treeIndex_.reserve(static_cast<qsizetype>(tree_.size()));
    // Maps each folder id to its position in tree_, so it has to be rebuilt whenever tree_ is
    // replaced. For an id that occurs twice the first position stays: the ids a, b, a give a at 0
    // and b at 1.
    for (std::size_t index = 0; index < tree_.size(); ++index)
        if (!treeIndex_.contains(tree_[index].folder.id))
            treeIndex_.insert(tree_[index].folder.id, index);
    // The header is not among the items that refresh reconfigures, so its button is switched
    // directly.
    if (foldersHeader_ && foldersHeader_->newFolderButton())
        foldersHeader_->newFolderButton()->setVisible(access == FolderAccess::open);
    // The struct only points at the two locals above, so refresh must finish with them before it
    // returns and may not store them.
    if (viewIfLoaded())
        refresh(Drawn{&before, &expandedBefore});
}

void SidebarViewController::setLibraryCount(std::optional<int> count)
{
    if (count == libraryCount_)
        return;
    libraryCount_ = count;
    if (!collection_)
        return;
    // Starts from what the list shows now and marks just the Library row, which picks up the new
    // count in configureRow. The folder rows are left alone.
    ui::CollectionSnapshot snapshot = collection_->snapshot();
    snapshot.reconfigureItems({itemId(MainSection::library())});
    collection_->apply(snapshot, false);
}

// Makes the whole snapshot anew from the stored state. With no argument each row that stays is
// redrawn; with the state last drawn, only the folder rows that differ from it.
void SidebarViewController::refresh(std::optional<Drawn> drawn)
{
    ++refreshes_;
    ui::CollectionSnapshot snapshot;
    snapshot.appendSection(sidebarMainSection, ui::CollectionLayout::list(2, 32));
    snapshot.appendItems({itemId(MainSection::yourVideos()), itemId(MainSection::library()), itemId(MainSection::earnings())});
    std::vector<QString> items;
    // Without access to folders the whole section is left out, header included, rather than shown
    // empty.
    if (folderAccess_ != FolderAccess::hidden) {
        ui::CollectionLayout folders = ui::CollectionLayout::list(2, 28);
        folders.headerEstimatedHeight = SidebarFoldersHeader::height;
        snapshot.appendSection(sidebarFoldersSection, folders);
        items.reserve(tree_.size());
        for (const auto& row : tree_)
            items.push_back(itemId(MainSection::folder(row.folder.id)));
        snapshot.appendItems(items);
    }
    // Rows that stay are drawn again in place: titles, counts, disclosure, drop looks. After
    // a change of folders only the folder rows whose look changed: the main rows do not
    // show the folders, and the drop look is kept up as it changes.
    const ui::CollectionSnapshot& shown = collection_->snapshot();
    std::vector<QString> kept;
    if (!drawn) {
        for (const auto& section : shown.sections())
            for (const QString& item : section.items)
                if (snapshot.contains(item))
                    kept.push_back(item);
    } else {
        // Old rows by folder id. The first of two equal ids wins, matching treeIndex_, so the
        // comparison is made with the row that configureRow had drawn.
        QHash<QString, const SidebarFolderTree::Row*> was;
        was.reserve(static_cast<qsizetype>(drawn->tree->size()));
        for (const auto& row : *drawn->tree)
            if (!was.contains(row.folder.id))
                was.insert(row.folder.id, &row);
        // items was filled from tree_ in order, so one index serves both. When the folders are
        // hidden items is empty and the loop does not run, whatever tree_ holds.
        for (std::size_t index = 0; index < items.size(); ++index) {
            const SidebarFolderTree::Row& row = tree_[index];
            if (!shown.contains(items[index]))
                continue;
            const SidebarFolderTree::Row* before = was.value(row.folder.id);
            // Expansion is not part of a Row, so it is compared separately. Opening folder b to
            // reveal c redraws b, whose chevron turns; c is not yet in the list and was skipped
            // above, and the unchanged folders are not touched.
            if (!before || !(*before == row) || drawn->expanded->contains(row.folder.id) != expanded_.contains(row.folder.id))
                kept.push_back(items[index]);
        }
    }
    snapshot.reconfigureItems(kept);
    collection_->apply(snapshot, false);
    // Must follow the apply, because it asks the list's current snapshot whether the chosen row is
    // there.
    applySelection();
}

// Records the owner's choice and calls no action, so answering actions_.choose with setChosen does
// not report the choice a second time.
void SidebarViewController::setChosen(const MainSection& section)
{
    chosen_ = section;
    applySelection();
}

void SidebarViewController::applySelection()
{
    if (!collection_)
        return;
    const QString chosenId = itemId(chosen_);
    // chosen_ is what the owner chose, selected_ is that choice only while it has a row. A chosen
    // folder inside a collapsed one has no row, so nothing is marked; chosen_ stays, and the mark
    // returns with the refresh that brings the row back.
    selected_ = collection_->snapshot().contains(chosenId) ? std::optional<MainSection>(chosen_) : std::nullopt;
    // The keys choose as they move: the list's focus, and its ring, stay on the choice.
    if (selected_)
        collection_->setFocusedItem(chosenId);
    for (ui::CollectionViewCell* cell : collection_->visibleCells())
        if (auto* rowCell = dynamic_cast<SidebarRowCell*>(cell))
            rowCell->row->setSelected(selected_ && cell->itemIdentifier() == chosenId);
}

// Returns null for a folder without a row in the tree. The pointer leads into tree_ and is good
// only until the next setFolders.
const SidebarFolderTree::Row* SidebarViewController::treeRow(const QString& folderId) const
{
    const auto found = treeIndex_.constFind(folderId);
    return found == treeIndex_.cend() ? nullptr : &tree_[*found];
}

// Fills a cell from the stored state, both when the list needs the row and when a snapshot
// reconfigures it. Whatever a row shows must therefore be kept in a member before the list is told
// to redraw.
void SidebarViewController::configureRow(ui::CollectionViewCell& cell, const QString& item)
{
    const auto shown = section(item);
    if (!shown)
        return;
    auto& row = *static_cast<SidebarRowCell&>(cell).row;
    switch (shown->kind) {
    case MainSection::Kind::yourVideos:
        row.configure(PelloraSidebarRowContent::main(PelloraSymbol::videos, sidebarText("Your videos"), std::nullopt), theme_);
        break;
    case MainSection::Kind::library:
        row.configure(PelloraSidebarRowContent::main(PelloraSymbol::library, sidebarText("Library"), libraryCount_), theme_);
        break;
    case MainSection::Kind::earnings:
        row.configure(PelloraSidebarRowContent::main(PelloraSymbol::earnings, sidebarText("Earnings"), std::nullopt), theme_);
        break;
    case MainSection::Kind::folder: {
        const auto* folder = treeRow(shown->id);
        if (!folder)
            return; // the cell keeps what it showed
        std::optional<PelloraSidebarDisclosure> disclosure;
        // A folder without children gets no chevron, even if its id is still in the expanded set.
        if (folder->hasChildren)
            disclosure = expanded_.contains(folder->folder.id) ? PelloraSidebarDisclosure::expanded : PelloraSidebarDisclosure::collapsed;
        row.configure(PelloraSidebarRowContent::folder(folder->folder.name, folder->depth, disclosure), theme_);
        break;
    }
    }
    // Colons become dots in the object name: "folder:ab" gives "sidebar.row.folder.ab".
    cell.setObjectName(QStringLiteral("sidebar.row.") + QString(item).replace(QLatin1Char(':'), QLatin1Char('.')));
    decorate(row, *shown);
    // Compares with selected_, and applySelection goes over the visible cells again after each
    // refresh, so a row drawn before the selection was worked out is put right.
    row.setSelected(selected_ && *selected_ == *shown);
}

void SidebarViewController::decorate(PelloraSidebarRow& row, const MainSection& shown)
{
    if (shown.kind != MainSection::Kind::folder) {
        // Set even though these rows do not light up, in case the cell showed a lit folder before.
        row.setDropTarget(false);
        row.setAccessibilityCustomActions({});
        return;
    }
    row.setDropTarget(litFolder_ == shown.id);
    const auto* folder = treeRow(shown.id);
    if (!folder || !folder->hasChildren) {
        row.setAccessibilityCustomActions({});
        return;
    }
    // The action's title and its effect both use the state at the time of drawing. They stay true
    // because a change of a folder's expansion makes refresh draw that row again.
    const bool open = expanded_.contains(shown.id);
    row.setAccessibilityValue(open ? sidebarText("Expanded") : sidebarText("Collapsed"));
    row.setAccessibilityCustomActions({ui::AccessibilityCustomAction{
        open ? sidebarText("Collapse") : sidebarText("Expand"), [this, alive = ui::watch(this), id = shown.id, open] {
            if (!alive || !actions_.setExpanded)
                return false;
            actions_.setExpanded(id, !open);
            return true;
        }}});
}

// Null before the view is loaded, when the section has no row, and when the list holds no cell for
// it at the moment, so callers must test the result.
PelloraSidebarRow* SidebarViewController::row(const MainSection& shown) const
{
    if (!collection_)
        return nullptr;
    const auto path = collection_->indexPath(itemId(shown));
    if (!path)
        return nullptr;
    auto* cell = dynamic_cast<SidebarRowCell*>(collection_->cellForItem(*path));
    return cell ? cell->row : nullptr;
}

// Takes a point in the list's coordinates, and gives nothing for the space between and below the
// rows.
std::optional<MainSection> SidebarViewController::itemAt(const QPointF& point) const
{
    const auto path = collection_->indexPathForItem(point);
    if (!path)
        return std::nullopt;
    return section(collection_->itemIdentifier(*path));
}

// Returns true when the press landed on a folder's chevron and is used up. The toggle is only
// asked for through setExpanded; expanded_ itself changes when the owner comes back with
// setFolders.
bool SidebarViewController::chevronClicked(const QPointF& point)
{
    const auto at = itemAt(point);
    if (!at || at->kind != MainSection::Kind::folder)
        return false;
    auto* folderRow = row(*at);
    if (!folderRow || !folderRow->disclosureContains(folderRow->mapFrom(collection_, point.toPoint())))
        return false;
    if (actions_.setExpanded)
        actions_.setExpanded(at->id, !expanded_.contains(at->id));
    return true;
}

// Returns whether the key is used up. Left and Right belong to a chosen folder with children, even
// when it is already open or closed, so that they do not fall through to the list; for other rows
// they are left to it.
bool SidebarViewController::press(int key)
{
    const auto* folder = chosen_.kind == MainSection::Kind::folder ? treeRow(chosen_.id) : nullptr;
    const bool arrowsKept = folder && folder->hasChildren;
    switch (key) {
    case Qt::Key_Right:
        if (arrowsKept && !expanded_.contains(chosen_.id) && actions_.setExpanded)
            actions_.setExpanded(chosen_.id, true);
        return arrowsKept;
    case Qt::Key_Left:
        if (arrowsKept && expanded_.contains(chosen_.id) && actions_.setExpanded)
            actions_.setExpanded(chosen_.id, false);
        return arrowsKept;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // Selection follows the focus: the next row up or down is chosen.
        std::vector<QString> items;
        for (const auto& each : collection_->snapshot().sections())
            items.insert(items.end(), each.items.begin(), each.items.end());
        const auto at = std::find(items.begin(), items.end(), itemId(chosen_));
        // Moves within all sections as one sequence. From Library, at 1 of your videos, Library
        // and earnings, Down gives 2, the earnings. A choice without a row starts at the first row
        // in either direction, and at both ends the key is used up without a new choice.
        std::ptrdiff_t index = at == items.end() ? -1 : at - items.begin();
        index += key == Qt::Key_Down ? 1 : -1;
        if (at == items.end())
            index = 0;
        if (index < 0 || index >= std::ptrdiff_t(items.size()))
            return true;
        if (const auto next = section(items[std::size_t(index)]); next && actions_.choose)
            actions_.choose(*next);
        return true;
    }
    default:
        return false;
    }
}

// Opens the menu for a folder row that is still in the tree; other rows and empty space get none.
void SidebarViewController::openMenu(const QPointF& point, const QPoint& globalPoint)
{
    const auto at = itemAt(point);
    if (!at || at->kind != MainSection::Kind::folder || !treeRow(at->id))
        return;
    auto* menu = new QMenu(collection_);
    menu->setObjectName(QStringLiteral("sidebar.folderMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString id = at->id;
    // A pick only records the action; it runs once the menu has gone.
    const auto add = [&](PelloraSymbol symbol, const QString& title, std::function<void(const QString&)> Actions::* action) {
        // One helper serves the three entries: the action is passed as a pointer to a member of
        // Actions and looked up in actions_ only when the pick runs.
        QAction* entry = menu->addAction(QIcon(QPixmap::fromImage(PelloraSymbols::menuImage(symbol))), title);
        QObject::connect(entry, &QAction::triggered, menu, [this, alive = ui::watch(this), id, action] {
            if (!alive)
                return;
            afterMenu_ = [this, alive, id, action] {
                if (alive && actions_.*action)
                    (actions_.*action)(id);
            };
        });
    };
    add(PelloraSymbol::rename, sidebarText("Rename"), &Actions::renameFolder);
    add(PelloraSymbol::folderMove, sidebarText("Move to folder"), &Actions::moveFolder);
    add(PelloraSymbol::delete_, sidebarText("Delete folder"), &Actions::deleteFolder);
    // Closing the menu without a pick leaves afterMenu_ empty, and the queued call does nothing.
    // Taking the action out with exchange means it runs once at most.
    QObject::connect(menu, &QMenu::aboutToHide, this, [this, alive = ui::watch(this)] {
        // The pick is announced after the hide: run on the next turn, once both are in.
        QMetaObject::invokeMethod(
            this,
            ui::guarded(alive, [this] {
                if (auto after = std::exchange(afterMenu_, nullptr))
                    after();
            }),
            Qt::QueuedConnection);
    });
    menu_ = menu;
    // popup returns while the menu is still open, which is why the callbacks above hold the
    // folder's id by value.
    menu->popup(globalPoint);
}

// Folders can be dragged only with open access. The data is the app's own item format, which
// dragMoved and dropped recognise before they look at files.
void SidebarViewController::beginFolderDrag(const QString& folderId)
{
    if (folderAccess_ != FolderAccess::open || !startDrag)
        return;
    startDrag(HomeItemDrag::mimeData({HomeItem::folder(folderId)}));
}

void SidebarViewController::setLitFolder(const std::optional<QString>& folderId)
{
    if (folderId == litFolder_)
        return;
    litFolder_ = folderId;
    if (!collection_)
        return;
    // Only cells on screen are updated here; a row that appears later gets its drop look from
    // litFolder_ in decorate. With no lit folder the comparison fails for each row, so the old
    // light goes out.
    for (ui::CollectionViewCell* cell : collection_->visibleCells())
        if (auto* rowCell = dynamic_cast<SidebarRowCell*>(cell)) {
            const auto shown = section(cell->itemIdentifier());
            rowCell->row->setDropTarget(shown && shown->kind == MainSection::Kind::folder && shown->id == litFolder_);
        }
}

std::optional<QString> SidebarViewController::springingFolder() const
{
    return springOpen_ ? std::optional<QString>(springOpen_->folderId) : std::nullopt;
}

void SidebarViewController::stopSpring()
{
    if (springOpen_ && springOpen_->timer)
        springOpen_->timer->cancel();
    springOpen_.reset();
}

// Starts the wait after which a folder under a drag opens by itself. Passing no folder, or one
// that is open or has no children, just ends the current wait.
void SidebarViewController::springOpenFolder(const std::optional<QString>& folderId)
{
    // Moves within the same folder's row arrive again and again; restarting the timer for each
    // would keep a slowly moving drag from opening the folder.
    if (springOpen_ && folderId == springOpen_->folderId)
        return;
    stopSpring();
    if (!folderId || expanded_.contains(*folderId))
        return;
    const auto* folder = treeRow(*folderId);
    if (!folder || !folder->hasChildren)
        return;
    const ui::OwnerWatch alive = life_.watch();
    auto token = std::make_shared<int>(0);
    const QString id = *folderId;
    auto timer = clock_->schedule(clock_->now() + std::chrono::milliseconds(int(springSeconds * 1000)), [this, alive = ui::watch(this), id] {
        // The timer's work is passed to the main executor, and the state is tested there again: by
        // then the drag may have ended or be waiting on another folder.
        runtime::mainExecutor()->enqueue([this, alive, id] {
            if (!alive || !springOpen_ || springOpen_->folderId != id)
                return;
            springOpen_.reset();
            if (actions_.setExpanded)
                actions_.setExpanded(id, true);
        });
    });
    springOpen_ = Spring{id, std::move(timer)};
}

void SidebarViewController::clearDrag()
{
    setLitFolder(std::nullopt);
    stopSpring();
}

// Returns whether a drop at this point would be taken, and updates the light and the spring on the
// way. The app's own items are tested first and may go only onto folders; files may also go onto
// your videos.
bool SidebarViewController::dragMoved(const QMimeData& data, const QPointF& point)
{
    const auto target = itemAt(point);
    if (auto items = HomeItemDrag::items(&data)) {
        if (!target || target->kind != MainSection::Kind::folder) {
            clearDrag();
            return false;
        }
        const bool accepted = !items->empty() && actions_.canDrop && actions_.canDrop(*items, target->id);
        setLitFolder(accepted ? std::optional<QString>(target->id) : std::nullopt);
        const bool draggingItself = std::find(items->begin(), items->end(), HomeItem::folder(target->id)) != items->end();
        // The spring runs even over a folder that refuses the drop, because one of its subfolders
        // may take it. A folder dragged over its own row does not open.
        springOpenFolder(draggingItself ? std::nullopt : std::optional<QString>(target->id));
        return accepted;
    }
    if (!finderDrops_ || !finderDrops_->canHandle(data))
        return false;
    if (!target || target->kind == MainSection::Kind::library || target->kind == MainSection::Kind::earnings) {
        clearDrag();
        finderDrops_->update(data, std::nullopt);
        return false;
    }
    if (target->kind == MainSection::Kind::yourVideos) {
        clearDrag();
        // A target without a folder id means your videos, which differs from the plain nullopt
        // above, meaning no target at all.
        finderDrops_->update(data, SidebarDropTaking::Target{std::nullopt});
        return true;
    }
    setLitFolder(target->id);
    springOpenFolder(target->id);
    finderDrops_->update(data, SidebarDropTaking::Target{target->id});
    return true;
}

void SidebarViewController::dragLeft(const QMimeData* data)
{
    // Without data the kind of drag is unknown, so the file side is told that it ended; it is left
    // out only when the data proves to be the app's own items.
    clearDrag();
    if (finderDrops_ && !(data && HomeItemDrag::items(data)))
        finderDrops_->exit();
}

bool SidebarViewController::dropped(const QMimeData& data, const QPointF& point)
{
    const auto target = itemAt(point);
    // Ends the light and the wait before any outcome, so a folder does not spring open after the
    // drop. The target was already found from the point and does not depend on them.
    clearDrag();
    if (auto items = HomeItemDrag::items(&data)) {
        // canDrop is asked again at the drop itself, so the result does not rest on the answer
        // given for an earlier move.
        if (!target || target->kind != MainSection::Kind::folder || items->empty() || !actions_.canDrop
            || !actions_.canDrop(*items, target->id))
            return false;
        if (actions_.drop)
            actions_.drop(*items, target->id);
        return true;
    }
    if (!finderDrops_ || !finderDrops_->canHandle(data))
        return false;
    if (!target || target->kind == MainSection::Kind::library || target->kind == MainSection::Kind::earnings) {
        // The file side was told of this drag through update, so a drop onto a row that takes no
        // files is still reported, as an end.
        finderDrops_->end(data);
        return false;
    }
    // For your videos folderId gives nothing, so the files go in without a folder; for a folder
    // row it gives the folder's id.
    finderDrops_->take(data, target->folderId());
    return true;
}

bool SidebarViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != collection_)
        return ui::ViewController::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        return press(static_cast<QKeyEvent*>(event)->key());
    // Uses up the releases of the same keys whose presses are handled by press, so the list does
    // not get a release without its press. The two conditions have to be changed together.
    case QEvent::KeyRelease: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const auto* folder = chosen_.kind == MainSection::Kind::folder ? treeRow(chosen_.id) : nullptr;
        return (key == Qt::Key_Up || key == Qt::Key_Down)
               || ((key == Qt::Key_Left || key == Qt::Key_Right) && folder && folder->hasChildren);
    }
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Any button gives the list the keyboard focus, so the arrow keys work after a click.
        collection_->setFocus(Qt::MouseFocusReason);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const QPointF at = mouse->position();
        chevronPress_ = chevronClicked(at);
        if (chevronPress_)
            return true; // a chevron click toggles and chooses nothing
        // Remembers where and on which folder the press began, for a possible drag. The event
        // still goes on to the list, which makes the selection.
        pressAt_ = at;
        const auto target = itemAt(at);
        pressedFolder_ = target && target->kind == MainSection::Kind::folder ? std::optional<QString>(target->id) : std::nullopt;
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (chevronPress_)
            return true;
        // A drag begins only from a press on a folder and past the platform's distance. With a
        // distance of 10, a move from (10, 10) to (16, 14) counts 6 + 4 = 10 and is enough.
        if (pressAt_ && pressedFolder_ && (mouse->buttons() & Qt::LeftButton)
            && (mouse->position() - *pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
            // The press is forgotten before the drag starts, since the default startDrag runs
            // until the drop, and moves that arrive afterwards must not begin a second drag.
            const QString folderId = *std::exchange(pressedFolder_, std::nullopt);
            pressAt_.reset();
            beginFolderDrag(folderId);
            return true;
        }
        return false;
    }
    case QEvent::MouseButtonRelease:
        pressAt_.reset();
        pressedFolder_.reset();
        // A release is used up only if its press was on a chevron, so the list sees either both or
        // neither.
        return std::exchange(chevronPress_, false);
    case QEvent::ContextMenu: {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        openMenu(QPointF(menuEvent->pos()), menuEvent->globalPos());
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // An enter event is a kind of move event in Qt, so one cast serves both cases.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (dragMoved(*drag->mimeData(), drag->position())) {
            // The app's own items are moved, in line with the move action their drag is started
            // with, while files from outside are copied and stay where they were.
            drag->setDropAction(HomeItemDrag::items(drag->mimeData()) ? Qt::MoveAction : Qt::CopyAction);
            drag->accept();
        } else if (event->type() == QEvent::DragEnter && (HomeItemDrag::items(drag->mimeData())
                                                          || (finderDrops_ && finderDrops_->canHandle(*drag->mimeData())))) {
            // Entering between rows: stay in the drag so later moves onto rows count.
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::DragLeave:
        // A leave event carries no data, hence the null.
        dragLeft(nullptr);
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (dropped(*drop->mimeData(), drop->position()))
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    default:
        return false;
    }
}

} // namespace Pellora
