/*
 * Samples a video in one forward pass: the run checks the duration, clears its folder, writes the
 * audio, then builds one sorted list of times and walks it with a single reader. Strip squares
 * gather in memory and are written at the end, while each JPEG goes to disk as its time comes up.
 * Scaler makes the small luma squares and lanczos the larger pictures; Orientation turns both the
 * same way. The run works on its own copy of the rules and keeps no state in the sampler.
 */
#include "PelloraCore/footage/ReferenceSampler.h"

#include "DAVuvuvoziz/uploads/AudioTrackFile.h"
#include "PelloraCore/footage/FrameSampler.h"
#include "platform/media/Asset.h"
#include "platform/media/MediaError.h"
#include "platform/media/VideoTrackReader.h"
#include "platform/runtime/Executor.h"

#include <algorithm>
#include <cmath>

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTransform>

#include <sys/stat.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
#include <libswscale/swscale.h>
}

namespace PelloraCore {

namespace {

using Failure = ReferenceSamplingFailure;

bool writeAtomically(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and renames it on commit, so a failed or short write
    // leaves whatever stood at the path before.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return file.write(bytes) == bytes.size() && file.commit();
}

int rounded(double value)
{
    return static_cast<int>(std::lround(value));
}

// One swscale context reused for every picture of a run; freed with the run.
class Scaler {
public:
    Scaler() = default;
    // context_ is an owning raw pointer; a copied Scaler would free it twice.
    Scaler(const Scaler&) = delete;
    Scaler& operator=(const Scaler&) = delete;
    ~Scaler() { sws_freeContext(context_); }

    // The frame's full-range luma, the whole picture squeezed into side × side bytes
    // with the area filter (limited-range sources expanded).
    QByteArray luma(const AVFrame& frame, int side)
    {
        // The context is kept while size and format stay the same. When they change the old one is
        // freed and replaced, so the result must overwrite the stored pointer.
        context_ = sws_getCachedContext(context_, frame.width, frame.height, static_cast<AVPixelFormat>(frame.format),
                                        side, side, AV_PIX_FMT_GRAY8, SWS_AREA, nullptr, nullptr, nullptr);
        if (!context_)
            throw Failure::unreadable();
        int* inverse = nullptr;
        int* table = nullptr;
        int sourceFull = 0, destinationFull = 0, brightness = 0, contrast = 0, saturation = 0;
        if (sws_getColorspaceDetails(context_, &inverse, &sourceFull, &table, &destinationFull, &brightness, &contrast,
                                     &saturation) >= 0) {
            // The frame's own range flag can mark the source as full range where the context does
            // not; the 1 in the next call asks for full-range output.
            sourceFull = sourceFull || frame.color_range == AVCOL_RANGE_JPEG;
            sws_setColorspaceDetails(context_, inverse, sourceFull, table, 1, brightness, contrast, saturation);
        }
        QByteArray square(side * side, '\0');
        std::uint8_t* destination[4] = {reinterpret_cast<std::uint8_t*>(square.data()), nullptr, nullptr, nullptr};
        const int strides[4] = {side, 0, 0, 0};
        // sws_scale returns the number of rows written; fewer than `side` would leave part of the
        // square zero.
        if (sws_scale(context_, frame.data, frame.linesize, 0, frame.height, destination, strides) != side)
            throw Failure::unreadable();
        return square;
    }

private:
    SwsContext* context_ = nullptr;
};

// The picture at `size` with the Lanczos filter.
QImage lanczos(const QImage& picture, QSize size)
{
    // On little-endian machines this Qt format lies in memory as B, G, R, A, which is what
    // AV_PIX_FMT_BGRA expects.
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage scaled(size, QImage::Format_ARGB32_Premultiplied);
    if (source.isNull() || scaled.isNull())
        throw Failure::unreadable();
    SwsContext* context = sws_getContext(source.width(), source.height(), AV_PIX_FMT_BGRA, size.width(), size.height(),
                                         AV_PIX_FMT_BGRA, SWS_LANCZOS, nullptr, nullptr, nullptr);
    if (!context)
        throw Failure::unreadable();
    const std::uint8_t* from[4] = {source.constBits(), nullptr, nullptr, nullptr};
    const int fromStrides[4] = {static_cast<int>(source.bytesPerLine()), 0, 0, 0};
    std::uint8_t* to[4] = {scaled.bits(), nullptr, nullptr, nullptr};
    const int toStrides[4] = {static_cast<int>(scaled.bytesPerLine()), 0, 0, 0};
    const int rows = sws_scale(context, from, fromStrides, 0, source.height(), to, toStrides);
    // Freed before the row check, so the throw below does not leak it.
    sws_freeContext(context);
    if (rows != size.height())
        throw Failure::unreadable();
    return scaled;
}

// Counting from zero in `step` while strictly before `end`.
std::vector<media::MediaTime> timesBefore(const media::MediaTime& end, std::int64_t numerator, std::int32_t timescale)
{
    std::vector<media::MediaTime> times;
    // Each time is computed from k and not by adding steps, so no rounding error builds up. An end
    // of 1.25 s with numerator 500 and timescale 1000 gives 0, 500 and 1000 ms; an end of exactly
    // 1 s gives only 0 and 500. The numerator must be positive, or the loop does not reach a
    // positive end.
    for (std::int64_t k = 0;; ++k) {
        const media::MediaTime time(k * numerator, timescale);
        if (!(time < end))
            break;
        times.push_back(time);
    }
    return times;
}

enum class SampleKind { strip, frame, poster };

struct SampleTime {
    media::MediaTime time;
    SampleKind kind;
    std::int64_t milliseconds = 0; // frames
};

} // namespace

const ReferenceSampler::Rules ReferenceSampler::Rules::standard{};

QUrl ReferenceSamples::frameURL(std::int64_t milliseconds) const
{
    return QUrl::fromLocalFile(folder.toLocalFile() + QStringLiteral("/frames/") + QString::number(milliseconds) +
                               QStringLiteral(".jpg"));
}

ReferenceSampler::Orientation ReferenceSampler::Orientation::of(const media::AffineTransform& transform)
{
    const auto whole = [](double term) {
        // Terms far outside ±1 read as no known orientation either way.
        return std::isfinite(term) && std::abs(term) < 1e6 ? rounded(term) : 2;
    };
    return {whole(transform.a), whole(transform.b), whole(transform.c), whole(transform.d)};
}

int ReferenceSampler::Orientation::imageOrientation() const
{
    struct Row {
        Orientation terms;
        int orientation;
    };
    // Terms stand in the order a, b, c, d, with x' = a·x + c·y and y' = b·x + d·y, y pointing
    // down. {0, 1, -1, 0} is therefore a quarter turn clockwise.
    static const Row rows[] = {{{1, 0, 0, 1}, 1},  {{-1, 0, 0, 1}, 2}, {{-1, 0, 0, -1}, 3}, {{1, 0, 0, -1}, 4},
                               {{0, 1, 1, 0}, 5},  {{0, 1, -1, 0}, 6}, {{0, -1, -1, 0}, 7}, {{0, -1, 1, 0}, 8}};
    for (const auto& row : rows)
        if (row.terms == *this)
            return row.orientation;
    return 1;
}

QImage ReferenceSampler::Orientation::upright(const QImage& stored) const
{
    if (imageOrientation() == 1)
        return stored;
    // The display transform on pixel positions; QImage moves the result to the origin.
    return stored.transformed(QTransform(a, b, c, d, 0, 0));
}

QByteArray ReferenceSampler::Orientation::upright(const QByteArray& square, int side) const
{
    if (imageOrientation() == 1)
        return square;
    // After the early return one of a and c is ±1 and the other 0, and likewise for b and d, so
    // the two choices below are complete. A negative term becomes last - x or last - y, which
    // keeps positions within 0..last. For orientation 6 and side 32, stored (5, 2) goes to (29,
    // 5).
    const int last = side - 1;
    QByteArray turned(square.size(), '\0');
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int toX = a == 1 ? x : a == -1 ? last - x : c == 1 ? y : last - y;
            const int toY = b == 1 ? x : b == -1 ? last - x : d == 1 ? y : last - y;
            turned[toY * side + toX] = square[y * side + x];
        }
    }
    return turned;
}

