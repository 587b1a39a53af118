// The stand-in service of `pellora --stand-in` across restarts: what the service holds
// (the library's feed, edits and documents, uploaded takes and their words) comes back
// in a new stand-in from the folder the old one kept it in, a damaged state is refused
// whole, and the child's first line is read strictly.

#include "Pellora/shell/StandInService.h"
#include "Pellora/testing/AppStandIn.h"

#include "app-sync/testing/LoopbackAPI.h"
#include "platform/json/Json.h"
#include "platform/runtime/testing/RunTask.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

namespace Schemas = PelloraAPIContract::Components::Schemas;
namespace Operations = PelloraAPIContract::Operations;
using Pellora::testing::AppStandIn;

const QString takeId = QStringLiteral("0b6d1c1e-8c53-4a5e-9f3e-0d1a2b3c4d5e");

// A take sent to the stand-in in two parts, completed, with its words set.
void uploadTake(AppStandIn& service, const QByteArray& bytes)
{
    auto api = AppSync::testing::loopbackAPI(service.origin());
    Schemas::StartClip start;
    start.id = takeId;
    start.name = Schemas::StartClip::sentName(QStringLiteral("Take"));
    start.size = bytes.size();
    start.durationSeconds = 3;
    start.contentType = "video/mp4";
    start.projectId = AppStandIn::sampleVideoId;
    start.rendition = Schemas::StartClip::RenditionPayload::working;
    const auto started = runtime::test::runTask([api, start] { return api->startClip({start}); });
    const auto* uploading = started.ok().body.json().uploading();
    ASSERT_TRUE(uploading);
    const QString token = uploading->uploadToken;
    std::vector<Schemas::UploadedPart> parts;
    const qint64 partSize = uploading->partSize;
    for (qint64 at = 0, n = 1; at < bytes.size(); at += partSize, ++n) {
        const QByteArray part = bytes.mid(at, partSize);
        const auto sent = runtime::test::runTask([api, token, n, part] {
            return api->uploadClipPart({token, n}, Operations::UploadClipPart::Input::Body(apiclient::HTTPBody(part)));
        });
        parts.push_back(Schemas::UploadedPart::fromStorageETag(n, sent.ok().body.json().etag));
    }
    runtime::test::runTask([api, parts] {
        return api->completeClip({Schemas::CompleteClip{{}, takeId, parts}});
    });
    service.footage.setWords(takeId.toStdString(), R"([{"text":"hello","start":0.3,"end":0.7}])");
}

TEST(StandInStateTest, ANewStandInOnTheKeptStateAnswersAsTheOldOne)
{
    QTemporaryDir folder;
    QByteArray bytes(5000, '\0');
    for (int at = 0; at < bytes.size(); ++at)
        bytes[at] = char(at * 7);
    std::string feedRow, edit, clip;
    {
        AppStandIn first({.uploadPartSize = 4096, .sampleVideo = true});
        uploadTake(first, bytes);
        first.library.putRow(R"({"domain":"project","id":"p2","version":3,"deleted":false,"fields":{"name":"Road trip"}})");
        first.library.putEdit(json::dump(json::Json{{"id", "3e1f0c2a-7b6d-4e5c-9a8b-2c1d0e9f8a7b"},
                                                    {"name", "Cut"},
                                                    {"state", "ready"},
                                                    {"clipIds", {takeId.toStdString()}},
                                                    {"options", {{"auto", true}, {"overlapAudio", false}, {"removeFillers", true}, {"reorder", false}, {"captions", true}}},
                                                    {"progress", {{"clipsReady", 1}, {"clipsTotal", 1}}},
                                                    {"version", 4},
                                                    {"createdAt", "2025-01-02T03:04:05Z"},
                                                    {"updatedAt", "2025-01-02T03:04:05Z"}}));
        feedRow = first.library.rowJSON("project", "p2").value();
        edit = first.library.editJSON("3e1f0c2a-7b6d-4e5c-9a8b-2c1d0e9f8a7b").value();
        clip = first.footage.clipJSON(takeId.toStdString()).value();
        first.saveState(folder.path());
        // A second save keeps only the bytes the state names.
        first.saveState(folder.path());
    }
    EXPECT_EQ(QDir(folder.filePath("bytes")).entryList(QDir::Files).size(), 2u) << "the take's two parts";
    // The owner's, group's and others' bits (Qt adds the running user's own as well).
    const auto modeBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                          | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                          | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFile::permissions(folder.filePath("state.json")) & modeBits, QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    AppStandIn second({.uploadPartSize = 4096, .sampleVideo = true});
    ASSERT_TRUE(second.restoreState(folder.path()));
    EXPECT_EQ(second.footage.file(takeId.toStdString()), bytes.toStdString());
    EXPECT_EQ(second.footage.clipJSON(takeId.toStdString()), clip);
    EXPECT_EQ(second.footage.words(takeId.toStdString()).value_or(""), R"([{"text":"hello","start":0.3,"end":0.7}])");
    EXPECT_EQ(second.library.rowJSON("project", "p2"), feedRow);
    EXPECT_EQ(second.library.editJSON("3e1f0c2a-7b6d-4e5c-9a8b-2c1d0e9f8a7b"), edit);
    EXPECT_TRUE(second.library.rowJSON("project", AppStandIn::sampleVideoId.toStdString()));

    // A folder without state is a new service.
    QTemporaryDir empty;
    AppStandIn third;
    EXPECT_FALSE(third.restoreState(empty.path()));
}

