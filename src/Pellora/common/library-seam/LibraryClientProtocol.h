#pragma once
// The library client as the screens use it: the account's videos, folders, tags and
// refused folder moves as one published state (the media upload module's LibraryState),
// and the edits made to them. The synced library client implements it over the
// account's library.
//
//   auto token = client->statePublisher().sink([](const LibraryState& state) { ... });
//   const auto video = co_await client->createProject(QStringLiteral("Trip"));
//
// Main thread only. Every asynchronous operation but `forgetRefusals` may throw
// RUZadedaDUR::APIFailure.

#include "Pellora/common/library-seam/SharedValues.h"
#include "PelloraCore/values/LibraryState.h"
#include "platform/runtime/Publisher.h"
#include "platform/runtime/Task.h"
#include "service-contract/PelloraAPIContract/SyncSchemas.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Pellora {

using PelloraCore::FolderMoveRefusal;
using PelloraCore::LibraryState;
using PelloraCore::VideoFolder;

class LibraryClientProtocol {
public:
    using Project = PelloraAPIContract::Components::Schemas::Project;
    using Tag = PelloraAPIContract::Components::Schemas::Tag;

    virtual ~LibraryClientProtocol() = default;

    virtual LibraryState state() const = 0;
    // The same current state, shared read-only: for a caller that reads a part of a
    // library of many videos; this default copies it once.
    virtual std::shared_ptr<const LibraryState> sharedState() const { return std::make_shared<const LibraryState>(state()); }
    // The current state at once, then every published one.
    virtual runtime::Publisher<LibraryState> statePublisher() const = 0;
    // The same states as shared read-only copies, for a screen that follows a library of
    // many videos; this default copies each state once.
    virtual runtime::Publisher<std::shared_ptr<const LibraryState>> sharedStatePublisher() const
    {
        return sharedValues(statePublisher());
    }
    virtual void start() = 0;
    virtual runtime::Task<void> refresh() = 0;
    virtual runtime::Task<Project> createProject(QString name) = 0;
    virtual runtime::Task<Project> createProject(QString name, std::optional<QString> folderId) = 0;
    // The video under `id` (a UUID, chosen before it is made, so that an intake taken up
    // again after a kill finds it): made when the library has none under it, else the one
    // there. A library that cannot keep chosen ids makes a new one.
    virtual runtime::Task<Project> createProject(QString name, std::optional<QString> folderId, QString id)
    {
        (void)id;
        return createProject(std::move(name), std::move(folderId));
    }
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
