// The script panel over a real store and sheet host: what it lists and each row's chip,
// the current row at a time, a tap cutting or restoring in one undo step with the
// playhead at the line, swipes between takes, and the rebuild only on change.

#include "YDVideoEditor/playback/AlonePlayer.h"
#include "YDVideoEditor/store/EditorMediaLibrary.h"
#include "YDVideoEditor/store/look/EditorTextView.h"
#include "YDVideoEditor/playback/PlaybackSeams.h"
#include "YDVideoEditor/script-panels/ScriptController.h"
#include "YDVideoEditor/script-panels/ScriptPanelViews.h"
#include "YDVideoEditor/script-panels/TakesController.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "YDVideoEditor/testing/FolderMediaProvider.h"
#include "YDVideoEditor/testing/PanelsFixture.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/ScrollView.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

using YDVideoEditModel::LineCutReason;
using YDVideoEditModel::LineKeptReason;
using YDVideoEditModel::ProjectLine;
using YDVideoEditorCore::VideoFeel;

const QUuid scriptSource = uuid(902);

ProjectLine scriptLine(int id, double start, double end, std::optional<LineCutReason> cut = std::nullopt,
                   std::optional<QUuid> takeOf = std::nullopt)
{
    return ProjectLine(uuid(id), scriptSource, start, end, cut, takeOf, std::nullopt,
                       {YDVideoEditModel::LinePiece(start, end)}, std::nullopt, std::nullopt);
}

ProjectLine overlayCue(int id, double start, std::optional<QUuid> overlay, bool hasSpoken = true)
{
    ProjectLine line = scriptLine(id, start, start + 1, LineCutReason::spokenOverlay);
    if (hasSpoken)
        line.spokenOverlay = YDVideoEditModel::LineSpokenOverlay{QStringLiteral("a beach"), overlay};
    return line;
}

// Words "w0" ... one a second over one scriptSource. Lines 1 and 3 play (clips at 0–2 s and
// 10–12 s of the scriptSource); the others are cut for each reason; line 9 is a retake of 3.
EditProject scriptEdit()
{
    std::vector<YDVideoEditModel::EditWord> words;
    for (int i = 0; i < 40; ++i)
        words.emplace_back(QStringLiteral("w%1").arg(i), i, i + 0.5);
    EditProject project;
    project.clips = {EditClip{.id = clipA, .source = scriptSource, .inPoint = 0, .outPoint = 2},
                     EditClip{.id = clipB, .source = scriptSource, .inPoint = 10, .outPoint = 12}};
    project.transcripts = YDVideoEditModel::Transcripts{{scriptSource, YDVideoEditModel::TranscriptWords(std::move(words))}};
    ProjectLine kept = scriptLine(3, 10, 12);
    kept.keptBecause = LineKeptReason::clearest;
    project.lines = {scriptLine(9, 8, 10, LineCutReason::retake, uuid(3)), // said before the kept take
                     scriptLine(1, 0, 2),
                     scriptLine(2, 2, 3, LineCutReason::offScript),
                     scriptLine(4, 3, 4, LineCutReason::unclear),
                     scriptLine(5, 4, 5, LineCutReason::filler),
                     overlayCue(6, 5, std::nullopt),
                     overlayCue(7, 6, uuid(77)),
                     kept,
                     scriptLine(10, 13, 14)}; // not played, no reason: removed by you
    return project;
}

struct StoreTakesHost : TakesHost {
    StoreChanges changes;
    bool applyChange(const EditorStore::Step& step, bool) override { return changes.apply(step); }
};

struct RecordingScriptHost : ScriptHost {
    StoreChanges changes;
    std::vector<double> jumps;
    PreviewPipeline* pipeline() override { return nullptr; }
    bool applyChange(const EditorStore::Step& step, bool) override { return changes.apply(step); }
    void jump(double time) override { jumps.push_back(time); }
    void refreshTransport() override {}
};

