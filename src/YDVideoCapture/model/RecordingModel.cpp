/*
 * Runs takes on a camera session as a state machine held in phase_. beginTake asks the session to
 * start a take, endTake returns to ready at once and lists the take with its clock-measured
 * length, and a closeTake task then waits for the file and corrects or drops that entry.
 * takeInProgress_ holds the running take and closingTakes_ those still being written; finish,
 * cancel and suspend wait for them before the session stops. tick notices the end of a countdown
 * and the stop limit, so it has to be called regularly. State can change during any co_await,
 * which is why conditions are tested again afterwards.
 */
#include "YDVideoCapture/model/RecordingModel.h"

#include "YDVideoCapture/session/CaptureError.h"
#include "YDVideoEditorCore/audio/AudioCleaner.h"
#include "platform/defaults/Defaults.h"
#include "platform/runtime/Logger.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace YDVideoCapture {

namespace {

const runtime::Logger kModelLog("com.yarrowdune.vovuzu", "recording");

// Takes shorter than this are not kept; clock readings differ by a little less than
// their true span, so a take of exactly 0.3 s is kept.
constexpr double kShortestTake = 0.3;
constexpr double kClockSlack = 1e-9;
// The video is at its length this close to the limit.
constexpr double kLengthSlack = 0.05;
// A countdown's stop is kept only this far past what is recorded.
constexpr double kStopMargin = 0.3;

const QString kNoRoom = QStringLiteral("There's no room to save a take.");
const QString kCouldNotStart = QStringLiteral("Recording couldn't start. Try again.");
const QString kCouldNotSave = QStringLiteral("The take couldn't be saved.");
const QString kTooShort = QStringLiteral("That take was too short to keep.");
const QString kAtLength = QStringLiteral("This video is at its length.");
// A disk too full for takes says what adding files says of it.
const QString kNoSpace = QStringLiteral("Not enough space on this Mac. Free up some space and try again.");

// What the screen says when the session cannot start a take.
QString couldNotStart(const std::exception_ptr& failure)
{
    // Rethrowing recovers the type of the stored exception. Anything but a full disk falls through
    // to the general text.
    try {
        std::rethrow_exception(failure);
    } catch (const CaptureError& error) {
        if (error.isDiskFull())
            return kNoSpace;
    } catch (...) {
    }
    return kCouldNotStart;
}

RecordingFeatures narrowed(const RecordingConfiguration& configuration)
{
    if (!configuration.replacement)
        return configuration.features;
    // With lengths gone, stopLimit applies no length limit to a replacing take; only a countdown's
    // stop remains.
    return configuration.features.subtracting(RecordingFeatures::rewatch | RecordingFeatures::deleteTakes |
                                              RecordingFeatures::lengths);
}

} // namespace

std::shared_ptr<RecordingModel> RecordingModel::make(const RecordingConfiguration& configuration,
                                                     std::shared_ptr<CaptureSessionControlling> session,
                                                     std::shared_ptr<VoiceListening> listener, TakeStore store,
                                                     std::function<double()> now)
{
    // Private can be named only inside the class, so models are made here, with the shared owner
    // that shared_from_this needs.
    return std::make_shared<RecordingModel>(Private{}, configuration, std::move(session), std::move(listener),
                                            std::move(store), std::move(now));
}

RecordingModel::RecordingModel(Private, const RecordingConfiguration& configuration,
                               std::shared_ptr<CaptureSessionControlling> captureSession,
                               std::shared_ptr<VoiceListening> voiceListener, TakeStore takeStore,
                               std::function<double()> now)
    : features(narrowed(configuration)),
      replaces(configuration.replacement.has_value()),
      teleprompterScript(configuration.teleprompterScript),
      scriptMarks(configuration.teleprompterMarks),
      tip(configuration.tip),
      session(std::move(captureSession)),
      listener(std::move(voiceListener)),
      keptChoices(configuration.keptChoices),
      now_(std::move(now)),
      store_(std::move(takeStore)),
      settings_(configuration.defaults)
{
}

RecordingModel::~RecordingModel() = default;

void RecordingModel::notify()
{
    if (onChange)
        onChange();
}

void RecordingModel::send(const Event& event)
{
    if (onEvent)
        onEvent(event);
}

