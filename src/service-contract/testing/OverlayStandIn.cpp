/*
 * Answers the overlay operations of a ServiceStandIn, and the plain GET addresses its links point
 * to, from maps held in memory. The constructor registers the handlers; they share one State with
 * the public methods, so a test's calls and the server's answers meet in the same maps under one
 * mutex. A start hands out a token, uploads under it fill the file and preview maps, and links
 * then lead back to those bytes. Drafts and batches have no timer: their state follows from how
 * often they were read. The methods that set refusals, failures or states steer later requests.
 */
#include "service-contract/testing/OverlayStandIn.h"

#include "platform/json/Json.h"
#include "platform/runtime/ThreadSafety.h"
#include "service-contract/PelloraAPIContract/OverlaySchemas.h"
#include "service-contract/testing/StandInAnswers.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QUrlQuery>

#include <algorithm>
#include <map>
#include <mutex>

namespace PelloraAPIContract::Testing {

namespace Schemas = Components::Schemas;

// `mutex` covers all but the hook, which has its own lock, and the two link prefixes, which the
// constructor writes before it registers the handlers that read them.
struct OverlayStandIn::State {
    mutable runtime::Mutex mutex;
    // Numbers the upload tokens. Even erase leaves it alone, so a token from before an erase
    // cannot come to name a newer upload.
    int made TOVO_GUARDED_BY(mutex) = 0;
    // Indexed by the number of reads. It must not be empty, since draftAt subtracts one from its
    // size.
    std::vector<std::string> draftStates TOVO_GUARDED_BY(mutex){"waiting", "generating", "ready"};
    bool readyWithoutLink TOVO_GUARDED_BY(mutex) = false;
    QString pictureLinks; // the origin's picture address, up to the draft id

    struct Refusal {
        int status = 0;
        std::string code;
        std::optional<int> times; // none: every create
    };
    std::optional<Refusal> refusal TOVO_GUARDED_BY(mutex);
    int failingPictures TOVO_GUARDED_BY(mutex) = 0;
    int pictureRequests TOVO_GUARDED_BY(mutex) = 0;

    // The refusal the next create gets, counted down.
    std::optional<Refusal> nextRefusal() TOVO_REQUIRES(mutex)
    {
        if (!refusal)
            return std::nullopt;
        // Copied before the count drops, so the last refusal is still handed out as it is removed.
        // With times = 2 the first create leaves 1, the second reaches 0 and clears the refusal,
        // and the third goes through.
        Refusal given = *refusal;
        if (refusal->times && --*refusal->times <= 0)
            refusal.reset();
        return given;
    }

    struct Upload {
        std::string overlayId;
        std::string contentType;
        std::string name;
        std::int64_t width = 0;
        std::int64_t height = 0;
    };
    // A token is not used up: the file and the preview come in under the same one, and either may
    // be sent again.
    std::map<std::string, Upload> tokens TOVO_GUARDED_BY(mutex); // upload token -> overlay
    std::map<std::string, HeldBytes> files TOVO_GUARDED_BY(mutex), previews TOVO_GUARDED_BY(mutex);
    std::map<std::string, std::string> fileTypes TOVO_GUARDED_BY(mutex);
    QString overlayLinks; // the origin's overlay bytes address, up to "file" or "preview"
    // Held only to set or copy the hook, and not together with `mutex`, so the two locks have no
    // order to keep.
    mutable runtime::Mutex hookMutex;
    std::function<void(const Uploaded&)> uploaded TOVO_GUARDED_BY(hookMutex);

    // The draft is kept as created; draftAt works out its state and link for each answer and
    // nothing is written back.
    struct Followed {
        Schemas::OverlayDraft draft;
        std::size_t reads = 0;
    };
    std::map<std::string, Followed> drafts TOVO_GUARDED_BY(mutex);
    // Creation order, which the map, sorted by id, cannot give. Each entry must be a key of
    // `drafts`, because the listing uses at(), which throws on a missing key.
    std::vector<std::string> draftOrder TOVO_GUARDED_BY(mutex);

