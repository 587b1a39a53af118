#include "PelloraCore/footage/WorkingCopy.h"

#include "DAVuvuvoziz/MediaTypes.h"
#include "platform/media/MediaError.h"
#include "platform/media/PictureCheck.h"
#include "platform/mediaexport/WorkingCopyTranscoder.h"
#include "platform/runtime/FreedMemory.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <system_error>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace PelloraCore::WorkingCopy {

namespace {

constexpr double kShortSide = 720;

int evenSide(double side)
{
    return std::max(2, 2 * static_cast<int>(std::round(side / 2)));
}

// The take's media cannot be read. Only while its file is still there to read, though: a
// file gone or shut off in the middle (a drive unplugged) is no damage of the take.
[[noreturn]] void throwUnreadable(const QString& source, const media::MediaError& error)
{
    const QFileInfo file(source);
    if (file.isFile() && file.isReadable())
        throw DAVuvuvoziz::UnreadableTake(error.what());
    throw error;
}

DAVuvuvoziz::PreparedUpload makeNow(const QString& source, const QString& folder,
                                    const std::function<void(double)>& progress, const std::atomic<bool>* stop)
{
    std::optional<mediaexport::TakeVideoFacts> facts;
    try {
        facts = mediaexport::inspectTakeVideo(source, stop);
    } catch (const media::MediaError& error) {
        throwUnreadable(source, error);
    }
    if (!facts)
        throw DAVuvuvoziz::UnreadableTake("no video track");
    const Plan chosen = plan(facts->width, facts->height, facts->frameRate, static_cast<double>(facts->dataRate));
    if (chosen.keepsSource) {
        // Sent as it is only once its pictures have been read through: the header alone
        // says nothing of what follows it, nor do pictures sampled here and there.
        try {
            media::checkTakePictures(QUrl::fromLocalFile(source), stop);
        } catch (const media::MediaError& error) {
            throwUnreadable(source, error);
        }
        const QFileInfo file(source);
        return {file.fileName(), DAVuvuvoziz::mimeTypeForExtension(file.suffix())};
    }

    const QString destination = QDir(folder).filePath(QStringLiteral("working.mp4"));
    const QString partial = QDir(folder).filePath(QStringLiteral("working-partial.mp4"));
    QFile::remove(partial);
    try {
        mediaexport::writeWorkingCopy({.source = source,
                                       .destination = partial,
                                       .width = chosen.width,
                                       .height = chosen.height,
                                       .bitRate = chosen.bitRate,
                                       .frameRate = chosen.frameRate},
                                      progress, stop);
    } catch (const mediaexport::WorkingCopyFailure& failure) {
        QFile::remove(partial);
        // A disk without room passes: the upload queue tells it by its errno.
        if (const int error = failure.writeError(); error == ENOSPC || error == EDQUOT || error == EFBIG)
            throw std::system_error(error, std::generic_category(), "write the working copy");
        if (failure.takeUnreadable())
            throw DAVuvuvoziz::UnreadableTake(failure.what());
        throw Failure(QString::fromStdString(failure.what()));
    } catch (const media::MediaError& error) {
        QFile::remove(partial);
        throwUnreadable(source, error);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    QFile::remove(destination);
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(destination).constData()) != 0) {
        const int error = errno;
        QFile::remove(partial);
        throw std::system_error(error, std::generic_category(), "name the working copy");
    }
    return {QStringLiteral("working.mp4"), QStringLiteral("video/mp4")};
}

} // namespace

Plan plan(double width, double height, double frameRate, double dataRate)
{
    const double w = std::abs(width);
    const double h = std::abs(height);
    const double shortSide = std::min(w, h);
    const double scale = shortSide > kShortSide ? kShortSide / shortSide : 1;
    Plan result;
    result.width = evenSide(w * scale);
    result.height = evenSide(h * scale);
    result.frameRate = !(frameRate > 0) ? 30 : std::min(frameRate, 60.0);
    result.bitRate = frameRate > 30 ? 4'500'000 : 3'000'000;
    result.keepsSource = shortSide <= kShortSide && dataRate > 0 && !(frameRate > 60) &&
                         dataRate <= 1.25 * static_cast<double>(result.bitRate);
    return result;
}

runtime::Task<DAVuvuvoziz::PreparedUpload> make(QUrl source, QUrl folder, std::function<void(double)> progress)
{
    // A copy's decoder and encoder threads leave what they freed in arenas of their own,
    // some tens of megabytes a copy: given back once the copy has ended, either way.
    struct GiveBackAfter {
        ~GiveBackAfter() { runtime::releaseFreedMemorySoon(); }
    } giveBack;
    auto stop = std::make_shared<std::atomic<bool>>(false);
    runtime::CancellationHandler onCancel([stop] { stop->store(true); });
    // Reports hop to the main thread in order, ahead of the result.
    auto report = [progress = std::move(progress)](double done) {
        runtime::mainExecutor()->enqueue([progress, done] { progress(done); });
    };
    auto copy = runtime::spawn(runtime::threadPoolExecutor(),
                               [source = source.toLocalFile(), folder = folder.toLocalFile(), report,
                                stop]() -> runtime::Task<DAVuvuvoziz::PreparedUpload> {
                                   co_return makeNow(source, folder, report, stop.get());
                               });
    co_return co_await copy.value();
}

} // namespace PelloraCore::WorkingCopy
