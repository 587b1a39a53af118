/*
 * Draws the search screen as one collection whose items are plain strings, and turns taps on them
 * into view model calls. viewDidLoad registers the cells and follows the model's state; render
 * then stores that state in shown_ and cards_, builds a snapshot of item ids and applies it. Cells
 * get only an id, so they parse it and look their content up in those two fields. Images that load
 * later come back through reconfigure, which redraws just the rows concerned. The field, chips,
 * status view and button are long-lived widgets that outlast any one cell.
 */
#include "Pellora/search/SearchViewController.h"

#include "Pellora/common/AutoEditButtonWords.h"
#include "Pellora/common/GridScreen.h"
#include "PelloraUI/cells/PelloraRevealedCell.h"
#include "PelloraUI/controls/PelloraIconButton.h"
#include "PelloraUI/lists/PelloraCollectionCells.h"
#include "PelloraUI/lists/PelloraListLayout.h"
#include "PelloraUI/lists/PelloraResultCells.h"
#include "PelloraUI/presentation/PelloraBarItem.h"
#include "PelloraUI/tiles/PelloraGroupCell.h"
#include "platform/ui/TabOrder.h"

#include <QCoreApplication>

namespace Pellora {

namespace {

using namespace PelloraUI;
using SearchState = SearchViewModel::State;
using SearchPhase = SearchViewModel::Phase;

QString searchText(const char* text) { return QCoreApplication::translate("SearchViewController", text); }

// SearchItem builds ids with these prefixes and parse takes them apart, so both must change
// together. No prefix may begin another, or parse would pick the wrong kind.
const QString takePrefix = QStringLiteral("take:");
const QString momentPrefix = QStringLiteral("moment:");
const QString morePrefix = QStringLiteral("more:");

// The screen's side inset (the text rows' and the Auto Edit button's), the room after
// each section, and the gap between the search field and the mode control.
constexpr double searchSideInset = 16;
constexpr double searchSectionGap = 12;
constexpr double searchControlsGap = 12;

// A list layout that varies only in its insets. The controls pass 0 for the sides and so run edge
// to edge, while the count and the hint pass searchSideInset.
ui::CollectionLayout rows(double top, double sides, double bottom)
{
    ui::CollectionLayout layout = ui::CollectionLayout::list(12, 46);
    layout.contentInsets = ui::EdgeInsets{top, sides, bottom, sides};
    return layout;
}

// The field over the mode control.
class SearchControls final : public ui::View {
public:
    SearchControls(QWidget* field, QWidget* modes) : field_(field), modes_(modes)
    {
        field_->setParent(this);
        modes_->setParent(this);
    }
    // Must add up the same heights and gap that layoutSubviews uses, or the modes would be cut off
    // or leave a hole. With a field of 44 and modes of 32 the result is 44 + 12 + 32 = 88.
    QSizeF sizeThatFits(const QSizeF& size) const override
    {
        return QSizeF(size.width(), height(field_, size.width()) + searchControlsGap + height(modes_, size.width()));
    }

protected:
    void layoutSubviews() override
    {
        const double fieldHeight = height(field_, width());
        ui::setFrame(field_, QRectF(0, 0, width(), fieldHeight));
        ui::setFrame(modes_, QRectF(0, fieldHeight + searchControlsGap, width(), height(modes_, width())));
    }

private:
    // A ui::View is measured for the given width; any other widget falls back to its size hint,
    // which ignores the width.
    static double height(QWidget* view, double width)
    {
        if (auto* made = dynamic_cast<ui::View*>(view))
            return made->sizeThatFits(QSizeF(width, -1)).height();
        return view->sizeHint().height();
    }
    QWidget* field_;
    QWidget* modes_;
};

// "take:<id>", "moment:<index>:<id>", "more:<id>".
struct ParsedItem {
    enum class Kind { take, moment, more };
    Kind kind;
    QString clipId;
    int index = 0;
};

// Gives nullopt for ids without one of the three prefixes, such as those of the fixed rows.
// Callers use that to tell result rows from the rest.
std::optional<ParsedItem> parse(const QString& item)
{
    if (item.startsWith(takePrefix))
        return ParsedItem{ParsedItem::Kind::take, item.mid(takePrefix.size())};
    if (item.startsWith(morePrefix))
        return ParsedItem{ParsedItem::Kind::more, item.mid(morePrefix.size())};
    if (item.startsWith(momentPrefix)) {
        const QString rest = item.mid(momentPrefix.size());
        // Splits at the first colon only, so a clip id may hold colons itself: "moment:2:a:b"
        // gives index 2 and clip "a:b". A missing colon (-1) and an empty index (0) are both
        // refused.
        const qsizetype colon = rest.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            return std::nullopt;
        bool ok = false;
        const int index = rest.left(colon).toInt(&ok);
        if (!ok)
            return std::nullopt;
        // A negative number parses too, so the moment cell checks the index against both ends of
        // the take's moments.
        return ParsedItem{ParsedItem::Kind::moment, rest.mid(colon + 1), index};
    }
    return std::nullopt;
}

} // namespace

namespace SearchItem {

QString take(const QString& clipId) { return takePrefix + clipId; }
QString moment(const QString& clipId, int index) { return momentPrefix + QString::number(index) + QLatin1Char(':') + clipId; }
QString more(const QString& clipId) { return morePrefix + clipId; }

} // namespace SearchItem

// Derives a steady number from the last two characters read as hex, so a clip keeps its tone
// across renders: an id ending in "3f" gives 63. Ids shorter than two characters or with a non-hex
// ending give 0.
int SearchViewController::tone(const QString& clipId)
{
    bool ok = false;
    const int value = clipId.right(2).toInt(&ok, 16);
    return ok && clipId.size() >= 2 ? value : 0;
}

// Tells a cell which part of its group it draws. With a head, two moments and a "more" row there
// are 4 rows: row 0 is first, 1 and 2 are middle, 3 is last. A head on its own is only.
PelloraGroupPosition SearchViewController::rowPosition(int row, int rows)
{
    if (rows <= 1)
        return PelloraGroupPosition::only;
    if (row == 0)
        return PelloraGroupPosition::first;
    if (row == rows - 1)
        return PelloraGroupPosition::last;
    return PelloraGroupPosition::middle;
}

SearchViewController::SearchViewController(std::shared_ptr<SearchViewModel> viewModel, YDDesignSystem::ComponentTheme theme,
                                           std::shared_ptr<PosterStoreProtocol> posters,
                                           std::shared_ptr<RUZadedaDUR::SignedImageCache> frames)
    : viewModel_(std::move(viewModel)), theme_(std::move(theme)), posters_(std::move(posters)), frames_(std::move(frames)),
      field_(new PelloraTextField(theme_, PelloraTextField::Kind::search(), searchText("Search your takes"))),
      modes_(new PelloraSegmentedControl(theme_, {searchText("Meaning"), searchText("Exact words")}, 0)),
      status_(new PelloraStateView(theme_))
{
    // The chip and button callbacks hold the model weakly, so the widgets don't keep it alive and
    // a late tap does nothing.
    std::weak_ptr<SearchViewModel> weakModel = viewModel_;
    projectChip_ = new PelloraChip(theme_, searchText("All Videos"), std::nullopt, PelloraChip::Style::filter, [weakModel] {
        if (auto model = weakModel.lock())
            model->pickVideo();
    });
    projectChip_->setOpensPicker(true);
    projectChip_->setObjectName(QStringLiteral("search.video"));
    // The action is empty because this chip works through its menu, which render fills from the
    // state's tags.
    tagChip_ = new PelloraChip(theme_, searchText("Any Tag"), std::nullopt, PelloraChip::Style::filter, [] {});
    tagChip_->setObjectName(QStringLiteral("search.tag"));
    chips_ = new PelloraChipBar;
    chips_->setChips({projectChip_, tagChip_});
    // SearchControls takes over field_ and modes_ as children, so from here on they live and die
    // with controls_.
    controls_ = new SearchControls(field_, modes_);
    autoEditButton_ = new PelloraButton(theme_, searchText("Auto Edit"), PelloraSymbol::autoEdit, PelloraButton::Treatment::primary,
                                        PelloraButton::Size::regular, [weakModel] {
                                            if (auto model = weakModel.lock())
                                                model->autoEditPicked();
                                        });
    autoEditButton_->setObjectName(QStringLiteral("search.autoEdit"));
    navigationItem().title = searchText("Search");
    navigationItem().leftBarButtonItem = std::make_shared<PelloraBackBarItem>(this, theme_);
}

SearchViewController::~SearchViewController()
{
    // Ended before anything is deleted, so callbacks that captured a watch see the screen as gone
    // and don't touch its members.
    life_.end();
    // These widgets get a parent only once a cell hosts them, or for the button once viewDidLoad
    // runs. Whatever still has none would leak, as no parent deletes it; a parented one is left to
    // its parent.
    for (QWidget* kept : std::initializer_list<QWidget*>{controls_, chips_, status_, autoEditButton_})
        if (kept && !kept->parent())
            delete kept;
}

void SearchViewController::viewDidLoad()
{
    const auto parts = GridScreen::makeRoot(QStringLiteral("search"), theme_, GridScreen::Background::screen);
    auto* root = parts.view;
    collection_ = parts.collection;
    field_->field()->setObjectName(QStringLiteral("search.field"));
    modes_->setObjectName(QStringLiteral("search.modes"));
    status_->setObjectName(QStringLiteral("search.status"));
    // Hosted in the top rows, above the takes: read before the list.
    ui::setReadsBeforeHost(controls_);
    ui::setReadsBeforeHost(chips_);
    // Child of the root rather than of the collection, so it stays put while the list scrolls. It
    // stays hidden until render sees a picked take.
    autoEditButton_->setParent(root);
    autoEditButton_->hide();

    // Each callback below captures both this and alive, and has to test alive before reading a
    // member, since it may be called after the screen has ended.
    const ui::OwnerWatch alive = life_.watch();
    // The cell only hosts controls_, so a recycled cell brings back the same field with its text
    // rather than a new one. The filters and state rows work the same way.
    collection_->registerCell(SearchItem::field, {[] { return new PelloraViewCell; },
                                                  [this, alive](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString&) {
                                                      if (alive)
                                                          static_cast<PelloraViewCell&>(cell).host(controls_);
                                                  }});
    collection_->registerCell(SearchItem::filters, {[] { return new PelloraChipBarCell; },
                                                    [this, alive](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString&) {
                                                        if (alive)
                                                            static_cast<PelloraChipBarCell&>(cell).host(chips_);
                                                    }});
    collection_->registerCell(SearchItem::state, {[] { return new PelloraViewCell; },
                                                  [this, alive](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString&) {
                                                      if (alive)
                                                          static_cast<PelloraViewCell&>(cell).host(status_);
                                                  }});
    collection_->registerCell(SearchItem::count, {[] { return new PelloraFootnoteCell; },
                                                  [this, alive](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString&) {
                                                      if (!alive)
                                                          return;
                                                      // Falls back to an empty string when there is no
                                                      // state yet or the state has no count.
                                                      const auto text = shown_ ? shown_->countText() : std::nullopt;
                                                      static_cast<PelloraFootnoteCell&>(cell).configure(text.value_or(QString()),
                                                                                                        Qt::AlignLeading, theme_);
                                                  }});
    collection_->registerCell(SearchItem::hint, {[] { return new PelloraFootnoteCell; },
                                                 [this, alive](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString&) {
                                                     if (alive)
                                                         static_cast<PelloraFootnoteCell&>(cell).configure(
                                                             searchText("Exact words match whole words: “hi” won’t find “this”."),
                                                             Qt::AlignHCenter, theme_);
                                                 }});
    collection_->registerCell(QStringLiteral("take"),
                              {[] { return new PelloraResultHeadCell; },
                               [this, alive](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString& id) {
                                   const auto item = parse(id);
                                   // The lookup is by clip id at drawing time, so a row whose take
                                   // has left cards_ is simply not configured.
                                   const auto found = alive && item ? card(item->clipId) : std::nullopt;
                                   if (!found)
                                       return;
                                   const auto& take = found->take;
                                   PelloraResultHead head{
                                       .title = take.clip.name,
                                       .detail = take.detail.isEmpty() ? std::nullopt : std::optional<QString>(take.detail),
                                       .poster = posterOf(take).value_or(QImage()),
                                       .tone = tone(take.clip.id),
                                       .length = take.length,
                                       .isPicked = found->isPicked,
                                   };
                                   // Counts the head, the moment lines and the optional "more"
                                   // row. It must match the items render appends for the take, or
                                   // the group would be closed at the wrong row.
                                   const int rowCount = 1 + found->lineCount + (found->more ? 1 : 0);
                                   cell.setObjectName(QStringLiteral("search.take.") + take.clip.id);
                                   static_cast<PelloraResultHeadCell&>(cell).configure(head, rowPosition(0, rowCount), theme_);
                               }});
    collection_->registerCell(QStringLiteral("moment"),
                              {[] { return new PelloraMomentCell; },
                               [this, alive](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString& id) {
                                   const auto item = parse(id);
                                   const auto found = alive && item ? card(item->clipId) : std::nullopt;
                                   // The index comes out of an id string and the take's moments
                                   // may have changed since, so it is checked before use.
                                   if (!found || item->index < 0 || item->index >= static_cast<int>(found->take.moments.size()))
                                       return;
                                   const auto& moment = found->take.moments[std::size_t(item->index)];
                                   PelloraUI::PelloraText text(moment.text);
                                   if (shown_ && shown_->marked)
                                       text.marks = PelloraUI::PelloraText::wordRanges(*shown_->marked, moment.text);
                                   PelloraMoment drawn{.kind = moment.kind == SearchViewModel::Moment::Kind::seen
                                                           ? PelloraMoment::Kind::seen
                                                           : PelloraMoment::Kind::said,
                                                       .time = moment.time,
                                                       .text = text,
                                                       .frame = std::nullopt};
                                   // A seen moment gets a frame even while its image is missing,
                                   // so the row keeps the frame's place and shows the tone. The
                                   // tone is the take's plus index + 1, which sets it apart from
                                   // the poster: a take of tone 63 gives 66 for the moment at
                                   // index 2. A said moment has no frame.
                                   if (moment.kind == SearchViewModel::Moment::Kind::seen)
                                       drawn.frame = PelloraMoment::Frame{
                                           moment.frame ? frameOf(*moment.frame).value_or(QImage()) : QImage(),
                                           tone(found->take.clip.id) + item->index + 1};
                                   const int rowCount = 1 + found->lineCount + (found->more ? 1 : 0);
                                   cell.setObjectName(QStringLiteral("search.moment.%1.").arg(item->index) + item->clipId);
                                   // Moments sit one row below their index because the head is row
                                   // 0. With two lines and no "more" row, index 1 is row 2 of 3
                                   // and closes the group; with a "more" row it is a middle row.
                                   static_cast<PelloraMomentCell&>(cell).configure(drawn, rowPosition(item->index + 1, rowCount),
                                                                                   theme_);
                               }});
    collection_->registerCell(QStringLiteral("more"),
                              {[] { return new PelloraResultMoreCell; },
                               [this, alive](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString& id) {
                                   const auto item = parse(id);
                                   const auto found = alive && item ? card(item->clipId) : std::nullopt;
                                   if (!found || !found->more)
                                       return;
                                   cell.setObjectName(QStringLiteral("search.more.") + item->clipId);
                                   static_cast<PelloraResultMoreCell&>(cell).configure(*found->more, theme_);
                               }});
    // Result rows share one cell type per kind, whatever their clip. Each fixed row is registered
    // under its own id, so the id itself serves as the identifier.
    collection_->setReuseIdentifierProvider([](const ui::IndexPath&, const QString& id) {
        if (const auto item = parse(id)) {
            switch (item->kind) {
            case ParsedItem::Kind::take:
                return QStringLiteral("take");
            case ParsedItem::Kind::moment:
                return QStringLiteral("moment");
            case ParsedItem::Kind::more:
                return QStringLiteral("more");
            }
        }
        return id;
    });
    // Only ids that parse react to a tap in select, so the fixed rows show no highlight.
    collection_->setShouldHighlight([](const ui::IndexPath&, const QString& id) { return parse(id).has_value(); });
    bind(collection_->selections(), [this, alive](const ui::IndexPath& path) {
        if (alive)
            select(path);
    });

    GridScreen::sendSearchField<SearchViewModel>(
        field_, viewModel_, [](SearchViewModel& model, const QString& text) { model.text = text; },
        [](SearchViewModel& model) { model.runSearch(); });
    // Index 0 is meaning and 1 is words, the order of the titles given in the constructor; render
    // maps the mode back the same way.
    GridScreen::sendModes<SearchViewModel>(modes_, viewModel_, [](SearchViewModel& model, int index) {
        model.setMode(index != 0 ? SearchViewModel::Mode::words : SearchViewModel::Mode::meaning);
    });

    root->onLayout = [this] { relayout(); };
    setView(root);
    // Comes last because render needs the collection, its registered cells and the view to be in
    // place.
    GridScreen::followState(*this, viewModel_, [this, alive](const SearchState& state) {
        if (alive)
            render(state);
    });
}

// Runs on each root layout and also from render when the button appears or goes, since the
// collection's bottom inset depends on it.
void SearchViewController::relayout()
{
    QWidget* root = viewIfLoaded();
    if (!root)
        return;
    // Takes the inset off both sides: a root 390 wide leaves 358 for the button.
    const double buttonWidth = root->width() - 2 * searchSideInset;
    const QSizeF button = autoEditButton_->sizeThatFits(QSizeF(buttonWidth, -1));
    ui::setFrame(autoEditButton_, QRectF(searchSideInset, root->height() - 8 - button.height(), buttonWidth, button.height()));
    // The Auto Edit button lies over the collection's foot.
    GridScreen::layOutCollection(collection_, root, autoEditButton_->isVisible() ? button.height() + 16 : 0);
}

// Returns a copy, so the caller's card stays valid even if cards_ is replaced meanwhile. The
// result is nullopt when the clip isn't among the current results.
std::optional<SearchViewModel::Card> SearchViewController::card(const QString& clipId) const
{
    for (const auto& each : cards_)
        if (each.take.clip.id == clipId)
            return each;
    return std::nullopt;
}

// Asks the loader for the poster, and the cell draws an empty image with a tone when there is
// none. Once a poster arrives, the callback redraws the take's head row, which comes back through
// here.
std::optional<QImage> SearchViewController::posterOf(const SearchViewModel::Take& take)
{
    if (!posters_)
        return std::nullopt;
    // Made on first use, then kept, so requests from later renders go through the same loader.
    if (!posterLoads_) {
        const ui::OwnerWatch alive = life_.watch();
        posterLoads_ = std::make_unique<ImageLoads<QString>>(
            GridScreen::cachedIn(posters_, &PosterStoreProtocol::cachedPoster), ImageLoads<QString>::Miss::stopAsking,
            [this, alive](const QString& id) {
                if (alive)
                    reconfigure({SearchItem::take(id)});
            });
    }
    // The fetch captures the store and the clip by value and not this, so it can run on without
    // the screen.
    return posterLoads_->image(take.clip.id, [posters = posters_, clip = take.clip](QString) { return posters->poster(clip); });
}

std::optional<QImage> SearchViewController::frameOf(const QUrl& url)
{
    if (!frames_)
        return std::nullopt;
    if (!frameLoads_) {
        const ui::OwnerWatch alive = life_.watch();
        frameLoads_ = std::make_unique<ImageLoads<QString>>(
            GridScreen::cachedIn(frames_, &RUZadedaDUR::SignedImageCache::cached), ImageLoads<QString>::Miss::askAgain,
            [this, alive](const QString& key) {
                if (!alive || !shown_)
                    return;
                std::vector<QString> items;
                // One frame address may belong to several moments, so the callback gathers every
                // row that shows it. It walks all moments, including those folded behind the
                // "more" row; reconfigure drops the ones not on screen.
                for (const auto& take : shown_->results)
                    for (int i = 0; i < static_cast<int>(take.moments.size()); ++i)
                        if (take.moments[std::size_t(i)].frame && take.moments[std::size_t(i)].frame->toString() == key)
                            items.push_back(SearchItem::moment(take.clip.id, i));
                reconfigure(items);
            });
    }
    // Loads are keyed by the address as text, and the callback above compares against the same
    // toString form. The two must stay alike, or loaded frames would match no row.
    const QString key = url.toString();
    return frameLoads_->image(key, [frames = frames_, url](QString key) { return frames->image(key, url); });
}

// Redraws given rows without changing the list's structure.
void SearchViewController::reconfigure(std::vector<QString> items)
{
    ui::CollectionSnapshot snapshot = collection_->snapshot();
    // An image can arrive after the results changed, so ids the current snapshot lacks are removed
    // before it is asked to reconfigure them.
    std::erase_if(items, [&](const QString& id) { return !snapshot.indexPath(id); });
    if (items.empty())
        return;
    snapshot.reconfigureItems(items);
    collection_->apply(snapshot, false);
}

// Rebuilds the whole screen from one state. The controls section is put in whatever the phase, so
// the search field stays in the list while results come and go.
void SearchViewController::render(const SearchState& state)
{
    // Set before the snapshot is applied, because the cells read shown_ and cards_ as they are
    // configured.
    shown_ = state;
    cards_ = state.cards();
    modes_->setSelectedIndex(state.mode == SearchViewModel::Mode::words ? 1 : 0);
    projectChip_->setTitle(state.videoTitle());
    projectChip_->setSelected(state.projectId.has_value());
    tagChip_->setTitle(state.tagTitle());
    tagChip_->setSelected(state.tagId.has_value());
    std::weak_ptr<SearchViewModel> weakModel = viewModel_;
    std::vector<PelloraMenuItem> menu;
    // The first entry clears the tag and carries the check mark while no tag is set; otherwise the
    // mark goes to the tag whose id matches.
    menu.push_back({searchText("Any Tag"), state.tagId ? std::nullopt : std::optional<PelloraSymbol>(PelloraSymbol::check),
                    [weakModel] {
                        if (auto model = weakModel.lock())
                            model->setTag(std::nullopt);
                    }});
    for (const auto& tag : state.tags)
        menu.push_back({tag.name, state.tagId == tag.id ? std::optional<PelloraSymbol>(PelloraSymbol::check) : std::nullopt,
                        [weakModel, id = tag.id] {
                            if (auto model = weakModel.lock())
                                model->setTag(id);
                        }});
    tagChip_->setMenu(std::move(menu), true);

    const auto picked = static_cast<qint64>(state.picked.size());
    // With nothing picked the button is about to be hidden, so its title is left alone.
    if (picked > 0)
        autoEditButton_->setTitle(AutoEditWords::clipButtonTitle(picked));
    // Acts only when the visibility has to change, so picking a second take updates the title
    // without a new layout. The button is raised because it overlaps the collection.
    if (autoEditButton_->isVisible() != (picked > 0)) {
        autoEditButton_->setVisible(picked > 0);
        if (picked > 0)
            autoEditButton_->raise();
        relayout();
    }
    showStatus(state);

    ui::CollectionSnapshot snapshot;
    snapshot.appendSection(QStringLiteral("controls"), rows(0, 0, searchSectionGap));
    snapshot.appendItems({SearchItem::field, SearchItem::filters});
    // A count text decides between results and the status view, so the two are not shown together.
    if (state.countText()) {
        snapshot.appendSection(QStringLiteral("count"), rows(0, searchSideInset, searchSectionGap));
        snapshot.appendItems({SearchItem::count});
        for (const auto& each : cards_) {
            ui::CollectionLayout group = PelloraListLayout::plainListSection(PelloraListLayout::listConfiguration(false));
            group.contentInsets.bottom = searchSectionGap;
            // The section shares its id with its head item. Both come from the clip id, so a clip
            // may have only one card.
            snapshot.appendSection(SearchItem::take(each.take.clip.id), group);
            std::vector<QString> items{SearchItem::take(each.take.clip.id)};
            // Only lineCount moments are listed, and their ids carry the index into the take's
            // full list, which the moment cell and openMoment rely on.
            for (int j = 0; j < each.lineCount; ++j)
                items.push_back(SearchItem::moment(each.take.clip.id, j));
            if (each.more)
                items.push_back(SearchItem::more(each.take.clip.id));
            snapshot.appendItems(items);
        }
        if (state.mode == SearchViewModel::Mode::words) {
            snapshot.appendSection(QStringLiteral("hint"), rows(0, searchSideInset, searchSectionGap));
            snapshot.appendItems({SearchItem::hint});
        }
    } else {
        snapshot.appendSection(QStringLiteral("state"), rows(32, 0, searchSectionGap));
        snapshot.appendItems({SearchItem::state});
    }
    std::vector<QString> all;
    for (const auto& section : snapshot.sections())
        all.insert(all.end(), section.items.begin(), section.items.end());
    // Ids stay the same while their content changes, for instance when a take is picked, so every
    // item is marked for reconfiguring. Otherwise rows already shown could keep their old content.
    snapshot.reconfigureItems(all);
    collection_->apply(snapshot, false);
}

// Updates status_ on each render, even when the state row isn't in the list.
void SearchViewController::showStatus(const SearchState& state)
{
    std::weak_ptr<SearchViewModel> weakModel = viewModel_;
    switch (state.phase.kind) {
    case SearchPhase::Kind::idle:
        status_->setState(PelloraStateView::State::empty(PelloraSymbol::search, searchText("Find a moment"),
                                                         searchText("Search what your takes show, or the exact words they say.")));
        break;
    case SearchPhase::Kind::searching:
        status_->setState(PelloraStateView::State::loading(searchText("Searching…")));
        break;
    // Also reached when there are results. The text is then not seen, as render lists the status
    // view only when there is no count text.
    case SearchPhase::Kind::found:
        status_->setState(PelloraStateView::State::noResults(
            PelloraSymbol::search, searchText("Nothing found"),
            state.mode == SearchViewModel::Mode::words ? searchText("No take says those words. Try Meaning to find what they show.")
                                                       : searchText("Try other words, or another video or tag.")));
        break;
    case SearchPhase::Kind::failed: {
        // Left empty when the failure can't be retried, so the status view is given no action.
        std::optional<PelloraAction> retry;
        if (state.phase.canRetry)
            retry = PelloraAction{searchText("Try Again"), [weakModel] {
                                      if (auto model = weakModel.lock())
                                          model->runSearch();
                                  }};
        status_->setState(PelloraStateView::State::failed(searchText("Couldn’t search"), state.phase.message, retry));
        break;
    }
    }
}

void SearchViewController::select(const ui::IndexPath& path)
{
    const auto item = parse(collection_->itemIdentifier(path));
    if (!item)
        return;
    switch (item->kind) {
    case ParsedItem::Kind::moment:
        // Drops the text focus before the moment opens, so the search field doesn't keep taking
        // keys.
        if (QWidget* focused = viewIfLoaded() ? viewIfLoaded()->focusWidget() : nullptr)
            focused->clearFocus();
        viewModel_->openMoment(item->clipId, item->index);
        break;
    case ParsedItem::Kind::take:
        // The haptic plays only when togglePick returns true.
        if (viewModel_->togglePick(item->clipId))
            viewModel_->play(PelloraHaptic::pick);
        break;
    case ParsedItem::Kind::more:
        viewModel_->expand(item->clipId);
        break;
    }
}

// Finds the cell for an item id, which SearchRouter uses to get the preview's zoom source. Returns
// nullptr before the view has loaded or when the item has left the list.
ui::CollectionViewCell* SearchViewController::itemCell(const QString& item)
{
    if (!collection_)
        return nullptr;
    const auto path = collection_->indexPath(item);
    if (!path)
        return nullptr;
    return PelloraUI::revealedCell(*collection_, *path);
}

} // namespace Pellora
