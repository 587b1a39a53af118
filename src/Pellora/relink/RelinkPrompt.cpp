/*
 * Turns a question about missing originals into one answer. findOriginals() starts a view model
 * and returns straight away if the model is already Finished; otherwise a flow subscribes to the
 * model's states and turns them into sheet content or a file panel, until a Finished state carries
 * the answer back to the waiting coroutine. User choices go to the model, not to the flow, and
 * come back as new states. The awaiting coroutine owns the flow, while queued work, panels and
 * dismissal callbacks hold it weakly. makeRelinkPrompt() wires the live parts together.
 */
#include "Pellora/relink/RelinkPrompt.h"

#include "DAVuvuvoziz/uploads/OriginalFileReader.h"
#include "Pellora/synced/SyncedClipsStore.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Logger.h"

#include <QCoreApplication>
#include <QPointer>

namespace Pellora {

namespace {

using YDVideoEditor::EditorOriginalsAnswer;
using YDVideoEditor::EditorOriginalsMoment;

const runtime::Logger& relinkFlowLog()
{
    static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("relink"));
    return log;
}

// One exchange with the user, from the first state the sheet needs to the answer.
class RelinkFlow : public std::enable_shared_from_this<RelinkFlow> {
public:
    RelinkFlow(std::shared_ptr<RelinkViewModel> model, std::shared_ptr<RelinkPicking> pickers,
               YDDesignSystem::ComponentTheme theme, ui::ViewController* host)
        : model_(std::move(model)), pickers_(std::move(pickers)), theme_(std::move(theme)), host_(host)
    {
    }

    // Relies on resume() doing nothing once the answer has gone out, so a flow that ended normally
    // passes through here without effect.
    ~RelinkFlow()
    {
        // A flow that goes away unanswered still answers, once: our caller waits on it.
        resume(EditorOriginalsAnswer::stay);
    }

    // Call once, on a flow held by a shared_ptr: weak_from_this() yields an empty pointer
    // otherwise and the states would go nowhere. The caller keeps that pointer until the await
    // returns.
    runtime::Task<EditorOriginalsAnswer> run()
    {
        co_return co_await runtime::withContinuation<EditorOriginalsAnswer>(
            [this](runtime::Continuation<EditorOriginalsAnswer> answer) {
                // Stored before subscribing, so there is something to resume by the time a state
                // arrives.
                answer_.emplace(std::move(answer));
                std::weak_ptr<RelinkFlow> weak = weak_from_this();
                // Each state on a later turn of the main loop, never from inside a change.
                subscription_ = model_->statePublisher().sink([weak](const RelinkState& state) {
                    // The state is copied into the queued call, so follow() sees it as it was
                    // published even if the model has moved on. The delay also lets subscription_
                    // be assigned first; follow() would drop a state delivered while sink() was
                    // still running.
                    runtime::mainExecutor()->enqueue([weak, state] {
                        if (auto flow = weak.lock())
                            flow->follow(state);
                    });
                });
            });
    }

private:
    void follow(const RelinkState& state)
    {
        // States queued before finish() still arrive after it; the empty subscription is how they
        // are recognised.
        if (!subscription_)
            return; // finished: nothing after the answer
        if (state.is<RelinkState::Prompt>() || state.is<RelinkState::Scanning>() || state.is<RelinkState::Matched>())
            show(state);
        else if (state.is<RelinkState::FindingOne>())
            openPicker(false);
        else if (const auto* done = state.as<RelinkState::Finished>())
            finish(done->answer);
        else if (state.is<RelinkState::ChoosingFolder>())
            openPicker(true);
    }

    // Prompt gets a new controller at the prompt width, while Scanning and Matched share
    // showMatched(), which takes just the data to show. The button closures own the model, so they
    // do not depend on the flow being alive.
    void install(RelinkSheetController& sheet, const RelinkState& state)
    {
        if (const auto* prompt = state.as<RelinkState::Prompt>()) {
            std::shared_ptr<RelinkViewModel> model = model_;
            sheet.setContent(new FindOriginalsViewController(theme_, prompt->body,
                                                             {.exportAt720 = [model] { model->exportAt720(); },
                                                              .chooseFolder = [model] { model->chooseFolder(); }}),
                             RelinkSheetController::promptWidth);
        } else if (const auto* scanning = state.as<RelinkState::Scanning>()) {
            sheet.showMatched(MatchedViewController::Shown::scanningIn(scanning->folderName));
        } else if (const auto* matched = state.as<RelinkState::Matched>()) {
            sheet.showMatched(MatchedViewController::Shown::matchedBy(matched->summary));
        }
    }

