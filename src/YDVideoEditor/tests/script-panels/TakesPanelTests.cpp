// The takes panel's rows: what each take's row says and reads out, which rows are
// rebuilt, and how taps reach the swap and play callbacks through the real hit test.

#include "YDVideoEditor/script-panels/TakesPanelViews.h"
#include "YDVideoEditor/testing/PanelsFixture.h"

#include <QDir>
#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

using YDVideoEditModel::LineCutReason;
using YDVideoEditModel::LineKeptReason;
using YDVideoEditModel::LineTake;
using YDVideoEditModel::ProjectLine;
using YDVideoEditModel::TakeChoice;

// Builds a take of a single line. The length is handed over as given and the line gets no range,
// so length and line need not agree.
LineTake takeOf(int id, const QString& words, double length, bool plays, bool cut = false,
                std::optional<LineKeptReason> reason = std::nullopt)
{
    ProjectLine line;
    line.id = uuid(id);
    if (cut)
        line.cut = LineCutReason::retake;
    line.keptBecause = reason;
    return LineTake{{line}, words, length, plays};
}

// The index picks the take in use and must be 0, 1 or 2. It sets both the flag inside that take
// and the choice's own playing take, which have to name the same one.
TakeChoice threeTakes(int playing = 0)
{
    TakeChoice choice;
    choice.id = uuid(100);
    choice.clip = clipA;
    // The first length, 3.25, lies exactly on a rounding half. The second take stays cut even when
    // it is the one in use.
    choice.takes = {takeOf(101, QStringLiteral("Welcome back to the channel"), 3.25, playing == 0, false,
                           LineKeptReason::fewestFillers),
                    takeOf(102, QStringLiteral("Welcome back, everyone"), 2.0, playing == 1, true),
                    takeOf(103, QStringLiteral("Um, welcome back to the channel, friends"), 4.04, playing == 2)};
    // Copied out of the list, so this has to come after the takes are filled in.
    choice.playing = choice.takes[std::size_t(playing)];
    return choice;
}

// Rounding to a tenth comes before a zero decimal is dropped, so 12.96 becomes 13.0 and shows as
// 13 s. The spoken form keeps the decimal, and a negative length counts as zero in both.
TEST(TakeRowContent, LengthsShownAndSpokenAgree)
{
    struct Case {
        double seconds;
        const char* shown;
        const char* spoken;
    };
    // Halves go away from zero on the row, and the read-out says the same number.
    for (const Case& c : {Case{4.0, "4 s", "4.0 seconds"}, Case{3.24, "3.2 s", "3.2 seconds"},
                          Case{0.04, "0 s", "0.0 seconds"}, Case{3.25, "3.3 s", "3.3 seconds"},
                          Case{0.05, "0.1 s", "0.1 seconds"}, Case{12.96, "13 s", "13.0 seconds"},
                          Case{-2, "0 s", "0.0 seconds"}}) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(TakeRowContent::lengthText(c.seconds), QString::fromUtf8(c.shown));
        EXPECT_EQ(TakeRowContent::spokenLengthText(c.seconds), QString::fromUtf8(c.spoken));
    }
}

TEST(TakeRowContent, PickLabelsFollowCutsAndReasons)
{
    TakeChoice choice = threeTakes();
    // An uncut take of two lines takes the first reason found in line order.
    ProjectLine second;
    second.id = uuid(104);
    second.keptBecause = LineKeptReason::clearest;
    // The first line of this take has no reason, so the label can only come from the line added
    // here.
    choice.takes[2].lines.push_back(second);
    const std::vector<TakeRowContent> rows = TakeRowContent::rows(choice);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].pick, QStringLiteral("AI pick · Fewest ums"));
    EXPECT_EQ(rows[1].pick, std::nullopt) << "a cut take is no pick";
    EXPECT_EQ(rows[2].pick, QStringLiteral("AI pick · Clearest"));
    EXPECT_EQ(rows[2].id, uuid(103));
    EXPECT_TRUE(rows[0].inUse);
    EXPECT_FALSE(rows[1].inUse);

    choice.takes[2].lines.pop_back();
    EXPECT_EQ(TakeRowContent::rows(choice)[2].pick, QStringLiteral("AI pick")) << "no reason, no separator";
}

