#include "platform/haptics/FeedbackEngine.h"
#include "platform/haptics/PatternEngine.h"

namespace haptics {

namespace {

class SilentImpact : public ImpactFeedbackGenerator {
public:
    void prepare() override {}
    void impactOccurred(double) override {}
};

class SilentSelection : public SelectionFeedbackGenerator {
public:
    void prepare() override {}
    void selectionChanged() override {}
};

class SilentNotification : public NotificationFeedbackGenerator {
public:
    void prepare() override {}
    void notificationOccurred(NotificationType) override {}
};

} // namespace

std::unique_ptr<ImpactFeedbackGenerator> UnsupportedFeedbackEngine::makeImpact(ImpactStyle) {
    return std::make_unique<SilentImpact>();
}

std::unique_ptr<SelectionFeedbackGenerator> UnsupportedFeedbackEngine::makeSelection() {
    return std::make_unique<SilentSelection>();
}

std::unique_ptr<NotificationFeedbackGenerator> UnsupportedFeedbackEngine::makeNotification() {
    return std::make_unique<SilentNotification>();
}

namespace {
std::shared_ptr<FeedbackEngine>& installedEngine() {
    static std::shared_ptr<FeedbackEngine> engine;
    return engine;
}
} // namespace

std::shared_ptr<FeedbackEngine> systemFeedbackEngine() {
    static const auto unsupported = std::make_shared<UnsupportedFeedbackEngine>();
    if (const auto& installed = installedEngine())
        return installed;
    return unsupported;
}

void installSystemFeedbackEngine(std::shared_ptr<FeedbackEngine> engine) { installedEngine() = std::move(engine); }

std::shared_ptr<HapticHardware> systemHapticHardware() {
    static const auto hardware = std::make_shared<UnsupportedHapticHardware>();
    return hardware;
}

} // namespace haptics
