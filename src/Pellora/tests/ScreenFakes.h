#pragma once
// Doubles for the screen models' tests: a library client whose state a test sets and
// whose edits it records (and refuses on demand); the clips store is PelloraCore_testing's,
// the upload queue and the store of originals DAVuvuvoziz_testing's.

#include "DAVuvuvoziz/UploadCenter.h"
#include "DAVuvuvoziz/testing/FakeUploadCenter.h"
#include "Pellora/synced/LibraryClientProtocol.h"
#include "PelloraCore/testing/FakeClipsStore.h"
#include "platform/runtime/Subject.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QUuid>

#include <system_error>

namespace Pellora::testing {

using PelloraCore::testing::FakeClipsStore;
using RUZadedaDUR::APIFailure;

class FakeLibrary final : public LibraryClientProtocol {
public:
    LibraryState state() const override { return subject.value(); }
    runtime::Publisher<LibraryState> statePublisher() const override { return subject.publisher(); }
    void start() override {}
    runtime::Task<void> refresh() override { co_return; }
    runtime::Task<Project> createProject(QString) override { throw APIFailure::invalidResponse(); }
    // Refuses unless `makesProjects`; then adds the video to the state as the library would.
    runtime::Task<Project> createProject(QString name, std::optional<QString> folderId) override
    {
        if (!makesProjects)
            throw APIFailure::invalidResponse();
        calls << QStringLiteral("create %1 in %2").arg(name, folderId.value_or(QStringLiteral("-")));
        refuseIfAsked();
        Project project;
        project.id = QStringLiteral("video-%1").arg(subject.value().projects.size() + 1);
        project.name = name;
        project.folderId = folderId;
        LibraryState now = subject.value();
        now.projects.push_back(project);
        subject.send(now);
        co_return project;
    }
    runtime::Task<void> renameProject(QString id, QString name) override
    {
        calls << QStringLiteral("rename %1 %2").arg(id, name);
        refuseIfAsked();
        co_return;
    }
    runtime::Task<void> setScript(QString videoId, QString script) override
    {
        calls << QStringLiteral("script %1 %2").arg(videoId, script);
        refuseIfAsked();
        co_return;
    }
    void applyScript(QString, QString) override {}
    runtime::Task<void> deleteProject(QString id) override
    {
        calls << QStringLiteral("delete %1").arg(id);
        refuseIfAsked();
        co_return;
    }
    runtime::Task<VideoFolder> createFolder(QString, std::optional<QString>) override { throw APIFailure::invalidResponse(); }
    runtime::Task<void> renameFolder(QString, QString) override { co_return; }
    runtime::Task<void> moveFolder(QString, std::optional<QString>) override { co_return; }
    runtime::Task<void> moveProjects(std::vector<QString>, std::optional<QString>) override { co_return; }
    runtime::Task<void> deleteFolder(QString) override { co_return; }
    runtime::Task<void> forgetRefusals(std::vector<std::int64_t>) override { co_return; }
    // Adds the tag to the state as the library would.
    runtime::Task<Tag> createTag(QString name) override
    {
        calls << QStringLiteral("createTag ") + name;
        refuseIfAsked();
        Tag tag;
        tag.id = QStringLiteral("new-") + name;
        tag.name = name;
        LibraryState now = subject.value();
        now.tags.push_back(tag);
        subject.send(now);
        co_return tag;
    }

    void refuseIfAsked()
    {
        if (refusal)
            throw *std::exchange(refusal, std::nullopt);
    }

    runtime::CurrentValueSubject<LibraryState> subject{LibraryState{}};
    QStringList calls;
    std::optional<APIFailure> refusal; // the next edit throws it
    bool makesProjects = false;
};

} // namespace Pellora::testing