    // The first state that needs the sheet presents it; later ones replace the content of the
    // sheet already up. If the host has gone or is already presenting something else, the question
    // is ended instead of leaving the caller waiting.
    void show(const RelinkState& state)
    {
        if (sheet_) {
            install(*sheet_, state);
            return;
        }
        if (host_ && !host_->presentedViewController()) {
            auto* sheet = new RelinkSheetController(theme_, model_);
            // Filled before it is presented, so the sheet does not come up empty.
            install(*sheet, state);
            sheet_ = sheet;
            host_->present(sheet, true);
            return;
        }
        relinkFlowLog().error("relink_sheet_not_shown");
        closeOrStay();
    }

    // The model's close(); where it cannot close (a panel was expected) and nothing is
    // left to show one over, the question still ends: with `stay`.
    void closeOrStay()
    {
        model_->close();
        // close() may leave the model unfinished, so its state is read again right after the call.
        // The Finished state then comes round through the subscription to finish(), like any
        // other.
        if (!model_->state().is<RelinkState::Finished>())
            model_->finish(EditorOriginalsAnswer::stay);
    }

    // Opens one panel at a time, over the sheet if there is one and over the host otherwise. A
    // second request while a panel is open is ignored.
    void openPicker(bool folder)
    {
        if (isPicking_)
            return;
        ui::ViewController* anchor = sheet_ ? static_cast<ui::ViewController*>(sheet_.data()) : host_.data();
        if (!anchor) {
            closeOrStay();
            return;
        }
        isPicking_ = true;
        std::weak_ptr<RelinkFlow> weak = weak_from_this();
        std::shared_ptr<RelinkPicking> pickers = pickers_;
        std::shared_ptr<RelinkViewModel> model = model_;
        QPointer<ui::ViewController> over = anchor;
        // The task owns the model and the pickers but not the flow, so a choice still reaches the
        // model if the flow has gone by then.
        runtime::spawnOnMain([weak, pickers, model, over, folder]() -> runtime::Task<void> {
            std::optional<QUrl> picked;
            try {
                // The anchor can be destroyed before the task gets to run. No panel opens then,
                // and the model is told that nothing was picked.
                if (over)
                    picked = co_await (folder ? pickers->pickFolder(over) : pickers->pickMovie(over));
            } catch (...) {
                // A panel that fails counts as one closed without a choice.
                picked.reset();
            }
            // Cleared before the model hears the result, because its next state may ask for
            // another panel and openPicker() would ignore it.
            if (auto flow = weak.lock())
                flow->isPicking_ = false;
            if (folder)
                model->folderChosen(picked);
            else
                model->fileChosen(picked);
        });
    }

    // Stops following the model, then answers. With the sheet still up, the answer waits for the
    // dismissal to complete, so the caller does not carry on underneath it; a sheet that is
    // absent, not presented or already on its way out is not waited for.
    void finish(EditorOriginalsAnswer answer)
    {
        subscription_.reset();
        if (sheet_ && sheet_->presentingViewController() && !sheet_->isBeingDismissed()) {
            std::weak_ptr<RelinkFlow> weak = weak_from_this();
            sheet_->dismiss(true, [weak, answer] {
                if (auto flow = weak.lock())
                    flow->resume(answer);
            });
            return;
        }
        resume(answer);
    }

    // Delivers the first answer and ignores later ones. The continuation is moved out and answer_
    // emptied beforehand, because resuming can let the caller release this flow, whose destructor
    // calls resume() again.
    void resume(EditorOriginalsAnswer answer)
    {
        if (!answer_)
            return;
        runtime::Continuation<EditorOriginalsAnswer> pending = std::move(*answer_);
        answer_.reset();
        pending.resume(answer);
    }

