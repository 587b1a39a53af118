// The create-overlay model's actions with fake ports: photos picked and cut out, crops
// and recuts, the made's switches and name, text cards, describing (one image and
// batches), thumbnails, saving and closing.

#include "YDCreateOverlay/batch/BatchDescribe.h"
#include "YDCreateOverlay/model/CreateOverlayViewModel.h"
#include "YDCreateOverlay/testing/CreateOverlayFakes.h"
#include "platform/runtime/testing/RunTask.h"
#include "platform/ui/Fonts.h"

#include <gtest/gtest.h>

namespace {

using namespace YDCreateOverlay;
using namespace YDCreateOverlay::testing;
using Model = CreateOverlayViewModel;
using Phase = Model::DescribePhase;
using Primary = CreateOverlayPrimary;
using runtime::test::runUntil;

// The look has two colours, so the valid colour indices are 0 and 1. The text card test relies on
// this when it expects index 2 to be ignored.
TextCardLook sheetLook()
{
    return TextCardLook{{{"Ink", QColor(20, 20, 20), QColor(250, 250, 250)}, {"Sun", QColor(250, 200, 0), QColor(0, 0, 0)}},
                        ui::systemFont(28, QFont::Bold),
                        ui::systemFont(15),
                        12,
                        false};
}

// The test and the model share the same fakes through shared pointers, so a test can change an
// answer or read a count after the model has been built.
class ModelWithFakes : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedDrafting> drafting = std::make_shared<ScriptedDrafting>();
    std::shared_ptr<FakeImages> images = std::make_shared<FakeImages>();
    std::shared_ptr<FakeAdder> adder = std::make_shared<FakeAdder>();
    std::shared_ptr<FakeCutter> cutter = std::make_shared<FakeCutter>();
    std::shared_ptr<FakeRouter> router = std::make_shared<FakeRouter>();
    ManualTime time;
    std::shared_ptr<Model> model;

    // Builds the model, starts it and returns once the menu is ready, so a test can pick a model
    // or create straight away. `batches` chooses between the two ways of describing, and `words`
    // is what the form starts with.
    void make(bool batches = false, std::optional<QString> words = QStringLiteral("a red mug"))
    {
        // The first model becomes the chosen or checked one when the menu arrives. The second
        // argument comes back later as the number in the creating phase, for example 20 for m2.
        drafting->menu = {{YDCreateOverlay::testing::model("m1", 8), YDCreateOverlay::testing::model("m2", 20)}};
        model = Model::create({
            .toVideo = false,
            .words = words,
            .describing = batches ? OverlayDescribing::batches(drafting) : OverlayDescribing::oneImage(drafting),
            .images = images,
            .adding = adder,
            .cutout = cutter,
            .canCrop = true,
            .look = sheetLook(),
            .describeFailure = [](const RUZadedaDUR::APIFailure&) { return QStringLiteral("App text"); },
            .router = router,
            .now = time.now(),
            .wait = time.wait(),
        });
        model->start();
        // The menu is read asynchronously, so the wait has to follow start(). A failed assertion
        // here returns from make() alone, not from the calling test.
        ASSERT_TRUE(runUntil([&] { return state().describe.menu.kind() == Model::Menu::Kind::ready; }));
    }
    const Model::State& state() const { return model->state(); }

    // Runs a whole pick through the router, from the photo mode to a finished result, so callers
    // can read made() at once.
    void pick(QImage photo)
    {
        router->answer = PickedPhoto::picked(photo);
        model->setMode(Model::Mode::photo);
        model->choosePhoto();
        // The kind alone is not enough to wait for: after an earlier pick the phase is already a
        // result. Comparing the original as well tells the new photo's result from the one before
        // it.
        ASSERT_TRUE(runUntil([&] {
            return state().photo.kind() == Model::PhotoPhase::Kind::result &&
                   samePicture(state().photo.made()->original, photo);
        }));
    }
};

