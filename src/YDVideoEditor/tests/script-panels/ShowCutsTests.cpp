// Show cuts mode over a real store, script controller, timeline and alone player: the
// toggle's texts, the card's contents, restoring from the card, the events that close
// it, and the header and card views themselves.

#include "YDVideoEditor/playback/AlonePlayer.h"
#include "YDVideoEditor/store/EditorMediaLibrary.h"
#include "YDVideoEditor/playback/PlaybackSeams.h"
#include "YDVideoEditor/script-panels/ScriptController.h"
#include "YDVideoEditor/features/ShowCutsFeature.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "YDVideoEditor/testing/FolderMediaProvider.h"
#include "YDVideoEditor/testing/PanelsFixture.h"
#include "edit-model/YDVideoEditModel/Transcripts.h"
#include "platform/runtime/testing/EventLoop.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Traits.h"

#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

using YDVideoEditModel::CutFootage;
using YDVideoEditModel::LineCutReason;
using YDVideoEditModel::LineKeptReason;
using YDVideoEditModel::ProjectLine;
using YDVideoEditModel::ScriptRow;
using YDVideoEditorCore::VideoFeel;

// Small script projects: words "w0", "w1", ... one a second over one source, lines over
// them and clips that show parts of them.
namespace model {
// Source ids sit at 901, well apart from the small numbers used for lines (1 to 6) and clips (21,
// 22), so a mix-up between the kinds shows as a failed comparison instead of an accidental match.
const QUuid sourceA = YDVideoEditor::test::uuid(901);
QUuid uuid(int n) { return YDVideoEditor::test::uuid(n); }
EditClip clipOf(int id, const QUuid& source, double in, double out)
{
    return EditClip{.id = uuid(id), .source = source, .inPoint = in, .outPoint = out};
}
ProjectLine lineOf(int id, const QUuid& source, double start, double end,
                   std::optional<LineCutReason> cut = std::nullopt, std::optional<QUuid> takeOf = std::nullopt)
{
    return ProjectLine(uuid(id), source, start, end, cut, takeOf, std::nullopt,
                       {YDVideoEditModel::LinePiece(start, end)}, std::nullopt, std::nullopt);
}
// Word i runs from i to i + 0.5 s, which leaves half a second of silence after it. A clip from 1
// to 1.9 s therefore holds w1 whole and stops short of w2.
YDVideoEditModel::TranscriptWords evenWords(int count)
{
    std::vector<YDVideoEditModel::EditWord> words;
    for (int i = 0; i < count; ++i)
        words.emplace_back(QStringLiteral("w%1").arg(i), i, i + 0.5);
    return YDVideoEditModel::TranscriptWords(std::move(words));
}
EditProject projectWith(std::vector<EditClip> clips, YDVideoEditModel::Transcripts transcripts,
                        std::vector<ProjectLine> lines)
{
    EditProject project;
    project.clips = std::move(clips);
    project.transcripts = std::move(transcripts);
    project.lines = std::move(lines);
    return project;
}
} // namespace model

// Line 2 plays in clip 2; line 1 was removed in the editor, line 3 is a retake of line
// 2, line 6 a spoken overlay cue: three restorable cuts and one that is never restored.
EditProject cutsEdit(int cuts = 4)
{
    std::vector<ProjectLine> lines{model::lineOf(2, model::sourceA, 1, 2), model::lineOf(5, model::sourceA, 5, 6)};
    if (cuts >= 1)
        lines.insert(lines.begin(), model::lineOf(1, model::sourceA, 0, 1));
    if (cuts >= 2)
        lines.push_back(model::lineOf(3, model::sourceA, 2, 3, LineCutReason::retake, model::uuid(2)));
    if (cuts >= 3)
        lines.push_back(model::lineOf(4, model::sourceA, 3, 4));
    if (cuts >= 4) {
        ProjectLine cue = model::lineOf(6, model::sourceA, 6, 7, LineCutReason::spokenOverlay);
        cue.spokenOverlay = YDVideoEditModel::LineSpokenOverlay{QStringLiteral("beach"), std::nullopt};
        lines.push_back(cue);
    }
    return model::projectWith({model::clipOf(21, model::sourceA, 1, 1.9), model::clipOf(22, model::sourceA, 5, 5.9)},
                              YDVideoEditModel::Transcripts{{model::sourceA, model::evenWords(12)}}, lines);
}

