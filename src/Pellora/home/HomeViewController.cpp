/*
 * Shows one home level as a collection of rows and posters, and turns clicks, keys and menus into
 * calls on the model. viewDidLoad builds the views, registers the cells and binds the model's
 * states. Each new state goes through render, which keeps it in shown_ and the matching video rows
 * in rows_, then applies a snapshot whose cells are filled from those two. A cover that arrives
 * later refills the same cells without a new state. The callbacks for cells, model and toolbar
 * test a watch on life_ before they touch the screen, and the destructor ends life_ first.
 */
#include "Pellora/home/HomeViewController.h"

#include "Pellora/common/library-seam/SharedValues.h"

#include "Pellora/home/main/FolderTexts.h"
#include "Pellora/services/ListTexts.h"
#include "PelloraUI/lists/PelloraListCell.h"
#include "PelloraUI/lists/PelloraListLayout.h"
#include "PelloraUI/lists/PelloraSectionHeader.h"
#include "PelloraUI/lists/PelloraSectionHeaderView.h"
#include "PelloraUI/cells/PelloraVideoPosterCell.h"
#include "PelloraUI/controls/PelloraButton.h"
#include "PelloraUI/presentation/PelloraBottomFade.h"
#include "PelloraUI/presentation/PelloraPopoverView.h"
#include "PelloraUI/tokens/PelloraText.h"

#include <QCoreApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMouseEvent>

namespace Pellora {

namespace {

using namespace PelloraUI;
using State = HomeViewModel::State;

QString homeText(const char* text) { return QCoreApplication::translate("HomeViewController", text); }

// These names serve twice: as section identifiers in the snapshot and, for continue editing and
// the library, as the identifier of the section's single item (see itemId).
const QString continueSection = HomeSections::toRaw(HomeSection::continueEditing);
const QString foldersSection = HomeSections::toRaw(HomeSection::folders);
const QString videosSection = HomeSections::toRaw(HomeSection::videos);
const QString librarySection = HomeSections::toRaw(HomeSection::library);
// About a row of the wide grid: each poster takes some 0.5 ms of the main thread to make.
constexpr int cellsMadePerTurn = 4;

// The screen's root: lays the toolbar, the collection and the status view out, and
// hands Escape to the screen.
class HomeRootView final : public ui::LayoutCallbackView {
public:
    // Answers whether Escape was used. On false, or when unset, the key goes on to the base class
    // as any other key does.
    std::function<bool()> onEscape;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape && onEscape && onEscape())
            return;
        ui::LayoutCallbackView::keyPressEvent(event);
    }
};

// A section's header: the kit's header view as a collection cell.
class HomeHeaderCell final : public ui::CollectionViewCell {
public:
    HomeHeaderCell() : host(new PelloraSectionHeaderView(this)) {}
    QSizeF sizeThatFits(const QSizeF& size) const override
    {
        // Without a header the cell asks for no height, so a section whose title is empty takes no
        // space for one.
        return host->header() ? host->sizeThatFits(size) : QSizeF(size.width(), 0);
    }
    PelloraSectionHeaderView* host;

protected:
    // Lined up with the sections' 28-point sides (the header draws 4 points in itself).
    void layoutSubviews() override { ui::setFrame(host, QRectF(24, 0, std::max(0, width() - 48), height())); }
};

// The find field at the kit's size among the toolbar's controls.
class FindBox final : public ui::View {
public:
    // The field arrives without a parent and becomes this box's child, so it is deleted with the
    // box.
    explicit FindBox(QWidget* field) : field_(field) { field_->setParent(this); }
    // The field's own size (taller at a large text size).
    QSizeF sizeThatFits(const QSizeF&) const override { return QSizeF(field_->sizeHint()); }

protected:
    void layoutSubviews() override { ui::setFrame(field_, QRectF(0, 0, width(), height())); }

private:
    QWidget* field_;
};

// The last two characters of an id read as a hexadecimal number; 0 otherwise.
int toneOf(const QString& id) { return ProjectListItem::tone(id); }

} // namespace

// Remembers the modifier keys as they were at the mouse press. The collection's selection callback
// carries only an index path, so select() reads the keys from here.
bool HeldKeysRecognizer::eventFilter(QObject* watched, QEvent* event)
{
    // Records and never consumes, so the collection's own press handling runs as ever.
    if (event->type() == QEvent::MouseButtonPress)
        held = static_cast<QMouseEvent*>(event)->modifiers();
    return QObject::eventFilter(watched, event);
}

