#include "platform/player/Player.h"
#include "platform/player/PlayerCore.h"
#include "platform/mediaexport/FrameComposer.h"

#include <algorithm>
#include <deque>
#include <numeric>

#include <pthread.h>

// The player's two threads: the video thread reads, composes and hands on pictures; the
// audio thread mixes and writes sound. The rest of the player is in Player.cpp.

namespace player {

using namespace player_core;

namespace {

// The item time at which the main track's source picture in `sources` began, when that
// lies after the frame before (`frameDuration` earlier) and in the same unscaled cut:
// after a cut off the source's frame grid each picture began up to a frame before the
// item's frame that shows it, and its sound plays from then. None otherwise.
std::optional<media::MediaTime> pictureBegan(const media::Composition& composition, const media::SourceFrames& sources,
                                             const media::MediaTime& frameDuration)
{
    if (sources.frames.empty())
        return std::nullopt;
    const auto& [trackID, picture] = sources.frames.front();
    const auto track = composition.track(trackID);
    if (!track || !picture.presentationTime.isNumeric() || !sources.compositionTime.isNumeric())
        return std::nullopt;
    const auto shown = media::CompositionFrameReader::sourceTimeAt(*track, sources.compositionTime);
    if (!shown)
        return std::nullopt;
    const media::MediaTime into = shown->second - picture.presentationTime;
    if (into <= media::MediaTime::zero() || into >= frameDuration)
        return std::nullopt;
    const media::MediaTime began = sources.compositionTime - into;
    // Mapped back, that time must read the picture's own start from the same source
    // (not the cut before, not a scaled cut).
    const auto there = media::CompositionFrameReader::sourceTimeAt(*track, began);
    const media::MediaTime tolerance(1, 1'000'000);
    if (!there || there->first != shown->first || there->second - picture.presentationTime > tolerance
        || picture.presentationTime - there->second > tolerance)
        return std::nullopt;
    return began;
}

// Half of `duration`, exactly where its timescale allows.
media::MediaTime halfOf(const media::MediaTime& duration)
{
    if (duration.timescale() <= media::MediaTime::kMaxTimescale / 2)
        return media::MediaTime(duration.value(), duration.timescale() * 2);
    return media::MediaTime(duration.value() / 2, duration.timescale());
}

} // namespace

void Player::Core::videoLoop()
{
    std::uint64_t handled = 0;
    std::shared_ptr<const media::Composition> composition;
    std::shared_ptr<const media::VideoComposition> videoComposition;
    std::shared_ptr<const media::PictureStandIns> standIns;
    QSize shownIn;
    std::unique_ptr<media::CompositionFrameReader> reader;
    std::unique_ptr<mediaexport::FrameComposer> composer;
    // Other stand-ins handed over while playing, and a reader of them readied toward the
    // next picture while `reader` goes on drawing: it takes over at the first picture it
    // has ready. What a step of readying it lately cost, as readyingStep.
    std::unique_ptr<media::CompositionFrameReader> incoming;
    std::shared_ptr<const media::PictureStandIns> incomingStandIns;
    std::optional<double> incomingStep;
    media::MediaTime next;
    media::MediaTime frameDuration(1, 30);
    media::MediaTime end;
    bool producing = false;
    bool failed = false;
    // What the reader leaves out in this run: nothing; of the pictures nothing refers
    // to, those no drawn time shows (the source decodes slower than it plays: a 60 fps
    // take drawn at 30 loses no picture the user would see); every one (behind even so).
    enum class Fewer { none, undrawn, unreferenced };
    Fewer fewer = Fewer::none;
    // The least this run leaves out: the undrawn pictures when its drawn times lie whole
    // frames from zero and the source has pictures between them (they change nothing on
    // screen, and a 60 fps take drawn at 30 would otherwise decode twice the pictures it
    // shows); none otherwise.
    Fewer least = Fewer::none;
    // Since the reader last decoded every picture, it has left out only the undrawn
    // pictures of drawn times `undrawnStep` apart, whole frames from zero: its pictures
    // are then each the own of every such time, and a run on those times goes on with
    // them. Anything it left out beyond (a skip ahead, every picture nothing refers to)
    // may stand for a drawn picture.
    bool onlyUndrawnOnTheGrid = false;
    media::MediaTime undrawnStep = media::MediaTime::invalid();
    // Where drawing last went on at the clock after falling behind, in this run.
    media::MediaTime lastCatchUp = media::MediaTime::invalid();
    // Readying a cut ahead failed in this run: it is left to the reads.
    bool readyingFailed = false;
    // When the last picture pushed in this run is due.
    std::optional<media::MediaTime> lastDue;
    // How late the last picture composed while playing was once composed, and how many
    // pictures in a row before it each came later than the one before.
    std::optional<media::MediaTime> lastLate;
    int lateRising = 0;
    // How late each of the last pictures in a row more than a frame late was composed.
    std::deque<media::MediaTime> stayingLate;
    // Whether a source has pictures between the drawn times (a 60 fps take drawn at 30),
    // in this run, and what composing each of the last few pictures cost, in seconds.
    bool undrawnToSpare = false;
    std::deque<double> composeCosts;
    // While pictures are left out: what the work toward each of the last pictures cost
    // on the clock, in seconds, with the pictures it decoded and left out; and how many
    // such pictures tell that decoding more is cheap again (doubled at each letting go
    // in a run, so that a source on the edge tries it ever more seldom).
    struct Composed {
        double cost = 0;
        std::int64_t decoded = 0;
        std::int64_t leftOut = 0;
        // Frames of the play it went on by: the pictures skipped to it and its own.
        std::int64_t frames = 0;
    };
    std::deque<Composed> composedLeavingOut;
    int cheapAgainAfter = kCheapAgainPictures;
    // Every picture decoded again after leaving some out, in this run: a source found
    // dear again leaves them out at once, its output still full, before a dear picture
    // finds it drained and holds the one on screen.
    bool decodingAgain = false;
    // What a step of readying a cut lately cost on the clock (the dearest of the last
    // few, aging while it holds steps back), in seconds: a step is taken only while the
    // pictures queued outlast it.
    // Before the first, two frames (a 4K key frame on a machine that barely keeps up).
    std::optional<double> readyingStep;
    // How fast readying a cut goes on this item: for each of the last steps, the source
    // time it decoded toward the cut and what it took, in seconds.
    struct ReadyingStep {
        double source = 0;
        double spent = 0;
    };
    std::deque<ReadyingStep> readyingPace;
    // The seconds of the clock that decoding a second of source toward a cut takes at
    // that pace, all steps but the dearest; none until enough were taken.
    const auto readyingCost = [&]() -> std::optional<double> {
        if (static_cast<int>(readyingPace.size()) < kReadyingPaceSteps)
            return std::nullopt;
        double source = 0;
        double spent = 0;
        ReadyingStep dearest;
        for (const ReadyingStep& step : readyingPace) {
            source += step.source;
            spent += step.spent;
            if (step.spent > dearest.spent)
                dearest = step;
        }
        source -= dearest.source;
        return source > 0 ? std::optional((spent - dearest.spent) / source) : std::nullopt;
    };

    // Any frame from `before` ahead of the time to `after` past it will do, when given (a
    // tolerant seek's window; a picture to skip ahead to).
    struct Window {
        media::MediaTime before;
        media::MediaTime after;
    };
    const auto compose = [&](const media::MediaTime& time,
                             std::optional<Window> near = std::nullopt) -> std::optional<VideoOutput::Frame> {
        if (!reader || !composer || failed)
            return std::nullopt;
        try {
            auto sources = near ? reader->framesNear(time, near->before, near->after) : reader->framesAt(time);
            const auto at = sources.compositionTime;
            const auto began = composition ? pictureBegan(*composition, sources, frameDuration) : std::nullopt;
            auto frame = composer->compose(sources);
            return VideoOutput::Frame{.image = std::move(frame.image), .time = at, .dueFrom = began};
        } catch (const runtime::CancellationError&) {
            failed = true;
        } catch (const std::exception& error) {
            playerLog().error("A frame at {} s could not be drawn: {}", time.seconds(),
                              runtime::pub(std::string(error.what())));
            failed = true;
        }
        return std::nullopt;
    };
    const auto isStale = [&] { return stopping.load() || latestVideoRun.load() != handled; };
    // What told how dear pictures are: weighed afresh once the reader leaves out more
    // or less.
    const auto forgetCosts = [&] {
        lastLate.reset();
        lateRising = 0;
        stayingLate.clear();
        composeCosts.clear();
        composedLeavingOut.clear();
    };
    // Leaves out more: first the undrawn pictures, then every picture nothing refers to.
    const auto decodeFewer = [&] {
        // No source with pictures between the drawn times: every one nothing refers to.
        if (fewer == Fewer::none && undrawnToSpare) {
            fewer = Fewer::undrawn;
            reader->setDecodingFewer(true, frameDuration);
        } else {
            fewer = Fewer::unreferenced;
            reader->setDecodingFewer(true);
            onlyUndrawnOnTheGrid = false;
        }
        forgetCosts();
        decodingAgain = false;
    };
    // Leaves out less, a step back from decodeFewer, without a seek: the pictures
    // decoded go on standing for those left out among them.
    const auto decodeMore = [&] {
        if (fewer == Fewer::unreferenced && undrawnToSpare) {
            fewer = Fewer::undrawn;
            reader->setDecodingFewer(true, frameDuration);
        } else {
            fewer = Fewer::none;
            reader->decodeEveryPictureOnwards();
            decodingAgain = true;
        }
        forgetCosts();
        cheapAgainAfter = std::min(cheapAgainAfter * 2, kCheapAgainPicturesAtMost);
    };

    // A reader of the composition with `with` for its stand-ins, for the composer's sizes.
    const auto makeReader = [&](const std::shared_ptr<const media::PictureStandIns>& with) {
        // Pictures are drawn at most at the render size: converting a 4K picture whole
        // costs more than decoding it.
        media::CompositionFrameReader::Options options;
        options.trackOptions.longestSide = std::max(composer->renderSize().width(), composer->renderSize().height());
        // Composed smaller for a view, a picture the render size holds whole is still
        // converted unscaled: scaling it in the conversion costs more than the compositor's.
        options.trackOptions.keepsUpTo =
            std::max(composer->fullRenderSize().width(), composer->fullRenderSize().height());
        // Only images are drawn: the decoder's pictures go once converted.
        options.trackOptions.keepsDecodedPictures = false;
        options.standIns = with;
        options.trackOptions.beforeDecoding = beforeDecoding;
        options.trackOptions.threads = decoderThreads;
        return std::make_unique<media::CompositionFrameReader>(composition, videoComposition, options);
    };
    // The incoming reader draws from the next picture on, as a run on the frame grid
    // starts: leaving out only the undrawn pictures when it has some.
    const auto takeOver = [&] {
        {
            runtime::MutexLock lock(mutex);
            activeFrameReader = incoming.get();
        }
        reader = std::move(incoming);
        standIns = std::move(incomingStandIns);
        incomingStep.reset();
        failed = false;
        readyingFailed = false;
        readyingStep.reset();
        readyingPace.clear();
        lastCatchUp = media::MediaTime::invalid();
        undrawnToSpare = reader->hasPicturesBetween(frameDuration);
        const bool undrawnOut = undrawnToSpare && frameStartAtOrBefore(next, frameDuration) == next;
        fewer = undrawnOut ? Fewer::undrawn : Fewer::none;
        least = fewer;
        onlyUndrawnOnTheGrid = undrawnOut;
        undrawnStep = frameDuration;
        forgetCosts();
        cheapAgainAfter = kCheapAgainPictures;
        decodingAgain = false;
    };

    // Composes for a view of `size` from the next picture on, with the same readers. A
    // player going on as it plays keeps the pictures its readers hold (`keepKept`).
    const auto readAtComposersSize = [&](bool keepKept) {
        // The reader readied beside takes over at the same size.
        for (auto* one : {reader.get(), incoming.get()}) {
            if (one)
                one->setLongestSide(std::max(composer->renderSize().width(), composer->renderSize().height()),
                                    std::max(composer->fullRenderSize().width(), composer->fullRenderSize().height()),
                                    keepKept);
        }
    };
    const auto composeAt = [&](QSize size, bool keepKept) {
        shownIn = size;
        if (!reader)
            return;
        try {
            composer = std::make_unique<mediaexport::FrameComposer>(composition, videoComposition, shownIn);
            readAtComposersSize(keepKept);
        } catch (const std::exception& error) {
            playerLog().error("The new video composition cannot draw: {}", runtime::pub(std::string(error.what())));
            composer.reset();
        }
    };

    for (;;) {
        VideoJob job;
        bool fresh = false;
        {
            runtime::UniqueLock lock(mutex);
            while (!quit && videoJob.run == handled && !(producing && videoPlaying))
                lock.wait(wake);
            if (quit)
                break;
            if (videoJob.run != handled) {
                job = videoJob;
                handled = job.run;
                fresh = true;
            }
        }
        if (fresh) {
            // Other stand-ins while playing on: a reader of them is readied beside the one
            // drawing (below), the pictures queued staying. Back to the stand-ins drawn,
            // the play simply goes on.
            if (job.handOver) {
                const bool goesOn = producing && reader && composer && !failed && next < end
                                    && job.composition == composition && job.videoComposition == videoComposition
                                    && job.shownIn == shownIn;
                if (goesOn) {
                    incoming.reset();
                    incomingStandIns.reset();
                    incomingStep.reset();
                    try {
                        if (job.standIns != standIns) {
                            incoming = makeReader(job.standIns);
                            if (frameStartAtOrBefore(next, frameDuration) == next
                                && incoming->hasPicturesBetween(frameDuration))
                                incoming->setDecodingFewer(true, frameDuration);
                            incomingStandIns = job.standIns;
                        }
                        continue;
                    } catch (const std::exception&) {
                        // Started afresh below, which reports what fails.
                        incoming.reset();
                    }
                }
                // Nothing drawing to go on from: the play starts at the clock.
                videoOutput->flush(handled);
            }
            incoming.reset();
            incomingStandIns.reset();
            incomingStep.reset();
            // Other stand-ins open other files: the readers start afresh, as for a new item.
            if (job.composition != composition || job.standIns != standIns) {
                {
                    runtime::MutexLock lock(mutex);
                    activeFrameReader = nullptr;
                }
                reader.reset();
                composer.reset();
                failed = false;
                fewer = Fewer::none;
                onlyUndrawnOnTheGrid = false;
                readyingStep.reset();
                readyingPace.clear();
                composition = job.composition;
                videoComposition = job.videoComposition;
                standIns = job.standIns;
                shownIn = job.shownIn;
                if (composition && (videoComposition || !composition->tracks(media::MediaType::video).empty())) {
                    try {
                        composer = std::make_unique<mediaexport::FrameComposer>(composition, videoComposition,
                                                                                shownIn);
                        reader = makeReader(standIns);
                    } catch (const std::exception& error) {
                        playerLog().error("The item's pictures cannot be drawn: {}",
                                          runtime::pub(std::string(error.what())));
                        reader.reset();
                        composer.reset();
                    }
                    runtime::MutexLock lock(mutex);
                    activeFrameReader = reader.get();
                }
            } else if (job.videoComposition != videoComposition || job.shownIn != shownIn) {
                // Another composition, or the view showing the pictures changed size: the
                // same readers convert to the new size from the next picture on.
                if (reader && job.videoComposition != videoComposition)
                    reader->setVideoComposition(job.videoComposition);
                videoComposition = job.videoComposition;
                composeAt(job.shownIn, false);
            } else if ((job.seek || job.redraw) && reader && composer) {
                // A picture drawn to stay (paused, a seek) is sharp: pictures kept at a
                // smaller size while playing grew are let go.
                readAtComposersSize(false);
            }
            if (stopping)
                break;
            end = composition ? composition->duration() : media::MediaTime::zero();
            frameDuration = composition ? frameDurationOf(*composition, videoComposition.get())
                                        : media::MediaTime(1, 30);
            media::MediaTime start = job.start;
            lastCatchUp = media::MediaTime::invalid();
            readyingFailed = false;
            lastDue.reset();
            lastLate.reset();
            lateRising = 0;
            stayingLate.clear();
            composeCosts.clear();
            composedLeavingOut.clear();
            cheapAgainAfter = kCheapAgainPictures;
            decodingAgain = false;
            undrawnToSpare = reader && reader->hasPicturesBetween(frameDuration);
            const bool tolerant =
                job.seek && (job.before > media::MediaTime::zero() || job.after > media::MediaTime::zero());
            const auto frameTime = start < end ? start : media::MediaTime::maximum(end - frameDuration, {0, 1});
            // A play goes on from the frame grid; a seek or a redraw at a time on it (a
            // paused picture a play drew) reads there and a frame apart after.
            const bool onTheGrid = job.seek || job.redraw
                                       ? !tolerant && frameStartAtOrBefore(frameTime, frameDuration) == frameTime
                                       : true;
            // Each run draws every picture again until it falls behind, but for the
            // undrawn ones when it reads on the frame grid: a run there keeps what the
            // reader holds if it left out nothing else, since anything else it left out
            // may stand for a picture this run draws.
            const bool undrawnOut = reader && undrawnToSpare && onTheGrid;
            const bool keepsWhatIsLeftOut = undrawnOut && fewer == Fewer::undrawn && onlyUndrawnOnTheGrid
                                            && undrawnStep == frameDuration;
            if (!keepsWhatIsLeftOut) {
                if (fewer != Fewer::none && reader)
                    reader->setDecodingFewer(false);
                fewer = Fewer::none;
                onlyUndrawnOnTheGrid = false;
                if (undrawnOut) {
                    reader->setDecodingFewer(true, frameDuration);
                    fewer = Fewer::undrawn;
                    onlyUndrawnOnTheGrid = true;
                    undrawnStep = frameDuration;
                }
            }
            least = fewer;
            bool drawn = true;
            bool composed = false;
            if (job.seek || job.redraw) {
                auto frame = end > media::MediaTime::zero()
                                 ? compose(frameTime, tolerant ? std::optional(Window{job.before, job.after})
                                                               : std::nullopt)
                                 : std::nullopt;
                drawn = frame.has_value() || !reader;
                composed = frame.has_value();
                if (frame) {
                    // A tolerant seek lands where the frame it took belongs.
                    if (tolerant && start < end)
                        start = frame->time;
                    lastDue = frame->time;
                    videoOutput->push(handled, std::move(*frame), true);
                }
                next = start + frameDuration;
            } else {
                next = frameStartAtOrBefore(start, frameDuration);
            }
            if (job.seek)
                post([run = handled, start, drawn, composed](Core& core) {
                    core.seekLanded(run, start, drawn, composed);
                });
            else if (job.redraw)
                post([](Core& core) { core.videoOutput->tick(); });
            producing = true;
            continue;
        }
        // Playing: the next frame, once the output has room for it. A reader that failed
        // while other stand-ins were readied leaves the rest to them.
        if (incoming && failed && next < end)
            takeOver();
        if (!reader || failed || next >= end) {
            producing = false;
            continue;
        }
        // While half the output or more is queued, the first picture of a cut coming up is
        // readied on a reader of its own, a picture at a time, so that the cut does not
        // wait on a seek and the pictures leading to it as its time comes (a starved
        // machine seldom fills the output). A source that fails here fails when read.
        // Playing, a step is taken only while the pictures queued last beyond its cost
        // and the frame after it: a step decodes a picture (a 4K key frame costs more
        // than the frames queued at a time), and a source barely on the clock would
        // otherwise fall behind its sound at every cut it readies.
        const auto ahead = static_cast<std::size_t>(std::max(videoOutput->capacity() / 2, 1));
        // The work toward this picture, readying a cut included, for weighing whether
        // pictures left out could be decoded again.
        const auto workStart = clock->now();
        const Fewer fewerBefore = fewer;
        const std::int64_t decodedBefore = fewer != Fewer::none ? reader->decodedFrameCount() : 0;
        const std::int64_t leftOutBefore = fewer != Fewer::none ? reader->leftOutPacketCount() : 0;
        const auto outlasts = [&](const std::optional<double>& step) {
            const auto reading = videoOutput->lastReading();
            if (!reading || !reading->playing)
                return true;
            const media::MediaTime now = reading->time + fromDuration(clock->now() - reading->at);
            return (next - now).seconds() >= step.value_or(2 * frameDuration.seconds()) + frameDuration.seconds();
        };
        const auto outlastsAStep = [&] { return outlasts(readyingStep); };
        // Other stand-ins handed over: their reader is readied toward this picture while
        // the pictures queued outlast a step and a frame, and at least until its steps
        // for this picture gained two frames on it (the picture moves on a frame for
        // each one drawn, so the reader closes in even on a machine whose output never
        // gets ahead); once it has this picture it draws from here, and nothing on
        // screen stands still or shows another time. A cut coming up waits: the reader
        // about to go would ready it for nothing.
        if (incoming) {
            std::optional<media::MediaTime> firstLeft;
            bool ready = false;
            for (int steps = 0; steps < kHandOverStepsAtMost && !isStale(); ++steps) {
                const auto stepStart = clock->now();
                media::MediaTime left;
                try {
                    left = incoming->prepareAt(next);
                } catch (const std::exception&) {
                    // The stand-ins fail when read, as they would have drawn from the start.
                    ready = true;
                    break;
                }
                const double step = std::chrono::duration<double>(clock->now() - stepStart).count();
                incomingStep = std::max(step, incomingStep.value_or(0) * 0.75);
                if (left <= media::MediaTime::zero()) {
                    ready = true;
                    break;
                }
                if (!firstLeft)
                    firstLeft = left;
                if (*firstLeft - left >= frameDuration + frameDuration && !outlasts(incomingStep))
                    break;
            }
            if (isStale())
                continue;
            if (ready)
                takeOver();
        }
        // One dear step (a trimmed take's hidden pictures before its start) must not shut
        // readying out for the rest of the run: the output may never queue that much, and
        // every later cut would be read cold at its time. Each picture made while the
        // estimate holds a step back ages it, so a step is tried again a few frames on.
        if (readyingStep && !readyingFailed && !incoming && videoOutput->queuedCount() >= ahead && !isStale()
            && !outlastsAStep())
            *readyingStep *= kReadyingStepAging;
        for (bool readying = !readyingFailed && !incoming;
             readying && videoOutput->queuedCount() >= ahead && !isStale() && outlastsAStep();) {
            const auto stepStart = clock->now();
            std::optional<media::CompositionFrameReader::CutLeft> before;
            std::optional<media::CompositionFrameReader::CutLeft> after;
            try {
                before = reader->leftToNextCut(next, kReadyCutsAhead);
                readying = reader->prepareNextCut(next, kReadyCutsAhead);
                after = reader->leftToNextCut(next, kReadyCutsAhead);
            } catch (const std::exception&) {
                readying = false;
                readyingFailed = true;
            }
            const double step = std::chrono::duration<double>(clock->now() - stepStart).count();
            readyingStep = std::max(step, readyingStep.value_or(0) * 0.75);
            if (before && after && before->cut == after->cut && before->left > media::MediaTime::zero()) {
                readyingPace.push_back({std::max((before->left - after->left).seconds(), 0.0), step});
                if (static_cast<int>(readyingPace.size()) > kReadyingPaceSteps)
                    readyingPace.pop_front();
            }
        }
        const auto waitStart = clock->now();
        if (!videoOutput->waitForRoom(handled, isStale))
            continue;
        const auto waited = clock->now() - waitStart;
        // The view changed size while playing: the run goes on at the new size from this
        // picture. Starting a run for it would drop the pictures queued, read again from
        // the clock's picture and decode every picture again, a stall on a 4K take.
        {
            QSize wanted;
            {
                runtime::MutexLock lock(mutex);
                wanted = videoJob.run == handled ? videoJob.shownIn : shownIn;
            }
            if (wanted != shownIn)
                composeAt(wanted, true);
        }
        // Fallen behind (a busy machine, a source slower to decode than it plays):
        // pictures whose time passed more than kLateLimit ago would only be shown late or
        // dropped, so they are not composed; drawing goes on at the clock, and the skipped
        // ones count as dropped. Behind again within a second of that, the source decodes
        // slower than it plays, and decoding every picture would stay behind: until it is
        // cheap again (below), the pictures nothing refers to that no drawn time shows are left out;
        // behind again, every picture nothing refers to, each shown on the clock by the
        // one before it. Behind again even so, drawing goes on at the next
        // picture that decodes on its own (a key frame a little ahead of the clock, shown
        // when its time comes; the picture at the clock when none lies near).
        std::optional<Window> skipAhead;
        const media::MediaTime from = next;
        if (const auto reading = videoOutput->lastReading(); reading && reading->playing) {
            const media::MediaTime now = reading->time + fromDuration(clock->now() - reading->at);
            if (next + kLateLimit < now) {
                while (next + frameDuration <= now && next + frameDuration < end)
                    next += frameDuration;
                if (lastCatchUp.isNumeric() && next - lastCatchUp < kSkipAheadWindow) {
                    if (fewer != Fewer::unreferenced)
                        decodeFewer();
                    else
                        skipAhead = Window{media::MediaTime::zero(), kSkipAheadWindow};
                }
                lastCatchUp = next;
            }
        }
        // Already leaving out every picture it may, a cut coming up whose first picture
        // its readying, at the pace it has gone, reaches by its time only given every
        // moment from now on: the pictures left before it are dropped, the one on screen
        // standing for them, and the cut is read now, so that it shows with its sound.
        // Drawn late instead, it would be behind its sound, and the pictures decoded to
        // catch up would be needed anyway. A cut that would come late even so is left to
        // the reads: the pictures before it would stand still for nothing.
        const auto readyingCosts = fewer == Fewer::unreferenced ? readyingCost() : std::nullopt;
        if (readyingCosts) {
            if (const auto reading = videoOutput->lastReading(); reading && reading->playing) {
                const media::MediaTime now = reading->time + fromDuration(clock->now() - reading->at);
                const auto cut = reader->leftToNextCut(next, kReadyCutsAhead);
                if (cut && cut->cut > next && cut->left > media::MediaTime::zero()) {
                    const double needs = cut->left.seconds() * *readyingCosts;
                    const double lands = now.seconds() + needs;
                    const double due = cut->cut.seconds();
                    if (lands + frameDuration.seconds() >= due && lands <= due) {
                        next = cut->cut;
                        skipAhead.reset();
                    }
                }
            }
        }
        const auto composeStart = clock->now();
        auto frame = compose(next, skipAhead);
        if (skipAhead && frame && frame->time > next)
            next = frame->time;
        // Composing a picture costs nearly a frame's time, on average over the last few
        // but the dearest (a stall is one dear picture; a 50 fps take drawn at 30 decodes
        // one picture or two by turns): a source that barely keeps up leaves out its
        // undrawn pictures, which changes nothing on screen, before it falls behind; and
        // when even so it costs about a frame and the picture came more than a frame
        // late (below), every picture nothing refers to: a source that keeps up so keeps
        // every drawn picture. A source with no undrawn pictures that costs nearly a
        // frame with less than half the output queued leaves out every picture nothing
        // refers to: it never gets ahead, so a cut coming up is never readied and is read
        // cold at its time (a camera's 4K take on two cores with one busy, held at its
        // first cut), and the next dear picture lags; so too, whatever is queued, one
        // decoding every picture again after leaving some out (below).
        bool costsAFrame = false;
        if (fewer != Fewer::unreferenced && frame) {
            composeCosts.push_back(std::chrono::duration<double>(clock->now() - composeStart).count());
            if (static_cast<int>(composeCosts.size()) > kLatePictures)
                composeCosts.pop_front();
            if (static_cast<int>(composeCosts.size()) == kLatePictures) {
                const double all = std::accumulate(composeCosts.begin(), composeCosts.end(), 0.0);
                const double dearest = *std::max_element(composeCosts.begin(), composeCosts.end());
                const double cost = (all - dearest) / (kLatePictures - 1);
                if (fewer == Fewer::none && cost >= kNearlyAFrame * frameDuration.seconds()
                    && (undrawnToSpare || videoOutput->queuedCount() < ahead || decodingAgain))
                    decodeFewer();
                else
                    costsAFrame = fewer == Fewer::undrawn && cost >= kAboutAFrame * frameDuration.seconds();
            }
        }
        // Each picture composed later after its time than the one before, the last more
        // than a frame late: the source decodes slower than it plays, and fewer pictures
        // are decoded from here (as above, a step at a time), before the picture falls far
        // enough behind to skip (a skip spares the composing, not the decoding: every
        // picture others refer to up to the clock must still be decoded). So too once
        // some pictures in a row each came late without catching up by half a frame
        // (kLatePictures): a source a little slower than its play comes late by turns
        // sooner and later (a dear picture, then cheap ones) and would hover a frame or two
        // behind, never far enough to skip. After a stall the pictures come sooner again
        // and every picture is still drawn.
        if (fewer != Fewer::unreferenced && frame) {
            if (const auto reading = videoOutput->lastReading(); reading && reading->playing) {
                const media::MediaTime late = reading->time + fromDuration(clock->now() - reading->at) - next;
                lateRising = late > media::MediaTime::zero() && lastLate && late > *lastLate ? lateRising + 1 : 0;
                lastLate = late;
                const bool undrawnOut = fewer == Fewer::undrawn;
                const int window = undrawnOut ? kLatePicturesLeavingOutUndrawn : kLatePictures;
                // Late by a frame, or by half of one (twice the lateness against a frame)
                // while what comes next leaves out only undrawn pictures.
                const bool nextUnseen = fewer == Fewer::none && undrawnToSpare;
                if (nextUnseen ? late + late > frameDuration : late > frameDuration) {
                    stayingLate.push_back(late);
                    if (static_cast<int>(stayingLate.size()) > window)
                        stayingLate.pop_front();
                } else {
                    stayingLate.clear();
                }
                const bool neverCaughtUp = static_cast<int>(stayingLate.size()) == window
                                           && stayingLate.back() + stayingLate.back() + frameDuration
                                                  >= stayingLate.front() + stayingLate.front();
                if (((lateRising >= kSlowPictures || costsAFrame) && late > frameDuration) || neverCaughtUp)
                    decodeFewer();
            }
        }
        std::int64_t skipped = 0;
        if (next > from) {
            for (media::MediaTime passed = from; passed + frameDuration <= next; passed += frameDuration)
                ++skipped;
            videoOutput->noteSkipped(handled, skipped);
        }
        // Leaving pictures out, a source whose work for each picture (readying a cut
        // and composing), with the pictures left out decoded too, would cost well
        // under a frame over the last second or so, and whose output is half queued or
        // more, with no cut coming up still to ready: it decodes more from the next
        // picture on, so that a take whose first pictures were dear (a busy core as the
        // play starts) keeps every picture for the rest of the play. Those left out are
        // weighed at the cost of those decoded, which leans toward leaving out; a cut
        // still to ready may need every moment left out (a take in long groups of
        // pictures, cut deep into one), which a look back does not see.
        if (fewer != least && fewer == fewerBefore && frame) {
            composedLeavingOut.push_back({.cost = std::chrono::duration<double>(clock->now() - workStart - waited).count(),
                                          .decoded = std::max<std::int64_t>(reader->decodedFrameCount() - decodedBefore, 0),
                                          .leftOut = std::max<std::int64_t>(reader->leftOutPacketCount() - leftOutBefore, 0),
                                          .frames = skipped + 1});
            if (static_cast<int>(composedLeavingOut.size()) > cheapAgainAfter)
                composedLeavingOut.pop_front();
            const auto readying = [&] {
                try {
                    const auto cut = reader->leftToNextCut(next, kReadyCutsAhead);
                    return cut && cut->left > media::MediaTime::zero();
                } catch (const std::exception&) {
                    return true;
                }
            };
            if (static_cast<int>(composedLeavingOut.size()) == cheapAgainAfter
                && videoOutput->queuedCount() + 1 >= ahead && !readying()) {
                Composed all;
                for (const Composed& one : composedLeavingOut) {
                    all.cost += one.cost;
                    all.decoded += one.decoded;
                    all.leftOut += one.leftOut;
                    all.frames += one.frames;
                }
                const double everyPicture = all.decoded > 0 ? all.cost / static_cast<double>(all.decoded)
                                                                  * static_cast<double>(all.decoded + all.leftOut)
                                                            : 0;
                if (all.decoded > 0
                    && everyPicture <= kCheapAgain * frameDuration.seconds() * static_cast<double>(all.frames))
                    decodeMore();
            }
        }
        if (frame) {
            // A picture due from when its source picture began stays at least half a
            // frame after the one before: a 24 or 25 fps take drawn at 30 begins a
            // picture just after the frame that repeats the one before (its texts
            // still its own), and a 60 Hz display would show both on one tick and drop
            // that frame, one in ten. Half a frame late on its sound at most.
            if (frame->dueFrom && lastDue) {
                const media::MediaTime earliest = *lastDue + halfOf(frameDuration);
                if (*frame->dueFrom < earliest)
                    frame->dueFrom = earliest < frame->time ? std::optional(earliest) : std::nullopt;
            }
            lastDue = frame->due();
            videoOutput->push(handled, std::move(*frame));
        }
        next += frameDuration;
    }
    // The destructor cancels the active reader under the lock; once this loop leaves
    // (on `stopping`, before the destructor takes the lock) the reader goes with it.
    runtime::MutexLock lock(mutex);
    activeFrameReader = nullptr;
}

// ---- the audio thread ----

void Player::Core::audioLoop()
{
    std::uint64_t handled = 0;
    std::uint64_t handledMix = 0;
    std::unique_ptr<media::CompositionAudioReader> reader;
    // The reader last stopped: the next one takes its open files, so a seek opens none again.
    std::unique_ptr<media::CompositionAudioReader> lastReader;
    media::MediaTime streamStart;
    std::shared_ptr<const media::Composition> composition;
    std::vector<float> chunk;
    std::vector<float> silence; // written in place of the chunk while muted
    std::size_t consumed = 0;   // frames of `chunk` already written
    // A prepared reader waits, its first chunk read, for a play from `streamStart` with
    // the mix of `preparedMix`.
    bool prepared = false;
    std::uint64_t preparedMix = 0;

    const auto open = [&](std::shared_ptr<const media::Composition> source, std::shared_ptr<const media::AudioMix> mix,
                          const media::MediaTime& from) {
        {
            runtime::MutexLock lock(mutex);
            activeAudioReader = nullptr;
        }
        if (reader)
            lastReader = std::move(reader);
        if (!source || from >= source->duration())
            return;
        try {
            reader = std::make_unique<media::CompositionAudioReader>(
                source, std::move(mix), media::MediaTimeRange(from, source->duration() - from),
                media::CompositionAudioReader::Options{.sampleRate = kSampleRate, .channels = kChannels});
            if (lastReader)
                reader->takeSourcesOf(*lastReader);
            lastReader.reset();
        } catch (const std::exception& error) {
            playerLog().error("The item's sound cannot be read: {}", runtime::pub(std::string(error.what())));
            post([run = handled](Core& core) { core.soundFailed(run); });
            return;
        }
        runtime::MutexLock lock(mutex);
        activeAudioReader = reader.get();
    };

    // Opens the sound at `from` and reads its first chunk, to be written once a play starts.
    const auto prepare = [&](std::shared_ptr<const media::AudioMix> withMix, const media::MediaTime& from) {
        chunk.clear();
        consumed = 0;
        streamStart = from;
        open(composition, std::move(withMix), from);
        prepared = reader != nullptr;
        if (!prepared)
            return;
        try {
            if (!reader->read(chunk, kAudioChunk))
                chunk.clear();
        } catch (const std::exception&) {
            // The play reads again and reports what fails.
            open(nullptr, nullptr, {});
            prepared = false;
        }
    };

    for (;;) {
        AudioJob job;
        std::shared_ptr<const media::AudioMix> newMix;
        bool fresh = false;
        bool mixChanged = false;
        {
            runtime::UniqueLock lock(mutex);
            while (!quit && audioJob.run == handled && mixVersion == handledMix && (!reader || prepared))
                lock.wait(wake);
            if (quit)
                break;
            if (audioJob.run != handled) {
                job = audioJob;
                handled = job.run;
                fresh = true;
            } else if (mixVersion != handledMix) {
                mixChanged = true;
            }
            handledMix = mixVersion;
            newMix = mix;
        }
        if (fresh) {
            const bool ready = prepared && reader && job.kind == AudioKind::start && job.composition == composition
                               && job.start == streamStart && preparedMix == handledMix;
            prepared = false;
            if (ready)
                continue; // the prepared reader and its first chunk play
            chunk.clear();
            consumed = 0;
            if (job.kind == AudioKind::start) {
                streamStart = job.start;
                composition = job.composition;
                open(job.composition, newMix, job.start);
            } else if (job.kind == AudioKind::prepare) {
                open(nullptr, nullptr, {});
                // Only once the place has settled: a scrub lands many seeks in a row.
                {
                    runtime::UniqueLock lock(mutex);
                    const auto until = std::chrono::steady_clock::now() + kPrepareDelay;
                    while (!quit && audioJob.run == handled && std::chrono::steady_clock::now() < until)
                        lock.waitUntil(wake, until);
                    if (quit || audioJob.run != handled)
                        continue;
                    handledMix = mixVersion;
                    newMix = mix;
                }
                composition = job.composition;
                preparedMix = handledMix;
                prepare(newMix, job.start);
            } else {
                open(nullptr, nullptr, {});
            }
            continue;
        }
        if (mixChanged && prepared) {
            preparedMix = handledMix;
            prepare(newMix, streamStart);
            continue;
        }
        if (mixChanged) {
            if (reader) {
                // The new mix begins at the first frame not yet handed to the output.
                const auto unwritten = static_cast<std::int64_t>(chunk.size() / kChannels - consumed);
                streamStart = streamStart + media::MediaTime(reader->position() - unwritten, kSampleRate);
                chunk.clear();
                consumed = 0;
                open(composition, newMix, streamStart);
            }
            continue;
        }
        if (!reader)
            continue;
        if (consumed * kChannels >= chunk.size()) {
            try {
                if (!reader->read(chunk, kAudioChunk)) {
                    open(nullptr, nullptr, {});
                    continue;
                }
            } catch (const std::exception& error) {
                if (!stopping) {
                    playerLog().error("The item's sound stopped: {}", runtime::pub(std::string(error.what())));
                    post([run = handled](Core& core) { core.soundFailed(run); });
                }
                open(nullptr, nullptr, {});
                continue;
            }
            consumed = 0;
        }
        std::int64_t taken = 0;
        {
            runtime::MutexLock lock(outputMutex);
            // Once stopping, the output is the main thread's to stop and let go.
            if (stopping.load() || latestAudioRun.load() != handled)
                continue;
            const auto left = static_cast<std::int64_t>(chunk.size() / kChannels - consumed);
            if (muted.load()) {
                silence.assign(static_cast<std::size_t>(left) * kChannels, 0.0f);
                taken = audioOutput->write(silence.data(), left);
            } else {
                taken = audioOutput->write(chunk.data() + consumed * kChannels, left);
            }
        }
        consumed += static_cast<std::size_t>(taken);
        if (taken == 0) {
            runtime::UniqueLock lock(mutex);
            if (!quit && audioJob.run == handled && mixVersion == handledMix)
                lock.waitUntil(wake, std::chrono::steady_clock::now() + kAudioRest);
        }
    }
    runtime::MutexLock lock(mutex);
    activeAudioReader = nullptr;
}

// ---- Player ----

} // namespace player
