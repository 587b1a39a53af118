#pragma once
// One file or folder the user dropped or picked, as a URL where it lies, and where an
// intake goes: the library (at the top level or in a folder) or an existing video.
//
//   const DroppedItem item{.url = QUrl::fromLocalFile(path), .kind = DroppedItem::Kind::folder};
//   const DropTarget target = DropTarget::video(projectId);
//
// Plain values, any thread.

#include <optional>
#include <utility>
#include <variant>

#include <QString>
#include <QUrl>

namespace Pellora {

struct DroppedItem {
    enum class Kind { file, folder };

    QUrl url;
    Kind kind = Kind::file;

    friend bool operator==(const DroppedItem&, const DroppedItem&) = default;
};

struct DropTarget {
    struct Library {
        std::optional<QString> folderId;
        friend bool operator==(const Library&, const Library&) = default;
    };
    struct Video {
        QString projectId;
        friend bool operator==(const Video&, const Video&) = default;
    };

    std::variant<Library, Video> value = Library{};

    static DropTarget library(std::optional<QString> folderId) { return {Library{std::move(folderId)}}; }
    static DropTarget video(QString projectId) { return {Video{std::move(projectId)}}; }

    friend bool operator==(const DropTarget&, const DropTarget&) = default;
};

// The sender of "Upload Files…" that names where the picked files go (Add Footage of a
// video sends one with that video).
struct UploadRequest {
    DropTarget target;

    explicit UploadRequest(DropTarget target) : target(std::move(target)) {}
};

} // namespace Pellora