void RecordingModel::setPhase(Phase phase)
{
    const Phase old = phase_;
    phase_ = std::move(phase);
    phaseChanged(old);
}

void RecordingModel::removeFile(const QUrl& url) { YDVideoEditorCore::AudioCleaner::removeFileQuietly(url.toLocalFile()); }

// MARK: Derived values

bool RecordingModel::isRecordable() const
{
    // When replacing a clip, a take still being written blocks the next one; otherwise a new take
    // may start while earlier ones close.
    return (phase_.is<Phase::Ready>() || phase_.is<Phase::Reviewing>()) && !interruption_ &&
           (!replaces || closingTakes_.empty());
}

bool RecordingModel::canStartTake() const
{
    return isRecordable() && !isSwitchingCamera() && !isChangingQuality_;
}

bool RecordingModel::isSwitchingCamera() const { return frameHolds_.count(FrameHold::cameraSwitch) > 0; }

double RecordingModel::totalLength() const
{
    // Kept takes of 4 s and 6 s and a running one of 2.5 s give 12.5. A discarded take has left
    // takes_ and does not count. The clamp covers a clock reading before `since`.
    double total = 0;
    for (const RecordedTake& take : takes_)
        total += take.duration;
    if (const auto* recording = phase_.as<Phase::Recording>())
        total += std::max(0.0, now_() - recording->since);
    return total;
}

std::optional<double> RecordingModel::stopLimit() const
{
    std::optional<double> stopAt;
    if (const auto* counting = phase_.as<Phase::CountingDown>())
        stopAt = counting->stopAt;
    else if (const auto* recording = phase_.as<Phase::Recording>())
        stopAt = recording->stopAt;
    else
        return std::nullopt;
    // With a length of 15 s, a stop at 12 gives 12, a stop at 20 gives 15 and no stop gives 15.
    // Without the lengths feature only the countdown's stop counts, and there may be none.
    if (!features.contains(RecordingFeatures::lengths))
        return stopAt;
    const double limit = lengthLimit(length_);
    return stopAt ? std::min(*stopAt, limit) : limit;
}

std::optional<int> RecordingModel::countdownSeconds() const
{
    const auto* counting = phase_.as<Phase::CountingDown>();
    if (!counting)
        return std::nullopt;
    // With 2.1 s left this gives 3. The lower bound keeps 0 from showing between the countdown's
    // end and the tick that starts the take.
    return std::max(1, static_cast<int>(std::ceil(counting->endsAt - now_())));
}

// At a length of 15 s this holds from 14.95 s on, so no new take starts with only a few hundredths
// of a second left to it.
bool RecordingModel::isAtLength() const { return totalLength() >= lengthLimit(length_) - kLengthSlack; }

// MARK: Start and the session's events

