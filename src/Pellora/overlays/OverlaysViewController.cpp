/*
 * Shows the overlay library as one collection whose rows are rebuilt from each state the model
 * sends. render() stores the state, turns it into a snapshot of string item ids and applies it;
 * the cell registrations then look each id up in the stored state to fill their cells. Taps and
 * menus go the other way, from an item id back to an overlay id and on to the model. Previews load
 * separately and refresh just the cells that show them. Callbacks that use the screen test a life
 * watch first, since they can arrive after it has gone.
 */
#include "Pellora/overlays/OverlaysViewController.h"

#include "Pellora/common/GridScreen.h"
#include "PelloraUI/controls/PelloraIconButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraSymbolView.h"
#include "PelloraUI/lists/PelloraCollectionCells.h"
#include "PelloraUI/lists/PelloraListCell.h"
#include "PelloraUI/lists/PelloraListLayout.h"
#include "PelloraUI/lists/PelloraOverlayCells.h"
#include "PelloraUI/lists/PelloraSectionHeader.h"
#include "PelloraUI/lists/PelloraSectionHeaderView.h"
#include "PelloraUI/presentation/PelloraBarItem.h"
#include "PelloraUI/presentation/PelloraCardPresentation.h"
#include "PelloraUI/rows/PelloraCardView.h"
#include "PelloraUI/tokens/PelloraInflect.h"
#include "PelloraUI/tokens/PelloraSymbol.h"
#include "YDPresentationUI/pages/YDActionSheet.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/TabOrder.h"

#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QMenu>

namespace Pellora {

namespace {

using namespace PelloraUI;
using State = OverlaysViewModel::State;
using Search = OverlaysViewModel::Search;
using Purpose = OverlaysViewModel::Purpose;

QString libraryText(const char* text) { return QCoreApplication::translate("OverlaysViewController", text); }

const QString topSection = QStringLiteral("top");
const QString gridSection = QStringLiteral("grid");
const QString resultsSection = QStringLiteral("results");
const QString stateSection = QStringLiteral("state");
const QString footerSection = QStringLiteral("footer");
// The prefix tells the cell kinds apart and keeps ids distinct: overlay "a1" is "tile:a1" in the
// grid and "result:a1" among the search results. Registrations, highlighting, selection and menus
// all depend on these two spellings.
const QString tilePrefix = QStringLiteral("tile:");
const QString resultPrefix = QStringLiteral("result:");

// Full-width hosted rows, 12 apart, with the section's own space above and below.
ui::CollectionLayout hostedRows(double top, double bottom)
{
    // The list layout is made first and its insets are then replaced as a whole, so the left and
    // right insets are zero and the hosted views draw their own side margins.
    ui::CollectionLayout layout = ui::CollectionLayout::list(12, 46);
    layout.contentInsets = ui::EdgeInsets{top, 0, bottom, 0};
    return layout;
}

// The spoken-overlays row: the symbol beside the title over its explanation.
class SpokenOverlaysRow final : public ui::View {
public:
    // The symbol gets its parent in its constructor and the two labels get theirs just below; from
    // then on the row owns all three.
    explicit SpokenOverlaysRow(const ComponentTheme& theme)
        : symbol_(new PelloraSymbolView(theme, PelloraSymbol::spokenOverlay, PelloraSymbolSize::regular,
                                        ColorKey::kit(QStringLiteral("pellora.tint")), this)),
          title_(new PelloraLabel(theme, PelloraType::Style::footnoteStrong, &ColorTokens::textPrimary)),
          body_(new PelloraLabel(theme, PelloraType::Style::footnote, &ColorTokens::textPrimary))
    {
        title_->setParent(this);
        body_->setParent(this);
        title_->setText(libraryText("Spoken overlays"));
        body_->setText(libraryText("While filming, say “overlay” and a few words, like “overlay the before photo.” The "
                                   "auto edit cuts those words and places the overlay that matches best. When two match, "
                                   "the newest wins."));
        body_->setNumberOfLines(0);
        // The row is read out as a single element, so the title and explanation are joined into
        // one label. The title has no full stop of its own, hence the separator.
        setAccessibilityLabel(title_->text() + QStringLiteral(". ") + body_->text());
    }
    bool isAccessibilityElement() const override { return true; }
    QSizeF sizeThatFits(const QSizeF& size) const override
    {
        // Clamped at zero because the symbol column can be wider than a very narrow row. With a
        // symbol 20 wide the text starts at 32, so a 300-point row leaves 268 for text.
        const double textWidth = std::max(0.0, size.width() - textLeft());
        const double height = title_->sizeThatFits(QSizeF(textWidth, -1)).height() + 4
            + body_->sizeThatFits(QSizeF(textWidth, -1)).height();
        // The taller column wins. A title of 18, the gap of 4 and a body of 48 give 70, which
        // stands unless the symbol is taller than that.
        return QSizeF(size.width(), std::max(height, symbol_->sizeThatFits(QSizeF(-1, -1)).height()));
    }

protected:
    void layoutSubviews() override
    {
        const QSizeF symbolSize = symbol_->sizeThatFits(QSizeF(-1, -1));
        ui::setFrame(symbol_, QRectF(QPointF(0, 0), symbolSize));
        // Uses the same text width and 4-point gap as sizeThatFits(). The two must change
        // together, or the body would be cut off or leave a gap at the bottom of the card.
        const double textWidth = std::max(0.0, width() - textLeft());
        const double titleHeight = title_->sizeThatFits(QSizeF(textWidth, -1)).height();
        ui::setFrame(title_, QRectF(textLeft(), 0, textWidth, titleHeight));
        ui::setFrame(body_, QRectF(textLeft(), titleHeight + 4, textWidth, body_->sizeThatFits(QSizeF(textWidth, -1)).height()));
    }

private:
    double textLeft() const { return symbol_->sizeThatFits(QSizeF(-1, -1)).width() + 12; }

