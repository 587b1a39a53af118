#include "YDVideoEditorCore/render/PreviewProxies.h"

#include "YDVideoEditorCore/cutout/CacheFolderFiles.h"
#include "YDVideoEditorCore/cutout/CutoutMaker.h"
#include "platform/media/MediaError.h"
#include "platform/mediaexport/WorkingCopyTranscoder.h"
#include "platform/runtime/BackgroundExecutor.h"
#include "platform/runtime/FreedMemory.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace YDVideoEditorCore {

namespace {

namespace fs = std::filesystem;

// The preview draws at 720 on the short side (its render size); a proxy holds no more.
constexpr double kProxyShortSide = 720;
// The preview composes 30 pictures a second; a proxy of a faster take holds those (the
// first picture of each thirtieth of a second), rather than scale and encode the rest.
constexpr double kProxyFrameRate = 30;
// How much longer or shorter than the take a kept proxy may read, as two measurements of
// one timeline may differ, and how much wider or narrower.
constexpr double kProxyLengthSlack = 0.5;
constexpr double kProxyShapeSlack = 0.02;
// A folder of more entries than this is not looked through further.
constexpr int kMostProxyEntries = 10'000;

const QString kProxySuffix = QStringLiteral(".mp4");
const QString kProxyPartialSuffix = QStringLiteral(".partial.mp4");
const QString kKeptPartialSuffix = QStringLiteral(".kept.partial.mp4");

int evenProxySide(double side)
{
    return std::max(2, 2 * static_cast<int>(std::lround(side / 2)));
}

double shownFrameRate(const media::AssetTrack& video)
{
    return video.nominalFrameRate > 0 ? video.nominalFrameRate : 30;
}

mediaexport::WorkingCopyRequest proxyRequest(const media::AssetTrack& video, const QString& destination)
{
    const double width = std::abs(video.naturalSize.width());
    const double height = std::abs(video.naturalSize.height());
    const double shortSide = std::min(width, height);
    const double scale = shortSide > kProxyShortSide ? kProxyShortSide / shortSide : 1;
    // A take a little over 30 (a phone's uneven clock) keeps every picture.
    const bool faster = shownFrameRate(video) > 1.25 * kProxyFrameRate;
    const double frameRate = faster ? kProxyFrameRate : std::min(shownFrameRate(video), 60.0);
    return {.source = video.url.toLocalFile(),
            .destination = destination,
            .width = evenProxySide(width * scale),
            .height = evenProxySide(height * scale),
            .bitRate = frameRate > kProxyFrameRate ? 4'500'000 : 3'000'000,
            .frameRate = frameRate,
            .readBy = mediaexport::WorkingCopyReader::preview,
            .keptFrameRate = faster ? kProxyFrameRate : 0};
}

std::vector<fs::directory_entry> proxyFiles(const QString& folder)
{
    return regularFilesIn(folder, kMostProxyEntries);
}

QString nameOf(const fs::directory_entry& entry)
{
    return QFile::decodeName(entry.path().filename().string().c_str());
}

void touchProxy(const QString& file)
{
    std::error_code ignored;
    fs::last_write_time(fs::path(QFile::encodeName(file).toStdString()), fs::file_time_type::clock::now(), ignored);
}

void makeFolder(const QString& folder)
{
    if (QFileInfo(folder).isDir())
        return;
    if (!QDir().mkpath(folder))
        throw std::system_error(errno ? errno : EIO, std::generic_category(), "make the proxies folder");
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Renames `partial` to `file` (replacing it); the partial goes either way.
void settle(const QString& partial, const QString& file)
{
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(file).constData()) != 0) {
        const int error = errno;
        QFile::remove(partial);
        throw std::system_error(error, std::generic_category(), "name the proxy");
    }
}

} // namespace

std::shared_ptr<PreviewProxies> PreviewProxies::create(Options options)
{
    return std::make_shared<PreviewProxies>(Private{}, std::move(options));
}

PreviewProxies::PreviewProxies(Private, Options options)
    : options_(std::move(options)), worker_(std::make_shared<runtime::ThreadExecutor>("preview-proxies"))
{
    // The decoder's and the encoder's threads are made from this one and take its
    // priority: the proxy gets what playing and editing leave of the cores.
    worker_->enqueue([folder = options_.folder] {
        runtime::lowerToLowestPriority();
        // What a run that was stopped halfway left.
        for (const auto& entry : proxyFiles(folder)) {
            if (nameOf(entry).endsWith(kProxyPartialSuffix)) {
                std::error_code ignored;
                fs::remove(entry.path(), ignored);
            }
        }
    });
}

PreviewProxies::~PreviewProxies() = default;

bool PreviewProxies::wantsProxy(const media::AssetTrack& video) const
{
    if (video.mediaType != media::MediaType::video)
        return false;
    const double pixels = std::abs(video.naturalSize.width() * video.naturalSize.height());
    return pixels * shownFrameRate(video) > options_.pixelRateAbove;
}

std::optional<QString> PreviewProxies::stemFor(const QUuid& take, const media::AssetTrack& video)
{
    const auto fingerprint = CutoutMaker::fingerprint(video.naturalSize, video.preferredTransform,
                                                      video.timeRange.duration.seconds(), video.nominalFrameRate);
    if (!fingerprint || take.isNull())
        return std::nullopt;
    return take.toString(QUuid::WithoutBraces).toLower() + QLatin1Char('_') + *fingerprint;
}

