/*
 * Draws the picker's state as one collection of three sections: the search field, the hint and the
 * clip tiles. viewDidLoad() wires the cells, selection, paging and search to the model, then
 * follows its state. Each new state goes through render(), which rebuilds the snapshot, chooses
 * the status view's message and lays the screen out again. Clicks travel the other way, from an
 * item identifier back to a VideoPickerItem and on to the model. Posters that arrive later redraw
 * just their own tile, outside render().
 */
#include "Pellora/home/VideoPickerViewController.h"

#include "Pellora/common/GridScreen.h"
#include "PelloraUI/lists/PelloraCollectionCells.h"
#include "PelloraUI/lists/PelloraListLayout.h"
#include "PelloraUI/tiles/PelloraClipCell.h"
#include "PelloraUI/tokens/ColorKey.h"
#include "platform/ui/TabOrder.h"
#include "platform/ui/containers/NavigationController.h"
#include "platform/ui/controls/NavigationBar.h"

#include <QCoreApplication>

namespace Pellora {

namespace {

using namespace PelloraUI;
using PickerState = VideoPickerViewModel::State;
using Search = VideoPickerViewModel::Search;

// Texts are looked up under this context name; without a translation Qt returns the source text
// itself.
QString pickerText(const char* text) { return QCoreApplication::translate("VideoPickerViewController", text); }

const QString fieldSection = QStringLiteral("field");
const QString hintSection = QStringLiteral("hint");
const QString clipsSection = QStringLiteral("clips");

// A clip tile that reads as not enabled while its clip cannot be picked.
class PickerTileCell final : public PelloraClipCell {
public:
    using PelloraClipCell::PelloraClipCell;
    // Set each time the tile is configured, because a reused cell still carries the previous
    // clip's value.
    bool canPick = true;
    ui::AccessibilityTraits accessibilityTraits() const override
    {
        ui::AccessibilityTraits traits = PelloraClipCell::accessibilityTraits();
        if (!canPick)
            traits |= ui::AccessibilityTrait::notEnabled;
        return traits;
    }
};

// One full-width item of an estimated height, 12 points above the next section.
ui::CollectionLayout singleRow(double estimatedHeight, double sides)
{
    ui::CollectionLayout layout;
    layout.columns = 1;
    layout.estimatedHeight = estimatedHeight;
    layout.contentInsets = ui::EdgeInsets{0, sides, 12, sides};
    return layout;
}

} // namespace

// The prefix keeps clip ids apart from the two fixed rows: a clip with the id "field" becomes
// "tile:field" and cannot be taken for the search field. from() is the inverse, and the two must
// change together.
QString VideoPickerItem::identifier() const
{
    switch (kind) {
    case Kind::field:
        return fieldSection;
    case Kind::hint:
        return hintSection;
    case Kind::tile:
        return QStringLiteral("tile:") + clipId;
    }
    return {};
}

std::optional<VideoPickerItem> VideoPickerItem::from(const QString& identifier)
{
    if (identifier == fieldSection)
        return field();
    if (identifier == hintSection)
        return hint();
    // The prefix is five characters long, so "tile:a1" gives the clip id "a1". Text that matches
    // none of the three forms gives none.
    if (identifier.startsWith(QStringLiteral("tile:")))
        return tile(identifier.mid(5));
    return std::nullopt;
}

QString VideoPickerViewController::title(VideoPickerPurpose purpose)
{
    return purpose == VideoPickerPurpose::layer ? pickerText("Add Video") : pickerText("Add Clip");
}

QString VideoPickerViewController::hint(VideoPickerPurpose purpose)
{
    return purpose == VideoPickerPurpose::layer ? pickerText("Pick one. It goes on top of the video at the playhead.")
                                                : pickerText("Pick one. It goes into your video.");
}

// The title and the bar buttons are set here, so they exist before the view loads. The field and
// the status view start without a parent and belong to this screen until loading places them in
// the view tree.
VideoPickerViewController::VideoPickerViewController(std::shared_ptr<VideoPickerViewModel> viewModel, VideoPickerPurpose purpose,
                                                     bool importsFromPhotos, YDDesignSystem::ComponentTheme theme,
                                                     std::shared_ptr<PosterStoreProtocol> posters)
    : viewModel_(std::move(viewModel)), purpose_(purpose), importsFromPhotos_(importsFromPhotos), theme_(std::move(theme)),
      posters_(std::move(posters)), field_(new PelloraTextField(theme_, PelloraTextField::Kind::search(), pickerText("Search your footage"))),
      status_(new PelloraStateView(theme_))
{
    navigationItem().title = title(purpose_);
    // The button actions hold the model weakly, so a bar item that outlives the screen does not
    // keep the model alive and its action then does nothing.
    std::weak_ptr<VideoPickerViewModel> weakModel = viewModel_;
    auto cancel = std::make_shared<ui::BarButtonItem>();
    cancel->title = pickerText("Cancel");
    cancel->primaryAction = [weakModel] {
        if (auto model = weakModel.lock())
            model->cancel();
    };
    navigationItem().leftBarButtonItem = cancel;
    if (importsFromPhotos_) {
        auto photos = std::make_shared<ui::BarButtonItem>();
        photos->title = pickerText("From Photos");
        photos->tintColor = ColorKey::kit(QStringLiteral("pellora.tint"))(theme_.state().colors);
        QPointer<PelloraTextField> field(field_);
        // The search text is emptied before the import starts. The QPointer turns null when the
        // field is deleted, so a late click skips that step.
        photos->primaryAction = [weakModel, field] {
            if (field)
                field->field()->setText(QString());
            if (auto model = weakModel.lock())
                model->importFromPhotos();
        };
        navigationItem().rightBarButtonItems = {photos};
    }
}

VideoPickerViewController::~VideoPickerViewController()
{
    // Ended before anything is deleted: the cell, selection, poster and state closures test this
    // token before they touch the screen.
    life_.end();
    // Kept outside a view until the screen loads.
    if (field_ && !field_->parent())
        delete field_;
    // A widget with a parent is deleted by that parent, and the QPointer reads null if that has
    // already happened, so neither case leads to a second delete here.
    if (status_ && !status_->parent())
        delete status_;
}

void VideoPickerViewController::viewDidLoad()
{
    // The root lays the collection and the status view out.
    const auto parts = GridScreen::makeRoot(QStringLiteral("videoPicker"), theme_, GridScreen::Background::secondary);
    auto* root = parts.view;
    collection_ = parts.collection;
    status_->setParent(root);
    status_->hide();
    field_->field()->setObjectName(QStringLiteral("videoPicker.search"));
    // Hosted in the top row, above the clips: read before the list.
    ui::setReadsBeforeHost(field_);
    // The collection is handed a plain pointer, while nextPages_ keeps the object alive as the
    // delegate.
    nextPages_ = std::make_unique<NextPageAsking>(collection_, [this] { viewModel_->showMore(); });
    collection_->setDelegate(nextPages_.get());

    // The closures below carry copies of this watch. They capture the screen as a plain pointer,
    // so each must test the watch first.
    const ui::OwnerWatch alive = life_.watch();
    tiles_ = std::make_unique<ClipGridTiles>(posters_, nullptr, [this, alive](const QString& clipId) {
        if (alive)
            posterArrived(clipId);
    });
    collection_->registerCell(fieldSection, {[] { return new PelloraViewCell; },
                                             [this, alive](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString&) {
                                                 // The cell hosts the screen's one field instead of
                                                 // building its own, so the typed text does not
                                                 // depend on which cell shows it.
                                                 if (alive)
                                                     static_cast<PelloraViewCell&>(cell).host(field_);
                                             }});
    collection_->registerCell(hintSection, {[] { return new PelloraFootnoteCell; },
                                            [this, alive](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString&) {
                                                if (alive)
                                                    static_cast<PelloraFootnoteCell&>(cell).configure(
                                                        hint(purpose_), Qt::AlignLeading, theme_);
                                            }});
    collection_->registerCell(QStringLiteral("tile"),
                              {[] { return new PickerTileCell; },
                               [this, alive](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString& id) {
                                   if (!alive)
                                       return;
                                   const auto item = VideoPickerItem::from(id);
                                   if (!item || item->kind != VideoPickerItem::Kind::tile)
                                       return;
                                   auto& tile = static_cast<PickerTileCell&>(cell);
                                   tile.setObjectName(QStringLiteral("videoPicker.tile.") + item->clipId);
                                   // Asked while the cell is being configured, so a tile's enabled
                                   // look changes only when its item is configured again.
                                   tile.canPick = viewModel_->canPick(item->clipId);
                                   if (const auto drawn = tiles_->configure(item->clipId))
                                       tile.configure(*drawn, theme_);
                               }});
    collection_->setReuseIdentifierProvider([](const ui::IndexPath&, const QString& id) {
        // The two fixed rows use their item identifier as the cell's registered name as well. The
        // other identifiers, such as "tile:a1", share the one "tile" cell.
        return id == fieldSection || id == hintSection ? id : QStringLiteral("tile");
    });
    // Only tiles highlight, and only those the model lets pick.
    collection_->setShouldHighlight([this, alive](const ui::IndexPath&, const QString& id) {
        const auto item = VideoPickerItem::from(id);
        return alive && item && item->kind == VideoPickerItem::Kind::tile && viewModel_->canPick(item->clipId);
    });
    bind(collection_->selections(), [this, alive](const ui::IndexPath& path) {
        if (alive)
            select(path);
    });

    GridScreen::sendSearchField<VideoPickerViewModel>(
        field_, viewModel_, [](VideoPickerViewModel& model, const QString& text) { model.textChanged(text); },
        [](VideoPickerViewModel& model) { model.runSearch(); });

    // Layout of the root drives relayout(), so a resize moves the collection and the status view
    // together.
    root->onLayout = [this] { relayout(); };
    setView(root);
    // Followed last, because render() needs collection_, tiles_ and nextPages_, and relayout()
    // returns early while no view is set.
    GridScreen::followState(*this, viewModel_, [this, alive](const PickerState& state) {
        if (alive)
            render(state);
    });
}

void VideoPickerViewController::relayout()
{
    QWidget* root = viewIfLoaded();
    if (!root)
        return;
    GridScreen::layOutCollection(collection_, root);
    // The cells are laid out first so that the hint's frame read below belongs to the current size
    // and not to an earlier one.
    collection_->layoutCellsNow();
    // The status view lies under the field and the hint, which stay above it.
    double top = 0;
    // The frame is in content coordinates, so the scroll offset is taken off. The 12 matches the
    // inset singleRow() puts under the hint. With the hint's bottom at 90 and the content scrolled
    // by 30, the status view starts at 90 + 12 - 30 = 72.
    if (const auto path = collection_->indexPath(VideoPickerItem::hint().identifier()))
        top = collection_->layoutFrame(*path).bottom() + 12 - collection_->contentOffset().y();
    // The height stops at zero when the hint reaches past the root's bottom: a root 80 high with a
    // top of 102 gives 0, not -22.
    ui::setFrame(status_, QRectF(0, top, root->width(), std::max(0.0, root->height() - top)));
}

void VideoPickerViewController::render(const PickerState& state)
{
    // Runs ahead of the equal-state return, so the bar's buttons get their names even when nothing
    // is redrawn.
    nameBarItems();
    if (shown_ && *shown_ == state)
        return;
    shown_ = state;
    ui::CollectionSnapshot snapshot;
    snapshot.appendSection(fieldSection, singleRow(46, 0));
    snapshot.appendItems({VideoPickerItem::field().identifier()});
    snapshot.appendSection(hintSection, singleRow(32, 16));
    snapshot.appendItems({VideoPickerItem::hint().identifier()});
    snapshot.appendSection(clipsSection, PelloraListLayout::posterGridSection());
    std::vector<QString> items;
    for (const auto& tile : state.tiles)
        items.push_back(VideoPickerItem::tile(tile.id).identifier());
    snapshot.appendItems(items);
    std::vector<QString> changed;
    // tiles_ takes the new list before apply(), since the cells draw from it. The identifiers
    // built from its answer mark the tiles to configure again.
    for (const QString& id : tiles_->update(state.tiles))
        changed.push_back(VideoPickerItem::tile(id).identifier());
    // Identifiers that are not in the new snapshot are dropped, so reconfigureItems() names only
    // items the snapshot holds.
    std::erase_if(changed, [&](const QString& id) { return !snapshot.indexPath(id); });
    if (!changed.empty())
        snapshot.reconfigureItems(changed);
    // Changes animate only while the collection is visible in a window; otherwise the snapshot is
    // applied without animation.
    collection_->apply(snapshot, collection_->window() && collection_->isVisible());
    showStatus(state);
    // Comes after apply(), because the status view's top is measured from the hint's row in the
    // collection.
    relayout();
    // Further pages are wanted only while no search is on: with a search found and hasMore true,
    // this still passes false.
    nextPages_->drawn(state.search.kind == VideoPickerViewModel::Search::Kind::off && state.hasMore);
}

// A single tile is enough to hide the status view, so a failure or a running search shows no
// message while tiles remain. Without tiles the search state decides first, and the read's phase
// counts only when the search is off.
void VideoPickerViewController::showStatus(const PickerState& state)
{
    if (!state.tiles.empty()) {
        status_->hide();
        return;
    }
    std::weak_ptr<VideoPickerViewModel> weakModel = viewModel_;
    using Phase = PelloraCore::ClipPages::Phase::Kind;
    switch (state.search.kind) {
    case Search::Kind::found:
        status_->setState(PelloraStateView::State::noResults(PelloraSymbol::search, pickerText("Nothing found"),
                                                             pickerText("Try other words, or what the video shows.")));
        break;
    case Search::Kind::searching:
        status_->setState(PelloraStateView::State::loading(pickerText("Searching your footage…")));
        break;
    case Search::Kind::failed: {
        // Stays none when the search cannot be retried, and the failure then shows its message
        // without a button.
        std::optional<PelloraAction> retry;
        if (state.search.canRetry)
            retry = PelloraAction{pickerText("Try Again"), [weakModel] {
                                      if (auto model = weakModel.lock())
                                          model->runSearch();
                                  }};
        status_->setState(PelloraStateView::State::failed(pickerText("Couldn’t search"), state.search.message, retry));
        break;
    }
    case Search::Kind::off:
        switch (state.phase.kind) {
        case Phase::loading:
            status_->setState(PelloraStateView::State::loading(pickerText("Reading your clips…")));
            break;
        case Phase::loaded:
            // Loaded without tiles means there is nothing to pick. The advice follows
            // importsFromPhotos_, so it names the Photos button only when the constructor has
            // added one.
            status_->setState(PelloraStateView::State::empty(
                PelloraSymbol::importVideo, pickerText("No clips yet"),
                importsFromPhotos_ ? pickerText("Add one From Photos. You can pick it once it’s uploaded.")
                                   : pickerText("Upload one from the File menu. You can pick it once it’s uploaded.")));
            break;
        case Phase::failed:
            status_->setState(PelloraStateView::State::failed(pickerText("Couldn’t read your clips"), state.phase.message,
                                                              PelloraAction{pickerText("Try Again"), [weakModel] {
                                                                                // Repeats the read of the clips, unlike the search
                                                                                // failure's button, which runs the search again.
                                                                                if (auto model = weakModel.lock())
                                                                                    model->readClips();
                                                                            }}));
            break;
        }
        break;
    }
    status_->show();
    // show() leaves the stacking order alone; raise() puts the view above its siblings in the
    // root.
    status_->raise();
}

// The path is turned back into an item through its identifier. A click on the field's or the
// hint's row ends here; a tile passes its clip id on without the prefix.
void VideoPickerViewController::select(const ui::IndexPath& path)
{
    const auto item = VideoPickerItem::from(collection_->itemIdentifier(path));
    if (item && item->kind == VideoPickerItem::Kind::tile)
        viewModel_->pick(item->clipId);
}

// Marks one item in the collection's current snapshot and applies it without animation. The clip
// may have left the grid while its poster loaded, for example after a search changed the tiles,
// and is then ignored.
void VideoPickerViewController::posterArrived(const QString& clipId)
{
    ui::CollectionSnapshot snapshot = collection_->snapshot();
    const QString id = VideoPickerItem::tile(clipId).identifier();
    if (!snapshot.indexPath(id))
        return;
    snapshot.reconfigureItems({id});
    collection_->apply(snapshot, false);
}

void VideoPickerViewController::nameBarItems()
{
    auto* navigation = dynamic_cast<ui::NavigationController*>(parentViewController());
    // The bar shows the buttons of the screen on top, so naming them while another screen is there
    // would mark that screen's buttons.
    if (!navigation || navigation->topViewController() != this)
        return;
    ui::NavigationBar* bar = navigation->navigationBar();
    if (!bar)
        return;
    if (QWidget* left = bar->leftView())
        left->setObjectName(QStringLiteral("videoPicker.cancel"));
    for (const auto& right : bar->rightViews())
        if (right)
            right->setObjectName(QStringLiteral("videoPicker.fromPhotos"));
}

// Asks for the clips on each appearance, so the grid does not rely on a read made before the
// screen was last hidden.
void VideoPickerViewController::viewWillAppear(bool)
{
    nameBarItems();
    viewModel_->readClips();
}

} // namespace Pellora
