/*
 * Each method here follows one path: build the request, await it through serviceCall, unwrap the
 * success body, check its texts under the operation's id and hand back the part the caller wants.
 * A failure on that path leaves as an exception, so no method returns a partial result. The
 * methods share only the client pointer, so they need no order among themselves.
 */
#include "PelloraCore/footage/LiveOverlaysAPI.h"

#include "PelloraCore/answers/AnswerTexts.h"
#include "PelloraCore/answers/ServiceAnswers.h"

#include <algorithm>

namespace PelloraCore {

namespace Schemas = PelloraAPIContract::Components::Schemas;
namespace Operations = PelloraAPIContract::Operations;

LiveOverlaysAPI::LiveOverlaysAPI(std::shared_ptr<PelloraAPIContract::OverlayAPI> api)
    : api_(std::move(api))
{
}

runtime::Task<QString> LiveOverlaysAPI::start(OverlayUpload upload) const
{
    co_await runtime::resumeOnMain();
    const Schemas::StartOverlay request{{},
                                        std::move(upload.id),
                                        std::move(upload.name),
                                        Schemas::StartOverlay::ContentTypePayload::imagePng,
                                        upload.width,
                                        upload.height,
                                        upload.size};
    // The lambda borrows request by reference, which holds because request lives in the coroutine
    // frame until the await ends.
    const auto output = co_await serviceCall([&] { return api_->startOverlay({request}); });
    co_return withinTextLimits(okAnswerBare403(output), Operations::StartOverlay::id, AnswerTexts::overlays()).token;
}

runtime::Task<std::map<QString, QUrl>> LiveOverlaysAPI::links(std::vector<QString> ids, Purpose purpose) const
{
    std::map<QString, QUrl> links;
    // Slices go one after another: 450 ids make requests for 0 to 199, 200 to 399 and 400 to 449.
    // An empty list sends nothing and gives an empty map, and a failing later slice discards the
    // links already gathered.
    for (std::size_t from = 0; from < ids.size(); from += kLinksPerRequest) {
        const auto to = std::min(ids.size(), from + kLinksPerRequest);
        Schemas::OverlayLinksRequest request{{}, {ids.begin() + static_cast<std::ptrdiff_t>(from),
                                                  ids.begin() + static_cast<std::ptrdiff_t>(to)},
                                             purpose};
        const auto output = co_await serviceCall([&] { return api_->getOverlayLinks({request}); });
        const auto answer = withinTextLimits(okAnswer(output), Operations::GetOverlayLinks::id,
                                             AnswerTexts::overlays());
        for (const auto& [id, text] : answer.links.additionalProperties) {
            const QUrl url(text, QUrl::StrictMode);
            if (url.isValid() && !url.isRelative() && !url.host().isEmpty())
                links[id] = url;
        }
    }
    co_return links;
}

runtime::Task<std::vector<LiveOverlaysAPI::Overlay>> LiveOverlaysAPI::search(QString query, SearchMode mode) const
{
    const Schemas::SearchOverlays request{{}, mode, std::move(query)};
    const auto output = co_await serviceCall([&] { return api_->searchOverlays({request}); });
    co_return withinTextLimits(okAnswer(output), Operations::SearchOverlays::id, AnswerTexts::overlays()).overlays;
}

runtime::Task<std::vector<LiveOverlaysAPI::Model>> LiveOverlaysAPI::models() const
{
    const auto output = co_await serviceCall([&] { return api_->getOverlayModels({Schemas::Empty{}}); });
    co_return withinTextLimits(okAnswer(output), Operations::GetOverlayModels::id, AnswerTexts::overlays()).models;
}

runtime::Task<std::vector<LiveOverlaysAPI::Draft>> LiveOverlaysAPI::recentDrafts() const
{
    const auto output = co_await serviceCall([&] { return api_->listOverlayDrafts({Schemas::Empty{}}); });
    const auto drafts = withinTextLimits(okAnswer(output), Operations::ListOverlayDrafts::id, AnswerTexts::overlays());
    // Checking comes before filtering, so an unreadable draft fails the call even if recent would
    // have dropped it.
    for (const auto& draft : drafts.drafts)
        (void)OverlayDrafts::checked(draft);
    co_return OverlayDrafts::recent(drafts);
}

} // namespace PelloraCore
