/*
 * Drives one V4L2 capture node: it lists what the device offers, negotiates a mode and pumps
 * pictures from mapped driver buffers to a handler. `start` builds a Streaming step by step and
 * publishes it only when its thread runs, so a throw halfway lets the destructor undo what was
 * done. The thread waits on the device and on an eventfd, copies or decodes each filled buffer,
 * requeues it and then calls the handler. Controls borrow the stream's descriptor while there is
 * one and open their own otherwise.
 */
#include "platform/capture/V4L2Camera.h"

#include "platform/capture/MjpegDecoder.h"
#include "platform/ondemand/OnDemand.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>

#include <fcntl.h>
#include <libv4l2.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

extern "C" {
#include <libavutil/frame.h>
}

namespace capture {

namespace {

// A request only: the driver may grant another number, and `start` works with what it granted.
constexpr int kBuffers = 4;
// Sizes tried on a camera that names ranges instead of sizes.
constexpr QSize kSteppedSizes[] = {{1280, 720}, {1920, 1080}, {3840, 2160}};

// Reads errno, so it has to be called before anything else that may change it. An errno of 0
// becomes EIO, so that the error never carries a success code.
DeviceError systemError(const char* what)
{
    const int error = errno ? errno : EIO;
    return DeviceError(error, QStringLiteral("%1: %2").arg(QString::fromLatin1(what), QString::fromLocal8Bit(std::strerror(error))));
}

// A signal can interrupt the call before it has done its work, so EINTR repeats it and callers see
// only real failures.
int xioctl(int descriptor, unsigned long request, void* argument)
{
    int result = 0;
    do {
        result = v4l2_ioctl(descriptor, request, argument);
    } while (result < 0 && errno == EINTR);
    return result;
}

// The reverse of `fourccOf`; the two have to cover the same formats, since `describe` offers modes
// through this one and `start` requests them through the other.
std::optional<PixelFormat> pixelFormatOf(std::uint32_t fourcc)
{
    switch (fourcc) {
    case V4L2_PIX_FMT_NV12:
        return PixelFormat::nv12;
    case V4L2_PIX_FMT_YUYV:
        return PixelFormat::yuyv;
    case V4L2_PIX_FMT_MJPEG:
        return PixelFormat::mjpeg;
    default:
        return std::nullopt;
    }
}

std::uint32_t fourccOf(PixelFormat format)
{
    switch (format) {
    case PixelFormat::nv12:
        return V4L2_PIX_FMT_NV12;
    case PixelFormat::yuyv:
        return V4L2_PIX_FMT_YUYV;
    case PixelFormat::mjpeg:
        return V4L2_PIX_FMT_MJPEG;
    }
    return 0;
}

// The rates of one format and size, fastest first; the set also merges duplicates. Drivers report
// seconds per frame as a fraction, so the rate is the fraction turned over: 1/30 gives 30. A zero
// numerator is passed over to avoid dividing by it, and the cap of 64 ends the loop even if a
// driver never does.
std::vector<double> frameRates(int descriptor, std::uint32_t fourcc, QSize size)
{
    std::set<double, std::greater<>> rates;
    v4l2_frmivalenum interval{};
    interval.pixel_format = fourcc;
    interval.width = static_cast<std::uint32_t>(size.width());
    interval.height = static_cast<std::uint32_t>(size.height());
    for (interval.index = 0; interval.index < 64 && xioctl(descriptor, VIDIOC_ENUM_FRAMEINTERVALS, &interval) == 0;
         ++interval.index) {
        if (interval.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
            if (interval.discrete.numerator > 0)
                rates.insert(static_cast<double>(interval.discrete.denominator) / interval.discrete.numerator);
        } else {
            // A range: its shortest interval is the highest rate; 30 when it reaches it.
            const auto& shortest = interval.stepwise.min;
            const auto& longest = interval.stepwise.max;
            if (shortest.numerator > 0)
                rates.insert(static_cast<double>(shortest.denominator) / shortest.numerator);
            // With intervals from 1/60 to 1/5 the range runs from 5 to 60 frames a second: both
            // usual rates lie inside, 60 is already in the set, and the result is {60, 30}.
            if (longest.numerator > 0 && shortest.numerator > 0) {
                const double slowest = static_cast<double>(longest.denominator) / longest.numerator;
                const double fastest = static_cast<double>(shortest.denominator) / shortest.numerator;
                for (double rate : {30.0, 60.0})
                    if (rate >= slowest && rate <= fastest)
                        rates.insert(rate);
            }
            // A range is described whole by its first entry, so there is nothing further to
            // enumerate.
            break;
        }
    }
    return {rates.begin(), rates.end()};
}

std::int64_t nanoseconds(const timeval& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + static_cast<std::int64_t>(time.tv_usec) * 1000;
}


} // namespace

// A running stream: the device, its mapped buffers and the thread that reads them.
struct V4L2Camera::Streaming {
    int descriptor = -1;
    // An eventfd that ends the thread's poll at once; without it a stop would have to wait for the
    // poll to time out.
    int wake = -1;
    CameraMode mode;
    // As the driver filled it in, which includes the row stride that `copy` relies on.
    v4l2_format format{};
    // In the driver's order: a dequeued buffer's index is its position here.
    std::vector<std::pair<void*, std::size_t>> buffers;
    std::thread thread;
    std::unique_ptr<MjpegDecoder> decoder;
    // Cleared by the thread itself once `run` has returned, and read by `isRunning` from other
    // threads.
    std::atomic<bool> running{true};