HomeViewController::HomeViewController(std::shared_ptr<HomeViewModel> viewModel, YDDesignSystem::ComponentTheme theme,
                                       std::shared_ptr<PosterStoreProtocol> posters, std::shared_ptr<runtime::Clock> clock)
    : viewModel_(std::move(viewModel)), theme_(std::move(theme)), posters_(std::move(posters)), clock_(std::move(clock))
{
    // The title is set before the view is loaded, since a navigation bar may show it earlier;
    // render replaces it when the folder's name changes.
    const State state = viewModel_->state();
    navigationItem().title = state.folderName.value_or(FolderTexts::topLevelName());
    // Kept as a replaceable function so that starting a drag is separate from deciding on one.
    // QDrag takes ownership of the mime data, and exec returns only when the drag has ended. With
    // a lifted picture the pointer holds its centre: 400 by 200 pixels at a device ratio of 2 is
    // 200 by 100 points, so the hot spot is (100, 50).
    startDrag = [this](QMimeData* data) {
        auto* drag = new QDrag(collection_);
        drag->setMimeData(data);
        if (!lifted_.isNull()) {
            drag->setPixmap(lifted_);
            drag->setHotSpot(QRectF(QPointF(), lifted_.deviceIndependentSize()).center().toPoint());
        }
        drag->exec(Qt::MoveAction);
    };
}

HomeViewController::~HomeViewController()
{
    // Ended first, so that a callback still on its way finds its watch dead; only then are the
    // pending waits cancelled.
    life_.end();
    if (landingWait_)
        landingWait_->cancel();
    if (springWait_)
        springWait_->cancel();
    stopFolderTipWait();
}

// Gives the collection its string identifiers; item() reads them back, so the two have to change
// together. A folder "ab" becomes "folder:ab", while the two single rows use their section's name.
QString HomeViewController::itemId(const HomeItem& item)
{
    switch (item.kind) {
    case HomeItem::Kind::folder:
        return QStringLiteral("folder:") + item.id;
    case HomeItem::Kind::video:
        return homeVideoItemId(item.id);
    case HomeItem::Kind::continueEditing:
        return continueSection;
    case HomeItem::Kind::library:
        return librarySection;
    }
    return {};
}

// The inverse of itemId: the 7 characters of "folder:" or the 6 of "video:" are cut off and the
// rest is the id. A string of no known form gives nothing, which callers treat as no item.
std::optional<HomeItem> HomeViewController::item(const QString& id)
{
    if (id.startsWith(QStringLiteral("folder:")))
        return HomeItem::folder(id.mid(7));
    if (id.startsWith(QStringLiteral("video:")))
        return HomeItem::video(id.mid(6));
    if (id == continueSection)
        return HomeItem::continueEditing();
    if (id == librarySection)
        return HomeItem::library();
    return std::nullopt;
}

// Made on the first request, so the toolbar can be asked for before the view is loaded;
// viewDidLoad then places this same one in the root view.
PelloraDesktopToolbar* HomeViewController::desktopToolbar()
{
    if (!desktopToolbar_)
        desktopToolbar_ = new PelloraDesktopToolbar(theme_);
    return desktopToolbar_;
}

