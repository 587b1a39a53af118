// The welcome intro's samples: the stills and the hook caption exist, and every canned
// service answers what the intro's real screens are fed, failing where it must (a
// copy, a take, a save) and never reaching outside (unknown ids answer none at once).

#include "Pellora/welcome/WelcomeSamples.h"
#include "RUZadedaDUR/APIFailure.h"
#include "platform/runtime/testing/RunTask.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <system_error>

using namespace Pellora;
using YDVideoCapture::CaptureError;

// Named: these test files share unity batches.
namespace welcome_samples {

namespace {

TEST(WelcomeSamplesTest, EveryStillIsAPortraitPictureAndTheHookCaptionIsDrawn)
{
    // The stills are numbered without gaps from 0 to 7, and the cast relies on that. A new still
    // needs this bound raised, or its picture goes unchecked.
    for (int i = 0; i < 8; ++i) {
        const auto still = WelcomeStill(i);
        const auto picture = WelcomeSample::image(still);
        ASSERT_TRUE(picture) << imageName(still).toStdString();
        EXPECT_EQ(picture->size(), QSize(1080, 1920)) << imageName(still).toStdString();
    }
    const auto& caption = WelcomeSample::hookCaption();
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->words, "Bloated by 3pm?");
    // The cache key identifies the picture's shared data in Qt: copies of one picture have the
    // same key, while a caption drawn afresh on each call would get a new one and fail the
    // comparison below.
    EXPECT_FALSE(caption->picture.isNull());
    // Drawn once: the same picture on every ask.
    EXPECT_EQ(WelcomeSample::hookCaption()->picture.cacheKey(), caption->picture.cacheKey());
}

TEST(WelcomeSamplesTest, TheCameraRollIsTheFifteenSamplesInOneRecentsAlbum)
{
    WelcomeCameraRoll roll;
    EXPECT_EQ(roll.access(), RollAccess::full);
    EXPECT_EQ(runtime::test::runTask([&] { return roll.requestAccess(); }), RollAccess::full);
    // The album id makes no difference: an unknown album and no album at all both give the full
    // list.
    const auto videos = roll.videos(QStringLiteral("any album"));
    ASSERT_EQ(videos.size(), 15u);
    // The ids count in two hexadecimal digits, so index 10 is "0a" and the fifteen samples run
    // from "00" to "0e". Decimal numbering would break this line.
    EXPECT_EQ(videos[10], (RollVideo{QStringLiteral("welcome-roll-0a"), 13}));
    EXPECT_EQ(videos.front(), (RollVideo{QStringLiteral("welcome-roll-00"), 9}));
    EXPECT_EQ(roll.videos(std::nullopt), videos);
    // The single album has no id of its own, which fits asking for videos with no album, and it
    // takes the first sample as its cover.
    EXPECT_EQ(roll.albums(),
              (std::vector<RollAlbum>{{std::nullopt, QStringLiteral("Recents"), 15, QStringLiteral("welcome-roll-00")}}));
}

TEST(WelcomeSamplesTest, ThumbnailsComeOnlyForTheRollsOwnVideos)
{
    WelcomeCameraRoll roll;
    struct Case {
        const char* id;
        bool answers;
    };
    // "0e" is the last sample. "10" is sixteen in hexadecimal and so past the end, "welcome-take"
    // belongs to the recording entry and not to the roll, and an empty id matches nothing.
    for (const Case& c : {Case{"welcome-roll-03", true}, Case{"welcome-roll-0e", true}, Case{"welcome-take", false},
                          Case{"welcome-roll-10", false}, Case{"", false}}) {
        // The thumbnail must come back in exactly the size asked for, although the stills
        // themselves are 1080 by 1920.
        const auto thumbnail
            = runtime::test::runTask([&] { return roll.thumbnail(QString::fromLatin1(c.id), 140, 187); });
        EXPECT_EQ(thumbnail.has_value(), c.answers) << c.id;
        if (thumbnail)
            EXPECT_EQ(thumbnail->size(), QSize(140, 187)) << c.id;
    }
}

TEST(WelcomeSamplesTest, APickedSampleNamesItselfButHasNoFileToCopy)
{
    WelcomeCameraRoll roll;
    const auto picked = roll.pickedVideos({QStringLiteral("welcome-roll-01"), QStringLiteral("welcome-roll-01"),
                                           QStringLiteral("not in the roll")});
    // Nothing is merged or dropped: the repeated id gives two picks, and the unknown one is still
    // third and keeps its identifier. Order matters, since the picks are read by position.
    ASSERT_EQ(picked.size(), 3u);
    EXPECT_EQ(picked[2]->assetIdentifier(), QStringLiteral("not in the roll"));
    EXPECT_EQ(picked[0]->name(), "Debloat ad");
    try {
        // The failure arrives as an exception through runTask. The line after it runs just when
        // the copy went through, so a silent success fails the test too.
        runtime::test::runTask([&] { return picked[0]->copyFile(QUrl::fromLocalFile(QStringLiteral("/tmp/x"))); });
        ADD_FAILURE() << "the copy went through";
    } catch (const std::system_error& error) {
        // An error_code compares both number and category, so ENOENT raised under a different
        // category would not be equal.
        EXPECT_EQ(error.code(), std::error_code(ENOENT, std::generic_category()));
    }
}

TEST(WelcomeSamplesTest, TheCameraOffersOneFrontCameraAndNeverRecords)
{
    WelcomeCaptureSession session(WelcomeStill::talk);
    EXPECT_TRUE(session.hasAccess());
    EXPECT_EQ(runtime::test::runTask([&] { return session.requestAccess(); }), YDVideoCapture::CaptureAccess::granted);
    const auto capabilities = runtime::test::runTask([&] { return session.capabilities(); });
    ASSERT_EQ(capabilities.cameras.size(), 1u);
    const auto* front = capabilities.camera(YDVideoCapture::CameraPosition::front);
    ASSERT_TRUE(front);
    // The map holds one resolution with one frame rate, so any further format would fail the
    // comparison; with a single wide lens and a maximum zoom of 1 there is nothing to switch or
    // zoom to.
    EXPECT_EQ(front->formats, (std::map<YDVideoCapture::CaptureResolution, std::vector<int>>{
                                  {YDVideoCapture::CaptureResolution::p1080, {30}}}));
    EXPECT_EQ(front->lenses, std::vector<YDVideoCapture::CaptureLens>{YDVideoCapture::CaptureLens::wide()});
    EXPECT_FALSE(front->hasTorch);
    EXPECT_EQ(front->maximumZoom, 1);
    EXPECT_TRUE(capabilities.supportsHEVC);
    EXPECT_FALSE(capabilities.supportsStereoAudio);

    const QUrl take = QUrl::fromLocalFile(QStringLiteral("/tmp/take.mov"));
    try {
        // Starting and stopping fail in different ways: a start is unavailable, and a stop reports
        // that nothing is recording, even right after the attempt to start.
        runtime::test::runTask([&] { return session.startTake(take, 1); });
        ADD_FAILURE() << "a take started";
    } catch (const CaptureError& error) {
        EXPECT_EQ(error.code, CaptureError::Code::unavailable);
    }
    try {
        runtime::test::runTask([&] { return session.stopTake(take, 2); });
        ADD_FAILURE() << "a take stopped";
    } catch (const CaptureError& error) {
        EXPECT_EQ(error.code, CaptureError::Code::notRecording);
    }
    // With no take there is neither a poster nor a frozen frame, and both answer with nothing and
    // don't throw.
    EXPECT_FALSE(runtime::test::runTask([&] { return session.poster(take); }));
    EXPECT_FALSE(runtime::test::runTask([&] { return session.freezeFrame(); }));
    // Each preview is a new layer already showing the still.
    const auto first = session.makePreviewLayer();
    const auto second = session.makePreviewLayer();
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->hasPicture());
    EXPECT_EQ(first->picture().size(), QSize(1080, 1920));
}

