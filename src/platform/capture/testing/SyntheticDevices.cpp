/*
 * Plays a camera, a microphone and a device list without hardware. Each device runs a thread that
 * produces drawn pictures or computed sound on a schedule and hands them to the caller's handlers.
 * Switches such as `unplug`, `setStalled` and `loseServer` are looked at by the running thread at
 * its next due time and by the calls that open or query a device, which then fail with a device's
 * error codes. A mutex guards the running state, and `stop` wakes the waiting thread through a
 * condition variable.
 */
#include "platform/capture/testing/SyntheticDevices.h"


#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <numbers>

extern "C" {
#include <libavutil/frame.h>
}

namespace capture {

namespace {

using Steady = std::chrono::steady_clock;


std::vector<CameraMode> standardModes()
{
    return {CameraMode{PixelFormat::nv12, {1280, 720}, {60, 30}}, CameraMode{PixelFormat::nv12, {1920, 1080}, {60, 30}}};
}

// A grey level that steps with every frame and a bright bar that crosses the picture in
// two seconds, so every frame differs and motion shows.
std::shared_ptr<const AVFrame> drawPattern(const CameraMode& mode, std::int64_t index, double frameRate)
{
    AVFrame* frame = av_frame_alloc();
    if (!frame)
        return nullptr;
    const bool packed = mode.pixelFormat == PixelFormat::yuyv;
    frame->format = packed ? AV_PIX_FMT_YUYV422 : AV_PIX_FMT_NV12;
    frame->width = mode.size.width();
    frame->height = mode.size.height();
    frame->color_range = AVCOL_RANGE_MPEG;
    if (av_frame_get_buffer(frame, 0) < 0) {
        av_frame_free(&frame);
        return nullptr;
    }
    const int width = frame->width;
    const int height = frame->height;
    // Steps through 32 to 191: frame 0 is 32, frame 1 is 39, and frame 23 wraps to 32 + 161 % 160
    // = 33. The level therefore stays darker than the bar's 235.
    const int grey = 32 + static_cast<int>((index * 7) % 160);
    // At 30 frames a second a crossing takes 60 frames, so in a picture 1280 wide frame 15 has the
    // bar at 15 / 60 * 1280 = 320, 80 pixels wide. The lower bound of 1 keeps fmod from dividing
    // by zero.
    const double period = std::max(1.0, 2 * frameRate);
    const int barStart = static_cast<int>(std::fmod(static_cast<double>(index), period) / period * width);
    const int barWidth = std::max(2, width / 16);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0];
        if (packed) {
            for (int x = 0; x < width; ++x) {
                const bool bar = x >= barStart && x < barStart + barWidth;
                row[2 * x] = static_cast<std::uint8_t>(bar ? 235 : grey);
                // 128 is the neutral chroma value, so the picture stays grey.
                row[2 * x + 1] = 128;
            }
        } else {
            std::memset(row, grey, static_cast<std::size_t>(width));
            // Near the right edge the bar is cut off at the picture's width, so the fill does not
            // run on into the next row.
            const int end = std::min(width, barStart + barWidth);
            if (end > barStart)
                std::memset(row + barStart, 235, static_cast<std::size_t>(end - barStart));
        }
    }
    // Chroma has half the resolution, rounded up: a 5 x 5 picture has 3 chroma rows of 6 bytes, a
    // U and a V byte for each of 3 columns.
    if (!packed)
        for (int y = 0; y < (height + 1) / 2; ++y)
            std::memset(frame->data[1] + static_cast<std::ptrdiff_t>(y) * frame->linesize[1], 128,
                        static_cast<std::size_t>(width + (width & 1)));
    return adoptFrame(frame);
}

} // namespace

// One even grey over the whole picture, laid out as in `drawPattern`. `luma` is stored as a single
// byte, so it should lie within 0 to 255; the result is null if no frame could be allocated.
std::shared_ptr<const AVFrame> plainPicture(PixelFormat format, QSize size, int luma)
{
    AVFrame* frame = av_frame_alloc();
    if (!frame)
        return nullptr;
    const bool packed = format == PixelFormat::yuyv;
    frame->format = packed ? AV_PIX_FMT_YUYV422 : AV_PIX_FMT_NV12;
    frame->width = size.width();
    frame->height = size.height();
    frame->color_range = AVCOL_RANGE_MPEG;
    if (av_frame_get_buffer(frame, 0) < 0) {
        av_frame_free(&frame);
        return nullptr;
    }
    for (int y = 0; y < size.height(); ++y) {
        std::uint8_t* row = frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0];
        if (packed) {
            for (int x = 0; x < size.width(); ++x) {
                row[2 * x] = static_cast<std::uint8_t>(luma);
                row[2 * x + 1] = 128;
            }
        } else {
            std::memset(row, luma, static_cast<std::size_t>(size.width()));
        }
    }
    if (!packed)
        for (int y = 0; y < (size.height() + 1) / 2; ++y)
            std::memset(frame->data[1] + static_cast<std::ptrdiff_t>(y) * frame->linesize[1], 128,
                        static_cast<std::size_t>(size.width() + (size.width() & 1)));
    return adoptFrame(frame);
}