// 300 lines over one source, two seconds each, of 2 to 26 words (the long ones wrap).
// Every fifth line is cut off script and every thirteenth as a warm-up; every
// twentieth kept line has an earlier take said after the script's end.
EditProject longScriptEdit()
{
    constexpr int count = 300;
    std::vector<YDVideoEditModel::EditWord> words;
    std::vector<ProjectLine> lines;
    std::vector<EditClip> clips;
    const auto say = [&](double start, int n, int line) {
        for (int j = 0; j < n; ++j)
            words.emplace_back(QStringLiteral("said%1x%2").arg(line).arg(j), start + j * 1.8 / n,
                               start + (j + 0.8) * 1.8 / n);
    };
    int retakes = 0;
    for (int i = 0; i < count; ++i) {
        const double start = i * 2.0;
        say(start, 2 + (i % 7) * 4, i);
        std::optional<LineCutReason> cut;
        if (i % 5 == 4)
            cut = LineCutReason::offScript;
        else if (i % 13 == 12)
            cut = LineCutReason::filler;
        lines.push_back(scriptLine(1000 + i, start, start + 2, cut));
        if (!cut)
            clips.push_back(EditClip{.id = uuid(5000 + i), .source = scriptSource, .inPoint = start, .outPoint = start + 2});
        if (!cut && i % 20 == 0) {
            const double again = (count + retakes++) * 2.0;
            say(again, 3, 10000 + i);
            lines.push_back(scriptLine(3000 + i, again, again + 2, LineCutReason::retake, uuid(1000 + i)));
        }
    }
    EditProject project;
    project.clips = YDVideoEditModel::SharedList<EditClip>(clips);
    project.transcripts = YDVideoEditModel::Transcripts{{scriptSource, YDVideoEditModel::TranscriptWords(std::move(words))}};
    project.lines = YDVideoEditModel::SharedList<ProjectLine>(lines);
    return project;
}

template <EditProject (*makeEdit)()>
class ScriptPanelStage : public ::testing::Test {
protected:
    void SetUp() override
    {
        timeline = new TimelineView(stage.context.theme, stage.root->view());
        timeline->reload(stage.store->project(), EditorSelection::none());
        stage.context.timeline = timeline;
        library = EditorMediaLibrary::make(std::make_shared<testing::FolderMediaProvider>(folder.path()), nullptr);
        alone = std::make_shared<AlonePlayer>(library, PlaybackSeams::fromContext(stage.context));
        takes = std::make_shared<TakesController>(stage.context, stage.host.get(), alone);
        takesHost->changes.store = stage.store;
        takes->host = takesHost;
        host->changes.store = stage.store;
        script = std::make_shared<ScriptController>(stage.context, stage.host.get(), takes, nullptr);
        script->host = host;
        stage.store->onChange = [this](const EditorStoreChange& change) {
            if (change.kind == EditorStoreChange::Kind::project && !change.interactive) {
                timeline->reload(stage.store->project(), stage.store->selection());
                takes->refresh();
                script->refresh();
            }
        };
        takes->refresh();
        token = ui::accessibilityAnnouncements().sink([this](const QString& text) { announced << text; });
    }
    void TearDown() override
    {
        token.cancel();
        stage.host->closeActivePanel();
        ui::test::drainAndDelete();
    }
    const ScriptLineContent* contentOf(int id) const
    {
        for (const auto& c : script->content()->contents())
            if (c.id == uuid(id))
                return &c;
        return nullptr;
    }

    PanelsStage stage{QSize(800, 1000), makeEdit()};
    QTemporaryDir folder;
    TimelineView* timeline = nullptr;
    std::shared_ptr<EditorMediaLibrary> library;
    std::shared_ptr<AlonePlayer> alone;
    std::shared_ptr<TakesController> takes;
    std::shared_ptr<StoreTakesHost> takesHost = std::make_shared<StoreTakesHost>();
    std::shared_ptr<RecordingScriptHost> host = std::make_shared<RecordingScriptHost>();
    std::shared_ptr<ScriptController> script;
    QStringList announced;
    runtime::AnyCancellable token;
};