// The order matters in places: the toolbar exists before its controls are parented to it, the
// cells are registered before the first snapshot, and covers_ is made before the first render,
// whose cells ask it for images.
void HomeViewController::viewDidLoad()
{
    auto* root = new HomeRootView;
    // It takes the focus for Escape while picking, but is no stop of the Tab chain: the
    // collection is, at its focused item.
    root->setFocusPolicy(Qt::ClickFocus);
    // The subscription is stored with the root view itself, and the collection above it is
    // transparent, so this one colour is the background of the whole screen.
    root->subscriptions().add(theme_.bindToView<ui::View>(
        root, [](ui::View* view, const YDDesignSystem::ThemeState& theme) { view->setBackgroundColor(theme.colors.background); }));

    collection_ = new ui::CollectionView(root);
    collection_->setBackgroundColor(Qt::transparent);
    collection_->setObjectName(QStringLiteral("home.collection"));
    // Continue editing, the folders, the videos and the library are stops of Tab of their
    // own: the grid is never left to the arrows alone.
    collection_->setSectionsAreTabStops(true);
    // A poster cell builds many parts when it is first configured: a screenful of them
    // comes a few rows a turn rather than holding the main thread at once.
    collection_->setCellsMadePerTurn(cellsMadePerTurn);
    status_ = new PelloraStateView(theme_);
    status_->setParent(root);
    status_->hide();
    desktopToolbar()->setParent(root);
    // Made in both layouts because select() reads it in both; only the sidebar layout installs it,
    // so in the stack layout no press is recorded.
    heldKeys_ = new HeldKeysRecognizer(collection_);
    if (viewModel_->layout() == HomeLayout::sidebar) {
        collection_->installEventFilter(heldKeys_);
    } else {
        // The bar's screen: no desktop toolbar, and every click on a video is plain.
        desktopToolbar_->hide();
        // The stack layout makes its button here, then the fade that is attached to it, and raises
        // the status view last so that it lies above both.
        makeVideoButton()->setParent(root);
        bottomFade_ = new PelloraBottomFade(theme_);
        bottomFade_->attach(root, makeVideoButton_);
        status_->raise();
    }
    collection_->setAcceptDrops(true);
    // Routes the collection's events through eventFilter, where context menus and drags are
    // handled. Qt calls the filter installed last first, so this one runs before heldKeys_ and a
    // press it consumes is not recorded there.
    collection_->installEventFilter(this);
    toaster_ = new PelloraToaster(theme_, root);

    // Copied into the callbacks below next to `this`. Each tests it before using a member, because
    // the collection or a publisher may call once the screen is ending.
    const ui::OwnerWatch alive = life_.watch();
    collection_->registerCell(QStringLiteral("row"),
                              {[] { return new PelloraListCell; },
                               [this, alive](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString& id) {
                                   if (!alive)
                                       return;
                                   // Cells are reused, so whatever one item sets has to be set or
                                   // cleared for the next: a row that is no folder gets an empty
                                   // object name and no drop highlight. With no state in shown_
                                   // the cell is left alone, as row() dereferences it.
                                   const auto item = HomeViewController::item(id);
                                   if (!item || !shown_)
                                       return;
                                   auto& list = static_cast<PelloraListCell&>(cell);
                                   const bool folder = item->kind == HomeItem::Kind::folder;
                                   list.setObjectName(folder ? QStringLiteral("home.folder.") + item->id : QString());
                                   list.setDropTarget(folder && litTarget_ == *item);
                                   list.configure(row(*item), PelloraGroupPosition::only, theme_);
                               }});
    collection_->registerCell(QStringLiteral("poster"),
                              {[] { return new PelloraVideoPosterCell; },
                               [this, alive](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString& id) {
                                   if (!alive || !shown_)
                                       return;
                                   const QString videoId = id.mid(6);
                                   auto& poster = static_cast<PelloraVideoPosterCell&>(cell);
                                   poster.setObjectName(QStringLiteral("home.video.") + videoId);
                                   poster.setDropTarget(litTarget_ == HomeItem::video(videoId));
                                   // Three cases: no value while nothing is being picked, false
                                   // for a video outside the picked ones, and true for one among
                                   // them.
                                   poster.setPicked(shown_->picked ? std::optional<bool>(std::find(shown_->picked->begin(),
                                                                                                   shown_->picked->end(),
                                                                                                   videoId)
                                                                                         != shown_->picked->end())
                                                                   : std::nullopt);
                                   // The place is an index into shown_->videos, which holds
                                   // because render replaces shown_ and rows_ together before it
                                   // applies a snapshot. An identifier that rows_ does not know
                                   // leaves the poster's contents as they were.
                                   const auto at = rows_->videoPlace(id);
                                   if (!at)
                                       return;
                                   {
                                       const auto& video = shown_->videos[*at];
                                       // Built from scratch each time, so a reused cell does not
                                       // keep the image or the version count of the video it
                                       // showed before.
                                       PelloraVideoPoster value;
                                       // If the image is not at hand the poster is configured
                                       // without one, and coverArrived has it configured again
                                       // later.
                                       if (video.cover)
                                           if (const auto image = cover(video.cover->id))
                                               value.image = *image;
                                       value.tone = toneOf(videoId);
                                       value.length = video.length;
                                       // The count shows from two versions on: an absent count or
                                       // a count of 1 gives no badge.
                                       if (video.versions && *video.versions >= 2)
                                           value.versions = PelloraVideoPoster::Count{
                                               QLocale().toString(*video.versions),
                                               FolderTexts::count(*video.versions, homeText("1 version"), homeText(" versions"))};
                                       value.name = video.project.name;
                                       value.meta = video.detail;
                                       poster.configure(value, theme_);
                                   }
                               }});
    // The names answered here have to match those registered above. Posters are for video
    // identifiers alone; folders, continue editing and the library share the row cell.
    collection_->setReuseIdentifierProvider([](const ui::IndexPath&, const QString& id) {
        return id.startsWith(QStringLiteral("video:")) ? QStringLiteral("poster") : QStringLiteral("row");
    });
    // Only three sections have a title. For the library the title stays empty and the cell is left
    // as it is, in line with render, which lays that section out without a header.
    collection_->registerHeader({[] { return new HomeHeaderCell; },
                                 [this, alive](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString& section) {
                                     if (!alive)
                                         return;
                                     QString title;
                                     std::optional<QString> caption;
                                     if (section == continueSection)
                                         title = homeText("Continue editing");
                                     else if (section == foldersSection)
                                         title = homeText("Folders");
                                     else if (section == videosSection) {
                                         title = homeText("Videos");
                                         // The hint about dragging belongs to the sidebar layout
                                         // and is left out in the stack layout.
                                         if (viewModel_->layout() == HomeLayout::sidebar && shown_)
                                             caption = homeText("Drag a video onto a folder to move it");
                                     }
                                     if (title.isEmpty())
                                         return;
                                     static_cast<HomeHeaderCell&>(cell).host->setHeader(new PelloraSectionHeader(
                                         theme_, title, nullptr, caption, PelloraSectionHeader::Form::section));
                                 }});
    bind(collection_->selections(), [this, alive](const ui::IndexPath& path) {
        if (alive)
            select(path);
    });

    findField_ = new PelloraSearchField(theme_, homeText("Find a video"), [this, alive](const QString& text) {
        if (alive)
            viewModel_->setQuery(text);
    });
    findField_->setObjectName(QStringLiteral("home.findVideo"));
    // `picked` is optional: absent means not picking, and an empty list means picking with no
    // video chosen yet. So the toggle asks whether there is a value, not whether anything is
    // picked.
    selectButton_ = new PelloraToolbarButton(theme_, PelloraToolbarButton::Kind::withText(homeText("Select")), [this, alive] {
        if (!alive)
            return;
        viewModel_->setPicking(!viewModel_->state().picked.has_value());
    });
    selectButton_->setObjectName(QStringLiteral("home.select"));
    moveButton_ = new PelloraToolbarButton(theme_, PelloraToolbarButton::Kind::withText(homeText("Move to Folder…")),
                                           [this, alive] {
                                               if (alive)
                                                   viewModel_->movePicked();
                                           });
    moveButton_->setObjectName(QStringLiteral("home.moveToFolder"));
    // The box stands in the toolbar's row in place of the bare field, so the toolbar measures the
    // field by its size hint.
    findBox_ = new FindBox(findField_);
    // All three are children of the toolbar from the start but hidden; updateDesktopToolbar shows
    // those the state calls for. In the stack layout it is not called, so they stay hidden.
    for (QWidget* control : std::initializer_list<QWidget*>{findBox_, selectButton_, moveButton_}) {
        control->setParent(desktopToolbar_);
        control->hide();
    }

    root->onLayout = [this] { relayout(); };
    // Escape is taken only while picking and ends it. Otherwise the answer is false and the key
    // travels on.
    root->onEscape = [this] {
        if (!viewModel_->state().picked)
            return false;
        endPicking();
        return true;
    };
    setView(root);

    // Looks in the store's cache first and reports an image that comes in later by its clip id.
    // The closures hold the store by a shared pointer of their own, so it lives as long as they
    // do.
    covers_ = std::make_unique<ImageLoads<QString>>(
        [posters = posters_](const QString& id) { return posters ? posters->cachedPoster(id) : std::nullopt; },
        ImageLoads<QString>::Miss::stopAsking, [this, alive](const QString& id) {
            if (alive)
                coverArrived(id);
        });

    // The model sends a state only when it changed: the states are told apart by identity,
    // never compared (a library of many videos would be compared whole on each).
    bind(viewModel_->sharedStatePublisher().receiveOnMain(), [this, alive](const std::shared_ptr<const State>& state) {
        // Animated only while the collection can be seen; a change that arrives behind another
        // screen is applied at once.
        if (alive)
            render(state, collection_->window() && collection_->isVisible());
    });
    bind(viewModel_->notices().receiveOnMain(), [this, alive](const HomeViewModel::Notice& notice) {
        if (alive)
            showNotice(notice);
    });
    // Draws the current state without waiting for the publisher. Should the publisher deliver the
    // same state again, render sees the same pointer and returns.
    render(viewModel_->sharedState(), false);
}

