#pragma once
// The overlays service of a test. A start answers `token` at once, or, while
// `holdsStarts`, waits until the test answers or refuses it by its number (counted from
// 0 over every start; a test that clears `starts` counts again from 0). A links request
// fails as offline when it is the `failingLinks`-th (counted from 1), else links every
// asked id not `unlisted` as "<linkScheme>://cdn.example/<id>" when a scheme is set, and
// none without one. A search finds nothing. Every start and links request is recorded.
//
//   auto api = std::make_shared<PelloraCore::testing::FakeOverlaysAPI>();
//   api->holdsStarts = true;
//   ... the code under test starts an upload ...
//   api->answer(0, "token-1");
//
// Main thread only, as the interface.

#include "PelloraCore/footage/OverlaysAPIProtocol.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Continuation.h"

#include <QSet>

#include <cstddef>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace PelloraCore::testing {

class FakeOverlaysAPI final : public OverlaysAPIProtocol {
public:
    runtime::Task<QString> start(OverlayUpload upload) const override;
    runtime::Task<std::map<QString, QUrl>> links(std::vector<QString> ids, Purpose purpose) const override;
    runtime::Task<std::vector<Overlay>> search(QString query, SearchMode mode) const override;

    // Ends the held start of that number; throws std::out_of_range when none is held.
    void answer(std::size_t start, QString token);
    void refuse(std::size_t start, RUZadedaDUR::APIFailure failure);

    // Set by the test.
    QString token;
    bool holdsStarts = false;
    std::optional<QString> linkScheme;
    QSet<QString> unlisted;
    int failingLinks = 0;

    // What the calls left.
    mutable std::vector<OverlayUpload> starts;
    mutable std::vector<std::pair<std::vector<QString>, Purpose>> linkCalls;

private:
    mutable std::map<std::size_t, runtime::Continuation<QString>> held_;
};

} // namespace PelloraCore::testing
