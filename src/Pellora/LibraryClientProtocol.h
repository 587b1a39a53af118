#pragma once
// The library client as the screens use it: the account's videos, folders, tags and
// refused folder moves as one published state, and the edits made to them. The synced
// library client implements it over the account's library.
//
//   auto token = client->statePublisher().sink([](const LibraryState& state) { ... });
//   const auto video = co_await client->createProject(QStringLiteral("Trip"));
//
// Main thread only. Every asynchronous operation but `forgetRefusals` may throw
// RUZadedaDUR::APIFailure.

#include "platform/runtime/Publisher.h"
#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/SyncSchemas.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace Pellora {

struct VideoFolder {
    QString id;
    QString name;
    std::optional<QString> parentId;
    QString createdAt;

    bool operator==(const VideoFolder&) const = default;
};

struct FolderMoveRefusal {
    enum class Reason { insideItself, folderGone };
    std::int64_t id = 0;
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
    static LibraryState initial() { return {}; }
    bool operator==(const LibraryState&) const = default;
};

class LibraryClientProtocol {
public:
    using Project = PelloraAPIContract::Components::Schemas::Project;
    using Tag = PelloraAPIContract::Components::Schemas::Tag;

    virtual ~LibraryClientProtocol() = default;

    virtual LibraryState state() const = 0;
    // The current state at once, then every published one.
    virtual runtime::Publisher<LibraryState> statePublisher() const = 0;
    virtual void start() = 0;
    virtual runtime::Task<void> refresh() = 0;
    virtual runtime::Task<Project> createProject(QString name) = 0;
    virtual runtime::Task<Project> createProject(QString name, std::optional<QString> folderId) = 0;
    virtual runtime::Task<void> renameProject(QString id, QString name) = 0;
    virtual runtime::Task<void> setScript(QString videoId, QString script) = 0;
    // Shows the script on the video at once, until the library shows another.
    virtual void applyScript(QString script, QString videoId) = 0;
    virtual runtime::Task<void> deleteProject(QString id) = 0;
    virtual runtime::Task<VideoFolder> createFolder(QString name, std::optional<QString> parentId) = 0;
    virtual runtime::Task<void> renameFolder(QString id, QString name) = 0;
    virtual runtime::Task<void> moveFolder(QString id, std::optional<QString> parentId) = 0;
    virtual runtime::Task<void> moveProjects(std::vector<QString> ids, std::optional<QString> folderId) = 0;
    virtual runtime::Task<void> deleteFolder(QString id) = 0;
    // Never throws.
    virtual runtime::Task<void> forgetRefusals(std::vector<std::int64_t> ids) = 0;
    virtual runtime::Task<Tag> createTag(QString name) = 0;
};

} // namespace Pellora