// Lays out the parent before reading the rect, because a button that was just shown or moved may
// still have its old frame and the tap would land in the wrong place. A parent that is not a
// ui::View is left as it is.
void tapCentre(QWidget* widget)
{
    if (auto* parent = dynamic_cast<ui::View*>(widget->parentWidget()))
        parent->layoutIfNeeded();
    ui::test::tap(widget, QRectF(widget->rect()).center());
}

// Gives the script controller a place to send its edits without a whole editor screen. Steps go to
// the real store through changes, which also gathers refusals for the tests to inspect; the
// transport calls do nothing and there is no preview pipeline.
struct ScriptLikeHost : ScriptHost {
    StoreChanges changes;
    PreviewPipeline* pipeline() override { return nullptr; }
    bool applyChange(const EditorStore::Step& step, bool) override { return changes.apply(step); }
    void jump(double) override {}
    void refreshTransport() override {}
};

class ShowCutsTest : public ::testing::Test {
protected:
    // Builds the whole setup around one project. Order matters: the timeline goes into the context
    // before the player, controller and feature are made from it, and the store's callback is in
    // place before the first refresh. A test may call this again with another project once it has
    // run TearDown.
    void make(EditProject project)
    {
        stage = std::make_unique<PanelsStage>(QSize(800, 1000), project);
        timeline = new TimelineView(stage->context.theme, stage->root->view());
        timeline->reload(stage->store->project(), EditorSelection::none());
        stage->context.timeline = timeline;
        library = EditorMediaLibrary::make(std::make_shared<testing::FolderMediaProvider>(folder.path()), nullptr);
        alone = std::make_shared<AlonePlayer>(library, PlaybackSeams::fromContext(stage->context));
        script = std::make_shared<ScriptController>(stage->context, stage->host.get(), nullptr, nullptr);
        // The host outlives a single make, so it has to be pointed at the new stage's store each
        // time; otherwise edits would go to the store of the previous project.
        scriptHost->changes.store = stage->store;
        script->host = scriptHost;
        EditorFeatureParts parts;
        // The controller is looked up when the feature asks for it, through the fixture's member,
        // so the feature host holds no pointer of its own to go stale.
        parts.script = [this] { return script.get(); };
        cuts = std::make_shared<ShowCutsFeature>(stage->context, alone,
                                                 std::make_shared<ShowCutsHost>(stage->context, parts));
        header = cuts->header();
        header->setParent(stage->root->view());
        // The header takes the 40 points directly above the timeline, which starts at 600. It is
        // shown before the refresh below because that first refresh unfolds a header that is
        // already on screen.
        ui::setFrame(header, QRectF(0, 560, 800, 40));
        header->show();
        ui::setFrame(timeline, QRectF(0, 600, 800, 214));
        timeline->show();
        // The area for the card is a strip without height, 12 points in from either side of the
        // 800 wide stage (12 + 776 + 12) and 8 points above its bottom at 1000.
        cuts->install(stage->root->view(), stage->toast, [] { return QRectF(12, 992, 776, 0); });
        // Stands in for the screen, which passes store changes on to the feature. This is how a
        // plain store->select in a test gets to close the card, and how a restore gets to update
        // the list of cuts.
        stage->store->onChange = [this](const EditorStoreChange& change) {
            if (change.kind == EditorStoreChange::Kind::project)
                cuts->projectChanged(change.interactive);
            if (change.kind == EditorStoreChange::Kind::selection)
                cuts->selectionChanged();
        };
        cuts->refresh();
        // Listening starts after the first refresh, so entry 0 of the list is what the test's own
        // first action announced.
        token = ui::accessibilityAnnouncements().sink([this](const QString& text) { announced << text; });
    }
    // Also called by hand between cases, and then once more by the test framework, so each step
    // has to work when it has already been done: cancelling again and resetting empty pointers
    // change nothing. The feature goes before the stage, whose context and views it uses. Draining
    // last lets deferred deletions run before the next test.
    void TearDown() override
    {
        token.cancel();
        cuts.reset();
        stage.reset();
        ui::test::drainAndDelete();
    }

