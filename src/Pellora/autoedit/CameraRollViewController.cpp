/*
 * Shows the video library as a grid with an album list that slides down over it, and lets the user
 * pick one video or several. Taps go to the view model, and its next state comes back through
 * render(), which keeps it in shown_ and updates only what differs from the state before. Cells
 * are filled from shown_, lengths_ and the picture cache; a missing picture is loaded on demand
 * and its arrival redraws the cells that need it. The views are created in the constructor and
 * viewDidLoad(), which joins them into a tree before it subscribes to state. layoutScreen() sets
 * the frames by hand, so it runs after each render as well as on layout.
 */
#include "Pellora/autoedit/CameraRollViewController.h"

#include "Pellora/services/ListTexts.h"
#include "PelloraUI/cells/PelloraRollCells.h"
#include "PelloraUI/haptics/PelloraHaptics.h"
#include "PelloraUI/tokens/PelloraInflect.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "platform/ui/LifeToken.h"

#include <QLocale>
#include <QObject>

#include <algorithm>
#include <cmath>

namespace Pellora {

using PelloraUI::PelloraRollVideo;

namespace {

const QString videoReuse = QStringLiteral("video");
const QString albumReuse = QStringLiteral("album");

// The header's and the footer's places: the close button in from the leading edge;
// Manage, Next and Preview in from the trailing edge; neighbours a gap apart; the
// footer's row a little under the footer's top.
constexpr double kRollCloseInset = 6;
constexpr double kRollTrailingInset = 16;
constexpr double kRollGap = 8;
constexpr double kRollFooterTop = 12;

// Album items are keyed by their place in the list: albums without an id have no other key.
QString albumItem(std::size_t index)
{
    return QStringLiteral("album:%1").arg(index);
}

bool sameVideos(const std::vector<RollVideo>& a, const std::vector<RollVideo>& b)
{
    // Compares the lists in order, so the same videos in another order count as a change and
    // rebuild the grid.
    return a == b;
}

} // namespace

// A video tile that tells the screen when it stops showing its video.
class CameraRollViewController::VideoCell final : public PelloraUI::PelloraRollVideoCell {
public:
    // Set once, when the grid creates the cell; shows changes each time the cell is given another
    // video.
    std::function<void(const QString&)> left;
    QString shows;

