/*
 * Makes the file in stages. make first probes the source and its duration and gives up on no
 * audio, an unreadable file or a length out of range. It then copies the track if canCopy expects
 * it to fit, and otherwise encodes at the rate encoderBitRate picks. Estimates only choose the
 * way: fits measures the finished file before a kind is returned.
 */
#include "DAVuvuvoziz/uploads/AudioTrackFile.h"

#include "platform/audiotrack/AudioTrackFiles.h"
#include "platform/media/Asset.h"
#include "platform/runtime/Executor.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace DAVuvuvoziz {

namespace {

bool fits(const QString& path, std::int64_t maxBytes)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() >= 1 && info.size() <= maxBytes;
}

} // namespace

QString toRaw(AudioTrackFile::Kind kind)
{
    return kind == AudioTrackFile::Kind::copied ? QStringLiteral("copied") : QStringLiteral("encoded");
}

std::optional<AudioTrackFile::Kind> audioTrackKindFromRaw(const QString& raw)
{
    if (raw == u"copied")
        return AudioTrackFile::Kind::copied;
    if (raw == u"encoded")
        return AudioTrackFile::Kind::encoded;
    return std::nullopt;
}

int AudioTrackFile::encoderBitRate(double durationSeconds, std::int64_t maxBytes)
{
    // For 10 MiB the budget is 9175040 bytes: 2700 s at 32000 bit/s needs 10800000, too much,
    // while 24000 needs 8100000 and fits.
    const double budget = static_cast<double>(maxBytes) * 7 * 0.125;
    for (const int rate : {64000, 56000, 48000, 40000, 32000, 24000})
        if (durationSeconds * rate * 0.125 <= budget)
            return rate;
    return lowestBitRate;
}

AudioTrackFile AudioTrackFile::forTakes(std::int64_t maxBytes)
{
    const double budget = static_cast<double>(maxBytes) * 7 * 0.125;
    const auto longest = static_cast<std::int64_t>(std::floor(budget / (lowestBitRate * 0.125)));
    // make takes the extra second off again. For 10 MiB, 9175040 / 2000 gives 4587 whole seconds,
    // so maxSeconds is 4588; 4587.0 s passes and 4587.5 s doesn't.
    return {.maxBytes = maxBytes, .maxSeconds = longest + 1};
}

bool AudioTrackFile::canCopy(bool isAAC, std::int64_t estimatedBitRate, double durationSeconds, std::int64_t maxBytes)
{
    return isAAC && durationSeconds * static_cast<double>(estimatedBitRate) * 0.125 <= static_cast<double>(maxBytes);
}

runtime::Task<std::optional<AudioTrackFile::Kind>> AudioTrackFile::make(QUrl source, QUrl destination) const
{
    const AudioTrackFile limits = *this;
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    const QString sourcePath = source.toLocalFile();
    const QString destinationPath = destination.toLocalFile();

    audiotrack::AudioTrackInfo info;
    double duration = 0;
    try {
        info = audiotrack::probe(sourcePath);
        if (!info.hasAudio)
            co_return std::nullopt;
        const auto length = co_await media::Asset::make(source)->loadDuration();
        // NAN fails the isfinite check below, so an indefinite length ends as nullopt.
        duration = length.isNumeric() ? length.seconds() : NAN;
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
    if (!std::isfinite(duration) || duration <= 0 || duration > static_cast<double>(limits.maxSeconds - 1))
        co_return std::nullopt;

    QFile::remove(destinationPath);
    if (canCopy(info.isAAC, info.estimatedBitRate, duration, limits.maxBytes) &&
        audiotrack::copyTrack(sourcePath, destinationPath) && fits(destinationPath, limits.maxBytes))
        co_return Kind::copied;
    // Clears away a copy that failed or came out too large before the encoder writes to the same
    // path.
    QFile::remove(destinationPath);

    const int bitRate = encoderBitRate(duration, limits.maxBytes);
    // Cancellation is asked for again afterwards, as it may come too late for encode to notice.
    if (audiotrack::encode(sourcePath, destinationPath, bitRate, [] { return runtime::isCancelled(); }) &&
        !runtime::isCancelled() && fits(destinationPath, limits.maxBytes))
        co_return Kind::encoded;
    QFile::remove(destinationPath);
    co_return std::nullopt;
}

} // namespace DAVuvuvoziz