    // Also cleans up after a `start` that threw, so each step checks whether its part was ever
    // made. The order matters: the thread is joined before the memory it reads is unmapped, and
    // the wake descriptor is closed last because the thread polls it.
    ~Streaming()
    {
        if (thread.joinable()) {
            // An eventfd takes writes of exactly eight bytes, hence the 64-bit value.
            const std::uint64_t one = 1;
            if (wake >= 0)
                [[maybe_unused]] auto written = ::write(wake, &one, sizeof one);
            thread.join();
        }
        if (descriptor >= 0) {
            v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            xioctl(descriptor, VIDIOC_STREAMOFF, &type);
            for (auto& [address, length] : buffers)
                v4l2_munmap(address, length);
            v4l2_close(descriptor);
        }
        if (wake >= 0)
            ::close(wake);
    }

    // The buffer's picture in a frame of its own, so the buffer goes back at once.
    std::shared_ptr<const AVFrame> copy(const std::uint8_t* data, std::size_t used)
    {
        const int width = static_cast<int>(format.fmt.pix.width);
        const int height = static_cast<int>(format.fmt.pix.height);
        const auto stride = static_cast<std::size_t>(format.fmt.pix.bytesperline);
        // Compressed data has no rows, so the stride and size checks below do not apply to it.
        if (mode.pixelFormat == PixelFormat::mjpeg)
            return decoder ? decoder->decode(data, used) : nullptr;
        const bool packed = mode.pixelFormat == PixelFormat::yuyv;
        // YUYV spends two bytes on each pixel; an NV12 row has one byte per pixel in its luma
        // plane, and its chroma rows are as long.
        const std::size_t rowBytes = packed ? static_cast<std::size_t>(width) * 2 : static_cast<std::size_t>(width);
        // For 1280 x 720 with unpadded rows, YUYV needs 2560 * 720 = 1,843,200 bytes and NV12
        // needs 1280 * 720 * 3 / 2 = 1,382,400, the extra half being chroma.
        const std::size_t needed = packed ? stride * static_cast<std::size_t>(height)
                                          : stride * static_cast<std::size_t>(height) * 3 / 2;
        // A buffer filled only in part is dropped here, because the row copies below would read
        // beyond the bytes the driver delivered.
        if (stride < rowBytes || used < needed)
            return nullptr;
        AVFrame* frame = av_frame_alloc();
        if (!frame)
            return nullptr;
        frame->format = packed ? AV_PIX_FMT_YUYV422 : AV_PIX_FMT_NV12;
        frame->width = width;
        frame->height = height;
        frame->color_range = AVCOL_RANGE_MPEG;
        if (av_frame_get_buffer(frame, 0) < 0) {
            av_frame_free(&frame);
            return nullptr;
        }
        // Copied row by row, since FFmpeg may pad its rows differently from the device and one
        // large copy would then skew the picture.
        for (int y = 0; y < height; ++y)
            std::memcpy(frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0], data + y * stride, rowBytes);
        if (!packed) {
            // The chroma plane follows the luma plane directly with the same stride. Its U and V
            // bytes alternate at half resolution both ways, so it has half the rows but rows of
            // the same length.
            const std::uint8_t* chroma = data + stride * static_cast<std::size_t>(height);
            for (int y = 0; y < height / 2; ++y)
                std::memcpy(frame->data[1] + static_cast<std::ptrdiff_t>(y) * frame->linesize[1], chroma + y * stride,
                            rowBytes);
        }
        return adoptFrame(frame);
    }

