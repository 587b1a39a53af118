/*
 * Collects the ids for an auto edit by combining the clips store with the upload queue. `gather`
 * asks the store to read the video's scope, suspends in `waitForPages` until that scope has loaded
 * or failed, then passes clips and upload jobs to `takeIds`, which does the ordering and the cap.
 */
#include "Pellora/versions/TakesGathering.h"

#include "DAVuvuvoziz/uploads/UploadCenter.h"
#include "Pellora/versions/VideoViewModel.h"
#include "platform/runtime/AsyncStream.h"

#include <QSet>

namespace Pellora {

using PelloraCore::ClipPages;
using PelloraCore::ClipScope;

namespace {

bool pagesSettled(const ClipPages& pages) { return pages.phase.kind != ClipPages::Phase::Kind::loading; }

} // namespace

TakesGathering::TakesGathering(std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips,
                               std::shared_ptr<DAVuvuvoziz::UploadCenterProtocol> uploads)
    : clips(std::move(clips)), uploads(std::move(uploads))
{
}

runtime::Task<TakesGathering::Gathered> TakesGathering::gather(QString videoId) const
{
    const ClipScope scope{.projectId = videoId};
    co_await clips->read(scope);
    const auto pages = co_await waitForPages(scope);

    Gathered gathered;
    if (pages && pages->phase.kind == ClipPages::Phase::Kind::failed)
        gathered.failure = pages->phase.message;
    // The jobs are read after the wait, so they reflect the queue at this moment. A failure
    // doesn't stop the gathering: clips the pages still hold and open uploads are returned beside
    // its text.
    gathered.ids = takeIds(pages ? pages->clips : std::vector<Clip>{}, uploads->state().jobs, videoId);
    co_return gathered;
}

runtime::Task<std::optional<ClipPages>> TakesGathering::waitForPages(ClipScope scope) const
{
    const auto lookUp = [&scope](const PelloraCore::ClipPagesTable& table) -> std::optional<ClipPages> {
        const auto entry = table.find(scope);
        if (entry == table.end())
            return std::nullopt;
        return entry->second;
    };
    // Pages that have already settled are answered without subscribing.
    if (auto now = lookUp(clips->pages()); now && pagesSettled(*now))
        co_return now;
    auto tables = runtime::values(clips->pagesPublisher());
    while (const auto table = co_await tables.next()) {
        if (auto entry = lookUp(*table); entry && pagesSettled(*entry))
            co_return entry;
    }
    // Reached when the stream ends without a settled entry; the result may then be none or pages
    // still loading.
    co_return lookUp(clips->pages());
}

std::vector<QString> TakesGathering::takeIds(const std::vector<Clip>& clips,
                                             const std::vector<DAVuvuvoziz::UploadJob>& jobs, const QString& videoId)
{
    std::vector<QString> ids;
    const std::size_t taken = std::min(clips.size(), limit);
    ids.reserve(taken + jobs.size());
    QSet<QString> clipIds;
    // Counts down from `taken`, so the front of `clips` ends up last in `ids`.
    for (std::size_t index = taken; index-- > 0;) {
        ids.push_back(clips[index].id);
        clipIds.insert(clips[index].id);
    }
    for (const auto& job : jobs)
        if (VideoViewModel::isOpenUpload(job, videoId) && !clipIds.contains(job.id))
            ids.push_back(job.id);
    // Trims from the front: 50 clips and 3 open uploads make 53 ids, and the first 3, the clips at
    // indexes 49, 48 and 47, are dropped while the uploads stay.
    if (ids.size() > limit)
        ids.erase(ids.begin(), ids.end() - static_cast<std::ptrdiff_t>(limit));
    return ids;
}

} // namespace Pellora