// Three facts decide the switch after a pick: a subject was found, the photo was opaque, and so
// the cut-out is worth showing. An opaque photo without a subject has no cut-out to switch to, and
// a transparent one starts with the switch off.
TEST_F(ModelWithFakes, APickedPhotoIsCutOutAndKeepsRemoveBackgroundOffWhenSeeThrough)
{
    make();
    QImage seeThrough = blockPicture();
    // One pixel with alpha 0 is enough for the photo to count as see-through.
    seeThrough.setPixel(0, 0, qRgba(0, 0, 0, 0));
    struct Case {
        const char* name;
        QImage photo;
        bool subject;
        bool removeBackground;
    };
    const Case cases[] = {
        {"an opaque photo with a subject", blockPicture(), true, true},
        {"a transparent PNG", seeThrough, true, false},
        {"no subject", blockPicture(), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This has to be set before the pick, because the cut-out is made as part of it.
        cutter->findsSubject = c.subject;
        pick(c.photo);
        const auto& made = *state().photo.made();
        EXPECT_TRUE(samePicture(made.original, c.photo));
        EXPECT_EQ(made.cutOut.has_value(), c.subject);
        EXPECT_EQ(made.removeBackground, c.removeBackground);
        EXPECT_EQ(made.name, "");
        EXPECT_EQ(state().primary(), Primary::save());
        // For the transparent photo this turns the switch on by hand, since it has a cut-out. For
        // the photo without a subject the same call leaves it off.
        model->setRemoveBackground(true);
        EXPECT_EQ(state().photo.made()->removeBackground, c.subject); // never on without a cut-out
        ASSERT_TRUE(runUntil([&] { return router->picks > 0; }));
        // Starting the count again for each case leaves it at 0 after the loop, so the two picks
        // below can be awaited as a count of 2.
        router->picks = 0;
    }
    // An unreadable photo, and a picker closed: nothing else changes.
    router->answer = PickedPhoto::unreadable();
    model->choosePhoto();
    ASSERT_TRUE(runUntil([&] { return state().photo.kind() == Model::PhotoPhase::Kind::unreadable; }));
    router->answer = PickedPhoto::cancelled();
    model->choosePhoto();
    // The count rises when the picker is opened, before its answer has been handled. Draining the
    // events afterwards lets the cancelled answer arrive, so the unchanged phase really is the
    // outcome.
    ASSERT_TRUE(runUntil([&] { return router->picks == 2; }));
    runtime::test::drainEvents();
    EXPECT_EQ(state().photo.kind(), Model::PhotoPhase::Kind::unreadable);
}

// No answer is scripted, so the picker stays open until the test calls router->pick(). While it is
// open, further calls to choosePhoto() are dropped and not queued.
TEST_F(ModelWithFakes, ChoosePhotoTwiceOpensOnePicker)
{
    make();
    model->setMode(Model::Mode::photo);
    model->choosePhoto();
    model->choosePhoto();
    ASSERT_TRUE(runUntil([&] { return router->picks == 1; }));
    model->choosePhoto();
    // A second picker would open asynchronously, so the events are drained before the count is
    // read. Without that the check could pass too early.
    runtime::test::drainEvents();
    EXPECT_EQ(router->picks, 1);
    router->pick(PickedPhoto::picked(blockPicture()));
    ASSERT_TRUE(runUntil([&] { return state().photo.kind() == Model::PhotoPhase::Kind::result; }));
    router->answer = PickedPhoto::cancelled();
    model->choosePhoto(); // the first pick is over
    ASSERT_TRUE(runUntil([&] { return router->picks == 2; }));
}

// Two crops are applied while the cutter holds its answers. Only the later crop's cut-out may
// land, even though the earlier one is answered first.
TEST_F(ModelWithFakes, CropsAThenBLandOnlyB)
{
    make();
    pick(blockPicture(QSize(400, 200)));
    // Holding starts after pick(), which itself needs a finished cut-out to return.
    cutter->held = true;
    const VideoCrop cropA(0.1, 0, 0, 0);
    const VideoCrop cropB(0.25, 0.25, 0.25, 0.25);
    model->applyCrop(cropA, OverlayCropShape::free);
    // The primary button changes within applyCrop() itself, before the cutter has answered, so a
    // save cannot slip in with the old cut-out.
    EXPECT_EQ(state().primary(), Primary::cutting());
    model->applyCrop(cropB, OverlayCropShape::square);
    // Both requests must have reached the cutter before the first is released, or index 0 might
    // not stand beside a second one.
    ASSERT_TRUE(runUntil([&] { return cutter->waitingCount() == 2; }));
    cutter->release(0); // A's cut-out, late
    runtime::test::drainEvents();
    // The late answer for A must not end the cutting state, because the picture on show is already
    // B's.
    EXPECT_TRUE(state().photo.made()->isCuttingOut);
    // Index 0 is now B's request, since A's left the waiting list when it was released.
    cutter->release(0);
    ASSERT_TRUE(runUntil([&] { return !state().photo.made()->isCuttingOut; }));
    const auto& made = *state().photo.made();
    EXPECT_EQ(made.crop, cropB);
    EXPECT_EQ(made.cropShape, OverlayCropShape::square);
    // B takes a quarter off every side, so 400 x 200 keeps half of each dimension: 200 x 100.
    EXPECT_EQ(made.picture.size(), QSize(200, 100));
    ASSERT_TRUE(made.cutOut);
    EXPECT_EQ(made.cutOut->size(), QSize(200, 100)); // cut from B's picture
    EXPECT_EQ(state().primary(), Primary::save());

    // The same rectangle again: only the shape changes, no cut-out is made.
    cutter->held = false;
    // The count is taken before the crop, so it can show afterwards that the cutter was not asked
    // again.
    const int calls = cutter->calls;
    // 0.2501 against 0.25 counts as the same rectangle. The stored crop stays exactly cropB and
    // does not drift to the new value.
    model->applyCrop(VideoCrop(0.2501, 0.25, 0.25, 0.25), OverlayCropShape::fourByFive);
    EXPECT_EQ(state().photo.made()->cropShape, OverlayCropShape::fourByFive);
    EXPECT_EQ(state().photo.made()->crop, cropB);
    EXPECT_FALSE(state().photo.made()->isCuttingOut);
    runtime::test::drainEvents();
    EXPECT_EQ(cutter->calls, calls);
}

// A recut treats the two reasons for an off switch differently. If there was a cut-out and the
// switch was turned off, it stays off; if it was off for want of a subject, finding one turns it
// on.
TEST_F(ModelWithFakes, ARecutKeepsRemoveBackgroundOffOrTurnsItOnForANewSubject)
{
    make();
    pick(blockPicture());
    model->setRemoveBackground(false);
    model->applyCrop(VideoCrop(0.1, 0, 0, 0), OverlayCropShape::free);
    ASSERT_TRUE(runUntil([&] { return !state().photo.made()->isCuttingOut; }));
    EXPECT_FALSE(state().photo.made()->removeBackground);

    // The second half starts from a photo without a cut-out, so here the switch is off without
    // anybody having chosen that.
    cutter->findsSubject = false;
    pick(blockPicture());
    EXPECT_FALSE(state().photo.made()->cutOut);
    // The cutter now finds a subject, so the crop below yields the first cut-out this photo has
    // had.
    cutter->findsSubject = true;
    model->applyCrop(VideoCrop(0.1, 0, 0, 0), OverlayCropShape::free);
    model->setRemoveBackground(true); // while cutting out: unchanged
    EXPECT_FALSE(state().photo.made()->removeBackground);
    // The switch is checked again after the wait, because it turns on when the new cut-out lands
    // and not when the crop is applied.
    ASSERT_TRUE(runUntil([&] { return !state().photo.made()->isCuttingOut; }));
    EXPECT_TRUE(state().photo.made()->removeBackground);
}

// Follows a save that fails, one that succeeds and one without a name. The adder records failed
// attempts too, which is why the successful one is found at index 1.
TEST_F(ModelWithFakes, SaveStoresTheCutOutAndATrimmedName)
{
    make();
    pick(blockPicture());
    // Names are cut to 100 characters as they are typed, not when they are saved.
    model->rename(QString(150, QLatin1Char('n')));
    EXPECT_EQ(state().photo.made()->name.size(), 100);
    model->rename(QStringLiteral("  Red mug \n"));
    // One scripted answer refuses the first add. The later saves are not covered by it and
    // succeed.
    adder->answers = {false};
    model->save();
    // The saving state is set before save() returns, so the close() below surely meets a save in
    // progress.
    EXPECT_TRUE(state().isSaving);
    EXPECT_EQ(state().primary(), Primary::saving());
    model->close(); // while saving: nothing
    EXPECT_EQ(router->closes, 0);
    ASSERT_TRUE(runUntil([&] { return !state().isSaving; }));
    // A failed save shows a notice and reports no id to the router, and the made picture stays in
    // place so that saving can be repeated.
    EXPECT_EQ(state().saveNotice, CreateOverlayNotice::couldntSave(1));
    EXPECT_TRUE(router->addedIds.empty());

    model->save();
    ASSERT_TRUE(runUntil([&] { return !router->addedIds.empty(); }));
    ASSERT_EQ(adder->added.size(), 2u);
    const auto& saved = adder->added[1];
    // With Remove Background on, the cut-out is stored and not the full picture. The last save
    // shows the other case.
    EXPECT_TRUE(samePicture(saved.picture, *state().photo.made()->cutOut));
    EXPECT_EQ(saved.name, QStringLiteral("Red mug"));
    EXPECT_EQ(router->addedIds[0], saved.id);
    // A repeated save goes out under a new id and does not reuse the id of the failed attempt.
    EXPECT_NE(adder->added[0].id, saved.id);
    // The notice of the failed attempt goes away once a save succeeds.
    EXPECT_EQ(state().saveNotice, std::nullopt);

    // A name of spaces goes as none; the picture without Remove Background.
    model->rename(QStringLiteral("   "));
    model->setRemoveBackground(false);
    model->save();
    ASSERT_TRUE(runUntil([&] { return adder->added.size() == 3; }));
    EXPECT_EQ(adder->added[2].name, std::nullopt);
    EXPECT_TRUE(samePicture(adder->added[2].picture, state().photo.made()->picture));
    model->close();
    EXPECT_EQ(router->closes, 1);
}

// Walks the text card through its limits in one go. Later steps build on earlier ones, such as the
// first line of 40 characters that the repeated kind must keep.
TEST_F(ModelWithFakes, TextCards)
{
    make();
    model->setMode(Model::Mode::text);
    ASSERT_TRUE(state().text.preview);
    EXPECT_EQ(state().text.card, TextCard(TextCardKind::priceTag, "$24", "", 5));
    EXPECT_TRUE(state().isPrimaryEnabled());

    // Stars are rounded to halves and then held within 1 to 5. 3.3 doubles to 6.6, rounds to 7 and
    // gives 3.5; 3.2 doubles to 6.4 and gives 3.0; 3.25 lies exactly between two halves and goes
    // up. 0 and 9 end at the bounds.
    const std::pair<double, double> stars[] = {{3.3, 3.5}, {3.2, 3.0}, {0, 1}, {9, 5}, {3.25, 3.5}};
    for (const auto& [given, kept] : stars) {
        model->setStars(given);
        EXPECT_EQ(state().text.card.stars, kept) << given;
    }
    model->setTextFirst(QString(50, QLatin1Char('9')));
    EXPECT_EQ(state().text.card.first.size(), 40);
    model->setTextKind(TextCardKind::priceTag); // the same kind keeps the lines
    EXPECT_EQ(state().text.card.first.size(), 40);
    model->setTextColor(2); // as many as there are colours: ignored
    model->setTextColor(-1);
    EXPECT_EQ(state().text.color, 0);
    model->setTextColor(1);
    EXPECT_EQ(state().text.color, 1);

    // A first line of spaces counts as empty, so there is no preview, and without a preview there
    // is nothing to save.
    model->setTextFirst(QStringLiteral("   "));
    EXPECT_FALSE(state().text.preview);
    model->save(); // disabled: nothing
    EXPECT_FALSE(state().isSaving);
    // Changing to another kind replaces the card with that kind's own starting lines, so the blank
    // line is gone and the preview is back.
    model->setTextKind(TextCardKind::discountCode);
    EXPECT_EQ(state().text.card, TextCard(TextCardKind::discountCode));
    ASSERT_TRUE(state().text.preview);
    model->save();
    ASSERT_TRUE(runUntil([&] { return adder->added.size() == 1; }));
    // A text card has no name field in this flow: the saved name is put together from the kind and
    // the card's first line.
    EXPECT_EQ(adder->added[0].name, QStringLiteral("Discount code SAVE20"));
    EXPECT_TRUE(samePicture(adder->added[0].picture, *state().text.preview));
}

// The scripted service answers ready on the create itself, so the run reaches its result without
// the manual clock being moved.
TEST_F(ModelWithFakes, OneImageCreateTryAgainAndChangeWords)
{
    const QUrl link("https://x/mug.png");
    images->pictures.insert(link, blockPicture());
    drafting->onCreate = [&](QUuid id, QString words, QString key) {
        // The draft carries back the id, words and key it was asked for, and a link that the fake
        // images can serve.
        return OverlayDraft{id, words, key, OverlayDraft::State::ready, link, {}};
    };
    make(false, QStringLiteral("   "));
    model->create(); // blank words: nothing
    EXPECT_EQ(state().describe.phase, Phase::form());
    model->setWords(QStringLiteral("a red mug"));
    model->chooseModel(QStringLiteral("m2"));
    // A key that is not in the menu is ignored, so m2 stays chosen.
    model->chooseModel(QStringLiteral("nope"));
    EXPECT_EQ(state().describe.chosen, QStringLiteral("m2"));
    model->create();
    // The creating phase carries the chosen model's number from the menu, here the 20 given to m2
    // in make().
    EXPECT_EQ(state().describe.phase, Phase::creating(20));
    ASSERT_TRUE(runUntil([&] { return state().describe.phase.kind() == Phase::Kind::result; }));
    // The name comes from the words: "a red mug" loses its article and gains a capital.
    EXPECT_EQ(state().describe.phase.made()->name, "Red mug");
    // Trying again starts a new run with the same words and model, directly from the result.
    model->tryAgain();
    EXPECT_EQ(state().describe.phase, Phase::creating(20));
    ASSERT_TRUE(runUntil([&] { return state().describe.phase.kind() == Phase::Kind::result; }));
    // Going back to the form keeps the words, so they can be edited instead of typed again.
    model->changeWords();
    EXPECT_EQ(state().describe.phase, Phase::form());
    EXPECT_EQ(state().describe.words, "a red mug");
    model->tryAgain(); // not from the form
    EXPECT_EQ(state().describe.phase, Phase::form());
}

// Creating in batches adds a card with one run for each checked model, and each run has as many
// tiles as there are variations. Here that is 2 runs of 4.
TEST_F(ModelWithFakes, BatchActions)
{
    // The batch comes back with both lists empty. The test looks at what was asked for, not at
    // finished pictures.
    drafting->onCreateBatch = [](QUuid id, QString words, std::vector<OverlayBatchRun>) {
        return OverlayDraftBatch{id, words, {}, {}};
    };
    make(true);
    model->setVariations(0);
    // 5 is ignored and not lowered to the largest allowed value: the count stays 1, whereas 4 is
    // taken below.
    model->setVariations(5);
    EXPECT_EQ(state().batches->variations, 1);
    model->setVariations(4);
    EXPECT_EQ(state().batches->variations, 4);
    // m1 was checked already when the menu arrived, so checking m2 gives both, in menu order.
    model->toggleBatchModel(QStringLiteral("m2"));
    EXPECT_EQ(state().batches->checkedKeys, (std::vector<QString>{"m1", "m2"}));
    // Space at the ends is dropped and the line break inside becomes a single space.
    model->setWords(QStringLiteral("  two\nmugs "));
    model->create();
    // The card is there as soon as create() returns, before the service has been asked. That is
    // why the request itself needs the wait below.
    ASSERT_EQ(state().batches->cards.size(), 1u);
    EXPECT_EQ(state().batches->cards[0].words, "two mugs");
    EXPECT_EQ(state().batches->cards[0].runs.size(), 2u);
    ASSERT_TRUE(runUntil([&] { return drafting->batchRuns.size() == 1; }));
    // The first index is the batch and the second the run, so this is m2's run with an id for each
    // of the 4 variations.
    EXPECT_EQ(drafting->batchRuns[0][1].ids.size(), 4u);
    EXPECT_EQ(state().primary(), Primary::create()); // nothing picked yet
    // No picture has come for these tiles, so the work still following them is ended before the
    // test does.
    model->cancelWork();
}

// Two tiles that show the same draft share one load. A picture that arrived is kept, while a
// failure is not remembered.
TEST_F(ModelWithFakes, ThumbnailsAreSharedAndAFailedOneLoadsAgain)
{
    make();
    const QUrl link("https://x/t.png");
    const OverlayDraft draft{QUuid::createUuid(), "w", "m1", OverlayDraft::State::ready, link, {}};
    // Both tasks are started before either is run to its end, so the second finds the first one's
    // load still under way and joins it.
    auto first = runtime::spawnOnMain([m = model, draft] { return m->thumbnail(draft); });
    auto second = runtime::spawnOnMain([m = model, draft] { return m->thumbnail(draft); });
    EXPECT_FALSE(runtime::test::runUntilDone(first)); // not there yet
    EXPECT_FALSE(runtime::test::runUntilDone(second));
    EXPECT_EQ(images->asked.size(), 1u);
    EXPECT_EQ(images->asked[0].second, std::optional<int>(228));
    // The link can be served from here on, so the next call succeeds only if the earlier failure
    // was not kept.
    images->pictures.insert(link, blockPicture());
    const auto loaded = runtime::test::runTask([m = model, draft] { return m->thumbnail(draft); });
    EXPECT_TRUE(loaded);
    EXPECT_EQ(images->asked.size(), 2u);
    runtime::test::runTask([m = model, draft] { return m->thumbnail(draft); });
    EXPECT_EQ(images->asked.size(), 2u); // kept
    OverlayDraft noLink = draft;
    // With an id of its own, this draft cannot be answered by the picture kept for the one above.
    noLink.id = QUuid::createUuid();
    noLink.url.reset();
    EXPECT_FALSE(runtime::test::runTask([m = model, noLink] { return m->thumbnail(noLink); }));
}

} // namespace
