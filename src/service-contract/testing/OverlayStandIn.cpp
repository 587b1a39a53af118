#include "service-contract/testing/OverlayStandIn.h"

#include "platform/json/Json.h"
#include "platform/runtime/ThreadSafety.h"
#include "service-contract/PelloraAPIContract/OverlaySchemas.h"
#include "service-contract/testing/StandInAnswers.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace PelloraAPIContract::Testing {

namespace Schemas = Components::Schemas;

struct OverlayStandIn::State {
    mutable runtime::Mutex mutex;
    int made TOVO_GUARDED_BY(mutex) = 0;
    std::vector<std::string> draftStates TOVO_GUARDED_BY(mutex){"waiting", "generating", "ready"};
    bool readyWithoutLink TOVO_GUARDED_BY(mutex) = false;

    struct Upload {
        std::string overlayId;
        std::string contentType;
    };
    std::map<std::string, Upload> tokens TOVO_GUARDED_BY(mutex); // upload token -> overlay
    std::map<std::string, std::string> files TOVO_GUARDED_BY(mutex), fileTypes TOVO_GUARDED_BY(mutex),
        previews TOVO_GUARDED_BY(mutex);

    struct Followed {
        Schemas::OverlayDraft draft;
        std::size_t reads = 0;
    };
    std::map<std::string, Followed> drafts TOVO_GUARDED_BY(mutex);
    std::vector<std::string> draftOrder TOVO_GUARDED_BY(mutex);

    struct Batch {
        Schemas::OverlayDraftBatch batch;
        std::size_t reads = 0;
        bool forgotten = false;
        int creations = 0;
    };
    std::map<std::string, Batch> batches TOVO_GUARDED_BY(mutex);

    // The draft as it stands after `reads` reads.
    Schemas::OverlayDraft draftAt(Schemas::OverlayDraft draft, std::size_t reads) const TOVO_REQUIRES(mutex)
    {
        const auto& word = draftStates[std::min(reads, draftStates.size() - 1)];
        const QString raw = QString::fromStdString(word);
        if (raw == u"waiting")
            draft.state = Schemas::OverlayDraft::StatePayload::waiting;
        else if (raw == u"generating")
            draft.state = Schemas::OverlayDraft::StatePayload::generating;
        else if (raw == u"ready")
            draft.state = Schemas::OverlayDraft::StatePayload::ready;
        else
            draft.state = Schemas::OverlayDraft::StatePayload::failed;
        draft.url.reset();
        if (draft.state == Schemas::OverlayDraft::StatePayload::ready && !readyWithoutLink)
            draft.url = QStringLiteral("https://cdn.example/drafts/%1.png").arg(draft.id);
        return draft;
    }

    Schemas::OverlayDraftBatch batchAt(const Batch& kept) const TOVO_REQUIRES(mutex)
    {
        Schemas::OverlayDraftBatch batch = kept.batch;
        for (auto& draft : batch.drafts)
            draft = draftAt(draft, kept.reads);
        return batch;
    }
};

namespace {

using namespace answers;

CannedAnswer noContent()
{
    return CannedAnswer{.status = 204, .body = "", .contentType = ""};
}

const QString createdAt = QStringLiteral("2025-03-01T09:30:00.250Z");

} // namespace

