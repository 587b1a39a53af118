/*
 * Answers library calls either from `subject` or by passing them to `inner`, a choice fixed at
 * construction. A typical edit writes its line in `calls`, runs the failure checks, then reaches
 * `inner` or changes `subject`, so an edit refused by those checks is on record yet leaves the
 * state alone. Edits that change the state without `inner` copy it, alter the copy and send it
 * whole, which is how subscribers learn of them. With `ownsRefusals`, the refused moves in a state
 * are replaced from `refusals` on its way out.
 */
#include "Pellora/testing/FakeLibrary.h"

#include <utility>

namespace Pellora::testing {

using RUZadedaDUR::APIFailure;

namespace {

// Throws a set refusal once: the exchange empties it before the throw, so the next edit goes
// through.
void refuseIfAsked(std::optional<APIFailure>& refusal)
{
    if (refusal)
        throw *std::exchange(refusal, std::nullopt);
}

QString orNone(const std::optional<QString>& id, const QString& none) { return id.value_or(none); }

} // namespace

LibraryState FakeLibrary::state() const { return shown(inner ? inner->state() : subject.value()); }

runtime::Publisher<LibraryState> FakeLibrary::statePublisher() const
{
    const auto states = inner ? inner->statePublisher() : subject.publisher();
    // The flag is read when the publisher is made, so a test sets it before the code under test
    // subscribes.
    if (!ownsRefusals)
        return states;
    // Combined so that a change in `refusals` alone also publishes a state. The map holds `this`,
    // so the library must outlive the subscription.
    return states.combineLatest(refusals.publisher()).map([this](const auto& pair) { return shown(std::get<0>(pair)); });
}

runtime::Publisher<std::shared_ptr<const LibraryState>> FakeLibrary::sharedStatePublisher() const
{
    // The states held by `inner` or `subject` lack this double's refusals, so they can't be handed
    // out as they are.
    if (ownsRefusals)
        return LibraryClientProtocol::sharedStatePublisher();
    return inner ? inner->sharedStatePublisher() : subject.sharedPublisher();
}

void FakeLibrary::start()
{
    if (inner)
        inner->start();
}

runtime::Task<void> FakeLibrary::refresh()
{
    if (inner)
        co_await inner->refresh();
}

runtime::Task<FakeLibrary::Project> FakeLibrary::createProject(QString name)
{
    if (inner)
        co_return co_await inner->createProject(std::move(name));
    co_return co_await createProject(std::move(name), std::nullopt);
}

runtime::Task<FakeLibrary::Project> FakeLibrary::createProject(QString name, std::optional<QString> folderId)
{
    // Throws before anything is recorded, so `calls` stays as it was and a set `refusal` waits for
    // a later edit.
    if (!inner && !makesProjects)
        throw APIFailure::invalidResponse();
    calls << QStringLiteral("create %1 in %2").arg(name, orNone(folderId, QStringLiteral("-")));
    // A refused name fails each time it gets here and leaves `refusal` unspent, because this check
    // comes first.
    if (refusedNames.contains(name))
        throw APIFailure::server(500);
    refuseIfAsked(refusal);
    if (inner)
        co_return co_await inner->createProject(std::move(name), std::move(folderId));
    // Numbered one above the videos now in the state: with two there and the default prefix, the
    // id is "video-3".
    co_return make(std::move(name), std::move(folderId), idPrefix + QString::number(subject.value().projects.size() + 1));
}

runtime::Task<FakeLibrary::Project> FakeLibrary::createProject(QString name, std::optional<QString> folderId, QString id)
{
    if (inner)
        co_return co_await inner->createProject(std::move(name), std::move(folderId), std::move(id));
    // The chosen id is dropped here, and the other overload records the call and picks its own.
    if (!keepsIds)
        co_return co_await createProject(std::move(name), std::move(folderId));
    if (!makesProjects)
        throw APIFailure::invalidResponse();
    // Runs before the lookup, so a test can send a state that already holds this id and have that
    // video returned.
    if (beforeMaking)
        beforeMaking(id);
    for (const auto& project : subject.value().projects)
        if (project.id == id)
            co_return project;
    // Reached for a new id only; asking again for a video already there returns it and records
    // nothing.
    calls << QStringLiteral("create %1 in %2").arg(name, orNone(folderId, QStringLiteral("-")));
    co_return make(std::move(name), std::move(folderId), std::move(id));
}

runtime::Task<void> FakeLibrary::renameProject(QString id, QString name)
{
    calls << QStringLiteral("rename %1 %2").arg(id, name);
    failIf("renameProject");
    refuseIfAsked(refusal);
    // Without `inner` the rename is just recorded, and the name in `subject` stays as it was.
    if (inner)
        co_await inner->renameProject(std::move(id), std::move(name));
}

runtime::Task<void> FakeLibrary::setScript(QString videoId, QString script)
{
    calls << QStringLiteral("script %1 %2").arg(videoId, script);
    refuseIfAsked(refusal);
    if (inner)
        co_await inner->setScript(std::move(videoId), std::move(script));
}

void FakeLibrary::applyScript(QString script, QString videoId)
{
    if (inner)
        inner->applyScript(std::move(script), std::move(videoId));
}

runtime::Task<void> FakeLibrary::deleteProject(QString id)
{
    calls << QStringLiteral("delete %1").arg(id);
    failIf("deleteProject");
    // Comes before `refusal`, which therefore stays set while deletes are refused this way.
    if (refusesDeletes)
        throw APIFailure::offline();
    refuseIfAsked(refusal);
    if (inner) {
        co_await inner->deleteProject(std::move(id));
        co_return;
    }
    // The copy is sent even when no video had the id, so an unknown id still publishes a state.
    LibraryState now = subject.value();
    std::erase_if(now.projects, [&](const Project& project) { return project.id == id; });
    subject.send(now);
}

runtime::Task<VideoFolder> FakeLibrary::createFolder(QString name, std::optional<QString> parentId)
{
    failIf("createFolder");
    if (!inner)
        throw APIFailure::invalidResponse();
    co_return co_await inner->createFolder(std::move(name), std::move(parentId));
}

runtime::Task<void> FakeLibrary::renameFolder(QString id, QString name)
{
    failIf("renameFolder");
    if (inner)
        co_await inner->renameFolder(std::move(id), std::move(name));
}

runtime::Task<void> FakeLibrary::moveFolder(QString id, std::optional<QString> parentId)
{
    calls << QStringLiteral("moveFolder %1 > %2").arg(id, orNone(parentId, QStringLiteral("top")));
    failIf("moveFolder");
    refuseMoveIfAsked();
    // Refusals throw before this point, so a refused move is never held. A held one is already in
    // `calls` but has not reached `inner`.
    co_await gate();
    if (inner)
        co_await inner->moveFolder(std::move(id), std::move(parentId));
}

runtime::Task<void> FakeLibrary::moveProjects(std::vector<QString> ids, std::optional<QString> folderId)
{
    calls << QStringLiteral("moveProjects %1 > %2")
                 .arg(QStringList(ids.begin(), ids.end()).join(QLatin1Char(',')), orNone(folderId, QStringLiteral("top")));
    // Counted ahead of the checks, so refused moves are included.
    ++moveCalls;
    failIf("moveProjects");
    refuseMoveIfAsked();
    co_await gate();
    if (inner)
        co_await inner->moveProjects(std::move(ids), std::move(folderId));
}

runtime::Task<void> FakeLibrary::deleteFolder(QString id)
{
    calls << QStringLiteral("deleteFolder %1").arg(id);
    failIf("deleteFolder");
    if (inner)
        co_await inner->deleteFolder(std::move(id));
}

runtime::Task<void> FakeLibrary::forgetRefusals(std::vector<std::int64_t> ids)
{
    if (ownsRefusals) {
        auto list = refusals.value();
        // The emptiness test guards `front()`: an empty `ids` forgets nothing.
        std::erase_if(list, [&](const FolderMoveRefusal& r) { return !ids.empty() && r.id <= ids.front(); });
        refusals.send(list);
        co_return;
    }
    if (inner)
        co_await inner->forgetRefusals(std::move(ids));
}

runtime::Task<FakeLibrary::Tag> FakeLibrary::createTag(QString name)
{
    calls << QStringLiteral("createTag ") + name;
    refuseIfAsked(refusal);
    if (inner)
        co_return co_await inner->createTag(std::move(name));
    Tag tag;
    tag.id = QStringLiteral("new-") + name;
    tag.name = name;
    LibraryState now = subject.value();
    now.tags.push_back(tag);
    subject.send(now);
    co_return tag;
}

// Looks up the method name, not the wording used in `calls`. With `passFirst` at 1 and `failing`
// at 2 for a name, the first call passes, the second and third throw, and the fourth passes.
// Passes are used up first, and a passing call leaves the failure count alone.
void FakeLibrary::failIf(const char* call)
{
    const QString name = QString::fromLatin1(call);
    if (auto pass = passFirst.find(name); pass != passFirst.end() && pass->second > 0) {
        --pass->second;
        return;
    }
    if (auto found = failing.find(name); found != failing.end() && found->second > 0) {
        --found->second;
        throw APIFailure::server(500);
    }
}

// Folder and video moves draw on the same count: at 2, one of each kind is enough to use it up.
void FakeLibrary::refuseMoveIfAsked()
{
    if (refusedMoves > 0) {
        --refusedMoves;
        throw APIFailure::server(500);
    }
}

// Suspends the move until the test resumes `heldMove`. There is room for one continuation, so
// resume it before another move arrives. Clearing `holdsMoves` lets later moves through but does
// not wake the one waiting.
runtime::Task<void> FakeLibrary::gate()
{
    if (!holdsMoves)
        co_return;
    co_await runtime::withContinuation<void>([this](runtime::Continuation<void> c) { heldMove.emplace(std::move(c)); });
}

// Sends the new video before returning it, so `state()` already shows it when the caller goes on.
FakeLibrary::Project FakeLibrary::make(QString name, std::optional<QString> folderId, QString id)
{
    Project project;
    project.id = std::move(id);
    project.name = std::move(name);
    project.folderId = std::move(folderId);
    LibraryState now = subject.value();
    now.projects.push_back(project);
    subject.send(now);
    return project;
}

// Works on its own copy, so neither `subject` nor the state of `inner` is altered.
LibraryState FakeLibrary::shown(LibraryState state) const
{
    if (ownsRefusals)
        state.folderMoveRefusals = refusals.value();
    return state;
}

} // namespace Pellora::testing