runtime::Task<void> RecordingModel::start()
{
    const auto self = shared_from_this();
    setPhase(Phase::Starting{});
    if (keptChoices)
        if (const auto follows = keptChoices->value<bool>(QString::fromLatin1(followsVoiceKey)))
            settings_.teleprompter.followsVoice = *follows;
    refreshSafeZone();
    notify();
    store_.removeOtherSessions();
    prepareVoice();
    std::weak_ptr<RecordingModel> weak = weak_from_this();
    // The model owns the session, so a strong capture in its handler could keep both alive for
    // good. Each event is copied into a main-loop task, so handle runs on the main thread
    // whichever thread reports it.
    session->setEventHandler([weak](const CaptureEvent& event) {
        runtime::spawnOnMain([weak, event]() -> runtime::Task<void> {
            if (const auto model = weak.lock())
                model->handle(event);
            co_return;
        });
    });

    const CaptureAccess access = co_await session->requestAccess();
    // cancel() may have run during the wait, and going on would move a finished model back into
    // another phase. The awaits below are followed by the same test.
    if (isFinished())
        co_return;
    if (access != CaptureAccess::granted) {
        setPhase(Phase::Denied{access});
        notify();
        co_return;
    }
    capabilities_ = co_await session->capabilities();
    if (isFinished())
        co_return;
    if (capabilities_.cameras.empty()) {
        setPhase(Phase::Unavailable{});
        notify();
        co_return;
    }
    if (features.contains(RecordingFeatures::quality)) {
        std::optional<CaptureResolution> kept;
        if (keptChoices)
            if (const auto raw = keptChoices->value<QString>(QString::fromLatin1(resolutionKey)))
                kept = YDVideoEditModel::fromRaw<CaptureResolution>(QStringView(*raw));
        const CaptureResolution resolution = kept.value_or(settings_.resolution);
        // pickedResolution_ keeps the choice itself, while settings_ is fitted to the camera's
        // capabilities below and may end up different.
        pickedResolution_ = resolution;
        settings_.resolution = resolution;
    }
    settings_ = settings_.fitted(capabilities_);
    bool configured = true;
    try {
        co_await session->configure(settings_);
    } catch (const std::exception& failure) {
        kModelLog.error("The camera could not be set up: {}", runtime::pub(QString::fromUtf8(failure.what())));
        configured = false;
    }
    if (!configured) {
        // A cancel during configure keeps its finished phase instead of turning into unavailable.
        if (!isFinished()) {
            setPhase(Phase::Unavailable{});
            notify();
        }
        co_return;
    }
    if (isFinished())
        co_return;
    // suspend() also works in the starting phase, so the screen may already be in the background.
    // The camera then stays off, and resume() starts it once the phase is ready.
    if (!isSuspended_) {
        co_await session->start();
        if (isFinished()) {
            // The stop made by cancel() may have come before this start was through, so the
            // session is stopped again rather than left running.
            co_await session->stop();
            co_return;
        }
    }
    zoom_ = 1.0;
    setPhase(Phase::Ready{});
    notify();
}

void RecordingModel::handle(const CaptureEvent& event)
{
    if (isFinished())
        return;
    if (const auto* interrupted = event.as<CaptureEvent::Interrupted>()) {
        interruption_ = interrupted->reason;
        // A countdown is dropped without a take. A running take is ended like any other and kept
        // if long enough; in other phases endTake does nothing.
        if (phase_.is<Phase::CountingDown>())
            setPhase(Phase::Ready{});
        endTake(std::nullopt);
    } else if (const auto* ended = event.as<CaptureEvent::TakeEnded>()) {
        // The event carries its reason as text, so a full disk is recognised by comparing it with
        // CaptureError's own text.
        endTake(ended->reason == CaptureError::diskFullText() ? kNoSpace
                                                               : QStringLiteral("Recording stopped (%1).").arg(ended->reason));
    } else if (const auto* failed = event.as<CaptureEvent::Failed>()) {
        // endTake sets or clears message_, so the text about the failure has to be written after
        // it.
        endTake(std::nullopt);
        message_ = failed->restarting
                       ? QStringLiteral("The camera stopped (%1). It's starting again.").arg(failed->text)
                       : QStringLiteral("The camera stopped (%1). Close it and open it again.").arg(failed->text);
    } else if (event.as<CaptureEvent::InterruptionEnded>()) {
        interruption_.reset();
        message_.reset();
    }
    notify();
}

// MARK: Takes

void RecordingModel::toggleRecording()
{
    if (phase_.is<Phase::Ready>() || phase_.is<Phase::Reviewing>()) {
        startRecording();
    } else if (phase_.is<Phase::Recording>()) {
        endTake(std::nullopt);
    } else if (phase_.is<Phase::CountingDown>()) {
        setPhase(Phase::Ready{});
        notify();
    }
}

// Unlike toggleRecording this never starts anything: a hold released after the take has already
// reached its limit has no effect.
void RecordingModel::stopRecording()
{
    if (phase_.is<Phase::Recording>()) {
        endTake(std::nullopt);
    } else if (phase_.is<Phase::CountingDown>()) {
        setPhase(Phase::Ready{});
        notify();
    }
}

void RecordingModel::startRecording()
{
    if (!canStartTake())
        return;
    message_.reset();
    // A new take ends the chance to undo a discard. This has to come before the phase changes,
    // since forgetDiscarded works only in ready or reviewing.
    forgetDiscarded();
    if (features.contains(RecordingFeatures::lengths) && isAtLength()) {
        message_ = kAtLength;
        notify();
        return;
    }
    beginTake(std::nullopt);
}