    // Plain pointers to child widgets, deleted by Qt along with the row.
    PelloraSymbolView* symbol_;
    PelloraLabel* title_;
    PelloraLabel* body_;
};

// The results' count header.
class CountHeaderCell final : public ui::CollectionViewCell {
public:
    CountHeaderCell() : view_(new PelloraSectionHeaderView(this)) {}
    void show(PelloraSectionHeader* header) { view_->setHeader(header); }
    PelloraSectionHeaderView* view() const { return view_; }
    QSizeF sizeThatFits(const QSizeF& size) const override
    {
        // The header is measured at the width layoutSubviews() will give it: a 390-point cell
        // offers it 366. The cell itself still reports the full 390, because the inset is applied
        // inside it.
        const QSizeF fits = view_->sizeThatFits(QSizeF(std::max(0.0, size.width() - 2 * side), size.height()));
        return QSizeF(size.width(), fits.height());
    }

protected:
    // Lined up with the result cards' 16-point sides (the header draws 4 points in itself);
    // a header cell spans the whole collection.
    static constexpr double side = 12;
    void layoutSubviews() override { ui::setFrame(view_, QRectF(side, 0, std::max(0.0, width() - 2 * side), height())); }

private:
    PelloraSectionHeaderView* view_;
};

// Returns what follows the prefix, or nothing when the id is of another kind: "tile:a1" with
// "tile:" gives "a1", while "result:a1" with "tile:" gives none. Callers try one prefix after the
// other on the strength of that.
std::optional<QString> idAfter(const QString& item, const QString& prefix)
{
    if (!item.startsWith(prefix))
        return std::nullopt;
    return item.mid(prefix.size());
}

} // namespace

namespace OverlaysItem {

// These ids share the "action:" start that the reuse and highlight rules test for, and select()
// compares against the full strings, so all of them must agree.
QString action(bool create) { return create ? QStringLiteral("action:create") : QStringLiteral("action:photos"); }
QString tile(const QString& overlayId) { return tilePrefix + overlayId; }
QString result(const QString& overlayId) { return resultPrefix + overlayId; }

} // namespace OverlaysItem

// The hosted views are built here without a parent and wait for viewDidLoad() to register them.
// They read the member theme_, since the parameter has been moved from by then; the member must
// therefore be initialized before them.
OverlaysViewController::OverlaysViewController(std::shared_ptr<OverlaysViewModel> viewModel,
                                               YDDesignSystem::ComponentTheme theme,
                                               std::shared_ptr<OverlayPicturesProtocol> pictures)
    : viewModel_(std::move(viewModel)), theme_(std::move(theme)), pictures_(std::move(pictures)),
      explainer_(new PelloraCardView(theme_, PelloraCardView::Style::floating, new SpokenOverlaysRow(theme_),
                                     ui::EdgeInsets{16, 16, 16, 16})),
      field_(new PelloraTextField(theme_, PelloraTextField::Kind::search(), libraryText("Search overlays"))),
      modes_(new PelloraSegmentedControl(theme_, {libraryText("Meaning"), libraryText("Exact words")}, 0)),
      status_(new PelloraStateView(theme_)),
      footnote_(new PelloraFootnote(
          theme_, libraryText("Names and descriptions are written when you add an overlay. Tap one to rename it."))),
      toaster_(new PelloraToaster(theme_, this))
{
    // Button closures hold the model weakly, so they neither prolong its life nor act once it is
    // gone.
    std::weak_ptr<OverlaysViewModel> weakModel = viewModel_;
    // The picking form gets a Cancel button and no add button, because its grid starts with the
    // create and photos tiles. The library form has no such tiles and offers the same two actions
    // from the add button's menu.
    if (viewModel_->purpose() == Purpose::picking) {
        navigationItem().title = libraryText("Add Overlay");
        auto cancel = std::make_shared<ui::BarButtonItem>();
        cancel->title = libraryText("Cancel");
        cancel->primaryAction = [weakModel] {
            if (auto model = weakModel.lock())
                model->cancel();
        };
        navigationItem().leftBarButtonItem = cancel;
    } else {
        navigationItem().title = libraryText("Overlays");
        navigationItem().leftBarButtonItem = std::make_shared<PelloraBackBarItem>(this, theme_);
        auto* add = new PelloraIconButton(
            theme_, PelloraSymbol::add, libraryText("Add Overlay"),
            std::vector<PelloraMenuItem>{{libraryText("Create Overlay"), PelloraSymbol::create,
                                          [weakModel] {
                                              if (auto model = weakModel.lock())
                                                  model->create();
                                          }},
                                         {libraryText("Add from Photos"), PelloraSymbol::photos, [weakModel] {
                                              if (auto model = weakModel.lock())
                                                  model->addFromPhotos();
                                          }}});
        add->setObjectName(QStringLiteral("overlays.addButton"));
        navigationItem().rightBarButtonItems = {PelloraBarItem::custom(add)};
    }
}

OverlaysViewController::~OverlaysViewController()
{
    // Ended first, so that a preview, notice or queued menu choice arriving during the teardown
    // sees a dead watch and does not touch the screen.
    life_.end();
    // Kept outside a view until the screen loads.
    for (QWidget* kept : std::initializer_list<QWidget*>{explainer_, field_, modes_, status_, footnote_})
        if (kept && !kept->parent())
            delete kept;
}

QString OverlaysViewController::countHeader(int count)
{
    // The C locale is passed so that the number's format does not follow the user's regional
    // settings.
    return PelloraUI::inflected(count, QStringLiteral("overlay"), QLocale::c());
}

// Returns none when the footer section should be left out. The library form has a text in every
// state; the picking form has one just when the library has loaded, is empty and no search is
// under way, where it stands in for the empty-state view.
std::optional<QString> OverlaysViewController::footnoteText(const State& state) const
{
    if (viewModel_->purpose() == Purpose::library)
        return libraryText("Names and descriptions are written when you add an overlay. Tap one to rename it.");
    if (state.search.kind == Search::Kind::none && state.items.empty()
        && state.phase.kind == OverlaysState::Phase::Kind::loaded)
        return libraryText("Add an overlay from Photos: a product shot, a screenshot, a logo.");
    return std::nullopt;
}

// Builds the view in a fixed order: the cells, the reuse rule and the input handlers come first,
// and the model's state is followed last. render() applies snapshots to the collection, which
// needs the registrations to turn ids into cells.
void OverlaysViewController::viewDidLoad()
{
    const bool picking = viewModel_->purpose() == Purpose::picking;
    const auto parts = GridScreen::makeRoot(QStringLiteral("overlays"), theme_,
                                            picking ? GridScreen::Background::secondary : GridScreen::Background::screen);
    auto* root = parts.view;
    collection_ = parts.collection;
    field_->field()->setObjectName(QStringLiteral("overlays.search"));
    modes_->setObjectName(QStringLiteral("overlays.modes"));
    status_->setObjectName(QStringLiteral("overlays.status"));
    // Hosted in the top rows, above the tiles: read before the list.
    ui::setReadsBeforeHost(field_);
    ui::setReadsBeforeHost(modes_);
    // Layout can run before setView() has installed the root, so a pass without a loaded view is
    // skipped.
    root->onLayout = [this] {
        if (QWidget* view = viewIfLoaded())
            GridScreen::layOutCollection(collection_, view);
    };

    const ui::OwnerWatch alive = life_.watch();
    // Makes a registration that places one long-lived view into whichever cell the collection
    // supplies. Because the view itself survives reloads, the search field keeps its text and the
    // mode control its selection. The guarded pointer covers a view deleted before its cell is
    // filled.
    const auto hosted = [alive](QWidget* view) {
        return ui::CellRegistration{[] { return new PelloraViewCell; },
                                    [alive, view = QPointer<QWidget>(view)](ui::CollectionViewCell& cell, const ui::IndexPath&,
                                                                            const QString&) {
                                        if (alive && view)
                                            static_cast<PelloraViewCell&>(cell).host(view);
                                    }};
    };
    collection_->registerCell(OverlaysItem::explainer, hosted(explainer_));
    collection_->registerCell(OverlaysItem::field, hosted(field_));
    collection_->registerCell(OverlaysItem::modes, hosted(modes_));
    collection_->registerCell(OverlaysItem::state, hosted(status_));
    collection_->registerCell(OverlaysItem::footnote, hosted(footnote_));
    collection_->registerCell(QStringLiteral("action"),
                              {[] { return new PelloraActionTileCell; },
                               [this, alive](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString& id) {
                                   if (!alive)
                                       return;
                                   auto& tile = static_cast<PelloraActionTileCell&>(cell);
                                   // Both action tiles share one cell class, so the id decides the
                                   // symbol, the texts and the object name. A reused cell is given
                                   // all of them again.
                                   const bool create = id == OverlaysItem::action(true);
                                   tile.setObjectName(create ? QStringLiteral("overlays.action.create")
                                                             : QStringLiteral("overlays.action.photos"));
                                   tile.configure(create ? PelloraActionTile{PelloraSymbol::create, libraryText("Create"),
                                                                             libraryText("Create"), libraryText("AI, cutout or text")}
                                                         : PelloraActionTile{PelloraSymbol::add, libraryText("Photos"),
                                                                             libraryText("Add from Photos"),
                                                                             libraryText("It joins your library.")},
                                                  theme_);
                               }});
    collection_->registerCell(QStringLiteral("tile"),
                              {[] { return new PelloraOverlayCell; },
                               [this, alive](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString& id) {
                                   if (!alive)
                                       return;
                                   const auto overlayId = idAfter(id, tilePrefix);
                                   const auto item = overlayId ? lookupItem(*overlayId) : std::nullopt;
                                   // An id that the stored state no longer knows leaves the cell
                                   // as it is.
                                   if (!item)
                                       return;
                                   auto& tile = static_cast<PelloraOverlayCell&>(cell);
                                   tile.setObjectName(QStringLiteral("overlays.tile.") + *overlayId);
                                   // A preview that is not ready yet is drawn as an empty image.
                                   // previewLoaded() has the cell configured again when the
                                   // picture arrives.
                                   tile.configure({preview(*item).value_or(QImage()), item->overlay.name, item->detail}, theme_);
                               }});
    collection_->registerCell(QStringLiteral("result"),
                              {[] { return new PelloraListCell; },
                               [this, alive](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString& id) {
                                   if (!alive)
                                       return;
                                   const auto overlayId = idAfter(id, resultPrefix);
                                   const auto item = overlayId ? lookupItem(*overlayId) : std::nullopt;
                                   if (!item)
                                       return;
                                   QStringList lines;
                                   // Empty parts are dropped, so the subtitle has no blank line: a
                                   // detail without an added text gives one line, and two empty
                                   // texts give no subtitle at all.
                                   for (const QString& line : {item->detail, item->added})
                                       if (!line.isEmpty())
                                           lines << line;
                                   PelloraRow::Trailing trailing;
                                   // The More button is for managing overlays, so rows in the
                                   // picking form keep the default trailing part.
                                   if (viewModel_->purpose() == Purpose::library) {
                                       std::weak_ptr<OverlaysViewModel> weakModel = viewModel_;
                                       trailing = PelloraRow::Trailing::makeSymbolButton(
                                           PelloraSymbol::more, libraryText("More"), [weakModel, id = *overlayId] {
                                               auto model = weakModel.lock();
                                               if (!model)
                                                   return;
                                               // The overlay is looked up at the moment of the tap,
                                               // not when the cell was filled, so the sheet shows
                                               // its current name and choices. One deleted in the
                                               // meantime opens nothing.
                                               if (const auto found = model->item(id))
                                                   model->router().showChoices(found->overlay.name, model->choices(id));
                                           });
                                   }
                                   PelloraRow row(item->overlay.name, &ColorTokens::textPrimary, PelloraType::Style::callout,
                                                  lines.isEmpty() ? std::nullopt : std::optional<QString>(lines.join('\n')),
                                                  std::nullopt,
                                                  PelloraRow::Leading::makeOverlay(preview(*item).value_or(QImage())),
                                                  trailing, {});
                                   auto& list = static_cast<PelloraListCell&>(cell);
                                   list.setObjectName(QStringLiteral("overlays.result.") + *overlayId);
                                   list.configure(row, PelloraGroupPosition::only, theme_);
                               }});
    collection_->registerHeader({[] { return new CountHeaderCell; },
                                 [this, alive](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString&) {
                                     if (!alive)
                                         return;
                                     // The count comes from the stored state, which render() sets
                                     // before it applies the snapshot. Without found results it
                                     // falls back to zero.
                                     const int count = shown_ && shown_->search.kind == Search::Kind::found
                                         ? static_cast<int>(shown_->search.items.size())
                                         : 0;
                                     static_cast<CountHeaderCell&>(cell).show(new PelloraSectionHeader(theme_, countHeader(count)));
                                 }});
    // Tiles, results and actions each share a pool of cells, so "tile:a1" and "tile:b2" both map
    // to "tile". The hosted rows are registered under their own item ids, which is why any other
    // id is returned unchanged.
    collection_->setReuseIdentifierProvider([](const ui::IndexPath&, const QString& id) {
        if (id.startsWith(tilePrefix))
            return QStringLiteral("tile");
        if (id.startsWith(resultPrefix))
            return QStringLiteral("result");
        if (id.startsWith(QStringLiteral("action:")))
            return QStringLiteral("action");
        return id;
    });
    // The hosted rows stay out of this list: they hold controls or text of their own, and select()
    // has no action for them.
    collection_->setShouldHighlight([](const ui::IndexPath&, const QString& id) {
        return id.startsWith(tilePrefix) || id.startsWith(resultPrefix) || id.startsWith(QStringLiteral("action:"));
    });
    bind(collection_->selections(), [this, alive](const ui::IndexPath& path) {
        if (alive)
            select(path);
    });
    // Context-menu events on the collection reach eventFilter() through this.
    collection_->installEventFilter(this);

    GridScreen::sendSearchField<OverlaysViewModel>(
        field_, viewModel_, [](OverlaysViewModel& model, const QString& text) { model.queryChanged(text); },
        [](OverlaysViewModel& model) { model.submitSearch(); });
    // Index 0 is "Meaning" and passes false, index 1 is "Exact words" and passes true. render()
    // maps the mode back to the same indexes, so the order of the two labels is part of the rule.
    GridScreen::sendModes<OverlaysViewModel>(modes_, viewModel_,
                                             [](OverlaysViewModel& model, int index) { model.setMode(index != 0); });

    setView(root);
    bind(viewModel_->notices().receiveOnMain(), [this, alive](const OverlaysViewModel::Notice& notice) {
        if (alive)
            showNotice(notice);
    });
    GridScreen::followState(*this, viewModel_, [this, alive](const State& state) {
        if (alive)
            render(state);
    });
}

// Finds an overlay in the state now on display and returns a copy. Found search results are tried
// before the library's items, so a result that the library list does not hold can still be drawn
// and carries its own detail text.
std::optional<OverlaysViewModel::Item> OverlaysViewController::lookupItem(const QString& overlayId) const
{
    if (!shown_)
        return std::nullopt;
    if (shown_->search.kind == Search::Kind::found)
        for (const auto& item : shown_->search.items)
            if (item.overlay.id == overlayId)
                return item;
    for (const auto& item : shown_->items)
        if (item.overlay.id == overlayId)
            return item;
    return std::nullopt;
}

// Returns the picture if it is at hand and otherwise none, leaving the load to report through
// previewLoaded(). The loader is made on first use, and without a picture source there is never a
// preview.
std::optional<QImage> OverlaysViewController::preview(const OverlaysViewModel::Item& item)
{
    if (!pictures_)
        return std::nullopt;
    if (!previews_) {
        const ui::OwnerWatch alive = life_.watch();
        previews_ = std::make_unique<ImageLoads<QString>>(
            GridScreen::cachedIn(pictures_, &OverlayPicturesProtocol::cachedPreview), ImageLoads<QString>::Miss::askAgain,
            [this, alive](const QString& id) {
                if (alive)
                    previewLoaded(id);
            });
    }
    // The load captures the picture source and a copy of the overlay, not the screen, so it stays
    // valid if the screen is closed before it ends.
    return previews_->image(item.overlay.id, [pictures = pictures_, overlay = item.overlay](QString) {
        return pictures->preview(overlay);
    });
}

// Refreshes an overlay's cells once its picture has arrived. Configuring a cell again calls
// preview() a second time, which is how the picture gets drawn.
void OverlaysViewController::previewLoaded(const QString& overlayId)
{
    ui::CollectionSnapshot snapshot = collection_->snapshot();
    std::vector<QString> ids;
    // The overlay may be shown as a tile, as a result or, after a search or a change of state, not
    // at all. Asking to reconfigure an id outside the snapshot is avoided by testing each one
    // first.
    for (const QString& id : {OverlaysItem::tile(overlayId), OverlaysItem::result(overlayId)})
        if (snapshot.indexPath(id))
            ids.push_back(id);
    if (ids.empty())
        return;
    snapshot.reconfigureItems(ids);
    collection_->apply(snapshot, false);
}

void OverlaysViewController::render(const State& state)
{
    // Stored before the snapshot is applied, because the cell and header registrations read shown_
    // while they are being configured. Set any later, they would look new ids up in the old state.
    shown_ = state;
    modes_->setSelectedIndex(state.mode == OverlaySearchMode::meaning ? 0 : 1);
    const bool picking = viewModel_->purpose() == Purpose::picking;
    ui::CollectionSnapshot snapshot;
    snapshot.appendSection(topSection, hostedRows(0, 12));
    // The mode control appears once there is something to search for, and takes the explainer's
    // place in the library form. The query is trimmed, so typing two spaces still counts as empty.
    if (!state.query.trimmed().isEmpty())
        snapshot.appendItems({OverlaysItem::field, OverlaysItem::modes});
    else if (!picking)
        snapshot.appendItems({OverlaysItem::explainer, OverlaysItem::field});
    else
        snapshot.appendItems({OverlaysItem::field});

    // applyStatus() fills the status view as a side effect and tells whether there is anything to
    // show, so the section is added only after it agrees.
    const auto appendState = [&] {
        if (applyStatus(state)) {
            snapshot.appendSection(stateSection, hostedRows(32, 32));
            snapshot.appendItems({OverlaysItem::state});
        }
    };
    // Picks the main section. Found results give the list; no search gives the grid, provided
    // there are items or this is the picking form. The rest goes to the status view: searching, a
    // failed search, a search that found nothing, and an empty library with no search.
    if (state.search.kind == Search::Kind::found && !state.search.items.empty()) {
        ui::CollectionLayout results = PelloraListLayout::listSection(PelloraListLayout::listConfiguration(true),
                                                                      PelloraListStyle::cards);
        results.headerEstimatedHeight = PelloraListLayout::headerEstimatedHeight;
        snapshot.appendSection(resultsSection, results);
        std::vector<QString> ids;
        for (const auto& item : state.search.items)
            ids.push_back(OverlaysItem::result(item.overlay.id));
        snapshot.appendItems(ids);
    } else if (state.search.kind == Search::Kind::none && (picking || !state.items.empty())) {
        snapshot.appendSection(gridSection, PelloraListLayout::tileGridSection());
        std::vector<QString> ids;
        // The action tiles come first and are there even when the library is empty, so the picking
        // form can always add an overlay while no search is showing.
        if (picking)
            ids = {OverlaysItem::action(true), OverlaysItem::action(false)};
        for (const auto& item : state.items)
            ids.push_back(OverlaysItem::tile(item.overlay.id));
        snapshot.appendItems(ids);
        // While an empty picking grid is still loading, or has failed to load, the status goes
        // below the action tiles. Once loaded, the footnote explains the empty library instead.
        if (picking && state.items.empty() && state.phase.kind != OverlaysState::Phase::Kind::loaded)
            appendState();
    } else {
        appendState();
    }
    if (const auto text = footnoteText(state)) {
        footnote_->label()->setText(*text);
        snapshot.appendSection(footerSection, hostedRows(0, 12));
        snapshot.appendItems({OverlaysItem::footnote});
    }
    // Items are matched by id, and a renamed overlay keeps its id "tile:a1". Each item is
    // therefore marked for configuring again, or its cell would go on showing the old name or
    // detail.
    std::vector<QString> all;
    for (const auto& section : snapshot.sections())
        all.insert(all.end(), section.items.begin(), section.items.end());
    snapshot.reconfigureItems(all);
    collection_->apply(snapshot, false);
    // Headers are not items, so the marking above does not reach them and a visible one is updated
    // by hand. The cast gives null for sections without a count header; the results section is the
    // one that asks for it, so the count is that of the search items.
    for (int section = 0; section < static_cast<int>(snapshot.sections().size()); ++section)
        if (auto* header = dynamic_cast<CountHeaderCell*>(collection_->headerForSection(section)))
            header->show(new PelloraSectionHeader(theme_, countHeader(static_cast<int>(state.search.items.size()))));
}

// Sets up the status view and returns whether it should be shown. The search is judged first and
// hides the library's own phase: during a search, a failed library load is not reported here.
bool OverlaysViewController::applyStatus(const State& state)
{
    std::weak_ptr<OverlaysViewModel> weakModel = viewModel_;
    switch (state.search.kind) {
    case Search::Kind::found:
        // Render lists non-empty results itself, so this case is reached with none. The message
        // names the text that was searched, which is kept apart from what the field holds now.
        status_->setState(PelloraStateView::State::noResults(
            PelloraSymbol::search, libraryText("Nothing found"),
            libraryText("No overlays match “") + state.searched.value_or(QString()) + libraryText("”.")));
        return true;
    case Search::Kind::failed: {
        std::optional<PelloraAction> retry;
        // The retry button is offered just for failures that the model marks as worth repeating;
        // otherwise the message stands alone.
        if (state.search.canRetry)
            retry = PelloraAction{libraryText("Try Again"), [weakModel] {
                                      if (auto model = weakModel.lock())
                                          model->submitSearch();
                                  }};
        status_->setState(PelloraStateView::State::failed(libraryText("Couldn’t search"), state.search.message, retry));
        return true;
    }
    case Search::Kind::searching:
        status_->setState(PelloraStateView::State::loading(libraryText("Searching…")));
        return true;
    case Search::Kind::none:
        break;
    }
    switch (state.phase.kind) {
    case OverlaysState::Phase::Kind::failed:
        status_->setState(PelloraStateView::State::failed(libraryText("Couldn’t open your overlays"), state.phase.message,
                                                          PelloraAction{libraryText("Try Again"), [weakModel] {
                                                                            if (auto model = weakModel.lock())
                                                                                model->retryLoad();
                                                                        }}));
        return true;
    // Reached for an empty library in the library form, as the picking form shows a footnote in
    // this phase. This action uses the screen itself and so needs a life watch, where the others
    // manage with the weak model.
    case OverlaysState::Phase::Kind::loaded: {
        const ui::OwnerWatch alive = life_.watch();
        status_->setState(PelloraStateView::State::empty(
            PelloraSymbol::overlays, libraryText("No overlays yet"),
            libraryText("Add an overlay from Photos: a product shot, a screenshot, a logo."),
            PelloraAction{libraryText("Add Overlay"), [this, alive] {
                              if (alive)
                                  presentAddSheet();
                          }}));
        return true;
    }
    case OverlaysState::Phase::Kind::loading:
        if (!state.items.empty())
            return false;
        status_->setState(PelloraStateView::State::loading(libraryText("Reading your overlays…")));
        return true;
    }
    return false;
}

void OverlaysViewController::presentAddSheet()
{
    std::weak_ptr<OverlaysViewModel> weakModel = viewModel_;
    YDPresentationUI::YDActionSheet sheet;
    sheet.title = libraryText("Add an overlay");
    sheet.accessibilityIdentifier = QStringLiteral("overlays.add");
    sheet.actions = {
        {libraryText("Create Overlay"), PelloraSymbols::menuImage(PelloraSymbol::create), false,
         QStringLiteral("overlays.add.create"),
         [weakModel] {
             if (auto model = weakModel.lock())
                 model->create();
         }},
        {libraryText("Add from Photos"), PelloraSymbols::menuImage(PelloraSymbol::photos), false,
         QStringLiteral("overlays.add.photos"),
         [weakModel] {
             if (auto model = weakModel.lock())
                 model->addFromPhotos();
         }},
    };
    // The sheet is anchored to the status view, whose button opened it.
    YDPresentationUI::YDActionSheetPresenter::present(sheet, this, status_, PelloraDialogStyle(theme_));
}

// Turns the tapped position into an item id and passes the matching request to the model. A hosted
// row such as the search field matches none of the branches, so tapping it does nothing here.
void OverlaysViewController::select(const ui::IndexPath& path)
{
    const QString id = collection_->itemIdentifier(path);
    if (const auto overlayId = idAfter(id, tilePrefix))
        viewModel_->choose(*overlayId);
    else if (const auto resultId = idAfter(id, resultPrefix))
        viewModel_->choose(*resultId);
    else if (id == OverlaysItem::action(true))
        viewModel_->create();
    else if (id == OverlaysItem::action(false))
        viewModel_->addFromPhotos();
}

// Opens the context menu for the overlay under the pointer. The first point is in the collection's
// coordinates and finds the item; the second is in screen coordinates and places the menu. Empty
// space, action tiles and hosted rows open nothing.
void OverlaysViewController::openMenu(const QPointF& point, const QPoint& globalPoint)
{
    const auto path = collection_->indexPathForItem(point);
    if (!path)
        return;
    const QString id = collection_->itemIdentifier(*path);
    auto overlayId = idAfter(id, tilePrefix);
    if (!overlayId)
        overlayId = idAfter(id, resultPrefix);
    if (!overlayId)
        return;
    // The model decides what can be done with the overlay; with no choices the method returns
    // before it closes a menu that is already open.
    auto choices = viewModel_->choices(*overlayId);
    if (choices.empty())
        return;
    if (menu_)
        menu_->close();
    auto* menu = new QMenu(collection_);
    menu->setObjectName(QStringLiteral("overlays.menu"));
    // The menu deletes itself when it closes, so each request builds a new one.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const ui::OwnerWatch alive = life_.watch();
    for (auto& choice : choices) {
        QString title;
        PelloraSymbol symbol = PelloraSymbol::rename;
        switch (choice.kind) {
        case OverlayChoice::Kind::rename:
            title = libraryText("Rename");
            break;
        case OverlayChoice::Kind::retry:
            title = libraryText("Retry Upload");
            symbol = PelloraSymbol::retry;
            break;
        case OverlayChoice::Kind::delete_:
            title = libraryText("Delete");
            symbol = PelloraSymbol::delete_;
            break;
        }
        QAction* action = menu->addAction(QIcon(QPixmap::fromImage(PelloraSymbols::menuImage(symbol))), title);
        action->setProperty("destructive", choice.kind == OverlayChoice::Kind::delete_);
        // The choice is stored and not run at once. The hide signal comes first and queues a call,
        // this handler then fills afterMenu_, and the queued call runs it. A menu closed without a
        // choice leaves it empty.
        QObject::connect(action, &QAction::triggered, menu, [this, alive, run = choice.perform] {
            if (alive)
                afterMenu_ = run;
        });
    }
    QObject::connect(menu, &QMenu::aboutToHide, this, [this, alive] {
        // The choice is announced after the hide: run it on the next turn.
        QMetaObject::invokeMethod(
            this,
            [this, alive] {
                if (!alive)
                    return;
                // Cleared before it runs, so a choice runs once and its code may open another menu
                // without finding the old choice still stored.
                if (auto after = std::exchange(afterMenu_, nullptr))
                    after();
            },
            Qt::QueuedConnection);
    });
    menu_ = menu;
    menu->popup(globalPoint);
}

bool OverlaysViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The type first: the collection may be half destroyed when its last events come.
    if (event->type() == QEvent::ContextMenu && watched == collection_) {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        openMenu(QPointF(menuEvent->pos()), menuEvent->globalPos());
        // Reports the event as handled, so the collection does not process the same request again.
        return true;
    }
    return ui::ViewController::eventFilter(watched, event);
}