// Runs at each layout of the root view. The sidebar layout puts the toolbar on top and gives the
// rest to the collection and the status view alike: with a root 800 high and a toolbar of 52, both
// start at 52 and are 748 high.
void HomeViewController::relayout()
{
    auto* root = viewIfLoaded();
    if (!root)
        return;
    const double width = root->width();
    const double height = root->height();
    if (viewModel_->layout() == HomeLayout::stack) {
        layoutStack(width, height);
        return;
    }
    const double toolbarHeight = desktopToolbar_->sizeThatFits(QSizeF(width, -1)).height();
    ui::setFrame(desktopToolbar_, QRectF(0, 0, width, toolbarHeight));
    ui::setFrame(collection_, QRectF(0, toolbarHeight, width, height - toolbarHeight));
    ui::setFrame(status_, QRectF(0, toolbarHeight, width, height - toolbarHeight));
    // Frames are set before this point because render reads the collection's width. shown_ is
    // emptied first, since render returns early for the state it already shows. A change of height
    // alone does not draw again.
    if (shown_ && width != laidOutWidth_) {
        // The continue-editing row's width follows the content width.
        const auto state = std::exchange(shown_, nullptr);
        render(state, false);
    }
}

// Turns a state into a snapshot. The new state goes into shown_ before anything else is updated,
// because updateStatus, updateDesktopToolbar and the cells all read it from there. Drawing the
// same state object twice does nothing, unless shown_ was emptied as relayout does.
void HomeViewController::render(const std::shared_ptr<const State>& shared, bool animated)
{
    if (shown_ == shared)
        return;
    const bool first = !shown_;
    // Let go of on the thread pool once this state is drawn: a library of many videos is
    // many nodes to free.
    std::shared_ptr<const State> previous = std::exchange(shown_, shared);
    const State& state = *shared;
    // A state drawn again (for a new width) is no new picking.
    const bool pickingBegins = state.picked && !drewPicking_;
    // Remembered apart from shown_, so that the comparison above still works when relayout has
    // emptied shown_ for a new width.
    drewPicking_ = state.picked.has_value();
    if (first)
        updateBarItems();
    const bool empty = !state.continueEditing && state.folders.empty() && state.videos.empty() && !state.library;
    // A state without a folder name leaves the title as it was, so the last known name stays.
    if (state.folderName)
        navigationItem().title = *state.folderName;
    updateStatus(empty);
    // The empty top level hides its collection behind the status view; an empty folder keeps its
    // own visible.
    collection_->setVisible(!(empty && !viewModel_->folderId()));

    const double width = collection_->width();
    // Noted so that relayout draws again only for another width; -1 stands for no view, and
    // differs from any real width.
    laidOutWidth_ = viewIfLoaded() ? viewIfLoaded()->width() : -1;
    const ui::EdgeInsets sidebarInsets{0, 28, 22, 28};
    // The flag says whether the section leaves room for a header. The stack layout keeps the
    // insets that PelloraListLayout gives.
    const auto listLayout = [&](bool header) {
        ui::CollectionLayout layout =
            PelloraListLayout::listSection(PelloraListLayout::listConfiguration(header), PelloraListStyle::cards);
        if (viewModel_->layout() == HomeLayout::sidebar)
            layout.contentInsets = sidebarInsets;
        return layout;
    };
    // The model made the videos' rows where it built the state, against the state it
    // published before: that is the one shown unless a state was passed over (or the
    // screen draws again), and then they are compared here.
    std::shared_ptr<const HomeViewModel::VideoRows> rows = state.rows;
    // Neither owner coming before the other means that both pointers share one control block, so
    // this compares identity without looking into either state.
    const bool againstShown = rows && previous && !rows->before.owner_before(previous)
        && !previous.owner_before(rows->before);
    // Suppose the model publishes A, B and C, and the screen draws A and then C. C's rows were
    // compared with B, so they are made again here against A. For a first draw there is nothing to
    // compare with, and the model's rows are used as they come.
    if (!rows || (previous && !againstShown))
        rows = HomeViewModel::videoRows(state, previous);
    // Set before the snapshot is applied, since the poster cells look up their video's place in
    // it.
    rows_ = rows;
    const std::vector<QString>& videoItems = rows->items.items();
    ui::CollectionSnapshot snapshot;
    std::vector<QString> items; // the rows and the videos configured again
    if (state.continueEditing) {
        ui::CollectionLayout layout = listLayout(true);
        if (viewModel_->layout() == HomeLayout::sidebar) {
            // Never wider than 560 points.
            const double trailing = width - 28 - 560;
            // At a width of 1000 the right inset is 1000 - 28 - 560 = 412, which leaves a row of
            // 560. At 600 the sum gives 12, so the usual 28 is used and the row is 544 wide. The
            // limit takes effect above 616.
            layout.contentInsets.right = trailing >= 28 ? trailing : 28;
        }
        snapshot.appendSection(continueSection, layout);
        snapshot.appendItems({continueSection});
        // Rows that are not videos are configured again with each state drawn; only the videos are
        // narrowed down below.
        items.push_back(continueSection);
    }
    if (!state.folders.empty()) {
        snapshot.appendSection(foldersSection, listLayout(true));
        std::vector<QString> folders;
        for (const auto& folder : state.folders)
            folders.push_back(itemId(HomeItem::folder(folder.folder.id)));
        snapshot.appendItems(folders);
        items.insert(items.end(), folders.begin(), folders.end());
    }
    if (!state.videos.empty()) {
        ui::CollectionLayout grid = PelloraListLayout::adaptivePosterGridSection(
            viewModel_->layout() == HomeLayout::sidebar ? PosterGridMetrics::wide() : PosterGridMetrics::compact());
        if (viewModel_->layout() == HomeLayout::sidebar)
            grid.contentInsets = sidebarInsets;
        snapshot.appendSection(videosSection, grid);
        snapshot.appendItems(rows->items);
    }
    if (state.library) {
        snapshot.appendSection(librarySection, listLayout(false));
        snapshot.appendItems({librarySection});
        items.push_back(librarySection);
    }
    // Of the videos, only those whose item changed are configured again while the same
    // videos show in the same order (a sync's pages mostly change a few counts of many).
    // Otherwise every video is, named as the one list rather than item by item.
    if (previous && rows->sameVideos && previous->picked == state.picked) {
        // `changed` holds indexes into the video items: if 2 of 500 videos have a new count, two
        // posters are configured. The condition also asks for equal picks, because beginning,
        // changing or ending the picking alters the marks on posters whose video did not change.
        for (const std::size_t i : rows->changed)
            items.push_back(videoItems[i]);
    } else {
        snapshot.reconfigureItems(rows->items);
    }
    snapshot.reconfigureItems(items);
    collection_->apply(snapshot, animated);
    // Comes after the last use of the previous state, which was needed above to compare both the
    // rows and the picks.
    releaseOffMain(std::move(previous));

    if (viewModel_->layout() == HomeLayout::sidebar) {
        updateDesktopToolbar();
        // Picking takes the focus for Escape as it begins (later states leave it where the
        // keys took it: the sidebar, Show Sidebar), unless it is inside already (the grid
        // the keys pick in, which hands Escape up) or on the toolbar (Select, become Done,
        // which pressed by keys keeps them to end the picking again).
        QWidget* root = viewIfLoaded();
        // The window's focus widget is asked rather than the application's, so the answer also
        // holds while the window is not the active one.
        QWidget* focus = root ? root->window()->focusWidget() : nullptr;
        if (pickingBegins && root && focus != root && !root->isAncestorOf(focus)
            && !(desktopToolbar_ && desktopToolbar_->isAncestorOf(focus)))
            root->setFocus(Qt::OtherFocusReason);
    }
    scheduleFolderTip();
}

