#pragma once
// The engine of describing one image at a time. It owns the sheet's describe state (the
// typed words, the model menu and the chosen model, the recent drafts, the phase and the
// notice): it reads the menu and the recent drafts, turns the words into one AI draft,
// reads the draft every 2 s for at most 60 s from the create request (a draft the
// service lost is created again under the same id), and when the image is ready loads it
// at full size, lifts its subject out and offers it as a made picture. Recent drafts open
// the same way. Every change is handed whole to `onChange`; it never reads the sheet back.
//
//   auto engine = OneImageDescribe::create({.state = describe, .drafting = port, ..., .onChange = store});
//   engine->create();            // phase: creating, then result, or form with a notice
//   engine->describing->cancel(); // the owner stops a run
//
// Main thread only. Tasks hold the engine weakly; a cancelled run never changes the
// state (the owner resets what it needs). Failures become notices.

#include "YDCreateOverlay/model/CreateOverlayViewModel.h"
#include "YDVideoEditorCore/cutout/segmenters/StillCutting.h"
#include "platform/runtime/Task.h"

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace YDCreateOverlay {

class OneImageDescribe : public std::enable_shared_from_this<OneImageDescribe> {
public:
    using Describe = CreateOverlayViewModel::Describe;
    using Wait = CreateOverlayViewModel::Wait;

    static constexpr std::chrono::seconds pollInterval{2};
    static constexpr std::chrono::seconds giveUpAge{60};
    static constexpr std::size_t recentLimit = 32;

    struct Dependencies {
        Describe state;
        std::shared_ptr<OverlayDrafting> drafting;
        std::shared_ptr<OverlayImageLoading> images;
        std::shared_ptr<YDVideoEditorCore::StillCutting> cutout;
        DescribeFailure describeFailure;
        std::function<void(const Describe&)> onChange;
        std::function<QDateTime()> now;
        // Sleeps; a throw ends the run.
        Wait wait;
    };

    static std::shared_ptr<OneImageDescribe> create(Dependencies dependencies);

    // The describe state; the owner writes `words` and `chosen` into it and then calls
    // `handBack()`.
    Describe state;
    void handBack();
    // The running create or open; the owner cancels it to stop a run. A new run replaces
    // the handle without cancelling the earlier task.
    std::optional<runtime::TaskHandle<void>> describing;

    // Reads the model menu: `chosen` stays when the new menu has it, else the first model.
    runtime::Task<void> readMenu();
    // The menu back to loading, and read again in a task of its own.
    void retryMenu();
    // Keeps the ready drafts with a link, at most 32; a failure changes nothing.
    runtime::Task<void> readRecent();
    // A draft of the words with the chosen model; nothing without a chosen model.
    void create();
    // Opens a recent draft from the form or a result.
    void openRecent(const QUuid& draftId);

private:
    explicit OneImageDescribe(Dependencies dependencies);

    static runtime::Task<void> run(std::weak_ptr<OneImageDescribe> weak, QUuid id, QString words,
                                   OverlayModelChoice model);
    static runtime::Task<void> openTask(std::weak_ptr<OneImageDescribe> weak, OverlayDraft draft);
    // Opens a ready draft: loads it, cuts it out and offers the result; a cancelled
    // open changes nothing.
    runtime::Task<void> openDraft(OverlayDraft draft);
    void setForm(std::optional<CreateOverlayNotice> notice);

    const std::shared_ptr<OverlayDrafting> drafting_;
    const std::shared_ptr<OverlayImageLoading> images_;
    const std::shared_ptr<YDVideoEditorCore::StillCutting> cutout_;
    const DescribeFailure describeFailure_;
    const std::function<void(const Describe&)> onChange_;
    const std::function<QDateTime()> now_;
    const Wait wait_;
};

} // namespace YDCreateOverlay
