/*
 * Follows a drag over the content widget, previews what it would make, and hands a drop to the
 * intake. The event filter feeds the same update, exit, left and perform calls that other drop
 * views use, and they all work on the one drag in `drag_`. The first sighting starts a background
 * listing; once that is stored, each preview can carry plan numbers for its target. A drop copies
 * the URLs, ends the drag and only then starts the asynchronous intake.
 */
#include "Pellora/intake/MacDropController.h"

#include "Pellora/common/parts/DefaultVideoName.h"
#include "Pellora/intake/DropTargetView.h"
#include "Pellora/intake/DroppedLoads.h"
#include "platform/ui/LifeToken.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QWidget>

namespace Pellora {

namespace {

// The highlight's margins inside the main area, in points.
constexpr int overlayTop = 60;
constexpr int overlaySide = 16;
constexpr int overlayBottom = 16;

// Only so many takes make one video worth an auto edit at once.
constexpr std::size_t maximumAutoEditTakes = 50;

} // namespace

// Qt gives a source only for drags started in this application. The data pointer also serves as
// the drag's identity, which `end` compares without reading through it.
DropSession DropSession::of(const QDropEvent& event)
{
    return {.data = event.mimeData(), .isLocal = event.source() != nullptr};
}

// Only the name, clock and listing get defaults. The intake, library, router and `shown` are used
// without a check, so the caller must set them.
MacDropController::MacDropController(Dependencies dependencies) : dependencies_(std::move(dependencies))
{
    if (!dependencies_.defaultName)
        dependencies_.defaultName = defaultVideoName;
    if (!dependencies_.now)
        dependencies_.now = [] { return QDateTime::currentDateTimeUtc(); };
    if (!dependencies_.listing)
        dependencies_.listing = std::make_shared<LiveFolderListing>();
}

MacDropController::~MacDropController()
{
    if (drag_ && drag_->listing)
        drag_->listing->cancel();
    // The highlight belongs to the content view while shown; otherwise to nobody.
    if (overlay_ && !overlay_->parentWidget())
        delete overlay_.data();
}

void MacDropController::attach(QWidget* content)
{
    content_ = content;
    // Without this Qt sends the widget no drag events, and the filter would have nothing to
    // handle.
    content->setAcceptDrops(true);
    content->installEventFilter(this);
}

DropTarget MacDropController::contentTarget() const
{
    // Read anew at each call, so a drop goes by what the window shows at that moment, not by what
    // it showed when the drag began.
    const Shown now = shown();
    if (now.videoId)
        return DropTarget::video(*now.videoId);
    if (now.folderId && now.foldersOpen)
        return DropTarget::library(now.folderId);
    return DropTarget::library(std::nullopt);
}

bool MacDropController::canHandle(const DropSession& session) const
{
    // Only the presence of URLs is tested, so a dragged web link passes here and is counted later
    // as not in place.
    return !session.isLocal && session.data && session.data->hasUrls();
}

bool MacDropController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != content_)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // An enter event is a move event by inheritance, so one cast serves both cases.
        auto* drag = static_cast<QDragMoveEvent*>(event);
        const DropSession session = DropSession::of(*drag);
        if (!canHandle(session)) {
            drag->ignore();
            return true;
        }
        update(session, contentTarget(), Source::content);
        // Set before accepting: `accept` keeps this action, while accepting the proposed one could
        // agree to a move.
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::DragLeave:
        if (drag_) {
            // A leave event carries no mime data, so the session comes from the drag in progress.
            // The highlight goes at once; whether the drag is over is decided later by `left`.
            const DropSession session = drag_->session;
            exit(Source::content);
            left(session);
        }
        return true;
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const DropSession session = DropSession::of(*drop);
        if (!canHandle(session)) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        perform(session, contentTarget());
        return true;
    }
    case QEvent::Resize:
        if (overlay_ && overlay_->parentWidget() == content_)
            placeOverlay();
        return false;
    default:
        return false;
    }
}