// Picks the one message for a screen with nothing to list. The order of the cases matters: loading
// and failure come before the search and the empty texts, so that a library still being read is
// not called empty. It reads shown_, which has to be set.
void HomeViewController::updateStatus(bool empty)
{
    if (!empty) {
        status_->hide();
        return;
    }
    const State& state = *shown_;
    using Kind = LibraryState::Phase::Kind;
    const ui::OwnerWatch alive = life_.watch();
    if (state.phase.kind == Kind::loading) {
        status_->setState(PelloraStateView::State::loading(homeText("Reading your videos…")));
    } else if (state.phase.kind == Kind::failed) {
        status_->setState(PelloraStateView::State::failed(homeText("Couldn’t read your videos"), state.phase.message,
                                                          PelloraAction{homeText("Try Again"), [this, alive] {
                                                                            if (alive)
                                                                                viewModel_->reload();
                                                                        }}));
    } else if (!state.query.isEmpty()) {
        status_->setState(PelloraStateView::State::noResults(PelloraSymbol::search, homeText("No videos match"), state.query));
    } else if (!viewModel_->folderId()) {
        // U+2060, the word joiner, stands on both sides of the hyphens so that a line does not
        // break inside the phrase.
        status_->setState(PelloraStateView::State::emptyAsleep(
            homeText("Turn your takes into a ready\u2060-\u2060to\u2060-\u2060post video"),
            homeText("Pick your takes and we cut them for you, keeping your best lines. You can change anything after.")));
    } else {
        status_->setState(PelloraStateView::State::empty(PelloraSymbol::folder, homeText("Nothing here yet"),
                                                         homeText("Drag videos onto this folder from Your videos, or make one here.")));
    }
    status_->show();
    // Brought to the front, as it shares its area with the collection, which may still be visible
    // behind it.
    status_->raise();
}