void OverlaysViewController::showNotice(const OverlaysViewModel::Notice& notice)
{
    // A toast needs a loaded view to appear in, so a notice that arrives earlier is dropped.
    if (!isViewLoaded())
        return;
    // A failure shows the text it came with. Any other kind gets the fixed success message, and
    // its own text is not used.
    if (notice.kind == OverlaysViewModel::Notice::Kind::failed)
        toaster_->show(notice.text, PelloraToaster::Feel::error, std::nullopt, viewIfLoaded());
    else
        toaster_->show(libraryText("Saved to Overlays"), PelloraToaster::Feel::success, std::nullopt, viewIfLoaded());
}

void OverlaysViewController::viewWillAppear(bool animated)
{
    ui::ViewController::viewWillAppear(animated);
    // Runs at each appearance, including the return from a screen that covered this one, and so
    // pairs with the stopPolling() call in viewDidDisappear().
    viewModel_->appear();
}

void OverlaysViewController::viewDidDisappear(bool animated)
{
    ui::ViewController::viewDidDisappear(animated);
    // Polling stops whenever the screen is out of sight, even if it is merely covered and will
    // come back.
    viewModel_->stopPolling();
    auto* navigation = parentViewController();
    // The search is stopped just when the screen is leaving: dismissed itself, popped from its
    // parent, or closed along with the navigation controller around it. The last test is needed
    // for the picking sheet, where it is the navigation controller that gets dismissed. A screen
    // that is only covered keeps its search.
    if (isBeingDismissed() || isMovingFromParent() || (navigation && navigation->isBeingDismissed()))
        viewModel_->stopSearching();
}

} // namespace Pellora
