// What each row domain sends for a pending row: the operation, the base version and the
// fields object, by the edit flags and the version of the row.

#include "app-sync/PelloraAccountSettingsSyncDomain.h"
#include "app-sync/PelloraClipSyncDomain.h"
#include "app-sync/PelloraClipTagSyncDomain.h"
#include "app-sync/PelloraOverlaySyncDomain.h"
#include "app-sync/PelloraProjectSyncDomain.h"
#include "app-sync/PelloraTagSyncDomain.h"
#include "app-sync/PelloraVideoFolderSyncDomain.h"
#include "app-sync/testing/LibraryTesting.h"
#include "platform/json/Json.h"

#include <gtest/gtest.h>

using namespace AppSync;
using namespace AppSync::testing;

namespace {

// "upsert 7 {...}", "delete", "upsert -" (no fields object).
std::string sent(const YDSync::SyncChange& change)
{
    std::string text = change.operation == YDSync::SyncOperation::upsert ? "upsert" : "delete";
    if (change.baseVersion)
        text += " " + std::to_string(*change.baseVersion);
    if (change.operation == YDSync::SyncOperation::upsert)
        text += " " + (change.fields ? json::dump(change.fields->toJson()) : std::string("-"));
    else if (change.fields)
        text += " with fields";
    return text;
}

struct ChangeCase {
    const char* name;
    std::function<YDSync::SyncChange()> make;
    std::string expected;
};

void expectChanges(const std::vector<ChangeCase>& cases)
{
    for (const auto& c : cases)
        EXPECT_EQ(sent(c.make()), c.expected) << c.name;
}

const QUuid mark = QUuid::createUuid();

PelloraProjectRecord project(std::int64_t version, std::function<void(PelloraProjectRecord&)> edit)
{
    auto record = syncedProject("p1", "Video");
    record.version = version;
    edit(record);
    return record;
}

PelloraVideoFolderRecord folder(std::int64_t version, std::function<void(PelloraVideoFolderRecord&)> edit)
{
    auto record = syncedFolder("f1", "Folder");
    record.version = version;
    edit(record);
    return record;
}

} // namespace

TEST(RowChanges, Projects)
{
    const PelloraProjectSyncDomain domain;
    const auto change = [&](PelloraProjectRecord record) { return [=] { return domain.change(record, mark); }; };
    expectChanges({
        {"new inside a folder", change(project(0, [](auto& p) { p.folderId = "f1"; p.nameEdited = true; })),
         R"(upsert {"name":"Video","folderId":"f1"})"},
        {"new at the top level", change(project(0, [](auto&) {})), R"(upsert {"name":"Video"})"},
        {"new with a script", change(project(0, [](auto& p) { p.script = "Hi"; p.scriptEdited = true; })),
         R"(upsert {"name":"Video","script":"Hi"})"},
        {"new without script flag", change(project(0, [](auto& p) { p.script = "Hi"; })), R"(upsert {"name":"Video"})"},
        {"script removed", change(project(7, [](auto& p) { p.scriptEdited = true; })), R"(upsert 7 {"script":""})"},
        {"moved to the top", change(project(7, [](auto& p) { p.folderEdited = true; })), R"(upsert 7 {"folderId":""})"},
        {"moved into a folder", change(project(7, [](auto& p) { p.folderId = "f2"; p.folderEdited = true; })),
         R"(upsert 7 {"folderId":"f2"})"},
        {"renamed", change(project(7, [](auto& p) { p.nameEdited = true; })), R"(upsert 7 {"name":"Video"})"},
        {"deleted", change(project(7, [](auto& p) { p.isDeleted = true; p.nameEdited = true; })), "delete"},
        {"negative version", change(project(-1, [](auto&) {})), R"(upsert {})"},
    });
}

TEST(RowChanges, VideoFolders)
{
    const PelloraVideoFolderSyncDomain domain;
    const auto change = [&](PelloraVideoFolderRecord record) { return [=] { return domain.change(record, mark); }; };
    expectChanges({
        {"new inside a folder", change(folder(0, [](auto& f) { f.parentFolderId = "f0"; })),
         R"(upsert {"name":"Folder","parentFolderId":"f0"})"},
        {"new at the top level", change(folder(0, [](auto&) {})), R"(upsert {"name":"Folder"})"},
        {"moved to the top", change(folder(5, [](auto& f) { f.parentEdited = true; })),
         R"(upsert 5 {"parentFolderId":""})"},
        {"moved into a folder", change(folder(5, [](auto& f) { f.parentFolderId = "f9"; f.parentEdited = true; })),
         R"(upsert 5 {"parentFolderId":"f9"})"},
        {"deleted", change(folder(5, [](auto& f) { f.isDeleted = true; })), "delete"},
    });
}

TEST(RowChanges, ClipsTagsLinksOverlaysAndSettings)
{
    auto renamed = syncedClip("c1", "New name");
    renamed.nameEdited = true;
    renamed.projectId = "p1";
    auto taken = syncedClip("c1");
    taken.projectEdited = true;
    auto moved = syncedClip("c1");
    moved.projectId = "p2";
    moved.projectEdited = true;
    auto deletedClip = renamed;
    deletedClip.isDeleted = true;
    PelloraClipTagRecord link{.id = "c1/t1", .clipId = "c1", .tagId = "t1"};
    auto unlinked = link;
    unlinked.isDeleted = true;
    PelloraOverlayRecord overlay{.id = "o1", .name = "Logo", .description = "kept here", .contentType = "image/png"};
    auto deletedOverlay = overlay;
    deletedOverlay.isDeleted = true;
    PelloraAccountSettingsRecord settings{.id = "a1"};

    const PelloraClipSyncDomain clips;
    const PelloraClipTagSyncDomain links;
    const PelloraTagSyncDomain tags;
    const PelloraOverlaySyncDomain overlays;
    const PelloraAccountSettingsSyncDomain settingsDomain;
    expectChanges({
        {"clip renamed", [&] { return clips.change(renamed, mark); }, R"(upsert {"name":"New name"})"},
        {"clip out of its video", [&] { return clips.change(taken, mark); }, R"(upsert {"projectId":""})"},
        {"clip moved", [&] { return clips.change(moved, mark); }, R"(upsert {"projectId":"p2"})"},
        {"clip marked without flags", [&] { return clips.change(syncedClip("c1"), mark); }, R"(upsert {})"},
        {"clip deleted", [&] { return clips.change(deletedClip, mark); }, "delete"},
        {"link added", [&] { return links.change(link, mark); }, "upsert -"},
        {"link taken off", [&] { return links.change(unlinked, mark); }, "delete"},
        {"tag", [&] { return tags.change(syncedTag("t1", "Outdoor"), mark); }, R"(upsert {"name":"Outdoor"})"},
        {"overlay renamed", [&] { return overlays.change(overlay, mark); }, R"(upsert {"name":"Logo"})"},
        {"overlay deleted", [&] { return overlays.change(deletedOverlay, mark); }, "delete"},
        {"settings without a look", [&] { return settingsDomain.change(settings, mark); }, R"(upsert {})"},
    });
    const auto change = clips.change(renamed, mark);
    EXPECT_EQ(change.domain, "clip");
    EXPECT_EQ(change.id, "c1");
    EXPECT_EQ(change.mutationId, mark);
}