class TakesPanelTest : public ::testing::Test {
protected:
    // The callbacks and the panel are set before update, which fills the panel with rows. Showing
    // it and draining events then gives the rows their real sizes, which the taps and height
    // checks need.
    void open(const TakeChoice& choice)
    {
        content = std::make_shared<TakesPanelContent>(choice.id, stage.context.theme);
        content->onSwap = [this](const QUuid& id) { swaps.push_back(id); };
        content->onPlay = [this](const QUuid& id) { plays.push_back(id); };
        panel = new EditorPanelController(QStringLiteral("Takes"), std::nullopt, stage.context.theme, {});
        panel->setRowSpacing(0);
        content->panel = panel;
        content->update(choice);
        stage.host->show(panel);
        ui::test::drainEvents();
    }

    // Fetched anew each time, since an update with a different choice replaces the rows.
    TakeRow* row(int index) const { return content->rows()[std::size_t(index)].data(); }

    PanelsStage stage;
    std::shared_ptr<TakesPanelContent> content;
    EditorPanelController* panel = nullptr;
    std::vector<QUuid> swaps, plays;
};

TEST_F(TakesPanelTest, RowsSayWhichTakeIsInUse)
{
    open(threeTakes());
    ASSERT_EQ(panel->rows().size(), 3u);
    // The divider belongs to the row below it, so the first row has none.
    EXPECT_FALSE(row(0)->hasDivider());
    EXPECT_TRUE(row(1)->hasDivider());
    EXPECT_TRUE(row(2)->hasDivider());

    EXPECT_EQ(row(0)->accessibilityLabel(), QStringLiteral("Welcome back to the channel, 3.3 seconds"));
    EXPECT_EQ(row(0)->accessibilityValue(), QStringLiteral("In use, AI pick · Fewest ums"));
    EXPECT_TRUE(row(0)->accessibilityTraits().testFlag(ui::AccessibilityTrait::selected));
    // The take in use has no hint because a tap on it would change nothing; a row that can be
    // swapped in says so.
    EXPECT_TRUE(row(0)->accessibilityHint().isEmpty());
    EXPECT_TRUE(row(0)->checkVisible());
    EXPECT_EQ(row(0)->metaText(), QStringLiteral("3.3 s · AI pick · Fewest ums"));

    // This take is cut and not in use, so it has neither an in-use nor a pick label. The value is
    // empty and the text under the words is the bare length, without a separator.
    EXPECT_EQ(row(1)->accessibilityValue(), QString());
    EXPECT_EQ(row(1)->accessibilityHint(), QStringLiteral("Uses this take"));
    EXPECT_FALSE(row(1)->accessibilityTraits().testFlag(ui::AccessibilityTrait::selected));
    EXPECT_EQ(row(1)->metaText(), QStringLiteral("2 s"));
    EXPECT_EQ(row(2)->accessibilityIdentifier(), QStringLiteral("takes.row.00000000-0000-4000-8000-000000000103"));
    EXPECT_EQ(row(2)->playButton()->accessibilityIdentifier(),
              QStringLiteral("takes.play.00000000-0000-4000-8000-000000000103"));
    for (int index = 0; index < 3; ++index)
        EXPECT_GE(row(index)->height(), 56);
}

TEST_F(TakesPanelTest, AnEqualChoiceKeepsTheRowsAndTheirPlayingState)
{
    open(threeTakes());
    TakeRow* first = row(0);
    // Set before the equal update, so that a needless rebuild would show up as a lost playing
    // state.
    content->setPlaying(uuid(101));
    // The argument is a new object with equal contents, so update has to compare values. False
    // means that nothing was rebuilt.
    EXPECT_FALSE(content->update(threeTakes()));
    EXPECT_EQ(row(0), first);
    EXPECT_TRUE(row(0)->isPlaying());

    // The take in use moved: every row is new and none plays.
    EXPECT_TRUE(content->update(threeTakes(2)));
    ui::test::drainEvents();
    EXPECT_EQ(panel->rows().size(), 3u);
    // Take 101 is still in the list, but its playing state does not carry over to the new row.
    EXPECT_FALSE(row(0)->isPlaying());
    EXPECT_TRUE(row(2)->checkVisible());
    EXPECT_FALSE(row(0)->checkVisible());
}