    // One read counter serves the whole batch, so its drafts move through the states together.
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
        // With the initial list, 0 reads give waiting, 1 gives generating, and 2 or more give
        // ready, as the index stops at the last entry. A word not compared below counts as failed.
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
        // The served picture is drawn from the id in the link, so lower case here gives both
        // spellings of an id the same picture.
        if (draft.state == Schemas::OverlayDraft::StatePayload::ready && !readyWithoutLink)
            draft.url = pictureLinks + QString(draft.id).toLower();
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

constexpr const char* kPicturePath = "/stand-in-overlays/drafts/picture.png";
constexpr const char* kOverlayFilePath = "/stand-in-overlays/file";
constexpr const char* kOverlayPreviewPath = "/stand-in-overlays/preview";

// The "id" of a request's query; empty without one.
QString queryId(const RecordedRequest& request)
{
    const auto query = request.target.find('?');
    if (query == std::string::npos)
        return {};
    return QUrlQuery(QString::fromStdString(request.target.substr(query + 1))).queryItemValue(QStringLiteral("id"));
}

// Three image models, as the service lists them.
Schemas::OverlayModels modelMenu()
{
    using Model = Schemas::OverlayModels::ModelsPayloadPayload;
    auto model = [](const char* key, const char* name, const char* line, std::int64_t seconds) {
        Model made;
        made.key = QString::fromLatin1(key);
        made.name = QString::fromLatin1(name);
        made.line = QString::fromLatin1(line);
        made.seconds = seconds;
        return made;
    };
    Schemas::OverlayModels menu;
    menu.models = {model("sketch", "Sketch", "Quick drafts with clean shapes", 4),
                   model("studio", "Studio", "Product shots with soft light", 12),
                   model("painted", "Painted", "Rich colour and brushwork", 20)};
    return menu;
}

// A tin, a bottle or a mug, shaded from the left, on a plain backdrop.
void drawObject(QPainter& painter, int kind, const QColor& body, double side)
{
    // Shapes are laid out on a grid of 100 by 100 units and scale with the picture: at side 200 a
    // unit is 2 pixels, and the tin's rectangle starts at (60, 50) and measures 80 by 104.
    const double unit = side / 100;
    QLinearGradient shade(0, 0, side, 0);
    shade.setColorAt(0, body.lighter(150));
    shade.setColorAt(0.45, body);
    shade.setColorAt(1, body.darker(170));
    painter.setPen(Qt::NoPen);
    switch (kind) {
    case 0: { // a tin with a label band
        const QRectF can(30 * unit, 25 * unit, 40 * unit, 52 * unit);
        painter.setBrush(shade);
        painter.drawRoundedRect(can, 4 * unit, 4 * unit);
        painter.setBrush(body.lighter(170));
        painter.drawEllipse(QRectF(can.left(), can.top() - 4 * unit, can.width(), 8 * unit));
        painter.setBrush(QColor(250, 245, 230));
        painter.drawRect(QRectF(can.left(), can.top() + 16 * unit, can.width(), 18 * unit));
        painter.setBrush(body.darker(200));
        painter.drawRect(QRectF(can.left() + 8 * unit, can.top() + 22 * unit, can.width() - 16 * unit, 6 * unit));
        break;
    }
    case 1: { // a bottle
        QPainterPath bottle;
        bottle.setFillRule(Qt::WindingFill); // the neck joins the body, it does not cut it
        bottle.addRoundedRect(QRectF(36 * unit, 38 * unit, 28 * unit, 46 * unit), 6 * unit, 6 * unit);
        bottle.addRoundedRect(QRectF(44 * unit, 18 * unit, 12 * unit, 24 * unit), 3 * unit, 3 * unit);
        painter.setBrush(shade);
        painter.drawPath(bottle.simplified());
        painter.setBrush(QColor(40, 40, 48));
        painter.drawRoundedRect(QRectF(43 * unit, 13 * unit, 14 * unit, 7 * unit), 2 * unit, 2 * unit);
        break;
    }
    default: { // a mug with its handle
        // The handle spans 58 to 78 units across and the body 26 to 66, so the body, drawn second,
        // covers the place where they join.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(body.darker(130), 6 * unit));
        painter.drawEllipse(QRectF(58 * unit, 40 * unit, 20 * unit, 22 * unit));
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        painter.drawRoundedRect(QRectF(26 * unit, 32 * unit, 40 * unit, 42 * unit), 5 * unit, 5 * unit);
        break;
    }
    }
}

} // namespace

QImage OverlayStandIn::draftPicture(const std::string& draftId, int side)
{
    // The same id and side give the same picture: three digest bytes choose backdrop, shape and
    // colour, out of 4 x 3 x 4 = 48 combinations. The id is hashed as given, so letter case
    // matters.
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(draftId), QCryptographicHash::Sha256);
    // at() yields a char, which may be signed. A byte of 255 read as -1 would give -1 % 4 = -1 and
    // index before the array; unsigned it gives 3.
    const auto byte = [&](int i) { return static_cast<unsigned char>(digest.at(i)); };
    static const QColor backdrops[] = {QColor(236, 232, 224), QColor(214, 226, 236), QColor(232, 220, 228),
                                       QColor(222, 234, 218)};
    static const QColor bodies[] = {QColor(200, 40, 40), QColor(30, 110, 190), QColor(40, 150, 80),
                                    QColor(230, 150, 20)};
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(backdrops[byte(0) % 4]);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    drawObject(painter, byte(1) % 3, bodies[byte(2) % 4], side);
    return picture;
}

