#pragma once
// FeedbackViewModel: the beta feedback form's model. Its state is the note as typed, the
// screenshot with its marks, whether the open edit goes along, and the send's progress.
// `send` posts one beta feedback: the trimmed note under an identifier kept for retries
// of the same note (a new one once the note changed), the device record, the edit
// reference when attached, and the screenshot with its marks burned in as Base64 JPEG
// text, made off the main thread. A failure shows one error toast with its user text and
// keeps everything as it was.
//
//   auto model = FeedbackViewModel::create(initial, edit, deps);
//   model->mutate([](auto& state) { state.note = typed; });
//   model->send();
//
// Main thread only. Send, mark-up and photo picks each run in a main-thread task that
// holds the model weakly; while a send runs the other two do nothing.

#include "Pellora/feedback/FeedbackDevice.h"
#include "Pellora/feedback/FeedbackRouting.h"
#include "PelloraCore/account/FeedbackAPI.h"
#include "PelloraCore/account/FeedbackEdit.h"
#include "platform/runtime/Subject.h"

#include <functional>
#include <memory>
#include <optional>

namespace Pellora {

using FeedbackEdit = PelloraCore::FeedbackEdit;

class FeedbackViewModel : public std::enable_shared_from_this<FeedbackViewModel> {
public:
    // The longest note, in UTF-16 units.
    static constexpr qsizetype maximumNoteLength = 4000;

    struct State {
        QString note; // as typed, not trimmed
        std::optional<PickedScreenshot> screenshot;
        bool attachesEdit = false;
        bool isSending = false;
        bool isSent = false;

        // Not while sending; otherwise a note with more than white space.
        bool canSend() const;
        bool operator==(const State&) const = default;
    };

    struct Dependencies {
        std::shared_ptr<PelloraCore::FeedbackAPIProtocol> api;
        std::shared_ptr<FeedbackRouting> router;
        FeedbackDevice device;
        FeedbackInks inks;
        // A fresh feedback identifier on each call.
        std::function<QString()> newId;
    };

    static std::shared_ptr<FeedbackViewModel> create(State initial, std::optional<FeedbackEdit> edit,
                                                     Dependencies dependencies);

    State state() const { return state_.value(); }
    runtime::Publisher<State> statePublisher() const { return state_.publisher(); }
    // The screen's own writes: the note, the switch, removing the screenshot.
    void mutate(const std::function<void(State&)>& change);

    const std::optional<FeedbackEdit>& edit() const { return edit_; }
    const Dependencies& dependencies() const { return dependencies_; }

    void send();
    void markUp();
    void pickPhoto();
    // The screenshot with its marks drawn in; none without one.
    std::optional<QImage> thumbnail() const;

    // The record a send of `state` carries before its screenshot text, under `feedbackId`.
    PelloraAPIContract::Components::Schemas::BetaFeedback record(const QString& feedbackId) const;

    struct Private {};
    FeedbackViewModel(Private, State initial, std::optional<FeedbackEdit> edit, Dependencies dependencies);

private:
    struct Attempt {
        QString feedbackId;
        QString note;
    };
    static runtime::Task<void> sending(std::weak_ptr<FeedbackViewModel> weak,
                                       PelloraAPIContract::Components::Schemas::BetaFeedback record,
                                       std::optional<PickedScreenshot> screenshot, FeedbackInks inks,
                                       std::shared_ptr<PelloraCore::FeedbackAPIProtocol> api,
                                       std::shared_ptr<FeedbackRouting> router);

    runtime::CurrentValueSubject<State> state_;
    const std::optional<FeedbackEdit> edit_;
    const Dependencies dependencies_;
    std::optional<Attempt> attempt_;
};

// A playhead as "m:ss": negative and NaN read 0, the fraction dropped, minutes past 59.
QString clockText(double seconds);
// "Intro · version 3 · at 1:05"; without a version "Intro · at 1:05".
QString subtitle(const FeedbackEdit& edit);

} // namespace Pellora