namespace {

DeviceError gone() { return DeviceError(ENODEV, QStringLiteral("the camera was disconnected")); }

} // namespace

// An empty list of modes is replaced, so there is always one that `start` accepts. The zoom begins
// at its lowest value.
SyntheticCamera::SyntheticCamera(Options options) : options_(std::move(options))
{
    if (options_.modes.empty())
        options_.modes = standardModes();
    if (options_.zoom)
        zoomValue_ = options_.zoom->minimum;
}

SyntheticCamera::~SyntheticCamera() { stop(); }

// A camera that is both unplugged and denied reports ENODEV, because a missing device cannot
// refuse anyone.
void SyntheticCamera::failIfUnusable() const
{
    if (unplugged_)
        throw gone();
    if (denied_)
        throw DeviceError(EACCES, QStringLiteral("the camera may not be opened"));
}

CameraDescription SyntheticCamera::describe()
{
    failIfUnusable();
    return CameraDescription{.id = options_.id,
                             .name = options_.name,
                             .modes = options_.modes,
                             .zoom = options_.zoom,
                             .hasTorch = options_.hasTorch};
}

// Any earlier stream is stopped even if this start then fails. The checks run in a fixed order:
// unplugged, denied, held by another program, unknown mode.
void SyntheticCamera::start(const CameraMode& mode, double frameRate, FrameHandler onFrame, DeviceErrorHandler onError)
{
    stop();
    failIfUnusable();
    // Counts attempts that got past the first check, including those refused below as busy or for
    // their mode.
    ++starts_;
    // After `holdElsewhere(2)` the next two starts fail with EBUSY and the third goes through.
    if (heldStarts_.load() > 0) {
        --heldStarts_;
        throw DeviceError(EBUSY, QStringLiteral("another program is using the camera"));
    }
    if (std::find(options_.modes.begin(), options_.modes.end(), mode) == options_.modes.end())
        throw DeviceError(EINVAL, QStringLiteral("the camera does not offer that format"));
    static std::atomic<std::uint64_t> streams{0};
    const std::uint64_t stream = ++streams;
    {
        // Set before the thread exists: `run` would otherwise find `stopping_` still true from the
        // last stop and return at once.
        runtime::MutexLock lock(mutex_);
        stopping_ = false;
        stream_ = stream;
    }
    thread_ = std::thread([this, mode, frameRate, stream, onFrame = std::move(onFrame), onError = std::move(onError)] {
        run(mode, frameRate, stream, onFrame, onError);
    });
}

