#pragma once
// A feedback engine for tests: every generator it makes and every call on one is
// written, in order, to one shared list of events.
//
//     auto engine = std::make_shared<haptics::RecordingFeedbackEngine>();
//     ... play ...
//     EXPECT_EQ(engine->events(), (std::vector<haptics::FeedbackEvent>{...}));

#include "platform/haptics/FeedbackEngine.h"

#include <optional>
#include <vector>

namespace haptics {

struct FeedbackEvent {
    enum class Kind { makeImpact, makeSelection, makeNotification, prepare, impact, selection, notification };
    enum class Generator { impact, selection, notification };
    Kind kind;
    Generator generator;
    // For impact generators: the style they were made with. For impacts: the intensity.
    std::optional<ImpactStyle> style;
    std::optional<double> intensity;
    std::optional<NotificationType> notification;
    // Which generator of its kind, in order of making (0 for the first).
    int instance = 0;

    bool operator==(const FeedbackEvent&) const = default;
};

class RecordingFeedbackEngine : public FeedbackEngine, public std::enable_shared_from_this<RecordingFeedbackEngine> {
public:
    std::unique_ptr<ImpactFeedbackGenerator> makeImpact(ImpactStyle style) override;
    std::unique_ptr<SelectionFeedbackGenerator> makeSelection() override;
    std::unique_ptr<NotificationFeedbackGenerator> makeNotification() override;

    const std::vector<FeedbackEvent>& events() const { return events_; }
    void record(FeedbackEvent event) { events_.push_back(std::move(event)); }

private:
    std::vector<FeedbackEvent> events_;
    int impacts_ = 0;
    int selections_ = 0;
    int notifications_ = 0;
};

} // namespace haptics