void HomeViewController::setToolbarAccessories(std::vector<QWidget*> views)
{
    // Kept as weak pointers, since the container owns these views and may delete them. Before the
    // first state is drawn they are only stored; the first updateDesktopToolbar puts them in.
    accessories_.assign(views.begin(), views.end());
    if (desktopToolbar_ && shown_ && viewModel_->layout() == HomeLayout::sidebar)
        updateDesktopToolbar();
}

// Works out the controls for the state and rebuilds the row only if that list differs from the one
// in place. Beginning to pick turns find, Select into find, Move, Done and rebuilds it; picking
// one more video only changes whether Move is enabled. Needs shown_ to be set.
void HomeViewController::updateDesktopToolbar()
{
    const State& state = *shown_;
    desktopToolbar_->setTitle(state.folderName.value_or(FolderTexts::topLevelName()));
    std::vector<QWidget*> controls{findBox_};
    if (state.picked) {
        moveButton_->setEnabled(!state.picked->empty());
        controls.push_back(moveButton_);
    }
    selectButton_->setKind(PelloraToolbarButton::Kind::withText(state.picked ? homeText("Done") : homeText("Select")));
    controls.push_back(selectButton_);
    // Accessories whose view is gone are passed over, and the others follow the screen's own
    // controls in the order given.
    for (const QPointer<QWidget>& accessory : accessories_)
        if (accessory)
            controls.push_back(accessory);
    if (controls != toolbarControls_) {
        // Taking a control out of the row drops its focus: the one that held it (Select,
        // pressed by keys, becoming Done) takes it back if it stays.
        QWidget* focus = desktopToolbar_->window()->focusWidget();
        // Read before the row is taken apart, because the focus is lost in doing so. A weak
        // pointer, as the focused widget could be deleted on the way.
        const QPointer<QWidget> held = focus && desktopToolbar_->isAncestorOf(focus) ? focus : nullptr;
        // The toolbar deletes the controls it drops; these are kept for the screen's life,
        // and the container's for its own.
        std::vector<QWidget*> kept{findBox_, selectButton_, moveButton_};
        // Adds the accessories from the outgoing row, so that one the container has just withdrawn
        // is taken out below as well and not deleted by the toolbar.
        for (QWidget* shown : toolbarControls_)
            if (std::find(kept.begin(), kept.end(), shown) == kept.end())
                kept.push_back(shown);
        toolbarControls_ = controls;
        // Each control is out of the row, back under the toolbar and hidden before setControls
        // runs, which therefore finds none of them to drop.
        for (QWidget* held : kept) {
            desktopToolbar_->controls()->removeArrangedSubview(held);
            held->setParent(desktopToolbar_);
            held->hide();
        }
        desktopToolbar_->setControls(controls);
        for (QWidget* control : controls)
            control->show();
        // Asks whether the control is shown within the toolbar, which can be true even if the
        // window is hidden. A control that left the row, such as Move when picking ends, does not
        // get the focus back.
        if (held && held->isVisibleTo(desktopToolbar_))
            held->setFocus(Qt::OtherFocusReason);
    }
}

