#include "YDVideoEditor/playback/AlonePlayer.h"

#include "YDVideoEditor/tests/playback/PlaybackFixture.h"

namespace YDVideoEditor::test {
namespace {

using runtime::test::drainEvents;
using runtime::test::runUntil;

class AlonePlayerTest : public MediaFixture {
protected:
    void SetUp() override
    {
        MediaFixture::SetUp();
        // Called again by tables of cases: each starts from an open editor and no events.
        open = true;
        events.clear();
        progress.clear();
        learned.clear();
        seams.project = [] { return YDVideoEditModel::EditProject{}; };
        seams.isOpen = [this] { return open; };
        seams.learnDurations = [this](const std::vector<QUuid>& ids) { learned.push_back(ids); };
        seams.showTakeLayer = [this](std::shared_ptr<player::Player>) { events.push_back(QStringLiteral("show")); };
        seams.hideTakeLayer = [this] { events.push_back(QStringLiteral("hide")); };
        alone = std::make_shared<AlonePlayer>(library, seams);
    }

    // Plays `project` as `name`, recording its callbacks in `events`.
    void play(const YDVideoEditModel::EditProject& project, const QString& name)
    {
        alone->play(
            project, QUuid::createUuid(), [this, name] { events.push_back(name + " start"); },
            [this](double fraction) { progress.push_back(fraction); },
            [this, name] {
                events.push_back(name + " end");
                endSawNothingPlaying = !alone->current();
            },
            [this, name] { events.push_back(name + " fail"); });
    }

    bool open = true;
    PlaybackSeams seams;
    std::shared_ptr<AlonePlayer> alone;
    std::vector<QString> events;
    std::vector<double> progress;
    std::vector<std::vector<QUuid>> learned;
    bool endSawNothingPlaying = false;
};

TEST_F(AlonePlayerTest, ATakeRunningPastItsFileEndPlaysToTheEndWithProgressAndEndsOnce)
{
    // The clip asks for 2.4 ... 9 s of a 3 s file: 0.6 s play.
    play(projectOf({clip(kLong, 2.4, 9)}), QStringLiteral("take"));
    ASSERT_TRUE(runUntil([&] { return events.size() >= 4; }));
    drainEvents();
    EXPECT_EQ(events, (std::vector<QString>{"show", "take start", "hide", "take end"}));
    EXPECT_TRUE(endSawNothingPlaying);
    EXPECT_EQ(learned, (std::vector<std::vector<QUuid>>{{kLong}}));
    ASSERT_GE(progress.size(), 4u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_NEAR(progress.back(), 1.0, 0.1);
}

TEST_F(AlonePlayerTest, ClipsAllPastTheirFilesEndsAtOnce)
{
    play(projectOf({clip(kShort, 2.5, 4), clip(kLong, 3.5, 5)}), QStringLiteral("take"));
    ASSERT_TRUE(runUntil([&] { return events.size() >= 2; }));
    EXPECT_EQ(events, (std::vector<QString>{"take start", "take end"}));
    EXPECT_FALSE(alone->current());
}

TEST_F(AlonePlayerTest, ANewPlayEndsTheOldOneBeforeItsOwnStart)
{
    loadAll();
    play(projectOf({clip(kLong, 0, 3)}), QStringLiteral("A"));
    ASSERT_TRUE(runUntil([&] { return alone->current().has_value(); }));
    play(projectOf({clip(kShort, 0, 0.3)}), QStringLiteral("B"));
    ASSERT_TRUE(runUntil([&] { return events.size() >= 8; }));
    EXPECT_EQ(events, (std::vector<QString>{"show", "A start", "hide", "A end", "show", "B start", "hide", "B end"}));
    EXPECT_TRUE(learned.empty()) << "nothing was missing";
}

TEST_F(AlonePlayerTest, StopsAndClosingDuringPreparationCallNothing)
{
    struct Case {
        const char* name;
        std::function<void()> interrupt;
    };
    const Case cases[] = {
        {"stopped", [this] { alone->stop(); }},
        {"editor closed", [this] { open = false; }},
        {"player released", [this] { alone.reset(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        provider->holding = true;
        play(projectOf({clip(kLong, 0, 1)}), QStringLiteral("take"));
        ASSERT_TRUE(runUntil([&] { return provider->heldLoads() == 1; }));
        c.interrupt();
        // The load goes on as if the interruption had come during it: to its end, where the
        // source is stored, or to the cancellation that ends it.
        provider->letGo();
        ASSERT_TRUE(runUntil([&] { return provider->failedLoads == 1 || library->sources().contains(kLong); }));
        drainEvents();
        EXPECT_TRUE(events.empty());
    }
    SetUp();
    alone->stop();
    EXPECT_TRUE(events.empty()) << "stopping nothing ends nothing";
}

TEST_F(AlonePlayerTest, ThePictureHasTheShapeOfTheEditTheEditorShowsNotOfWhatItPlays)
{
    // The take is drawn into the editor's canvas, so its picture takes the shape the
    // editor shows even when the project handed to play keeps another.
    struct Case {
        YDVideoEditModel::EditAspect shown, played;
        QSizeF size;
    };
    using A = YDVideoEditModel::EditAspect;
    const Case cases[] = {
        {A::ratio16x9, A::ratio9x16, QSizeF(1280, 720)},
        {A::ratio9x16, A::ratio1x1, QSizeF(720, 1280)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shown));
        SetUp();
        std::shared_ptr<player::Player> shownPlayer;
        seams.project = [shown = c.shown] {
            auto project = projectOf({clip(kLong, 0, 1)});
            project.aspect = shown;
            return project;
        };
        // The editor shows its edit reduced to the features it has.
        seams.features = YDVideoEditModel::VideoEditorFeatures::all - YDVideoEditModel::VideoEditorFeatures::captions;
        seams.showTakeLayer = [&](std::shared_ptr<player::Player> player) { shownPlayer = std::move(player); };
        alone = std::make_shared<AlonePlayer>(library, seams);
        auto played = projectOf({clip(kLong, 0, 1)});
        played.aspect = c.played;
        play(played, QStringLiteral("take"));
        ASSERT_TRUE(runUntil([&] { return shownPlayer != nullptr; }));
        const auto item = shownPlayer->currentItem();
        ASSERT_TRUE(item && item->videoComposition());
        EXPECT_EQ(item->videoComposition()->renderSize(), c.size);
        alone->stop();
        drainEvents();
    }
}

TEST_F(AlonePlayerTest, SourcesThatFailToLoadFail)
{
    play(projectOf({clip(kAbsent, 0, 1)}), QStringLiteral("take"));
    ASSERT_TRUE(runUntil([&] { return !events.empty(); }));
    EXPECT_EQ(events, (std::vector<QString>{"take fail"}));
    EXPECT_FALSE(alone->current());
}

} // namespace
} // namespace YDVideoEditor::test
