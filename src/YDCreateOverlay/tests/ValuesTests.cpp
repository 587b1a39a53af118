// The sheet's values: a service failure as a notice, what a made picture shows, crop
// rectangles, and what the state says about its primary button and notice line.

#include "YDCreateOverlay/model/CreateOverlayViewModel.h"
#include "YDCreateOverlay/testing/CreateOverlayFakes.h"

#include <gtest/gtest.h>

namespace {

using namespace YDCreateOverlay;
using namespace YDCreateOverlay::testing;
using RUZadedaDUR::APIFailure;
using Model = CreateOverlayViewModel;
using Notice = CreateOverlayNotice;
using Primary = CreateOverlayPrimary;

// Checks the values behind the sheet by filling them in by hand and asking what they derive, with
// no service call or running view model. A failure becomes a notice, a made chooses the picture it
// shows, and a crop becomes a pixel rectangle. The State tests then ask for the primary button,
// the notice line and the current made. Those answers are worked out afresh from the mode, the
// parts for describe, photo and text, the optional batches and the save fields, so the tests
// change a few parts of a default State and read the answer again.
TEST(CreateOverlayNoticeTest, FailuresMapByCodeFirstThenStatus)
{
    // Only failures without a notice of their own end up with this text, so a case expecting "App
    // text" shows that the callback's words are passed on.
    const DescribeFailure describe = [](const APIFailure&) { return QStringLiteral("App text"); };
    // The code wins over the status: 503 alone means connection, but 503 with promptBlocked means
    // blocked. An unknown code falls back to the status, as 500 with "something_new" does, and a
    // bare 404 falls through to the described text.
    const std::pair<APIFailure, Notice> cases[] = {
        {APIFailure::offline(), Notice::connection()},
        {APIFailure::server(503, APIFailure::Code::promptBlocked), Notice::blocked()},
        {APIFailure::server(400, APIFailure::Code::promptBlocked), Notice::blocked()},
        {APIFailure::server(400, APIFailure::Code::modelsUnavailable), Notice::connection()},
        {APIFailure::server(429, APIFailure::Code::rateLimited), Notice::busy()},
        {APIFailure::server(503), Notice::connection()},
        {APIFailure::server(500, QStringLiteral("something_new")), Notice::connection()},
        {APIFailure::server(404), Notice::other("App text")},
        {APIFailure::invalidResponse(), Notice::other("App text")},
        {APIFailure::signedOut(), Notice::other("App text")},
    };
    for (const auto& [failure, notice] : cases)
        EXPECT_EQ(Notice(failure, describe), notice) << failure.what();
    // The same distinction returns as the second value of a ShownNotice: false for stillCreating,
    // true for connection.
    EXPECT_FALSE(Notice::stillCreating().isProblem());
    EXPECT_TRUE(Notice::connection().isProblem());
}

TEST(CreateOverlayMadeTest, ShownPictureIsTheCutOutOnlyWhenSwitchedOnAndSettled)
{
    Model::Made made;
    made.original = blockPicture();
    made.picture = made.original;
    made.removeBackground = true;
    EXPECT_TRUE(samePicture(made.shownPicture(), made.picture)); // no cut-out
    // The cut-out has a size of its own, so it can't be mistaken for the full picture.
    made.cutOut = blockPicture(QSize(10, 10));
    EXPECT_TRUE(samePicture(made.shownPicture(), *made.cutOut));
    // While a cut-out is being worked on, one that is already there is held back and the plain
    // picture shows.
    made.isCuttingOut = true;
    EXPECT_TRUE(samePicture(made.shownPicture(), made.picture));
    made.isCuttingOut = false;
    // The cut-out stays in the made when the switch is off; only the choice of picture changes.
    made.removeBackground = false;
    EXPECT_TRUE(samePicture(made.shownPicture(), made.picture));

    // Equal pictures that are other image objects make other mades.
    Model::Made copy = made;
    EXPECT_EQ(copy, made);
    // QImage::copy() makes new image data with the same pixels. Equality therefore goes by image
    // object, and an identical picture loaded again counts as a change.
    copy.picture = made.picture.copy();
    EXPECT_NE(copy, made);
}

TEST(CreateOverlayMadeTest, CropRectanglesRoundHalvesAwayFromZeroAndKeepAPixel)
{
    struct Case {
        VideoCrop crop;
        QSize size;
        QRect rect;
    };
    // A crop gives the fractions taken off the left, top, right and bottom. In the third case the
    // left edge lands on 0.5 and moves to 1, while the remaining height of 99.5 rounds back to
    // 100. In the last, only 0.3 of a pixel is left across, yet the result is one pixel wide.
    const Case cases[] = {
        {VideoCrop::none(), {200, 100}, {0, 0, 200, 100}},
        {VideoCrop(0.25, 0.1, 0.25, 0.1), {200, 100}, {50, 10, 100, 80}},
        {VideoCrop(0.0025, 0, 0, 0.005), {200, 100}, {1, 0, 199, 100}}, // 0.5 px rounds up
        {VideoCrop(0.45, 0, 0.45, 0), {3, 3}, {1, 0, 1, 3}},            // at least one pixel
    };
    for (const auto& c : cases)
        EXPECT_EQ(cropRect(c.crop, c.size), c.rect);

    const QImage picture = blockPicture();
    EXPECT_TRUE(samePicture(croppedPicture(picture, VideoCrop::none()), picture)); // no copy
    const QImage cut = croppedPicture(picture, VideoCrop(0.25, 0.25, 0.25, 0.25));
    EXPECT_EQ(cut.size(), QSize(100, 50));
    // The first pixel of the cut is (50, 25) of the 200 x 100 picture. Its colour shows that the
    // right area was taken, which the size alone would not.
    EXPECT_EQ(cut.pixel(0, 0), QColor(Qt::darkRed).rgb());
    VideoCrop outside;
    // Setting the field directly bypasses the constructor. A left of -1 puts the edge a whole
    // width outside the picture, and the picture then comes back uncropped.
    outside.left = -1; // read from elsewhere, never clamped
    EXPECT_TRUE(samePicture(croppedPicture(picture, outside), picture));
}

// Gives a describe part that allows creating: words, a loaded menu and a chosen key that is in it.
// The cases below spoil one of these at a time.
Model::Describe readyDescribe(QString words)
{
    Model::Describe describe;
    describe.words = std::move(words);
    describe.menu = Model::Menu::ready({{model("m1"), model("m2")}});
    describe.chosen = QStringLiteral("m1");
    return describe;
}

TEST(CreateOverlayStateTest, PrimaryAndWhetherItIsEnabled)
{
    Model::Made cutting;
    cutting.isCuttingOut = true;
    BatchDescribeState picked;
    BatchTile tile;
    tile.state = OverlayDraft::State::ready;
    tile.url = QUrl("https://x/1");
    tile.isPicked = true;
    // The two tiles are equal copies and still count as two picks, so tiles are counted one by one
    // and not by distinct content.
    picked.cards = {BatchCard{QUuid::createUuid(), "w", {BatchRun{{}, {}, model("m1"), {tile, tile}}}, false}};
    // The two picks stay in place here, so the case shows that saving goes before the count of
    // picked tiles.
    BatchDescribeState saving = picked;
    saving.isSaving = true;

    struct Case {
        const char* name;
        std::function<void(Model::State&)> set;
        Primary primary;
        bool enabled;
    };
    // The button and its enabled flag are separate answers: fresh batches without a pick fall back
    // to create, which stays disabled here because the menu hasn't loaded. An unreadable photo is
    // treated like an empty one, leaving the button enabled to choose another.
    const Case cases[] = {
        {"fresh, menu loading", [](Model::State&) {}, Primary::create(), false},
        {"words and a model", [](Model::State& s) { s.describe = readyDescribe("a mug"); }, Primary::create(), true},
        {"blank words", [](Model::State& s) { s.describe = readyDescribe(" \n\t "); }, Primary::create(), false},
        {"a chosen key the menu lacks",
         [](Model::State& s) {
             s.describe = readyDescribe("a mug");
             // The menu has only m1 and m2, so a key that is merely not empty is not enough.
             s.describe.chosen = QStringLiteral("gone");
         },
         Primary::create(), false},
        {"creating", [](Model::State& s) { s.describe.phase = Model::DescribePhase::creating(12); }, Primary::creating(), false},
        {"opening", [](Model::State& s) { s.describe.phase = Model::DescribePhase::opening(); }, Primary::opening(), false},
        {"a result", [](Model::State& s) { s.describe.phase = Model::DescribePhase::result({}); }, Primary::save(), true},
        {"a result cutting out",
         [&](Model::State& s) { s.describe.phase = Model::DescribePhase::result(cutting); }, Primary::cutting(), false},
        {"two picked tiles", [&](Model::State& s) { s.batches = picked; }, Primary::savePicked(2), true},
        {"batches saving", [&](Model::State& s) { s.batches = saving; }, Primary::saving(), false},
        {"batches, none picked", [](Model::State& s) { s.batches = BatchDescribeState(); }, Primary::create(), false},
        {"a single save", [](Model::State& s) { s.isSaving = true; }, Primary::saving(), false},
        {"photo empty", [](Model::State& s) { s.mode = Model::Mode::photo; }, Primary::choosePhoto(), true},
        {"photo unreadable",
         [](Model::State& s) {
             s.mode = Model::Mode::photo;
             s.photo = Model::PhotoPhase::unreadable();
         },
         Primary::choosePhoto(), true},
        {"photo cutting",
         [](Model::State& s) {
             s.mode = Model::Mode::photo;
             s.photo = Model::PhotoPhase::cutting();
         },
         Primary::cutting(), false},
        {"photo result",
         [](Model::State& s) {
             s.mode = Model::Mode::photo;
             s.photo = Model::PhotoPhase::result({});
         },
         Primary::save(), true},
        {"text without a preview", [](Model::State& s) { s.mode = Model::Mode::text; }, Primary::save(), false},
        {"text, a blank price",
         [](Model::State& s) {
             s.mode = Model::Mode::text;
             s.text.card.first = QStringLiteral("  ");
             // The preview is set so that the blank first line alone is what disables saving.
             s.text.preview = blockPicture();
         },
         Primary::save(), false},
        {"text, a star card without a first line",
         [](Model::State& s) {
             s.mode = Model::Mode::text;
             // This card's first line is empty by default, but a star card is never blank, so the
             // preview is all it still needs.
             s.text.card = TextCard(TextCardKind::starRating);
             s.text.preview = blockPicture();
         },
         Primary::save(), true},
    };
    for (const auto& c : cases) {
        // A new State for each case keeps one case's changes out of the next.
        Model::State state;
        c.set(state);
        EXPECT_EQ(state.primary(), c.primary) << c.name;
        EXPECT_EQ(state.isPrimaryEnabled(), c.enabled) << c.name;
    }
}

TEST(CreateOverlayStateTest, OneNoticeLineShows)
{
    using Shown = Model::ShownNotice;
    Model::State state;
    EXPECT_EQ(state.shownNotice(), std::nullopt);
    state.describe.notice = Notice::stillCreating();
    EXPECT_EQ(state.shownNotice(), (Shown{"Still creating. It will show in Recent.", false}));
    // Batches without a notice of their own let the describe notice through; once they have one,
    // it takes its place.
    state.batches = BatchDescribeState();
    EXPECT_EQ(state.shownNotice(), (Shown{"Still creating. It will show in Recent.", false}));
    state.batches->notice = Notice::connection();
    EXPECT_EQ(state.shownNotice(), (Shown{"Couldn't connect. Check your connection and try again.", true}));
    // Work in progress hides the batches' notice as well as the describe one.
    state.describe.phase = Model::DescribePhase::creating(4); // no describe notice while working
    EXPECT_EQ(state.shownNotice(), std::nullopt);

    state.mode = Model::Mode::photo;
    // The line comes from the phase itself, with no notice set. The describe part is still
    // creating, but that silences nothing in photo mode.
    state.photo = Model::PhotoPhase::unreadable();
    EXPECT_EQ(state.shownNotice(), (Shown{"This photo couldn't be read. Choose another.", true}));
    // A save notice goes before the photo's own line.
    state.saveNotice = Notice::couldntSave(1);
    EXPECT_EQ(state.shownNotice(), (Shown{"Couldn't save the overlay. Try again.", true}));
    state.saveNotice.reset();
    state.mode = Model::Mode::describe;
    // The earlier batch notice is back, since hiding it never removed it from the state.
    state.describe.phase = Model::DescribePhase::form();
    EXPECT_EQ(state.shownNotice(), (Shown{"Couldn't connect. Check your connection and try again.", true}));
}

TEST(CreateOverlayStateTest, TheMadeFollowsTheMode)
{
    Model::Made one;
    one.name = QStringLiteral("one");
    Model::Made tile;
    tile.name = QStringLiteral("tile");
    Model::State state;
    state.describe.phase = Model::DescribePhase::result(one);
    EXPECT_EQ(state.made(), one);
    state.batches = BatchDescribeState();
    // An open tile takes over from the describe result even before it has a made, so the old
    // result is not offered in its place.
    state.batches->detail = BatchDetail{QUuid::createUuid(), std::nullopt};
    EXPECT_EQ(state.made(), std::nullopt); // the open tile's picture still loads
    state.batches->detail->made = tile;
    EXPECT_EQ(state.made(), tile);
    // Both mades are still in the state, but neither belongs to text mode.
    state.mode = Model::Mode::text;
    EXPECT_EQ(state.made(), std::nullopt);
}

} // namespace