runtime::Task<ReferenceSamples> ReferenceSampler::sample(QUrl video, QUrl folder) const
{
    return sampleWith(rules, std::move(video), std::move(folder));
}

runtime::Task<ReferenceSamples> ReferenceSampler::sampleWith(Rules rules, QUrl video, QUrl folderURL)
{
    co_await runtime::resumeOn(runtime::threadPoolExecutor());

    const auto asset = media::Asset::make(video);
    media::MediaTime duration;
    media::AssetTrackPtr track;
    // Load errors end in the same failure as an unusable duration or a missing track; only
    // cancellation passes through as it is.
    bool loaded = true;
    try {
        duration = co_await asset->loadDuration();
        const auto tracks = co_await asset->loadTracks(media::MediaType::video);
        if (!tracks.empty())
            track = tracks.front();
    } catch (const runtime::CancellationError&) {
        throw;
    } catch (...) {
        loaded = false;
    }
    if (!loaded || !duration.isNumeric() || !std::isfinite(duration.seconds()) || !track)
        throw Failure::unreadable();
    const Orientation orientation = Orientation::of(track->preferredTransform);
    const double seconds = duration.seconds();
    // Both limits are inclusive: under the standard rules exactly 1 s and exactly 180 s pass. A
    // refusal here comes before the folder is touched, so its old content stays.
    if (seconds > rules.longestSeconds)
        throw Failure::tooLong(seconds);
    if (seconds < rules.shortestSeconds)
        throw Failure::tooShort(seconds);

    const QString folder = folderURL.toLocalFile();
    // Old samples must go first: a shorter video writes fewer frames, and those of a longer one
    // would remain beside them.
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder + QStringLiteral("/frames")))
        throw Failure::unreadable();
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    ::chmod(QFile::encodeName(folder + QStringLiteral("/frames")).constData(), 0700);

    bool hasAudio = false;
    try {
        // An error while listing the audio tracks ends as noAudio, just like a video that has
        // none.
        hasAudio = !(co_await asset->loadTracks(media::MediaType::audio)).empty();
    } catch (const runtime::CancellationError&) {
        throw;
    } catch (...) {
    }
    if (!hasAudio)
        throw Failure::noAudio();
    const QUrl audio = QUrl::fromLocalFile(folder + QStringLiteral("/audio.m4a"));
    const auto written = co_await DAVuvuvoziz::AudioTrackFile{.maxBytes = audioBytes, .maxSeconds = audioSeconds}.make(
        video, audio);
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    // Checked before the result, so a cancelled run ends as cancellation and not as unreadable.
    runtime::checkCancellation();
    if (!written)
        throw Failure::unreadable();

    // Every sample time, in time order: each decoded picture serves all the times it covers.
    std::vector<SampleTime> times;
    for (const auto& time : timesBefore(duration, 1, static_cast<std::int32_t>(rules.stripFPS)))
        times.push_back({time, SampleKind::strip});
    std::vector<std::int64_t> frameTimesMs;
    for (const auto& time : timesBefore(duration, rules.frameEveryMs, 1000)) {
        times.push_back({time, SampleKind::frame, time.value()});
        frameTimesMs.push_back(time.value());
    }
    // A tenth of the duration, at most 1 s: a 4 s video gives 0.4 s, a 30 s video gives 1 s.
    times.push_back({media::MediaTime::fromSeconds(std::min(1.0, seconds / 10)), SampleKind::poster});
    // The reader is walked forward and the strip needs its squares in time order. Times of
    // different scales can be equal, such as 5/10 and 500/1000; the stable sort then keeps the
    // strip entry before the frame.
    std::stable_sort(times.begin(), times.end(), [](const auto& x, const auto& y) { return x.time < y.time; });

    const int side = static_cast<int>(rules.stripSide);
    QByteArray strip;
    // An upper bound, since the list also holds the frame and poster times.
    strip.reserve(static_cast<qsizetype>(times.size()) * side * side);
    Scaler scaler;
    std::optional<media::MediaTime> squareOf; // the picture the last square was made from
    QByteArray square;
    const auto writeJPEG = [&](const QImage& stored, bool isPoster, const QString& path) {
        const QImage shown = orientation.upright(stored);
        const double w = shown.width(), h = shown.height();
        // The factor is taken from the turned picture. An upright 1080 × 1920 gives a frame of 512
        // × 910 and a poster of 360 × 640; smaller pictures are scaled up. The minimum of 1 below
        // keeps a very flat picture from rounding to no pixels.
        const double factor = isPoster ? double(rules.posterLongSide) / std::max(w, h) : double(rules.frameWidth) / w;
        const QSize size(std::max(1, rounded(w * factor)), std::max(1, rounded(h * factor)));
        const auto jpeg = FrameSampler::encodeJPEG(lanczos(shown, size), rules.maximumJPEGBytes);
        if (!jpeg || !writeAtomically(path, *jpeg))
            throw Failure::unreadable();
    };

    try {
        media::VideoTrackReader reader(*track);
        for (const auto& sample : times) {
            runtime::checkCancellation();
            const auto form = sample.kind == SampleKind::strip ? media::PictureForm::decoded : media::PictureForm::image;
            const auto frame = reader.frameAt(sample.time, form);
            if (!frame || !frame->decoded)
                throw Failure::unreadable();
            switch (sample.kind) {
            case SampleKind::strip:
                // One picture can cover several strip times: at 5 pictures a second each lasts 200
                // ms, so 0 and 0.1 s share a square. It is made once but appended for each time,
                // because a square's place in the strip is what tells its time.
                if (squareOf != frame->presentationTime) {
                    square = orientation.upright(scaler.luma(*frame->decoded, side), side);
                    squareOf = frame->presentationTime;
                }
                strip.append(square);
                break;
            case SampleKind::frame:
                writeJPEG(frame->image, false,
                          folder + QStringLiteral("/frames/") + QString::number(sample.milliseconds) + QStringLiteral(".jpg"));
                break;
            case SampleKind::poster:
                writeJPEG(frame->image, true, folder + QStringLiteral("/poster.jpg"));
                break;
            }
        }
    } catch (const runtime::CancellationError&) {
        throw;
    } catch (const Failure&) {
        throw;
    } catch (...) {
        throw Failure::unreadable();
    }

    // Written only after the whole walk, so a run that stops earlier leaves no strip.raw.
    if (!writeAtomically(folder + QStringLiteral("/strip.raw"), strip))
        throw Failure::unreadable();
    co_return ReferenceSamples{seconds,
                               audio,
                               QUrl::fromLocalFile(folder + QStringLiteral("/strip.raw")),
                               QUrl::fromLocalFile(folder + QStringLiteral("/poster.jpg")),
                               std::move(frameTimesMs),
                               folderURL};
}

} // namespace PelloraCore
