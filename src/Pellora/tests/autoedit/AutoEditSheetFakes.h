#pragma once
// The sheet's other inputs for tests: an overlays client whose state the test sets, and
// a gate the test switches.

#include "Pellora/synced/OverlaysClientProtocol.h"
#include "Pellora/services/RemoteSetting.h"
#include "PelloraUI/tokens/PelloraHaptics.h"
#include "platform/runtime/Subject.h"

namespace Pellora::testing {

class FakeOverlays final : public OverlaysClientProtocol {
public:
    // Settled with `count` overlays.
    void settle(int count)
    {
        OverlaysState state;
        for (int n = 0; n < count; ++n) {
            Overlay overlay;
            overlay.id = QStringLiteral("overlay-%1").arg(n);
            state.overlays.push_back(overlay);
        }
        state.phase = OverlaysState::Phase::loaded();
        subject.send(state);
    }

    OverlaysState state() const override { return subject.value(); }
    runtime::Publisher<OverlaysState> statePublisher() const override { return subject.publisher(); }
    void start() override {}
    runtime::Task<void> refresh() override
    {
        ++refreshes;
        co_return;
    }
    std::optional<QString> upload(const PreparedOverlay&) override { return std::nullopt; }
    bool upload(const PreparedOverlay&, const QString&) override { return false; }
    void retryUpload(const QString&) override {}
    runtime::Task<void> rename(QString, QString) override { co_return; }
    runtime::Task<void> delete_(QString) override { co_return; }
    runtime::Task<std::vector<Overlay>> search(QString, OverlaySearchMode) override { co_return std::vector<Overlay>{}; }

    runtime::CurrentValueSubject<OverlaysState> subject{OverlaysState{}};
    int refreshes = 0;
};

// Hardware whose engine plays everything, so the shared player remembers the last haptic.
struct PlayingHaptics final : PelloraUI::HapticHardware {
    struct Engine final : PelloraUI::HapticEngine {
        bool start() override { return true; }
        void stopPlaying() override {}
        bool play(const std::vector<PelloraUI::PelloraHapticBeat>&) override { return true; }
    };
    bool supportsHaptics() const override { return true; }
    std::unique_ptr<PelloraUI::HapticEngine> makeEngine() override { return std::make_unique<Engine>(); }
};

struct FakeGate {
    runtime::CurrentValueSubject<bool> subject{false};

    RemoteSetting<bool> setting()
    {
        return {[this] { return subject.value(); }, subject.publisher().removeDuplicates()};
    }
};

} // namespace Pellora::testing
