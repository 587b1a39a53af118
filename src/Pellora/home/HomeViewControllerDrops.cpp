// The home screen's drag and drop: lifting videos and folders as in-process HomeItem
// drags, lighting the folder or video a drag would land on, handing the drop to the
// model, and the landing that holds the confirmation until the drop has settled.
#include "Pellora/home/HomeItemDrag.h"
#include "Pellora/home/HomeViewController.h"
#include "Pellora/home/SpringLoading.h"

#include "PelloraUI/lists/PelloraListCell.h"
#include "PelloraUI/tokens/PelloraMetrics.h"
#include "platform/runtime/Executor.h"
#include "platform/ui/AnimatedValue.h"

#include <QApplication>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>

namespace Pellora {

namespace {

using namespace PelloraUI;

// Serves both the flight of the snapshots and the wait in startLanding, so the pictures arrive
// about when the landing counts as settled. In the wait it becomes int(0.35 * 1000) = 350 ms.
constexpr double homeLandingSeconds = 0.35;
constexpr double homeDissolveSeconds = 0.25;
// How small a flying snapshot ends, relative to the folder's symbol.
constexpr double homeLandedScale = 0.08;

// A picture of a cell flying from where it was into a rectangle, fading as it goes when
// it has nowhere to go; or a picture of the collection dissolving away.
class HomeFlyingPicture final : public ui::View {
public:
    // `from` is in the parent's coordinates. It stays the fixed start that step() measures the
    // flight from.
    HomeFlyingPicture(QPixmap picture, QRectF from, QWidget* parent) : ui::View(parent), picture_(std::move(picture)), from_(from)
    {
        // Clicks and drags must reach the screen below while the picture covers part of it.
        setUserInteractionEnabled(false);
        ui::setFrame(this, from_);
    }

    // Moves the centre onto `to`'s and scales by `scale`; without `to`, fades to clear.
    void fly(std::optional<QPointF> to, double scale, double seconds, std::function<void()> done)
    {
        // Target and scale are stored before the animation starts, because step() reads both
        // whenever the progress changes.
        to_ = to;
        scale_ = scale;
        PelloraMotion::animate(
            progress_, 1.0, seconds,
            [done = std::move(done)](bool) {
                if (done)
                    done();
            },
            QStringLiteral("home.fly"));
    }
    // Fades out over `seconds`, also under Reduce Motion (a dissolve is not motion).
    void dissolve(double seconds, std::function<void()> done)
    {
        // step() tests this flag first, so a dissolve changes the alpha alone and leaves the frame
        // where it is.
        fades_ = true;
        progress_.animateTo(1.0, ui::Animation::easeOut(seconds, QStringLiteral("home.dissolve")), [done = std::move(done)](bool) {
            if (done)
                done();
        });
    }

protected:
    void draw(QPainter& painter) override { painter.drawPixmap(rect(), picture_); }

private:
    void step()
    {
        // Progress runs from 0 at the start to 1 at the end.
        const double t = progress_.value();
        if (fades_ || !to_) {
            setAlpha(1.0 - t);
            return;
        }
        // Goes from full size to scale_. With scale_ 0.1 and t 0.5 the factor is 1 - 0.9 * 0.5 =
        // 0.55, so a picture 200 wide is drawn 110 wide.
        const double scale = 1.0 + (scale_ - 1.0) * t;
        // Centre and size are worked out from from_ and not from the current frame, so steps do
        // not build on each other and skipped ones do no harm.
        const QPointF centre = from_.center() + (*to_ - from_.center()) * t;
        const QSizeF size = from_.size() * scale;
        ui::setFrame(this, QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size));
    }

    QPixmap picture_;
    QRectF from_;
    std::optional<QPointF> to_;
    double scale_ = 1;
    bool fades_ = false;
    // Declared last on purpose or not, the order matters: members are destroyed in reverse, so the
    // animation goes before the fields that step() reads.
    ui::AnimatedValue<double> progress_{0.0, [this] { step(); }};
};

} // namespace