// Gives the contents of every row that is not a video. If the state no longer holds the item, the
// default, empty row is answered. The caller makes sure that shown_ is set.
PelloraRow HomeViewController::row(const HomeItem& item)
{
    PelloraRow out;
    const State& state = *shown_;
    const ui::OwnerWatch alive = life_.watch();
    switch (item.kind) {
    case HomeItem::Kind::continueEditing: {
        if (!state.continueEditing)
            break;
        const auto& edit = *state.continueEditing;
        out.title = edit.title;
        out.titleStyle = PelloraType::Style::nameSmall;
        out.subtitle = edit.detail;
        // Stays a null image until the cover is there; the tone is passed along in either case.
        QImage image;
        if (edit.posterClipId)
            if (const auto found = cover(*edit.posterClipId))
                image = *found;
        out.leading = PelloraRow::Leading::makePoster(image, toneOf(edit.editId), PelloraRow::PosterSize::large);
        // The button and a click on the row itself (see select) call the same model method; only
        // the label depends on the layout.
        out.trailing = PelloraRow::Trailing::makeButton(
            PelloraAction{viewModel_->layout() == HomeLayout::sidebar ? homeText("Open in Editor") : homeText("Edit"),
                          [this, alive] {
                              if (alive)
                                  viewModel_->openContinueEditing();
                          }});
        break;
    }
    case HomeItem::Kind::folder: {
        // While a drop lands here the row keeps its counts from before the drop.
        std::optional<HomeViewModel::FolderItem> folder;
        // The counts from before the drop are used only for the folder being landed on and only if
        // they were kept; in any other case the folder is looked up in the state.
        if (landing_ && landing_->folderId == item.id && landing_->before)
            folder = landing_->before;
        else
            for (const auto& each : state.folders)
                if (each.folder.id == item.id)
                    folder = each;
        if (!folder)
            break;
        out.title = folder->folder.name;
        out.titleStyle = PelloraType::Style::nameSmall;
        out.subtitle = FolderTexts::contents(folder->videos, folder->folders).value_or(homeText("Empty"));
        // The open symbol marks the folder under a drag. It is chosen when the row is configured,
        // so a change of litTarget_ shows only once the row is configured again.
        out.leading = PelloraRow::Leading::makeSymbol(litTarget_ == item ? PelloraSymbol::folderOpen : PelloraSymbol::folder);
        out.trailing = PelloraRow::Trailing::of(PelloraRow::Trailing::Kind::chevron);
        break;
    }
    case HomeItem::Kind::library:
        out.title = homeText("Library");
        out.titleStyle = PelloraType::Style::nameSmall;
        out.subtitle = state.library;
        out.leading = PelloraRow::Leading::makeSymbol(PelloraSymbol::library);
        out.trailing = PelloraRow::Trailing::of(PelloraRow::Trailing::Kind::chevron);
        break;
    // Videos are shown by the poster cell, so nothing is filled in here.
    case HomeItem::Kind::video:
        break;
    }
    return out;
}

// Answers the image if there is one now; otherwise a load can be started through the closure, and
// coverArrived is told when it ends. Without a store, or before covers_ exists, there is no image.
std::optional<QImage> HomeViewController::cover(const QString& clipId)
{
    if (!posters_ || !covers_)
        return std::nullopt;
    return covers_->image(clipId, [posters = posters_](QString id) { return posters->poster(std::move(id)); });
}

void HomeViewController::coverArrived(const QString& clipId)
{
    if (!shown_)
        return;
    std::vector<QString> items;
    // Several videos can have the same clip as their cover, and the edit to continue may use it
    // too, so all of them are gathered.
    for (const auto& video : shown_->videos)
        if (video.cover && video.cover->id == clipId)
            items.push_back(itemId(HomeItem::video(video.project.id)));
    if (shown_->continueEditing && shown_->continueEditing->posterClipId == clipId)
        items.push_back(continueSection);
    ui::CollectionSnapshot snapshot = collection_->snapshot();
    // Only items in the collection's current snapshot can be configured again, so the others are
    // dropped, and with none left no snapshot is applied.
    std::erase_if(items, [&](const QString& id) { return !snapshot.indexPath(id); });
    if (items.empty())
        return;
    snapshot.reconfigureItems(items);
    collection_->apply(snapshot, false);
}

void HomeViewController::select(const ui::IndexPath& path)
{
    // Taken and cleared in one step. Otherwise a Shift held for one click would still count when
    // the next item is chosen with the keyboard, where no mouse press sets it anew.
    const Qt::KeyboardModifiers held = std::exchange(heldKeys_->held, Qt::NoModifier);
    const auto clicked = item(collection_->itemIdentifier(path));
    if (!clicked)
        return;
    switch (clicked->kind) {
    case HomeItem::Kind::video: {
        // Shift extends; Ctrl (the Mac's Command) toggles.
        const auto kind = held.testFlag(Qt::ShiftModifier)     ? HomeViewModel::Click::extend
                          : held.testFlag(Qt::ControlModifier) ? HomeViewModel::Click::toggle
                                                               : HomeViewModel::Click::plain;
        // With both keys held, Shift wins because it is tested first. The stack layout passes a
        // plain click whatever was held.
        viewModel_->clickVideo(clicked->id, viewModel_->layout() == HomeLayout::sidebar ? kind : HomeViewModel::Click::plain);
        break;
    }
    case HomeItem::Kind::folder:
        openListedFolder(clicked->id);
        break;
    case HomeItem::Kind::continueEditing:
        viewModel_->openContinueEditing();
        break;
    case HomeItem::Kind::library:
        viewModel_->openLibrary();
        break;
    }
}

