// The synced overlays client on real library files against the loopback stand-in, with
// an upload pipeline the test drives: uploads in flight, landed overlays and library rows
// merged into one state, landings kept only in the sender's library, and the refusals
// of renames and deletions.

#include "Pellora/synced/SyncedOverlaysClient.h"
#include "Pellora/tests/LibraryFixture.h"
#include "PelloraCore/testing/FakeOverlayUploads.h"
#include "PelloraCore/testing/FakeOverlaysAPI.h"

#include "app-sync/PelloraOverlaysStore.h"

using namespace Pellora;
using namespace Pellora::testing;
using RUZadedaDUR::APIFailure;

namespace {

// Both byte arrays are filler, ten and four characters long, and not decodable pictures. Tests
// built on this can check ids, names, states and callbacks, but not picture content.
PreparedOverlay picture(const QString& name)
{
    PreparedOverlay prepared;
    prepared.name = name;
    prepared.png = QByteArray(10, 'p');
    prepared.width = 640;
    prepared.height = 480;
    prepared.preview = QByteArray(4, 'q');
    return prepared;
}

// The ids keep the order of the state, so comparing against a list checks order and repeats as
// well as membership.
std::vector<QString> idsOf(const OverlaysState& state)
{
    std::vector<QString> ids;
    for (const auto& overlay : state.overlays)
        ids.push_back(overlay.id);
    return ids;
}

class SyncedOverlaysClientTest : public LibraryFixture {
protected:
    // Starts the library and the client before the account opens, then pumps events until the
    // client reports loaded, because loading finishes asynchronously. A failed ASSERT leaves only
    // this helper; the calling test goes on.
    void open()
    {
        library->start();
        overlays->start();
        openAs(accountA);
        ASSERT_TRUE(runtime::test::runUntil([&] { return overlays->state().phase == OverlaysState::Phase::loaded(); }));
    }

    // Reads the database directly, past the client's merged state, so a test can tell a stored row
    // from an overlay that merely shows. It takes whichever library is open at the call: after
    // openAs(accountB) it reads B's rows. A library must be open.
    std::vector<QString> rowIds()
    {
        // The store lives in the lambda's closure and not in the coroutine frame, so the closure
        // has to outlast the coroutine. It does here: the temporary lives until runTask has
        // returned the finished result.
        return runtime::test::runTask([overlaysStore = AppSync::PelloraOverlaysStore(library->librarySubject.value()->database())]()
                                          -> runtime::Task<std::vector<QString>> {
            std::vector<QString> ids;
            for (const auto& overlay : co_await overlaysStore.overlays())
                ids.push_back(overlay.id);
            co_return ids;
        });
    }

    // Members are initialised in declaration order, so this must stay above overlays, whose
    // initialiser copies the pointer.
    std::shared_ptr<PelloraCore::testing::FakeOverlayUploads> uploads =
        std::make_shared<PelloraCore::testing::FakeOverlayUploads>();
    // Filled by the client's two callbacks in call order. Both vectors sit above overlays and so
    // are destroyed after it, which keeps the captured this usable for as long as the fixture's
    // own client pointer exists.
    std::vector<QString> kept;
    std::vector<QString> forgotten;
    // The clock is fixed and carries 789 ms on purpose of the timestamp check: createdAt is
    // expected in whole seconds.
    std::shared_ptr<SyncedOverlaysClient> overlays = SyncedOverlaysClient::create(
        {library, sessions, std::make_shared<PelloraCore::testing::FakeOverlaysAPI>(), uploads,
         [this](const PreparedOverlay&, const QString& id) { kept.push_back(id); },
         [this](const QString& id) { forgotten.push_back(id); },
         [] { return QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6, 789), QTimeZone::utc()); }});
};

} // namespace

// Covers both ways of calling upload, with an id made by the client and with one given. A refusal
// returns no id, and it must also leave no kept picture and no queued upload behind.
TEST_F(SyncedOverlaysClientTest, SignedOutNothingIsSentAndTheStateIsInitial)
{
    library->start();
    overlays->start();
    EXPECT_FALSE(overlays->upload(picture("Logo")));
    EXPECT_FALSE(overlays->upload(picture("Logo"), QStringLiteral("a")));
    EXPECT_TRUE(kept.empty());
    EXPECT_TRUE(uploads->list.value().empty());
    runtime::test::drainEvents();
    EXPECT_TRUE(overlays->state().overlays.empty());
    EXPECT_EQ(overlays->state().phase, OverlaysState::Phase::loading());
}