OverlayStandIn::OverlayStandIn(ServiceStandIn& service)
    : state_(std::make_shared<State>())
{
    const auto state = state_;
    state->pictureLinks = service.origin().toString(QUrl::RemovePath) + QString::fromLatin1(kPicturePath) +
                          QStringLiteral("?id=");

    service.answerWith("getOverlayModels", [](const RecordedRequest& request) {
        if (!bodyOf<Schemas::Empty>(request))
            return failure(400, "invalid_body");
        return ok(encoded(modelMenu()));
    });

    // Every request here counts, even one made to fail or one without an id. The lock is let go
    // before the drawing and PNG encoding, which need nothing from the state. Whether a draft with
    // that id exists is not checked.
    service.server().answerWith("GET", kPicturePath, [state](const RecordedRequest& request) {
        {
            runtime::MutexLock lock(state->mutex);
            ++state->pictureRequests;
            if (state->failingPictures > 0) {
                --state->failingPictures;
                return CannedAnswer{.status = 503, .body = "", .contentType = ""};
            }
        }
        const QString id = queryId(request);
        if (id.isEmpty())
            return CannedAnswer{.status = 404, .body = "", .contentType = ""};
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        draftPicture(id.toStdString()).save(&buffer, "PNG");
        return CannedAnswer{.status = 200, .body = png.toStdString(), .contentType = "image/png"};
    });

    service.answerWith("startOverlay", [state](const RecordedRequest& request) {
        const auto start = bodyOf<Schemas::StartOverlay>(request);
        if (!start)
            return failure(400, "invalid_body");
        runtime::MutexLock lock(state->mutex);
        // The first start gets "ovl+/=1". Another start for the same overlay adds a second token,
        // and the first stays valid.
        const std::string token = "ovl+/=" + std::to_string(++state->made);
        state->tokens[token] = {QString(start->id).toLower().toStdString(),
                                start->contentType == Schemas::StartOverlay::ContentTypePayload::imagePng ? "image/png"
                                                                                                         : "image/jpeg",
                                start->name.toStdString(), start->width, start->height};
        return ok(encoded(Schemas::OverlayStart{{}, QString::fromStdString(token)}));
    });

    // The server library has decoded the escaped token already.
    // An overlay is uploaded once both its file and its preview are held; the hook hears
    // of it after the lock is let go, so it may call back into this stand-in.
    const auto upload = [state](const RecordedRequest& request, bool preview) {
        std::optional<Uploaded> finished;
        {
            runtime::MutexLock lock(state->mutex);
            const auto token = request.header("X-Upload-Token");
            const auto it = token ? state->tokens.find(*token) : state->tokens.end();
            if (it == state->tokens.end())
                return failure(403, "link_invalid");
            const auto type = request.header("Content-Type").value_or("");
            // A preview must be JPEG whatever the file is, while a file must repeat the type its
            // start named: after a start for PNG, a JPEG file gets 400 and nothing is stored.
            if (preview ? type != "image/jpeg" : type != it->second.contentType)
                return failure(400, "invalid_image");
            const State::Upload& started = it->second;
            // Looked at before storing, so that the hook hears only of the step from incomplete to
            // whole. If the file comes first, the preview's upload reports it; sending the file
            // again later replaces the bytes without another report.
            const bool wasWhole = state->files.contains(started.overlayId) && state->previews.contains(started.overlayId);
            if (preview) {
                state->previews[started.overlayId] = HeldBytes(request.body);
            } else {
                state->files[started.overlayId] = HeldBytes(request.body);
                state->fileTypes[started.overlayId] = type;
            }
            if (!wasWhole && state->files.contains(started.overlayId) && state->previews.contains(started.overlayId))
                finished = Uploaded{started.overlayId, started.name, started.contentType, started.width, started.height};
        }
        if (finished) {
            std::function<void(const Uploaded&)> hook;
            {
                // Copied under its lock and called after it, so the hook may itself call
                // whenUploaded. The upload's answer waits until the hook returns.
                runtime::MutexLock lock(state->hookMutex);
                hook = state->uploaded;
            }
            if (hook)
                hook(*finished);
        }
        return noContent();
    };
    service.answerWith("uploadOverlayFile", [upload](const RecordedRequest& request) { return upload(request, false); });
    service.answerWith("uploadOverlayPreview", [upload](const RecordedRequest& request) { return upload(request, true); });

    // Links to the bytes held, on this origin; ids without them are left out, as the
    // service leaves out overlays it cannot link.
    state->overlayLinks = service.origin().toString(QUrl::RemovePath);
    service.answerWith("getOverlayLinks", [state](const RecordedRequest& request) {
        const auto asked = bodyOf<Schemas::OverlayLinksRequest>(request);
        if (!asked)
            return failure(400, "invalid_body");
        const bool file = asked->purpose == Schemas::OverlayLinksRequest::PurposePayload::file;
        runtime::MutexLock lock(state->mutex);
        Schemas::OverlayLinks links;
        for (const QString& asking : asked->ids) {
            // Looked up in lower case, as uploads store it, but the answer is keyed by the id as
            // it was asked, so the client finds its own spelling.
            const std::string id = QString(asking).toLower().toStdString();
            if (!(file ? state->files : state->previews).contains(id))
                continue;
            QUrlQuery query;
            query.addQueryItem(QStringLiteral("id"), QString::fromStdString(id));
            links.links.additionalProperties.set(asking, state->overlayLinks +
                                                             QString::fromLatin1(file ? kOverlayFilePath : kOverlayPreviewPath) +
                                                             QLatin1Char('?') + query.toString(QUrl::FullyEncoded));
        }
        return ok(encoded(links));
    });
    const auto serveBytes = [state](const RecordedRequest& request, bool file) {
        const std::string id = queryId(request).toLower().toStdString();
        runtime::MutexLock lock(state->mutex);
        const auto& held = file ? state->files : state->previews;
        const auto it = held.find(id);
        if (it == held.end())
            return CannedAnswer{.status = 404, .body = "", .contentType = ""};
        const auto type = state->fileTypes.find(id);
        // The bytes are copied into the answer under the lock, so a later upload or erase does not
        // touch an answer already made.
        return CannedAnswer{.status = 200,
                            .body = it->second.bytes(),
                            .contentType = file && type != state->fileTypes.end() ? type->second : "image/jpeg"};
    };
    service.server().answerWith("GET", kOverlayFilePath,
                                [serveBytes](const RecordedRequest& request) { return serveBytes(request, true); });
    service.server().answerWith("GET", kOverlayPreviewPath,
                                [serveBytes](const RecordedRequest& request) { return serveBytes(request, false); });

    service.answerWith("createOverlayDraft", [state](const RecordedRequest& request) {
        const auto create = bodyOf<Schemas::CreateOverlayDraft>(request);
        if (!create)
            return failure(400, "invalid_body");
        runtime::MutexLock lock(state->mutex);
        // This comes after the body check and before the id check: a malformed request does not
        // use up a counted refusal, and a refused create leaves its id free for another try.
        if (const auto refused = state->nextRefusal())
            return failure(refused->status, refused->code);
        const std::string id = create->id.toStdString();
        if (state->drafts.contains(id))
            return failure(409, "id_taken");
        Schemas::OverlayDraft draft;
        draft.id = create->id;
        draft.model = create->model;
        draft.words = create->words;
        draft.createdAt = createdAt;
        // The map and the order list must grow together. The id was found to be new above, so the
        // list gets no duplicates.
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
        // The counter goes up before the state is worked out, so with the initial list the create
        // answers waiting, the first read generating and the second ready.
        return ok(encoded(state->draftAt(it->second.draft, ++it->second.reads)));
    });

    service.answerWith("listOverlayDrafts", [state](const RecordedRequest& request) {
        if (!bodyOf<Schemas::Empty>(request))
            return failure(400, "invalid_body");
        runtime::MutexLock lock(state->mutex);
        Schemas::OverlayDrafts list;
        // Newest first. Listing does not count as a read, so asking for the list alone does not
        // move a draft on.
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
        if (const auto refused = state->nextRefusal())
            return failure(refused->status, refused->code);
        auto& kept = state->batches[create->id.toStdString()];
        ++kept.creations;
        // A repeated create answers the kept batch at its present reads and ignores the new words
        // and runs; only a forgotten batch is built anew. Create, read once, create again: still 1
        // read, with 2 creations. After forgetBatch, the next create starts from 0 reads and makes
        // it 3 creations.
        if (kept.creations > 1 && !kept.forgotten)
            return ok(encoded(state->batchAt(kept)));
        kept.forgotten = false;
        kept.reads = 0;
        kept.batch = Schemas::OverlayDraftBatch{{}, create->id, create->words, createdAt, {}};
        // Runs are flattened in order, each id taking its run's model: a run of 2 ids and a run of
        // 1 give 3 drafts. They live in the batch alone, not in `drafts`, so the draft list leaves
        // them out.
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
        // A forgotten batch answers like an unknown one, though its record stays to carry the
        // creation count.
        if (it == state->batches.end() || it->second.forgotten)
            return failure(404, "not_found");
        ++it->second.reads;
        return ok(encoded(state->batchAt(it->second)));
    });
}

