#include "platform/mediaexport/MovieWriter.h"

#include "platform/frames/VideoFrame.h"
#include "platform/media/FFmpeg.h"
#include "platform/media/InputFile.h"
#include "platform/runtime/ThreadSafety.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/macros.h>
#include <libavutil/mem.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace mediaexport::detail {

namespace {

[[noreturn]] void failEncoding(const std::string& what, int error)
{
    throw ExportError(ExportError::Code::cannotEncode, what + ": " + media::ffmpegErrorText(error));
}

[[noreturn]] void failWriting(const std::string& what, int error)
{
    // FFmpeg's file errors are negated errno values.
    const int systemError = error < 0 && error > -4096 ? -error : 0;
    throw ExportError(ExportError::Code::cannotWrite, what + ": " + media::ffmpegErrorText(error), systemError);
}

// Makes (or empties) the file at `path` with mode 0600 before the muxer opens it: an
// existing file keeps its mode when it is opened again for writing.
void makeOwnerOnlyFile(const std::string& path)
{
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (file < 0)
        failWriting("Cannot create the movie file", AVERROR(errno));
    const bool narrowed = ::fchmod(file, 0600) == 0;
    const int error = errno;
    ::close(file);
    if (!narrowed)
        failWriting("Cannot create the movie file", AVERROR(error));
}

int interrupted(void* stop) { return stop && static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0; }

void releaseNothing(void*, std::uint8_t*) {}

// The encoder's own format when it takes the pictures' one, else 4:2:0 planar.
AVPixelFormat encoderPixelFormat(const AVCodec* encoder, int wanted)
{
    if (wanted >= 0 && encoder->pix_fmts)
        for (const AVPixelFormat* format = encoder->pix_fmts; *format != AV_PIX_FMT_NONE; ++format)
            if (*format == wanted)
                return *format;
    return AV_PIX_FMT_YUV420P;
}

struct CodecDeleter {
    void operator()(AVCodecContext* codec) const { avcodec_free_context(&codec); }
};
struct PacketDeleter {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

const char* videoEncoderName(ExportPreset preset)
{
    return preset == ExportPreset::hevcHighestQuality ? "libx265" : "libx264";
}

} // namespace

void FrameDeleter::operator()(AVFrame* frame) const { av_frame_free(&frame); }

void writeDisplayMatrix(const media::AffineTransform& transform, std::int32_t* matrix)
{
    const auto fixed16 = [](double value) { return static_cast<std::int32_t>(std::lround(value * 65536.0)); };
    matrix[0] = fixed16(transform.a);
    matrix[1] = fixed16(transform.b);
    matrix[2] = 0;
    matrix[3] = fixed16(transform.c);
    matrix[4] = fixed16(transform.d);
    matrix[5] = 0;
    matrix[6] = fixed16(transform.tx);
    matrix[7] = fixed16(transform.ty);
    matrix[8] = 1 << 30;
}

PictureConverter::PictureConverter(QSize size) : size_(size) {}

PictureConverter::~PictureConverter()
{
    sws_freeContext(scaler_);
    sws_freeContext(yuvScaler_);
    sws_freeContext(imageScaler_);
    sws_freeContext(bandScaler_);
    av_buffer_pool_uninit(&framePool_);
}

FramePtr PictureConverter::takeFrame()
{
    FramePtr frame(av_frame_alloc());
    if (!frame)
        throw std::bad_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = size_.width();
    frame->height = size_.height();
    if (framePool_) {
        frame->buf[0] = av_buffer_pool_get(framePool_);
        if (!frame->buf[0])
            throw std::bad_alloc();
        for (int plane = 0; plane < 4; ++plane) {
            frame->data[plane] = planeOffsets_[plane] < 0 ? nullptr : frame->buf[0]->data + planeOffsets_[plane];
            frame->linesize[plane] = planeStrides_[plane];
        }
        frame->extended_data = frame->data;
        return frame;
    }
    // The first frame is laid out by FFmpeg itself; the pool's buffers repeat its layout.
    if (const int allocated = av_frame_get_buffer(frame.get(), 0); allocated < 0)
        throw std::bad_alloc();
    if (frame->buf[0] && !frame->buf[1]) {
        frameBytes_ = frame->buf[0]->size;
        for (int plane = 0; plane < 4; ++plane) {
            planeOffsets_[plane] = frame->data[plane] ? frame->data[plane] - frame->buf[0]->data : -1;
            planeStrides_[plane] = frame->linesize[plane];
        }
        framePool_ = av_buffer_pool_init(frameBytes_, nullptr);
    }
    return frame;
}

namespace {

bool isFullRange(const AVFrame& frame)
{
    return frame.color_range == AVCOL_RANGE_JPEG || frame.format == AV_PIX_FMT_YUVJ420P
        || frame.format == AV_PIX_FMT_YUVJ422P || frame.format == AV_PIX_FMT_YUVJ444P
        || frame.format == AV_PIX_FMT_YUVJ440P || frame.format == AV_PIX_FMT_YUVJ411P;
}

// A scaler to the encoder's 4:2:0 at `size` with two threads, converting with the
// BT.709 matrix from `fullRange` input to video range. Throws ExportError.
SwsContext* encoderScaler(int width, int height, int format, QSize size, int flags, bool fullRange)
{
    SwsContext* scaler = sws_alloc_context();
    if (!scaler)
        throw std::bad_alloc();
    av_opt_set_int(scaler, "srcw", width, 0);
    av_opt_set_int(scaler, "srch", height, 0);
    av_opt_set_int(scaler, "src_format", format, 0);
    av_opt_set_int(scaler, "dstw", size.width(), 0);
    av_opt_set_int(scaler, "dsth", size.height(), 0);
    av_opt_set_int(scaler, "dst_format", AV_PIX_FMT_YUV420P, 0);
    av_opt_set_int(scaler, "sws_flags", flags, 0);
    av_opt_set_int(scaler, "threads", 2, 0);
    if (const int initialised = sws_init_context(scaler, nullptr, nullptr); initialised < 0) {
        sws_freeContext(scaler);
        failEncoding("Cannot convert the pictures", initialised);
    }
    const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
    sws_setColorspaceDetails(scaler, bt709, fullRange ? 1 : 0, bt709, 0, 0, 1 << 16, 1 << 16);
    return scaler;
}

// Composed pictures: full-range RGB in. Bicubic chroma decimation with accurate rounding:
// taking the chroma from full input (SWS_FULL_CHR_H_INP) or a bilinear filter measured 3
// to 6 dB worse in the chroma planes against the source.
constexpr int kComposedFlags = SWS_BICUBIC | SWS_ACCURATE_RND;

bool samePlanes(const AVFrame& a, const AVFrame& b)
{
    for (int plane = 0; plane < 3; ++plane) {
        const int shift = plane == 0 ? 0 : 1;
        const auto bytes = static_cast<std::size_t>((a.width + shift) >> shift);
        for (int y = 0; y < (a.height + shift) >> shift; ++y)
            if (std::memcmp(a.data[plane] + static_cast<std::ptrdiff_t>(y) * a.linesize[plane],
                            b.data[plane] + static_cast<std::ptrdiff_t>(y) * b.linesize[plane], bytes)
                != 0)
                return false;
    }
    return true;
}

// Our own conversion of composed pictures of `size`, once its bytes are seen equal to
// swscale's on a probe picture with the library this process runs with (another build of
// FFmpeg may round otherwise); null where they differ or it does not take the size. Each
// size is proved once a process; the composers share the verdicts.
struct ProvenConversions {
    runtime::Mutex mutex;
    std::map<std::pair<int, int>, std::shared_ptr<const BgraToYuv420>> verdicts TOVO_GUARDED_BY(mutex);
};

} // namespace

FramePtr yuvFrame(QSize size)
{
    FramePtr frame(av_frame_alloc());
    if (!frame)
        throw std::bad_alloc();
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = size.width();
    frame->height = size.height();
    if (av_frame_get_buffer(frame.get(), 0) < 0)
        throw std::bad_alloc();
    return frame;
}

FramePtr swscaleComposed(const QImage& picture)
{
    if (picture.isNull() || picture.format() != frames::kPixelFormat)
        throw ExportError(ExportError::Code::cannotEncode, "A composed picture is not in the frame format");
    FramePtr frame = yuvFrame(picture.size());
    SwsContext* scaler =
        encoderScaler(picture.width(), picture.height(), AV_PIX_FMT_BGRA, picture.size(), kComposedFlags, true);
    const std::uint8_t* source[4] = {picture.constBits(), nullptr, nullptr, nullptr};
    const int sourceStrides[4] = {static_cast<int>(picture.bytesPerLine()), 0, 0, 0};
    const int scaled = sws_scale(scaler, source, sourceStrides, 0, picture.height(), frame->data, frame->linesize);
    sws_freeContext(scaler);
    if (scaled <= 0)
        failEncoding("Cannot convert the pictures", scaled);
    return frame;
}

namespace {

std::shared_ptr<const BgraToYuv420> provenConversion(QSize size)
{
    // Never destroyed: a composer may still ask while the process exits.
    static auto* const proven = new ProvenConversions;
    // A band of a caption's rows has a size of its own: bounded all the same.
    constexpr std::size_t kMostSizes = 64;
    runtime::MutexLock lock(proven->mutex);
    auto& verdicts = proven->verdicts;
    const std::pair<int, int> key(size.width(), size.height());
    if (const auto found = verdicts.find(key); found != verdicts.end())
        return found->second;
    std::shared_ptr<const BgraToYuv420> verdict;
    if (auto own = BgraToYuv420::outrunsTheLibraryHere() ? BgraToYuv420::make(size) : std::nullopt) {
        const QImage probe = BgraToYuv420::probe(size);
        if (probe.isNull())
            throw std::bad_alloc();
        const FramePtr expected = swscaleComposed(probe);
        const FramePtr ours = yuvFrame(size);
        own->convert(probe.constBits(), probe.bytesPerLine(), ours->data, ours->linesize);
        if (samePlanes(*expected, *ours))
            verdict = std::make_shared<const BgraToYuv420>(std::move(*own));
    }
    if (verdicts.size() >= kMostSizes)
        verdicts.clear();
    verdicts.emplace(key, verdict);
    return verdict;
}

// The encoder's frame: BT.709 video range, square pixels, none of the source's side data.
void tagForEncoder(AVFrame& frame)
{
    frame.color_primaries = AVCOL_PRI_BT709;
    frame.color_trc = AVCOL_TRC_BT709;
    frame.colorspace = AVCOL_SPC_BT709;
    frame.color_range = AVCOL_RANGE_MPEG;
    frame.sample_aspect_ratio = AVRational{1, 1};
    while (frame.nb_side_data > 0)
        av_frame_remove_side_data(&frame, frame.side_data[0]->type);
}

} // namespace

bool PictureConverter::takesDecoded(const AVFrame& decoded)
{
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(decoded.format));
    if (!descriptor || descriptor->nb_components != 3
        || (descriptor->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_HWACCEL
                                 | AV_PIX_FMT_FLAG_ALPHA | AV_PIX_FMT_FLAG_BAYER | AV_PIX_FMT_FLAG_FLOAT))
        || !sws_isSupportedInput(static_cast<AVPixelFormat>(decoded.format)))
        return false;
    if (decoded.colorspace == AVCOL_SPC_BT709)
        return true;
    return (decoded.colorspace == AVCOL_SPC_UNSPECIFIED || decoded.colorspace == AVCOL_SPC_RESERVED)
        && decoded.height >= 720;
}