void RecordingModel::startCountdown(CountdownLength countdown, std::optional<double> stopAt)
{
    if (!features.contains(RecordingFeatures::countdown) || !canStartTake())
        return;
    if (features.contains(RecordingFeatures::lengths) && isAtLength())
        return;
    message_.reset();
    forgetDiscarded();
    // With 10 s recorded, a stop at 12 is kept and one at 10.2 is dropped, because it would end
    // the take almost as soon as it began.
    const std::optional<double> kept = stopAt && *stopAt > totalLength() + kStopMargin ? stopAt : std::nullopt;
    const double seconds = countdown == CountdownLength::three ? 3 : 10;
    setPhase(Phase::CountingDown{now_() + seconds, kept});
    notify();
}

void RecordingModel::tick()
{
    if (const auto* counting = phase_.as<Phase::CountingDown>()) {
        if (counting->endsAt <= now_())
            beginTake(counting->stopAt);
        else
            notify();
        return;
    }
    if (!phase_.is<Phase::Recording>())
        return;
    const auto limit = stopLimit();
    // Both sides count the whole recording, kept takes included, not just the running take.
    if (!limit || totalLength() < *limit)
        return;
    endTake(std::nullopt);
    // Reaching the length finishes the whole recording, while an earlier countdown stop ends only
    // the take. At a length of 15 s a limit of 15 passes the test against 14.95 and a stop at 12
    // does not. If the only take was too short to keep, there is nothing to finish with and the
    // screen stays ready.
    if (features.contains(RecordingFeatures::lengths) && *limit >= lengthLimit(length_) - kLengthSlack &&
        !takes_.empty())
        runtime::spawnOnMain([self = shared_from_this()] { return self->finish(); });
}

void RecordingModel::beginTake(std::optional<double> stopAt)
{
    QUrl url;
    try {
        url = store_.nextTakeURL();
    } catch (const std::exception& failure) {
        kModelLog.error("No take file: {}", runtime::pub(QString::fromUtf8(failure.what())));
        // tick may have come here from a countdown. Leaving that phase keeps the next tick from
        // trying again.
        setPhase(Phase::Ready{});
        message_ = kNoRoom;
        notify();
        return;
    }
    const QUuid id = QUuid::createUuid();
    const double since = now_();
    setPhase(Phase::Recording{since, stopAt});
    // Asked now, though the task runs on a later turn of the main loop: the session keeps
    // what comes from `since` on from this call, so a busy loop loses none of the opening.
    runtime::Task<void> opening = session->startTake(url, since);
    auto started = runtime::spawnOnMain([self = shared_from_this(), id, url,
                                         opening = std::move(opening)]() mutable -> runtime::Task<void> {
        try {
            co_await std::move(opening);
        } catch (...) {
            removeFile(url);
            // The take may have been ended already, and another one begun, before its start
            // failed. The id keeps this from resetting the newer take; the ended one is reported
            // by closeTake, which receives the exception rethrown below.
            if (self->takeInProgress_ && self->takeInProgress_->id == id) {
                self->takeInProgress_.reset();
                self->setPhase(Phase::Ready{});
                self->message_ = couldNotStart(std::current_exception());
                self->notify();
            }
            throw;
        }
    });
    // Set in the same turn, before the task can run, so its failure branch finds the take here.
    takeInProgress_ = TakeInProgress{id, url, std::move(started)};
    notify();
}

void RecordingModel::endTake(std::optional<QString> text)
{
    const auto* recording = phase_.as<Phase::Recording>();
    if (!recording || !takeInProgress_)
        return;
    // Copied because setPhase below replaces the value `recording` points into.
    const double since = recording->since;
    TakeInProgress take = std::move(*takeInProgress_);
    takeInProgress_.reset();
    // Read before the phase changes, so that work done in phaseChanged does not lengthen the take.
    const double stopped = now_();
    setPhase(Phase::Ready{});
    const double elapsed = std::max(0.0, stopped - since);
    // A take from 100 to 100.25 is not listed, yet it still goes through closeTake, which makes
    // the session end it and removes its file.
    const bool keep = elapsed + kClockSlack >= kShortestTake;
    if (keep) {
        // A provisional entry: closeTake later puts in the url, duration and size the session
        // reports. Until then the clock's length counts towards the limit.
        takes_.push_back(RecordedTake{.id = take.id, .url = take.url, .duration = elapsed, .size = size(settings_.resolution)});
        ++finishedTakes_;
    }
    // A text from the caller goes before the note about a short take.
    if (text)
        message_ = std::move(text);
    else if (!keep)
        message_ = kTooShort;
    else
        message_.reset();
    closeTake(std::move(take), stopped);
    notify();
}