    QTemporaryDir folder;
    std::unique_ptr<PanelsStage> stage;
    TimelineView* timeline = nullptr;
    // The view lives in the stage's widget tree, and this pointer turns null when the view is
    // deleted, so it does not dangle between two calls of make.
    QPointer<CutsHeaderView> header;
    std::shared_ptr<EditorMediaLibrary> library;
    std::shared_ptr<AlonePlayer> alone;
    std::shared_ptr<ScriptController> script;
    std::shared_ptr<ScriptLikeHost> scriptHost = std::make_shared<ScriptLikeHost>();
    std::shared_ptr<ShowCutsFeature> cuts;
    // Keeps its entries across TearDown, so a test that builds several stages has to clear it
    // itself.
    QStringList announced;
    runtime::AnyCancellable token;
};

TEST_F(ShowCutsTest, ToggleAnnouncesAndSumsUpTheCuts)
{
    struct Case {
        int cuts;
        QString announcement, summary;
    };
    // Zero, one and several cuts each have their own wording, and the singular changes two words:
    // "1 cut" goes with "skips it", "3 cuts" with "skips them".
    for (const Case& c : {Case{0, QStringLiteral("No cuts"), QStringLiteral("No cuts")},
                          Case{1, QStringLiteral("Showing 1 cut"), QStringLiteral("1 cut shown · playback skips it")},
                          Case{3, QStringLiteral("Showing 3 cuts"),
                               QStringLiteral("3 cuts shown · playback skips them")}}) {
        make(cutsEdit(c.cuts));
        ASSERT_EQ(int(cuts->footage().size()), c.cuts);
        EXPECT_EQ(cuts->headerHeight(), 40);
        cuts->toggle();
        EXPECT_TRUE(timeline->showsCuts);
        // value() gives an empty string when nothing was announced, so a missing announcement
        // fails the comparison instead of stopping the run on a bad index.
        EXPECT_EQ(announced.value(0), c.announcement);
        EXPECT_EQ(header->summaryLabel()->text(), c.summary);
        EXPECT_EQ(header->pill()->badge()->text(), QString::number(c.cuts));
        cuts->toggle();
        EXPECT_FALSE(timeline->showsCuts);
        EXPECT_EQ(announced.value(1), QStringLiteral("Cuts hidden"));
        EXPECT_EQ(header->summaryLabel()->text(), QStringLiteral("Auto edit"));
        // One step for showing and one for hiding. The count is 2 in each case, not a running
        // total, because each case gets a new stage.
        EXPECT_EQ(stage->haptics->count(VideoFeel::step), 2);
        TearDown();
        announced.clear();
    }
}

TEST_F(ShowCutsTest, RestoringFromTheCardClosesItAndKeepsTheModeOn)
{
    make(cutsEdit());
    cuts->toggle();
    const QUuid line = model::uuid(4);
    cuts->selectPiece(line);
    ASSERT_TRUE(cuts->panel()->content());
    EXPECT_EQ(timeline->selectedCutPiece, std::optional(line));
    EXPECT_EQ(cuts->panel()->content()->title, QStringLiteral("You cut this line"));
    const int before = stage->undoSteps();
    // Once its entrance has run, the card takes taps.
    EXPECT_TRUE(runtime::test::runUntil([&] { return cuts->panel()->alpha() >= 1; }));
    tapCentre(cuts->panel()->restoreButton());
    EXPECT_EQ(scriptHost->changes.refusals, QStringList());
    // The restore has to be a single undo step, so that one undo takes the whole of it back.
    EXPECT_EQ(stage->undoSteps(), before + 1);
    EXPECT_FALSE(cuts->panel()->content());
    EXPECT_TRUE(cuts->isShowing());
    // Four cuts less the restored one. The overlay cue is still among the three, since cuts that
    // can't be restored are listed too.
    EXPECT_EQ(cuts->footage().size(), 3u);
    // The timeline holds its own list of cut footage, so it is checked apart from the feature's: a
    // restore that updated one and not the other would leave a stale piece on screen.
    EXPECT_TRUE(std::none_of(timeline->cutFootage.begin(), timeline->cutFootage.end(),
                             [&](const CutFootage& f) { return f.id() == line; }));
    EXPECT_EQ(stage->haptics->count(VideoFeel::cut), 1);
    EXPECT_TRUE(announced.contains(QStringLiteral("Restored")));
}