    std::shared_ptr<RelinkViewModel> model_;
    std::shared_ptr<RelinkPicking> pickers_;
    YDDesignSystem::ComponentTheme theme_;
    // Guarded pointers: both read as null once the controller is destroyed, which show(),
    // openPicker() and finish() check for.
    QPointer<ui::ViewController> host_;
    QPointer<RelinkSheetController> sheet_;
    bool isPicking_ = false;
    // Holds a value from run() until the answer is given.
    std::optional<runtime::Continuation<EditorOriginalsAnswer>> answer_;
    // Doubles as the mark that the flow is still following the model; see follow().
    std::optional<runtime::AnyCancellable> subscription_;
};

} // namespace

RelinkPrompt::RelinkPrompt(YDVideoEditor::EditorCloudCopyRemedy remedy, Dependencies dependencies)
    : remedy_(std::move(remedy)), dependencies_(std::move(dependencies))
{
}

// Asks about a list of one, so a non-empty result can only mean this clip. A clip that is missing
// in some other way, or not missing, gives false.
bool RelinkPrompt::isFindable(const QString& clipId) const
{
    const MissingOriginals missing = dependencies_.relinker->missing({clipId});
    return !missing.findable.empty() || !missing.driveNotConnected.empty();
}

runtime::Task<EditorOriginalsAnswer> RelinkPrompt::findOriginals(std::vector<QString> clipIds,
                                                                 EditorOriginalsMoment moment, ui::ViewController* over)
{
    // Guarded before start() runs, so a host destroyed in the meantime reaches the flow as null.
    QPointer<ui::ViewController> host = over;
    auto model = RelinkViewModel::make({dependencies_.relinker, dependencies_.clips, dependencies_.shortSides,
                                        dependencies_.choices},
                                       clipIds, moment);
    model->start();
    // Already answered by start(): no flow is made and no sheet appears.
    if (const auto* done = model->state().as<RelinkState::Finished>())
        co_return done->answer;
    // This local is the flow's owner for the length of the await; dropping it early would answer
    // `stay` from the destructor.
    auto flow = std::make_shared<RelinkFlow>(model, dependencies_.pickers, dependencies_.theme, host.data());
    co_return co_await flow->run();
}

std::shared_ptr<RelinkPrompt> makeRelinkPrompt(std::shared_ptr<SyncedClipsStore> clips,
                                               std::shared_ptr<OriginalBookmarking> bookmarks)
{
    // The prompt lives as long as the application but does not keep the store alive. Once the
    // store is gone, lookups report the clip as unknown.
    std::weak_ptr<SyncedClipsStore> weakClips = clips;
    Relinker::ClipLookup lookup = [weakClips](const QString& clipId) -> std::optional<Relinker::Clip> {
        auto store = weakClips.lock();
        return store ? store->clip(clipId) : std::nullopt;
    };
    auto reader = std::make_shared<DAVuvuvoziz::OriginalFileReader>();
    auto relinker = std::make_shared<Relinker>(Relinker::Dependencies{
        .clips = lookup,
        .bookmarks = std::move(bookmarks),
        .listing = std::make_shared<LiveFolderListing>(),
        .reader = reader,
        .durations = std::make_shared<LiveMovieDurations>()});
    // Translated once, here, and kept in the remedy for the prompt's life.
    const QString linkTitle = QCoreApplication::translate("Pellora", "Find Original Files…");
    return std::make_shared<RelinkPrompt>(
        YDVideoEditor::EditorCloudCopyRemedy{YDVideoEditor::EditorCloudCopyRemedy::FindOriginals{linkTitle}},
        RelinkPrompt::Dependencies{.relinker = std::move(relinker),
                                   .clips = lookup,
                                   .shortSides = std::make_shared<LiveMovieShortSides>(),
                                   .pickers = std::make_shared<DocumentPickers>(),
                                   .choices = std::make_shared<RelinkChoices>(),
                                   .theme = YDDesignSystem::ComponentTheme(PelloraUI::PelloraPalette::darkProvider())});
}

} // namespace Pellora