// Lists what a drag begun on `item` takes along, leaving out what `carried` already holds. With
// picks a, b, c a drag on b gives b, a, c; if a is already carried it gives b, c.
std::vector<HomeItem> HomeViewController::dragItems(const HomeItem& item, const std::vector<HomeItem>& carried) const
{
    // Other kinds of row cannot be lifted. The empty list tells dragEvent to start no drag.
    if (item.kind != HomeItem::Kind::folder && item.kind != HomeItem::Kind::video)
        return {};
    std::vector<HomeItem> items{item};
    const auto& picked = viewModel_->state().picked;
    // A picked video carries every pick along, itself first.
    if (item.kind == HomeItem::Kind::video && picked && std::find(picked->begin(), picked->end(), item.id) != picked->end())
        for (const QString& other : *picked)
            if (other != item.id)
                items.push_back(HomeItem::video(other));
    // The lifted item itself may be removed here too, so the result can be empty even for a video
    // or folder.
    std::erase_if(items, [&](const HomeItem& each) { return std::find(carried.begin(), carried.end(), each) != carried.end(); });
    return items;
}

// Pictures the cell that is on screen now. Without a cell for the item the result is a null
// pixmap; a cell that is PelloraLiftable is cut to its lift path, another is used whole.
QPixmap HomeViewController::dragPreview(const HomeItem& item) const
{
    const auto path = collection_->indexPath(itemId(item));
    auto* cell = path ? collection_->cellForItem(*path) : nullptr;
    if (!cell)
        return {};
    const QPixmap picture = cell->grab();
    const auto* liftable = dynamic_cast<const PelloraLiftable*>(cell);
    if (!liftable)
        return picture;
    QPixmap clipped(picture.size());
    // QPixmap::size() counts device pixels while the clip path and painter work in logical units.
    // At ratio 2 a 100 by 50 cell gives 200 by 100 pixels; without this ratio the picture would
    // fill just the top left quarter.
    clipped.setDevicePixelRatio(picture.devicePixelRatio());
    // A new pixmap starts with undefined contents, which would show outside the lift path.
    clipped.fill(Qt::transparent);
    QPainter painter(&clipped);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(liftable->liftPath());
    painter.drawPixmap(0, 0, picture);
    return clipped;
}

// Decides whether `over` can take the items by asking the view model for a plan. Hovering and
// dropping both come through here, so the row that lights up and the row that accepts follow the
// same rule.
std::optional<HomeItem> HomeViewController::dropTarget(const std::vector<HomeItem>& items,
                                                       const std::optional<HomeItem>& over) const
{
    if (!over || items.empty())
        return std::nullopt;
    if (over->kind == HomeItem::Kind::folder && viewModel_->planFolderDrop(items, over->id))
        return over;
    if (over->kind == HomeItem::Kind::video && viewModel_->planVideoDrop(items, over->id))
        return over;
    return std::nullopt;
}

void HomeViewController::setLitTarget(const std::optional<HomeItem>& target)
{
    // Drag moves arrive in quick succession; those that stay on one row must not reconfigure cells
    // each time.
    if (target == litTarget_)
        return;
    // Both the row losing the light and the row gaining it need a redraw, so up to two items are
    // collected before litTarget_ is overwritten.
    std::vector<HomeItem> touched;
    if (litTarget_)
        touched.push_back(*litTarget_);
    if (target)
        touched.push_back(*target);
    litTarget_ = target;
    reconfigure(std::move(touched));
}

// Restarts the wait that opens a folder held under a drag. A wait already running is cancelled
// first, so moving from folder A to folder B gives B the full time, and passing nullopt just stops
// it.
void HomeViewController::springLoad(const std::optional<HomeItem>& target)
{
    if (springWait_) {
        springWait_->cancel();
        springWait_.reset();
    }
    // Only a lit folder springs open: one that takes what is dragged over it.
    if (!target || target->kind != HomeItem::Kind::folder)
        return;
    const ui::OwnerWatch alive = life_.watch();
    // The callback must recognise its own timer, which exists only once schedule() has returned.
    // This shared slot is filled afterwards, and its weak pointer does not keep the timer alive.
    auto fired = std::make_shared<std::weak_ptr<runtime::ClockTimer>>();
    const HomeItem folder = *target;
    // The same wait as the sidebar's folder rows.
    const auto wait = std::chrono::milliseconds(int(springLoadSeconds * 1000));
    springWait_ = clock_->schedule(clock_->now() + wait, [this, alive, fired, folder] {
        // The work hops to the main executor, and the wait may be cancelled or replaced in
        // between. Hence the checks below: the screen still lives, this timer is still the current
        // one, and the folder is still lit.
        runtime::mainExecutor()->enqueue([this, alive, fired, folder] {
            if (!alive || !springWait_ || fired->lock() != springWait_ || litTarget_ != folder)
                return;
            // Cleared before the folder opens, so that nothing run by the opening sees a wait
            // still pending.
            springWait_.reset();
            openListedFolder(folder.id);
        });
    });
    *fired = springWait_;
}