    // The body of the stream's thread. It returns when woken by the destructor, or after a device
    // failure that it reports once through `onError`; both handlers are called on this thread.
    void run(std::uint64_t stream, FrameHandler onFrame, DeviceErrorHandler onError)
    {
        pollfd watched[2] = {{descriptor, POLLIN, 0}, {wake, POLLIN, 0}};
        while (running) {
            // A timeout only goes round the loop again, so a camera that sends nothing for a while
            // is no error.
            const int ready = ::poll(watched, 2, 500);
            if (ready < 0 && errno == EINTR)
                continue;
            // Looked at before the device, so a stop wins over a frame that is ready at the same
            // moment.
            if (watched[1].revents & POLLIN)
                return;
            if (ready <= 0)
                continue;
            if (watched[0].revents & (POLLERR | POLLHUP | POLLNVAL)) {
                if (onError)
                    onError(DeviceError(ENODEV, QStringLiteral("the camera was disconnected")));
                return;
            }
            v4l2_buffer buffer{};
            buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
            buffer.memory = V4L2_MEMORY_MMAP;
            if (xioctl(descriptor, VIDIOC_DQBUF, &buffer) < 0) {
                // The descriptor is non-blocking, so a wake without a filled buffer ends up here
                // and simply waits again.
                if (errno == EAGAIN)
                    continue;
                // Kept in a local because the code is compared twice and then handed on, while
                // later calls may change errno.
                const int error = errno;
                if (onError)
                    onError(error == ENODEV || error == EIO ? DeviceError(error, QStringLiteral("the camera was disconnected"))
                                                            : systemError("the camera stopped sending pictures"));
                return;
            }
            std::shared_ptr<const AVFrame> picture;
            // The index is checked before it selects a mapping, and a buffer the driver marks as
            // damaged yields no picture. Either way control goes on to the requeue below, or the
            // driver would run out of buffers to fill.
            if (buffer.index < buffers.size() && !(buffer.flags & V4L2_BUF_FLAG_ERROR)) {
                const auto& [address, length] = buffers[buffer.index];
                // The driver's byte count is capped at the mapped length, so `copy` never gets a
                // size larger than the mapping.
                picture = copy(static_cast<const std::uint8_t*>(address), std::min<std::size_t>(buffer.bytesused, length));
            }
            // The driver's stamp is used only when it is on the monotonic clock; otherwise the
            // moment of reading takes its place, as a stamp on another clock could not be compared
            // with the sound's times.
            const bool monotonic = (buffer.flags & V4L2_BUF_FLAG_TIMESTAMP_MASK) == V4L2_BUF_FLAG_TIMESTAMP_MONOTONIC;
            const std::int64_t time = monotonic ? nanoseconds(buffer.timestamp) : monotonicNanoseconds();
            // The buffer goes back before the handler runs, so a slow handler does not keep it
            // from the driver. This is possible because the picture no longer refers to the
            // mapping, and the time has already been read from the structure.
            if (xioctl(descriptor, VIDIOC_QBUF, &buffer) < 0 && errno == ENODEV) {
                if (onError)
                    onError(DeviceError(ENODEV, QStringLiteral("the camera was disconnected")));
                return;
            }
            if (picture && onFrame) {
                // A rate of 60 gives 1e9 / 60, cut to 16,666,666 ns; without a known rate the
                // duration is 0.
                const double rate = mode.maximumFrameRate();
                onFrame(CameraFrame{.picture = std::move(picture), .time = time,
                                    .duration = rate > 0 ? static_cast<std::int64_t>(1e9 / rate) : 0, .stream = stream});
            }
        }
    }
};