TEST_F(ShowCutsTest, SelectionPlaybackAndCoveringPanelsCloseTheCard)
{
    make(cutsEdit());
    cuts->toggle();
    // Selecting a clip leaves the mode.
    cuts->selectPiece(model::uuid(1));
    stage->store->select(EditorSelection::clip(model::uuid(21)));
    EXPECT_FALSE(cuts->panel()->content());
    EXPECT_FALSE(cuts->isShowing());
    EXPECT_EQ(header->summaryLabel()->text(), QStringLiteral("Auto edit"));

    // A cut playing alone stops when main playback starts.
    stage->store->select(EditorSelection::none());
    cuts->toggle();
    cuts->selectPiece(model::uuid(1));
    cuts->handle(CutPiecePanelView::Action::play(model::uuid(1)));
    EXPECT_EQ(cuts->playing(), std::optional(model::uuid(1)));
    // Reports that main playback has started. The two must not sound together, so the cut's own
    // playback ends and its card closes, which is why the next step selects the piece again.
    cuts->playingChanged(true);
    EXPECT_FALSE(cuts->playing());
    EXPECT_FALSE(cuts->panel()->content());

    // Play twice stops; selecting another piece stops the first.
    cuts->selectPiece(model::uuid(1));
    cuts->playAlone(model::uuid(1));
    // The second call for the same piece acts as a stop, so playAlone is a toggle and not a
    // restart.
    cuts->playAlone(model::uuid(1));
    EXPECT_FALSE(cuts->playing());
    cuts->playAlone(model::uuid(1));
    cuts->selectPiece(model::uuid(3));
    EXPECT_FALSE(cuts->playing());

    // A covering panel folds the header and closes the card; uncovering unfolds it.
    cuts->panelsChanged(true);
    EXPECT_EQ(cuts->headerHeight(), 0);
    EXPECT_TRUE(header->isFolded());
    EXPECT_FALSE(cuts->panel()->content());
    cuts->panelsChanged(false);
    EXPECT_EQ(cuts->headerHeight(), 40);
}

TEST_F(ShowCutsTest, ACutThatWillNotPlaySaysSo)
{
    make(cutsEdit());
    cuts->toggle();
    cuts->selectPiece(model::uuid(1));
    cuts->playAlone(model::uuid(1));
    // The media folder is an empty temporary directory, so the source can't be found there and
    // playback can't succeed. The wait is there because the failure may arrive later, from the
    // event loop.
    EXPECT_TRUE(runtime::test::runUntil([&] { return !cuts->playing(); }));
    EXPECT_EQ(stage->toastText(), QStringLiteral("Couldn't play that cut"));
    EXPECT_EQ(stage->haptics->count(VideoFeel::failure), 1);
    EXPECT_FALSE(cuts->panel()->isPlaying());
}

