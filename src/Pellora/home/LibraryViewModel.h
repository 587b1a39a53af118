#pragma once
// The library screen's model: the two short counts under "All Footage" and "Overlays",
// read from the clips store's all-clips pages and the overlays client's state, and the
// router that opens the three screens. It never asks the store to read: the footage
// count shows once another screen has read the library.
//
//   auto model = LibraryViewModel::create({clips, overlays, router});
//   model->start();
//   model->statePublisher().sink([](const LibraryViewModel::State& s) { draw(s); });
//
// Main thread only. The live subscription holds the model weakly.

#include "Pellora/common/overlays-seam/OverlaysClientProtocol.h"
#include "PelloraCore/library/ClipPages.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Subject.h"

#include <memory>
#include <optional>
#include <vector>

namespace Pellora {

// Where the library's entries lead; each is pushed onto the screen's navigation stack.
class LibraryRouting {
public:
    virtual ~LibraryRouting() = default;
    virtual void openAllFootage() = 0;
    virtual void openOverlays() = 0;
    virtual void openAllVersions() = 0;
};

class LibraryViewModel : public std::enable_shared_from_this<LibraryViewModel> {
public:
    struct State {
        std::optional<QString> footageCount; // none: no text under "All Footage"
        std::optional<QString> overlayCount; // none: no text under "Overlays"
        bool operator==(const State&) const = default;
    };
    struct Dependencies {
        std::shared_ptr<PelloraCore::ClipsStoreProtocol> clips;
        std::shared_ptr<OverlaysClientProtocol> overlays;
        std::shared_ptr<LibraryRouting> router;
    };

    static std::shared_ptr<LibraryViewModel> create(Dependencies dependencies);

    State state() const { return state_.value(); }
    runtime::Publisher<State> statePublisher() const { return state_.publisher(); }
    LibraryRouting& router() const { return *dependencies_.router; }

    void start();

    // The state for the delivered values; `shownFootage` stays while the scope loads.
    static State texts(const PelloraCore::ClipPagesTable& pages, const OverlaysState& overlays,
                       const std::optional<QString>& shownFootage);

private:
    explicit LibraryViewModel(Dependencies dependencies) : dependencies_(std::move(dependencies)) {}

    Dependencies dependencies_;
    runtime::CurrentValueSubject<State> state_{State{}};
    std::vector<runtime::AnyCancellable> subscriptions_;
};

} // namespace Pellora
