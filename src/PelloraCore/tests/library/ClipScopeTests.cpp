// Clip scopes, the wait for all clips to be read, and which clips have no original here.

#include "DAVuvuvoziz/testing/FakeAssetRegistry.h"
#include "DAVuvuvoziz/testing/FakePhotoLibrary.h"
#include "PelloraCore/footage/CloudCopies.h"
#include "PelloraCore/library/ClipPages.h"
#include "PelloraCore/testing/FakeClipsStore.h"
#include "PelloraCore/testing/FakeKeptOriginals.h"
#include "platform/runtime/Subject.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

namespace {

using namespace PelloraCore;
using PelloraCore::testing::FakeClipsStore;
namespace Schemas = PelloraAPIContract::Components::Schemas;

// Sets just the fields that a scope looks at, plus the id. A project of nullopt is a clip in no
// project, which differs from a project whose id is empty.
Schemas::Clip clip(QString id, std::optional<QString> projectId, std::vector<QString> tagIds)
{
    Schemas::Clip clip;
    clip.id = std::move(id);
    clip.projectId = std::move(projectId);
    clip.tagIds = std::move(tagIds);
    return clip;
}

TEST(ClipScopes, MatchProjectAndTagExactly)
{
    const auto loose = clip("1", std::nullopt, {});
    const auto inP = clip("2", "p", {});
    const auto inPTagged = clip("3", "p", {"t", "u"});
    const auto otherTagged = clip("4", "q", {"t"});
    const auto caseApart = clip("5", "P", {"T"});
    struct Case {
        ClipScope scope;
        std::vector<bool> matches; // loose, inP, inPTagged, otherTagged, caseApart
    };
    // Both fields must match when both are set, so p with t leaves only the clip that has the two.
    // An absent field matches anything, but an empty project id matches none of these, not even
    // the clip without a project. Case counts: P is not p.
    const std::vector<Case> cases = {
        {ClipScope::all(), {true, true, true, true, true}},
        {{.projectId = "p"}, {false, true, true, false, false}},
        {{.tagId = "t"}, {false, false, true, true, false}},
        {{.projectId = "p", .tagId = "t"}, {false, false, true, false, false}},
        {{.projectId = ""}, {false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        // The order of these calls has to follow the order of the columns in the cases above.
        const std::vector<bool> got = {c.scope.matches(loose), c.scope.matches(inP), c.scope.matches(inPTagged),
                                       c.scope.matches(otherTagged), c.scope.matches(caseApart)};
        EXPECT_EQ(got, c.matches) << c.scope.projectId.value_or("-").toStdString() << " "
                                  << c.scope.tagId.value_or("-").toStdString();
    }
}

TEST(ClipScopes, AnAbsentFieldDiffersFromAnEmptyOne)
{
    EXPECT_NE(ClipScope::all(), ClipScope{.projectId = ""});
    EXPECT_NE((ClipScope{.projectId = "x"}), (ClipScope{.tagId = "x"}));
    ClipPagesTable table;
    table[ClipScope::all()].phase = ClipPages::Phase::loaded();
    table[ClipScope{.projectId = ""}].phase = ClipPages::Phase::failed("no");
    table[ClipScope{.tagId = ""}].phase = ClipPages::Phase::loading();
    // Subscripting adds a key that is not there yet, so three entries prove three distinct keys.
    // If an empty id were taken for an absent one, all three would share one entry and the last
    // phase written would win.
    EXPECT_EQ(table.size(), 3u);
    EXPECT_EQ(table[ClipScope::all()].phase, ClipPages::Phase::loaded());
}

TEST(LoadedClips, GivesAMessageOnlyForAFailureWithoutClips)
{
    struct Case {
        ClipPages pages;
        std::optional<QString> message;
    };
    // A failure with clips in hand gives no message, because there is still something to show; the
    // same failure without clips gives its own text.
    const std::vector<Case> cases = {
        {{{}, ClipPages::Phase::loaded()}, std::nullopt},
        {{{clip("1", std::nullopt, {})}, ClipPages::Phase::failed("Offline")}, std::nullopt},
        {{{}, ClipPages::Phase::failed("Offline")}, QString("Offline")},
    };
    for (const auto& c : cases) {
        FakeClipsStore store;
        store.set(ClipScope::all(), c.pages);
        EXPECT_EQ(runtime::test::runTask([&] { return loadedClips(store); }), c.message);
        // The pages were already loaded or failed before the call, and neither state makes
        // loadedClips read again.
        EXPECT_TRUE(store.reads.empty());
    }
}

TEST(LoadedClips, ReadsAllClipsFirstAndWaitsWhileLoading)
{
    FakeClipsStore store;
    // Nothing has been set for the scope of all clips, so loadedClips has to start the read
    // itself. The message it gives is the one this outcome brings, which shows that it looked at
    // the pages after the read.
    store.readOutcome = ClipPages{{}, ClipPages::Phase::failed("Couldn’t load")};
    EXPECT_EQ(runtime::test::runTask([&] { return loadedClips(store); }), QString("Couldn’t load"));
    ASSERT_EQ(store.reads.size(), 1u);
    EXPECT_EQ(store.reads[0], ClipScope::all());
}

TEST(CloudCopiesTest, ClipsWithoutAnOriginalHere)
{
    auto kept = std::make_shared<PelloraCore::testing::FakeKeptOriginals>();
    auto registry = std::make_shared<DAVuvuvoziz::test::FakeAssetRegistry>();
    auto photos = std::make_shared<DAVuvuvoziz::test::FakePhotoLibrary>();
    // A kept file is enough by itself: keptAndGone counts as present although its asset is missing
    // from Photos. Of the rest, inPhotos leads to asset-1, which is there, deleted leads to
    // asset-2, which is not, and unknown has no asset on record.
    kept->files = {"kept", "keptAndGone"};
    registry->identifiers = {{"keptAndGone", "gone-asset"}, {"inPhotos", "asset-1"}, {"deleted", "asset-2"}};
    photos->files = {{"asset-1", QUrl()}};
    const auto copies = CloudCopies::fromLookups(kept, registry, photos);

    EXPECT_EQ(copies.withoutOriginals({"kept", "keptAndGone", "inPhotos", "deleted", "unknown"}),
              (std::set<QString>{"deleted", "unknown"}));
    EXPECT_TRUE(copies.withoutOriginals({}).empty());
    // Photos access withdrawn: the asset no longer counts.
    photos->allowsAccess = false;
    EXPECT_EQ(copies.withoutOriginals({"kept", "inPhotos"}), (std::set<QString>{"inPhotos"}));
}

} // namespace