TEST_F(ShowCutsTest, AloneProjectTakesTheSlotClipsFit)
{
    EditProject project = cutsEdit();
    // The first clip is given an explicit fit so that the cases below can tell it from the second
    // one, which sets none.
    EditClip first = model::clipOf(21, model::sourceA, 1, 1.9);
    first.fit = YDVideoEditModel::EditFit::fit;
    project.clips = {first, model::clipOf(22, model::sourceA, 5, 5.9)};
    make(project);
    // Two separate ranges of the source, 0 to 1 and 3 to 4 s, at speed 1.5. Each should become a
    // clip of its own, so the second clip starts at 3 and carries the same speed.
    const CutFootage piece{model::lineOf(1, model::sourceA, 0, 1), ScriptRow::Removal::byYou(), 0, {{0, 1}, {3, 4}},
                           1.5};
    struct Case {
        int slot;
        YDVideoEditModel::EditFit fit;
    };
    // Slot 0 comes before the first clip and takes its fit. Slot 2 is the place after the last of
    // the two clips and expects fill, which can't have come from the first clip. Slot 9 is beyond
    // the project and must still give a result without reading past the clips.
    for (const Case& c : {Case{0, YDVideoEditModel::EditFit::fit}, Case{2, YDVideoEditModel::EditFit::fill},
                          Case{9, YDVideoEditModel::EditFit::fit}}) {
        CutFootage footage = piece;
        footage.slot = c.slot;
        const EditProject alone = cuts->aloneProject(footage);
        ASSERT_EQ(alone.clips.size(), 2u);
        EXPECT_EQ(alone.clips[0].fit, c.fit) << c.slot;
        EXPECT_EQ(alone.clips[1].inPoint, 3);
        EXPECT_EQ(alone.clips[1].speed, 1.5);
        EXPECT_TRUE(alone.texts.empty());
    }
}

TEST(CutPiecePanel, ContentTexts)
{
    const ProjectLine cut = model::lineOf(3, model::sourceA, 2, 3, LineCutReason::retake, model::uuid(2));
    ProjectLine kept = model::lineOf(2, model::sourceA, 1, 2);
    const QHash<QUuid, int> order{{model::uuid(3), 0}, {model::uuid(2), 1}};
    struct Case {
        std::optional<LineKeptReason> because;
        QHash<QUuid, int> order;
        QString why;
    };
    for (const Case& c :
         {Case{std::nullopt, order, QStringLiteral("You said this line again right after. The auto edit kept the other take.")},
          Case{LineKeptReason::clearest, {{model::uuid(3), 2}, {model::uuid(2), 1}},
               QStringLiteral("You said this line again earlier. The auto edit kept the clearer take.")},
          Case{LineKeptReason::fewestFillers, {},
               QStringLiteral("You said this line again. The auto edit kept the take with fewer ums.")}}) {
        kept.keptBecause = c.because;
        const CutFootage footage{cut, ScriptRow::Removal::automatic(LineCutReason::retake, kept), 1, {{2, 3}}, 1};
        const auto content = CutPiecePanelView::makeContent(footage, {QStringLiteral("so"), QStringLiteral("yes")}, c.order);
        EXPECT_EQ(content.title, QStringLiteral("Cut as a retake"));
        EXPECT_EQ(content.why, c.why);
        EXPECT_EQ(content.words, QStringLiteral("“so yes”"));
        EXPECT_TRUE(content.restorable);
    }
    // Without a kept line there is nothing to compare places with, so the text falls back to the
    // neutral wording even though the order knows both lines.
    const CutFootage noKept{cut, ScriptRow::Removal::automatic(LineCutReason::retake, std::nullopt), 1, {{2, 3}}, 1};
    EXPECT_EQ(CutPiecePanelView::makeContent(noKept, {}, order).why,
              QStringLiteral("You said this line again. The auto edit kept the other take."));
    EXPECT_EQ(CutPiecePanelView::makeContent(noKept, {}, order).words, QStringLiteral("“”"));

    ProjectLine cue = model::lineOf(6, model::sourceA, 6, 7, LineCutReason::spokenOverlay);
    cue.spokenOverlay = YDVideoEditModel::LineSpokenOverlay{QStringLiteral("beach sunset"), std::nullopt};
    const auto overlay = CutPiecePanelView::makeContent(
        {cue, ScriptRow::Removal::automatic(LineCutReason::spokenOverlay, std::nullopt), 1, {{6, 7}}, 1}, {}, {});
    EXPECT_EQ(overlay.why, QStringLiteral("You said “overlay beach sunset” here to place an overlay. These words are "
                                          "never kept."));
    EXPECT_FALSE(overlay.restorable);

    struct Length {
        std::vector<YDVideoEditModel::SourceRange> pieces;
        double speed;
        QString text;
    };
    // The length is the source time divided by the speed, with one decimal and no trailing zero:
    // 1.25 s at 0.5 gives "2.5 s", and 2.96 rounds to 3.0, shown as "3 s". 0.25 is an exact tie
    // and has to round up to 0.3; rounding half to even would give 0.2.
    for (const Length& l : {Length{{{0, 0.04}}, 1, QStringLiteral("0 s")}, Length{{{0, 2.96}}, 1, QStringLiteral("3 s")},
                            Length{{{0, 1.25}}, 0.5, QStringLiteral("2.5 s")},
                            Length{{{0, 0.25}}, 1, QStringLiteral("0.3 s")}})
        EXPECT_EQ(CutPiecePanelView::makeContent({cut, ScriptRow::Removal::byYou(), 0, l.pieces, l.speed}, {}, {}).length,
                  l.text);
}

