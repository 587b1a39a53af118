#include "platform/haptics/testing/RecordingFeedbackEngine.h"

namespace haptics {

namespace {

using Kind = FeedbackEvent::Kind;
using Generator = FeedbackEvent::Generator;

class RecordingImpact : public ImpactFeedbackGenerator {
public:
    RecordingImpact(std::shared_ptr<RecordingFeedbackEngine> engine, ImpactStyle style, int instance)
        : engine_(std::move(engine)), style_(style), instance_(instance) {}
    void prepare() override {
        engine_->record({.kind = Kind::prepare, .generator = Generator::impact, .style = style_, .instance = instance_});
    }
    void impactOccurred(double intensity) override {
        engine_->record({.kind = Kind::impact,
                         .generator = Generator::impact,
                         .style = style_,
                         .intensity = intensity,
                         .instance = instance_});
    }

private:
    std::shared_ptr<RecordingFeedbackEngine> engine_;
    ImpactStyle style_;
    int instance_;
};

class RecordingSelection : public SelectionFeedbackGenerator {
public:
    RecordingSelection(std::shared_ptr<RecordingFeedbackEngine> engine, int instance)
        : engine_(std::move(engine)), instance_(instance) {}
    void prepare() override {
        engine_->record({.kind = Kind::prepare, .generator = Generator::selection, .instance = instance_});
    }
    void selectionChanged() override {
        engine_->record({.kind = Kind::selection, .generator = Generator::selection, .instance = instance_});
    }

private:
    std::shared_ptr<RecordingFeedbackEngine> engine_;
    int instance_;
};

class RecordingNotification : public NotificationFeedbackGenerator {
public:
    RecordingNotification(std::shared_ptr<RecordingFeedbackEngine> engine, int instance)
        : engine_(std::move(engine)), instance_(instance) {}
    void prepare() override {
        engine_->record({.kind = Kind::prepare, .generator = Generator::notification, .instance = instance_});
    }
    void notificationOccurred(NotificationType type) override {
        engine_->record({.kind = Kind::notification,
                         .generator = Generator::notification,
                         .notification = type,
                         .instance = instance_});
    }

private:
    std::shared_ptr<RecordingFeedbackEngine> engine_;
    int instance_;
};

} // namespace

std::unique_ptr<ImpactFeedbackGenerator> RecordingFeedbackEngine::makeImpact(ImpactStyle style) {
    const int instance = impacts_++;
    record({.kind = Kind::makeImpact, .generator = Generator::impact, .style = style, .instance = instance});
    return std::make_unique<RecordingImpact>(shared_from_this(), style, instance);
}

std::unique_ptr<SelectionFeedbackGenerator> RecordingFeedbackEngine::makeSelection() {
    const int instance = selections_++;
    record({.kind = Kind::makeSelection, .generator = Generator::selection, .instance = instance});
    return std::make_unique<RecordingSelection>(shared_from_this(), instance);
}

std::unique_ptr<NotificationFeedbackGenerator> RecordingFeedbackEngine::makeNotification() {
    const int instance = notifications_++;
    record({.kind = Kind::makeNotification, .generator = Generator::notification, .instance = instance});
    return std::make_unique<RecordingNotification>(shared_from_this(), instance);
}

} // namespace haptics