void SyntheticCamera::run(CameraMode mode, double frameRate, std::uint64_t stream, FrameHandler onFrame,
                          DeviceErrorHandler onError)
{
    // 30 frames a second give 33,333,333 ns; rates under 1 are treated as 1, which also keeps 0
    // out of the division.
    const auto interval = std::chrono::nanoseconds(static_cast<std::int64_t>(1e9 / std::max(frameRate, 1.0)));
    // A picture drawn before the clock starts: the first drawing may load the media
    // libraries (they are bound on first use), as a device is open before its first frame.
    (void)drawPattern(mode, 0, frameRate);
    // A frame is dated when it was due, as a camera's driver dates a buffer when it fills
    // it and not when its reader comes for it: a thread the computer kept waiting sends
    // its late frames with their own times. Behind by more than a driver's ring of four
    // buffers, the frames it had no buffer for are lost.
    constexpr int kRing = 4;
    const auto nanoseconds = [](Steady::time_point at) {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
    };
    // The schedule runs on the steady clock while frames are dated on the clock of
    // `monotonicNanoseconds`; the difference is measured once and added to each due time.
    const std::int64_t steadyToMonotonic = monotonicNanoseconds() - nanoseconds(Steady::now());
    auto next = Steady::now();
    for (std::int64_t index = 0;; ++index) {
        {
            runtime::UniqueLock lock(mutex_);
            // Waits in a loop, as a condition variable may wake without cause; a stop ends the
            // wait early.
            while (!stopping_ && Steady::now() < next)
                lock.waitUntil(wake_, next);
            if (stopping_)
                return;
        }
        // At 50 frames a second the interval is 20 ms and the ring covers 80 ms. A thread 130 ms
        // behind skips 130 / 20 = 6 intervals and is left 10 ms late; one 70 ms behind skips
        // nothing and sends its late frames back to back.
        if (const auto behind = Steady::now() - next; behind > kRing * interval)
            next += (behind / interval) * interval;
        const std::int64_t due = nanoseconds(next) + steadyToMonotonic;
        next += interval;
        if (unplugged_) {
            {
                // The stream is marked as ended before the handler hears of it, and the lock is
                // given up first, because `isRunning` and `stream` take the same mutex.
                runtime::MutexLock lock(mutex_);
                stream_ = 0;
            }
            if (onError)
                onError(gone());
            return;
        }
        // The schedule and the index move on while stalled, so pictures resume at the current time
        // without a burst of old ones.
        if (stalled_)
            continue;
        auto picture = options_.pictures ? options_.pictures(mode, index, frameRate) : drawPattern(mode, index, frameRate);
        // A picture source can leave out a frame by returning null; it is then neither counted nor
        // sent.
        if (!picture)
            continue;
        ++sent_;
        if (onFrame)
            onFrame(CameraFrame{.picture = std::move(picture), .time = due, .duration = interval.count(),
                                .stream = stream});
    }
}

// May be called from a handler too: the stream's thread cannot join itself, so there it is
// detached and ends at its next look at `stopping_`. From any other thread the call waits until
// the thread is done.
void SyntheticCamera::stop()
{
    {
        // Changed under the mutex, so the change cannot slip in between the thread's check and its
        // wait and have its notification missed.
        runtime::MutexLock lock(mutex_);
        stopping_ = true;
        stream_ = 0;
    }
    wake_.notify_all();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
    else if (thread_.joinable())
        thread_.detach();
}

// Turns false as soon as the thread notices an unplugging, although the thread is joined only by
// the next `stop`.
bool SyntheticCamera::isRunning() const
{
    runtime::MutexLock lock(mutex_);
    return stream_ != 0;
}

std::uint64_t SyntheticCamera::stream() const
{
    runtime::MutexLock lock(mutex_);
    return stream_;
}

// Values outside the range are moved to its nearest end rather than refused: with 100 to 400, 500
// becomes 400.
void SyntheticCamera::setZoom(int value)
{
    failIfUnusable();
    if (!options_.zoom)
        throw DeviceError(EINVAL, QStringLiteral("the camera has no zoom"));
    zoomValue_ = std::clamp(value, options_.zoom->minimum, options_.zoom->maximum);
}

void SyntheticCamera::setTorch(bool on)
{
    failIfUnusable();
    if (!options_.hasTorch)
        throw DeviceError(EINVAL, QStringLiteral("the camera has no torch"));
    torch_ = on;
}

// A running stream notices this at its next due frame and ends with an error. Plugging in again
// does not revive it; it needs a new `start`.
void SyntheticCamera::unplug() { unplugged_ = true; }
void SyntheticCamera::plugIn() { unplugged_ = false; }
// Replaces the remaining number of refusals rather than adding to it.
void SyntheticCamera::holdElsewhere(int starts) { heldStarts_ = starts; }
void SyntheticCamera::setDenied(bool denied) { denied_ = denied; }
void SyntheticCamera::setStalled(bool stalled) { stalled_ = stalled; }

// MARK: Microphone

SyntheticMicrophone::SyntheticMicrophone(Options options) : options_(std::move(options))
{
    // The default is a 440 Hz tone at a quarter of full scale. Its phase comes from the absolute
    // frame number, so the second block starts at 480 / 48000 = 0.01 s, just where the first
    // ended, and no click is heard between them.
    if (!options_.source)
        options_.source = [](float* samples, int frames, int channels, std::int64_t first) {
            for (int frame = 0; frame < frames; ++frame) {
                const double t = static_cast<double>(first + frame) / 48000.0;
                const auto value = static_cast<float>(0.25 * std::sin(2 * std::numbers::pi * 440 * t));
                // Samples are interleaved: with two channels, frame 3 fills places 6 and 7 with
                // the same value.
                for (int channel = 0; channel < channels; ++channel)
                    samples[frame * channels + channel] = value;
            }
        };
}