TEST(CutPiecePanel, SameContentKeepsPlayingAndAnotherResetsIt)
{
    PanelsStage stage;
    auto* panel = new CutPiecePanelView(stage.context.theme, stage.root->view());
    panel->setUp();
    std::vector<CutPiecePanelView::Action> actions;
    panel->onAction = [&](const CutPiecePanelView::Action& action) { actions.push_back(action); };
    tapCentre(panel->playButton());
    EXPECT_TRUE(actions.empty()); // nothing while no content is set
    const CutPiecePanelView::Content first{model::uuid(1), QStringLiteral("Cut as unclear"), QStringLiteral("1 s"),
                                           QStringLiteral("Why"), QStringLiteral("“w0”"), false};
    panel->setContent(first);
    panel->setPlaying(true);
    // Setting equal content must change nothing. A refresh can pass the same card again while its
    // cut is playing, and a reset here would show the play button as stopped.
    panel->setContent(first);
    EXPECT_TRUE(panel->isPlaying());
    EXPECT_EQ(ui::test::recordingAnimator().withLabel("editor.cutPanel").size(), 1u);
    EXPECT_TRUE(panel->restoreButton()->isHidden());
    CutPiecePanelView::Content second = first;
    second.lineID = model::uuid(2);
    second.restorable = true;
    panel->setContent(second);
    EXPECT_FALSE(panel->isPlaying());
    EXPECT_EQ(panel->playButton()->accessibilityLabel(), QStringLiteral("Play this cut"));
    // Moving from one piece to another swaps the contents in place; the entrance runs just for the
    // first content, so the count stays at 1.
    EXPECT_EQ(ui::test::recordingAnimator().withLabel("editor.cutPanel").size(), 1u);
    EXPECT_FALSE(panel->restoreButton()->isHidden());
    // The restore button has appeared since the first layout, so the panel is sized again at a
    // width of 380, with a height limit too large to matter, before the buttons are tapped.
    ui::setFrame(panel, QRectF(12, 600, 380, panel->sizeThatFits({380, 1e6}).height()));
    panel->layoutIfNeeded();
    tapCentre(panel->playButton());
    tapCentre(panel->restoreButton());
    // Both actions carry the id of the second line, which shows that the buttons read the current
    // content and not the one they were first set up with.
    EXPECT_EQ(actions, (std::vector<CutPiecePanelView::Action>{CutPiecePanelView::Action::play(model::uuid(2)),
                                                               CutPiecePanelView::Action::restore(model::uuid(2))}));
}