void MacDropController::beginDrag(const DropSession& session)
{
    if (drag_ && drag_->listing)
        drag_->listing->cancel();
    const QList<QUrl> urls = session.data ? session.data->urls() : QList<QUrl>{};
    std::vector<QString> folders;
    // Tagged by their paths' bytes, so a folder whose name is not UTF-8 counts as one.
    for (const DroppedItem& item : droppedItems(urls))
        if (item.kind == DroppedItem::Kind::folder)
            folders.push_back(QFileInfo(item.url.toLocalFile()).fileName());
    // The sessions compare by pointer alone, so the id is what tells this drag from a later one
    // when the listing returns.
    const std::uint64_t id = ++drags_;
    const DroppedLoads loads(urls);
    // The task holds its own copies of the URLs and the walker, so the work on the thread pool
    // needs neither the mime data nor the controller.
    auto listing = runtime::spawnOnMain([this, alive = ui::watch(this), loads, id, walker = dependencies_.listing]() -> runtime::Task<void> {
        auto [items, notInPlace] = co_await loads.items();
        runtime::checkCancellation();
        // One thing that is not in place stops the listing: the card then keeps its folder and
        // file counts but gets no plan numbers.
        if (notInPlace != 0 || items.empty())
            co_return;
        // Walking folders can take long, so it leaves the main thread; `drag_` is touched again
        // only after the return to it.
        co_await runtime::resumeOn(runtime::threadPoolExecutor());
        std::vector<DroppedListing> listed;
        for (const DroppedItem& item : items)
            listed.push_back(DroppedListing::list(item, *walker));
        co_await runtime::resumeOnMain();
        runtime::checkCancellation();
        if (!alive || !drag_ || drag_->id != id)
            co_return;
        drag_->listed = std::move(listed);
        // Refreshes the card here because a resting pointer may bring no further move event.
        if (drag_->shown)
            if (const auto preview = this->preview(drag_->shown->target))
                show(*preview);
    });
    // Whatever is not tagged a folder counts as a file: 5 URLs with 2 folders give 3 files.
    drag_ = Drag{.id = id,
                 .session = session,
                 .folders = folders,
                 .files = std::int64_t(urls.size()) - std::int64_t(folders.size()),
                 .listing = std::move(listing)};
}

void MacDropController::update(const DropSession& session, std::optional<DropTarget> target, Source source)
{
    // Counted first, even for a row that takes no drop, because any sighting must keep a pending
    // `left` from ending the drag.
    ++sightings_;
    if (!drag_ || !(drag_->session == session))
        beginDrag(session);
    if (!target) {
        exit(source);
        return;
    }
    drag_->shown = Drag::ShownTarget{.source = source, .target = *target};
    if (const auto shownPreview = preview(*target))
        show(*shownPreview);
}

std::optional<DropPreview> MacDropController::preview(const DropTarget& target)
{
    if (!drag_)
        return std::nullopt;
    const LibraryState library = dependencies_.library->state();
    DropPreview::Into into;
    if (const auto* video = std::get_if<DropTarget::Video>(&target.value)) {
        // A project no longer in the library gives an empty name; an unknown folder below gives
        // none, as for the top of the library.
        const auto project = library.project(video->projectId);
        into = DropPreview::Into::video(project ? project->name : QString());
    } else {
        const auto& folderId = std::get<DropTarget::Library>(target.value).folderId;
        std::optional<QString> folderName;
        if (folderId)
            if (const auto folder = library.folder(*folderId))
                folderName = folder->name;
        into = DropPreview::Into::library(folderName);
    }
    // Moves come often, so the plan is made again only when the target changes. Only the latest
    // target is kept: going from A to B and back to A plans three times. Library changes during a
    // stay on one target do not alter its numbers.
    if (drag_->listed && !(drag_->planned && drag_->planned->first == target)) {
        QSet<QString> taken;
        for (const auto& project : library.projects)
            taken.insert(project.name);
        const DropPlan plan =
            DropPlan::plan(*drag_->listed, target, taken, dependencies_.now(), dependencies_.defaultName);
        drag_->planned = std::make_pair(
            target, DropPreview::Planned{.takes = plan.takeCount(), .videos = std::int64_t(plan.videos.size())});
    }
    std::optional<DropPreview::Planned> planned;
    if (drag_->planned && drag_->planned->first == target)
        planned = drag_->planned->second;
    return DropPreview{.into = into, .folders = drag_->folders, .files = drag_->files, .planned = planned};
}

DropTargetView* MacDropController::overlay()
{
    // Made without a parent. If the content widget is destroyed while showing the card, the
    // guarded pointer turns null and the next call makes a new one.
    if (!overlay_)
        overlay_ = new DropTargetView(dependencies_.theme);
    return overlay_;
}

