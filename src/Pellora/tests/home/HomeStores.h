#pragma once
// The overlays the home screen reads beside the library, as plain published values a test
// sets: the store publishes what the test sends and reads nothing by itself; and the
// loaded edits state a test publishes. The footage and the edits are PelloraCore_testing's
// clips store and YDAutoEdits_testing's edits store, set the same way.

#include "Pellora/synced/OverlaysClientProtocol.h"
#include "PelloraCore/testing/FakeClipsStore.h"
#include "YDAutoEdits/testing/FakeEditsClient.h"
#include "platform/runtime/Subject.h"

namespace Pellora::testing {

using PelloraCore::testing::FakeClipsStore;

class HomeOverlays final : public OverlaysClientProtocol {
public:
    OverlaysState state() const override { return subject.value(); }
    runtime::Publisher<OverlaysState> statePublisher() const override { return subject.publisher(); }
    void start() override {}
    runtime::Task<void> refresh() override { co_return; }
    std::optional<QString> upload(const PreparedOverlay&) override { return std::nullopt; }
    bool upload(const PreparedOverlay&, const QString&) override { return false; }
    void retryUpload(const QString&) override {}
    runtime::Task<void> rename(QString, QString) override { co_return; }
    runtime::Task<void> delete_(QString) override { co_return; }
    runtime::Task<std::vector<Overlay>> search(QString, OverlaySearchMode) override { co_return std::vector<Overlay>{}; }

    runtime::CurrentValueSubject<OverlaysState> subject{OverlaysState::initial()};
};

// The edits state with every edit finished and loaded and no further page.
inline YDAutoEdits::EditsState loadedEdits(std::vector<YDAutoEdits::Edit> projects,
                                           std::vector<YDAutoEdits::Edit> processing = {},
                                           std::optional<YDAutoEdits::EditsCursor> cursor = std::nullopt)
{
    YDAutoEdits::EditsState next;
    next.projects = std::move(projects);
    next.processing = std::move(processing);
    next.projectsCursor = std::move(cursor);
    next.load = YDAutoEdits::EditsState::Load::loaded();
    return next;
}

} // namespace Pellora::testing
