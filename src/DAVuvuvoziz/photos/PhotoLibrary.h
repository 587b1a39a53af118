#pragma once
// Photos on the desktop: the user's Videos folder stands in for the library. Finished
// videos are saved into "<Videos>/<app name>/", a clip's video is opened by its local
// identifier (its path relative to the folder), and picked videos are copied (never
// moved: a picked file is the user's own) into a folder of the caller's choice.
//
//   PhotoLibrary library("Tovo AI");
//   std::optional<QString> id = co_await library.saveVideo(url, true);   // PhotoLibraryError
//   auto asset = co_await library.video(*id);                            // none when gone
//
// Main thread only; copies run on the thread pool and come back to the caller's executor.

#include "platform/media/Asset.h"
#include "platform/photos/VideoFolder.h"
#include "platform/runtime/Task.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <QDateTime>
#include <QString>
#include <QUrl>

namespace DAVuvuvoziz {

class PhotoLibraryError : public std::exception {
public:
    enum class Kind { notAllowed, saveFailed };

    static PhotoLibraryError notAllowed(QString appName) { return PhotoLibraryError(Kind::notAllowed, std::move(appName)); }
    static PhotoLibraryError saveFailed() { return PhotoLibraryError(Kind::saveFailed, {}); }

    Kind kind() const { return kind_; }
    const QString& appName() const { return appName_; }
    // The text shown to the user.
    QString userText() const;
    const char* what() const noexcept override { return kind_ == Kind::notAllowed ? "notAllowed" : "saveFailed"; }

private:
    PhotoLibraryError(Kind kind, QString appName) : kind_(kind), appName_(std::move(appName)) {}
    Kind kind_;
    QString appName_;
};

class PhotoLibraryProtocol {
public:
    virtual ~PhotoLibraryProtocol() = default;
    virtual runtime::Task<bool> requestAddAccess() = 0;
    virtual runtime::Task<std::optional<QString>> saveVideo(QUrl file, bool move) = 0;
    virtual runtime::Task<std::shared_ptr<media::Asset>> video(QString localIdentifier) = 0;
    virtual bool hasVideo(const QString& localIdentifier) const = 0;
};

class PhotoLibrary final : public PhotoLibraryProtocol {
public:
    explicit PhotoLibrary(QString appName, QString videosFolder = photos::VideoFolder::standardRoot(),
                          std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); });

    // True when "<Videos>/<app name>" exists or can be made, and can be written.
    runtime::Task<bool> requestAddAccess() override;
    runtime::Task<std::optional<QString>> saveVideo(QUrl file, bool move) override;
    runtime::Task<std::shared_ptr<media::Asset>> video(QString localIdentifier) override;
    bool hasVideo(const QString& localIdentifier) const override;

private:
    QString appName_;
    photos::VideoFolder folder_;
    std::function<QDateTime()> now_;
};

// A video picked by the user, from wherever it came.
class PickedVideo {
public:
    virtual ~PickedVideo() = default;
    virtual QString name() const = 0;
    virtual std::optional<QString> assetIdentifier() const = 0;
    // Copies the movie to `base` plus an extension and gives the copy's URL; throws the
    // file system's std::system_error.
    virtual runtime::Task<QUrl> copyFile(QUrl toBase) = 0;
};

// A video picked in the file dialog opened in the Videos folder.
class PhotoPickerVideo final : public PickedVideo {
public:
    struct Provider {
        std::optional<QString> file; // none when the picker gave no file
        std::optional<QString> suggestedName;
    };

    PhotoPickerVideo(Provider provider, std::optional<QString> assetIdentifier)
        : provider_(std::move(provider)), assetIdentifier_(std::move(assetIdentifier))
    {
    }

    // The suggested name, else "Clip".
    QString name() const override;
    std::optional<QString> assetIdentifier() const override { return assetIdentifier_; }
    runtime::Task<QUrl> copyFile(QUrl toBase) override;

private:
    Provider provider_;
    std::optional<QString> assetIdentifier_;
};

} // namespace DAVuvuvoziz
