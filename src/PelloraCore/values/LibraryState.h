#pragma once
// The values through which the screens see the account's library: its videos, folders,
// tags, the folder moves the service refused and not yet told, and how far the library
// has been read. The synced library client publishes a new LibraryState whenever any
// of them changes; screens look projects and folders up by id.
//
//   LibraryState state = LibraryState::initial();
//   if (const auto video = state.project(id)) ...
//
// Plain values, built and read on the main thread.

#include "service-contract/PelloraAPIContract/SyncSchemas.h"

#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

namespace PelloraCore {

struct VideoFolder {
    QString id;
    QString name;
    std::optional<QString> parentId; // none for a top-level folder ("" is a different folder)
    QString createdAt;               // the service's date text, not parsed

    bool operator==(const VideoFolder&) const = default;
};

// A move into a folder that the service refused and the user has not been told of.
struct FolderMoveRefusal {
    // "folder_inside_itself" and "folder_not_found" in the library's refusal records.
    enum class Reason { insideItself, folderGone };
    std::int64_t id = 0; // grows with each refusal, so each is told once
    Reason reason = Reason::insideItself;
    std::optional<QString> folderId;

    bool operator==(const FolderMoveRefusal&) const = default;
};

struct LibraryState {
    struct Phase {
        enum class Kind { failed, loading, loaded };
        Kind kind = Kind::loading;
        QString message; // for failed: the text to show

        static Phase failed(QString message) { return {Kind::failed, std::move(message)}; }
        static Phase loading() { return {Kind::loading, {}}; }
        static Phase loaded() { return {Kind::loaded, {}}; }
        bool operator==(const Phase&) const = default;
    };

    std::vector<PelloraAPIContract::Components::Schemas::Project> projects;
    std::vector<VideoFolder> folders;
    std::vector<PelloraAPIContract::Components::Schemas::Tag> tags;
    std::vector<FolderMoveRefusal> folderMoveRefusals;
    Phase phase;

    // No videos, folders, tags or refusals; loading.
    static LibraryState initial();
    // The first project or folder whose id equals `id` exactly (case-sensitive).
    std::optional<PelloraAPIContract::Components::Schemas::Project> project(const QString& id) const;
    std::optional<VideoFolder> folder(const QString& id) const;

    bool operator==(const LibraryState&) const = default;
};

} // namespace PelloraCore