TEST_F(TakesPanelTest, TapsOnTheWordsSwapAndNearThePlayButtonPlay)
{
    open(threeTakes());
    // One pointer serves the whole test, as nothing here calls update again.
    TakeRow* second = row(1);
    ui::test::tap(second, QPointF(second->width() / 2, second->height() / 2));
    // 41 pt from the row's edge is 1 pt right of the 40 pt button, inside its 44 pt target.
    const QRectF button = QRectF(second->playButton()->geometry());
    // QRectF puts right() at left plus width, while QRect gives one less. The conversion above is
    // what makes this point lie a full 1 pt outside the button.
    ui::test::tap(second, QPointF(button.right() + 1, button.center().y()));
    // One id in each list shows that neither tap set off both callbacks.
    EXPECT_EQ(swaps, (std::vector<QUuid>{uuid(102)}));
    EXPECT_EQ(plays, (std::vector<QUuid>{uuid(102)}));

    ASSERT_EQ(second->accessibilityCustomActions().size(), 1u);
    EXPECT_EQ(second->accessibilityCustomActions()[0].name, QStringLiteral("Play this take"));
    // Activating the row through accessibility does what a tap on the words does; playing is
    // offered as the custom action instead.
    EXPECT_TRUE(second->accessibilityActivate());
    EXPECT_EQ(swaps.size(), 2u);
}

TEST_F(TakesPanelTest, ProgressFillsOnlyThePlayingRing)
{
    open(threeTakes());
    // Progress that arrives while nothing plays is dropped. The ring of the take started below
    // begins at 0, not at this 0.5.
    content->setProgress(0.5);
    for (int index = 0; index < 3; ++index)
        EXPECT_TRUE(row(index)->playButton()->ringHidden()) << "nothing plays yet";

    content->setPlaying(uuid(102));
    EXPECT_FALSE(row(1)->playButton()->ringHidden());
    EXPECT_EQ(row(1)->playButton()->ringEnd(), 0) << "a fresh play starts with an empty ring";
    EXPECT_EQ(row(1)->playButton()->accessibilityLabel(), QStringLiteral("Stop"));
    EXPECT_EQ(row(1)->accessibilityCustomActions()[0].name, QStringLiteral("Stop"));
    content->setProgress(0.25);
    EXPECT_DOUBLE_EQ(row(1)->playButton()->ringEnd(), 0.25);
    // Progress past the end is held at a full ring: 1.4 gives 1.
    content->setProgress(1.4);
    EXPECT_DOUBLE_EQ(row(1)->playButton()->ringEnd(), 1);
    EXPECT_TRUE(row(0)->playButton()->ringHidden());

    // No id means that no take plays, which hides the ring and turns the button's label back from
    // Stop.
    content->setPlaying(std::nullopt);
    EXPECT_TRUE(row(1)->playButton()->ringHidden());
    EXPECT_EQ(row(1)->playButton()->accessibilityLabel(), QStringLiteral("Play this take"));
}

TEST_F(TakesPanelTest, Screenshot)
{
    open(threeTakes());
    content->setPlaying(uuid(103));
    content->setProgress(0.6);
    ui::test::drainEvents();
    // The image is saved for a person to look at; the test itself fails only when the grab is
    // blank.
    const QImage image = stage.window.grab().toImage();
    EXPECT_FALSE(ui::test::isBlank(image));
    ui::test::saveScreenshot(image, QStringLiteral("takes-playing"));
}

} // namespace
} // namespace YDVideoEditor::test