FramePtr PictureConverter::convertDecoded(const AVFrame& decoded)
{
    const bool fullRange = isFullRange(decoded);
    if (decoded.format == AV_PIX_FMT_YUV420P && !fullRange && decoded.width == size_.width()
        && decoded.height == size_.height()) {
        FramePtr same(av_frame_clone(&decoded));
        if (!same)
            throw std::bad_alloc();
        tagForEncoder(*same);
        return same;
    }
    if (!yuvScaler_ || yuvWidth_ != decoded.width || yuvHeight_ != decoded.height || yuvFormat_ != decoded.format
        || yuvFullRange_ != fullRange) {
        sws_freeContext(yuvScaler_);
        yuvScaler_ = nullptr;
        yuvScaler_ = encoderScaler(decoded.width, decoded.height, decoded.format, size_,
                                   SWS_BICUBIC | SWS_ACCURATE_RND, fullRange);
        yuvWidth_ = decoded.width;
        yuvHeight_ = decoded.height;
        yuvFormat_ = decoded.format;
        yuvFullRange_ = fullRange;
    }
    FramePtr target = takeFrame();
    if (const int scaled = sws_scale_frame(yuvScaler_, target.get(), &decoded); scaled < 0)
        failEncoding("Cannot convert the pictures", scaled);
    tagForEncoder(*target);
    return target;
}