void RecordingModel::closeTake(TakeInProgress take, double stopped)
{
    const QUuid id = take.id;
    // The handle stays in closingTakes_ until the task erases it by id. While it is there,
    // isClosing keeps the take from being rewatched, deleted or discarded.
    closingTakes_[id] = runtime::spawnOnMain([self = shared_from_this(), take, stopped]() -> runtime::Task<void> {
        std::exception_ptr notStarted;
        try {
            // The session is asked to stop a take only once its start is through. If the start
            // failed there is nothing to finish, and beginTake's task has already removed the
            // file.
            co_await take.started.value();
        } catch (...) {
            notStarted = std::current_exception();
        }
        if (notStarted) {
            self->dropTake(take.id, couldNotStart(notStarted));
            co_return;
        }
        std::optional<CaptureTakeResult> result;
        QString lost = kCouldNotSave;
        try {
            result = co_await self->session->stopTake(take.url, stopped);
        } catch (const CaptureError& failure) {
            kModelLog.error("A take could not be finished: {}", runtime::pub(QString::fromUtf8(failure.what())));
            // A disk that filled before anything of the take was whole says so.
            if (failure.isDiskFull())
                lost = kNoSpace;
        } catch (const std::exception& failure) {
            kModelLog.error("A take could not be finished: {}", runtime::pub(QString::fromUtf8(failure.what())));
        }
        if (!result) {
            removeFile(take.url);
            self->dropTake(take.id, lost);
            co_return;
        }
        const std::optional<QImage> poster = co_await self->session->poster(take.url);
        // No await follows, so no other main-thread task can come between the lookup, the update
        // and the event. The entry is searched for only now because takes_ may have changed during
        // the awaits above.
        self->closingTakes_.erase(take.id);
        auto& takes = self->takes_;
        const auto kept = std::find_if(takes.begin(), takes.end(), [&](const RecordedTake& t) { return t.id == take.id; });
        // A take too short to keep has no entry, and after a cancel none is wanted; in both cases
        // the finished file is deleted.
        if (!self->cancelled_ && kept != takes.end()) {
            kept->url = result->url;
            kept->duration = result->duration;
            kept->size = result->size;
            if (poster)
                self->posters_[take.id] = *poster;
            else
                self->posters_.erase(take.id);
            self->send(Event::TookTake{*kept});
        } else {
            removeFile(result->url);
        }
        self->notify();
    });
}

void RecordingModel::dropTake(const QUuid& take, const QString& text)
{
    closingTakes_.erase(take);
    const auto found = std::find_if(takes_.begin(), takes_.end(), [&](const RecordedTake& t) { return t.id == take; });
    // endTake has already counted a listed take, so the count is taken back. A take that was too
    // short was never listed, and losing it leaves the count and the message as they are.
    if (found != takes_.end()) {
        takes_.erase(found);
        --finishedTakes_;
        if (!cancelled_)
            message_ = text;
    }
    notify();
}

runtime::Task<void> RecordingModel::waitForTakes()
{
    const auto self = shared_from_this();
    if (takeInProgress_) {
        // The handle is copied because takeInProgress_ may be reset during the wait. A failed
        // start is ignored here, as the take's own task deals with it.
        const auto started = takeInProgress_->started;
        try {
            co_await started.value();
        } catch (...) {
        }
    }
    // Each closing task erases itself from the map, which would invalidate an iterator held across
    // an await, so the handles are copied first.
    std::vector<runtime::TaskHandle<void>> closing;
    for (const auto& [id, task] : closingTakes_)
        closing.push_back(task);
    for (const auto& task : closing)
        co_await task.value();
}

// MARK: Rewatching, deleting, discarding

void RecordingModel::review(const QUuid& take)
{
    // A closing take is refused because its file is not complete and its url may still change.
    if (!features.contains(RecordingFeatures::rewatch) || !(phase_.is<Phase::Ready>() || phase_.is<Phase::Reviewing>()) ||
        isClosing(take))
        return;
    if (std::none_of(takes_.begin(), takes_.end(), [&](const RecordedTake& t) { return t.id == take; }))
        return;
    message_.reset();
    setPhase(Phase::Reviewing{take});
    notify();
}