SyntheticMicrophone::~SyntheticMicrophone() { stop(); }

MicrophoneDescription SyntheticMicrophone::describe()
{
    if (lost_)
        throw DeviceError(ECONNREFUSED, QStringLiteral("no sound server answers"));
    return MicrophoneDescription{.name = options_.name, .channels = options_.channels, .sampleRate = 48000};
}

void SyntheticMicrophone::start(int channels, AudioHandler onBuffer, DeviceErrorHandler onError)
{
    stop();
    if (lost_)
        throw DeviceError(ECONNREFUSED, QStringLiteral("no sound server answers"));
    ++starts_;
    {
        runtime::MutexLock lock(mutex_);
        stopping_ = false;
        running_ = true;
    }
    // Between one and what the device has: asking a mono microphone for 2 gives 1, and asking for
    // 0 gives 1. Each buffer states the number really used.
    const int used = std::clamp(channels, 1, std::max(1, options_.channels));
    thread_ = std::thread([this, used, onBuffer = std::move(onBuffer), onError = std::move(onError)] {
        run(used, onBuffer, onError);
    });
}

void SyntheticMicrophone::run(int channels, AudioHandler onBuffer, DeviceErrorHandler onError)
{
    constexpr int kFrames = 480; // 10 ms
    const auto interval = std::chrono::milliseconds(10);
    const auto begin = Steady::now();
    for (std::int64_t block = 0;; ++block) {
        // Counted from the beginning, not from the last block, so delays do not add up: block 0 is
        // due after 10 ms and block 99 after one second. Unlike the camera, a late thread drops
        // nothing and catches up block by block.
        const auto due = begin + interval * (block + 1);
        {
            runtime::UniqueLock lock(mutex_);
            while (!stopping_ && Steady::now() < due)
                lock.waitUntil(wake_, due);
            if (stopping_)
                return;
        }
        if (lost_) {
            {
                // As with the camera, the state changes and the lock is released before the
                // handler is told.
                runtime::MutexLock lock(mutex_);
                running_ = false;
            }
            if (onError)
                onError(DeviceError(EPIPE, QStringLiteral("the sound server went away")));
            return;
        }
        // A new vector for each block, so a handler may keep one without later sound being written
        // over it.
        auto samples = std::make_shared<std::vector<float>>(static_cast<std::size_t>(kFrames * channels));
        // The source gets the block's first frame as an absolute number: block 2 starts at frame
        // 960.
        options_.source(samples->data(), kFrames, channels, block * kFrames);
        // Dated as a server dates it: the first sample's time is now less the block.
        const std::int64_t time = monotonicNanoseconds() - std::chrono::nanoseconds(interval).count();
        if (onBuffer)
            onBuffer(AudioBuffer{.samples = std::move(samples), .channels = channels, .sampleRate = 48000, .time = time});
    }
}

// Joins or detaches by the same rule as the camera's `stop`.
void SyntheticMicrophone::stop()
{
    {
        runtime::MutexLock lock(mutex_);
        stopping_ = true;
        running_ = false;
    }
    wake_.notify_all();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
    else if (thread_.joinable())
        thread_.detach();
}

bool SyntheticMicrophone::isRunning() const
{
    runtime::MutexLock lock(mutex_);
    return running_;
}

// A running stream ends with EPIPE at its next block, while `describe` and `start` fail with
// ECONNREFUSED until the server is restored.
void SyntheticMicrophone::loseServer() { lost_ = true; }
void SyntheticMicrophone::restoreServer() { lost_ = false; }

// MARK: Devices

SyntheticDevices::SyntheticDevices(std::vector<std::shared_ptr<Camera>> cameras, std::shared_ptr<Microphone> microphone)
    : cameras_(std::move(cameras)), microphone_(std::move(microphone))
{
}

// Returns a copy made under the lock, so a caller can walk through it while `setCameras` replaces
// the list; its shared pointers keep those cameras alive.
std::vector<std::shared_ptr<Camera>> SyntheticDevices::cameras()
{
    runtime::MutexLock lock(mutex_);
    return cameras_;
}

std::shared_ptr<Microphone> SyntheticDevices::microphone()
{
    runtime::MutexLock lock(mutex_);
    return microphone_;
}

void SyntheticDevices::setCameras(std::vector<std::shared_ptr<Camera>> cameras)
{
    runtime::MutexLock lock(mutex_);
    cameras_ = std::move(cameras);
}

} // namespace capture
