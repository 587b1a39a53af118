// The recording model over a fake session on a manual clock: how it opens the session,
// what the record button does in each phase, which takes it keeps, the length limit, the
// session's events and their words, rewatching, deleting, discarding and restoring, and
// finishing, cancelling and going to the background.
#include "ModelFixture.h"

#include <QDir>
#include <QFile>

namespace YDVideoCapture::testing {
namespace {

using Phase = RecordingModel::Phase;
using Event = RecordingModel::Event;

// Takes the model through whole recordings and checks its phase, takes, files, events and words
// along the way. Time moves only when a test adds to the fixture's clock, and limits and
// countdowns act on it at the next tick(). Starting and stopping change the phase at once, while
// the session opens and closes the take's file in spawned tasks, so a check before settle() sees
// the model's own decision and one after it sees the session's result. Tests that need the time in
// between hold the session's stopTake and release it later.
class RecordingModelTest : public ::testing::Test, protected ModelFixture {};

// The whole call list is compared, so both the order and the absence of further calls count. Each
// failing row's list ends at the step that failed: a refused camera is never asked for its
// capabilities.
TEST_F(RecordingModelTest, StartOpensTheSessionInOrderAndEndsReadyDeniedOrUnavailable)
{
    start();
    EXPECT_TRUE(phaseIs<Phase::Ready>());
    EXPECT_EQ(session->calls, (QStringList{"requestAccess", "capabilities", "configure", "start"}));
    EXPECT_EQ(model->zoom(), 1.0);

    const struct {
        const char* name;
        std::function<void(FakeCaptureSession&)> script;
        Phase phase;
        QStringList calls;
    } cases[] = {
        {"camera refused", [](FakeCaptureSession& s) { s.accessAnswer = CaptureAccess::cameraDenied; },
         Phase::Denied{CaptureAccess::cameraDenied}, {"requestAccess"}},
        {"microphone refused", [](FakeCaptureSession& s) { s.accessAnswer = CaptureAccess::microphoneDenied; },
         Phase::Denied{CaptureAccess::microphoneDenied}, {"requestAccess"}},
        {"no camera", [](FakeCaptureSession& s) { s.capabilitiesAnswer = CaptureCapabilities::empty(); },
         Phase::Unavailable{}, {"requestAccess", "capabilities"}},
        {"configure fails",
         [](FakeCaptureSession& s) {
             s.configureFailures.push_back(std::make_exception_ptr(CaptureError(CaptureError::Code::unavailable)));
         },
         Phase::Unavailable{}, {"requestAccess", "capabilities", "configure"}},
    };
    for (const auto& c : cases) {
        ModelFixture other;
        // Scripted before start(), since access, capabilities and the first configure are all used
        // during it.
        c.script(*other.session);
        other.start();
        // Compares the whole phase, so a denial must also say which access was refused.
        EXPECT_EQ(other.model->phase(), c.phase) << c.name;
        EXPECT_EQ(other.session->calls, c.calls) << c.name;
    }
}

// Kept choices win over the configuration's defaults, and what the cameras can't do wins over
// both: without HEVC the codec falls back to H.264.
TEST_F(RecordingModelTest, StartReadsTheKeptChoicesAndFitsTheSettingsToTheCameras)
{
    kept->set(QStringLiteral("YDVideoCapture.resolution"), QStringLiteral("p2160"));
    kept->set(QStringLiteral("YDTeleprompterFollowsVoice"), false);
    session->capabilitiesAnswer.supportsHEVC = false;
    start();
    EXPECT_EQ(model->pickedResolution(), CaptureResolution::p2160);
    EXPECT_EQ(model->settings().resolution, CaptureResolution::p2160);
    EXPECT_EQ(model->settings().codec, CaptureCodec::h264);
    EXPECT_FALSE(model->settings().teleprompter.followsVoice);
    // The session must be configured with the fitted settings, the same ones the model shows.
    EXPECT_EQ(session->configured.back(), model->settings());
}

TEST_F(RecordingModelTest, TheRecordButtonInEachPhase)
{
    start();
    // Ready: a take starts.
    model->toggleRecording();
    EXPECT_TRUE(phaseIs<Phase::Recording>());
    settle();
    // Recording: it ends.
    clock += 2;
    model->toggleRecording();
    // Ready already before settle(): the button doesn't wait for the session to finish the file.
    EXPECT_TRUE(phaseIs<Phase::Ready>());
    settle();
    // Counting down: back to ready, no take.
    model->startCountdown(CountdownLength::three, std::nullopt);
    EXPECT_TRUE(phaseIs<Phase::CountingDown>());
    // Counted before the countdown is called off. The same number at the end shows that neither
    // that nor a press after finishing started a take.
    const int takes = session->count("startTake");
    model->toggleRecording();
    EXPECT_TRUE(phaseIs<Phase::Ready>());
    EXPECT_EQ(session->count("startTake"), takes);

    // Starting, denied, unavailable and finished: nothing.
    ModelFixture denied;
    denied.session->accessAnswer = CaptureAccess::cameraDenied;
    denied.start();
    denied.model->toggleRecording();
    EXPECT_TRUE(denied.phaseIs<Phase::Denied>());
    ModelFixture starting;
    // Made but not started, which leaves the model in its first phase.
    starting.make();
    starting.model->toggleRecording();
    EXPECT_TRUE(starting.phaseIs<Phase::Starting>());
    runtime::test::runTask([this] { return model->finish(); });
    model->toggleRecording();
    EXPECT_TRUE(phaseIs<Phase::Finished>());
    EXPECT_EQ(session->count("startTake"), takes);
}

// A take of exactly 0.3 seconds is kept and one of 0.25 is not. Short and kept rows alternate, so
// each kept take also has to clear the words the short one before it left.
TEST_F(RecordingModelTest, TakesUnderThreeTenthsOfASecondAreNotKept)
{
    start();
    const struct {
        double seconds;
        bool kept;
    } cases[] = {{0.25, false}, {0.3, true}, {0.1, false}, {4.2, true}};
    int finished = 0;
    for (const auto& c : cases) {
        const std::size_t before = model->takes().size();
        model->startRecording();
        settle();
        // Remembered now because a dropped take leaves nothing in takes() to find its file by.
        const QUrl file = session->startedTakes.back();
        clock += c.seconds;
        model->toggleRecording();
        // Checked before settle(): keeping or dropping is decided from the clock when the take
        // stops, not from the finished file.
        if (c.kept) {
            EXPECT_EQ(model->takes().size(), before + 1) << c.seconds;
            EXPECT_FALSE(model->message()) << c.seconds;
            ++finished;
        } else {
            EXPECT_EQ(model->takes().size(), before) << c.seconds;
            EXPECT_EQ(model->message(), QStringLiteral("That take was too short to keep.")) << c.seconds;
        }
        EXPECT_EQ(model->finishedTakes(), finished) << c.seconds;
        settle();
        // The short take's file goes once the session has finished it.
        EXPECT_EQ(exists(file), c.kept) << c.seconds;
    }
    // Kept takes carry the session's result and a poster, and were reported.
    ASSERT_EQ(model->takes().size(), 2u);
    EXPECT_NEAR(model->takes()[0].duration, 0.3, 1e-9);
    EXPECT_EQ(model->posters().size(), 2u);
    // Two events for four takes, so the short ones were never reported.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], Event(Event::TookTake{model->takes()[1]}));
}

// The smaller of the asked stop and the video's length applies: 20 against 15 stops at 15, 10
// against 15 stops at 10. Only reaching the video's length also finishes the recording; at 10
// there are five seconds left to fill.
TEST_F(RecordingModelTest, TheLengthLimitStopsTakesAndFinishesAtTheVideosLength)
{
    const struct {
        const char* name;
        std::optional<double> stopAt;
        double stopsAt;
        bool finishes;
    } cases[] = {
        {"stop beyond the length", 20, 15, true},
        {"stop inside the length", 10, 10, false},
    };
    for (const auto& c : cases) {
        ModelFixture fixture;
        fixture.start();
        auto& model = fixture.model;
        model->setLength(RecordingLength::fifteen);
        model->startCountdown(CountdownLength::three, c.stopAt);
        EXPECT_EQ(model->stopLimit(), c.stopsAt) << c.name;
        // The countdown ends only when a tick finds its time gone, and that tick starts the take.
        fixture.clock += 3;
        model->tick();
        ASSERT_TRUE(fixture.phaseIs<Phase::Recording>()) << c.name;
        fixture.settle();
        // One hundredth short of the stop the take has to go on; the next hundredth ends it.
        fixture.clock += c.stopsAt - 0.01;
        model->tick();
        EXPECT_TRUE(fixture.phaseIs<Phase::Recording>()) << c.name;
        fixture.clock += 0.01;
        model->tick();
        EXPECT_FALSE(fixture.phaseIs<Phase::Recording>()) << c.name;
        fixture.settle();
        // Finishing waits for the last take's file, so it comes some time after the stop. The row
        // that doesn't finish passes straight through.
        runtime::test::runUntil([&] { return !c.finishes || fixture.phaseIs<Phase::Finished>(); });
        EXPECT_EQ(fixture.phaseIs<Phase::Finished>(), c.finishes) << c.name;
        EXPECT_EQ(!fixture.events.empty() && fixture.events.back().as<Event::Finished>() != nullptr, c.finishes) << c.name;
    }
}

// The stop is a position in the whole video and has to lie more than 0.3 past the 5 seconds
// recorded, or the take up to it would be too short to matter. 5.3 is dropped and 5.31 kept.
TEST_F(RecordingModelTest, CountdownsKeepOnlyAStopBeyondWhatIsRecorded)
{
    start();
    record(5);
    const struct {
        double stopAt;
        std::optional<double> limit;
    } cases[] = {{5.2, std::nullopt}, {5.3, std::nullopt}, {5.31, 5.31}, {12, 12}};
    // With no fixed length, the stop that is left is the one asked for, not a cap from the video.
    model->setLength(RecordingLength::free);
    for (const auto& c : cases) {
        model->startCountdown(CountdownLength::ten, c.stopAt);
        const auto* counting = model->phase().as<Phase::CountingDown>();
        ASSERT_TRUE(counting);
        EXPECT_EQ(counting->stopAt, c.limit) << c.stopAt;
        EXPECT_EQ(counting->endsAt, clock + 10);
        // Calls the countdown off, so that the next row can begin one.
        model->stopRecording();
    }
}

TEST_F(RecordingModelTest, AtItsLengthAVideoTakesNoMore)
{
    // The finished take's length comes from the session's answer, so it is set to agree with the
    // clock. The 0.04 seconds left of 15 are too few for another take, though the limit itself was
    // never reached.
    session->takeDuration = 14.96;
    start();
    model->setLength(RecordingLength::fifteen);
    record(14.96);
    ASSERT_NEAR(model->totalLength(), 14.96, 1e-9);
    model->startRecording();
    EXPECT_TRUE(phaseIs<Phase::Ready>());
    EXPECT_EQ(model->message(), QStringLiteral("This video is at its length."));
    // A countdown is refused too, instead of running down to a take that couldn't start.
    model->startCountdown(CountdownLength::three, std::nullopt);
    EXPECT_TRUE(phaseIs<Phase::Ready>());
}

// The seconds left are rounded up: at 0.01 there are 2.99 left and 3 is shown, at 1.0 exactly 2,
// at 2.99 still 1. Zero is never shown, as the take starts then.
TEST_F(RecordingModelTest, TheCountdownShowsWholeSecondsDownToOne)
{
    start();
    model->startCountdown(CountdownLength::three, std::nullopt);
    const struct {
        double elapsed;
        int seconds;
    } cases[] = {{0, 3}, {0.01, 3}, {1.0, 2}, {1.5, 2}, {2.0, 1}, {2.99, 1}};
    const double begin = clock;
    for (const auto& c : cases) {
        // Set from the beginning each time, so rounding errors don't add up from row to row.
        clock = begin + c.elapsed;
        EXPECT_EQ(model->countdownSeconds(), c.seconds) << c.elapsed;
    }
    clock = begin + 3;
    model->tick();
    EXPECT_TRUE(phaseIs<Phase::Recording>());
    EXPECT_EQ(model->countdownSeconds(), std::nullopt);
}

// Only one discard can be undone, and deleting another take ends that chance.
TEST_F(RecordingModelTest, DiscardingThenDeletingMakesTheDiscardFinal)
{
    start();
    const QUuid a = record(1), b = record(1), c = record(1);
    // Copies, because the takes leave the model's list before the events are compared with them.
    const RecordedTake takeA = model->takes()[0], takeB = model->takes()[1];
    events.clear();
    model->discardTake(b);
    EXPECT_EQ(model->takes().size(), 2u);
    // A discard alone reports nothing, since it can still be undone.
    EXPECT_TRUE(events.empty());
    model->deleteTake(a);
    ASSERT_EQ(events.size(), 2u);
    // The older discard is reported before the deletion that made it final.
    EXPECT_EQ(events[0], Event(Event::DeletedTake{takeB}));
    EXPECT_EQ(events[1], Event(Event::DeletedTake{takeA}));
    EXPECT_FALSE(exists(takeA.url));
    EXPECT_FALSE(exists(takeB.url));
    EXPECT_FALSE(model->discarded());
    // There is nothing left to bring back, so only the third take remains.
    model->undoDiscard();
    ASSERT_EQ(model->takes().size(), 1u);
    EXPECT_EQ(model->takes()[0].id, c);
}

// While a take is discarded its file and poster stay, which is what makes the undo possible.
TEST_F(RecordingModelTest, UndoingADiscardPutsTheTakeBackWithItsFileAndPoster)
{
    start();
    record(1);
    const QUuid b = record(1);
    record(1);
    const std::vector<RecordedTake> before = model->takes();
    events.clear();
    model->discardTake(b);
    EXPECT_TRUE(exists(before[1].url));
    EXPECT_TRUE(model->posters().count(b));
    model->undoDiscard();
    // Equal to the earlier list, order included: the take returns between its neighbours and not
    // at the end.
    EXPECT_EQ(model->takes(), before);
    EXPECT_TRUE(exists(before[1].url));
    EXPECT_TRUE(model->posters().count(b));
    EXPECT_TRUE(events.empty());

    // Forgotten: gone for good, with its event.
    model->discardTake(b);
    // Now the file goes and the deletion is reported, neither of which happened at the discard.
    model->forgetDiscarded();
    EXPECT_FALSE(exists(before[1].url));
    EXPECT_EQ(events, (std::vector<Event>{Event::DeletedTake{before[1]}}));
}

TEST_F(RecordingModelTest, RewatchingDeletingAndStartingOver)
{
    start();
    const QUuid a = record(1);
    const QUuid b = record(2);
    model->review(b);
    EXPECT_EQ(model->phase(), Phase(Phase::Reviewing{b}));
    // Rewatching can go from one take straight to another without ending the first.
    model->review(a);
    EXPECT_EQ(model->phase(), Phase(Phase::Reviewing{a}));
    // Deleting the rewatched take goes back to the live picture.
    model->deleteTake(a);
    EXPECT_TRUE(phaseIs<Phase::Ready>());
    model->review(b);
    model->endReview();
    EXPECT_TRUE(phaseIs<Phase::Ready>());
    record(1);
    events.clear();
    model->deleteAllTakes();
    EXPECT_TRUE(model->takes().empty());
    EXPECT_TRUE(model->posters().empty());
    // One event for each of the two takes left, the second and the one recorded since.
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(RecordingModelTest, ATakeStillClosingCannotBeRewatchedOrDeleted)
{
    start();
    // The take is in takes() as soon as it stops, though its file isn't finished until the hold is
    // released.
    recordHeld(2);
    const QUuid closing = model->takes().back().id;
    ASSERT_TRUE(model->isClosing(closing));
    model->review(closing);
    EXPECT_TRUE(phaseIs<Phase::Ready>());
    // Both ways of deleting leave it alone, as the session is still writing its file.
    model->deleteTake(closing);
    model->deleteAllTakes();
    EXPECT_EQ(model->takes().size(), 1u);
    session->releaseStopTakes();
    settle();
    EXPECT_FALSE(model->isClosing(closing));
    model->review(closing);
    EXPECT_TRUE(phaseIs<Phase::Reviewing>());
}

// Each event is sent to a fresh model, during a take or without one, and has to leave it ready
// whatever happened. A take the event cuts short is kept.
TEST_F(RecordingModelTest, TheSessionsEventsAndTheirWords)
{
    const struct {
        const char* name;
        CaptureEvent event;
        bool recording;
        // An ordinary reason is put in brackets inside a sentence, but a full disk gets a sentence
        // of its own that says what to do.
        std::optional<QString> message;
        bool interrupted;
    } cases[] = {
        {"interrupted while recording", CaptureEvent::interrupted(CaptureInterruption::cameraInUse), true, std::nullopt, true},
        {"a take the session ended", CaptureEvent::takeEnded(QStringLiteral("the camera stopped it")), true,
         QStringLiteral("Recording stopped (the camera stopped it)."), false},
        {"a take the disk had no room for", CaptureEvent::takeEnded(CaptureError::diskFullText()), true,
         QStringLiteral("Not enough space on this Mac. Free up some space and try again."), false},
        {"takeEnded while not recording", CaptureEvent::takeEnded(QStringLiteral("the camera stopped it")), false,
         std::nullopt, false},
        {"failed, restarting", CaptureEvent::failed(QStringLiteral("the sound server went away"), true), true,
         QStringLiteral("The camera stopped (the sound server went away). It's starting again."), false},
        {"failed for good", CaptureEvent::failed(QStringLiteral("the camera was disconnected"), false), true,
         QStringLiteral("The camera stopped (the camera was disconnected). Close it and open it again."), false},
    };
    for (const auto& c : cases) {
        ModelFixture fixture;
        fixture.start();
        if (c.recording) {
            fixture.model->startRecording();
            fixture.settle();
            // Two seconds, well past the 0.3 a take needs to be kept, so that the count of one
            // below holds.
            fixture.clock += 2;
        }
        const int changes = fixture.changes;
        fixture.session->send(c.event);
        fixture.settle();
        EXPECT_GT(fixture.changes, changes) << c.name;
        EXPECT_TRUE(fixture.phaseIs<Phase::Ready>()) << c.name;
        EXPECT_EQ(fixture.model->message(), c.message) << c.name;
        EXPECT_EQ(fixture.model->takes().size(), c.recording ? 1u : 0u) << c.name;
        EXPECT_EQ(fixture.model->interruption().has_value(), c.interrupted) << c.name;
        EXPECT_EQ(fixture.model->isRecordable(), !c.interrupted) << c.name;
    }
    // An interruption cancels a countdown; its end clears it and the words.
    ModelFixture fixture;
    fixture.start();
    fixture.model->startCountdown(CountdownLength::three, std::nullopt);
    fixture.session->send(CaptureEvent::interrupted(CaptureInterruption::systemPressure));
    fixture.settle();
    EXPECT_TRUE(fixture.phaseIs<Phase::Ready>());
    // Calling off the countdown isn't enough: no take may start until the session says the
    // interruption is over.
    EXPECT_FALSE(fixture.model->canStartTake());
    fixture.session->send(CaptureEvent::interruptionEnded());
    fixture.settle();
    EXPECT_TRUE(fixture.model->canStartTake());
}

// A take can fail before it starts, when its file is closed, or for want of a folder. Each time it
// leaves no entry and the model is ready for another try.
TEST_F(RecordingModelTest, TakesThatCannotStartOrBeSavedAreDroppedWithWords)
{
    start();
    session->startTakeFailure = std::make_exception_ptr(CaptureError(CaptureError::Code::notConfigured));
    model->startRecording();
    settle();
    EXPECT_TRUE(phaseIs<Phase::Ready>());
    EXPECT_EQ(model->message(), QStringLiteral("Recording couldn't start. Try again."));
    EXPECT_FALSE(exists(session->startedTakes.back()));
    // A disk too full for the take says so in the words adding files uses.
    session->startTakeFailure = std::make_exception_ptr(CaptureError::recordingFailed(CaptureError::diskFullText()));
    model->startRecording();
    settle();
    EXPECT_TRUE(phaseIs<Phase::Ready>());
    EXPECT_EQ(model->message(), QStringLiteral("Not enough space on this Mac. Free up some space and try again."));

    // Takes may start again, so that the next failure comes at the end of one.
    session->startTakeFailure = nullptr;
    session->stopTakeFailure = std::make_exception_ptr(CaptureError::recordingFailed(QStringLiteral("the camera sent no picture")));
    model->startRecording();
    settle();
    clock += 2;
    model->toggleRecording();
    // The take is listed while its file closes, and taken out again when closing fails.
    // finishedTakes() goes back to 0 with it.
    EXPECT_EQ(model->takes().size(), 1u);
    settle();
    EXPECT_TRUE(model->takes().empty());
    EXPECT_EQ(model->finishedTakes(), 0);
    EXPECT_EQ(model->message(), QStringLiteral("The take couldn't be saved."));
    EXPECT_FALSE(exists(session->startedTakes.back()));
    // A disk that filled before any of the take was whole says that, not the above.
    session->stopTakeFailure = std::make_exception_ptr(CaptureError::recordingFailed(CaptureError::diskFullText()));
    model->startRecording();
    settle();
    clock += 2;
    model->toggleRecording();
    settle();
    EXPECT_TRUE(model->takes().empty());
    EXPECT_EQ(model->message(), QStringLiteral("Not enough space on this Mac. Free up some space and try again."));

    // No folder can be made for the take.
    ModelFixture nowhere;
    nowhere.make([&](RecordingConfiguration& configuration) {
        // An ordinary file stands where the folder would be, so no folder can be made inside it.
        // The file stays on disk after the QFile closes at the end of the lambda.
        QFile blocker(nowhere.folder.filePath(QStringLiteral("file")));
        blocker.open(QIODevice::WriteOnly);
        configuration.directory = QUrl::fromLocalFile(nowhere.folder.filePath(QStringLiteral("file")));
    });
    nowhere.start();
    nowhere.model->startRecording();
    // No settle() before this: the folder is needed before the session is asked, so the refusal
    // comes at once.
    EXPECT_TRUE(nowhere.phaseIs<Phase::Ready>());
    EXPECT_EQ(nowhere.model->message(), QStringLiteral("There's no room to save a take."));
}

// Covers a kept take, a discarded one and one still running together, since cancelling has to
// clear away all three.
TEST_F(RecordingModelTest, CancellingDuringATakeKeepsNothingAndRemovesTheFolder)
{
    start();
    record(1);
    const QUuid discarded = record(1);
    model->discardTake(discarded);
    model->startRecording();
    settle();
    clock += 3;
    events.clear();
    runtime::test::runTask([this] { return model->cancel(); });
    EXPECT_TRUE(phaseIs<Phase::Finished>());
    EXPECT_TRUE(model->takes().empty());
    // Cancelled stands for everything: no deletions are reported for the takes that went, nor the
    // running one as taken.
    EXPECT_EQ(events, (std::vector<Event>{Event::Cancelled{}}));
    EXPECT_FALSE(QFileInfo::exists(model->store().folder().toLocalFile()));
    EXPECT_EQ(session->calls.back(), QStringLiteral("stop"));
    // The recording has already ended, so finishing now must not report a second ending.
    runtime::test::runTask([this] { return model->finish(); });
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(RecordingModelTest, FinishingWaitsForTheTakesTurnsTheLightOffAndReportsThem)
{
    // The back camera has the torch.
    make([](RecordingConfiguration& configuration) { configuration.defaults.position = CameraPosition::back; });
    start();
    record(1);
    // Set after the first take, so that only the second is left closing when finish() is called.
    session->holdStopTake = true;
    model->startRecording();
    settle();
    clock += 2;
    model->toggleRecording();
    runtime::test::runTask([this] { return model->setTorch(true); });
    ASSERT_TRUE(model->torchOn());
    // Spawned, because finish() can't end before the held take is released, and the test has to
    // look at it while it waits.
    auto finishing = runtime::spawnOnMain([this] { return model->finish(); });
    settle();
    EXPECT_FALSE(finishing.isFinished());
    session->releaseStopTakes();
    runtime::test::runUntilDone(finishing);
    // The second entry is finish() turning the light off; the test itself only turned it on.
    EXPECT_EQ(session->torches, (std::vector<bool>{true, false}));
    EXPECT_EQ(session->calls.back(), QStringLiteral("stop"));
    ASSERT_FALSE(events.empty());
    const auto* finished = events.back().as<Event::Finished>();
    ASSERT_TRUE(finished);
    EXPECT_EQ(finished->takes, model->takes());
    // The take that was held is included, which is why finishing has to wait for it.
    EXPECT_EQ(finished->takes.size(), 2u);
}

// A countdown keeps the session running; only an idle model gives the camera up.
TEST_F(RecordingModelTest, SuspendingHoldsAStillAndResumingDropsIt)
{
    start();
    // Recording or counting down: not suspended.
    model->startCountdown(CountdownLength::three, std::nullopt);
    runtime::test::runTask([this] { return model->suspend(); });
    EXPECT_FALSE(model->isSuspended());
    model->stopRecording();
    // Resuming without having been suspended must not start the session again, so the count stays
    // at the one from start().
    runtime::test::runTask([this] { return model->resume(); });
    EXPECT_EQ(session->count("start"), 1);

    runtime::test::runTask([this] { return model->suspend(); });
    EXPECT_TRUE(model->isSuspended());
    EXPECT_TRUE(model->heldFrame());
    EXPECT_EQ(session->count("stop"), 1);
    runtime::test::runTask([this] { return model->resume(); });
    EXPECT_FALSE(model->isSuspended());
    EXPECT_FALSE(model->heldFrame());
    EXPECT_EQ(session->count("start"), 2);
    // Resuming asks for the first new frame, so the still can stay until there is a live picture
    // to replace it. start() has no still to drop and doesn't ask.
    EXPECT_EQ(session->count("firstFrame"), 1);
}

// A replacement fills the place of one piece of footage, so rewatching, deleting and choosing a
// length are taken out of the features. That happens when the model is made, before start().
TEST_F(RecordingModelTest, AReplacementNarrowsTheFeaturesAndWaitsForClosingTakes)
{
    make([](RecordingConfiguration& configuration) {
        configuration.replacement = RecordingReplacement{.length = 3.5, .showsFootage = false};
    });
    EXPECT_TRUE(model->replaces);
    EXPECT_FALSE(model->features.contains(RecordingFeatures::rewatch));
    EXPECT_FALSE(model->features.contains(RecordingFeatures::deleteTakes));
    EXPECT_FALSE(model->features.contains(RecordingFeatures::lengths));
    start();
    recordHeld(2);
    // The stopped take's file is still being closed, and until that is done no other take may
    // begin.
    EXPECT_FALSE(model->isRecordable());
    session->releaseStopTakes();
    settle();
    EXPECT_TRUE(model->isRecordable());
}

} // namespace
} // namespace YDVideoCapture::testing