OverlayStandIn::OverlayStandIn(ServiceStandIn& service)
    : state_(std::make_shared<State>())
{
    const auto state = state_;

    service.answerWith("startOverlay", [state](const RecordedRequest& request) {
        const auto start = bodyOf<Schemas::StartOverlay>(request);
        if (!start)
            return failure(400, "invalid_body");
        runtime::MutexLock lock(state->mutex);
        const std::string token = "ovl+/=" + std::to_string(++state->made);
        state->tokens[token] = {start->id.toStdString(),
                                start->contentType == Schemas::StartOverlay::ContentTypePayload::imagePng ? "image/png"
                                                                                                         : "image/jpeg"};
        return ok(encoded(Schemas::OverlayStart{{}, QString::fromStdString(token)}));
    });

    // The server library has decoded the escaped token already.
    const auto upload = [state](const RecordedRequest& request, bool preview) {
        runtime::MutexLock lock(state->mutex);
        const auto token = request.header("X-Upload-Token");
        const auto it = token ? state->tokens.find(*token) : state->tokens.end();
        if (it == state->tokens.end())
            return failure(403, "link_invalid");
        const auto type = request.header("Content-Type").value_or("");
        if (preview ? type != "image/jpeg" : type != it->second.contentType)
            return failure(400, "invalid_image");
        if (preview) {
            state->previews[it->second.overlayId] = request.body;
        } else {
            state->files[it->second.overlayId] = request.body;
            state->fileTypes[it->second.overlayId] = type;
        }
        return noContent();
    };
    service.answerWith("uploadOverlayFile", [upload](const RecordedRequest& request) { return upload(request, false); });
    service.answerWith("uploadOverlayPreview", [upload](const RecordedRequest& request) { return upload(request, true); });

    service.answerWith("createOverlayDraft", [state](const RecordedRequest& request) {
        const auto create = bodyOf<Schemas::CreateOverlayDraft>(request);
        if (!create)
            return failure(400, "invalid_body");
        runtime::MutexLock lock(state->mutex);
        const std::string id = create->id.toStdString();
        if (state->drafts.contains(id))
            return failure(409, "id_taken");
        Schemas::OverlayDraft draft;
        draft.id = create->id;
        draft.model = create->model;
        draft.words = create->words;
        draft.createdAt = createdAt;
        state->drafts[id] = {draft, 0};
        state->draftOrder.push_back(id);
        return ok(encoded(state->draftAt(draft, 0)));
    });

    service.answerWith("getOverlayDraft", [state](const RecordedRequest& request) {
        const auto read = bodyOf<Schemas::OverlayDraftId>(request);
        if (!read)
            return failure(400, "invalid_body");
        runtime::MutexLock lock(state->mutex);
        const auto it = state->drafts.find(read->id.toStdString());
        if (it == state->drafts.end())
            return failure(404, "not_found");
        return ok(encoded(state->draftAt(it->second.draft, ++it->second.reads)));
    });

    service.answerWith("listOverlayDrafts", [state](const RecordedRequest& request) {
        if (!bodyOf<Schemas::Empty>(request))
            return failure(400, "invalid_body");
        runtime::MutexLock lock(state->mutex);
        Schemas::OverlayDrafts list;
        for (auto it = state->draftOrder.rbegin(); it != state->draftOrder.rend(); ++it) {
            const auto& followed = state->drafts.at(*it);
            list.drafts.push_back(state->draftAt(followed.draft, followed.reads));
        }
        return ok(encoded(list));
    });

    service.answerWith("createOverlayDraftBatch", [state](const RecordedRequest& request) {
        const auto create = bodyOf<Schemas::CreateOverlayDraftBatch>(request);
        if (!create)
            return failure(400, "invalid_body");
        runtime::MutexLock lock(state->mutex);
        auto& kept = state->batches[create->id.toStdString()];
        ++kept.creations;
        if (kept.creations > 1 && !kept.forgotten)
            return ok(encoded(state->batchAt(kept)));
        kept.forgotten = false;
        kept.reads = 0;
        kept.batch = Schemas::OverlayDraftBatch{{}, create->id, create->words, createdAt, {}};
        for (const auto& run : create->runs)
            for (const auto& id : run.ids)
                kept.batch.drafts.push_back(Schemas::OverlayDraft{{}, id, run.model, create->words, {}, {}, createdAt});
        return ok(encoded(state->batchAt(kept)));
    });

    service.answerWith("getOverlayDraftBatch", [state](const RecordedRequest& request) {
        const auto read = bodyOf<Schemas::OverlayDraftBatchId>(request);
        if (!read)
            return failure(400, "invalid_body");
        runtime::MutexLock lock(state->mutex);
        const auto it = state->batches.find(read->id.toStdString());
        if (it == state->batches.end() || it->second.forgotten)
            return failure(404, "not_found");
        ++it->second.reads;
        return ok(encoded(state->batchAt(it->second)));
    });
}

OverlayStandIn::~OverlayStandIn() = default;

void OverlayStandIn::setDraftStates(std::vector<std::string> states)
{
    runtime::MutexLock lock(state_->mutex);
    if (!states.empty())
        state_->draftStates = std::move(states);
}

void OverlayStandIn::setReadyWithoutLink(bool withoutLink)
{
    runtime::MutexLock lock(state_->mutex);
    state_->readyWithoutLink = withoutLink;
}

void OverlayStandIn::forgetBatch(const std::string& batchId)
{
    runtime::MutexLock lock(state_->mutex);
    state_->batches[batchId].forgotten = true;
}

std::optional<std::string> OverlayStandIn::file(const std::string& overlayId) const
{
    runtime::MutexLock lock(state_->mutex);
    const auto it = state_->files.find(overlayId);
    return it == state_->files.end() ? std::nullopt : std::optional(it->second);
}

std::optional<std::string> OverlayStandIn::fileContentType(const std::string& overlayId) const
{
    runtime::MutexLock lock(state_->mutex);
    const auto it = state_->fileTypes.find(overlayId);
    return it == state_->fileTypes.end() ? std::nullopt : std::optional(it->second);
}

std::optional<std::string> OverlayStandIn::preview(const std::string& overlayId) const
{
    runtime::MutexLock lock(state_->mutex);
    const auto it = state_->previews.find(overlayId);
    return it == state_->previews.end() ? std::nullopt : std::optional(it->second);
}

int OverlayStandIn::batchCreations(const std::string& batchId) const
{
    runtime::MutexLock lock(state_->mutex);
    const auto it = state_->batches.find(batchId);
    return it == state_->batches.end() ? 0 : it->second.creations;
}

} // namespace PelloraAPIContract::Testing
