#pragma once
// Haptic feedback. Desktops have no haptic engine, so the application's player does
// nothing; tests install a recording player. Controls play through the generators,
// made for each signal as the design asks.

#include <memory>

namespace ui {

enum class FeedbackEvent { selection, impactLight, impactMedium, impactHeavy, success, warning, error };

class FeedbackPlayer {
public:
    virtual ~FeedbackPlayer() = default;
    virtual void play(FeedbackEvent event) = 0;
};

// Plays nothing: there is no haptic device to drive.
class NoFeedbackPlayer : public FeedbackPlayer {
public:
    void play(FeedbackEvent) override {}
};

std::shared_ptr<FeedbackPlayer> feedbackPlayer();
void setFeedbackPlayer(std::shared_ptr<FeedbackPlayer> player);

class SelectionFeedbackGenerator {
public:
    void selectionChanged() const;
};

class ImpactFeedbackGenerator {
public:
    enum class Style { light, medium, heavy };
    explicit ImpactFeedbackGenerator(Style style) : style_(style) {}
    void impactOccurred() const;

private:
    Style style_;
};

} // namespace ui
