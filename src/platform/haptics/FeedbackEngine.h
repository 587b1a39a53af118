#pragma once
// Tactile feedback generators: impacts of a style and an intensity, selection changes
// and notifications of success, warning or error. A `FeedbackEngine` makes the
// generators; a generator may be prepared ahead of use to lower its latency. This
// platform (a desktop) has no haptic hardware: `systemFeedbackEngine()` makes
// generators that play nothing. Generators are used from the main thread only.
//
//     auto impact = haptics::systemFeedbackEngine()->makeImpact(haptics::ImpactStyle::light);
//     impact->prepare();
//     impact->impactOccurred(0.75);

#include <memory>

namespace haptics {

enum class ImpactStyle { light, medium, heavy, soft, rigid };
enum class NotificationType { success, warning, error };

class ImpactFeedbackGenerator {
public:
    virtual ~ImpactFeedbackGenerator() = default;
    virtual void prepare() = 0;
    // `intensity` from 0 to 1.
    virtual void impactOccurred(double intensity) = 0;
};

class SelectionFeedbackGenerator {
public:
    virtual ~SelectionFeedbackGenerator() = default;
    virtual void prepare() = 0;
    virtual void selectionChanged() = 0;
};

class NotificationFeedbackGenerator {
public:
    virtual ~NotificationFeedbackGenerator() = default;
    virtual void prepare() = 0;
    virtual void notificationOccurred(NotificationType type) = 0;
};

class FeedbackEngine {
public:
    virtual ~FeedbackEngine() = default;
    virtual std::unique_ptr<ImpactFeedbackGenerator> makeImpact(ImpactStyle style) = 0;
    virtual std::unique_ptr<SelectionFeedbackGenerator> makeSelection() = 0;
    virtual std::unique_ptr<NotificationFeedbackGenerator> makeNotification() = 0;
};

// The engine of a machine without haptic hardware: its generators accept every call
// and play nothing.
class UnsupportedFeedbackEngine : public FeedbackEngine {
public:
    std::unique_ptr<ImpactFeedbackGenerator> makeImpact(ImpactStyle style) override;
    std::unique_ptr<SelectionFeedbackGenerator> makeSelection() override;
    std::unique_ptr<NotificationFeedbackGenerator> makeNotification() override;
};

// This machine's engine (the unsupported one on desktops), or the one installed in its
// place.
std::shared_ptr<FeedbackEngine> systemFeedbackEngine();
// Puts `engine` in the machine's engine's place (a test's recording engine); nullptr
// restores the machine's own.
void installSystemFeedbackEngine(std::shared_ptr<FeedbackEngine> engine);

} // namespace haptics
