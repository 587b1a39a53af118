/*
 * Runs the describe flow as coroutines that change `state` and then hand it to the owner. `create`
 * starts `run`, which sends the create request and then alternates waiting and reading until the
 * draft is ready, has failed or is too old. A ready draft goes through `openDraft`, which recent
 * drafts also reach by way of `openTask`. Failures in a run or an open return to the form through
 * `setForm`. After an await, a run or open checks for cancellation before it touches the state,
 * since the owner may have reset it meanwhile.
 */
#include "YDCreateOverlay/model/OneImageDescribe.h"

#include "YDCreateOverlay/drafting/DescriptionWords.h"
#include "YDCreateOverlay/drafting/PortAnswer.h"
#include "edit-model/YDVideoEditModel/Text.h"

#include "platform/runtime/ThreadSafety.h"

#include <algorithm>

namespace YDCreateOverlay {

using RUZadedaDUR::APIFailure;
using DraftState = OverlayDraft::State;
using Phase = CreateOverlayViewModel::DescribePhase;
using Menu = CreateOverlayViewModel::Menu;

// The engine must be owned by a `shared_ptr` before its methods run, because they call
// `shared_from_this` and `weak_from_this`. The private constructor makes this the way to get one.
// Construction reads nothing and reports nothing.
std::shared_ptr<OneImageDescribe> OneImageDescribe::create(Dependencies dependencies)
{
    runtime::assertMainThread("OneImageDescribe::create");
    return std::shared_ptr<OneImageDescribe>(new OneImageDescribe(std::move(dependencies)));
}

OneImageDescribe::OneImageDescribe(Dependencies dependencies)
    : state(std::move(dependencies.state))
    , drafting_(std::move(dependencies.drafting))
    , images_(std::move(dependencies.images))
    , cutout_(std::move(dependencies.cutout))
    , describeFailure_(std::move(dependencies.describeFailure))
    , onChange_(std::move(dependencies.onChange))
    , now_(std::move(dependencies.now))
    , wait_(std::move(dependencies.wait))
{
}

void OneImageDescribe::handBack()
{
    if (onChange_)
        onChange_(state);
}

// Sets phase and notice together before the single hand-back, so the owner never receives the form
// with an outdated notice. An empty `notice` clears the line.
void OneImageDescribe::setForm(std::optional<CreateOverlayNotice> notice)
{
    state.phase = Phase::form();
    state.notice = std::move(notice);
    handBack();
}

// MARK: 1, 2. The menu and the recent drafts

runtime::Task<void> OneImageDescribe::readMenu()
{
    // Keeps the engine alive across the await; the coroutine itself holds only a raw `this`.
    auto self = shared_from_this();
    try {
        const OverlayModelMenu menu = co_await drafting_->models();
        state.menu = Menu::ready(menu);
        // The new menu must be stored first, because the chosen model is looked up in the state.
        // An empty menu leaves nothing chosen, and a failed read leaves `chosen` as it was.
        if (!state.chosenModel())
            state.chosen = menu.models.empty() ? std::nullopt : std::optional(menu.models.front().key);
    } catch (...) {
        state.menu = Menu::failed(CreateOverlayNotice(APIFailure::from(std::current_exception()), describeFailure_));
    }
    handBack();
}

void OneImageDescribe::retryMenu()
{
    // Handed back before the task starts, so loading shows without waiting for the service.
    state.menu = Menu::loading();
    handBack();
    std::weak_ptr<OneImageDescribe> weak = weak_from_this();
    runtime::spawnOnMain([weak]() -> runtime::Task<void> {
        if (auto self = weak.lock())
            co_await self->readMenu();
    });
}

runtime::Task<void> OneImageDescribe::readRecent()
{
    auto self = shared_from_this();
    std::vector<OverlayDraft> drafts;
    try {
        drafts = co_await drafting_->recentDrafts();
    } catch (...) {
        co_return; // nothing shows
    }
    std::vector<OverlayDraft> kept;
    for (auto& draft : drafts) {
        // Only kept drafts count towards the limit: of 40 usable drafts the first 32 stay, in the
        // order received.
        if (kept.size() == recentLimit)
            break;
        if (draft.state == DraftState::ready && draft.url)
            kept.push_back(std::move(draft));
    }
    state.recent = std::move(kept);
    handBack();
}

// MARK: 3, 4, 5. Creating and following a draft

void OneImageDescribe::create()
{
    const auto model = state.chosenModel();
    if (!model)
        return;
    // Only the text sent is collapsed; `state.words` keeps what was typed.
    const QString words = YDVideoEditModel::collapseWhitespace(state.words);
    state.phase = Phase::creating(int(model->seconds));
    state.notice.reset();
    handBack();
    std::weak_ptr<OneImageDescribe> weak = weak_from_this();
    describing = runtime::spawnOnMain([weak, words, chosen = *model] {
        // One id is made per run, so repeated creates and all reads name the same draft. `run`
        // takes its arguments by value, so its frame doesn't depend on the lambda's captures.
        return run(weak, QUuid::createUuid(), words, chosen);
    });
}

runtime::Task<void> OneImageDescribe::run(std::weak_ptr<OneImageDescribe> weak, QUuid id, QString words,
                                          OverlayModelChoice model)
{
    // From here the run holds the engine strongly until it ends, so releasing the engine elsewhere
    // doesn't stop it; cancelling does.
    auto self = weak.lock();
    if (!self)
        co_return;
    // Taken before the first request, so the time that request needs counts towards the limit.
    const QDateTime start = self->now_();
    bool acknowledged = false;
    enum class Source { create, read };
    PortAnswer<OverlayDraft> answer = co_await answerOf(self->drafting_->createDraft(id, words, model.key));
    Source source = Source::create;
    if (runtime::isCancelled())
        co_return;
    // Each pass judges one answer, and `source` tells which request gave it, because the same
    // failure means different things. Suppose the first create loses its connection: the run waits
    // 2 s and reads the id. If the draft is gone, it creates it again under that id, with the age
    // still counted from the start.
    while (true) {
        if (source == Source::read && answer.failure && answer.failure->verdict() == APIFailure::Verdict::gone) {
            // The service no longer has the draft: the same create again, on the same clock.
            answer = co_await answerOf(self->drafting_->createDraft(id, words, model.key));
            source = Source::create;
            if (runtime::isCancelled())
                co_return;
        }
        if (runtime::isCancelled())
            co_return;
        // The branches below use `failure` without testing it, so `answerOf` has to set it
        // whenever `value` is empty.
        if (answer.value) {
            if (answer.value->state == DraftState::ready) {
                co_await self->openDraft(*answer.value);
                if (!runtime::isCancelled())
                    co_await self->readRecent();
                co_return;
            }
            if (answer.value->state == DraftState::failed) {
                self->setForm(CreateOverlayNotice::imageFailed());
                co_return;
            }
            // The service has answered with a draft still in progress, which decides the notice
            // shown if time runs out.
            acknowledged = true;
        } else if (source == Source::create && !answer.failure->isWorthSendingAgain()) {
            // An invalid request is treated as an outdated model menu. The form returns first, so
            // the notice is visible while the menu is read again.
            if (answer.failure->knownCode() == APIFailure::Code::invalidRequest) {
                self->setForm(CreateOverlayNotice::modelsChanged());
                co_await self->readMenu();
            } else {
                self->setForm(CreateOverlayNotice(*answer.failure, self->describeFailure_));
            }
            co_return;
        } else if (source == Source::read) {
            // Only these two verdicts end the run after a failed read; other failures fall through
            // to the next wait.
            const auto verdict = answer.failure->verdict();
            if (verdict == APIFailure::Verdict::refused || verdict == APIFailure::Verdict::waitForAccess) {
                self->setForm(CreateOverlayNotice(*answer.failure, self->describeFailure_));
                co_return;
            }
        }
        // Wait or give up.
        if (start.secsTo(self->now_()) >= giveUpAge.count()) {
            self->setForm(acknowledged ? CreateOverlayNotice::stillCreating() : CreateOverlayNotice::connection());
            co_return;
        }
        try {
            co_await self->wait_(pollInterval);
        } catch (...) {
            co_return;
        }
        if (runtime::isCancelled())
            co_return;
        answer = co_await answerOf(self->drafting_->draft(id));
        source = Source::read;
    }
}

// MARK: 6, 7. Opening a draft

runtime::Task<void> OneImageDescribe::openDraft(OverlayDraft draft)
{
    auto self = shared_from_this();
    if (!draft.url) {
        setForm(CreateOverlayNotice::connection());
        co_return;
    }
    std::optional<QImage> image;
    try {
        image = co_await images_->image(*draft.url, std::nullopt);
    } catch (...) {
    }
    // Tested before the missing image, so a cancelled load ends silently and doesn't show a
    // connection notice.
    if (runtime::isCancelled())
        co_return;
    if (!image) {
        setForm(CreateOverlayNotice::connection());
        co_return;
    }
    const auto cutOut = co_await cutout_->cutout(*image);
    if (runtime::isCancelled())
        co_return;
    // The uncropped image serves as both original and picture. A missing cutout is no failure: the
    // picture is still offered, with background removal off.
    CreateOverlayMade made;
    made.original = *image;
    made.crop = VideoCrop::none();
    made.cropShape = OverlayCropShape::free;
    made.picture = *image;
    made.cutOut = cutOut;
    made.isCuttingOut = false;
    made.removeBackground = cutOut.has_value();
    made.name = overlayName(draft.words);
    state.phase = Phase::result(std::move(made));
    handBack();
}

void OneImageDescribe::openRecent(const QUuid& draftId)
{
    const auto found = std::find_if(state.recent.begin(), state.recent.end(),
                                    [&](const OverlayDraft& draft) { return draft.id == draftId; });
    if (found == state.recent.end())
        return;
    // A tap is ignored while a draft is being created or opened, so this path doesn't start a
    // second task beside a running one.
    const auto kind = state.phase.kind();
    if (kind != Phase::Kind::form && kind != Phase::Kind::result)
        return;
    // Copied before the hand-back, because `found` points into `state.recent`, which may be
    // replaced while the draft opens.
    const OverlayDraft draft = *found;
    state.phase = Phase::opening();
    state.notice.reset();
    handBack();
    std::weak_ptr<OneImageDescribe> weak = weak_from_this();
    describing = runtime::spawnOnMain([weak, draft] { return openTask(weak, draft); });
}

runtime::Task<void> OneImageDescribe::openTask(std::weak_ptr<OneImageDescribe> weak, OverlayDraft draft)
{
    if (auto self = weak.lock())
        co_await self->openDraft(draft);
}

} // namespace YDCreateOverlay