void MacDropController::placeOverlay()
{
    const QRect bounds = content_->rect().adjusted(overlaySide, overlayTop, -overlaySide, -overlayBottom);
    overlay_->setGeometry(bounds);
}

void MacDropController::show(const DropPreview& shownPreview)
{
    if (!content_)
        return;
    DropTargetView* card = overlay();
    // The parent comes first because the geometry is relative to it, and changing the parent hides
    // a widget, so it must be shown again. The call names QWidget because the card's own `show`
    // takes a preview.
    if (card->parentWidget() != content_) {
        card->setParent(content_);
        placeOverlay();
        card->QWidget::show();
    }
    card->raise();
    if (!card->preview() || *card->preview() != shownPreview)
        card->show(shownPreview);
}

void MacDropController::hideOverlay()
{
    // Having no parent is how the other methods know the card is not shown. Detaching also takes
    // it from the content widget, leaving its deletion to the destructor.
    if (overlay_ && overlay_->parentWidget()) {
        overlay_->hide();
        overlay_->setParent(nullptr);
    }
}

void MacDropController::exit(Source source)
{
    // Only the source that set the highlight can clear it. If a sidebar row's update comes before
    // the content's exit, the late exit changes nothing. The drag and its listing go on either
    // way.
    if (!drag_ || !drag_->shown || drag_->shown->source != source)
        return;
    drag_->shown.reset();
    hideOverlay();
}

void MacDropController::end(const DropSession& session)
{
    // A late call for an earlier session must not cancel the drag that replaced it.
    if (!drag_ || !(drag_->session == session))
        return;
    if (drag_->listing)
        drag_->listing->cancel();
    drag_.reset();
    hideOverlay();
}

void MacDropController::left(const DropSession& session)
{
    // Example: the count is 7 at the leave. If another view's enter makes it 8 before the timer
    // fires, the drag lives on; if it is still 7, the drag ends.
    const std::uint64_t seen = sightings_;
    QTimer::singleShot(0, this, [this, alive = ui::watch(this), seen, session] {
        if (alive && sightings_ == seen)
            end(session);
    });
}

void MacDropController::perform(const DropSession& session, DropTarget into)
{
    // The URLs are copied now because the mime data is valid only during the drop event, and the
    // task may run after it.
    const DroppedLoads loads(session.data ? session.data->urls() : QList<QUrl>{});
    end(session);
    runtime::spawnOnMain([this, alive = ui::watch(this), loads, into]() -> runtime::Task<void> {
        auto [items, notInPlace] = co_await loads.items();
        if (!alive)
            co_return;
        co_await take(std::move(items), notInPlace, into);
    });
}

runtime::Task<void> MacDropController::take(std::vector<DroppedItem> items, std::int64_t notInPlace, DropTarget into)
{
    // The dependencies outlive this controller for as long as the intake runs.
    const auto intake = dependencies_.intake;
    // Copied before the suspension; nothing after it reads a member, so the rest can run when the
    // controller is gone.
    const auto router = dependencies_.router;
    const IntakeReceipt receipt = co_await intake->intake(std::move(items), notInPlace, std::move(into));
    if (const QStringList notes = receipt.notes(); !notes.isEmpty())
        router->showNotes(notes);
    if (receipt.videos.size() != 1)
        co_return;
    const IntakeReceipt::Video& video = receipt.videos.front();
    // One new video with 50 takes is opened, one with 51 is not, and takes added to an existing
    // video leave the user where they are.
    if (video.isNew && !video.clipIds.empty() && video.clipIds.size() <= maximumAutoEditTakes)
        router->openVideo(video.projectId, video.clipIds);
}

// MARK: Router

void MacDropRouter::showNotes(const QStringList& notes)
{
    if (dependencies_.toast)
        dependencies_.toast(notes.join(QLatin1Char('\n')));
}

void MacDropRouter::openVideo(const QString& projectId, const std::vector<QString>& clipIds)
{
    if (!dependencies_.openPage)
        return;
    // Copied into the callback, so presenting the sheet does not depend on this router still
    // existing when the page appears.
    auto present = dependencies_.autoEdit;
    dependencies_.openPage(projectId, [present, projectId, clipIds](ui::ViewController* topPage) {
        if (topPage && present)
            present(YDAutoEdits::AutoEditOrigin::footage(clipIds, projectId), topPage);
    });
}

} // namespace Pellora