FramePtr PictureConverter::convert(const QImage& picture)
{
    if (picture.isNull() || picture.format() != frames::kPixelFormat)
        throw ExportError(ExportError::Code::cannotEncode, "A composed picture is not in the frame format");
    if (scalerSource_ != picture.size() || (!scaler_ && !ownConversion_)) {
        sws_freeContext(scaler_);
        scaler_ = nullptr;
        ownConversion_.reset();
        if (picture.size() == size_)
            ownConversion_ = provenConversion(size_);
        if (!ownConversion_)
            scaler_ = encoderScaler(picture.width(), picture.height(), AV_PIX_FMT_BGRA, size_, kComposedFlags, true);
        scalerSource_ = picture.size();
    }
    const auto tag = [](AVFrame& target) {
        target.color_primaries = AVCOL_PRI_BT709;
        target.color_trc = AVCOL_TRC_BT709;
        target.colorspace = AVCOL_SPC_BT709;
        target.color_range = AVCOL_RANGE_MPEG;
    };
    if (ownConversion_) {
        FramePtr target = takeFrame();
        ownConversion_->convert(picture.constBits(), picture.bytesPerLine(), target->data, target->linesize);
        tag(*target);
        return target;
    }
    FramePtr source(av_frame_alloc());
    if (!source)
        throw std::bad_alloc();
    source->format = AV_PIX_FMT_BGRA;
    source->width = picture.width();
    source->height = picture.height();
    source->data[0] = const_cast<std::uint8_t*>(picture.constBits());
    source->linesize[0] = static_cast<int>(picture.bytesPerLine());
    source->buf[0] = av_buffer_create(source->data[0], static_cast<std::size_t>(picture.sizeInBytes()), releaseNothing,
                                      nullptr, AV_BUFFER_FLAG_READONLY);
    if (!source->buf[0])
        throw std::bad_alloc();
    FramePtr target = takeFrame();
    if (const int scaled = sws_scale_frame(scaler_, target.get(), source.get()); scaled < 0)
        failEncoding("Cannot convert the pictures", scaled);
    tag(*target);
    return target;
}

