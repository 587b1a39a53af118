#pragma once
// The synced overlays client as the create-overlay tests need it: every upload under an
// id is recorded and taken while `signedIn`.

#include "Pellora/synced/OverlaysClientProtocol.h"
#include "platform/runtime/Subject.h"

#include <utility>
#include <vector>

namespace Pellora::testing {

class RecordingOverlays final : public OverlaysClientProtocol {
public:
    OverlaysState state() const override { return subject.value(); }
    runtime::Publisher<OverlaysState> statePublisher() const override { return subject.publisher(); }
    void start() override {}
    runtime::Task<void> refresh() override { co_return; }
    std::optional<QString> upload(const PreparedOverlay&) override { return std::nullopt; }
    bool upload(const PreparedOverlay& picture, const QString& id) override
    {
        uploads.emplace_back(id, picture);
        return signedIn;
    }
    void retryUpload(const QString&) override {}
    runtime::Task<void> rename(QString, QString) override { co_return; }
    runtime::Task<void> delete_(QString) override { co_return; }
    runtime::Task<std::vector<Overlay>> search(QString, OverlaySearchMode) override { co_return std::vector<Overlay>{}; }

    runtime::CurrentValueSubject<OverlaysState> subject{OverlaysState{}};
    std::vector<std::pair<QString, PreparedOverlay>> uploads;
    bool signedIn = true;
};

} // namespace Pellora::testing