runtime::Task<std::optional<media::AssetTrackPtr>> PreviewProxies::readProxy(QString file,
                                                                             media::AssetTrackPtr video)
{
    std::vector<media::AssetTrackPtr> tracks;
    try {
        tracks = co_await media::Asset::make(QUrl::fromLocalFile(file))->loadTracks(media::MediaType::video);
    } catch (const media::MediaError&) {
        co_return std::nullopt;
    }
    if (tracks.empty())
        co_return std::nullopt;
    const media::AssetTrackPtr& proxy = tracks.front();
    const auto shape = [](const QSizeF& size) {
        return size.height() > 0 ? std::abs(size.width() / size.height()) : 0.0;
    };
    const double wanted = shape(video->naturalSize);
    const bool sameShape = wanted > 0 && std::abs(shape(proxy->naturalSize) - wanted) <= kProxyShapeSlack * wanted;
    const bool sameLength =
        std::abs((proxy->timeRange.end() - video->timeRange.end()).seconds()) <= kProxyLengthSlack;
    if (!sameShape || !sameLength)
        co_return std::nullopt;
    co_return proxy;
}

runtime::Task<std::optional<media::AssetTrackPtr>> PreviewProxies::proxy(QUuid take, std::shared_ptr<media::Asset> asset)
{
    auto self = shared_from_this();
    const auto videos = co_await asset->loadTracks(media::MediaType::video);
    if (videos.empty() || !wantsProxy(*videos.front()))
        co_return std::nullopt;
    const media::AssetTrackPtr video = videos.front();
    const auto stem = stemFor(take, *video);
    if (!stem)
        co_return std::nullopt;
    const QString file = QDir(options_.folder).filePath(*stem + kProxySuffix);
    if (QFileInfo(file).isFile()) {
        if (auto kept = co_await readProxy(file, video)) {
            touchProxy(file);
            co_return kept;
        }
        QFile::remove(file);
    }

    const auto stop = std::make_shared<std::atomic<bool>>(false);
    runtime::CancellationHandler onCancel([stop] { stop->store(true); });
    co_await runtime::resumeOn(worker_);
    std::exception_ptr failure;
    try {
        runtime::checkCancellation();
        // Made meanwhile: by an earlier ask, or kept from the take's working copy.
        if (!QFileInfo(file).isFile()) {
            makeFolder(options_.folder);
            const QString partial = QDir(options_.folder).filePath(*stem + kProxyPartialSuffix);
            QFile::remove(partial);
            try {
                mediaexport::writeWorkingCopy(proxyRequest(*video, partial), [](double) {}, stop.get());
            } catch (...) {
                QFile::remove(partial);
                throw;
            }
            settle(partial, file);
            prune(file);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // What the making's threads freed stays in their arenas otherwise.
    runtime::releaseFreedMemorySoon();
    co_await runtime::resumeOnMain();
    if (failure)
        std::rethrow_exception(failure);
    auto made = co_await readProxy(file, video);
    if (!made)
        QFile::remove(file);
    co_return made;
}

runtime::Task<bool> PreviewProxies::keep(QUuid take, QUrl takeFile, QUrl copy)
{
    auto self = shared_from_this();
    std::vector<media::AssetTrackPtr> videos;
    try {
        videos = co_await media::Asset::make(takeFile)->loadTracks(media::MediaType::video);
    } catch (const runtime::CancellationError&) {
        throw;
    } catch (...) {
        co_return false;
    }
    if (videos.empty() || !wantsProxy(*videos.front()))
        co_return false;
    const auto stem = stemFor(take, *videos.front());
    if (!stem)
        co_return false;
    // Not on the proxies' thread, which may be making another take's for minutes.
    co_await runtime::resumeOn(runtime::threadPoolExecutor());
    bool kept = false;
    try {
        makeFolder(options_.folder);
        const QString file = QDir(options_.folder).filePath(*stem + kProxySuffix);
        const QString partial = QDir(options_.folder).filePath(*stem + kKeptPartialSuffix);
        QFile::remove(partial);
        const QByteArray from = QFile::encodeName(copy.toLocalFile());
        // The upload's folder and the caches usually share a file system: a second name
        // for the same bytes, which outlives the upload's.
        if (::link(from.constData(), QFile::encodeName(partial).constData()) != 0 && !QFile::copy(copy.toLocalFile(), partial))
            throw std::system_error(errno ? errno : EIO, std::generic_category(), "keep the working copy");
        settle(partial, file);
        touchProxy(file);
        prune(file);
        kept = true;
    } catch (const std::exception&) {
        kept = false;
    }
    co_await runtime::resumeOnMain();
    co_return kept;
}

void PreviewProxies::prune(const QString& spared) const
{
    struct Entry {
        fs::path path;
        fs::file_time_type used;
        std::int64_t size = 0;
    };
    std::vector<Entry> entries;
    std::int64_t total = 0;
    const QString sparedName = QFileInfo(spared).fileName();
    for (const auto& file : proxyFiles(options_.folder)) {
        const QString name = nameOf(file);
        if (!name.endsWith(kProxySuffix) || name.endsWith(kProxyPartialSuffix))
            continue;
        std::error_code error;
        Entry entry{file.path(), fs::file_time_type::min(), 0};
        if (const auto used = file.last_write_time(error); !error)
            entry.used = used;
        if (const auto size = file.file_size(error); !error)
            entry.size = static_cast<std::int64_t>(std::min<std::uintmax_t>(size, std::uintmax_t(1) << 50));
        total += entry.size;
        if (name != sparedName)
            entries.push_back(std::move(entry));
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
    for (const Entry& entry : entries) {
        if (total <= options_.folderLimit)
            break;
        std::error_code ignored;
        if (fs::remove(entry.path, ignored))
            total -= entry.size;
    }
}

} // namespace YDVideoEditorCore
