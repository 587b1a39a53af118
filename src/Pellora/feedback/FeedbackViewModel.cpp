/*
 * Carries the feedback form from user action to published state. Each change goes through mutate,
 * which replaces the whole state held in state_, so observers get complete snapshots. send() marks
 * the state as sending, settles the identifier in attempt_, builds the record and hands copies to
 * sending(), which encodes the picture on the thread pool, posts, and writes the outcome back.
 * markUp() and pickPhoto() wait on the router and then check that the model still exists before
 * they touch the state.
 */
#include "Pellora/feedback/FeedbackViewModel.h"

#include "PelloraCore/values/FailureTexts.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/format/Durations.h"
#include "platform/runtime/Executor.h"

#include <QCoreApplication>

#include <cmath>
#include <limits>

namespace Pellora {

namespace {

namespace Schemas = PelloraAPIContract::Components::Schemas;

QString modelWords(const char* words) { return QCoreApplication::translate("FeedbackViewModel", words); }

// Negative and NaN playheads count as the start.
double clampedPlayhead(double seconds) { return std::isnan(seconds) || seconds < 0 ? 0.0 : seconds; }

// The screenshot as sent: its marks drawn in, encoded within the service's size, as
// standard Base64 text. Runs on the thread pool.
std::optional<QString> screenshotText(const PickedScreenshot& screenshot, const FeedbackInks& inks)
{
    // The marks are burned in at full size before any downscaling, so they shrink together with
    // the picture.
    const auto jpeg = PickedScreenshot::uploadJPEG(screenshot.markedUpImage(inks));
    if (!jpeg)
        return std::nullopt;
    // Base64 is pure ASCII, so Latin-1 loses nothing. The text is a third longer than the bytes:
    // 500,000 bytes become 666,668 characters.
    return QString::fromLatin1(jpeg->toBase64());
}

} // namespace

bool FeedbackViewModel::State::canSend() const
{
    return !isSending && !note.trimmed().isEmpty();
}

std::shared_ptr<FeedbackViewModel> FeedbackViewModel::create(State initial, std::optional<FeedbackEdit> edit,
                                                             Dependencies dependencies)
{
    return std::make_shared<FeedbackViewModel>(Private{}, std::move(initial), std::move(edit), std::move(dependencies));
}

FeedbackViewModel::FeedbackViewModel(Private, State initial, std::optional<FeedbackEdit> edit, Dependencies dependencies)
    : state_(std::move(initial)), edit_(std::move(edit)), dependencies_(std::move(dependencies))
{
}

void FeedbackViewModel::mutate(const std::function<void(State&)>& change)
{
    // The change works on a copy taken here, so a mutate called from inside another one is
    // overwritten when the outer copy is sent.
    State next = state_.value();
    change(next);
    state_.send(std::move(next));
}

Schemas::BetaFeedback FeedbackViewModel::record(const QString& feedbackId) const
{
    const State state = state_.value();
    const FeedbackDevice& device = dependencies_.device;
    Schemas::BetaFeedback record;
    record.feedbackId = feedbackId;
    record.note = state.note.trimmed();
    record.appVersion = device.appVersion;
    record.buildNumber = device.buildNumber;
    record.platform = device.platform;
    record.deviceModel = device.model;
    record.osVersion = device.osVersion;
    record.buildChannel = device.channel;
    // Needs both the switch and an edit: with the switch on but no edit open, the record goes
    // without a reference.
    if (state.attachesEdit && edit_)
        record.edit = Schemas::BetaFeedbackEdit{.editId = edit_->editId,
                                                .versionNumber = edit_->version,
                                                .playheadSeconds = clampedPlayhead(edit_->playheadSeconds)};
    return record;
}

void FeedbackViewModel::send()
{
    if (!state_.value().canSend())
        return;
    // Set before the task is spawned, so a second send() is turned away by canSend even if the
    // first task has not begun.
    mutate([](State& state) { state.isSending = true; });
    const State state = state_.value();
    // Trimmed like the note in the record, so "Crash " after a failed "Crash" keeps its
    // identifier, while "Crash 2" gets a new one. The attempt is not cleared on success either.
    const QString note = state.note.trimmed();
    // Only the note decides: the same note again is the same feedback to the service.
    if (!attempt_ || attempt_->note != note)
        attempt_ = Attempt{.feedbackId = dependencies_.newId(), .note = note};
    runtime::spawnOnMain([weak = weak_from_this(), record = record(attempt_->feedbackId), screenshot = state.screenshot,
                          inks = dependencies_.inks, api = dependencies_.api, router = dependencies_.router] {
        return sending(weak, record, screenshot, inks, api, router);
    });
}

// Static, with by-value parameters that the coroutine's frame keeps: the post goes on with what
// was captured at the send, even if the form is edited or the model destroyed meanwhile.
runtime::Task<void> FeedbackViewModel::sending(std::weak_ptr<FeedbackViewModel> weak, Schemas::BetaFeedback record,
                                               std::optional<PickedScreenshot> screenshot, FeedbackInks inks,
                                               std::shared_ptr<PelloraCore::FeedbackAPIProtocol> api,
                                               std::shared_ptr<FeedbackRouting> router)
{
    try {
        if (screenshot) {
            auto drawing = runtime::spawn(runtime::threadPoolExecutor(), [screenshot, inks]() -> runtime::Task<std::optional<QString>> {
                co_return screenshotText(*screenshot, inks);
            });
            // Empty when no encoding fits; the feedback is then posted without a picture.
            record.screenshot = co_await drawing.value();
        }
        co_await api->send(record);
    } catch (...) {
        const auto failure = RUZadedaDUR::APIFailure::from(std::current_exception());
        // With the model gone there is no form left to report to, so the toast is dropped too.
        // Otherwise attempt_ stays as it is, and the next send() of the same note is a retry.
        if (auto self = weak.lock()) {
            router->showFailure(PelloraCore::message(failure));
            self->mutate([](State& state) { state.isSending = false; });
        }
        co_return;
    }
    if (auto self = weak.lock()) {
        // Sent is published before sending ends, so no observer sees an idle, unsent form between
        // the two steps.
        self->mutate([](State& state) { state.isSent = true; });
        self->mutate([](State& state) { state.isSending = false; });
    }
}

void FeedbackViewModel::markUp()
{
    const State state = state_.value();
    if (!state.screenshot || state.isSending)
        return;
    runtime::spawnOnMain([weak = weak_from_this(), screenshot = *state.screenshot,
                          router = dependencies_.router]() -> runtime::Task<void> {
        const auto marks = co_await router->markUp(screenshot);
        auto self = weak.lock();
        if (!self)
            co_return;
        // Read again, since the state may have changed while the mark-up was open. Copies of a
        // QImage share their cacheKey until one is modified, so an equal key means the same
        // picture.
        const State now = self->state_.value();
        // A screenshot removed or replaced meanwhile keeps what it has.
        if (!now.screenshot || now.screenshot->image.cacheKey() != screenshot.image.cacheKey())
            co_return;
        // The screenshot was checked just above with no suspension since, so it is still there.
        // The returned marks replace the old list rather than add to it.
        self->mutate([&marks](State& next) { next.screenshot->marks = marks; });
    });
}

void FeedbackViewModel::pickPhoto()
{
    if (state_.value().isSending)
        return;
    runtime::spawnOnMain([weak = weak_from_this(), router = dependencies_.router]() -> runtime::Task<void> {
        const std::optional<QImage> picked = co_await router->pickPhoto();
        // A pick that yields nothing leaves the current screenshot and its marks alone.
        if (!picked)
            co_return;
        auto sizing = runtime::spawn(runtime::threadPoolExecutor(), [image = *picked]() -> runtime::Task<QImage> {
            co_return PickedScreenshot::downscaled(image, PickedScreenshot::formLongestSide);
        });
        QImage sized = co_await sizing.value();
        // The old marks belong to the old picture, so the new one starts with none. Its different
        // cacheKey also makes a mark-up still open on the old picture discard its result.
        if (auto self = weak.lock())
            self->mutate([&sized](State& state) {
                state.screenshot = PickedScreenshot{.image = sized, .source = PickedScreenshot::Source::photos, .marks = {}};
            });
    });
}

std::optional<QImage> FeedbackViewModel::thumbnail() const
{
    const State state = state_.value();
    if (!state.screenshot)
        return std::nullopt;
    // Drawn anew on each call, on the caller's thread; nothing is cached.
    return state.screenshot->markedUpImage(dependencies_.inks);
}

QString clockText(double seconds) { return format::clock(format::flooredSeconds(seconds)); }

QString subtitle(const FeedbackEdit& edit)
{
    // The name is joined on and never passed through arg, so a "%1" typed in a name stays as it
    // is. The version is tested for presence, not for being nonzero.
    QString line = edit.name;
    if (edit.version)
        line += modelWords(" · version %1").arg(*edit.version);
    line += modelWords(" · at %1").arg(clockText(edit.playheadSeconds));
    return line;
}

} // namespace Pellora