void RecordingModel::endReview()
{
    if (!phase_.is<Phase::Reviewing>())
        return;
    setPhase(Phase::Ready{});
    notify();
}

namespace {

bool reviewing(const RecordingModel::Phase& phase, const QUuid& take)
{
    const auto* shown = phase.as<RecordingModel::Phase::Reviewing>();
    return shown && shown->take == take;
}

} // namespace

bool RecordingModel::editsTakes() const
{
    return features.contains(RecordingFeatures::deleteTakes) && (phase_.is<Phase::Ready>() || phase_.is<Phase::Reviewing>());
}

std::optional<std::size_t> RecordingModel::editableTake(const QUuid& take)
{
    const auto kept = [&] {
        return std::find_if(takes_.begin(), takes_.end(), [&](const RecordedTake& t) { return t.id == take; });
    };
    // Checked before anything is forgotten, so a request that cannot be met leaves the discarded
    // take restorable.
    if (!editsTakes() || isClosing(take) || kept() == takes_.end())
        return std::nullopt;
    // Forgetting a discarded take may change the list; the take is looked for again.
    forgetDiscarded();
    const auto found = kept();
    if (found == takes_.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - takes_.begin());
}

void RecordingModel::deleteTake(const QUuid& take)
{
    const auto index = editableTake(take);
    if (!index)
        return;
    // Copied before the erase, since the file's removal and the event still need it.
    const RecordedTake deleted = takes_[*index];
    takes_.erase(takes_.begin() + static_cast<std::ptrdiff_t>(*index));
    posters_.erase(take);
    removeFile(deleted.url);
    if (reviewing(phase_, take))
        setPhase(Phase::Ready{});
    send(Event::DeletedTake{deleted});
    notify();
}

void RecordingModel::discardTake(const QUuid& take)
{
    const auto index = editableTake(take);
    if (!index)
        return;
    // File and poster stay until forgetDiscarded, so undoing needs only the entry and its place.
    // One take at most is held this way: editableTake has just forgotten the previous one.
    discarded_ = Discarded{takes_[*index], *index};
    takes_.erase(takes_.begin() + static_cast<std::ptrdiff_t>(*index));
    if (reviewing(phase_, take))
        setPhase(Phase::Ready{});
    notify();
}

void RecordingModel::undoDiscard()
{
    if (!editsTakes() || !discarded_)
        return;
    const Discarded restored = std::move(*discarded_);
    discarded_.reset();
    // dropTake can shorten the list in the meantime. A take discarded from index 2 goes in at 1 if
    // only one take is left.
    const std::size_t index = std::min(restored.index, takes_.size());
    takes_.insert(takes_.begin() + static_cast<std::ptrdiff_t>(index), restored.take);
    notify();
}

void RecordingModel::forgetDiscarded()
{
    if (!editsTakes() || !discarded_)
        return;
    const RecordedTake take = discarded_->take;
    // Cleared before the event and the notification go out, so a callback that comes back here
    // finds nothing to delete a second time.
    discarded_.reset();
    posters_.erase(take.id);
    removeFile(take.url);
    send(Event::DeletedTake{take});
    notify();
}

void RecordingModel::deleteAllTakes()
{
    // Refused while any take closes, because its task still needs both the file and the entry.
    if (!editsTakes() || !closingTakes_.empty())
        return;
    forgetDiscarded();
    // The list is emptied before the events go out, so their receivers already see the takes gone.
    const std::vector<RecordedTake> former = std::move(takes_);
    takes_.clear();
    posters_.clear();
    for (const RecordedTake& take : former) {
        removeFile(take.url);
        send(Event::DeletedTake{take});
    }
    if (phase_.is<Phase::Reviewing>())
        setPhase(Phase::Ready{});
    notify();
}

void RecordingModel::setLength(RecordingLength length)
{
    // The length is fixed once there is a take. A discarded one counts too, since undoing could
    // bring back 40 s under a length of 15 s.
    if (!features.contains(RecordingFeatures::lengths) || !takes_.empty() || discarded_ || !isRecordable())
        return;
    if (length == length_)
        return;
    length_ = length;
    notify();
}

