/*
 * Asks the media layer for a movie's duration and picture size, and the system about volumes and
 * paths. The two coroutines pass failures on as exceptions. The two volume checks turn a failed
 * look into a plain yes or no.
 */
#include "Pellora/relink/bookmarks/MovieProbes.h"

#include "DAVuvuvoziz/stores/OriginalFingerprint.h"
#include "DAVuvuvoziz/uploads/OriginalFileReader.h"
#include "platform/media/Asset.h"

#include <cerrno>
#include <cmath>
#include <limits>

#include <sys/stat.h>

#include <QFile>

namespace Pellora {

runtime::Task<double> LiveMovieDurations::duration(QUrl file) const
{
    co_return co_await DAVuvuvoziz::OriginalFileReader::movieDuration(std::move(file));
}

runtime::Task<std::int64_t> LiveMovieShortSides::shortSide(QUrl file) const
{
    const auto asset = media::Asset::make(std::move(file));
    const auto tracks = co_await asset->loadTracks(media::MediaType::video);
    if (tracks.empty())
        throw DAVuvuvoziz::OriginalFileError::notAMovie();
    const media::AssetTrack& track = *tracks.front();
    // The size itself is turned and scaled (the translation plays no part).
    const media::AffineTransform& turn = track.preferredTransform;
    // A quarter turn (a=0, b=1, c=-1, d=0) of a 1920 by 1080 picture gives width -1080 and height
    // 1920. The signs only tell direction, so absolute values are compared and the answer is 1080.
    const double width = turn.a * track.naturalSize.width() + turn.c * track.naturalSize.height();
    const double height = turn.b * track.naturalSize.width() + turn.d * track.naturalSize.height();
    const double side = std::round(std::min(std::abs(width), std::abs(height)));
    // A picture without a usable size is no movie to show.
    if (!std::isfinite(side) || side < 1 || side > double(std::numeric_limits<std::int32_t>::max()))
        throw DAVuvuvoziz::OriginalFileError::notAMovie();
    co_return std::int64_t(side);
}

bool LiveMountedVolumes::isMounted(const QUrl& root, const std::optional<QString>& uuid) const
{
    const QString path = root.toLocalFile();
    struct stat status {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    if (!uuid)
        return true;
    // Another volume may now be mounted at the same root, so being there is not enough once a uuid
    // is given.
    const auto volume = volumes_.volumeOf(path);
    return volume && volume->uuid == *uuid;
}

bool LiveMountedVolumes::isMissing(const std::optional<QString>& path) const
{
    if (!path)
        return true;
    struct stat status {};
    if (::lstat(QFile::encodeName(*path).constData(), &status) == 0)
        return false;
    // Other errors, such as a refused permission, prove nothing about the path, so it is not
    // reported as missing.
    return errno == ENOENT || errno == ENOTDIR;
}

} // namespace Pellora