TEST(WelcomeSamplesTest, PostersAreTheTakesStillsAndNothingElse)
{
    // The picked entry has three different takes, so after the repeated one is added there are
    // four entries but still three stills.
    auto takes = WelcomeSample::takes(WelcomeEntry::pick);
    // A repeated clip keeps the still it came with first.
    takes.push_back({QStringLiteral("welcome-roll-01"), WelcomeStill::hand, 3});
    WelcomePosters posters(WelcomePosters::forTakes(takes));
    EXPECT_EQ(posters.stills.size(), 3);
    EXPECT_EQ(posters.stills.value(QStringLiteral("welcome-roll-01")), WelcomeStill::hook);
    // Equal cache keys show that the poster is the very picture the sample holds, not a second
    // copy of it. The repeated take came with the hand still, which must not replace the hook.
    EXPECT_EQ(posters.cachedPoster(QStringLiteral("welcome-roll-01"))->cacheKey(),
              WelcomeSample::image(WelcomeStill::hook)->cacheKey());
    // This video is in the camera roll but not among the takes, so posters follow the takes they
    // were built from and not the whole roll.
    EXPECT_FALSE(posters.cachedPoster(QStringLiteral("welcome-roll-02")));
    // A poster can be asked for by id, from the cache, as a local one or by the clip itself; the
    // clip needs no more than its id set to be matched.
    EXPECT_TRUE(runtime::test::runTask([&] { return posters.poster(QStringLiteral("welcome-roll-05")); }));
    EXPECT_FALSE(runtime::test::runTask([&] { return posters.localPoster(QStringLiteral("welcome-roll-02")); }));
    PelloraAPIContract::Components::Schemas::Clip clip;
    clip.id = QStringLiteral("welcome-roll-03");
    EXPECT_TRUE(runtime::test::runTask([&] { return posters.poster(clip); }));

    // The two entries have separate takes: the recorded one knows "welcome-take" and nothing of
    // the picked samples.
    WelcomePosters recorded(WelcomePosters::forTakes(WelcomeSample::takes(WelcomeEntry::record)));
    EXPECT_TRUE(recorded.cachedPoster(QStringLiteral("welcome-take")));
    EXPECT_FALSE(recorded.cachedPoster(QStringLiteral("welcome-roll-01")));
}

