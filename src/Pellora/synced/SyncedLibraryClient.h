#pragma once
// The account's videos, folders, tags and refused folder moves as the library holds
// them, published as one LibraryState, and the edits the screens make to them as library
// writes with pending changes for the next sync pass. One exception to "the state is the
// library": a script the user applied to a video shows on it at once, until a delivery
// from the library shows that video with another script than the one it replaced.
//
// Main thread only. Creating a video or a tag writes it, waits at most 10 seconds for one
// sync pass and reads it back as the library then holds it. Edits throw the APIFailure
// that LibrarySync::editFailure makes of the library's refusal; a failed edit writes
// nothing and asks for no pass.
//
//   auto client = Pellora::SyncedLibraryClient::create(library);
//   client->start();
//   const auto video = co_await client->createProject(QStringLiteral("Trip"));

#include "Pellora/common/library-seam/LibraryClientProtocol.h"
#include "Pellora/synced/LibraryRead.h"
#include "Pellora/synced/LibrarySync.h"
#include "platform/runtime/AnyCancellable.h"
#include "platform/runtime/Subject.h"

#include <QDateTime>
#include <QHash>

#include <functional>
#include <memory>

namespace Pellora {

class SyncedLibraryClient final : public LibraryClientProtocol,
                                  public std::enable_shared_from_this<SyncedLibraryClient> {
public:
    static std::shared_ptr<SyncedLibraryClient> create(
        std::shared_ptr<LibrarySync> library,
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); });

    LibraryState state() const override;
    std::shared_ptr<const LibraryState> sharedState() const override;
    runtime::Publisher<LibraryState> statePublisher() const override;
    runtime::Publisher<std::shared_ptr<const LibraryState>> sharedStatePublisher() const override;
    void start() override;
    // One sync pass, then the read state's failure, if any, is thrown.
    runtime::Task<void> refresh() override;
    runtime::Task<Project> createProject(QString name) override;
    runtime::Task<Project> createProject(QString name, std::optional<QString> folderId) override;
    runtime::Task<Project> createProject(QString name, std::optional<QString> folderId, QString id) override;
    runtime::Task<void> renameProject(QString id, QString name) override;
    runtime::Task<void> setScript(QString videoId, QString script) override;
    void applyScript(QString script, QString videoId) override;
    runtime::Task<void> deleteProject(QString id) override;
    runtime::Task<VideoFolder> createFolder(QString name, std::optional<QString> parentId) override;
    runtime::Task<void> renameFolder(QString id, QString name) override;
    runtime::Task<void> moveFolder(QString id, std::optional<QString> parentId) override;
    runtime::Task<void> moveProjects(std::vector<QString> ids, std::optional<QString> folderId) override;
    runtime::Task<void> deleteFolder(QString id) override;
    // Forgets the refusals up to the largest of `ids` (earlier ones were told already).
    runtime::Task<void> forgetRefusals(std::vector<std::int64_t> ids) override;
    runtime::Task<Tag> createTag(QString name) override;

    const std::shared_ptr<LibrarySync> library;
    const std::function<QDateTime()> now;

private:
    struct AppliedScript {
        QString script;
        std::optional<QString> replaced; // the library's script when it was applied
    };
    struct Lists {
        std::shared_ptr<const std::vector<Project>> projects; // as the store read them; none before
        std::vector<VideoFolder> folders;
        std::vector<Tag> tags;
        std::vector<FolderMoveRefusal> refusals;
    };

    SyncedLibraryClient(std::shared_ptr<LibrarySync> library, std::function<QDateTime()> now);

    void observe(const std::optional<AppSync::PelloraLibraryStore>& store);
    void apply(Lists lists);
    void readChanged(const LibraryRead& read);
    void publish();
    const std::vector<Project>& projects() const;

    runtime::CurrentValueSubject<LibraryState> subject_{LibraryState::initial()};
    Lists lists_;
    LibraryRead read_ = LibraryRead::loading();
    bool hasRead_ = false;
    QHash<QString, AppliedScript> appliedScripts_;
    runtime::AnyCancellable observation_;
    std::vector<runtime::AnyCancellable> subscriptions_;
};

} // namespace Pellora