    void prepareForReuse() override
    {
        // The id is reported before it is cleared. A cell that has not been given a video, or was
        // already reset, has nothing to report.
        if (left && !shows.isEmpty())
            left(shows);
        shows.clear();
    }
};

// Derives a steady number from the last two characters read as hex, so one id gives the same
// placeholder tone wherever it is drawn. "12F0" ends in F0 and gives 240; "Travel" ends in "el",
// which is not hex, and gives 0.
int CameraRollViewController::tone(const QString& text)
{
    const QString tail = text.right(2);
    if (tail.isEmpty())
        return 0;
    bool ok = false;
    const int value = tail.toInt(&ok, 16);
    return ok ? value : 0;
}

QString CameraRollViewController::spokenLength(double seconds)
{
    // Rounding comes before the split, so 59.6 seconds becomes 60 and reads as one minute instead
    // of sixty seconds. Negative lengths count as 0.
    const qint64 total = qint64(std::llround(std::max(0.0, seconds)));
    QStringList parts;
    if (total / 3600)
        parts << PelloraUI::inflected(total / 3600, QStringLiteral("hour"));
    if (total % 3600 / 60)
        parts << PelloraUI::inflected(total % 3600 / 60, QStringLiteral("minute"));
    // Zero parts are left out, except that seconds remain when nothing else was added: 3600 gives
    // just the hour, 3725 gives 1 hour, 2 minutes and 5 seconds, and 0 gives zero seconds.
    if (total % 60 || parts.isEmpty())
        parts << PelloraUI::inflected(total % 60, QStringLiteral("second"));
    return QObject::tr("Video, %1").arg(parts.join(QStringLiteral(", ")));
}

CameraRollViewController::CameraRollViewController(std::shared_ptr<CameraRollViewModel> viewModel,
                                                   std::shared_ptr<CameraRollLibrary> library,
                                                   YDDesignSystem::ComponentTheme theme,
                                                   runtime::Publisher<std::monostate> active)
    : viewModel_(std::move(viewModel)), library_(std::move(library)), theme_(std::move(theme)), active_(std::move(active))
{
    // These views are made without a parent. viewDidLoad() gives each of them one, and until then
    // the destructor is responsible for them.
    header_ = new ui::View;
    headerRule_ = new ui::View;
    footer_ = new ui::View;
    footerRule_ = new ui::View;
    body_ = new ui::View;
    status_ = new PelloraUI::PelloraStateView(theme_);
    titlePill_ = new PelloraUI::PelloraTitlePill(theme_);
    multiple_ = new PelloraUI::PelloraCheckToggle(theme_, QObject::tr("Select multiple"));
}

CameraRollViewController::~CameraRollViewController()
{
    // Running thumbnail loads are cancelled first, as their results have no screen left to go to.
    for (auto& load : loads_)
        load.cancel();
    // Covers a screen destroyed before its view was loaded. Once viewDidLoad() has run, each of
    // these widgets has a parent that deletes it, and deleting it here as well would take it from
    // under that parent.
    for (QWidget* widget : {static_cast<QWidget*>(header_.data()), static_cast<QWidget*>(headerRule_.data()),
                            static_cast<QWidget*>(footer_.data()), static_cast<QWidget*>(footerRule_.data()),
                            static_cast<QWidget*>(body_.data()), static_cast<QWidget*>(status_.data()),
                            static_cast<QWidget*>(titlePill_.data()), static_cast<QWidget*>(multiple_.data())})
        if (widget && !widget->parent())
            delete widget;
}

bool CameraRollViewController::showsStatus() const
{
    // Reads the hidden flag instead of isVisible(), so the answer does not depend on whether the
    // screen itself is showing.
    return status_ && !status_->isHidden();
}

double CameraRollViewController::nextWidth() const
{
    return nextButton_ ? nextButton_->width() : 0;
}

void CameraRollViewController::viewDidLoad()
{
    // The root: header on top, body below it, the footer over the body's bottom.
    auto* root = new ui::LayoutCallbackView;
    root->setAccessibilityIdentifier(QStringLiteral("cameraRoll.screen"));
    setView(root);
    titlePill_->addAction(ui::ControlEvent::primaryActionTriggered, ui::guarded(this, [this] {
        viewModel_->toggleAlbums();
    }));
    multiple_->addAction(ui::ControlEvent::primaryActionTriggered, ui::guarded(this, [this] {
        viewModel_->toggleMultiple();
    }));
    closeButton_ = new PelloraUI::PelloraIconButton(theme_, PelloraUI::PelloraIconButton::Style::plain,
                                                    PelloraUI::PelloraSymbol::close, QObject::tr("Close"), ui::guarded(this, [this] {
                                                        viewModel_->router->close();
                                                    }));
    manageButton_ = new PelloraUI::PelloraButton(theme_, QObject::tr("Manage"), std::nullopt,
                                                 PelloraUI::PelloraButton::Treatment::text,
                                                 PelloraUI::PelloraButton::Size::small, ui::guarded(this, [this] {
                                                     viewModel_->router->manageSharedVideos();
                                                 }));
    nextButton_ = new PelloraUI::PelloraButton(theme_, QObject::tr("Next"), std::nullopt,
                                               PelloraUI::PelloraButton::Treatment::primary,
                                               PelloraUI::PelloraButton::Size::regular, ui::guarded(this, [this] {
                                                   // Sends the picks of the model's current state, not
                                                   // a list captured when the button was made.
                                                   viewModel_->send(viewModel_->state().picks);
                                               }));
    setDefaultButton(nextButton_);
    previewButton_ = new PelloraUI::PelloraButton(theme_, QObject::tr("Preview"), PelloraUI::PelloraSymbol::play,
                                                  PelloraUI::PelloraButton::Treatment::secondary,
                                                  PelloraUI::PelloraButton::Size::regular, ui::guarded(this, [this] {
                                                      viewModel_->previewPicks();
                                                  }));
    nextButton_->setAccessibilityIdentifier(QStringLiteral("cameraRoll.next"));
    previewButton_->setAccessibilityIdentifier(QStringLiteral("cameraRoll.preview"));
    // The spoken label is set apart from the title because layoutScreen() may blank the title in a
    // narrow footer.
    previewButton_->setAccessibilityLabel(QObject::tr("Preview"));

    // The view tree: body then header; in the body the status, the grid, the footer and
    // the album list over both.
    body_->setParent(root);
    header_->setParent(root);
    // Qt stacks siblings in the order they are parented, the latest on top. Moving these lines
    // changes what covers what: with the footer parented last, it would lie over the open album
    // list.
    status_->setParent(body_);
    grid_ = new ui::CollectionView(body_);
    footer_->setParent(body_);
    albumList_ = new ui::CollectionView(body_);
    albumList_->setHidden(true);
    for (QWidget* part : {static_cast<QWidget*>(closeButton_.data()), static_cast<QWidget*>(titlePill_.data()),
                          static_cast<QWidget*>(manageButton_.data()), static_cast<QWidget*>(headerRule_.data())})
        part->setParent(header_);
    for (QWidget* part : {static_cast<QWidget*>(multiple_.data()), static_cast<QWidget*>(previewButton_.data()),
                          static_cast<QWidget*>(nextButton_.data()), static_cast<QWidget*>(footerRule_.data())})
        part->setParent(footer_);
    status_->setHidden(true);
    subscriptions_.push_back(theme_.bindToView<ui::View>(root, ui::guarded(this, [this](ui::View* view, const YDDesignSystem::ThemeState& state) {
        for (ui::View* surface : {view, header_.data(), footer_.data(), static_cast<ui::View*>(albumList_.data())})
            if (surface)
                surface->setBackgroundColor(state.colors.background);
        headerRule_->setBackgroundColor(state.colors.borderSubtle);
        footerRule_->setBackgroundColor(state.colors.borderSubtle);
    })));


    grid_->registerCell(videoReuse, {[this, alive = ui::watch(this)] {
                                         auto* cell = new VideoCell;
                                         // Wired once per cell instead of once per video, since
                                         // the cell passes the id it is showing at that moment.
                                         cell->left = ui::guarded(alive, [this](const QString& id) {
                                             cellLeft(id);
                                         });
                                         return cell;
                                     },
                                     ui::guarded(this, [this](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString& id) {
                                         configureVideo(cell, id);
                                     })});
    albumList_->registerCell(albumReuse, {[] { return new PelloraUI::PelloraRollAlbumCell; },
                                          ui::guarded(this, [this](ui::CollectionViewCell& cell, const ui::IndexPath&, const QString& item) {
                                              configureAlbum(cell, item);
                                          })});
    subscriptions_.push_back(grid_->selections().sink(ui::guarded(this, [this](const ui::IndexPath& path) {
        const QString id = grid_->itemIdentifier(path);
        // A path with no item behind it ends here, before the haptic, so the user feels a pick
        // only when a video was really tapped.
        if (id.isEmpty())
            return;
        PelloraUI::PelloraHaptics::shared().play(PelloraUI::PelloraHaptic::pick);
        viewModel_->tap(id);
    })));
    // The row number is used directly as an index into shown_.albums, so it is checked against the
    // list as it stands at the time of the tap.
    subscriptions_.push_back(albumList_->selections().sink([this, alive = ui::watch(this)](const ui::IndexPath& path) {
        if (!alive || path.item < 0 || std::size_t(path.item) >= shown_.albums.size())
            return;
        viewModel_->choose(shown_.albums[std::size_t(path.item)]);
        // The top of the grid is at minus the top inset, not at 0: with an inset of 10 the offset
        // must be -10. Without this a new album would open at the old album's scroll position.
        grid_->setContentOffset(QPointF(0, -grid_->adjustedContentInset().top));
    }));
    new ui::PanGestureRecognizer(header_, ui::guarded(this, [this](ui::GestureRecognizer& gesture) {
        pulled(gesture);
    }));
    root->onLayout = ui::guarded(this, [this] {
        layoutScreen();
    });

    // render() touches the buttons, the grid and the album list, so this subscription has to come
    // after all of them exist.
    subscriptions_.push_back(viewModel_->statePublisher().receiveOnMain().sink(ui::guarded(this, [this](const CameraRollState& state) {
        render(state);
    })));
    // Asks for access only if that was never done, then reloads whatever the answer was, so a
    // refusal reaches the state too. The library and the model are held strongly across the wait;
    // the screen is only watched, and if it has gone the reload is skipped.
    runtime::spawnOnMain([alive = ui::watch(this), library = library_, model = viewModel_]() -> runtime::Task<void> {
        if (library->access() == RollAccess::notAsked)
            co_await library->requestAccess();
        if (alive)
            model->reload();
    });
    // Library changes made outside the screen, such as access granted in Settings, can show up
    // through this reload without the screen being reopened.
    subscriptions_.push_back(active_.receiveOnMain().sink(ui::guarded(this, [this](std::monostate) {
        viewModel_->reload();
    })));
}

bool CameraRollViewController::accessibilityPerformEscape()
{
    // Escape closes an open album list and leaves the screen itself open. It reports true in both
    // cases.
    if (shown_.showsAlbums)
        viewModel_->toggleAlbums();
    return true;
}

void CameraRollViewController::render(const CameraRollState& state)
{
    // The old state is saved before shown_ is replaced, because update() compares the two. shown_
    // must be new before update() runs, since the cells it redraws read their picks and albums
    // from there.
    const CameraRollState previous = shown_;
    shown_ = state;
    titlePill_->setTitle(state.album ? state.album->name : QObject::tr("Recents"));
    titlePill_->setOpen(state.showsAlbums);
    multiple_->setOn(state.selectsMultiple);
    nextButton_->setTitle(state.nextTitle());
    nextButton_->setEnabled(!state.picks.empty());
    nextButton_->setHidden(!state.selectsMultiple);
    // Preview needs something to play. In multiple mode with no picks, Next stands alone, wide and
    // disabled; the first pick enables it, brings in Preview and takes Next back to its natural
    // width.
    previewButton_->setHidden(!(state.selectsMultiple && !state.picks.empty()));
    nextWide_ = previewButton_->isHidden();
    manageButton_->setHidden(state.access != RollAccess::limited);
    showAccess(state);
    update(state, previous);
    // Only a change starts the slide. States that arrive for other reasons, such as a new pick,
    // would otherwise restart it. The covered grid and footer are also hidden from assistive tools
    // while the list is open.
    if (state.showsAlbums != previous.showsAlbums) {
        showAlbums(state.showsAlbums);
        grid_->setAccessibilityElementsHidden(state.showsAlbums);
        footer_->setAccessibilityElementsHidden(state.showsAlbums);
    }
    // New titles and newly shown buttons change the widths, so the frames are worked out again
    // here.
    layoutScreen();
}

void CameraRollViewController::showAccess(const CameraRollState& state)
{
    using State = PelloraUI::PelloraStateView::State;
    // The status view covers two situations, no access and nothing to show. Before access has been
    // asked for it stays hidden, so no message stands behind the system's question.
    switch (state.access) {
    case RollAccess::notAsked:
        status_->setHidden(true);
        return;
    case RollAccess::denied: {
        status_->setState(State::empty(PelloraUI::PelloraSymbol::photos, QObject::tr("Let Tovo AI see your videos"),
                                       QObject::tr("Turn on Photos access in Settings to pick videos here."),
                                       PelloraUI::PelloraAction{QObject::tr("Open Settings"), ui::guarded(this, [this] {
                                                                    viewModel_->router->openSettings();
                                                                })}));
        status_->setHidden(false);
        return;
    }
    case RollAccess::limited:
    case RollAccess::full:
        // Limited and full access differ only in the hint for an empty list: with limited access
        // the videos may exist but not be shared, so the text points to the Manage button.
        if (!state.videos.empty()) {
            status_->setHidden(true);
            return;
        }
        status_->setState(State::empty(PelloraUI::PelloraSymbol::importVideo, QObject::tr("No videos here"),
                                       state.access == RollAccess::limited
                                           ? QObject::tr("Tap Manage to share more videos with Tovo AI.")
                                           : QObject::tr("Videos you film or save show here.")));
        status_->setHidden(false);
        return;
    }
}

void CameraRollViewController::update(const CameraRollState& state, const CameraRollState& previous)
{
    // At most one of the three branches runs, the widest change first: a new list rebuilds the
    // grid, changed picks redraw the affected tiles, and a switch of mode redraws every listed
    // tile.
    if (!sameVideos(state.videos, previous.videos)) {
        lengths_.clear();
        std::vector<QString> ids;
        for (const auto& video : state.videos)
            if (!lengths_.contains(video.id)) {
                // Doubles as the filter for repeated ids: only the first video with an id is
                // listed, so the snapshot gets each identifier once.
                lengths_.insert(video.id, video.duration);
                ids.push_back(video.id);
            }
        ui::CollectionSnapshot snapshot;
        snapshot.appendSection(QStringLiteral("videos"), ui::CollectionLayout::grid(3, 2, tilePoints.height()));
        snapshot.appendItems(ids);
        grid_->apply(snapshot, false);
    } else if (state.selectsMultiple == previous.selectsMultiple && !(state.picks == previous.picks)) {
        // Tiles from both the old and the new picks are redrawn, because removing one renumbers
        // those after it. With A, B and C picked, dropping A opens A and turns B into 1 and C into
        // 2; the search through changed keeps each id to one entry.
        ui::CollectionSnapshot snapshot = grid_->snapshot();
        std::vector<QString> changed;
        for (const auto* list : {&previous.picks, &state.picks})
            for (const auto& pick : *list)
                if (snapshot.contains(pick.id) && std::find(changed.begin(), changed.end(), pick.id) == changed.end())
                    changed.push_back(pick.id);
        if (!changed.empty()) {
            snapshot.reconfigureItems(changed);
            grid_->apply(snapshot, false);
        }
    } else if (state.selectsMultiple != previous.selectsMultiple) {
        // Switching modes adds or removes the mark on every tile, picked or not, so this branch
        // also covers picks that changed in the same step.
        ui::CollectionSnapshot snapshot = grid_->snapshot();
        std::vector<QString> all;
        for (const auto& video : state.videos)
            if (snapshot.contains(video.id))
                all.push_back(video.id);
        snapshot.reconfigureItems(all);
        grid_->apply(snapshot, false);
    }
    if (!(state.albums == previous.albums)) {
        ui::CollectionSnapshot snapshot;
        snapshot.appendSection(QStringLiteral("albums"), ui::CollectionLayout::list(0, 72));
        std::vector<QString> items;
        for (std::size_t n = 0; n < state.albums.size(); ++n)
            items.push_back(albumItem(n));
        snapshot.appendItems(items);
        albumList_->apply(snapshot, false);
    }
}

std::optional<QImage> CameraRollViewController::picture(const QString& id) const
{
    // No value means that the picture has not arrived or has been dropped from the cache; callers
    // then draw an empty image over the tone.
    const auto found = pictures_.constFind(id);
    return found == pictures_.cend() ? std::nullopt : std::optional<QImage>(*found);
}

void CameraRollViewController::configureVideo(ui::CollectionViewCell& cell, const QString& id)
{
    // An id without a length is not in the current list, so the cell is left as it is.
    const auto length = lengths_.constFind(id);
    if (length == lengths_.cend())
        return;
    // A tile has three looks: no mark in single mode, an open mark in multiple mode, or its place
    // in the picks counted from 1. With picks A then B, B shows 2 and an unpicked C shows the open
    // mark.
    PelloraRollVideo::Pick pick = PelloraRollVideo::Pick::single();
    if (shown_.selectsMultiple) {
        const auto at = std::find_if(shown_.picks.begin(), shown_.picks.end(), [&](const RollVideo& v) { return v.id == id; });
        pick = at == shown_.picks.end() ? PelloraRollVideo::Pick::open()
                                        : PelloraRollVideo::Pick::picked(int(at - shown_.picks.begin()) + 1);
    }
    // The cast relies on grid_ registering VideoCell as its only cell type.
    auto& tile = static_cast<VideoCell&>(cell);
    // Must be set for every video, as prepareForReuse() uses it to name the load to stop.
    tile.shows = id;
    tile.setAccessibilityIdentifier(QStringLiteral("cameraRoll.video.") + id);
    tile.setAccessibilityCustomActions({ui::AccessibilityCustomAction{QObject::tr("Preview"), [this, alive = ui::watch(this), id] {
                                                                          if (alive)
                                                                              viewModel_->preview(id);
                                                                          return true;
                                                                      }}});
    tile.configure(PelloraRollVideo{picture(id).value_or(QImage()), tone(id), durationText(*length), spokenLength(*length), pick},
                   theme_);
    // The tile is drawn first with whatever is cached. When the picture arrives the tile is
    // configured again, and this call then returns at once because the cache has it.
    loadPicture(id);
}

void CameraRollViewController::configureAlbum(ui::CollectionViewCell& cell, const QString& item)
{
    // Undoes albumItem(): "album:2" becomes 2. An index beyond the current list leaves the cell
    // alone.
    const std::size_t index = item.mid(int(QStringLiteral("album:").size())).toULongLong();
    if (index >= shown_.albums.size())
        return;
    const RollAlbum& album = shown_.albums[index];
    const QImage poster = album.newest ? picture(*album.newest).value_or(QImage()) : QImage();
    // The tone comes from the newest video's id, so the cover's placeholder matches that video's
    // tile in the grid. An album without a newest video takes its tone from its name and loads
    // nothing.
    static_cast<PelloraUI::PelloraRollAlbumCell&>(cell).configure(album.name, QLocale().toString(album.count), poster,
                                                                  tone(album.newest.value_or(album.name)), theme_);
    if (album.newest)
        loadPicture(*album.newest);
}

void CameraRollViewController::loadPicture(const QString& id)
{
    // Cells are configured often, so an id that is cached or already loading does not start a
    // second load.
    if (pictures_.contains(id) || loads_.contains(id))
        return;
    const double scale = view()->devicePixelRatioF();
    // Thumbnails are requested in device pixels: a side of 100 points on a display with ratio 1.5
    // asks for 150.
    const int width = int(std::round(tilePoints.width() * scale));
    const int height = int(std::round(tilePoints.height() * scale));
    auto task = runtime::spawnOnMain([this, alive = ui::watch(this), library = library_, id, width, height]() -> runtime::Task<void> {
        const auto image = co_await library->thumbnail(id, width, height);
        // The screen may have closed during the wait, so this test comes before any member is
        // touched.
        if (!alive)
            co_return;
        // Has to come before the removal below. cellLeft() has already taken a cancelled load out
        // of loads_, and a newer load may stand under the same id; removing that one would leave
        // it running but impossible to cancel.
        runtime::checkCancellation();
        loads_.remove(id);
        // A failed load caches nothing and is no longer listed, so the next time the tile is
        // configured it tries again.
        if (!image)
            co_return;
        pictures_.insert(id, *image);
        pictureOrder_.push_back(id);
        // The cache drops the picture that was loaded first, not the one used least recently.
        // pictureOrder_ must gain and lose the same ids as pictures_, or the limit would stop
        // matching what is held.
        while (int(pictureOrder_.size()) > pictureLimit) {
            pictures_.remove(pictureOrder_.front());
            pictureOrder_.pop_front();
        }
        pictureArrived(id);
    });
    // Listed so that repeated requests are recognised and cellLeft() or the destructor can cancel
    // it.
    loads_.insert(id, task);
}

void CameraRollViewController::pictureArrived(const QString& id)
{
    ui::CollectionSnapshot videos = grid_->snapshot();
    // The album may have changed while the picture loaded, so the id is looked up again before its
    // tile is redrawn.
    if (lengths_.contains(id) && videos.contains(id)) {
        videos.reconfigureItems({id});
        grid_->apply(videos, false);
    }
    // Several albums can have the same newest video, for instance a general one and a named one,
    // so all matching covers are redrawn together.
    std::vector<QString> albums;
    for (std::size_t n = 0; n < shown_.albums.size(); ++n)
        if (shown_.albums[n].newest == id)
            albums.push_back(albumItem(n));
    if (!albums.empty()) {
        ui::CollectionSnapshot list = albumList_->snapshot();
        list.reconfigureItems(albums);
        albumList_->apply(list, false);
    }
}

// take() removes the entry as it reads it, which lets loadPicture() start afresh later. A default
// handle means that nothing was loading for this id.
void CameraRollViewController::cellLeft(const QString& id)
{
    // A tile scrolled away stops fetching; it asks again when it shows.
    if (auto load = loads_.take(id); load != runtime::TaskHandle<void>())
        load.cancel();
}

void CameraRollViewController::showAlbums(bool shows)
{
    // Opening starts from a known place: visible, a full height above the body and scrolled to the
    // top. Closing starts from wherever the list is.
    if (shows) {
        albumList_->setHidden(false);
        albumShift_.set(1.0);
        albumList_->setContentOffset(QPointF(0, 0));
    }
    // Checks the state when the slide ends, not when it began. If the user reopens the list while
    // it is closing, the finished closing must not hide it.
    const auto settle = [this, alive = ui::watch(this)] {
        if (alive && !shown_.showsAlbums)
            albumList_->setHidden(true);
    };
    QWidget* root = viewIfLoaded();
    // The slide is animated only on a visible screen and when motion is not reduced. Otherwise the
    // shift jumps to its end value and settle() is called directly, so both ways end in the same
    // state.
    if (root && root->isVisible() && !PelloraUI::PelloraMotion::isReduced()) {
        PelloraUI::PelloraMotion::spring(albumShift_, shows ? 0.0 : 1.0, shows ? 0.42 : 0.26, shows ? 0.92 : 1.0, settle,
                                         QStringLiteral("cameraRoll.albums"));
        return;
    }
    albumShift_.set(shows ? 0.0 : 1.0);
    settle();
}

void CameraRollViewController::placeAlbumList()
{
    if (!albumList_ || !body_)
        return;
    const double height = body_->height();
    // Shift 0 puts the list in place and 1 puts it just above the body. At 0.25 in a body 600
    // high, its top is at -150.
    ui::setFrame(albumList_, QRectF(0, -albumShift_.value() * height, body_->width(), height));
}

void CameraRollViewController::pulled(ui::GestureRecognizer& gesture)
{
    auto& pan = static_cast<ui::PanGestureRecognizer&>(gesture);
    // Upward movement counts as 0, so the header can only be pulled down.
    const double pull = std::max(0.0, pan.translation().y());
    using State = ui::GestureRecognizer::State;
    switch (pan.state()) {
    case State::changed:
        pull_.set(pull);
        return;
    case State::ended:
        // A long or quick pull leaves the screen where the finger left it.
        if (pull > 120 || pan.velocity().y() > 900)
            return;
        [[fallthrough]];
    // A finished pull that was short and slow joins these cases and springs back: 90 points at a
    // speed of 500 returns, while 130 points at any speed does not reach this line.
    case State::began:
    case State::cancelled:
    case State::failed:
        PelloraUI::PelloraMotion::spring(pull_, 0.0, 0.35, 0.9);
        return;
    case State::possible:
        return;
    }
}

void CameraRollViewController::layoutScreen()
{
    QWidget* root = viewIfLoaded();
    // A state can be rendered or a layout asked for only once there is a view to measure; without
    // one there is nothing to place.
    if (!root)
        return;
    const double w = root->width();
    const double h = root->height();
    // One device pixel in points: 0.5 at ratio 2. The lower bound of 1 keeps a ratio of 0 from
    // dividing by zero.
    const double hairline = 1.0 / std::max(1.0, root->devicePixelRatioF());
    ui::setFrame(header_, QRectF(0, 0, w, headerHeight));
    ui::setFrame(headerRule_, QRectF(0, headerHeight - hairline, w, hairline));
    const QSizeF close = closeButton_->sizeThatFits(QSizeF(44, 44));
    ui::setFrame(closeButton_, QRectF(kRollCloseInset, (headerHeight - close.height()) / 2, close.width(), close.height()));
    const QSizeF manage = manageButton_->sizeThatFits(QSizeF(-1, -1));
    // A hidden Manage button takes no room, so the title may then use the width up to the edge.
    const double manageLeft = manageButton_->isHidden() ? w : w - kRollTrailingInset - manage.width();
    ui::setFrame(manageButton_, QRectF(w - kRollTrailingInset - manage.width(), (headerHeight - manage.height()) / 2,
                                       manage.width(), manage.height()));
    const QSizeF pill = titlePill_->sizeThatFits(QSizeF(-1, -1));
    // The title is centred unless that would run into Manage, and the close button's edge has the
    // last word. At width 390 with Manage 80 wide, Manage starts at 294; a title 220 wide would be
    // centred at 85 but moves to 66, which keeps the gap of 8.
    const double pillLeft = std::max(kRollCloseInset + close.width() + kRollGap,
                                     std::min((w - pill.width()) / 2, manageLeft - kRollGap - pill.width()));
    ui::setFrame(titlePill_, QRectF(pillLeft, (headerHeight - pill.height()) / 2, pill.width(), pill.height()));

    const double bodyHeight = std::max(0.0, h - headerHeight);
    ui::setFrame(body_, QRectF(0, headerHeight, w, bodyHeight));
    ui::setFrame(grid_, QRectF(0, 0, w, bodyHeight));
    // The status view ends above the footer so that its content is centred in the part that can be
    // seen.
    ui::setFrame(status_, QRectF(0, 0, w, std::max(0.0, bodyHeight - footerHeight)));
    // Comes after the body's frame is set, since the list takes its size and shift from the body's
    // height.
    placeAlbumList();
    ui::setFrame(footer_, QRectF(0, bodyHeight - footerHeight, w, footerHeight));
    ui::setFrame(footerRule_, QRectF(0, 0, w, hairline));

    // Fit the footer: Preview drops its word when the row would not hold it.
    if (previewButton_->title() == QObject::tr("Preview"))
        previewWordWidth_ = previewButton_->sizeHint().width();
    const double toggleWidth = multiple_->sizeThatFits(QSizeF(-1, -1)).width();
    const double nextNatural = std::max(nextMinimumWidth, double(nextButton_->sizeHint().width()));
    // Uses the width Preview had with its word, remembered while the word was showing. Measuring
    // the blank button instead would make the row seem to fit, bring the word back and flip on
    // every layout. With a toggle of 150, Preview 100 and Next 90, the sum is 394, so a width of
    // 390 drops the word.
    const QString previewTitle = toggleWidth + 54 + previewWordWidth_ + nextNatural > w ? QString() : QObject::tr("Preview");
    if (previewButton_->title() != previewTitle)
        previewButton_->setTitle(previewTitle);

    const QSizeF toggle = multiple_->sizeThatFits(QSizeF(-1, -1));
    ui::setFrame(multiple_, QRectF(18, kRollFooterTop, toggle.width(), toggle.height()));
    // The buttons are centred on the toggle's middle. A toggle 24 high puts the centre at 24, so a
    // button 40 high starts at 4.
    const double centre = kRollFooterTop + toggle.height() / 2;
    const double nextWidth = nextWide_ ? nextWideWidth : nextNatural;
    const double buttonHeight = nextButton_->sizeHint().height();
    ui::setFrame(nextButton_, QRectF(w - kRollTrailingInset - nextWidth, centre - buttonHeight / 2, nextWidth, buttonHeight));
    // Measured after the title has been settled above, so a Preview without its word takes only
    // its narrow width beside Next.
    const double previewWidth = previewButton_->sizeHint().width();
    ui::setFrame(previewButton_, QRectF(w - kRollTrailingInset - nextWidth - kRollGap - previewWidth,
                                        centre - buttonHeight / 2, previewWidth, buttonHeight));

    // The last row of videos scrolls clear of the footer; the album list runs to the bottom.
    auto inset = grid_->contentInset();
    // The insets are written only when the bottom one differs, so later layouts skip this and
    // leave the grid's scrolling alone.
    if (inset.bottom != footerHeight) {
        inset.bottom = footerHeight;
        grid_->setContentInset(inset);
        grid_->setVerticalScrollIndicatorInsets(inset);
        auto listInset = albumList_->contentInset();
        listInset.bottom = 0;
        albumList_->setContentInset(listInset);
    }
}

} // namespace Pellora
