#include "PelloraCore/footage/LiveUploadEndpoints.h"

#include <algorithm>

namespace PelloraCore {

namespace Schemas = PelloraAPIContract::Components::Schemas;
using DAVuvuvoziz::AudioAnswer;
using DAVuvuvoziz::PartAnswer;
using RUZadedaDUR::APIFailure;

namespace {

QUrl uploadEndpoint(QUrl origin, const QString& path)
{
    QString base = origin.path();
    while (base.endsWith(u'/'))
        base.chop(1);
    origin.setPath(base + path);
    return origin;
}

} // namespace

LiveUploadEndpoints::LiveUploadEndpoints(std::shared_ptr<FootageAPIProtocol> footage,
                                         std::shared_ptr<ClipsStoreProtocol> clips,
                                         std::function<void()> refreshLibrary, SendLibrary sendLibrary,
                                         const QUrl& origin)
    : footage(std::move(footage))
    , clips(std::move(clips))
    , refreshLibrary(std::move(refreshLibrary))
    , sendLibrary(std::move(sendLibrary))
    , partEndpoint(uploadEndpoint(origin, QStringLiteral("/v1/footage/part")))
    , audioEndpoint(uploadEndpoint(origin, QStringLiteral("/v1/footage/audio")))
{
}

Schemas::StartClip LiveUploadEndpoints::startBody(const DAVuvuvoziz::UploadStartRequest& request)
{
    Schemas::StartClip body;
    body.id = request.id;
    body.name = Schemas::StartClip::sentName(request.name);
    body.projectId = request.groupId;
    body.tagIds = request.tagIds;
    body.size = request.size;
    body.contentType = Schemas::StartClip::sentContentType(request.contentType);
    body.durationSeconds = request.durationSeconds;
    body.restartUploadId = request.restartUploadId;
    if (request.isPrepared)
        body.rendition = Schemas::StartClip::RenditionPayload::working;
    if (const auto& facts = request.original)
        body.original = Schemas::OriginalFileBody::make(facts->fileName, facts->byteSize, facts->durationSeconds,
                                                        facts->modifiedAt, facts->fingerprint.wire);
    body.directParts = !request.restartUploadId.has_value();
    return body;
}

runtime::Task<DAVuvuvoziz::UploadStart> LiveUploadEndpoints::start(DAVuvuvoziz::UploadStartRequest request)
{
    co_await runtime::resumeOnMain();
    if (!co_await sendLibrary(request.groupId, request.tagIds))
        throw APIFailure::offline();
    auto keep = clips->clipKeeper(); // the account signed in now
    const auto answer = co_await footage->startClip(startBody(request));
    refreshLibrary();
    if (const auto* uploading = answer.uploading()) {
        // The token goes into every part's request header: one with a control character
        // in it could add header lines of its own, so it counts as an unreadable answer.
        const QString& token = uploading->uploadToken;
        if (std::any_of(token.begin(), token.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; }))
            throw APIFailure::unreadable();
        DAVuvuvoziz::UploadLink link{uploading->uploadToken, uploading->uploadId, uploading->partSize,
                                     uploading->directPartAddresses()};
        co_return DAVuvuvoziz::UploadStart{std::move(link), [keep, clip = uploading->clip] { keep(clip); }};
    }
    const auto clip = answer.ready() ? answer.ready()->clip : Schemas::Clip{};
    co_return DAVuvuvoziz::UploadStart{DAVuvuvoziz::UploadStart::Ready{}, [keep, clip] { keep(clip); }};
}

transfers::UploadRequest LiveUploadEndpoints::partRequest(const QString& uploadToken, std::int64_t partNumber) const
{
    return {partEndpoint,
            "PUT",
            {{"X-Upload-Token", uploadToken.toUtf8()},
             {"X-Part-Number", QByteArray::number(static_cast<qlonglong>(partNumber))},
             {"Content-Type", "application/octet-stream"}}};
}

PartAnswer LiveUploadEndpoints::partAnswer(int status, const QByteArray& body) const
{
    if (status == 200) {
        try {
            return PartAnswer::stored(SchemaCoding::decodeBody<Schemas::PartResult>(body).etag);
        } catch (const std::exception&) {
            // Not a part's answer: sent again after the back-off.
            return PartAnswer::failed(APIFailure::invalidResponse());
        }
    }
    // A part carries only its upload token, never the session's: whatever it is refused
    // for, the verdict is about the link or about the moment, so it never waits for a
    // session change, and only a usage limit is final.
    const auto failure = APIFailure::fromAnswer(status, body);
    switch (failure.verdict()) {
    case APIFailure::Verdict::renewLink:
        return PartAnswer::uploadGone();
    case APIFailure::Verdict::retrySoon:
        return PartAnswer::failed(failure);
    case APIFailure::Verdict::waitForAccess:
    case APIFailure::Verdict::gone:
    case APIFailure::Verdict::refused:
        break;
    }
    if (failure.isDailyLimit())
        return PartAnswer::failed(failure);
    // The link refused or its upload unknown: a new link.
    if (status == 401 || status == 403 || status == 404 || status == 410)
        return PartAnswer::uploadGone();
    // Anything else is no answer a part has (a status of another kind): the part goes
    // again after the back-off. A redirect, which the transfer never follows, is waited
    // out above as the failure of its status.
    return PartAnswer::failed(APIFailure::invalidResponse());
}

transfers::UploadRequest LiveUploadEndpoints::audioRequest(const QString& uploadToken) const
{
    return {audioEndpoint, "PUT", {{"X-Upload-Token", uploadToken.toUtf8()}, {"Content-Type", "audio/mp4"}}};
}

AudioAnswer LiveUploadEndpoints::audioAnswer(int status, const QByteArray& body) const
{
    if (status >= 200 && status <= 299)
        return AudioAnswer::taken;
    return DAVuvuvoziz::audioAnswerForFailure(APIFailure::fromAnswer(status, body));
}

runtime::Task<void> LiveUploadEndpoints::sendPoster(QByteArray jpeg, QString uploadToken)
{
    co_await runtime::resumeOnMain();
    co_await footage->uploadPoster(std::move(jpeg), std::move(uploadToken));
}

runtime::Task<DAVuvuvoziz::UploadEnd> LiveUploadEndpoints::complete(DAVuvuvoziz::UploadCompletion completion)
{
    co_await runtime::resumeOnMain();
    std::vector<Schemas::UploadedPart> parts; // the map keeps part numbers ascending
    for (const auto& [number, etag] : completion.etags)
        parts.push_back(Schemas::UploadedPart{{}, number, etag});
    auto keep = clips->clipKeeper();
    std::optional<Schemas::Clip> finished;
    try {
        finished = co_await footage->completeClip(completion.id, std::move(parts));
    } catch (const APIFailure& failure) {
        const auto code = failure.code();
        if (failure.kind() != APIFailure::Kind::server || !code ||
            (*code != QLatin1String("upload_incomplete") && *code != QLatin1String("upload_gone")))
            throw;
    }
    if (!finished)
        co_return DAVuvuvoziz::UploadEnd::startOver();
    refreshLibrary();
    co_return DAVuvuvoziz::UploadEnd::finished([keep, clip = *finished] { keep(clip); });
}

runtime::Task<void> LiveUploadEndpoints::takeBack(QString clipId)
{
    co_await runtime::resumeOnMain();
    co_await clips->takeBackUpload(std::move(clipId));
}

} // namespace PelloraCore
