#pragma once
// The synced overlays client of a test. It publishes the state the test sends (`send`,
// `settle`; empty at first unless the test gives a first state), reads nothing by
// itself, and records what it is asked: refreshes counted, every upload's picture (and
// the id of each upload under an id), retries, renames, deletes and searches. While
// `signedIn` an upload is taken (a new one named "new-<n>"); renames and deletes throw
// `editFailure` when set; a search answers through `answer`, nothing by default.
//
//   auto overlays = std::make_shared<Pellora::testing::FakeOverlaysClient>();
//   overlays->settle(3);                        // loaded with three overlays
//   ... the code under test uploads ...
//   EXPECT_EQ(overlays->uploads.size(), 1u);
//
// Main thread only, as the interface.

#include "Pellora/common/overlays-seam/OverlaysClientProtocol.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Subject.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace Pellora::testing {

class FakeOverlaysClient final : public OverlaysClientProtocol {
public:
    FakeOverlaysClient() = default;
    explicit FakeOverlaysClient(OverlaysState first) : subject(std::move(first)) {}

    OverlaysState state() const override { return subject.value(); }
    runtime::Publisher<OverlaysState> statePublisher() const override { return subject.publisher(); }
    void start() override {}
    runtime::Task<void> refresh() override;
    std::optional<QString> upload(const PreparedOverlay& picture) override;
    bool upload(const PreparedOverlay& picture, const QString& id) override;
    void retryUpload(const QString& id) override { retried.push_back(id); }
    runtime::Task<void> rename(QString id, QString name) override;
    runtime::Task<void> delete_(QString id) override;
    runtime::Task<std::vector<Overlay>> search(QString query, OverlaySearchMode mode) override;

    void send(OverlaysState state) { subject.send(std::move(state)); }
    // Loaded with `count` overlays, "overlay-0", "overlay-1", ...
    void settle(int count);

    runtime::CurrentValueSubject<OverlaysState> subject{OverlaysState{}};

    // Set by the test.
    bool signedIn = true;
    std::optional<RUZadedaDUR::APIFailure> editFailure;
    std::function<runtime::Task<std::vector<Overlay>>(QString, OverlaySearchMode)> answer =
        [](QString, OverlaySearchMode) -> runtime::Task<std::vector<Overlay>> { co_return std::vector<Overlay>{}; };
    // Called as an upload under an id arrives, while the caller still waits on it.
    std::function<void()> whileUploading;

    // What the calls left.
    int refreshes = 0;
    std::vector<PreparedOverlay> uploads;
    std::vector<QString> uploadIds; // the id of each upload under an id
    std::vector<QString> retried;
    std::vector<std::pair<QString, QString>> renamed;
    std::vector<QString> deleted;
    std::vector<std::pair<QString, OverlaySearchMode>> searches;
};

} // namespace Pellora::testing
