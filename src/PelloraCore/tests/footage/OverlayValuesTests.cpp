// The library and overlay values the screens read: lookups by exact id, the overlay
// count the shelves are offered by, equality down to the failure texts, and an overlay
// upload's record as "overlay-uploads.json" keeps it.

#include "DAVuvuvoziz/stores/StoredJSON.h"
#include "PelloraCore/footage/OverlayUpload.h"
#include "PelloraCore/footage/OverlaysState.h"
#include "PelloraCore/values/LibraryState.h"

#include <gtest/gtest.h>

namespace {

using PelloraCore::FolderMoveRefusal;
using PelloraCore::LibraryState;
using PelloraCore::OverlaysState;
using PelloraCore::OverlayUpload;
using PelloraCore::VideoFolder;
namespace Schemas = PelloraAPIContract::Components::Schemas;

// Just the id and the name are set, so two projects built with the same arguments hold the same
// values, and a test that expects inequality has to change something on purpose.
Schemas::Project project(const char* id, const char* name)
{
    Schemas::Project project;
    project.id = id;
    project.name = name;
    return project;
}

Schemas::Overlay overlay(const char* id, const char* name)
{
    Schemas::Overlay overlay;
    overlay.id = id;
    overlay.name = name;
    return overlay;
}

TEST(LibraryStateValues, LookupsTakeTheFirstExactId)
{
    // A lookup's result tests false when nothing matches, so it has to be checked before it is
    // dereferenced.
    EXPECT_FALSE(LibraryState::initial().project("p1"));
    EXPECT_FALSE(LibraryState::initial().folder(""));
    EXPECT_EQ(LibraryState::initial().phase, LibraryState::Phase::loading());

    auto state = LibraryState::initial();
    // Both entries share the id "p1", so position alone decides which one a lookup returns:
    // "First" stands ahead of "Second".
    state.projects = {project("p1", "First"), project("p1", "Second")};
    state.folders = {VideoFolder{"f1", "Trips", std::nullopt, "t"}, VideoFolder{"f1", "Later", std::nullopt, "t"}};
    EXPECT_EQ(state.project("p1")->name, "First");
    EXPECT_EQ(state.folder("f1")->name, "Trips");
    // Ids are matched case-sensitively: "P1" misses although "p1" is in the list.
    EXPECT_FALSE(state.project("P1"));
    EXPECT_FALSE(state.folder("F1"));
    // A copy of the starting state is a copy: changing one leaves the next use alone.
    EXPECT_TRUE(LibraryState::initial().projects.empty());
}

TEST(LibraryStateValues, EqualityTellsPhasesParentsAndRefusalsApart)
{
    // The two states differ in nothing but the text given to failed(), so an equality that
    // compared only the kind of phase would wrongly call them equal.
    auto failedA = LibraryState::initial();
    failedA.phase = LibraryState::Phase::failed("No connection");
    auto failedB = failedA;
    failedB.phase = LibraryState::Phase::failed("Try again");
    EXPECT_NE(failedA, failedB);
    EXPECT_NE(failedA, LibraryState::initial());
    // An equality that always answered false would satisfy the inequality checks; comparing a
    // state with its own copy rules that out.
    EXPECT_EQ(failedA, LibraryState(failedA));

    // An absent third member and a present but empty string are different values. The extra
    // parentheses keep the macro from splitting its arguments at the commas inside the braces.
    EXPECT_NE((VideoFolder{"f", "n", std::nullopt, "t"}), (VideoFolder{"f", "n", QString(""), "t"}));
    EXPECT_NE((FolderMoveRefusal{1, FolderMoveRefusal::Reason::insideItself, std::nullopt}),
              (FolderMoveRefusal{1, FolderMoveRefusal::Reason::folderGone, std::nullopt}));

    // The same two projects in another order make a different state, so equality is sensitive to
    // list order.
    auto reordered = LibraryState::initial();
    reordered.projects = {project("a", "A"), project("b", "B")};
    auto other = reordered;
    std::swap(other.projects[0], other.projects[1]);
    EXPECT_NE(reordered, other);
}

TEST(OverlaysStateValues, KnownCountAndLookup)
{
    struct Case {
        const char* what;
        std::size_t overlays;
        OverlaysState::Phase phase;
        std::optional<std::int64_t> count;
    };
    // An empty list has a known count only once loaded: loading with 0 overlays gives no count,
    // loaded with 0 gives 0. With three overlays the count is 3 even while loading or after a
    // failure.
    for (const auto& c : {Case{"loading, empty", 0, OverlaysState::Phase::loading(), std::nullopt},
                          Case{"loaded, empty", 0, OverlaysState::Phase::loaded(), 0},
                          Case{"failed, empty", 0, OverlaysState::Phase::failed("x"), std::nullopt},
                          Case{"loading, three", 3, OverlaysState::Phase::loading(), 3},
                          Case{"failed, three", 3, OverlaysState::Phase::failed("x"), 3}}) {
        SCOPED_TRACE(c.what);
        OverlaysState state;
        // Every copy has the id "o", so the expected 3 also shows that duplicates are counted, not
        // merged.
        state.overlays.assign(c.overlays, overlay("o", "n"));
        state.phase = c.phase;
        // Both sides are optional, which keeps "no count" distinct from a count of 0.
        EXPECT_EQ(state.knownCount(), c.count);
    }
    EXPECT_FALSE(OverlaysState::initial().knownCount());

    OverlaysState state;
    state.overlays = {overlay("o1", "first"), overlay("o1", "second")};
    EXPECT_EQ(state.overlay("o1")->name, "first");
    EXPECT_FALSE(state.overlay("o2"));

    // Both copies get an entry under the same key "o1", leaving the failure text as their sole
    // difference.
    auto failing = state;
    failing.sending["o1"] = OverlaysState::Sending::failed("No room");
    auto otherText = state;
    otherText.sending["o1"] = OverlaysState::Sending::failed("Refused");
    EXPECT_NE(failing, otherText);
    EXPECT_NE(failing, state);
}

TEST(OverlayUploadRecord, ReadsAndWritesTheQueueFile)
{
    // The values are matched by position, so reordering the record's members would shift them. The
    // last three are an absent token, isImageUp as false and an absent failure.
    const OverlayUpload upload{{}, "3f2c1b0a-9e8d-4c7b-a6f5-000000000001", "Logo", 640, 480, 1234,
                               "2025-03-01T09:30:00Z", std::nullopt, false, std::nullopt};
    using File = DAVuvuvoziz::StoredJSON<std::vector<OverlayUpload>>;
    // Members in the record's order; absent token and failure left out.
    EXPECT_EQ(File::encodeDocument({upload}),
              R"([{"id":"3f2c1b0a-9e8d-4c7b-a6f5-000000000001","name":"Logo","width":640,"height":480,"size":1234,)"
              R"("createdAt":"2025-03-01T09:30:00Z","isImageUp":false}])");
    // Pairing this record with the plain one puts optional members both set and unset through one
    // round trip.
    auto started = upload;
    started.token = "tok";
    started.failure = "Refused";
    EXPECT_EQ(File::decodeDocument(File::encodeDocument({upload, started})).document,
              (std::vector<OverlayUpload>{upload, started}));

    // Null token and failure read as absent; unknown members are skipped.
    const auto lenient = File::decodeDocument(
        R"([{"id":"3f2c1b0a-9e8d-4c7b-a6f5-000000000001","name":"n","width":1,"height":2,"size":3,"createdAt":"c",)"
        R"("token":null,"isImageUp":true,)"
        R"("failure":null,"extra":[1]}])");
    // A fatal check, because the lines below dereference the optional document.
    ASSERT_TRUE(lenient.document);
    EXPECT_FALSE((*lenient.document)[0].token);
    EXPECT_TRUE((*lenient.document)[0].isImageUp);

    // One record without a required member, with a mistyped one, or with an id that
    // cannot name a folder makes the whole file unreadable.
    for (const char* record :
         {R"({"id":"3f2c1b0a-9e8d-4c7b-a6f5-000000000001","name":"n","width":1,"height":2,"createdAt":"c","isImageUp":true})",
          R"({"id":"3f2c1b0a-9e8d-4c7b-a6f5-000000000001","name":"n","width":"1","height":2,"size":3,"createdAt":"c","isImageUp":true})",
          R"({"id":"../../x","name":"n","width":1,"height":2,"size":3,"createdAt":"c","isImageUp":true})",
          R"({"id":"3F2C1B0A-9E8D-4C7B-A6F5-000000000001","name":"n","width":1,"height":2,"size":3,"createdAt":"c","isImageUp":true})"}) {
        SCOPED_TRACE(record);
        // Encoding gives "[{...}]"; mid(1) drops the opening bracket and chopped(1) the closing
        // one. The result is "[good,bad]", so a refusal comes from the second record, and the
        // valid first one is not salvaged.
        const QByteArray file = QByteArray("[") + File::encodeDocument({upload}).mid(1).chopped(1) + "," + record + "]";
        EXPECT_FALSE(File::decodeDocument(file).document);
    }

    // The content type, state and preview flag are not in the record, so overlay() has to supply
    // them; the id and width carry over. The uploading state is checked here for a record with no
    // image up and no failure.
    const auto shown = upload.overlay();
    EXPECT_EQ(shown.id, upload.id);
    EXPECT_EQ(shown.contentType, Schemas::Overlay::ContentTypePayload::imagePng);
    EXPECT_EQ(shown.state, Schemas::Overlay::StatePayload::uploading);
    EXPECT_FALSE(shown.hasPreview);
    EXPECT_FALSE(shown.description);
    EXPECT_EQ(shown.width, 640);
}

} // namespace
