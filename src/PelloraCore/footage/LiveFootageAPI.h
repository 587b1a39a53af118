#pragma once
// FootageAPIProtocol over the service's API client. A documented refusal (403; for a
// start also 409 and 429) and every undocumented answer become APIFailure::server with
// the status, the envelope's code and its reset time (none when it does not read);
// anything the client throws becomes APIFailure::from. Retry-After is not read and
// nothing is retried: that belongs to the callers. Keeps no state; copies share the
// client.
//
//   LiveFootageAPI footage(client);
//   const auto words = co_await footage.clipWords({clipId});

#include "PelloraCore/library/FootageAPIProtocol.h"
#include "service-contract/PelloraAPIContract/FootageAPI.h"

#include <memory>

namespace PelloraCore {

class LiveFootageAPI final : public FootageAPIProtocol {
public:
    explicit LiveFootageAPI(std::shared_ptr<PelloraAPIContract::FootageAPI> client);

    runtime::Task<PelloraAPIContract::Components::Schemas::ClipStart> startClip(
        PelloraAPIContract::Components::Schemas::StartClip body) override;
    runtime::Task<void> uploadPoster(QByteArray jpeg, QString uploadToken) override;
    runtime::Task<PelloraAPIContract::Components::Schemas::Clip> completeClip(
        QString clipId, std::vector<PelloraAPIContract::Components::Schemas::UploadedPart> parts) override;
    runtime::Task<QHash<QString, QUrl>> clipLinks(std::vector<QString> ids, ClipLinkPurpose purpose) override;
    runtime::Task<ClipWordsTable> clipWords(std::vector<QString> ids) override;

    const std::shared_ptr<PelloraAPIContract::FootageAPI> client;
};

} // namespace PelloraCore
