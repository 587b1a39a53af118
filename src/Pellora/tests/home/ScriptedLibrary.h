/*
 * Wraps another library client and passes calls through to it, with failures and move refusals
 * laid on top. A test sets counts in passFirst and failing, keyed by method name, and the methods
 * that consult failIf throw before the inner client hears of the call, so its state stays as it
 * was. Deletes and moves are written to calls ahead of that check, which keeps failed attempts in
 * the record too. Refusals live in a subject of their own and are put into each state handed out,
 * whether read once or published.
 */
#pragma once
// The synced library client with calls that fail on demand (as a failing service answer
// would leave them) and a record of the changes asked, for the home screen's tests.

#include "Pellora/synced/LibraryClientProtocol.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/Subject.h"

#include <QStringList>

#include <map>
#include <memory>

namespace Pellora::testing {

// The synced client with calls that fail on demand and a record of the moves asked, and
// refusals laid over its state as the service's answers would leave them.
class ScriptedLibrary final : public LibraryClientProtocol {
public:
    explicit ScriptedLibrary(std::shared_ptr<LibraryClientProtocol> inner) : inner(std::move(inner)) {}

    LibraryState state() const override { return withRefusals(inner->state()); }
    // Publishes again when either the inner state or the refusals change, so a test can send a
    // refusal without touching the inner client. The mapping captures this, so the object must
    // outlive its subscribers.
    runtime::Publisher<LibraryState> statePublisher() const override
    {
        return inner->statePublisher().combineLatest(refusals.publisher()).map([this](const auto& pair) {
            return withRefusals(std::get<0>(pair));
        });
    }
    void start() override { inner->start(); }
    runtime::Task<void> refresh() override { return inner->refresh(); }
    runtime::Task<Project> createProject(QString name) override { return inner->createProject(std::move(name)); }
    runtime::Task<Project> createProject(QString name, std::optional<QString> folderId) override
    {
        return inner->createProject(std::move(name), std::move(folderId));
    }
    runtime::Task<void> renameProject(QString id, QString name) override
    {
        // These methods are plain functions and not coroutines, so the error is thrown at the call
        // itself, before there is a task to await.
        failIf("renameProject");
        return inner->renameProject(id, name);
    }
    runtime::Task<void> setScript(QString videoId, QString script) override { return inner->setScript(videoId, script); }
    void applyScript(QString script, QString videoId) override { inner->applyScript(script, videoId); }
    runtime::Task<void> deleteProject(QString id) override
    {
        calls << QStringLiteral("deleteProject ") + id;
        failIf("deleteProject");
        return inner->deleteProject(id);
    }
    runtime::Task<VideoFolder> createFolder(QString name, std::optional<QString> parentId) override
    {
        failIf("createFolder");
        return inner->createFolder(std::move(name), std::move(parentId));
    }
    runtime::Task<void> renameFolder(QString id, QString name) override
    {
        failIf("renameFolder");
        return inner->renameFolder(id, name);
    }
    runtime::Task<void> moveFolder(QString id, std::optional<QString> parentId) override
    {
        // A missing parent is written as "top", so moving f1 out of its folder reads "moveFolder
        // f1 > top".
        calls << QStringLiteral("moveFolder ") + id + QStringLiteral(" > ") + parentId.value_or(QStringLiteral("top"));
        failIf("moveFolder");
        return inner->moveFolder(id, parentId);
    }
    runtime::Task<void> moveProjects(std::vector<QString> ids, std::optional<QString> folderId) override
    {
        // The text is built before ids and folderId are moved from below; a move of a and b into
        // f1 reads "moveProjects a,b > f1".
        calls << QStringLiteral("moveProjects ") + QStringList(ids.begin(), ids.end()).join(QLatin1Char(','))
                     + QStringLiteral(" > ") + folderId.value_or(QStringLiteral("top"));
        failIf("moveProjects");
        return inner->moveProjects(std::move(ids), std::move(folderId));
    }
    runtime::Task<void> deleteFolder(QString id) override
    {
        calls << QStringLiteral("deleteFolder ") + id;
        failIf("deleteFolder");
        return inner->deleteFolder(id);
    }
    // Handled here without asking the inner client. It drops each refusal whose id is at or below
    // the first id given: with refusals 1, 2 and 3, forgetting {2} leaves 3. Sending the shortened
    // list makes statePublisher publish again.
    runtime::Task<void> forgetRefusals(std::vector<std::int64_t> ids) override
    {
        auto list = refusals.value();
        std::erase_if(list, [&](const FolderMoveRefusal& r) { return r.id <= ids.front(); });
        refusals.send(list);
        co_return;
    }
    runtime::Task<Tag> createTag(QString name) override { return inner->createTag(name); }

    // Passes are used up before failures. With passFirst 1 and failing 2 for "moveFolder", the
    // first call goes through, the next two throw a 500, and the fourth goes through. The key must
    // match the text a method hands in; a method without a failIf call ignores both maps.
    void failIf(const char* call)
    {
        if (auto pass = passFirst.find(QString::fromLatin1(call)); pass != passFirst.end() && pass->second > 0) {
            --pass->second;
            return;
        }
        if (auto found = failing.find(QString::fromLatin1(call)); found != failing.end() && found->second > 0) {
            --found->second;
            throw RUZadedaDUR::APIFailure::server(500);
        }
    }
    // Replaces the refusals in a copy of the state and does not merge them, so any the inner
    // client holds itself are not seen through this wrapper.
    LibraryState withRefusals(LibraryState state) const
    {
        state.folderMoveRefusals = refusals.value();
        return state;
    }

    std::shared_ptr<LibraryClientProtocol> inner;
    std::map<QString, int> failing;   // the next n calls fail
    std::map<QString, int> passFirst; // ... after these many pass
    // Holds deletes and moves in the order asked; creates and renames are not recorded.
    QStringList calls;
    runtime::CurrentValueSubject<std::vector<FolderMoveRefusal>> refusals{std::vector<FolderMoveRefusal>{}};
};

} // namespace Pellora::testing