TEST(CutsHeader, SummaryBadgeAndRadii)
{
    struct Case {
        int count;
        bool showing;
        QString summary, value;
    };
    PanelsStage stage;
    auto* header = new CutsHeaderView(stage.context.theme, stage.root->view());
    header->setUp();
    // The last case has the mode off with five cuts: the summary goes back to "Auto edit", while
    // the badge and the spoken value still give the count. The selected trait follows the mode,
    // not the count.
    for (const Case& c : {Case{0, true, QStringLiteral("No cuts"), QStringLiteral("0 cuts")},
                          Case{1, true, QStringLiteral("1 cut shown · playback skips it"), QStringLiteral("1 cut")},
                          Case{12, true, QStringLiteral("12 cuts shown · playback skips them"), QStringLiteral("12 cuts")},
                          Case{5, false, QStringLiteral("Auto edit"), QStringLiteral("5 cuts")}}) {
        header->update(c.count, c.showing);
        EXPECT_EQ(header->summaryLabel()->text(), c.summary);
        EXPECT_EQ(header->pill()->badge()->text(), QString::number(c.count));
        EXPECT_EQ(header->pill()->accessibilityValue(), c.value);
        EXPECT_EQ(bool(header->pill()->accessibilityTraits() & ui::AccessibilityTrait::selected), c.showing);
    }
    EXPECT_EQ(header->pill()->capsuleRadius(), 16);
    EXPECT_EQ(header->pill()->badgeRadius(), 9);
    // Works on a copy of the theme, so the stage and the header keep theirs. A pill radius of 6
    // replaces both the 16 of the capsule and the 9 of the badge.
    EditorTheme pill = stage.context.theme;
    pill.appearance.radii.pill = 6;
    CutsPillButton withPill(pill);
    EXPECT_EQ(withPill.capsuleRadius(), 6);
    EXPECT_EQ(withPill.badgeRadius(), 6);

    // A long summary stops 8 points before the pill.
    ui::setFrame(header, QRectF(0, 0, 300, 40));
    header->update(1234567, true);
    header->layoutIfNeeded();
    EXPECT_LE(header->summaryLabel()->geometry().right(), header->pill()->geometry().left() - 8);
}

// Animations on a clock the test moves: each step evaluates the animation's own curve at
// the time gone by.
struct ManualClockAnimator : ui::Animator {
    struct Running {
        QPointer<QObject> owner;
        QByteArray key;
        ui::Animation animation;
        // The clock's reading when the animation began; progress is measured from here and not
        // from the last step.
        double started = 0;
        std::function<void(double)> step;
        std::function<void(bool)> completion;
    };
    double now = 0;
    std::vector<Running> running;
    // A log of the animations ever started, which is never trimmed, so tests can count starts and
    // see when none was made.
    std::vector<ui::Animation> started;

    // An animation with the same owner and key is stopped first, and its completion hears false.
    // No step is made here: the animated value stays where it was until the clock moves.
    void run(QObject* owner, const QByteArray& key, const ui::Animation& animation, std::function<void(double)> step,
             std::function<void(bool)> completion) override
    {
        stop(owner, key);
        started.push_back(animation);
        running.push_back({owner, key, animation, now, std::move(step), std::move(completion)});
    }
    void stop(QObject* owner, const QByteArray& key) override
    {
        for (auto it = running.begin(); it != running.end(); ++it)
            if (it->owner == owner && it->key == key) {
                // The completion is copied out because erasing the entry destroys it, and called
                // after the erase because it may start an animation itself and change the list.
                // The iterator is no longer valid by then, hence the return.
                auto completion = it->completion;
                running.erase(it);
                if (completion)
                    completion(false);
                return;
            }
    }
    bool isRunning(QObject* owner, const QByteArray& key) const override
    {
        return std::any_of(running.begin(), running.end(),
                           [&](const Running& r) { return r.owner == owner && r.key == key; });
    }
    void advance(double seconds)
    {
        now += seconds;
        // Walks a copy, since a step or completion may start or stop animations. Entries stopped
        // by an earlier one in the same pass are skipped by the check below, and ones started
        // during the pass wait for the next advance.
        for (Running r : std::vector<Running>(running)) {
            if (!r.owner || !isRunning(r.owner, r.key))
                continue;
            // Clamped so that a large jump ends exactly on the curve's last value. An animation of
            // 0.3 s started at 0 gives t = 1/3 after 0.1 s.
            const double t = std::clamp((now - r.started) / r.animation.duration, 0.0, 1.0);
            r.step(r.animation.curve.value(t));
            if (t >= 1) {
                // Removed before its completion runs, so the completion finds the key free and can
                // start a new animation under it.
                std::erase_if(running, [&](const Running& x) { return x.owner == r.owner && x.key == r.key; });
                if (r.completion)
                    r.completion(true);
            }
        }
    }
};

