/*
 * Merges the clip store's pages, the first lines and the user's choices into one State, which is
 * the only thing the screen draws. Choices live in subjects, so changing one leads through the
 * subscription made in start to apply and a new State. The three makings share one path: make
 * creates an empty video in the library and then runs a continuation that queues uploads where
 * needed and calls the router. Continuations hold copies of the picks and services, not the model,
 * so they finish even if the sheet has gone.
 */
#include "Pellora/home/main/MakeVideoViewModel.h"

#include "Pellora/common/parts/DefaultVideoName.h"
#include "Pellora/services/ListTexts.h"
#include "PelloraCore/values/FailureTexts.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Operators.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>

namespace Pellora {

using PelloraCore::ClipPages;
using PelloraCore::ClipScope;

namespace {

QString modelWords(const char* text) { return QCoreApplication::translate("MakeVideoViewModel", text); }

QString makeFailureText(const std::exception_ptr& error)
{
    return PelloraCore::message(RUZadedaDUR::APIFailure::from(error));
}

// The clip's play link, or none when the service left it out.
runtime::Task<std::optional<QUrl>> linkOf(std::shared_ptr<PelloraCore::FootageAPIProtocol> footage, QString clipId)
{
    // Both parameters are taken by value because the coroutine still needs them after this
    // suspension, when the caller's own arguments may be gone.
    const auto links = co_await footage->clipLinks({clipId}, PelloraCore::ClipLinkPurpose::play);
    if (const auto link = links.constFind(clipId); link != links.cend())
        co_return *link;
    co_return std::nullopt;
}

// Gives the preview's link callback an answer of the same task type when the model is gone.
runtime::Task<std::optional<QUrl>> noLink() { co_return std::nullopt; }

// The clip ids of a making: the upload ids of the Photos videos queued into the new video,
// then the picked library takes in pick order.
std::vector<QString> takeClips(DAVuvuvoziz::UploadCenterProtocol& uploads,
                               const std::vector<std::shared_ptr<DAVuvuvoziz::PickedVideo>>& photos,
                               const std::vector<QString>& footage, const QString& videoId)
{
    // Enqueuing needs the id of an existing video, so this runs only after creation. Photos with
    // upload ids u1 and u2 and one library pick c give u1, u2, c; with no photos the upload centre
    // isn't called.
    std::vector<QString> clipIds;
    if (!photos.empty())
        clipIds = uploads.enqueue(photos, videoId, {});
    clipIds.insert(clipIds.end(), footage.begin(), footage.end());
    return clipIds;
}

} // namespace

// The model has to be owned by a shared_ptr, because start, make and preview use weak_from_this,
// which gives an empty pointer for an object without such an owner.
std::shared_ptr<MakeVideoViewModel> MakeVideoViewModel::create(std::optional<QString> folderId, Dependencies dependencies)
{
    return std::make_shared<MakeVideoViewModel>(Private{}, std::move(folderId), std::move(dependencies));
}

MakeVideoViewModel::MakeVideoViewModel(Private, std::optional<QString> folderId, Dependencies dependencies)
    : dependencies_(std::move(dependencies)), folderId_(std::move(folderId))
{
}

QString MakeVideoViewModel::limitText()
{
    // Made once: the limit never changes and the sheet shows it on every refused pick.
    static const QString text = modelWords("A video takes up to %1 takes.").arg(QLocale().toString(limit));
    return text;
}

// Pure function of its arguments: tiles keep the store's order, not the pick order, and a scope
// that has never been read gives none.
std::vector<ClipTileItem> MakeVideoViewModel::tiles(const PelloraCore::ClipPagesTable& pages,
                                                    const PelloraCore::ClipLines& lines,
                                                    const std::vector<QString>& picked)
{
    std::vector<ClipTileItem> tiles;
    const auto entry = pages.find(ClipScope::all());
    if (entry == pages.end())
        return tiles;
    for (const Clip& clip : entry->second.clips) {
        // A take still uploading cannot be cut yet.
        if (clip.state != Clip::StatePayload::ready)
            continue;
        ClipTileItem item;
        item.id = clip.id;
        item.clip = clip;
        item.badge = clip.durationSeconds ? ClipBadge::duration(durationText(*clip.durationSeconds)) : ClipBadge::none();
        // An empty line counts as no line, so the tile gets no blank quote.
        if (const auto line = lines.constFind(clip.id); line != lines.cend() && !line->isEmpty())
            item.quote = *line;
        item.meta = clip.name;
        item.isSelected = std::find(picked.begin(), picked.end(), clip.id) != picked.end();
        tiles.push_back(std::move(item));
    }
    return tiles;
}

MakeVideoViewModel::State MakeVideoViewModel::makeState(const Inputs& inputs) const
{
    State state;
    state.source = inputs.source;
    state.tiles = tiles(inputs.pages, inputs.lines, inputs.footage);
    const auto entry = inputs.pages.find(ClipScope::all());
    // A store without an entry for this scope reads as loading with nothing more to fetch, so the
    // sheet shows progress before the first read has left any trace.
    state.phase = entry == inputs.pages.end() ? ClipPages::Phase::loading() : entry->second.phase;
    state.hasMore = entry != inputs.pages.end() && entry->second.more > 0;
    // Both sources count whichever one is shown: 3 chosen files and 2 library takes make 5.
    state.count = inputs.photoCount + int(inputs.footage.size());
    state.making = inputs.making;
    return state;
}

// First lines are requested only for clips the user can see, so nothing is asked while the camera
// roll is shown. The clips are collected before next is moved into state_, as its tiles can't be
// relied on afterwards.
void MakeVideoViewModel::apply(const Inputs& inputs)
{
    State next = makeState(inputs);
    std::vector<Clip> shown;
    if (next.source == Source::footage)
        for (const auto& tile : next.tiles)
            if (tile.clip)
                shown.push_back(*tile.clip);
    state_.send(std::move(next));
    if (!shown.empty())
        dependencies_.firstLines->ask(shown);
}

void MakeVideoViewModel::start()
{
    // Applied directly so that the state is complete when start returns, instead of waiting for
    // the publishers to deliver on the main thread.
    apply(Inputs{dependencies_.clips->pages(), dependencies_.firstLines->lines(), footage_.value(), source_.value(),
                 making_.value(), photoCount_.value()});
    std::weak_ptr<MakeVideoViewModel> weak = weak_from_this();
    subscriptions_.push_back(
        dependencies_.clips->pagesPublisher()
            .combineLatest(dependencies_.firstLines->linesPublisher(), footage_.publisher(),
                           source_.publisher().combineLatest(making_.publisher(), photoCount_.publisher()))
            .receiveOnMain()
            .sink([weak](const auto& values) {
                // The model owns this subscription, so a strong capture would form a cycle and
                // keep it alive for good.
                auto self = weak.lock();
                if (!self)
                    return;
                const auto& [pages, lines, footage, choices] = values;
                const auto& [source, making, photoCount] = choices;
                self->apply(Inputs{pages, lines, footage, source, making, photoCount});
            }));
}

void MakeVideoViewModel::setSource(Source source)
{
    if (source == source_.value())
        return;
    source_.send(source);
    // The first switch to the footage triggers the read; an entry already in the store, whatever
    // its phase, is not read again here.
    if (source == Source::footage && !dependencies_.clips->pages().contains(ClipScope::all()))
        readFootage();
}

void MakeVideoViewModel::setPhotos(std::vector<std::shared_ptr<DAVuvuvoziz::PickedVideo>> photos)
{
    // The list is stored before the count is sent, because togglePick and the makings read photos_
    // itself while the state is built from the count.
    photos_ = std::move(photos);
    photoCount_.send(int(photos_.size()));
}

bool MakeVideoViewModel::togglePick(const QString& clipId)
{
    // Returns true only when the selection changed. Picks are frozen during a making, and an id
    // that is not among the current tiles is refused.
    if (making_.value())
        return false;
    const auto& tiles = state().tiles;
    if (std::none_of(tiles.begin(), tiles.end(), [&](const ClipTileItem& tile) { return tile.id == clipId; }))
        return false;
    std::vector<QString> picked = footage_.value();
    // Removal is tried before the limit is checked, so a full selection can still shrink. With a
    // limit of 50, 48 files and 2 takes, another take is refused with a notice, but tapping one of
    // the 2 removes it.
    if (const auto at = std::find(picked.begin(), picked.end(), clipId); at != picked.end()) {
        picked.erase(at);
        footage_.send(std::move(picked));
        return true;
    }
    if (int(picked.size() + photos_.size()) >= limit) {
        noticeSubject_.send(limitText());
        return false;
    }
    picked.push_back(clipId);
    footage_.send(std::move(picked));
    return true;
}

void MakeVideoViewModel::showMore()
{
    if (state_.value().hasMore)
        dependencies_.clips->readMore(ClipScope::all());
}

void MakeVideoViewModel::readFootage()
{
    // The task holds the store rather than the model, so the read goes on if the sheet closes; its
    // result arrives through the pages publisher.
    runtime::spawnOnMain([clips = dependencies_.clips]() -> runtime::Task<void> { co_await clips->read(ClipScope::all()); });
}

// Checks the live values instead of the last drawn state, so a tap that comes before the buttons
// are redrawn is still judged correctly.
bool MakeVideoViewModel::canMakeWithPicks() const
{
    const std::size_t count = photos_.size() + footage_.value().size();
    return !making_.value() && count >= 1 && count <= std::size_t(limit);
}

void MakeVideoViewModel::make(Making making, std::function<void(const QString&)> then)
{
    // Set before any waiting starts: from here on further makings and picks are refused, which
    // prevents a second tap from creating a second video.
    making_.send(making);
    QSet<QString> names;
    for (const auto& project : dependencies_.library->state().projects)
        names.insert(project.name);
    const QString name = defaultVideoName(dependencies_.now ? dependencies_.now() : QDateTime::currentDateTimeUtc(), names);
    std::weak_ptr<MakeVideoViewModel> weak = weak_from_this();
    runtime::spawnOnMain([weak, library = dependencies_.library, name, folderId = folderId_,
                          then = std::move(then)]() -> runtime::Task<void> {
        std::optional<QString> videoId;
        std::exception_ptr error;
        try {
            videoId = (co_await library->createProject(name, folderId)).id;
        } catch (...) {
            // co_await is not allowed in a handler, and the outcome is the same for all errors, so
            // the exception is kept and turned into text below.
            error = std::current_exception();
        }
        // On success making_ is left set, so the sheet stays locked until the route has dismissed
        // it.
        if (videoId) {
            // The route runs even when the sheet is gone: it then finds nothing to show.
            then(*videoId);
            co_return;
        }
        if (auto self = weak.lock()) {
            // Only a failure unlocks the sheet; the picks are still there, so the user can try
            // again.
            self->making_.send(std::nullopt);
            self->noticeSubject_.send(makeFailureText(error));
        }
    });
}

void MakeVideoViewModel::filmNewTakes()
{
    if (making_.value())
        return;
    // Filming needs no picks, and any made so far are not handed on to the new video.
    make(Making::camera, [router = dependencies_.router](const QString& videoId) { router->film(videoId); });
}

void MakeVideoViewModel::autoEdit()
{
    if (!canMakeWithPicks())
        return;
    // The picks are copied at the tap, so the video gets exactly what was selected then.
    make(Making::autoEdit, [photos = photos_, footage = footage_.value(), router = dependencies_.router,
                            uploads = dependencies_.uploads](const QString& videoId) {
        std::vector<QString> clipIds = takeClips(*uploads, photos, footage, videoId);
        router->autoEdit(videoId, std::move(clipIds));
    });
}

void MakeVideoViewModel::openInEditor()
{
    if (!canMakeWithPicks())
        return;
    make(Making::editor, [photos = photos_, footage = footage_.value(), router = dependencies_.router,
                          uploads = dependencies_.uploads, versions = dependencies_.versions](const QString& videoId) {
        std::vector<QString> clipIds = takeClips(*uploads, photos, footage, videoId);
        // The continuation is a plain function and can't await, so the work needs a task of its
        // own. Until it ends no route has been called, and the sheet stays open with the editor
        // button loading.
        runtime::spawnOnMain([router, versions, videoId, clipIds = std::move(clipIds)]() -> runtime::Task<void> {
            std::optional<PlainVersionMaking::Answer> answer;
            std::exception_ptr error;
            try {
                answer = co_await versions->make(clipIds, videoId);
            } catch (...) {
                error = std::current_exception();
            }
            // Without an error the answer has been assigned, so it can be dereferenced. It holds
            // either a wait, shown as a notice over the video's page, or the id of the edit to
            // open.
            if (error)
                router->showNotice(videoId, MakeVideoNotice::failed(makeFailureText(error)));
            else if (const auto* wait = std::get_if<PlainVersionWait>(&*answer))
                router->showNotice(videoId, MakeVideoNotice::waiting(*wait));
            else
                router->openEditor(videoId, std::get<QString>(*answer));
        });
    });
}

void MakeVideoViewModel::cancel() { dependencies_.router->close(); }

void MakeVideoViewModel::preview(const QString& clipId)
{
    QHash<QString, QString> videoNames;
    for (const auto& project : dependencies_.library->state().projects)
        videoNames.insert(project.id, project.name);
    std::vector<PreviewItem> items;
    int index = -1;
    for (const auto& tile : state().tiles) {
        // The index counts entries in items, not tiles, since tiles without a clip are skipped:
        // for A, one without a clip, then B, a preview of B opens at 1. A clip that isn't found
        // opens nothing.
        if (!tile.clip)
            continue;
        if (index < 0 && tile.clip->id == clipId)
            index = int(items.size());
        // The subtitle is the name of the video the take belongs to; it is empty when the take has
        // none or the library doesn't know the id, as QHash::value then returns a default string.
        items.push_back(PreviewItem{.clipId = tile.clip->id,
                                    .title = tile.clip->name,
                                    .subtitle = tile.clip->projectId ? videoNames.value(*tile.clip->projectId) : QString()});
    }
    if (index < 0)
        return;
    // The preview's callbacks hold the model weakly. Once it is gone they give no link, report
    // nothing as picked and ignore picks.
    std::weak_ptr<MakeVideoViewModel> weak = weak_from_this();
    dependencies_.router->preview(
        std::move(items), index,
        [weak](QString id) {
            const auto self = weak.lock();
            return self ? self->playLink(std::move(id)) : noLink();
        },
        [weak](QString id) {
            const auto self = weak.lock();
            return self && self->isPicked(id);
        },
        [weak](QString id) {
            if (const auto self = weak.lock())
                self->togglePick(id);
        });
}

bool MakeVideoViewModel::isPicked(const QString& clipId) const
{
    const auto& picked = footage_.value();
    return std::find(picked.begin(), picked.end(), clipId) != picked.end();
}

runtime::Task<std::optional<QUrl>> MakeVideoViewModel::playLink(QString clipId) const
{
    // The task keeps the footage service, not the model: the preview may outlive the sheet.
    return linkOf(dependencies_.footage, std::move(clipId));
}

} // namespace Pellora
