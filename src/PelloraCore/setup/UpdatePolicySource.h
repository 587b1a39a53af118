#pragma once
// Where the update gate's policy comes from: the service's bootstrap answer, read
// through the API client. `UpdatePolicy` is the policy as the gate keeps it (its JSON
// form, with the key "appStoreURL", is the copy kept in the defaults).
//
//   std::optional<UpdatePolicy> policy = co_await source->fetchPolicy();  // none: no policy
//
// fetchPolicy() runs on the main thread and fails only with APIFailure.

#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/AccountAPI.h"

#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace PelloraCore {

struct UpdatePolicy {
    std::optional<QString> minimumVersion;
    std::optional<QString> latestVersion;
    QUrl appStoreURL;

    // "minimumVersion", "latestVersion" (each only when present), "appStoreURL".
    QByteArray toJSON() const;
    // None for anything that is not such an object. The link is held as its written
    // (encoded) form reads, so what toJSON() writes reads back as the same policy.
    static std::optional<UpdatePolicy> fromJSON(const QByteArray& bytes);

    bool operator==(const UpdatePolicy&) const = default;
};

class UpdatePolicySource {
public:
    virtual ~UpdatePolicySource() = default;
    virtual runtime::Task<std::optional<UpdatePolicy>> fetchPolicy() = 0;
};

class LiveUpdatePolicySource final : public UpdatePolicySource {
public:
    explicit LiveUpdatePolicySource(std::shared_ptr<PelloraAPIContract::AccountAPI> client);

    // A bootstrap without "upgrade" is no policy; an App Store link that is not a URL is
    // invalidResponse; any other answer a server failure with its envelope's code.
    runtime::Task<std::optional<UpdatePolicy>> fetchPolicy() override;

    const std::shared_ptr<PelloraAPIContract::AccountAPI> client;
};

} // namespace PelloraCore
