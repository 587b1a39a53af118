/*
 * Checks that the caption line list makes its rows lazily and puts each at the right place. The
 * first tests give it plain rows of fixed height, so positions follow from arithmetic: 50 points
 * of row and 10 of spacing put line i at 60 * i. The last test opens the real captions panel on
 * 120 words, scrolls to chosen lines and hides a word through its chip's menu. That proves a row
 * made late still edits its own words.
 */
#include "YDVideoEditor/preview-gestures/CaptionEditing.h"
#include "YDVideoEditor/captions/CaptionLineList.h"
#include "YDVideoEditor/captions/CaptionPanelViews.h"
#include "YDVideoEditor/testing/PanelsFixture.h"
#include "platform/ui/ScrollView.h"

#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

using YDVideoEditModel::EditWord;
using YDVideoEditModel::WordLineBreak;

// A line of fixed height that notes its index when made.
class FixedLine : public ui::View {
public:
    explicit FixedLine(std::size_t index) : index(index) {}
    QSizeF sizeThatFits(const QSizeF& size) const override { return QSizeF(size.width(), 50); }
    const std::size_t index;
};

// The list inside a scroll view 400 points high, as a panel holds it.
struct ListStage {
    // Declared before scroll because members are initialised in this order and scroll takes the
    // window as its parent.
    ui::View window;
    ui::ScrollView* scroll = new ui::ScrollView(&window);
    CaptionLineList* list;

    explicit ListStage(std::size_t count)
        : list(new CaptionLineList(count, 10, [](std::size_t i) -> QWidget* { return new FixedLine(i); }))
    {
        ui::addSubview(scroll->contentView(), list);
        ui::test::showWindow(&window, QSize(300, 400));
        ui::setFrame(scroll, QRectF(0, 0, 300, 400));
        // For 300 lines the height is 300 * 60 - 10 = 17,990, as no spacing follows the last line.
        // With the 100 points above the list the content is 18,090 high, so the furthest offset is
        // 17,690.
        const double height = list->sizeThatFits(QSizeF(300, 1e6)).height();
        ui::setFrame(list, QRectF(0, 100, 300, height)); // rows above it, as the tab's own
        scroll->setContentSize(QSizeF(300, 100 + height));
        ui::test::drainEvents();
    }
    // Every line on screen is made, at its own place; at the start, none three screens
    // away is (a line once made stays).
    void expectScreenMade(bool nothingFar) const
    {
        const double top = scroll->contentOffset().y();
        for (std::size_t i = 0; i < list->count(); ++i) {
            const double y = 100 + double(i) * 60;
            QWidget* line = list->madeLine(i);
            if (y + 50 > top && y < top + 400) {
                ASSERT_NE(line, nullptr) << i;
                // The cast holds because the stage's factory makes nothing but FixedLine. The
                // geometry checked next is relative to the list, so it leaves out the 100 points
                // above it.
                EXPECT_EQ(static_cast<FixedLine*>(line)->index, i);
                EXPECT_EQ(line->geometry(), QRect(0, int(i) * 60, 300, 50)) << i;
            } else if (nothingFar && (y > top + 3 * 400 || y + 50 < top - 3 * 400)) {
                EXPECT_EQ(line, nullptr) << i;
            }
        }
    }
};

TEST(CaptionLineListTest, LinesAreMadeAsTheyScrollIntoViewEachAtItsOwnPlace)
{
    ListStage stage(300);
    EXPECT_EQ(stage.list->height(), 300 * 60 - 10);
    stage.expectScreenMade(true);
    EXPECT_LT(stage.list->madeCount(), 40u);
    // Down a little, far down, to the end, and back to the middle.
    for (const double offset : {180.0, 9000.0, 100.0 + 300 * 60 - 10 - 400, 4321.0}) {
        SCOPED_TRACE(offset);
        stage.scroll->setContentOffset(QPointF(0, offset));
        ui::test::drainEvents();
        stage.expectScreenMade(false);
    }
    // A jump leaves the lines it passed over unmade.
    EXPECT_EQ(stage.list->madeLine(100), nullptr);
    EXPECT_LT(stage.list->madeCount(), 150u);
}

TEST(CaptionLineListTest, AShortListIsMadeWholeAndAnEmptyOneTakesNoRoom)
{
    ListStage few(3);
    EXPECT_EQ(few.list->madeCount(), 3u);
    EXPECT_EQ(few.list->height(), 3 * 60 - 10);
    // With no lines there is no spacing to take off either: the height must be 0, not -10.
    ListStage none(0);
    EXPECT_EQ(none.list->madeCount(), 0u);
    EXPECT_EQ(none.list->sizeThatFits(QSizeF(300, 1e6)).height(), 0);
}

// The captions panel on an edit of 60 lines of two words ("w0 w1", "w2 w3", ...).
struct LineListHost : CaptionEditingHost {
    PanelsStage* stage = nullptr;
    EditorSheetHost* sheets() override { return stage->host.get(); }
    void rebuildOverlays() override {}
    bool applyChange(const EditorStore::Step& step, bool) override { return stage->store->apply(step); }
    bool saveCaptionLook(const YDVideoEditModel::CaptionLook&, const QString&) override { return false; }
    bool makeDefaultCaptionLook(const YDVideoEditModel::CaptionLook&) override { return false; }
    ui::ViewController* dialogPresenter() override { return stage->root; }
};