// Follows one press through to a drag and handles drags coming over the collection. The result
// says whether the event is used up here; false leaves it to its usual handling.
bool HomeViewController::dragEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A new press clears what an earlier drag left behind, in case its release did not come
        // through here. Otherwise the release of this click would be swallowed.
        swallowRelease_ = false;
        pressAt_.reset();
        pressed_.reset();
        if (mouse->button() == Qt::LeftButton) {
            pressAt_ = mouse->position();
            pressed_ = itemAt(mouse->position());
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Small movements still count as a click. With a start distance of 10, a move of (6, 3)
        // sums to 9 and does nothing, while (7, 3) sums to 10 and lifts the item.
        if (!pressAt_ || !pressed_ || !(mouse->buttons() & Qt::LeftButton)
            || (mouse->position() - *pressAt_).manhattanLength() < QApplication::startDragDistance())
            return false;
        // Emptied at once, so one press tries to start a drag at most once, even when there turns
        // out to be nothing to carry.
        const HomeItem lifted = *std::exchange(pressed_, std::nullopt);
        const auto items = dragItems(lifted);
        pressAt_.reset();
        if (items.empty() || !startDrag)
            return false;
        // The preview is stored before startDrag runs, because startDrag is handed nothing but the
        // mime data.
        lifted_ = dragPreview(lifted);
        // A drag that returns before its button is up leaves the release to come here.
        swallowRelease_ = true;
        startDrag(HomeItemDrag::mimeData(items));
        return true;
    }
    case QEvent::MouseButtonRelease:
        pressAt_.reset();
        pressed_.reset();
        // The press that began a drag opens nothing when it ends.
        return std::exchange(swallowRelease_, false);
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so this one cast is right for both event
        // types.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const auto items = HomeItemDrag::items(drag->mimeData());
        if (!items) {
            // Files from outside belong to the window's intake.
            drag->ignore();
            return false;
        }
        // Between rows there is no item under the pointer, so no target.
        const auto target = dropTarget(*items, itemAt(drag->position()));
        // Must come before setLitTarget, which overwrites the target compared here. Restarting on
        // a change alone lets the wait run out while the pointer rests or moves within one folder.
        if (target != litTarget_)
            springLoad(target);
        setLitTarget(target);
        if (target) {
            drag->setDropAction(Qt::MoveAction);
            drag->accept();
        } else if (event->type() == QEvent::DragEnter) {
            // Stay in the drag so that later moves onto a target count.
            drag->setDropAction(Qt::IgnoreAction);
            drag->accept();
        } else {
            drag->ignore();
        }
        return true;
    }
    case QEvent::DragLeave:
        springLoad(std::nullopt);
        setLitTarget(std::nullopt);
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        // The pending spring is stopped first, whatever becomes of the drop, so the folder does
        // not open by itself afterwards.
        springLoad(std::nullopt);
        const auto items = HomeItemDrag::items(drop->mimeData());
        if (!items) {
            drop->ignore();
            return false;
        }
        // Worked out afresh from the drop's own position and the model as it is now, not taken
        // from litTarget_.
        const auto target = dropTarget(*items, itemAt(drop->position()));
        // During a landing that is still settling, the light is left as it is.
        if (!target) {
            // The library changed under the drag: nothing lands, the highlight goes.
            if (!landing_)
                setLitTarget(std::nullopt);
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::MoveAction);
        drop->accept();
        if (target->kind == HomeItem::Kind::folder)
            dropIntoFolder(*items, target->id);
        else
            dropOntoVideo(*items, target->id);
        return true;
    }
    default:
        return false;
    }
}

// Moves the items into an existing folder and starts the landing. The earlier landing ends first,
// since there is room for one in landing_, and the light is set before the model is asked to move
// anything.
void HomeViewController::dropIntoFolder(const std::vector<HomeItem>& items, const QString& folderId)
{
    endLanding();
    // The folder as the screen showed it before the move, kept with the landing. It stays empty
    // when the folder is not on the shown state.
    std::optional<HomeViewModel::FolderItem> before;
    if (shown_)
        for (const auto& folder : shown_->folders)
            if (folder.folder.id == folderId)
                before = folder;
    // Lit again: ending an earlier landing on this folder may have put the light out.
    setLitTarget(HomeItem::folder(folderId));
    const auto move = viewModel_->dropIntoFolder(items, folderId);
    // No move means nothing to settle or confirm, so the light goes out and no landing begins.
    if (!move) {
        setLitTarget(std::nullopt);
        return;
    }
    startLanding(Landing{.folderId = folderId, .move = *move, .isNew = false, .before = before});
}

