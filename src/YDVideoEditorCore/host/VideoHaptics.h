#pragma once
// Tactile feedback of the editor and the recording screen: they name the moment as a
// `VideoFeel` and hand it to a `VideoHaptics`. `SystemVideoHaptics` plays the moments
// on the platform's feedback generators (on desktops they play nothing). Main thread
// only, like the views that hold it.
//
//     SystemVideoHaptics haptics;
//     haptics.prepare({VideoFeel::cut});
//     haptics.play(VideoFeel::cut);

#include "platform/haptics/FeedbackEngine.h"

#include <map>
#include <memory>
#include <vector>

namespace YDVideoEditorCore {

enum class VideoFeel { tap, step, snap, detent, cut, limit, recordStart, recordStop, countdownTick, done, warning, failure };

// Every feel, in declaration order.
const std::vector<VideoFeel>& allVideoFeels();

class VideoHaptics {
public:
    virtual ~VideoHaptics() = default;
    // Gives the feedback of `feel` now.
    virtual void play(VideoFeel feel) = 0;
    // Readies the generators of `feels` so that a following `play` has little latency.
    virtual void prepare(const std::vector<VideoFeel>& feels) = 0;
};

// Plays the feels on feedback generators made lazily and kept for the object's life:
// at most one per impact style, one selection and one notification generator.
class SystemVideoHaptics : public VideoHaptics {
public:
    // On this machine's engine.
    SystemVideoHaptics();
    // On `engine` (tests, a host with its own generators).
    explicit SystemVideoHaptics(std::shared_ptr<haptics::FeedbackEngine> engine);

    void play(VideoFeel feel) override;
    void prepare(const std::vector<VideoFeel>& feels) override;

private:
    haptics::ImpactFeedbackGenerator& impact(haptics::ImpactStyle style);
    haptics::SelectionFeedbackGenerator& selectionGenerator();
    haptics::NotificationFeedbackGenerator& notificationGenerator();

    std::shared_ptr<haptics::FeedbackEngine> engine_;
    std::map<haptics::ImpactStyle, std::unique_ptr<haptics::ImpactFeedbackGenerator>> impacts;
    std::unique_ptr<haptics::SelectionFeedbackGenerator> selection;
    std::unique_ptr<haptics::NotificationFeedbackGenerator> notification;
};

} // namespace YDVideoEditorCore