OverlayStandIn::~OverlayStandIn() = default;

// An empty list is ignored, which keeps draftAt's index valid. Read counters are not reset, so a
// draft read twice stands at the third entry of the new list, or at its last if that is shorter.
void OverlayStandIn::setDraftStates(std::vector<std::string> states)
{
    runtime::MutexLock lock(state_->mutex);
    if (!states.empty())
        state_->draftStates = std::move(states);
}

void OverlayStandIn::whenUploaded(std::function<void(const Uploaded&)> uploaded)
{
    runtime::MutexLock lock(state_->hookMutex);
    state_->uploaded = std::move(uploaded);
}

// Puts in both halves at once, without a token and without calling the hook. The id is kept as
// given while link and byte requests look it up in lower case, so it has to be passed in lower
// case to be found there.
void OverlayStandIn::putOverlay(const std::string& overlayId, const std::string& contentType, std::string file,
                                std::string preview)
{
    runtime::MutexLock lock(state_->mutex);
    state_->files[overlayId] = HeldBytes(std::move(file));
    state_->fileTypes[overlayId] = contentType;
    state_->previews[overlayId] = HeldBytes(std::move(preview));
}

// Forgets content only: the hook, draft states, refusal, picture counters and token number stay.
// `drafts` and `draftOrder` must go under the same lock, or a listing would look up an id that is
// gone. Tokens handed out earlier get 403 from then on.
void OverlayStandIn::erase()
{
    runtime::MutexLock lock(state_->mutex);
    state_->tokens.clear();
    state_->files.clear();
    state_->fileTypes.clear();
    state_->previews.clear();
    state_->drafts.clear();
    state_->draftOrder.clear();
    state_->batches.clear();
}