TEST(StandInStateTest, ADamagedStateIsRefusedWholeAndChangesNothing)
{
    // Each case damages a state that was whole.
    using Damage = std::function<void(const QString& state, const QString& bytes, const QString& name)>;
    const auto rewrite = [](const QString& path, const std::function<QByteArray(QByteArray)>& change) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray changed = change(file.readAll());
        file.close();
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(changed);
    };
    const struct {
        const char* name;
        Damage damage;
    } cases[] = {
        {"not JSON", [&](const QString& state, const QString&, const QString&) { rewrite(state, [](QByteArray) { return QByteArray("{\"version\":1,"); }); }},
        {"another version",
         [&](const QString& state, const QString&, const QString&) {
             rewrite(state, [](QByteArray text) { return text.replace("\"version\":1", "\"version\":7"); });
         }},
        {"bytes changed",
         [&](const QString&, const QString& bytes, const QString& name) { rewrite(QDir(bytes).filePath(name), [](QByteArray) { return QByteArray("other"); }); }},
        {"bytes gone", [](const QString&, const QString& bytes, const QString&) { QDir(bytes).removeRecursively(); }},
        {"a name leading out",
         [&](const QString& state, const QString&, const QString& name) {
             rewrite(state, [name](QByteArray text) { return text.replace(name.toLatin1(), "../state.json"); });
         }},
        {"a folder in its place", [](const QString& state, const QString&, const QString&) { QFile::remove(state); QDir().mkpath(state); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        {
            AppStandIn first({.uploadPartSize = 4096, .sampleVideo = true});
            uploadTake(first, QByteArray(3000, 'x'));
            first.library.putRow(R"({"domain":"project","id":"p2","version":3,"deleted":false,"fields":{"name":"Road trip"}})");
            first.saveState(folder.path());
        }
        const QString bytes = folder.filePath("bytes");
        const QString name = QDir(bytes).entryList(QDir::Files).value(0);
        ASSERT_FALSE(name.isEmpty());
        c.damage(folder.filePath("state.json"), bytes, name);

        AppStandIn fresh({.sampleVideo = true});
        const auto sampleRow = fresh.library.rowJSON("project", AppStandIn::sampleVideoId.toStdString());
        EXPECT_ANY_THROW(fresh.restoreState(folder.path()));
        EXPECT_FALSE(fresh.footage.clipJSON(takeId.toStdString()));
        EXPECT_FALSE(fresh.library.rowJSON("project", "p2"));
        EXPECT_EQ(fresh.library.rowJSON("project", AppStandIn::sampleVideoId.toStdString()), sampleRow);
    }
}

TEST(StandInServiceTest, TheChildsFirstLineIsItsOriginAndWhetherItCameBack)
{
    const struct {
        const char* line;
        std::optional<QString> origin;
        bool restored;
    } cases[] = {
        {"http://127.0.0.1:4321 new\n", QStringLiteral("http://127.0.0.1:4321"), false},
        {"http://127.0.0.1:4321 restored\n", QStringLiteral("http://127.0.0.1:4321"), true},
        {"http://127.0.0.1:4321\n", std::nullopt, false},
        {"http://example.com:80 new\n", std::nullopt, false},
        {"https://127.0.0.1:4321 new\n", std::nullopt, false},
        {"http://127.0.0.1:4321/path new\n", std::nullopt, false},
        {"http://127.0.0.1:4321 again\n", std::nullopt, false},
        {"", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto greeting = Pellora::StandInService::readGreeting(c.line);
        ASSERT_EQ(greeting.has_value(), c.origin.has_value());
        if (!greeting)
            continue;
        EXPECT_EQ(greeting->origin, QUrl(*c.origin));
        EXPECT_EQ(greeting->restored, c.restored);
    }
}

} // namespace