V4L2Camera::V4L2Camera(QString path) : path_(std::move(path)) {}

V4L2Camera::~V4L2Camera() { stop(); }

// Opens the node for reading and writing, or throws. The caller owns the descriptor and has to
// close it with v4l2_close, as it was opened through libv4l2.
int V4L2Camera::openDevice() const
{
    // Without its library (bound on first use) the camera cannot be used, and says so.
    if (const auto problem = ondemand::load("v4l2"))
        throw DeviceError(ELIBACC, QStringLiteral("the camera cannot be used: ") + QString::fromStdString(problem->text()));
    const QByteArray name = QFile::encodeName(path_);
    struct stat status{};
    if (::stat(name.constData(), &status) != 0)
        throw systemError("the camera cannot be found");
    // Checked before opening, because merely opening some other kind of file, such as a pipe, can
    // already have an effect.
    if (!S_ISCHR(status.st_mode))
        throw DeviceError(ENODEV, QStringLiteral("not a camera device"));
    // Non-blocking, so that dequeuing without a filled buffer returns EAGAIN instead of holding
    // the stream's thread; close-on-exec, so that child programs do not keep the camera open.
    const int descriptor = v4l2_open(name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        throw systemError("the camera cannot be opened");
    // The path may name something else by the time it is opened, so the opened file itself is
    // checked again.
    if (::fstat(descriptor, &status) != 0 || !S_ISCHR(status.st_mode)) {
        v4l2_close(descriptor);
        throw DeviceError(ENODEV, QStringLiteral("not a camera device"));
    }
    return descriptor;
}

// Uses plain system calls rather than libv4l2, so nodes can be sorted out without loading that
// library.
bool V4L2Camera::isCaptureDevice(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status{};
    if (::stat(name.constData(), &status) != 0 || !S_ISCHR(status.st_mode))
        return false;
    const int descriptor = ::open(name.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return errno == EACCES || errno == EBUSY; // a camera all the same: its refusal is told later
    v4l2_capability capability{};
    // `capabilities` covers the whole device and `device_caps` just this node. Where the driver
    // fills in the second it decides; otherwise a camera's metadata node would pass as a camera
    // too.
    const bool capture = ::ioctl(descriptor, VIDIOC_QUERYCAP, &capability) == 0 &&
                         ((capability.capabilities & V4L2_CAP_DEVICE_CAPS ? capability.device_caps : capability.capabilities) &
                          V4L2_CAP_VIDEO_CAPTURE);
    ::close(descriptor);
    return capture;
}

// Queries the device through a descriptor of its own, also while a stream runs. A query that fails
// leaves its part empty: a camera without a usable format comes back with no modes rather than an
// error.
CameraDescription V4L2Camera::describe()
{
    const int descriptor = openDevice();
    CameraDescription description;
    description.id = path_;
    v4l2_capability capability{};
    // The name sits in a fixed array, so its length is bounded by the array in case no terminating
    // zero is there.
    if (xioctl(descriptor, VIDIOC_QUERYCAP, &capability) == 0)
        description.name = QString::fromUtf8(reinterpret_cast<const char*>(capability.card),
                                              static_cast<qsizetype>(strnlen(reinterpret_cast<const char*>(capability.card),
                                                                             sizeof capability.card)));
    v4l2_fmtdesc format{};
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    for (format.index = 0; format.index < 64 && xioctl(descriptor, VIDIOC_ENUM_FMT, &format) == 0; ++format.index) {
        const auto pixelFormat = pixelFormatOf(format.pixelformat);
        // Emulated formats are ones libv4l2 converts in software; leaving them out keeps the list
        // to what the device itself delivers.
        if (!pixelFormat || (format.flags & V4L2_FMT_FLAG_EMULATED))
            continue;
        v4l2_frmsizeenum size{};
        size.pixel_format = format.pixelformat;
        for (size.index = 0; size.index < 256 && xioctl(descriptor, VIDIOC_ENUM_FRAMESIZES, &size) == 0; ++size.index) {
            if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                const QSize made(static_cast<int>(size.discrete.width), static_cast<int>(size.discrete.height));
                description.modes.push_back({*pixelFormat, made, frameRates(descriptor, format.pixelformat, made)});
                continue;
            }
            // A range from 640 x 360 to 1920 x 1080 yields 1280 x 720 and 1920 x 1080, but not
            // 3840 x 2160. Both width and height have to fit.
            for (const QSize stepped : kSteppedSizes)
                if (static_cast<std::uint32_t>(stepped.width()) >= size.stepwise.min_width &&
                    static_cast<std::uint32_t>(stepped.width()) <= size.stepwise.max_width &&
                    static_cast<std::uint32_t>(stepped.height()) >= size.stepwise.min_height &&
                    static_cast<std::uint32_t>(stepped.height()) <= size.stepwise.max_height)
                    description.modes.push_back(
                        {*pixelFormat, stepped, frameRates(descriptor, format.pixelformat, stepped)});
            break;
        }
    }
    v4l2_queryctrl zoom{};
    zoom.id = V4L2_CID_ZOOM_ABSOLUTE;
    // A control with a single possible value is not offered as a zoom, and a step of 0 is raised
    // to 1 so that it can be counted in.
    if (xioctl(descriptor, VIDIOC_QUERYCTRL, &zoom) == 0 && !(zoom.flags & V4L2_CTRL_FLAG_DISABLED) &&
        zoom.maximum > zoom.minimum)
        description.zoom = ZoomControl{zoom.minimum, zoom.maximum, std::max(zoom.step, 1)};
    v4l2_queryctrl flash{};
    flash.id = V4L2_CID_FLASH_LED_MODE;
    if (xioctl(descriptor, VIDIOC_QUERYCTRL, &flash) == 0 && !(flash.flags & V4L2_CTRL_FLAG_DISABLED)) {
        // A flash control may exist without a torch mode, so the menu entry for the torch itself
        // is asked for.
        v4l2_querymenu torch{};
        torch.id = V4L2_CID_FLASH_LED_MODE;
        torch.index = V4L2_FLASH_LED_MODE_TORCH;
        description.hasTorch = xioctl(descriptor, VIDIOC_QUERYMENU, &torch) == 0;
    }
    v4l2_close(descriptor);
    return description;
}

// Negotiates, maps and queues the buffers, and only then switches the stream on and starts its
// thread. Until the end the new stream belongs to a local pointer, so an error at any step
// releases the device and leaves the camera stopped.
void V4L2Camera::start(const CameraMode& mode, double frameRate, FrameHandler onFrame, DeviceErrorHandler onError)
{
    // The previous stream has to let go of the device before a new format can be set on it.
    stop();
    auto streaming = std::make_unique<Streaming>();
    streaming->mode = mode;
    streaming->descriptor = openDevice();
    const int descriptor = streaming->descriptor;
    auto& format = streaming->format;
    format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    format.fmt.pix.width = static_cast<std::uint32_t>(mode.size.width());
    format.fmt.pix.height = static_cast<std::uint32_t>(mode.size.height());
    format.fmt.pix.pixelformat = fourccOf(mode.pixelFormat);
    format.fmt.pix.field = V4L2_FIELD_NONE;
    if (xioctl(descriptor, VIDIOC_S_FMT, &format) < 0)
        throw systemError("the camera refused the format");
    // Drivers answer an unsupported size or format by changing it to a near one and reporting
    // success, so the reply is compared with the request. The copying and decoding count on the
    // two being equal.
    if (format.fmt.pix.pixelformat != fourccOf(mode.pixelFormat) ||
        format.fmt.pix.width != static_cast<std::uint32_t>(mode.size.width()) ||
        format.fmt.pix.height != static_cast<std::uint32_t>(mode.size.height()))
        throw DeviceError(EINVAL, QStringLiteral("the camera refused the format"));
    v4l2_streamparm parameters{};
    parameters.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    // The interval is given in thousandths of a frame: 30 becomes 1000/30000 and 29.97 becomes
    // 1000/29970, which a numerator of 1 could not express.
    parameters.parm.capture.timeperframe.numerator = 1000;
    parameters.parm.capture.timeperframe.denominator = static_cast<std::uint32_t>(std::lround(frameRate * 1000));
    xioctl(descriptor, VIDIOC_S_PARM, &parameters); // a camera with one rate refuses; it keeps its own
    if (mode.pixelFormat == PixelFormat::mjpeg)
        streaming->decoder = std::make_unique<MjpegDecoder>(mode.size);

    v4l2_requestbuffers request{};
    request.count = kBuffers;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    // The driver writes the granted count back. With fewer than two it would have nothing to fill
    // while the other buffer is being read.
    if (xioctl(descriptor, VIDIOC_REQBUFS, &request) < 0 || request.count < 2)
        throw systemError("the camera gave no buffers");
    for (std::uint32_t index = 0; index < request.count; ++index) {
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        buffer.index = index;
        if (xioctl(descriptor, VIDIOC_QUERYBUF, &buffer) < 0)
            throw systemError("the camera gave no buffers");
        void* address = v4l2_mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, buffer.m.offset);
        if (address == MAP_FAILED)
            throw systemError("the camera's buffers cannot be mapped");
        // Recorded straight after mapping, so that the destructor unmaps it even when the next
        // call throws.
        streaming->buffers.emplace_back(address, buffer.length);
        // Every buffer is queued before streaming begins, so the driver has somewhere to put the
        // first pictures.
        if (xioctl(descriptor, VIDIOC_QBUF, &buffer) < 0)
            throw systemError("the camera refused a buffer");
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (xioctl(descriptor, VIDIOC_STREAMON, &type) < 0)
        throw systemError("the camera does not start");
    streaming->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (streaming->wake < 0)
        throw systemError("the camera's stream cannot be watched");
    // One counter for all cameras of this class, so a restarted stream gets a new number. The
    // first is 2^40 + 1, far from the numbers SyntheticCamera counts up from 1.
    static std::atomic<std::uint64_t> streams{0};
    const std::uint64_t stream = (1ull << 40) + ++streams;
    // The plain pointer stays valid: moving the unique_ptr does not move the object, and its
    // destructor joins the thread before the members go.
    Streaming* raw = streaming.get();
    streaming->thread = std::thread([raw, stream, onFrame = std::move(onFrame), onError = std::move(onError)] {
        raw->run(stream, onFrame, onError);
        // Set after `run` has reported its error, so `isRunning` still says true inside `onError`.
        raw->running = false;
    });
    streaming_ = std::move(streaming);
    stream_ = stream;
}

// Clears the stream's number first, then joins the thread, so no handler is called once this
// returns. It has to be called from another thread than the stream's, since a thread cannot join
// itself.
void V4L2Camera::stop()
{
    stream_ = 0;
    streaming_.reset();
}

// A stream that ended by itself still holds its device until `stop`, so the pointer alone does not
// answer this.
bool V4L2Camera::isRunning() const { return streaming_ && streaming_->running.load(); }

// Works with or without a stream: a running one lends its descriptor, otherwise the device is
// opened just for this call.
void V4L2Camera::setZoom(int value)
{
    const bool own = !streaming_;
    const int descriptor = own ? openDevice() : streaming_->descriptor;
    v4l2_control control{V4L2_CID_ZOOM_ABSOLUTE, value};
    const int result = xioctl(descriptor, VIDIOC_S_CTRL, &control);
    // Built before the descriptor is closed, as closing may overwrite errno; it is thrown only if
    // the call failed.
    const DeviceError failure = systemError("the camera refused the zoom");
    if (own)
        v4l2_close(descriptor);
    if (result < 0)
        throw failure;
}

// Takes its descriptor in the same way as `setZoom`, and closes only one it opened itself.
void V4L2Camera::setTorch(bool on)
{
    const bool own = !streaming_;
    const int descriptor = own ? openDevice() : streaming_->descriptor;
    v4l2_control control{V4L2_CID_FLASH_LED_MODE, on ? V4L2_FLASH_LED_MODE_TORCH : V4L2_FLASH_LED_MODE_NONE};
    const int result = xioctl(descriptor, VIDIOC_S_CTRL, &control);
    const DeviceError failure = systemError("the camera refused the torch");
    if (own)
        v4l2_close(descriptor);
    if (result < 0)
        throw failure;
}

} // namespace capture