using ScriptPanelTest = ScriptPanelStage<scriptEdit>;
using LongScriptPanelTest = ScriptPanelStage<longScriptEdit>;

TEST_F(ScriptPanelTest, RowsChipsAndActions)
{
    ASSERT_TRUE(script->hasScript());
    script->open();
    ASSERT_TRUE(script->content());
    // The retake not in use is not listed; its kept take carries the choice.
    EXPECT_EQ(contentOf(9), nullptr);
    ASSERT_TRUE(contentOf(3)->takes);
    EXPECT_EQ(contentOf(3)->takeIndex(), std::optional(1));
    // Every row as listed without take choices, with a cue that asked for nothing (a
    // document the edit model would refuse, read all the same).
    EditProject unchecked = stage.store->project();
    auto lines = std::vector<ProjectLine>(unchecked.lines.begin(), unchecked.lines.end());
    lines.push_back(overlayCue(8, 7, std::nullopt, false));
    unchecked.lines = lines;
    const auto everything = ScriptPanelContent::makeContents(unchecked, {}, {});
    const auto all = [&](int id) -> const ScriptLineContent* {
        for (const auto& c : everything)
            if (c.id == uuid(id))
                return &c;
        return nullptr;
    };
    EXPECT_EQ(stage.host->activePanel()->panelTitle(), std::optional<QString>(QStringLiteral("Script")));
    struct Case {
        int line;
        std::optional<QString> chip;
        ScriptChipStyle style;
        ScriptRowAction action;
    };
    for (const Case& c : {
             Case{1, std::nullopt, ScriptChipStyle::reason, ScriptRowAction::cut},
             Case{2, QStringLiteral("Off script"), ScriptChipStyle::reason, ScriptRowAction::restore},
             Case{4, QStringLiteral("Unclear"), ScriptChipStyle::reason, ScriptRowAction::restore},
             Case{5, QStringLiteral("Warm-up"), ScriptChipStyle::reason, ScriptRowAction::restore},
             Case{6, QStringLiteral("No overlay matched “a beach”"), ScriptChipStyle::noOverlay,
                  ScriptRowAction::addOverlay},
             Case{7, QStringLiteral("Spoken overlay · a beach"), ScriptChipStyle::overlay, ScriptRowAction::noAction},
             Case{9, QStringLiteral("Retake · a later take is kept"), ScriptChipStyle::reason, ScriptRowAction::restore},
             Case{8, QStringLiteral("Spoken overlay"), ScriptChipStyle::reason, ScriptRowAction::noAction},
             Case{10, QStringLiteral("You cut this"), ScriptChipStyle::reason, ScriptRowAction::restore},
         }) {
        const ScriptLineContent* content = all(c.line);
        ASSERT_NE(content, nullptr) << c.line;
        EXPECT_EQ(content->chip, c.chip) << c.line;
        EXPECT_EQ(content->chipStyle, c.style) << c.line;
        EXPECT_EQ(content->action, c.action) << c.line;
    }
    // A named overlay reads its name once the names are known.
    const auto named = ScriptPanelContent::makeContents(
        stage.store->project(), [](const QUuid&) { return std::optional(QStringLiteral("Beach.png")); }, {});
    const auto seven = std::find_if(named.begin(), named.end(), [](const auto& c) { return c.id == uuid(7); });
    EXPECT_EQ(seven->chip, std::optional(QStringLiteral("Spoken overlay · Beach.png")));

    // A noAction row takes no touches and reads as static text.
    ScriptLineRow* overlayRow = script->content()->rowFor(uuid(7));
    EXPECT_FALSE(overlayRow->isUserInteractionEnabled());
    EXPECT_FALSE(overlayRow->accessibilityActivate());
    EXPECT_TRUE(overlayRow->accessibilityTraits() & ui::AccessibilityTrait::staticText);
    EXPECT_EQ(script->content()->rowFor(uuid(1))->accessibilityIdentifier(),
              QStringLiteral("script.row.") + uuid(1).toString(QUuid::WithoutBraces).toLower());
}

