#pragma once
// The application's ReferencesAPIProtocol over the API client: one request per call.
// The start call's 403 becomes APIFailure::server with the status and the body's code
// and no reset time (that refusal carries none); every other refusal, documented or
// not, becomes APIFailure::server with the status, the envelope's code and its reset
// time; anything thrown becomes APIFailure::from. Keeps no state and retries nothing.

#include "PelloraCore/account/ReferencesAPIProtocol.h"
#include "service-contract/PelloraAPIContract/ReferenceAPI.h"

#include <memory>

namespace PelloraCore {

class LiveReferencesAPI final : public ReferencesAPIProtocol {
public:
    explicit LiveReferencesAPI(std::shared_ptr<PelloraAPIContract::ReferenceAPI> api);

    runtime::Task<QString> startReference(QString id, QString name, double durationSeconds,
                                          std::int64_t frameCount) override;
    runtime::Task<void> uploadAudio(QByteArray bytes, QString token) override;
    runtime::Task<void> uploadStrip(QByteArray bytes, QString token) override;
    runtime::Task<void> uploadPoster(QByteArray bytes, QString token) override;
    runtime::Task<void> uploadFrames(std::vector<ReferenceFrame> frames, QString token) override;
    runtime::Task<Reference> completeReference(QString id) override;
    runtime::Task<ReferencePage> listReferences(std::optional<PageCursor> cursor) override;
    runtime::Task<Reference> getReference(QString id) override;
    runtime::Task<std::vector<QString>> deleteReferences(std::vector<QString> ids) override;

private:
    std::shared_ptr<PelloraAPIContract::ReferenceAPI> api_;
};

} // namespace PelloraCore