TEST_F(ShowCutsTest, TheHeaderFoldSpringsFromWhereItIs)
{
    auto clock = std::make_shared<ManualClockAnimator>();
    // Puts the earlier animator back when the test body ends, even if an ASSERT leaves it early.
    // It reads the current animator as it is constructed, so it must come before setAnimator.
    struct Installed {
        std::shared_ptr<ui::Animator> previous = ui::animator();
        ~Installed() { ui::setAnimator(previous); }
    } installed;
    ui::setAnimator(clock);
    make(cutsEdit());
    std::vector<double> laid;
    // Set after make, so laid counts the steps made by the clock and nothing from the setup.
    cuts->onHeaderHeightChange = [&] { laid.push_back(cuts->laidHeaderHeight()); };

    // The first refresh unfolds a header that is on screen: 0.3 s, damping 0.9, from rest.
    EXPECT_EQ(cuts->headerHeight(), 40);
    EXPECT_FALSE(header->isFolded());
    EXPECT_EQ(cuts->laidHeaderHeight(), 0);
    ASSERT_EQ(clock->started.size(), 1u);
    const ui::Animation spring = clock->started.back();
    EXPECT_EQ(spring.duration, 0.3);
    EXPECT_EQ(spring.delay, 0);
    EXPECT_EQ(spring.curve, ui::TimingCurve::spring(0.9, 0));
    clock->advance(0.1);
    EXPECT_NEAR(cuts->laidHeaderHeight(), 40 * spring.curve.value(1 / 3.0), 1e-9);
    EXPECT_GT(cuts->laidHeaderHeight(), 0);
    EXPECT_LT(cuts->laidHeaderHeight(), 40);
    clock->advance(0.2);
    EXPECT_EQ(cuts->laidHeaderHeight(), 40);
    EXPECT_EQ(laid.size(), 2u); // the screen lays out on every step

    // A panel covers the bottom: folded at once, and the height springs down; uncovered
    // half-way, it springs back up from where it got to.
    cuts->panelsChanged(true);
    EXPECT_TRUE(header->isFolded());
    EXPECT_EQ(cuts->headerHeight(), 0);
    clock->advance(0.05);
    const double midway = cuts->laidHeaderHeight();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 40);
    cuts->panelsChanged(false);
    EXPECT_EQ(cuts->laidHeaderHeight(), midway);
    // The unfold, the fold and this return make three: turning round half-way starts a new
    // animation from the midway height, without a jump to 0 or 40.
    EXPECT_EQ(clock->started.size(), 3u);
    clock->advance(0.3);
    EXPECT_EQ(cuts->laidHeaderHeight(), 40);

    // With Reduce Motion the header takes its height at once.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.reduceMotion = true; });
    cuts->panelsChanged(true);
    EXPECT_EQ(cuts->laidHeaderHeight(), 0);
    // Still three, so the height was set directly and not by a very short animation.
    EXPECT_EQ(clock->started.size(), 3u);
    // The setting is shared beyond this fixture, so it is switched back for the tests that follow.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.reduceMotion = false; });
}

TEST_F(ShowCutsTest, Screenshots)
{
    make(cutsEdit());
    cuts->toggle();
    cuts->selectPiece(model::uuid(3));
    // Lets pending layout and painting run before the window is grabbed. The image is saved for
    // people to look at; the test itself checks just that it isn't blank.
    ui::test::drainEvents(20);
    const QImage shot = stage->window.grab().toImage();
    EXPECT_FALSE(ui::test::isBlank(shot));
    ui::test::saveScreenshot(shot, QStringLiteral("cut-piece-panel-and-header"));
}

} // namespace
} // namespace YDVideoEditor::test