TEST_F(ScriptPanelTest, ATapCutsOrRestoresInOneUndoStepAndMovesThePlayhead)
{
    script->open();
    // Cut the kept line 3 (it plays from 2 s on the timeline).
    const ScriptLineContent three = *contentOf(3);
    ASSERT_TRUE(three.playing);
    const double start = three.playing->lowerBound;
    int steps = stage.undoSteps();
    script->content()->rowFor(uuid(3))->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_EQ(stage.undoSteps(), steps + 1);
    EXPECT_FALSE(contentOf(3)->playing);
    EXPECT_EQ(host->jumps.back(), start);
    EXPECT_EQ(announced.back(), QStringLiteral("Cut"));
    EXPECT_EQ(stage.haptics->count(VideoFeel::cut), 1);

    // Restore the off-script line 2: it plays again and the playhead goes to its start.
    steps = stage.undoSteps();
    script->content()->rowFor(uuid(2))->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_EQ(stage.undoSteps(), steps + 1);
    ASSERT_TRUE(contentOf(2)->playing);
    EXPECT_EQ(host->jumps.back(), contentOf(2)->playing->lowerBound);
    EXPECT_EQ(announced.back(), QStringLiteral("Restored"));
    EXPECT_EQ(stage.haptics->count(VideoFeel::cut), 2);

    // Without a host a tap only refreshes.
    script->host.reset();
    EXPECT_FALSE(script->toggleLine(uuid(1), 0, false));
    EXPECT_EQ(stage.undoSteps(), steps + 1);
}

TEST_F(ScriptPanelTest, CurrentRowFollowsTheTimeAndRowsAreKeptWhenNothingChanged)
{
    auto kept = [](double lower, double upper) {
        ScriptLineContent content;
        content.id = QUuid::createUuid();
        content.playing = YDVideoEditModel::ClosedRange<double>{lower, upper};
        return content;
    };
    ScriptLineContent cut;
    const std::vector<ScriptLineContent> contents{cut, kept(1, 2), cut, kept(4, 5), kept(4.5, 6)};
    struct Case {
        double t;
        std::optional<int> index;
    };
    for (const Case& c : {Case{0, 1}, Case{1.5, 1}, Case{3, 1}, Case{4.7, 4}, Case{5.5, 4}, Case{9, 4}})
        EXPECT_EQ(ScriptPanelContent::currentIndex(contents, c.t), c.index) << c.t;
    EXPECT_EQ(ScriptPanelContent::currentIndex({cut, cut}, 1), std::nullopt);

    script->open();
    const auto rows = script->content()->rows();
    script->followPlayhead(0);
    const auto current = script->content()->currentID();
    EXPECT_EQ(script->content()->setCurrent(0), nullptr); // unchanged: nothing touched
    script->refresh();
    EXPECT_EQ(script->content()->rows(), rows);
    EXPECT_EQ(script->content()->currentID(), current);
    ScriptLineRow* row = script->content()->rowFor(*current);
    EXPECT_TRUE(row->isCurrent());
    EXPECT_TRUE(row->accessibilityValue().contains(QStringLiteral("At the playhead")));
}

TEST_F(ScriptPanelTest, ASwipeSwapsTheTakeAndAtTheEndsOnlyRubberBands)
{
    script->open();
    ScriptLineRow* row = script->content()->rowFor(uuid(3));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->hasPan());
    ui::setFrame(row, QRectF(0, 0, 300, 60));
    // The take in use is the last: a leftward drag has nowhere to go.
    row->panChanged(-100);
    EXPECT_DOUBLE_EQ(row->bodyOffset(), -25);
    const int steps = stage.undoSteps();
    row->panEnded(-100, 0);
    EXPECT_EQ(stage.undoSteps(), steps);
    row->accessibilityIncrement();
    EXPECT_EQ(stage.haptics->count(VideoFeel::limit), 1);
    // A rightward swipe past 30 % takes the earlier take.
    row = script->content()->rowFor(uuid(3));
    ui::setFrame(row, QRectF(0, 0, 300, 60));
    row->panEnded(100, 0);
    EXPECT_EQ(stage.undoSteps(), steps + 1);
    EXPECT_TRUE(contentOf(9) && contentOf(9)->playing);
    EXPECT_EQ(contentOf(3), nullptr);
    EXPECT_EQ(announced.value(announced.size() - 1), QStringLiteral("Take swapped"));
}

