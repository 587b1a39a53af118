#pragma once
// The library client of a test. On its own it publishes the state the test sends
// (`subject`, `send`; empty at first unless the test gives a first state); over another
// library (`inner`, the synced client of a test's fake service, say) it shows that one's
// state and passes every call on. Either way it writes these edits into `calls`, one
// line each ("create <name> in <folder or ->", "rename <id> <name>", "script <id>
// <script>", "delete <id>", "createTag <name>", "moveFolder <id> > <parent or top>",
// "moveProjects <id>,<id> > <folder or top>", "deleteFolder <id>"), and fails calls as set:
// `refusal` is thrown by the next edit; `failing` names calls whose next n fail with a
// server error, after `passFirst` of them pass; `refusedMoves` moves of either kind
// fail; `refusesDeletes` fails every video delete offline; `refusedNames` are videos
// it will not make. While `holdsMoves`, a move waits in `heldMove` until the test
// resumes it.
//
// On its own, videos are made only while `makesProjects` ("<idPrefix><n>", the n-th in
// the state; under a chosen id while `keepsIds`, the video already there if there is
// one), a deleted video leaves the state, a made tag joins it ("new-<name>"), and
// folders are never made. With `ownsRefusals` the refused folder moves shown are the
// double's own (`refusals`), forgotten here, not the inner library's.
//
//   auto library = std::make_shared<Pellora::testing::FakeLibrary>();
//   library->makesProjects = true;
//   ... the code under test makes a video ...
//   EXPECT_EQ(library->calls, QStringList{"create Trip in -"});
//
// Main thread only, as the interface.

#include "Pellora/common/library-seam/LibraryClientProtocol.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Continuation.h"
#include "platform/runtime/Subject.h"

#include <QSet>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace Pellora::testing {

class FakeLibrary final : public LibraryClientProtocol {
public:
    FakeLibrary() = default;
    explicit FakeLibrary(LibraryState first) : subject(std::move(first)) {}
    explicit FakeLibrary(std::shared_ptr<LibraryClientProtocol> inner) : inner(std::move(inner)) {}

    LibraryState state() const override;
    runtime::Publisher<LibraryState> statePublisher() const override;
    // The states it holds, not copies of them, as the synced client hands out.
    runtime::Publisher<std::shared_ptr<const LibraryState>> sharedStatePublisher() const override;
    void start() override;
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
    runtime::Task<void> forgetRefusals(std::vector<std::int64_t> ids) override;
    runtime::Task<Tag> createTag(QString name) override;

    void send(LibraryState state) { subject.send(std::move(state)); }

    runtime::CurrentValueSubject<LibraryState> subject{LibraryState{}};
    const std::shared_ptr<LibraryClientProtocol> inner;

    // Set by the test.
    std::optional<RUZadedaDUR::APIFailure> refusal; // the next edit throws it
    std::map<QString, int> failing;                 // the next n calls of that name fail
    std::map<QString, int> passFirst;               // ... after these many pass
    int refusedMoves = 0;
    bool refusesDeletes = false;
    QSet<QString> refusedNames;
    bool makesProjects = false;
    bool keepsIds = false;
    QString idPrefix = QStringLiteral("video-");
    std::function<void(const QString& id)> beforeMaking; // told each chosen id before it is looked up
    bool holdsMoves = false;
    bool ownsRefusals = false;
    runtime::CurrentValueSubject<std::vector<FolderMoveRefusal>> refusals{std::vector<FolderMoveRefusal>{}};

    // What the calls left.
    QStringList calls;
    int moveCalls = 0; // video moves asked
    std::optional<runtime::Continuation<void>> heldMove;

private:
    void failIf(const char* call);
    void refuseMoveIfAsked();
    runtime::Task<void> gate();
    Project make(QString name, std::optional<QString> folderId, QString id);
    LibraryState shown(LibraryState state) const;
};

} // namespace Pellora::testing
