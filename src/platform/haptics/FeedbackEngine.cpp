#include "platform/haptics/FeedbackEngine.h"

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

std::shared_ptr<FeedbackEngine> systemFeedbackEngine() {
    static const auto engine = std::make_shared<UnsupportedFeedbackEngine>();
    return engine;
}

} // namespace haptics