// MARK: The end, the background

runtime::Task<void> RecordingModel::torchOffAndStop()
{
    const auto self = shared_from_this();
    // The light is turned off before the session stops. A failure there is swallowed so that the
    // stop still happens.
    if (torchOn_) {
        try {
            co_await session->setTorch(false);
        } catch (...) {
        }
        torchOn_ = false;
    }
    co_await session->stop();
}

runtime::Task<void> RecordingModel::finish()
{
    const auto self = shared_from_this();
    if (!(phase_.is<Phase::Ready>() || phase_.is<Phase::Reviewing>()))
        co_return;
    // Has to come before the finished phase, in which forgetDiscarded does nothing.
    forgetDiscarded();
    // Set before the first await, so no take can start during the waits and a second call returns
    // at the top without another event.
    setPhase(Phase::Finished{});
    notify();
    co_await waitForTakes();
    co_await torchOffAndStop();
    // By now the closing tasks have filled in the final files and durations and dropped the takes
    // that were lost.
    send(Event::Finished{takes_});
    notify();
}

runtime::Task<void> RecordingModel::cancel()
{
    const auto self = shared_from_this();
    // After finish() this does nothing, so takes already handed over are not deleted.
    if (isFinished())
        co_return;
    // Set before the closing tasks go on: they then delete their files and send no event.
    cancelled_ = true;
    setPhase(Phase::Finished{});
    if (takeInProgress_) {
        TakeInProgress take = std::move(*takeInProgress_);
        takeInProgress_.reset();
        // endTake would do nothing in the finished phase and would list the take, so the running
        // take goes straight to closing.
        closeTake(std::move(take), now_());
    }
    co_await waitForTakes();
    co_await torchOffAndStop();
    takes_.clear();
    posters_.clear();
    discarded_.reset();
    // The folder goes only after the waits above, when the takes in it are no longer being
    // written.
    store_.removeFolder();
    send(Event::Cancelled{});
    notify();
}

runtime::Task<void> RecordingModel::suspend()
{
    const auto self = shared_from_this();
    if (isSuspended_ || !(phase_.is<Phase::Ready>() || phase_.is<Phase::Reviewing>() || phase_.is<Phase::Starting>()))
        co_return;
    // Set before the awaits, so that start() sees it and leaves the camera off, and a second call
    // returns at once.
    isSuspended_ = true;
    co_await waitForTakes();
    const std::optional<QImage> still = co_await session->freezeFrame();
    // resume() may have run during the waits; the session then keeps running and no still is held.
    if (!isSuspended_)
        co_return;
    frameHolds_.insert(FrameHold::cover);
    if (still) {
        heldFrame_ = still;
        notify();
    }
    // The stop is a task of its own, so that resume() can wait for it as well.
    stopping_ = runtime::spawnOnMain([self] { return self->torchOffAndStop(); });
    co_await stopping_->value();
}

runtime::Task<void> RecordingModel::resume()
{
    const auto self = shared_from_this();
    if (!isSuspended_)
        co_return;
    isSuspended_ = false;
    if (stopping_) {
        // Starting before the earlier stop is through could let that stop end the new run. The
        // handle is copied because another suspend() may replace stopping_ during the wait.
        const auto stopping = *stopping_;
        co_await stopping.value();
        if (isSuspended_)
            co_return;
    }
    // In the starting phase start() is still at work and opens the session itself.
    if (phase_.is<Phase::Ready>() || phase_.is<Phase::Reviewing>()) {
        co_await session->start();
        // The still stays up until live picture arrives. Another suspend() during these waits
        // keeps it, hence the test below.
        co_await session->firstFrame();
    }
    if (!isSuspended_ && frameHolds_.count(FrameHold::cover)) {
        removeHold(FrameHold::cover);
        notify();
    }
}

void RecordingModel::removeHold(FrameHold hold)
{
    frameHolds_.erase(hold);
    // The cover and a camera switch share one still, so it goes only with the last hold: coming
    // back in the middle of a switch does not uncover the preview.
    if (frameHolds_.empty())
        heldFrame_.reset();
}

} // namespace YDVideoCapture