// A long script makes rows only near what is in view, each at the height the built row
// asks for, and the playhead still brings its line into view and a tap still cuts it.
TEST_F(LongScriptPanelTest, RowsAreMadeAsTheyComeIntoViewAtTheirMeasuredHeights)
{
    script->open();
    ui::test::drainEvents(10);
    ScriptPanelContent& content = *script->content();
    ScriptRowsView* list = content.rowsView();
    ASSERT_NE(list, nullptr);
    const int count = int(content.contents().size());
    ASSERT_GT(count, 250);
    ASSERT_EQ(int(content.rows().size()), count);
    // The take not in use is left out; the kept take carries the choice and its dots.
    ASSERT_NE(std::find_if(content.contents().begin(), content.contents().end(),
                           [](const ScriptLineContent& c) { return c.takes.has_value(); }),
              content.contents().end());

    EditorPanelController* panel = content.panel;
    ui::ScrollView* scroll = panel->scrollView();
    const auto visible = [&] {
        return QRectF(list->mapFrom(scroll, QPoint(0, 0)), QSizeF(scroll->size()));
    };
    const auto checkMade = [&](const char* where) {
        const QRectF seen = visible();
        int made = 0;
        double lowest = 1e9, highest = 0;
        for (int i = 0; i < count; ++i) {
            const QRectF frame = list->rowFrame(i);
            ScriptLineRow* row = content.rows()[std::size_t(i)];
            if (frame.intersects(seen))
                EXPECT_NE(row, nullptr) << where << " row " << i << " is in view";
            if (!row)
                continue;
            ++made;
            EXPECT_EQ(QRectF(row->geometry()), frame) << where << " " << i;
            EXPECT_EQ(row->sizeThatFits({frame.width(), 0}).height(), frame.height()) << where << " " << i;
            // The height measured without the row agrees with the row's own labels: its
            // body sits 9 points from the top (or lower in a row at its least).
            row->layoutIfNeeded();
            if (frame.height() > 44)
                EXPECT_NEAR(row->lineLabel()->geometry().top(), 9, 0.5) << where << " " << i;
            else
                EXPECT_GE(row->lineLabel()->geometry().top(), 8.5) << where << " " << i;
            lowest = std::min(lowest, frame.height());
            highest = std::max(highest, frame.height());
        }
        EXPECT_GT(made, 0) << where;
        EXPECT_LT(made, count / 3) << where;
        EXPECT_GT(highest, lowest) << where << ": wrapped lines and chips make taller rows";
    };
    checkMade("opened");

    // The playhead deep in the script brings its line into view; rows far above go.
    const ScriptLineContent target = content.contents()[std::size_t(count - 20)];
    ASSERT_TRUE(target.playing);
    script->followPlayhead(target.playing->lowerBound + 0.5);
    ui::test::drainAndDelete();
    ScriptLineRow* row = content.rowFor(target.id);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->isCurrent());
    EXPECT_TRUE(visible().contains(QRectF(row->geometry())));
    EXPECT_EQ(content.rows()[0], nullptr);
    checkMade("followed");

    // A tap there cuts the line in one undo step, the playhead at its start.
    const int steps = stage.undoSteps();
    row->sendActions(ui::ControlEvent::primaryActionTriggered);
    ui::test::drainAndDelete();
    EXPECT_EQ(stage.undoSteps(), steps + 1);
    EXPECT_EQ(host->jumps.back(), target.playing->lowerBound);
    EXPECT_EQ(announced.back(), QStringLiteral("Cut"));

    // Back at the top the first rows are made again.
    scroll->setContentOffset(QPointF(0, 0), false);
    EXPECT_NE(content.rows()[0], nullptr);
    checkMade("top");
    script->followPlayhead(5);
    ui::test::drainEvents(10);
    const QImage shot = ui::test::render(&stage.window);
    EXPECT_FALSE(ui::test::isBlank(shot));
    ui::test::saveScreenshot(shot, QStringLiteral("script-panel-300-lines"));
}