// Drafts already made are affected too, since links are worked out for each answer.
void OverlayStandIn::setReadyWithoutLink(bool withoutLink)
{
    runtime::MutexLock lock(state_->mutex);
    state_->readyWithoutLink = withoutLink;
}

// For an id not created yet this adds a record with 0 creations; the first create then clears the
// mark and builds the batch as usual.
void OverlayStandIn::forgetBatch(const std::string& batchId)
{
    runtime::MutexLock lock(state_->mutex);
    state_->batches[batchId].forgotten = true;
}

// One refusal is shared by single drafts and batches, and a new call replaces the former one. A
// count of 0 or less lifts it; no count refuses until the next call.
void OverlayStandIn::refuseCreates(int status, std::string code, std::optional<int> times)
{
    runtime::MutexLock lock(state_->mutex);
    if (times && *times <= 0)
        state_->refusal.reset();
    else
        state_->refusal = State::Refusal{status, std::move(code), times};
}

// Sets how many failures are left rather than adding to them; a negative number counts as 0.
void OverlayStandIn::failPictures(int times)
{
    runtime::MutexLock lock(state_->mutex);
    state_->failingPictures = std::max(times, 0);
}

int OverlayStandIn::pictureRequests() const
{
    runtime::MutexLock lock(state_->mutex);
    return state_->pictureRequests;
}