QImage PictureConverter::takeImage()
{
    if (!spareImage_.isNull() && spareImage_.isDetached()) {
        QImage image = std::move(spareImage_);
        spareImage_ = QImage();
        return image;
    }
    // swscale's vector code writes whole blocks past a row's end: rows aligned to 64
    // bytes and a spare row keep that inside the picture's own memory.
    const int stride = FFALIGN(size_.width() * 4, 64);
    const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(size_.height() + 1);
    auto* memory = static_cast<uchar*>(av_malloc(bytes));
    if (!memory)
        throw std::bad_alloc();
    QImage image(memory, size_.width(), size_.height(), stride, frames::kPixelFormat, av_free, memory);
    if (image.isNull()) {
        av_free(memory);
        throw std::bad_alloc();
    }
    return image;
}

QImage PictureConverter::toImage(const AVFrame& encoderFrame)
{
    QImage image = takeImage();
    convertRows(encoderFrame, image, 0, size_.height());
    return image;
}

void PictureConverter::convertRows(const AVFrame& encoderFrame, QImage& image, int top, int rows)
{
    if (encoderFrame.format != AV_PIX_FMT_YUV420P || encoderFrame.width != size_.width()
        || encoderFrame.height != size_.height())
        throw ExportError(ExportError::Code::cannotEncode, "A picture is not in the encoder's format");
    if (!imageScaler_ || imageRows_ != rows) {
        sws_freeContext(imageScaler_);
        imageScaler_ = sws_getContext(size_.width(), rows, AV_PIX_FMT_YUV420P, size_.width(), rows, AV_PIX_FMT_BGRA,
                                      SWS_BICUBIC | SWS_FULL_CHR_H_INT, nullptr, nullptr, nullptr);
        imageRows_ = rows;
        if (!imageScaler_)
            throw ExportError(ExportError::Code::cannotEncode, "Cannot convert the pictures");
        // BT.709 video range in, full-range RGB out: what convert() takes back.
        const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
        sws_setColorspaceDetails(imageScaler_, bt709, 0, bt709, 1, 0, 1 << 16, 1 << 16);
    }
    // `top` is even, so the chroma rows start at a whole row of their own.
    const std::uint8_t* source[4] = {
        encoderFrame.data[0] + static_cast<std::ptrdiff_t>(top) * encoderFrame.linesize[0],
        encoderFrame.data[1] + static_cast<std::ptrdiff_t>(top / 2) * encoderFrame.linesize[1],
        encoderFrame.data[2] + static_cast<std::ptrdiff_t>(top / 2) * encoderFrame.linesize[2], nullptr};
    std::uint8_t* planes[4] = {image.bits() + static_cast<std::ptrdiff_t>(top) * image.bytesPerLine(), nullptr, nullptr,
                               nullptr};
    const int strides[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    if (sws_scale(imageScaler_, source, encoderFrame.linesize, 0, rows, planes, strides) <= 0)
        throw ExportError(ExportError::Code::cannotEncode, "Cannot convert the pictures");
}

void PictureConverter::prepareBand(int rows)
{
    if ((bandScaler_ || bandConversion_) && bandRows_ == rows)
        return;
    sws_freeContext(bandScaler_);
    bandScaler_ = nullptr;
    bandConversion_.reset();
    band_.reset();
    const QSize bandSize(size_.width(), rows);
    // The same conversion as convert()'s, so a band matches the whole picture's rows.
    bandConversion_ = provenConversion(bandSize);
    if (!bandConversion_)
        bandScaler_ = encoderScaler(bandSize.width(), rows, AV_PIX_FMT_BGRA, bandSize, kComposedFlags, true);
    bandRows_ = rows;
    band_.reset(av_frame_alloc());
    if (!band_)
        throw std::bad_alloc();
    band_->format = AV_PIX_FMT_YUV420P;
    band_->width = bandSize.width();
    band_->height = rows;
    if (const int allocated = av_frame_get_buffer(band_.get(), 0); allocated < 0)
        throw std::bad_alloc();
}

namespace {

// The rows of a frame a drawing within `reach` is converted in: the reach and enough
// rows each side to hold every row the way back reads (the changed rows and their
// band's margins, at most 82 rows past the reach), each converted as the whole frame's
// would be. This FFmpeg converts a band's rows exactly as the whole frame's up to its
// edges; 16 rows are kept clear of them all the same, should a build filter across
// rows. Held rows start at a multiple of 16 and come in steps of 128, so that a line
// popping in keeps its scaler.
constexpr int kHeldMargin = 128;
constexpr int kHeldStep = 128;
constexpr int kFilterReach = 16;

} // namespace

FramePtr PictureConverter::drawOver(FramePtr plain, const std::function<void(QImage&)>& draw,
                                    const std::optional<QRect>& reach)
{
    const int height = size_.height();
    int heldTop = 0;
    int heldRows = height;
    if (reach) {
        const QRect inside = reach->intersected(QRect(QPoint(0, 0), size_));
        if (inside.isEmpty())
            return plain;
        heldTop = std::max(0, inside.top() - kHeldMargin) & ~15;
        const int bottom = std::min(height, inside.bottom() + 1 + kHeldMargin);
        heldRows = (bottom - heldTop + kHeldStep - 1) / kHeldStep * kHeldStep;
        if (heldTop + heldRows >= height) {
            // Near the foot: the held rows run to it.
            heldTop = std::max(0, height - heldRows) & ~15;
            heldRows = height - heldTop;
        }
    }
    const bool holdsAll = heldTop == 0 && heldRows == height;
    QImage image = takeImage();
    convertRows(*plain, image, heldTop, heldRows);
    const std::uint8_t* bits = image.constBits();
    const auto stride = static_cast<std::size_t>(image.bytesPerLine());
    const auto rowBytes = static_cast<std::size_t>(size_.width()) * 4;
    const std::size_t heldAt = static_cast<std::size_t>(heldTop) * stride;
    untouched_.resize(stride * static_cast<std::size_t>(heldRows));
    std::memcpy(untouched_.data(), bits + heldAt, untouched_.size());
    draw(image);
    if (image.constBits() != bits || image.size() != size_ || image.format() != frames::kPixelFormat) {
        // The drawing replaced the picture: convert all of it, from the whole frame.
        if (!holdsAll)
            return drawOver(std::move(plain), draw);
        return convert(image);
    }
    const auto rowChanged = [&](int y) {
        const std::size_t at = static_cast<std::size_t>(y) * stride;
        return std::memcmp(bits + at, untouched_.data() + (at - heldAt), rowBytes) != 0;
    };
    const int heldEnd = heldTop + heldRows;
    int top = heldTop;
    while (top < heldEnd && !rowChanged(top))
        ++top;
    if (top == heldEnd) {
        if (image.isDetached())
            spareImage_ = std::move(image);
        return plain;
    }
    int bottom = heldEnd - 1;
    while (bottom > top && !rowChanged(bottom))
        --bottom;

    // Rows [from, to) are replaced: whole chroma rows. They are converted inside a
    // wider band, so the chroma filter sees the picture's own rows past their edges
    // (bicubic at 2:1 reaches 4 rows each way), and the band's height is rounded up so
    // that a caption moving a little keeps its scaler.
    constexpr int kMargin = 16;
    constexpr int kBandStep = 64;
    const int from = top & ~1;
    const int to = std::min(height, (bottom + 2) & ~1);
    int bandTop = std::max(0, from - kMargin);
    int rows = std::min(height, to + kMargin) - bandTop;
    rows = std::min(height, (rows + kBandStep - 1) / kBandStep * kBandStep);
    bandTop = std::min(bandTop, height - rows);
    rows += rows & 1;
    bandTop &= ~1;
    rows = std::min(rows, height - bandTop);

    // Rows converted too near a held edge inside the frame would differ from the whole
    // frame's: converted whole instead (a reach this far off its drawing is not met).
    if ((bandTop < heldTop + kFilterReach && heldTop > 0) || (bandTop + rows > heldEnd - kFilterReach && heldEnd < height)) {
        if (image.isDetached())
            spareImage_ = std::move(image);
        return drawOver(std::move(plain), draw);
    }
    prepareBand(rows);
    const std::uint8_t* bandRows = bits + static_cast<std::size_t>(bandTop) * stride;
    if (bandConversion_) {
        bandConversion_->convert(bandRows, static_cast<std::ptrdiff_t>(stride), band_->data, band_->linesize);
    } else {
        const std::uint8_t* source[4] = {bandRows, nullptr, nullptr, nullptr};
        const int sourceStrides[4] = {static_cast<int>(stride), 0, 0, 0};
        if (const int scaled = sws_scale(bandScaler_, source, sourceStrides, 0, rows, band_->data, band_->linesize);
            scaled <= 0)
            failEncoding("Cannot convert the pictures", scaled);
    }
    if (image.isDetached())
        spareImage_ = std::move(image);

    // The decoded picture may be the decoder's own, shared with the readers' caches.
    if (const int writable = av_frame_make_writable(plain.get()); writable < 0)
        throw std::bad_alloc();
    for (int plane = 0; plane < 3; ++plane) {
        const int shift = plane == 0 ? 0 : 1;
        const int width = plane == 0 ? size_.width() : (size_.width() + 1) >> 1;
        for (int y = from >> shift; y < to >> shift; ++y) {
            std::memcpy(plain->data[plane] + static_cast<std::ptrdiff_t>(y) * plain->linesize[plane],
                        band_->data[plane] + static_cast<std::ptrdiff_t>(y - (bandTop >> shift)) * band_->linesize[plane],
                        static_cast<std::size_t>(width));
        }
    }
    return plain;
}

struct MovieWriter::State {
    MovieSettings settings;
    AVFormatContext* format = nullptr;
    // Before the video encoder, so that it ends after the encoder is freed.
    std::optional<media::HevcEncoderUse> hevcUse;
    std::unique_ptr<AVCodecContext, CodecDeleter> video;
    // x265's threads, held on the cores this writer may use (media::EncoderCores).
    std::optional<media::EncoderCores> encoderCores;
    std::unique_ptr<AVCodecContext, CodecDeleter> audio;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    std::unique_ptr<AVPacket, PacketDeleter> packet;
    std::vector<float> pendingAudio; // interleaved, less than one encoder frame
    std::int64_t audioPts = 0;
    // Durations of frames still inside the encoder, by presentation time.
    std::map<std::int64_t, std::int64_t> durations;
    bool headerWritten = false;
    bool finished = false;
    // A fragmented movie's length on disk up to its last whole fragment (the header's
    // while there is none), read after every write that reached the file; -1 before the
    // header and for a movie in one piece.
    std::int64_t wholeBytes = -1;

    // Every packet write flushes a fragmented movie (AVFMT_FLAG_FLUSH_PACKETS), and the
    // muxer hands the file whole fragments only: after a write that did not fail, all the
    // file holds is whole.
    void noteWholeBytes()
    {
        if (settings.fragmentSeconds > 0 && format->pb && format->pb->error == 0)
            wholeBytes = avio_tell(format->pb);
    }

    ~State()
    {
        if (format) {
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    void openVideo()
    {
        const AVCodec* encoder = avcodec_find_encoder_by_name(videoEncoderName(settings.preset));
        if (!encoder)
            throw ExportError(ExportError::Code::cannotEncode, "The video encoder is not available");
        video.reset(avcodec_alloc_context3(encoder));
        if (!video)
            throw std::bad_alloc();
        AVCodecContext* c = video.get();
        c->width = settings.size.width();
        c->height = settings.size.height();
        c->pix_fmt = encoderPixelFormat(encoder, settings.pixelFormat);
        AVRational base{1, 30};
        av_reduce(&base.num, &base.den, settings.frameDurationValue, settings.frameDurationTimescale, INT32_MAX);
        c->time_base = settings.timescale > 0 ? AVRational{1, settings.timescale} : base;
        c->framerate = AVRational{base.den, base.num};
        const double keyFrames = settings.keyFrameSeconds > 0 ? settings.keyFrameSeconds : encoder::keyFrameIntervalSeconds;
        c->gop_size = std::max(1, static_cast<int>(std::lround(keyFrames * av_q2d(c->framerate))));
        c->color_primaries = AVCOL_PRI_BT709;
        c->color_trc = AVCOL_TRC_BT709;
        c->colorspace = AVCOL_SPC_BT709;
        c->color_range = settings.fullRange ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
        c->sample_aspect_ratio = AVRational{1, 1};
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary* options = nullptr;
        const std::string preset = settings.encoderPreset.empty() ? std::string(encoder::preset) : settings.encoderPreset;
        av_dict_set(&options, "preset", preset.c_str(), 0);
        if (settings.preset == ExportPreset::hevcHighestQuality) {
            av_dict_set(&options, "crf", std::to_string(settings.crf >= 0 ? settings.crf : encoder::hevcCrf).c_str(), 0);
            std::string params = settings.inShowingOrder ? "log-level=error:bframes=0" : "log-level=error";
            encoderCores.emplace();
            hevcUse.emplace();
            if (const std::string pools = encoderCores->pools(); !pools.empty())
                params += ":" + pools;
            av_dict_set(&options, "x265-params", params.c_str(), 0);
            c->codec_tag = MKTAG('h', 'v', 'c', '1');
        } else {
            av_dict_set(&options, "crf", std::to_string(settings.crf >= 0 ? settings.crf : encoder::h264Crf).c_str(), 0);
            av_dict_set(&options, "profile", std::string(encoder::h264Profile).c_str(), 0);
            if (settings.inShowingOrder)
                c->max_b_frames = 0;
        }
        const int opened = avcodec_open2(c, encoder, &options);
        av_dict_free(&options);
        if (opened < 0)
            failEncoding("Cannot open the video encoder", opened);
        videoStream = avformat_new_stream(format, nullptr);
        if (!videoStream)
            throw std::bad_alloc();
        videoStream->time_base = c->time_base;
        videoStream->avg_frame_rate = c->framerate;
        if (const int copied = avcodec_parameters_from_context(videoStream->codecpar, c); copied < 0)
            failEncoding("Cannot describe the video", copied);
        if (!settings.transform.isIdentity()) {
            auto* matrix = reinterpret_cast<std::int32_t*>(
                av_stream_new_side_data(videoStream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(std::int32_t)));
            if (!matrix)
                throw std::bad_alloc();
            writeDisplayMatrix(settings.transform, matrix);
        }
    }

    void openAudio()
    {
        const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!encoder)
            throw ExportError(ExportError::Code::cannotEncode, "The audio encoder is not available");
        audio.reset(avcodec_alloc_context3(encoder));
        if (!audio)
            throw std::bad_alloc();
        AVCodecContext* c = audio.get();
        c->sample_fmt = AV_SAMPLE_FMT_FLTP;
        c->sample_rate = settings.sampleRate;
        av_channel_layout_default(&c->ch_layout, settings.channels);
        c->bit_rate = encoder::audioBitRate;
        c->time_base = AVRational{1, settings.sampleRate};
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (const int opened = avcodec_open2(c, encoder, nullptr); opened < 0)
            failEncoding("Cannot open the audio encoder", opened);
        audioStream = avformat_new_stream(format, nullptr);
        if (!audioStream)
            throw std::bad_alloc();
        audioStream->time_base = c->time_base;
        if (const int copied = avcodec_parameters_from_context(audioStream->codecpar, c); copied < 0)
            failEncoding("Cannot describe the audio", copied);
    }

    void open()
    {
        media::prepareFFmpeg();
        const char* container = settings.fileType == OutputFileType::quickTimeMovie ? "mov" : "mp4";
        const std::string url = "file:" + settings.path;
        if (const int made = avformat_alloc_output_context2(&format, nullptr, container, url.c_str()); made < 0)
            failEncoding("Cannot make the movie", made);
        format->interrupt_callback.callback = interrupted;
        format->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(settings.stop);
        openVideo();
        if (settings.audio)
            openAudio();
        if (settings.ownerOnly)
            makeOwnerOnlyFile(settings.path);
        AVDictionary* ioOptions = nullptr;
        av_dict_set(&ioOptions, "protocol_whitelist", "file", 0);
        const int opened = avio_open2(&format->pb, url.c_str(), AVIO_FLAG_WRITE, &format->interrupt_callback, &ioOptions);
        av_dict_free(&ioOptions);
        if (opened < 0)
            failWriting("Cannot create the movie file", opened);
        AVDictionary* muxOptions = nullptr;
        av_dict_set(&muxOptions, "protocol_whitelist", "file", 0);
        if (settings.fragmentSeconds > 0) {
            av_dict_set(&muxOptions, "movflags", "+empty_moov+default_base_moof", 0);
            av_dict_set_int(&muxOptions, "frag_duration", static_cast<std::int64_t>(settings.fragmentSeconds * 1e6), 0);
            // Each fragment reaches the file as it is written, not when a buffer fills, and
            // pictures wait at most a second for sound that is late.
            format->flags |= AVFMT_FLAG_FLUSH_PACKETS;
            format->max_interleave_delta = 1'000'000;
        } else if (settings.fastStart) {
            av_dict_set(&muxOptions, "movflags", "+faststart", 0);
        }
        const int written = avformat_write_header(format, &muxOptions);
        av_dict_free(&muxOptions);
        if (written < 0)
            failWriting("Cannot write the movie", written);
        headerWritten = true;
        if (settings.fragmentSeconds > 0) {
            avio_flush(format->pb);
            if (format->pb->error < 0)
                failWriting("Cannot write the movie", format->pb->error);
            noteWholeBytes();
        }
        packet.reset(av_packet_alloc());
        if (!packet)
            throw std::bad_alloc();
    }

    // Sends a frame (null drains) and writes what the encoder has ready.
    void encode(AVCodecContext* codec, AVStream* stream, const AVFrame* frame)
    {
        const int sent = avcodec_send_frame(codec, frame);
        if (sent < 0 && !(frame == nullptr && sent == AVERROR_EOF))
            failEncoding("Cannot encode", sent);
        if (encoderCores && codec == video.get())
            encoderCores->hold();
        for (;;) {
            const int received = avcodec_receive_packet(codec, packet.get());
            if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
                return;
            if (received < 0)
                failEncoding("Cannot encode", received);
            if (codec == video.get() && !durations.empty()) {
                if (const auto found = durations.find(packet->pts); found != durations.end()) {
                    packet->duration = found->second;
                    durations.erase(found);
                }
            }
            av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (const int written = av_interleaved_write_frame(format, packet.get()); written < 0)
                failWriting("Cannot write the movie", written);
            noteWholeBytes();
        }
    }

    void encodeAudio(const float* interleaved, int frames)
    {
        AVCodecContext* c = audio.get();
        FramePtr frame(av_frame_alloc());
        if (!frame)
            throw std::bad_alloc();
        frame->format = c->sample_fmt;
        frame->sample_rate = c->sample_rate;
        frame->nb_samples = frames;
        if (av_channel_layout_copy(&frame->ch_layout, &c->ch_layout) < 0 || av_frame_get_buffer(frame.get(), 0) < 0)
            throw std::bad_alloc();
        const int channels = settings.channels;
        for (int ch = 0; ch < channels; ++ch) {
            auto* plane = reinterpret_cast<float*>(frame->data[ch]);
            for (int i = 0; i < frames; ++i)
                plane[i] = interleaved[i * channels + ch];
        }
        frame->pts = audioPts;
        audioPts += frames;
        encode(c, audioStream, frame.get());
    }
};

int MovieWriter::pixelFormat() const { return state_->video->pix_fmt; }

bool MovieWriter::canEncode(ExportPreset preset)
{
    return avcodec_find_encoder_by_name(videoEncoderName(preset)) && avcodec_find_encoder(AV_CODEC_ID_AAC);
}

MovieWriter::MovieWriter(const MovieSettings& settings) : state_(std::make_unique<State>())
{
    state_->settings = settings;
    state_->open();
}

MovieWriter::~MovieWriter() = default;

void MovieWriter::writeVideo(FramePtr frame, std::int64_t index, std::int64_t duration)
{
    frame->pts = index;
    if (duration > 0)
        state_->durations[index] = duration;
    // Let the encoder choose frame types.
    frame->pict_type = AV_PICTURE_TYPE_NONE;
    state_->encode(state_->video.get(), state_->videoStream, frame.get());
}

void MovieWriter::writeAudio(const float* samples, int frames)
{
    if (!state_->audio || frames <= 0)
        return;
    const int channels = state_->settings.channels;
    const int frameSize = state_->audio->frame_size > 0 ? state_->audio->frame_size : 1024;
    auto& pending = state_->pendingAudio;
    pending.insert(pending.end(), samples, samples + static_cast<std::ptrdiff_t>(frames) * channels);
    const std::size_t whole = pending.size() / static_cast<std::size_t>(frameSize * channels);
    for (std::size_t i = 0; i < whole; ++i)
        state_->encodeAudio(pending.data() + i * static_cast<std::size_t>(frameSize * channels), frameSize);
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(whole * static_cast<std::size_t>(frameSize * channels)));
}

std::optional<double> MovieWriter::keepWholeFragments()
{
    State& s = *state_;
    if (s.wholeBytes < 0 || s.finished || !s.format)
        return std::nullopt;
    // What the muxer and the file's buffer still hold would not fit: the file is closed
    // (its last bytes may fail to go) and cut back to where its whole fragments end.
    if (s.format->pb)
        avio_closep(&s.format->pb);
    s.finished = true;
    if (::truncate(s.settings.path.c_str(), static_cast<off_t>(s.wholeBytes)) != 0)
        return std::nullopt;
    try {
        const auto kept = media::InputFile::open(QUrl::fromLocalFile(QString::fromStdString(s.settings.path)), nullptr);
        const AVFormatContext* read = kept->format();
        for (unsigned index = 0; index < read->nb_streams; ++index) {
            const AVStream* stream = read->streams[index];
            if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO || stream->duration == AV_NOPTS_VALUE)
                continue;
            const double seconds = static_cast<double>(stream->duration) * av_q2d(stream->time_base);
            if (seconds > 0)
                return seconds;
        }
    } catch (const std::exception&) {
        // A file that does not read back keeps nothing.
    }
    return std::nullopt;
}

void MovieWriter::finish()
{
    State& s = *state_;
    s.encode(s.video.get(), s.videoStream, nullptr);
    if (s.audio) {
        const int channels = s.settings.channels;
        if (!s.pendingAudio.empty()) {
            // The last, short frame; the encoder takes it when it allows one, else padded.
            const int left = static_cast<int>(s.pendingAudio.size()) / channels;
            const bool small = s.audio->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME;
            const int frameSize = s.audio->frame_size > 0 ? s.audio->frame_size : left;
            if (!small)
                s.pendingAudio.resize(static_cast<std::size_t>(frameSize * channels), 0.0f);
            s.encodeAudio(s.pendingAudio.data(), small ? left : frameSize);
            s.pendingAudio.clear();
        }
        s.encode(s.audio.get(), s.audioStream, nullptr);
    }
    if (const int written = av_write_trailer(s.format); written < 0)
        failWriting("Cannot finish the movie", written);
    if (const int closed = avio_closep(&s.format->pb); closed < 0)
        failWriting("Cannot finish the movie", closed);
    s.finished = true;
}

} // namespace mediaexport::detail