// The folder for the two videos does not exist yet, so no row can stay lit and the landing has to
// wait for the model's callback. The callback may come after the screen is gone, hence the watch.
void HomeViewController::dropOntoVideo(const std::vector<HomeItem>& items, const QString& videoId)
{
    setLitTarget(std::nullopt);
    const ui::OwnerWatch alive = life_.watch();
    viewModel_->dropOntoVideo(items, videoId, [this, alive](MovedToFolder move) {
        if (alive)
            landMadeFolder(move);
    });
}

// Lands a folder that was made by the drop. The order is fixed: picture the moved cells, render
// the new arrangement through startLanding, then fly the pictures to the folder's row.
void HomeViewController::landMadeFolder(const MovedToFolder& move)
{
    if (!move.folderId)
        return;
    endLanding();
    QWidget* root = viewIfLoaded();
    // Taken before startLanding renders, because the moved videos may have no cell after it.
    std::vector<QWidget*> snapshots;
    if (root)
        for (const auto& moved : move.items) {
            if (moved.kind != MovedToFolder::Item::Kind::video)
                continue;
            // Videos scrolled out of sight have no visible cell to picture and are left out of the
            // flight; the move itself covers them all the same.
            const auto path = collection_->indexPath(itemId(HomeItem::video(moved.id)));
            auto* cell = path ? collection_->cellForItem(*path) : nullptr;
            if (!cell || !cell->isVisible())
                continue;
            // The picture becomes a child of the root view, so the cell's corner is mapped into
            // the root's coordinates.
            const QRectF frame(cell->mapTo(root, QPoint(0, 0)), QSizeF(cell->size()));
            auto* picture = new HomeFlyingPicture(cell->grab(), frame, root);
            picture->raise();
            picture->show();
            snapshots.push_back(picture);
        }
    std::optional<HomeViewModel::FolderItem> before;
    for (const auto& folder : viewModel_->state().folders)
        if (folder.folder.id == *move.folderId)
            before = folder;
    startLanding(Landing{.folderId = *move.folderId, .move = move, .isNew = true, .before = before});
    flySnapshots(std::move(snapshots), *move.folderId);
}

// Sends the pictures into the symbol of the folder's row, shrinking as they go. Without a row or a
// leading frame to aim at they fade out in place. Under Reduce Motion they are dropped at once, as
// startLanding shows its dissolve instead.
void HomeViewController::flySnapshots(std::vector<QWidget*> snapshots, const QString& folderId)
{
    if (PelloraMotion::isReduced()) {
        for (QWidget* snapshot : snapshots)
            snapshot->deleteLater();
        return;
    }
    // The folder's row was only just added. Its cell must be laid out now, or there would be no
    // frame to fly to.
    collection_->layoutCellsNow();
    std::optional<QRectF> into;
    if (const auto path = collection_->indexPath(itemId(HomeItem::folder(folderId))))
        if (auto* cell = dynamic_cast<PelloraListCell*>(collection_->cellForItem(*path)))
            if (const auto leading = cell->leadingFrame())
                into = QRectF(cell->mapTo(viewIfLoaded(), leading->topLeft().toPoint()), leading->size());
    auto remaining = std::make_shared<std::size_t>(snapshots.size());
    for (QWidget* snapshot : snapshots) {
        // The cast relies on landMadeFolder, which puts nothing but HomeFlyingPicture objects into
        // the list.
        auto* picture = static_cast<HomeFlyingPicture*>(snapshot);
        const QSizeF size = picture->size();
        std::optional<QPointF> to;
        double scale = 1;
        // The sizes are divisors below, so an empty picture keeps no target and fades.
        if (into && size.width() > 0 && size.height() > 0) {
            // For a symbol of 40 by 40 and a picture of 200 by 100 the fit is min(0.2, 0.4) = 0.2,
            // and times 0.08 gives 0.016: the picture ends 3.2 wide.
            to = into->center();
            scale = std::min(into->width() / size.width(), into->height() / size.height()) * homeLandedScale;
        }
        // The root view owns the picture and may delete it before the flight is over; the guard is
        // then null.
        QPointer<QWidget> guard(picture);
        picture->fly(to, scale, homeLandingSeconds, [guard] {
            if (guard)
                guard->deleteLater();
        });
    }
}