void HomeViewController::openListedFolder(const QString& folderId)
{
    // A folder that has left the library meanwhile opens nothing.
    const auto& library = viewModel_->dependencies().library;
    if (library && library->state().folder(folderId))
        viewModel_->openFolder(folderId);
}

void HomeViewController::showNotice(const HomeViewModel::Notice& notice)
{
    // A notice that belongs to a drop now landing is dealt with by the landing, so it shows no
    // toast from here.
    if (matchesLanding(notice))
        return;
    using Kind = HomeViewModel::Notice::Kind;
    switch (notice.kind) {
    case Kind::failed:
    case Kind::dropFailed:
        toaster_->show(notice.message, PelloraToaster::Feel::error, std::nullopt, viewIfLoaded());
        break;
    case Kind::moved:
        // The moved and made kinds have to carry their move: it is dereferenced without a test,
        // here and in the next case.
        showMovedToast(*notice.move, notice.canUndo);
        break;
    case Kind::made:
        showMadeToast(*notice.move);
        break;
    }
}

void HomeViewController::showMovedToast(const MovedToFolder& move, bool canUndo)
{
    std::optional<PelloraAction> undo;
    const ui::OwnerWatch alive = life_.watch();
    // The closure holds its own copy of the move, so Undo takes back the move this toast names
    // even if others followed. Without canUndo the toast has no button.
    if (canUndo)
        undo = PelloraAction{homeText("Undo"), [this, alive, move] {
                                 if (alive)
                                     viewModel_->undoMove(move);
                             }};
    // The name is passed twice: once within the sentence and once as the word to be set strongly
    // in it.
    toaster_->showMarked(PelloraText::withStrongWord(homeText("Moved to %1").arg(move.name), move.name),
                         PelloraToaster::Feel::success, undo, viewIfLoaded());
}

void HomeViewController::showMadeToast(const MovedToFolder& move)
{
    const ui::OwnerWatch alive = life_.watch();
    // Unlike a plain move, a newly made folder has Undo in every case, and it goes to
    // undoMadeFolder.
    toaster_->showMarked(PelloraText::withStrongWord(homeText("Made %1").arg(move.name), move.name),
                         PelloraToaster::Feel::success, PelloraAction{homeText("Undo"), [this, alive, move] {
                                                                          if (alive)
                                                                              viewModel_->undoMadeFolder(move);
                                                                      }},
                         viewIfLoaded());
}

void HomeViewController::endPicking() { viewModel_->setPicking(false); }

void HomeViewController::viewWillAppear(bool) { viewModel_->screenShown(); }

// Scheduled here as well as in render, because viewWillDisappear stops the wait and coming back
// does not have to bring a new state.
void HomeViewController::viewDidAppear(bool) { scheduleFolderTip(); }

void HomeViewController::viewWillDisappear(bool)
{
    // The counterpart of screenShown in viewWillAppear. The tip's wait and a landing in progress
    // end here too, so neither goes on for a screen that is out of sight.
    viewModel_->screenHidden();
    stopFolderTipWait();
    endLanding();
}

// The point is in the collection's coordinates. Empty space between items gives nothing.
std::optional<HomeItem> HomeViewController::itemAt(const QPointF& point) const
{
    const auto path = collection_->indexPathForItem(point);
    return path ? item(collection_->itemIdentifier(*path)) : std::nullopt;
}

// Configures the given items again in place, without animation and without a new state. Items that
// the snapshot does not hold are skipped and repeated ones count once, so [folder A, folder A, a
// video no longer listed] comes down to folder A alone.
void HomeViewController::reconfigure(std::vector<HomeItem> items)
{
    ui::CollectionSnapshot snapshot = collection_->snapshot();
    std::vector<QString> ids;
    for (const HomeItem& each : items)
        if (const QString id = itemId(each); snapshot.indexPath(id) && std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    if (ids.empty())
        return;
    snapshot.reconfigureItems(ids);
    collection_->apply(snapshot, false);
}

bool HomeViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != collection_)
        return ui::ViewController::eventFilter(watched, event);
    // The position within the collection and the one on the screen are both passed on, the first
    // to find the item and the second to place the menu. Answering true keeps the event from the
    // collection.
    if (event->type() == QEvent::ContextMenu) {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        openMenu(QPointF(menuEvent->pos()), menuEvent->globalPos());
        return true;
    }
    // For every other event dragEvent decides whether the collection still gets it.
    return dragEvent(event);
}

} // namespace Pellora