// The wrapped height worked out word by word is the label's own, at every width, in the
// plain and the current line font.
TEST(ScriptRowLookWrapping, AgreesWithTheLabelAtEveryWidth)
{
    const EditorTheme theme = plainTheme();
    const auto look = ScriptRowLook::make(theme);
    // Plain words, and words the label may break inside (after a hyphen or a slash).
    for (const QString& sentence :
         {QStringLiteral("So today we look at how the light falls on the water, when the sun goes down; isn't it "
                         "lovely? Yes: 3.25 seconds of “quiet” light"),
          QStringLiteral("fill-in-the-blank wrap-arounds and/or a well-known either/or of long-winded talk")}) {
        std::vector<YDVideoEditModel::ScriptWord> words;
        for (const QString& text : sentence.split(QLatin1Char(' ')))
            words.push_back({text, true, false});
        for (const bool current : {false, true}) {
            EditorTextView label;
            label.setNumberOfLines(0);
            label.setText(sentence, current ? look->currentLine : look->line, ui::Color::clear());
            for (double width = 90; width < 700; width += 3.5)
                EXPECT_EQ(look->wrappedHeight(words, current, width), label.sizeThatFits({width, 1e6}).height())
                    << sentence.left(12).toStdString() << " at " << width << (current ? " current" : "");
        }
    }
}

TEST(ScriptLineRowSwipe, CommitsPastThirtyPercentOrOnAFling)
{
    struct Case {
        double x, v;
        std::optional<int> step;
    };
    for (const Case& c : {Case{-100, 0, 1}, Case{100, 0, -1}, Case{-80, 0, std::nullopt}, Case{-20, -700, 1},
                          Case{-10, -700, std::nullopt}, Case{-20, 700, std::nullopt}, Case{-100, 700, 1}})
        EXPECT_EQ(ScriptLineRow::swipeStep(c.x, c.v, 300), c.step) << c.x << " " << c.v;
}

TEST(ScriptLineContentText, StrikesCutWordsAndTheSpacesBetweenThem)
{
    ScriptLineContent content;
    content.words = {{QStringLiteral("a"), true, false}, {QStringLiteral("b"), false, false},
                     {QStringLiteral("c"), false, false}, {QStringLiteral("d"), true, false}};
    content.playing = YDVideoEditModel::ClosedRange<double>{65, 70};
    content.chip = QStringLiteral("x");
    std::vector<bool> struck;
    for (const auto& piece : content.linePieces())
        struck.push_back(piece.struck);
    EXPECT_EQ(struck, (std::vector<bool>{false, false, true, true, true, false, false}));
    EXPECT_EQ(content.spokenText(), QStringLiteral("a d"));
    EXPECT_EQ(content.accessibilityLabel(), QStringLiteral("1:05, a d, Removed: x"));
    content.playing.reset();
    for (const auto& piece : content.linePieces())
        EXPECT_TRUE(piece.struck);
}

TEST_F(ScriptPanelTest, Screenshot)
{
    script->open();
    script->followPlayhead(0.5);
    ui::test::drainEvents(30);
    const QImage shot = stage.window.grab().toImage();
    EXPECT_FALSE(ui::test::isBlank(shot));
    ui::test::saveScreenshot(shot, QStringLiteral("script-panel"));
}

} // namespace
} // namespace YDVideoEditor::test