TEST_F(SyncedOverlaysClientTest, UploadsInFlightShowNewestFirstWithTheirSends)
{
    open();
    const auto a = overlays->upload(picture("A"));
    ASSERT_TRUE(a);
    EXPECT_TRUE(overlays->upload(picture("B"), QStringLiteral("b")));
    EXPECT_EQ(kept, (std::vector<QString>{*a, QStringLiteral("b")}));
    // Both uploads were stamped by the same fixed clock, so 04:05:06.789 has to read 04:05:06Z
    // whichever of them is at the front.
    EXPECT_EQ(uploads->list.value().front().createdAt, QStringLiteral("2026-02-03T04:05:06Z"));

    // No events are pumped between the uploads and this read, so upload has to publish its state
    // before returning. The two createdAt values are equal, so comparing times alone could not put
    // b ahead of a.
    const auto state = overlays->state();
    EXPECT_EQ(idsOf(state), (std::vector<QString>{QStringLiteral("b"), *a})) << "in the state before upload returned";
    for (const auto& overlay : state.overlays) {
        EXPECT_EQ(overlay.state, Overlay::StatePayload::uploading);
        EXPECT_EQ(overlay.contentType, Overlay::ContentTypePayload::imagePng);
        EXPECT_FALSE(overlay.hasPreview);
        EXPECT_FALSE(overlay.description);
    }
    uploads->fail(*a, QStringLiteral("Too large"));
    EXPECT_EQ(overlays->state().sending.at(*a), OverlaysState::Sending::failed("Too large"));
    EXPECT_EQ(overlays->state().sending.at("b"), OverlaysState::Sending::sending());

    // A sending upload is not deleted; a failed one is, with its upload and picture.
    runtime::test::runTask([this] { return overlays->delete_(QStringLiteral("b")); });
    // The delete of b has run to its end by now, so an empty list means it was ignored and not
    // that it is still pending.
    EXPECT_TRUE(uploads->cancelled.empty());
    runtime::test::runTask([this, a] { return overlays->delete_(*a); });
    EXPECT_EQ(uploads->cancelled, (std::vector<QString>{*a}));
    EXPECT_EQ(forgotten, (std::vector<QString>{*a}));
}

TEST_F(SyncedOverlaysClientTest, ALandedOverlayIsKeptInItsSendersLibraryAndShowsOnceFromItsRow)
{
    open();
    const QString id = *overlays->upload(picture("Logo"));
    // The checks that follow run without pumping events: the overlay must turn ready, with a
    // preview, at once, leaving no gap until its row has been read back.
    uploads->finish(id);
    ASSERT_FALSE(overlays->state().overlays.empty());
    EXPECT_EQ(overlays->state().overlays.front().id, id);
    EXPECT_EQ(overlays->state().overlays.front().state, Overlay::StatePayload::ready);
    EXPECT_TRUE(overlays->state().overlays.front().hasPreview);

    EXPECT_TRUE(runtime::test::runUntil([&] { return rowIds() == std::vector<QString>{id}; }));
    // The upload and its row carry the same id, so a merge that failed to pair them would give the
    // id twice and this wait would run out.
    EXPECT_TRUE(runtime::test::runUntil([&] {
        const auto state = overlays->state();
        return idsOf(state) == std::vector<QString>{id} && state.overlays.front().state == Overlay::StatePayload::ready;
    }));

    // Started under A, finished after the switch to B: kept nowhere.
    const QString late = *overlays->upload(picture("Late"));
    openAs(accountB);
    uploads->finish(late);
    // A write that must not happen can't be waited for, so pending events are run before its
    // absence is checked.
    runtime::test::drainEvents(6);
    EXPECT_TRUE(overlays->state().overlays.empty());
    EXPECT_TRUE(rowIds().empty());
}

TEST_F(SyncedOverlaysClientTest, RenamingNeedsAnOverlayTheStateHoldsAndANameTheLibraryTakes)
{
    open();
    EXPECT_EQ(apiFailure(failureOf([this] { return overlays->rename(QStringLiteral("nope"), QStringLiteral("x")); })),
              APIFailure::server(404, QStringLiteral("not_found")));
    const QString id = *overlays->upload(picture("Logo"));
    // The id passes the lookup that refused "nope", so this reaches the name check: two spaces
    // hold no name and give 400 instead of 404.
    EXPECT_EQ(apiFailure(failureOf([this, id] { return overlays->rename(id, QStringLiteral("  ")); })),
              APIFailure::server(400, QStringLiteral("invalid_request")));
    // Nothing has finished this upload, so the rename applies to an overlay still in flight. The
    // surrounding spaces are trimmed, " Brand " becoming "Brand".
    runtime::test::runTask([this, id] { return overlays->rename(id, QStringLiteral(" Brand ")); });
    EXPECT_TRUE(runtime::test::runUntil([&] {
        const auto overlay = overlays->state().overlay(id);
        return overlay && overlay->name == QStringLiteral("Brand");
    }));
}