EditProject sixtyLines()
{
    EditProject project;
    project.clips = {EditClip{.id = clipA, .source = sourceA, .inPoint = 0, .outPoint = 10}};
    std::vector<EditWord> words;
    // Word i starts at 0.05 + 0.08 * i and lasts 0.07 s, so the last one ends at 9.64, inside the
    // clip's 10 s. The forced break on even words makes line n hold w(2n) and w(2n + 1).
    for (int i = 0; i < 120; ++i) {
        EditWord word(QStringLiteral("w%1").arg(i), 0.05 + i * 0.08, 0.12 + i * 0.08);
        if (i % 2 == 0)
            word.lineBreak = WordLineBreak::force;
        words.push_back(word);
    }
    project.transcripts.set(sourceA, YDVideoEditModel::TranscriptWords(words));
    return project;
}

TEST(CaptionLineListTest, TheWordsTabShowsTheRightLinesAsItScrollsAndAWordsEditReachesItsOwnLine)
{
    PanelsStage stage(QSize(800, 1000), sixtyLines());
    auto host = std::make_shared<LineListHost>();
    host->stage = &stage;
    auto captions = std::make_shared<CaptionEditing>(stage.context, host);
    captions->openCaptionsPanel();
    ui::test::drainEvents();
    EditorPanelController* panel = captions->captionsPanel();
    ASSERT_NE(panel, nullptr);
    auto* strip = dynamic_cast<PanelTabStrip*>(panel->rows().front());
    ASSERT_NE(strip, nullptr);
    const auto& titles = strip->titles();
    const auto words = std::find(titles.begin(), titles.end(), QStringLiteral("Words"));
    ASSERT_NE(words, titles.end());
    EditorButton* tab = strip->buttons()[std::size_t(words - titles.begin())];
    ui::test::tap(tab, QRectF(tab->rect()).center());
    ui::test::drainEvents();

    // Looks the list up anew on each call, since a pointer kept from before an edit may belong to
    // rows that have been replaced.
    const auto lineList = [&]() -> CaptionLineList* {
        for (QWidget* row : panel->rows())
            if (auto* list = dynamic_cast<CaptionLineList*>(row))
                return list;
        return nullptr;
    };
    ASSERT_NE(lineList(), nullptr);
    ASSERT_EQ(lineList()->count(), 60u);
    EXPECT_LT(lineList()->madeCount(), 60u);

    ui::ScrollView* scroll = panel->scrollView();
    for (const int index : {45, 59, 20}) {
        SCOPED_TRACE(index);
        CaptionLineList* list = lineList();
        const double step = list->madeLine(0)->height() + captionsPanelRowSpacing;
        const double y = list->mapTo(scroll->contentView(), QPoint(0, 0)).y() + index * step;
        // The last lines cannot reach the top of the view, so the offset is capped and the line
        // need only be somewhere on screen.
        scroll->setContentOffset(QPointF(0, std::min(y, scroll->maximumContentOffset().y())));
        ui::test::drainEvents();
        QWidget* line = list->madeLine(std::size_t(index));
        ASSERT_NE(line, nullptr);
        // On screen, under its own caption number, with its own words.
        const QRect onScreen(line->mapTo(scroll, QPoint(0, 0)), line->size());
        EXPECT_TRUE(QRect(QPoint(0, 0), scroll->size()).intersects(onScreen));
        QPushButton* chip = nullptr;
        for (auto* button : line->findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("w%1").arg(2 * index))
                chip = button;
        ASSERT_NE(chip, nullptr);
        EXPECT_EQ(chip->accessibleName(), QStringLiteral("w%1, caption %2").arg(2 * index).arg(index + 1));
        // Hiding it from its menu hides that word and no other.
        ui::test::tap(chip, QRectF(chip->rect()).center());
        QMenu* menu = chip->findChild<QMenu*>();
        ASSERT_NE(menu, nullptr);
        // Kept in a variable because actions() returns a new list on each call, and both iterators
        // must come from the same one.
        const auto actions = menu->actions();
        const auto hide = std::find_if(actions.begin(), actions.end(),
                                       [](QAction* action) { return action->text() == QStringLiteral("Hide word"); });
        ASSERT_NE(hide, actions.end());
        (*hide)->trigger();
        menu->hide();
        ui::test::drainEvents();
        const auto& transcript = stage.store->project().transcripts.value(sourceA);
        // Hidden words add up over the passes 45, 59, 20: first only w90, then w90 and w118, then
        // those two and w40.
        for (int i = 0; i < 120; ++i)
            EXPECT_EQ(transcript[std::size_t(i)].hidden, i == 2 * index || (index != 45 && i == 90) ||
                                                             (index == 20 && i == 118))
                << i;
    }
    // The sheet goes first, then the controller, and the deferred deletions run while the stage
    // still exists.
    stage.host->hide();
    captions.reset();
    ui::test::drainAndDelete();
}

} // namespace
} // namespace YDVideoEditor::test
