/*
 * Shows the library as a collection of two tiles and one row, and hands each tap to the model's
 * router. Item identifiers tie it together: a snapshot lists them, the reuse provider picks a cell
 * kind from them, and the cells and the tap handler turn them back into items. Each new state is
 * stored and then applied as a snapshot, and the tiles read their counts from that stored state.
 */
#include "Pellora/home/LibraryViewController.h"

#include "PelloraUI/cells/PelloraTileCell.h"
#include "PelloraUI/lists/PelloraListCell.h"
#include "PelloraUI/lists/PelloraListLayout.h"
#include "PelloraUI/presentation/PelloraBarItem.h"

#include <QCoreApplication>

namespace Pellora {

namespace {

using namespace PelloraUI;

QString libraryText(const char* text) { return QCoreApplication::translate("LibraryViewController", text); }

} // namespace

LibraryViewController::LibraryViewController(std::shared_ptr<LibraryViewModel> viewModel, YDDesignSystem::ComponentTheme theme)
    : viewModel_(std::move(viewModel)), theme_(std::move(theme))
{
    navigationItem().title = libraryText("Library");
    navigationItem().leftBarButtonItem = std::make_shared<PelloraBackBarItem>(this, theme_);
}

// Ends the watch that the callbacks hold, so one that runs later returns before touching this
// object.
LibraryViewController::~LibraryViewController() { life_.end(); }

QString LibraryViewController::identifier(LibrarySection section)
{
    return section == LibrarySection::shelves ? QStringLiteral("shelves") : QStringLiteral("versions");
}

// These strings are the collection's item identifiers and, prefixed with "library.", the cells'
// object names. A value outside the enum gives an empty string.
QString LibraryViewController::identifier(LibraryItem item)
{
    switch (item) {
    case LibraryItem::allFootage:
        return QStringLiteral("allFootage");
    case LibraryItem::overlays:
        return QStringLiteral("overlays");
    case LibraryItem::allVersions:
        return QStringLiteral("allVersions");
    }
    return {};
}

// Reverses identifier by trying each item, so the two cannot drift apart. A new item must be added
// to this list too, or its cell and taps will not be recognised. Unknown text gives nothing.
std::optional<LibraryItem> LibraryViewController::item(const QString& identifier)
{
    for (const LibraryItem each : {LibraryItem::allFootage, LibraryItem::overlays, LibraryItem::allVersions})
        if (LibraryViewController::identifier(each) == identifier)
            return each;
    return std::nullopt;
}

void LibraryViewController::viewDidLoad()
{
    // The collection fills the root, to the edges.
    auto* root = new ui::LayoutCallbackView;
    root->setObjectName(QStringLiteral("library.screen"));
    root->subscriptions().add(theme_.bindToView<ui::View>(
        root, [](ui::View* view, const YDDesignSystem::ThemeState& theme) { view->setBackgroundColor(theme.colors.background); }));
    collection_ = new ui::CollectionView(root);
    collection_->setBackgroundColor(Qt::transparent);
    collection_->setObjectName(QStringLiteral("library.collection"));

    // Copied into each callback that uses this object, and tested first there, as the collection
    // or the publisher may call after the screen has gone.
    const ui::OwnerWatch alive = life_.watch();
    collection_->registerCell(QStringLiteral("tile"),
                              {[] { return new PelloraTileCell; },
                               [this, alive](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString& id) {
                                   if (!alive)
                                       return;
                                   // Two items share this cell kind, so whatever is not the
                                   // footage tile is drawn as the overlays tile. That holds
                                   // because the reuse provider sends only the versions item
                                   // elsewhere.
                                   const bool footage = item(id) == LibraryItem::allFootage;
                                   auto& tile = static_cast<PelloraTileCell&>(cell);
                                   tile.setObjectName(QStringLiteral("library.") + id);
                                   std::optional<QString> detail;
                                   // Before the first state is stored the tile has no detail.
                                   if (shown_)
                                       detail = footage ? shown_->footageCount : shown_->overlayCount;
                                   tile.configure(PelloraTile{footage ? PelloraSymbol::allFootage : PelloraSymbol::overlays,
                                                              footage ? libraryText("All Footage") : libraryText("Overlays"),
                                                              detail},
                                                  theme_);
                               }});
    collection_->registerCell(QStringLiteral("row"),
                              {[] { return new PelloraListCell; },
                               [this, alive](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString& id) {
                                   if (!alive)
                                       return;
                                   PelloraRow row;
                                   row.title = libraryText("All Versions");
                                   row.titleColor = &ColorTokens::textPrimary;
                                   row.titleStyle = PelloraType::Style::nameSmall;
                                   row.subtitle = libraryText("Every version, in any video");
                                   row.leading = PelloraRow::Leading::makeSymbol(PelloraSymbol::edits);
                                   row.trailing = PelloraRow::Trailing::of(PelloraRow::Trailing::Kind::chevron);
                                   cell.setObjectName(QStringLiteral("library.") + id);
                                   // The row is the only one in its section, so it is drawn as a
                                   // whole group by itself.
                                   static_cast<PelloraListCell&>(cell).configure(row, PelloraGroupPosition::only, theme_);
                               }});
    // Must agree with the two registrations above: their configure callbacks cast the cell without
    // a check, relying on this choice of kind.
    collection_->setReuseIdentifierProvider([](const ui::IndexPath&, const QString& id) {
        return item(id) == LibraryItem::allVersions ? QStringLiteral("row") : QStringLiteral("tile");
    });
    bind(collection_->selections(), [this, alive](const ui::IndexPath& path) {
        if (alive)
            select(path);
    });
    root->onLayout = [this, root] { ui::setFrame(collection_, QRectF(0, 0, root->width(), root->height())); };
    setView(root);

    // Later states arrive through the main thread, while the render call below draws the current
    // one at once. If the publisher then delivers that same state, render drops it.
    bind(viewModel_->statePublisher().removeDuplicates().receiveOnMain(), [this, alive](const LibraryViewModel::State& state) {
        if (alive)
            render(state);
    });
    render(viewModel_->state());
}

// Rebuilds the whole snapshot for each state that differs from the one shown. The sections and
// items are always the same; only the tiles' details change.
void LibraryViewController::render(const LibraryViewModel::State& state)
{
    if (shown_ && *shown_ == state)
        return;
    // Stored before the snapshot is applied, because the tile cells read their counts from here
    // and would otherwise show the previous ones.
    shown_ = state;
    ++draws_;
    ui::CollectionLayout shelves = PelloraListLayout::compactGridSection();
    shelves.contentInsets.bottom = 12;
    ui::CollectionSnapshot snapshot;
    snapshot.appendSection(identifier(LibrarySection::shelves), shelves);
    snapshot.appendItems({identifier(LibraryItem::allFootage), identifier(LibraryItem::overlays)});
    snapshot.appendSection(identifier(LibrarySection::versions),
                           PelloraListLayout::plainListSection(PelloraListLayout::listConfiguration(false)));
    snapshot.appendItems({identifier(LibraryItem::allVersions)});
    // Every item re-reads its details.
    snapshot.reconfigureItems(
        {identifier(LibraryItem::allFootage), identifier(LibraryItem::overlays), identifier(LibraryItem::allVersions)});
    // The second argument is true only while the collection is in a window and visible.
    collection_->apply(snapshot, collection_->window() && collection_->isVisible());
}

void LibraryViewController::select(const ui::IndexPath& path)
{
    // A path that no longer maps to a known item opens nothing.
    const auto chosen = item(collection_->itemIdentifier(path));
    if (!chosen)
        return;
    switch (*chosen) {
    case LibraryItem::allFootage:
        viewModel_->router().openAllFootage();
        break;
    case LibraryItem::overlays:
        viewModel_->router().openOverlays();
        break;
    case LibraryItem::allVersions:
        viewModel_->router().openAllVersions();
        break;
    }
}

} // namespace Pellora