// Shows the new arrangement and starts the wait after which the landing counts as settled. The
// confirmation needs two things in either order: this wait, and the model's notice in
// matchesLanding. Both call finishLanding, and the later one gets through.
void HomeViewController::startLanding(Landing landing)
{
    landing_ = std::move(landing);
    if (PelloraMotion::isReduced() && viewIfLoaded() && collection_->isVisible()) {
        // A dissolve instead of moving cells; the picture lets clicks through.
        auto* picture = new HomeFlyingPicture(collection_->grab(), QRectF(collection_->geometry()), viewIfLoaded());
        picture->raise();
        picture->show();
        render(viewModel_->sharedState(), false);
        QPointer<QWidget> guard(picture);
        picture->dissolve(homeDissolveSeconds, [guard] {
            if (guard)
                guard->deleteLater();
        });
    } else {
        // Cells are animated only where someone can see them; otherwise the new arrangement is put
        // in place directly.
        render(viewModel_->sharedState(), collection_->window() && collection_->isVisible());
    }
    const ui::OwnerWatch alive = life_.watch();
    auto fired = std::make_shared<std::weak_ptr<runtime::ClockTimer>>();
    landingWait_ = clock_->schedule(clock_->now() + std::chrono::milliseconds(int(homeLandingSeconds * 1000)), [this, alive, fired] {
        runtime::mainExecutor()->enqueue([this, alive, fired] {
            // A wait that was ended (or replaced) finishes nothing.
            if (!alive || !landingWait_ || fired->lock() != landingWait_)
                return;
            landingWait_.reset();
            if (landing_)
                landing_->hasLanded = true;
            finishLanding();
        });
    });
    *fired = landingWait_;
}

// Drops the current landing without confirming it, and does nothing when there is none. The wait
// is both cancelled and cleared, so a callback already queued on the main executor finds no
// matching timer.
void HomeViewController::endLanding()
{
    if (!landing_)
        return;
    // Copied out first, because the next line destroys the landing that holds it.
    const QString folderId = landing_->folderId;
    landing_.reset();
    if (landingWait_) {
        landingWait_->cancel();
        landingWait_.reset();
    }
    // A later drag may have lit another row by now, and that light is not this landing's to put
    // out.
    if (litTarget_ == HomeItem::folder(folderId))
        litTarget_.reset();
    reconfigure({HomeItem::folder(folderId)});
}

// Returns quietly until the wait is over and the notice has set `undoable`. After that it ends the
// landing, pops the folder's symbol and shows the toast.
void HomeViewController::finishLanding()
{
    if (!landing_ || !landing_->hasLanded || !landing_->undoable)
        return;
    // endLanding() resets landing_, while the folder, move and undo flag are still needed below.
    const Landing landed = *landing_;
    endLanding();
    if (const auto path = collection_->indexPath(itemId(HomeItem::folder(landed.folderId))))
        if (auto* cell = dynamic_cast<PelloraListCell*>(collection_->cellForItem(*path)))
            cell->popLeading();
    if (landed.isNew)
        showMadeToast(landed.move);
    else
        showMovedToast(landed.move, *landed.undoable);
}

// Lets the landing take a notice about its own move, so the message waits for the animation. True
// means the notice is dealt with here; false leaves it to the caller, as for a notice about
// another move.
bool HomeViewController::matchesLanding(const HomeViewModel::Notice& notice)
{
    if (!landing_ || !notice.move || *notice.move != landing_->move)
        return false;
    using Kind = HomeViewModel::Notice::Kind;
    switch (notice.kind) {
    case Kind::failed:
        return false;
    case Kind::dropFailed:
        // A failed drop does not wait for the animation: the landing ends and the error shows
        // straight away.
        endLanding();
        toaster_->show(notice.message, PelloraToaster::Feel::error, std::nullopt, viewIfLoaded());
        return true;
    case Kind::moved:
        // If the wait is still running, finishLanding does nothing yet, and the timer's callback
        // completes the landing with this stored value.
        landing_->undoable = notice.canUndo;
        finishLanding();
        return true;
    case Kind::made:
        landing_->undoable = true;
        finishLanding();
        return true;
    }
    return false;
}

} // namespace Pellora
