#pragma once
// The upload center's way to the service: starts and completions through the footage
// client, with the library kept in step (a start first waits until the clip's project
// and tags reached the service, a sync pass is asked for after a start or a completion,
// the service's clip is kept when the center accepts it); the requests for parts and the
// audio track that the transfer service sends with files as bodies, and the reading of
// their answers; the poster; taking back a start nobody wants.
//
//   auto endpoints = std::make_shared<LiveUploadEndpoints>(footage, clips, requestPass,
//                                                          sendProjectAndTags, origin);
//
// A plain value: fields never change. The asynchronous requirements run on the main
// thread; the synchronous ones are pure.

#include "DAVuvuvoziz/uploads/UploadEndpoints.h"
#include "PelloraCore/library/ClipPages.h"
#include "PelloraCore/library/FootageAPIProtocol.h"

#include <functional>
#include <memory>

namespace PelloraCore {

class LiveUploadEndpoints final : public DAVuvuvoziz::UploadEndpoints {
public:
    // Whether the project and tags reached the service (a sync pass of at most 10 s).
    using SendLibrary = std::function<runtime::Task<bool>(std::optional<QString> projectId, std::vector<QString> tagIds)>;

    LiveUploadEndpoints(std::shared_ptr<FootageAPIProtocol> footage, std::shared_ptr<ClipsStoreProtocol> clips,
                        std::function<void()> refreshLibrary, SendLibrary sendLibrary, const QUrl& origin);

    runtime::Task<DAVuvuvoziz::UploadStart> start(DAVuvuvoziz::UploadStartRequest request) override;
    transfers::UploadRequest partRequest(const QString& uploadToken, std::int64_t partNumber) const override;
    DAVuvuvoziz::PartAnswer partAnswer(int status, const QByteArray& body) const override;
    transfers::UploadRequest audioRequest(const QString& uploadToken) const override;
    DAVuvuvoziz::AudioAnswer audioAnswer(int status, const QByteArray& body) const override;
    runtime::Task<void> sendPoster(QByteArray jpeg, QString uploadToken) override;
    runtime::Task<DAVuvuvoziz::UploadEnd> complete(DAVuvuvoziz::UploadCompletion completion) override;
    runtime::Task<void> takeBack(QString clipId) override;

    // The start's body for a request (name trimmed and cut, content type cut to 100,
    // `original` only when its date can be written, `directParts` unless restarting).
    static PelloraAPIContract::Components::Schemas::StartClip startBody(const DAVuvuvoziz::UploadStartRequest& request);

    const std::shared_ptr<FootageAPIProtocol> footage;
    const std::shared_ptr<ClipsStoreProtocol> clips;
    const std::function<void()> refreshLibrary;
    const SendLibrary sendLibrary;
    const QUrl partEndpoint;
    const QUrl audioEndpoint;
};

} // namespace PelloraCore