TEST(WelcomeSamplesTest, TheSampleEditReadsReadyAndEverySaveFailsOffline)
{
    WelcomeEdits edits;
    const auto edit = runtime::test::runTask([&] { return edits.document(QStringLiteral("welcome-edit")); });
    EXPECT_EQ(edit.id, "welcome-edit");
    EXPECT_EQ(edit.name, "Debloat ad");
    EXPECT_EQ(edit.state, PelloraCore::EditState::ready);
    EXPECT_FALSE(edit.failure);
    EXPECT_TRUE(edit.clipIds.empty());
    PelloraCore::EditOptions options;
    // The chain sets these four options and leaves any others at their defaults, so the comparison
    // also catches an option that the sample turns on by mistake.
    options._auto = options.overlapAudio = options.removeFillers = options.captions = true;
    EXPECT_EQ(edit.options, options);
    EXPECT_EQ(edit.durationSeconds, 28);
    EXPECT_EQ(edit.progress, (PelloraCore::EditProgress{3, 3}));
    EXPECT_EQ(edit.version, 1);
    ASSERT_TRUE(edit.document);
    // get_if gives null when the document holds another kind of value, so the assertion has to
    // come before the project is used here and in the save below.
    const auto* project = std::get_if<YDVideoEditModel::EditProject>(&edit.document->value);
    ASSERT_TRUE(project);
    EXPECT_EQ(project->aspect, YDVideoEditModel::EditAspect::ratio9x16);
    EXPECT_TRUE(project->clips.empty());
    EXPECT_EQ(project->captions, YDVideoEditModel::EditCaptions::defaults());

    try {
        // The save passes the sample's own id, version and project, so it isn't refused for wrong
        // input: even an unchanged edit must fail as offline.
        runtime::test::runTask([&] { return edits.save(edit.id, 1, std::nullopt, *project); });
        ADD_FAILURE() << "a save went through";
    } catch (const RUZadedaDUR::APIFailure& failure) {
        EXPECT_EQ(failure, RUZadedaDUR::APIFailure::offline());
    }
    // Rename reports its refusal in the result and doesn't throw as save does, so a caller has to
    // check the answer.
    EXPECT_FALSE(runtime::test::runTask([&] { return edits.rename(edit.id, QStringLiteral("Other")); }));
}

} // namespace

} // namespace welcome_samples