std::optional<std::string> OverlayStandIn::file(const std::string& overlayId) const
{
    runtime::MutexLock lock(state_->mutex);
    const auto it = state_->files.find(overlayId);
    return it == state_->files.end() ? std::nullopt : std::optional(it->second.bytes());
}

// The holder shares the stored bytes and digest, so it stays readable after an erase or a
// replacing upload, and a digest worked out through it is remembered for the stored one too.
std::optional<HeldBytes> OverlayStandIn::heldFile(const std::string& overlayId) const
{
    runtime::MutexLock lock(state_->mutex);
    const auto it = state_->files.find(overlayId);
    return it == state_->files.end() ? std::nullopt : std::optional(it->second);
}

std::optional<HeldBytes> OverlayStandIn::heldPreview(const std::string& overlayId) const
{
    runtime::MutexLock lock(state_->mutex);
    const auto it = state_->previews.find(overlayId);
    return it == state_->previews.end() ? std::nullopt : std::optional(it->second);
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
    return it == state_->previews.end() ? std::nullopt : std::optional(it->second.bytes());
}

// Counts accepted creates, repeats answered from the kept batch included, but not refused ones. An
// erase takes it back to 0.
int OverlayStandIn::batchCreations(const std::string& batchId) const
{
    runtime::MutexLock lock(state_->mutex);
    const auto it = state_->batches.find(batchId);
    return it == state_->batches.end() ? 0 : it->second.creations;
}

} // namespace PelloraAPIContract::Testing
