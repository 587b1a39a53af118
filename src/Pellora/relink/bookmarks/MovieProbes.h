#pragma once
// Small looks at movie files and volumes, each an interface with one stateless live
// implementation: a movie's duration, the shorter side of its picture as shown, and
// whether a recorded volume is connected and a recorded path is certainly missing.
//
//   const double seconds = co_await LiveMovieDurations{}.duration(url);   // throws
//   const bool away = !LiveMountedVolumes{}.isMounted(root, uuid);
//
// `duration` and `shortSide` suspend while the media layer reads the file; several may
// run at once. They throw DAVuvuvoziz::OriginalFileError::notAMovie or the media
// layer's error. `isMounted` and `isMissing` never fail and run on the calling thread.

#include "platform/files/Volumes.h"
#include "platform/runtime/Task.h"

#include <cstdint>
#include <optional>

#include <QString>
#include <QUrl>

namespace Pellora {

class MovieDurations {
public:
    virtual ~MovieDurations() = default;
    // Seconds, more than 0.
    virtual runtime::Task<double> duration(QUrl file) const = 0;
};

class MovieShortSides {
public:
    virtual ~MovieShortSides() = default;
    // Whole pixels of the shorter side of the first video track's picture, turned and
    // scaled as it is shown.
    virtual runtime::Task<std::int64_t> shortSide(QUrl file) const = 0;
};

class MountedVolumes {
public:
    virtual ~MountedVolumes() = default;
    // Something is at the root and, when a uuid is given, its volume has that uuid now.
    virtual bool isMounted(const QUrl& root, const std::optional<QString>& uuid) const = 0;
    // True for no path or a path that certainly is not there (ENOENT, ENOTDIR).
    virtual bool isMissing(const std::optional<QString>& path) const = 0;
};

class LiveMovieDurations final : public MovieDurations {
public:
    runtime::Task<double> duration(QUrl file) const override;
};

class LiveMovieShortSides final : public MovieShortSides {
public:
    runtime::Task<std::int64_t> shortSide(QUrl file) const override;
};

class LiveMountedVolumes final : public MountedVolumes {
public:
    LiveMountedVolumes() = default;
    // Tests read a fixture machine's mount table.
    explicit LiveMountedVolumes(files::Volumes volumes) : volumes_(std::move(volumes)) {}

    bool isMounted(const QUrl& root, const std::optional<QString>& uuid) const override;
    bool isMissing(const std::optional<QString>& path) const override;

private:
    files::Volumes volumes_;
};

} // namespace Pellora
