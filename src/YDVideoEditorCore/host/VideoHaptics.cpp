#include "YDVideoEditorCore/host/VideoHaptics.h"

#include <variant>

namespace YDVideoEditorCore {

namespace {

struct ImpactFeel {
    haptics::ImpactStyle style;
    double intensity;
};
struct SelectionFeel {};
struct NotificationFeel {
    haptics::NotificationType type;
};
using FeelFeedback = std::variant<ImpactFeel, SelectionFeel, NotificationFeel>;

FeelFeedback feedbackOf(VideoFeel feel) {
    using haptics::ImpactStyle;
    using haptics::NotificationType;
    switch (feel) {
    case VideoFeel::tap: return ImpactFeel{ImpactStyle::light, 0.75};
    case VideoFeel::step: return SelectionFeel{};
    case VideoFeel::snap: return ImpactFeel{ImpactStyle::light, 1.0};
    case VideoFeel::detent: return ImpactFeel{ImpactStyle::medium, 1.0};
    case VideoFeel::cut: return ImpactFeel{ImpactStyle::medium, 1.0};
    case VideoFeel::limit: return ImpactFeel{ImpactStyle::rigid, 0.8};
    case VideoFeel::recordStart: return ImpactFeel{ImpactStyle::rigid, 1.0};
    case VideoFeel::recordStop: return ImpactFeel{ImpactStyle::medium, 0.85};
    case VideoFeel::countdownTick: return ImpactFeel{ImpactStyle::soft, 0.8};
    case VideoFeel::done: return NotificationFeel{NotificationType::success};
    case VideoFeel::warning: return NotificationFeel{NotificationType::warning};
    case VideoFeel::failure: return NotificationFeel{NotificationType::error};
    }
    return SelectionFeel{};
}

} // namespace

const std::vector<VideoFeel>& allVideoFeels() {
    static const std::vector<VideoFeel> feels{
        VideoFeel::tap,    VideoFeel::step,        VideoFeel::snap,          VideoFeel::detent,
        VideoFeel::cut,    VideoFeel::limit,       VideoFeel::recordStart,   VideoFeel::recordStop,
        VideoFeel::countdownTick, VideoFeel::done, VideoFeel::warning,       VideoFeel::failure,
    };
    return feels;
}

SystemVideoHaptics::SystemVideoHaptics() : SystemVideoHaptics(haptics::systemFeedbackEngine()) {}

SystemVideoHaptics::SystemVideoHaptics(std::shared_ptr<haptics::FeedbackEngine> engine) : engine_(std::move(engine)) {}

void SystemVideoHaptics::play(VideoFeel feel) {
    // Played straight away: the generator is not prepared first.
    const FeelFeedback feedback = feedbackOf(feel);
    if (const auto* hit = std::get_if<ImpactFeel>(&feedback))
        impact(hit->style).impactOccurred(hit->intensity);
    else if (const auto* note = std::get_if<NotificationFeel>(&feedback))
        notificationGenerator().notificationOccurred(note->type);
    else
        selectionGenerator().selectionChanged();
}

void SystemVideoHaptics::prepare(const std::vector<VideoFeel>& feels) {
    for (VideoFeel feel : feels) {
        const FeelFeedback feedback = feedbackOf(feel);
        if (const auto* hit = std::get_if<ImpactFeel>(&feedback))
            impact(hit->style).prepare();
        else if (std::holds_alternative<NotificationFeel>(feedback))
            notificationGenerator().prepare();
        else
            selectionGenerator().prepare();
    }
}

haptics::ImpactFeedbackGenerator& SystemVideoHaptics::impact(haptics::ImpactStyle style) {
    auto& generator = impacts[style];
    if (!generator)
        generator = engine_->makeImpact(style);
    return *generator;
}

haptics::SelectionFeedbackGenerator& SystemVideoHaptics::selectionGenerator() {
    if (!selection)
        selection = engine_->makeSelection();
    return *selection;
}

haptics::NotificationFeedbackGenerator& SystemVideoHaptics::notificationGenerator() {
    if (!notification)
        notification = engine_->makeNotification();
    return *notification;
}

} // namespace YDVideoEditorCore
