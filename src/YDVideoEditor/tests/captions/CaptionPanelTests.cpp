/*
 * Opens the captions panel over a small captioned edit and works it as a user would, through taps,
 * drags and key presses, then reads the result from the store, the rows, the toast and the
 * haptics. The fixture builds stage, host and controller in open() and takes them apart in
 * TearDown(), which tests with several cases also call between cases. Rows are found by type and
 * title and looked up again after a change, because a refresh replaces them. Later tests drive
 * single views with a hand-moved clock, and the last ones save pictures.
 */
#include "YDVideoEditor/preview-gestures/CaptionEditing.h"
#include "YDVideoEditor/captions/CaptionPanelViews.h"
#include "YDVideoEditor/captions/CaptionTabs.h"
#include "YDVideoEditor/captions/CaptionWordsViewController.h"
#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditor/store/look/EditorTool.h"
#include "YDVideoEditor/testing/FakeDialogs.h"
#include "YDVideoEditor/testing/PanelsFixture.h"
#include "YDVideoEditorCore/drawing/CaptionFonts.h"
#include "edit-model/YDVideoEditModel/CaptionPreset.h"
#include "platform/ui/parts/FrameClock.h"
#include "platform/ui/testing/LayoutFaults.h"

#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QApplication>

#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

using YDVideoEditModel::CaptionActiveMode;
using YDVideoEditModel::CaptionLine;
using YDVideoEditModel::CaptionPacingMode;
using YDVideoEditModel::CaptionPreset;
using YDVideoEditModel::EditWord;
using YDVideoEditorCore::VideoFeel;
using F = VideoEditorFeatures;

// The editor screen as far as the captions panel needs it: its sheet host, one-shot
// steps through the store, and a presenter for dialogs.
struct PanelHost : CaptionEditingHost {
    // Borrowed, not owned: it must be set before the controller is made and is no longer valid
    // once that stage is destroyed.
    PanelsStage* stage = nullptr;
    int saves = 0;
    EditorSheetHost* sheets() override { return stage->host.get(); }
    void rebuildOverlays() override {}
    bool applyChange(const EditorStore::Step& step, bool) override { return stage->store->apply(step); }
    // The comma counts the call and then answers true, so a test can tell that the look was handed
    // over exactly once.
    bool saveCaptionLook(const YDVideoEditModel::CaptionLook&, const QString&) override { return ++saves, true; }
    bool makeDefaultCaptionLook(const YDVideoEditModel::CaptionLook&) override { return true; }
    ui::ViewController* dialogPresenter() override { return stage->root; }
};

// Three short lines of words on the first clip (source seconds 1 to 3), one word hidden.
EditProject captionedEdit()
{
    EditProject project = smallEdit();
    // Lies between "are" and "great", which makes it word 2 of the transcript; the Words tab test
    // reads it back by that index.
    EditWord hidden(QStringLiteral("really"), 1.6, 1.8);
    hidden.hidden = true;
    project.transcripts.set(sourceA, YDVideoEditModel::TranscriptWords(std::vector<EditWord>{
                                         EditWord(QStringLiteral("Cats"), 1.0, 1.3), EditWord(QStringLiteral("are"), 1.3, 1.5),
                                         hidden, EditWord(QStringLiteral("great"), 1.8, 2.2),
                                         EditWord(QStringLiteral("friends"), 2.3, 2.9)}));
    return project;
}

struct CaptionPanelFixture : ::testing::Test {
    std::unique_ptr<PanelsStage> stage;
    std::shared_ptr<PanelHost> host = std::make_shared<PanelHost>();
    std::shared_ptr<CaptionEditing> captions;

    // Can be called again after TearDown(). The defaults hide no feature and show the panel as a
    // sheet over a column layout.
    void open(F hidden = F(), QSize size = QSize(800, 1000), bool wide = false, EditProject project = captionedEdit())
    {
        stage = std::make_unique<PanelsStage>(size, project);
        stage->host->layout = wide ? EditorLayout::Kind::wide : EditorLayout::Kind::column;
        static_cast<ui::View*>(stage->root->view())->setBackgroundColor(stage->context.theme.colors().canvas);
        host->stage = stage.get();
        // Works on a copy of the stage's context, and the hidden features and brand name are set
        // before the controller receives it.
        EditorContext context = stage->context;
        context.configuration.hiddenFeatures = hidden;
        context.configuration.brandName = QStringLiteral("Acme");
        captions = std::make_shared<CaptionEditing>(context, host);
        captions->openCaptionsPanel();
        ui::test::drainEvents();
    }
    void TearDown() override
    {
        // Null when a test has already called TearDown() itself, as the loops over cases do; the
        // framework then calls it once more. The order matters: the panel is hidden and the
        // controller dropped, pending deletions run, and only then does the stage go.
        if (stage)
            stage->host->hide();
        captions.reset();
        ui::test::drainAndDelete();
        stage.reset();
    }
    EditorPanelController* panel() const { return captions->captionsPanel(); }
    PanelTabStrip* strip() const { return dynamic_cast<PanelTabStrip*>(panel()->rows().front()); }
    // A failed assertion leaves this helper only, not the calling test, which then goes on with
    // the tab that was showing.
    void selectTab(const QString& name)
    {
        const auto& titles = strip()->titles();
        const auto at = std::find(titles.begin(), titles.end(), name);
        ASSERT_NE(at, titles.end()) << name.toStdString();
        EditorButton* button = strip()->buttons()[std::size_t(at - titles.begin())];
        strip()->refreshSelection(int(at - titles.begin()));
        ui::test::tap(button, QRectF(button->rect()).center());
        ui::test::drainEvents();
    }
    // The titles of the rows (and of rows inside pairs and columns) in order.
    QStringList rowTitles() const
    {
        // Lists what a user reads from top to bottom. A pair is flattened, first half before
        // second, so {"Plate colour", "Spoken colour"} may be one row on screen. Kinds not named
        // here, such as text boxes, add nothing, so an expected list says nothing about them.
        QStringList titles;
        std::function<void(QWidget*)> visit = [&](QWidget* row) {
            if (auto* slider = dynamic_cast<PanelSliderRow*>(row))
                titles << slider->titleLabel()->text();
            else if (auto* colour = dynamic_cast<PanelColorRow*>(row))
                titles << colour->title();
            else if (auto* toggle = dynamic_cast<PanelToggleRow*>(row))
                titles << toggle->row()->titleLabel()->text();
            else if (auto* segments = dynamic_cast<PanelSegmentRow*>(row))
                titles << (segments->titleLabel() ? segments->titleLabel()->text() : QStringLiteral("segments"));
            else if (auto* pair = dynamic_cast<PanelPairRow*>(row)) {
                visit(pair->first());
                visit(pair->second());
            } else if (dynamic_cast<CaptionLookGalleryRow*>(row))
                titles << QStringLiteral("gallery");
            else if (auto* buttons = dynamic_cast<PanelButtonsRow*>(row)) {
                for (auto* b : buttons->buttons())
                    titles << b->configuration().title;
            } else if (auto* note = dynamic_cast<PanelNoteRow*>(row))
                titles << QStringLiteral("note: ") + note->label()->text();
            else if (dynamic_cast<PanelChipsRow*>(row))
                titles << QStringLiteral("chips");
        };
        // Starts at 1 because row 0 is the tab strip.
        for (std::size_t i = 1; i < panel()->rows().size(); ++i)
            visit(panel()->rows()[i]);
        return titles;
    }
    // Views of one kind under the panel (the row classes have no meta-object of their own).
    template <class View>
    std::vector<View*> under() const
    {
        // Hidden views still under the panel are found as well, so a caller that wants only the
        // visible ones has to filter.
        std::vector<View*> found;
        for (QWidget* w : panel()->view()->findChildren<QWidget*>())
            if (auto* typed = dynamic_cast<View*>(w))
                found.push_back(typed);
        return found;
    }
    template <class Row>
    Row* find(const QString& title) const
    {
        // Looks inside pairs first, so a slider in the second half is found like one in a row of
        // its own. The title counts for sliders, colours and switches only; for another type the
        // first row found is returned, which is why callers pass {} there.
        std::function<Row*(QWidget*)> visit = [&](QWidget* row) -> Row* {
            if (auto* pair = dynamic_cast<PanelPairRow*>(row)) {
                if (auto* found = visit(pair->first()))
                    return found;
                return visit(pair->second());
            }
            if (auto* typed = dynamic_cast<Row*>(row)) {
                // Must be decided at compile time, because each branch calls methods that only its
                // own row type has.
                if constexpr (std::is_same_v<Row, PanelSliderRow>)
                    return typed->titleLabel()->text() == title ? typed : nullptr;
                else if constexpr (std::is_same_v<Row, PanelColorRow>)
                    return typed->title() == title ? typed : nullptr;
                else if constexpr (std::is_same_v<Row, PanelToggleRow>)
                    return typed->row()->titleLabel()->text() == title ? typed : nullptr;
                else
                    return typed;
            }
            return nullptr;
        };
        for (QWidget* row : panel()->rows())
            if (auto* found = visit(row))
                return found;
        return nullptr;
    }
    // Scrolls the panel to a row so input reaches it through the hit test.
    void reveal(QWidget* row)
    {
        // The panel scrolls to its own rows only. A row inside a pair is not one of them, so this
        // climbs the parents until it meets one that is.
        QWidget* top = row;
        while (top->parentWidget() && std::find(panel()->rows().begin(), panel()->rows().end(), top) == panel()->rows().end())
            top = top->parentWidget();
        panel()->scrollToReveal(top);
        ui::test::drainEvents();
    }
    // The values are the stops of one drag, in the slider's own units. The last one is where the
    // drag ends and what the edit should hold.
    void drag(PanelSliderRow* row, std::initializer_list<double> values)
    {
        ASSERT_NE(row, nullptr);
        reveal(row);
        dragSlider(row, values);
        ui::test::drainEvents();
    }
    void flip(PanelToggleRow* row)
    {
        // The row is used without a null check, so the caller must know that the switch is on the
        // selected tab.
        reveal(row);
        auto* toggle = row->row()->toggle();
        ui::test::tap(toggle, QRectF(toggle->rect()).center());
        ui::test::drainEvents();
    }
    const YDVideoEditModel::EditCaptions& shown() const { return stage->store->project().captions; }
};

TEST_F(CaptionPanelFixture, TheStripShowsTheTabsTheFeaturesOfferAndLooksFollowsCaptionStyles)
{
    struct Case {
        const char* name;
        F hidden;
        QStringList tabs;
        bool gallery;
    };
    // Highlight goes only when the spoken word, keywords and emoji are all hidden, and Motion when
    // animation and pacing both are. Without caption styles the gallery gives way to a plain "Show
    // captions" switch.
    const Case cases[] = {
        {"everything", F(), {"Looks", "Font", "Style", "Highlight", "Motion", "Words"}, true},
        {"no styles", F::captionStyles, {"Looks", "Words"}, false},
        {"no motion, no highlight", F::captionAnimation | F::captionPacing | F::activeWord | F::captionKeywords | F::captionEmoji,
         {"Looks", "Font", "Style", "Words"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.hidden);
        ASSERT_NE(panel(), nullptr);
        EXPECT_EQ(stage->host->activePanel(), panel());
        EXPECT_FALSE(panel()->showsHeader);
        QStringList tabs;
        for (const QString& t : strip()->titles())
            tabs << t;
        EXPECT_EQ(tabs, c.tabs);
        // With the gallery only the first three rows are compared, since the look actions follow
        // them; without it the whole list must match.
        if (c.gallery)
            EXPECT_EQ(rowTitles().mid(0, 3), (QStringList{"gallery", "Position", "Size"}));
        else
            EXPECT_EQ(rowTitles(), (QStringList{"Show captions", "Position", "Size"}));
        // Takes this case's panel and stage down before the next open() builds new ones on the
        // same host.
        TearDown();
    }
}

TEST_F(CaptionPanelFixture, ASliderDragIsOneUndoStepAndUndoRedrawsTheSelectedTab)
{
    open();
    selectTab(QStringLiteral("Style"));
    auto* spacing = find<PanelSliderRow>(QStringLiteral("Letter spacing"));
    ASSERT_NE(spacing, nullptr);
    // Steps are compared with this count, so the test does not depend on what opening the panel or
    // changing tabs may have added.
    const int before = stage->undoSteps();
    // Three stops, one step: the values 0.2 and 0.4 on the way must not become undo steps of their
    // own.
    drag(spacing, {0.2, 0.4, 0.5});
    EXPECT_EQ(stage->undoSteps(), before + 1);
    EXPECT_NEAR(shown().look.letterSpacing, 0.5, 1e-9);
    EXPECT_EQ(stage->readout->shown.last(), QStringLiteral("Letter spacing 0.50"));

    // A drag back to where it began leaves no step.
    drag(find<PanelSliderRow>(QStringLiteral("Letter spacing")), {0.3, 0.5});
    EXPECT_EQ(stage->undoSteps(), before + 1);

    // The undo goes straight to the store, so the test asks the panel to redraw itself.
    stage->store->undo();
    panel()->refresh();
    ui::test::drainEvents();
    EXPECT_EQ(captions->selectedCaptionTab(), CaptionTab::style);
    auto* redrawn = find<PanelSliderRow>(QStringLiteral("Letter spacing"));
    ASSERT_NE(redrawn, nullptr);
    // Only the addresses are compared, because the old row may be gone by now. A different one
    // shows that the row was built again rather than updated, so row pointers must not be kept
    // across a refresh.
    EXPECT_NE(redrawn, spacing);
    EXPECT_EQ(redrawn->valueLabel()->text(), QStringLiteral("0.00"));

    // The size slider of the Looks tab reads its hud as "Size" and a percent.
    selectTab(QStringLiteral("Looks"));
    // The slider works in factors and shows percent: 2.0 reads as 200%.
    drag(find<PanelSliderRow>(QStringLiteral("Size")), {2.0});
    EXPECT_EQ(stage->readout->shown.last(), QStringLiteral("Size 200%"));
    EXPECT_NEAR(shown().size, 2.0, 1e-6);
}

TEST_F(CaptionPanelFixture, StyleSwitchesAddAndRemoveTheirRows)
{
    open();
    selectTab(QStringLiteral("Style"));
    EXPECT_TRUE(rowTitles().contains(QStringLiteral("Outline width")));
    EXPECT_FALSE(rowTitles().contains(QStringLiteral("Glow colour")));
    // Switching the outline off empties the optional stroke itself instead of setting its width to
    // 0, and the rows that edit it go too.
    flip(find<PanelToggleRow>(QStringLiteral("Outline")));
    EXPECT_FALSE(shown().look.stroke.has_value());
    EXPECT_FALSE(rowTitles().contains(QStringLiteral("Outline colour")));
    // Found again because the first flip changed the rows. Switching back on gives a stroke of
    // width 0.08, which the new slider must show.
    flip(find<PanelToggleRow>(QStringLiteral("Outline")));
    ASSERT_TRUE(shown().look.stroke.has_value());
    EXPECT_NEAR(shown().look.stroke->width, 0.08, 1e-9);
    EXPECT_EQ(find<PanelSliderRow>(QStringLiteral("Outline width"))->valueLabel()->text(), QStringLiteral("0.08"));
    flip(find<PanelToggleRow>(QStringLiteral("Glow")));
    const QStringList titles = rowTitles();
    // Being in the list is not enough: the colour must come directly below the switch it belongs
    // to.
    EXPECT_EQ(titles.indexOf(QStringLiteral("Glow colour")), titles.indexOf(QStringLiteral("Glow")) + 1);
    EXPECT_EQ(captions->selectedCaptionTab(), CaptionTab::style);
}

TEST_F(CaptionPanelFixture, SpokenWordModesAndGrow)
{
    struct Case {
        const char* name;
        CaptionActiveMode from;
        double scale;
        int segment;
        QStringList rows;
        double scaleAfter;
    };
    // Choosing Grow at a scale of 1 would show no growth, so the scale moves to 1.12. A scale of
    // 1.5 is kept, and it also survives a change to none, ready for when Grow is chosen again.
    const Case cases[] = {
        {"plate shows plate over spoken colour", CaptionActiveMode::none, 1.0, 2,
         {"Spoken word", "Plate colour", "Spoken colour"}, 1.0},
        {"grow from 1 starts at 1.12", CaptionActiveMode::none, 1.0, 3, {"Spoken word", "Grow"}, 1.12},
        {"grow keeps 1.5", CaptionActiveMode::none, 1.5, 3, {"Spoken word", "Grow"}, 1.5},
        {"none keeps the values", CaptionActiveMode::plate, 1.5, 0, {"Spoken word"}, 1.5},
        {"line shows only the spoken colour", CaptionActiveMode::none, 1.0, 4, {"Spoken word", "Spoken colour"}, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditProject project = captionedEdit();
        project.captions.look.active.mode = c.from;
        project.captions.look.active.scale = c.scale;
        // Hiding keywords and emoji leaves the spoken word's rows alone on the tab, so the whole
        // list can be compared.
        open(F::captionKeywords | F::captionEmoji, QSize(800, 1000), false, project);
        selectTab(QStringLiteral("Highlight"));
        // Calls the row's callback with the segment's index instead of tapping, so this covers
        // what the choice does and not the hit test.
        find<PanelSegmentRow>({})->onSelect(c.segment);
        ui::test::drainEvents();
        EXPECT_EQ(rowTitles(), c.rows);
        EXPECT_NEAR(shown().look.active.scale, c.scaleAfter, 1e-9);
        // The label is the rounded percent: a scale of 1.12 reads 112% and 1.5 reads 150%.
        if (c.segment == 3)
            EXPECT_EQ(find<PanelSliderRow>(QStringLiteral("Grow"))->valueLabel()->text(),
                      QString::number(std::lround(c.scaleAfter * 100)) + QStringLiteral("%"));
        TearDown();
    }
}

TEST_F(CaptionPanelFixture, HighlightRowsFollowTheFeaturesAndTheKeywordsSwitch)
{
    struct Case {
        const char* name;
        F hidden;
        bool keywords;
        QStringList rows;
    };
    // "Refresh AI marks" stays while keywords or emoji are offered, even with the keywords switch
    // off. It goes only in the case that hides both.
    const Case cases[] = {
        {"only emoji", F::activeWord | F::captionKeywords, true, {"Emoji", "Refresh AI marks"}},
        {"only the spoken word", F::captionKeywords | F::captionEmoji, true, {"Spoken word", "Plate colour", "Spoken colour"}},
        {"keywords off", F::activeWord | F::captionEmoji, false, {"Keywords", "Refresh AI marks"}},
        {"keywords on", F::activeWord | F::captionEmoji, true, {"Keywords", "Keyword colour", "Refresh AI marks"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditProject project = captionedEdit();
        project.captions.look.keywords = c.keywords;
        // In plate mode the spoken word has its most colour rows, so a hidden feature that still
        // showed them would be noticed.
        project.captions.look.active.mode = CaptionActiveMode::plate;
        open(c.hidden, QSize(800, 1000), false, project);
        selectTab(QStringLiteral("Highlight"));
        EXPECT_EQ(rowTitles(), c.rows);
        TearDown();
    }
    // Switching keywords on adds the colour row under the switch.
    EditProject project = captionedEdit();
    project.captions.look.keywords = false;
    open(F::activeWord | F::captionEmoji, QSize(800, 1000), false, project);
    selectTab(QStringLiteral("Highlight"));
    flip(find<PanelToggleRow>(QStringLiteral("Keywords")));
    EXPECT_TRUE(shown().look.keywords);
    EXPECT_EQ(rowTitles(), (QStringList{"Keywords", "Keyword colour", "Refresh AI marks"}));
}

TEST_F(CaptionPanelFixture, MotionPacingSwapsItsSlidersAndRoundsWordCounts)
{
    open();
    selectTab(QStringLiteral("Motion"));
    EXPECT_EQ(rowTitles(), (QStringList{"chips", "Pacing", "Words per caption", "Characters per caption"}));
    // The slider stops between whole numbers, but a word count is whole: 3.5 is stored as 4.
    drag(find<PanelSliderRow>(QStringLiteral("Words per caption")), {3.5});
    EXPECT_EQ(shown().look.pacing.maxWords, 4);
    // Segment 2 is the line mode. Both sliders change with it, because this mode counts characters
    // per line and lines where the first one counted words and characters per caption.
    find<PanelSegmentRow>({})->onSelect(2);
    ui::test::drainEvents();
    EXPECT_EQ(shown().look.pacing.mode, CaptionPacingMode::line);
    EXPECT_EQ(rowTitles(), (QStringList{"chips", "Pacing", "Characters per line", "Lines"}));
}

TEST_F(CaptionPanelFixture, TheGalleryMarksTheCurrentLookAndNoneKeepsIt)
{
    open();
    auto* gallery = find<CaptionLookGalleryRow>({});
    ASSERT_NE(gallery, nullptr);
    // An assertion rather than an expectation, because the cards are picked by index below: 0 is
    // None, 1 is pop and 3 is plate.
    ASSERT_EQ(gallery->cards().size(), 11u); // None and the ten presets (no saved looks here)
    EXPECT_TRUE(gallery->cards()[1]->isSelected()); // pop
    EXPECT_TRUE(gallery->cards()[0]->isOff());
    EXPECT_TRUE(gallery->cards()[1]->sample().has_value());

    // Since auto drops the reference, this is a copy that the taps below cannot change.
    const auto before = shown();
    CaptionLookCard* none = gallery->cards()[0];
    ui::test::tap(none, none->pictureFrame().center());
    // None only switches the captions off. Preset and look stay as they were, so turning captions
    // on again can bring back the same look.
    EXPECT_FALSE(shown().enabled);
    EXPECT_EQ(shown().preset, before.preset);
    EXPECT_EQ(shown().look, before.look);
    EXPECT_EQ(stage->haptics->count(VideoFeel::step), 1);

    CaptionLookCard* plate = gallery->cards()[3];
    ui::test::tap(plate, plate->pictureFrame().center());
    // One tap on a preset does two things: it switches the captions back on and replaces the whole
    // look with the preset's.
    EXPECT_TRUE(shown().enabled);
    EXPECT_EQ(shown().preset, CaptionPreset::plate);
    EXPECT_EQ(shown().look, YDVideoEditModel::look(CaptionPreset::plate));
    EXPECT_TRUE(plate->isSelected());
    EXPECT_FALSE(gallery->cards()[0]->isSelected());

    // Edited by hand, the look matches no card.
    panel()->refresh();
    ui::test::drainEvents();
    // Only the preset's name changes here, not the look, so the cards are marked by the preset and
    // not by comparing looks.
    captions->changeCaptions([](auto& c) { c.preset = CaptionPreset::custom; });
    panel()->refresh();
    ui::test::drainEvents();
    for (CaptionLookCard* card : find<CaptionLookGalleryRow>({})->cards())
        EXPECT_FALSE(card->isSelected()) << card->name().toStdString();
}

TEST_F(CaptionPanelFixture, LookActionsFollowTheFeaturesAndTheBrand)
{
    struct Case {
        const char* name;
        F hidden;
        QStringList actions;
    };
    const Case cases[] = {
        {"both", F(), {"Save look\u2026", "Make default for Acme"}},
        {"no look saving", F::lookSaving, {"Make default for Acme"}},
        {"neither", F::lookSaving | F::savedLooks, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.hidden);
        QStringList titles = rowTitles();
        // Takes out the rows that are there in each case, so the comparison also fails on an
        // action that should not be offered.
        titles.removeAll(QStringLiteral("gallery"));
        titles.removeAll(QStringLiteral("Position"));
        titles.removeAll(QStringLiteral("Size"));
        EXPECT_EQ(titles, c.actions);
        TearDown();
    }
}

TEST_F(CaptionPanelFixture, SaveLookAsksForANameAndHandsItOver)
{
    open();
    auto dialogs = std::make_shared<testing::FakeDialogs>();
    EditorContext context = stage->context;
    context.configuration.dialogs = dialogs;
    // The dialogs belong to the configuration a controller is made with, so the one from open() is
    // replaced by a new one.
    captions = std::make_shared<CaptionEditing>(context, host);
    captions->askToSaveLook();
    ASSERT_EQ(dialogs->alerts().size(), 1u);
    const auto& alert = dialogs->alerts().front();
    EXPECT_EQ(alert.title, QStringLiteral("Save look"));
    EXPECT_EQ(alert.accessibilityIdentifier, QStringLiteral("editor.saveLook"));
    ASSERT_TRUE(alert.field.has_value());
    EXPECT_EQ(alert.field->placeholder, QStringLiteral("Name"));
    EXPECT_EQ(alert.field->autocapitalization, ui::TextAutocapitalization::words);
    // Answers by the button's identifier and passes the typed name. The host's counter and the
    // toast show that the look went through.
    EXPECT_TRUE(dialogs->answer(QStringLiteral("editor.saveLook.save"), QStringLiteral("Brand look")));
    EXPECT_EQ(host->saves, 1);
    EXPECT_EQ(stage->toastText(), QStringLiteral("Look saved"));
    // The fake takes a second answer to the same alert, so Cancel can be checked here too: the
    // count must stay at 1.
    EXPECT_TRUE(dialogs->answer(QStringLiteral("editor.saveLook.cancel")));
    EXPECT_EQ(host->saves, 1);
}

TEST_F(CaptionPanelFixture, TheWordsSheetRetypesALineOnlyWhenItsTextChanged)
{
    open();
    captions->openWordsSheet();
    ui::test::drainEvents();
    CaptionWordsViewController* sheet = captions->wordsSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_NE(captions->wordsSheetController(), nullptr);
    // A copy taken before the edits, as the sheet would hold it. It lets the test commit a line
    // that no longer matches the edit.
    const auto lines = captions->captionLines();
    ASSERT_FALSE(lines.empty());
    const int before = stage->undoSteps();
    // Commits the line's own words joined as the sheet shows them; unchanged text must not leave
    // an empty undo step.
    sheet->onCommit(lines[0], YDVideoEditModel::TimelineWord::joinedText(lines[0].words));
    EXPECT_EQ(stage->undoSteps(), before);
    CaptionLine stale = lines[0];
    // The words are the same but the start is half a second off, so the controller must find no
    // such line and drop the new text.
    stale.start += 0.5; // a line the edit no longer has
    sheet->onCommit(stale, QStringLiteral("Dogs are"));
    EXPECT_EQ(stage->undoSteps(), before);
    sheet->onCommit(lines[0], QStringLiteral("Dogs are"));
    EXPECT_EQ(stage->undoSteps(), before + 1);
    EXPECT_EQ(stage->store->project().transcripts.value(sourceA)[0].text, QStringLiteral("Dogs"));
}

TEST_F(CaptionPanelFixture, TheCardsStillIsTakenInsideTheClipUnderThePlayhead)
{
    open();
    // Clips of 2 s from 1 s in: A 0–2, B 2–4, C 4–6 on the timeline.
    struct Case {
        double playhead;
        QUuid source;
        double sourceTime;
    };
    // At 3.0 the playhead is 1 s into B, and 1 + 1 gives source second 2.0. At 6.0 it stands at
    // C's end, source second 3, and the still is taken 0.01 s earlier so that it falls inside the
    // clip. At 9.0, past the clips listed above, the answer is A's source, held back from the end
    // in the same way.
    const Case cases[] = {{0.5, sourceA, 1.5}, {3.0, sourceB, 2.0}, {6.0, sourceC, 2.99}, {9.0, sourceA, 2.99}};
    for (const Case& c : cases) {
        // Replaced on each pass, because it refers to that pass's case.
        captions->playheadTime = [&] { return c.playhead; };
        const auto still = captions->galleryStillFrame();
        ASSERT_TRUE(still.has_value()) << c.playhead;
        EXPECT_EQ(still->first, c.source) << c.playhead;
        EXPECT_NEAR(still->second, c.sourceTime, 1e-9) << c.playhead;
    }
}

TEST_F(CaptionPanelFixture, TheFontTabMarksTheFontInUseInOneGroupOnly)
{
    struct Case {
        const char* name;
        bool imported;
        QString font;
        std::vector<std::optional<int>> chosen; // per chips row: system, bold, yours
    };
    const QUuid mine = uuid(77);
    const QString bold = YDVideoEditorCore::CaptionFonts::builtIn().front().id;
    // The number of entries is the number of chips rows: the "Yours" row appears only with an
    // imported font. A font id that is in no group leaves all three rows without a mark.
    const Case cases[] = {
        {"a bold font", false, bold, {std::nullopt, 0}},
        {"an imported font", true, YDVideoEditModel::CaptionFontID::custom(mine), {std::nullopt, std::nullopt, 0}},
        {"a font from elsewhere", true, QStringLiteral("another-device"), {std::nullopt, std::nullopt, std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditProject project = captionedEdit();
        project.captions.look.font = c.font;
        // Built by hand instead of with open(), since the imported fonts must be in the
        // configuration first and the rows are asked for without a panel.
        stage = std::make_unique<PanelsStage>(QSize(800, 1000), project);
        host->stage = stage.get();
        EditorContext context = stage->context;
        if (c.imported)
            context.configuration.fonts = {ImportedCaptionFont{mine, QStringLiteral("Mine")}};
        captions = std::make_shared<CaptionEditing>(context, host);
        const auto rows = captions->fontTabRows([] {});
        std::vector<std::optional<int>> chosen;
        QStringList notes;
        for (QWidget* row : rows) {
            if (auto* chips = dynamic_cast<PanelChipsRow*>(row))
                chosen.push_back(chips->selectedIndex());
            if (auto* note = dynamic_cast<PanelNoteRow*>(row))
                notes << note->label()->text();
        }
        EXPECT_EQ(chosen, c.chosen);
        // All three headings appear in each case, so "Yours" is there even when nothing has been
        // imported.
        EXPECT_EQ(notes, (QStringList{"System", "Bold", "Yours"}));
        // No panel took these rows, so the test deletes them itself, before the controller and the
        // stage go.
        qDeleteAll(rows);
        TearDown();
    }
}

TEST_F(CaptionPanelFixture, TheWordsTabListsHiddenWordsSoTheyCanBeShownAgain)
{
    open();
    selectTab(QStringLiteral("Words"));
    const auto chips = panel()->view()->findChildren<QPushButton*>();
    const auto hidden = std::find_if(chips.begin(), chips.end(), [](QPushButton* c) { return c->text() == "really"; });
    ASSERT_NE(hidden, chips.end());
    // The chip carries the state as a property, so the test can tell a hidden word from a shown
    // one without looking at pixels.
    EXPECT_TRUE((*hidden)->property("hiddenWord").toBool());
    (*hidden)->click();
    // The menu is a child of the chip and is looked up after the click that opens it.
    QMenu* menu = (*hidden)->findChild<QMenu*>();
    ASSERT_NE(menu, nullptr);
    QAction* show = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("Show word"))
            show = action;
    ASSERT_NE(show, nullptr);
    show->trigger();
    ui::test::drainEvents();
    EXPECT_FALSE(stage->store->project().transcripts.value(sourceA)[2].hidden);
    // The chips are collected again, because the edit redraws the tab and the earlier pointers may
    // no longer be valid.
    const auto redrawn = panel()->view()->findChildren<QPushButton*>();
    const auto um = std::find_if(redrawn.begin(), redrawn.end(), [](QPushButton* c) { return c->text() == "really"; });
    ASSERT_NE(um, redrawn.end());
    EXPECT_FALSE((*um)->property("hiddenWord").toBool());
}

TEST_F(CaptionPanelFixture, FindAndReplaceFromTheWordsTab)
{
    open();
    selectTab(QStringLiteral("Words"));
    // Box 0 takes the word to find and box 1 its replacement.
    auto texts = under<PanelTextRow>();
    ASSERT_EQ(texts.size(), 2);
    // The spaces and capitals are on purpose: the search must still find "Cats". The replacement,
    // on the other hand, is stored just as typed.
    texts[0]->textView()->setPlainText(QStringLiteral("  CATS "));
    texts[1]->textView()->setPlainText(QStringLiteral("Dogs"));
    PanelButtonsRow* replace = nullptr;
    for (auto* row : under<PanelButtonsRow>())
        if (row->buttons().front()->configuration().title == QStringLiteral("Replace all"))
            replace = row;
    ASSERT_NE(replace, nullptr);
    EditorButton* button = replace->buttons().front();
    ui::test::tap(button, QRectF(button->rect()).center());
    ui::test::drainEvents();
    EXPECT_EQ(stage->toastText(), QStringLiteral("Replaced 1 word"));
    EXPECT_EQ(stage->store->project().transcripts.value(sourceA)[0].text, QStringLiteral("Dogs"));
    // The tab is rebuilt with empty boxes.
    for (auto* row : under<PanelTextRow>())
        if (!row->isHidden() && row->parentWidget() && !row->parentWidget()->isHidden())
            EXPECT_TRUE(row->text().isEmpty());
}

TEST_F(CaptionPanelFixture, CaptionToolsFollowTheFeatures)
{
    struct Case {
        const char* name;
        F hidden;
        QStringList ids;
    };
    // Hiding word styles takes away editing and deleting a caption but leaves its style tool. That
    // one goes only when captions are hidden as well.
    const Case cases[] = {
        {"all", F(), {"edit_caption", "caption_style", "delete"}},
        {"no word styles", F::wordStyles, {"caption_style"}},
        {"no captions either", F::wordStyles | F::captions, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.hidden);
        QStringList ids;
        for (const EditorTool& tool : captions->captionTools(0, QStringLiteral("Edit")))
            ids << tool.id;
        EXPECT_EQ(ids, c.ids);
        TearDown();
    }
}

TEST_F(CaptionPanelFixture, DeletingTheLastLineClosesThePanelAndUndoBringsItBack)
{
    open();
    const auto lines = captions->captionLines();
    ASSERT_FALSE(lines.empty());
    // Selects the line that is about to go, so the test can see that the selection is cleared and
    // does not point past the last line.
    stage->store->select(EditorSelection::caption(int(lines.size()) - 1));
    captions->deleteCaption(int(lines.size()) - 1);
    ui::test::drainEvents();
    EXPECT_EQ(stage->host->activePanel(), nullptr);
    EXPECT_EQ(captions->captionLines().size(), lines.size() - 1);
    EXPECT_EQ(stage->store->selection().kind(), EditorSelection::Kind::none);
    EXPECT_EQ(stage->haptics->count(VideoFeel::cut), 1);
    // What undo must bring back is the line; whether the panel opens again is not checked here.
    stage->store->undo();
    EXPECT_EQ(captions->captionLines().size(), lines.size());
    captions->deleteCaption(99); // outside the lines: nothing
    EXPECT_EQ(captions->captionLines().size(), lines.size());
}

TEST(CaptionAccessories, TheOneOrAllChoiceShowsWhileTheLookPreviewRuns)
{
    for (bool placement : {true, false}) {
        SCOPED_TRACE(placement);
        PanelsStage stage(QSize(800, 1000), captionedEdit());
        auto host = std::make_shared<PanelHost>();
        host->stage = &stage;
        EditorContext context = stage.context;
        // Without the placement feature, running the same preview must offer no choice at all.
        if (!placement)
            context.configuration.hiddenFeatures = F::captionPlacement;
        auto* preview = new EditorPreviewView(context.theme, stage.root->view());
        // The tap below goes through the hit test, so the preview needs a real size and must be
        // shown.
        ui::setFrame(preview, QRectF(0, 56, 800, 600));
        preview->show();
        context.preview = preview;
        auto captions = std::make_shared<CaptionEditing>(context, host);
        EXPECT_TRUE(preview->accessories().empty());
        captions->startPreview(captions->lineAtPlayhead());
        ASSERT_EQ(preview->accessories().size(), placement ? 1u : 0u);
        if (placement) {
            auto* choice = static_cast<EditorButton*>(preview->accessories().front());
            EXPECT_EQ(choice->configuration().title, QStringLiteral("All captions"));
            ui::test::drainEvents();
            ui::test::tap(choice, QRectF(choice->rect()).center());
            ui::test::drainEvents();
            EXPECT_TRUE(captions->movesOneCaption());
            EXPECT_EQ(stage.haptics->count(VideoFeel::step), 1);
            // Asked for again after the tap, because the preview may hold a new button by then.
            // There must still be only one, now with the other title.
            ASSERT_EQ(preview->accessories().size(), 1u);
            EXPECT_EQ(static_cast<EditorButton*>(preview->accessories().front())->configuration().title,
                      QStringLiteral("This caption"));
        }
        captions->endPreview();
        EXPECT_TRUE(preview->accessories().empty());
        // The controller goes before the local stage does, and deletions it has left pending run
        // while the stage's window still exists.
        captions.reset();
        ui::test::drainAndDelete();
    }
}

TEST(CaptionPanelViews, TheTabStripMarksOneTabAndShowsTheChevronWhileTabsOverflow)
{
    const EditorTheme theme = plainTheme();
    ui::Window window;
    auto* narrow = new PanelTabStrip({"Looks", "Font", "Style", "Highlight", "Motion", "Words"}, theme, 0);
    auto* wide = new PanelTabStrip({"Looks", "Words"}, theme, 0);
    narrow->setParent(&window);
    wide->setParent(&window);
    ui::setFrame(narrow, QRectF(0, 0, 220, 40));
    ui::setFrame(wide, QRectF(0, 50, 400, 40));
    ui::test::showWindow(&window, QSize(400, 100));
    // Whether tabs overflow depends on the laid-out widths, so layout is forced before the strip
    // is asked.
    narrow->layoutIfNeeded();
    wide->layoutIfNeeded();
    EXPECT_TRUE(narrow->buttons()[0]->configuration().background.has_value());
    EXPECT_FALSE(narrow->buttons()[1]->configuration().background.has_value());
    EXPECT_TRUE(narrow->showsMore());
    EXPECT_FALSE(wide->showsMore());
    // The chevron follows the scroll position and not just the widths: the same six tabs no longer
    // show it once scrolled to the end.
    narrow->scrollView()->setContentOffset(narrow->scrollView()->maximumContentOffset());
    EXPECT_FALSE(narrow->showsMore());

    narrow->refreshSelection(6); // one past the tabs: none chosen
    for (auto* button : narrow->buttons())
        EXPECT_FALSE(button->accessibilityTraits().testFlag(ui::AccessibilityTrait::selected));

    int chosen = -1, done = 0;
    wide->onSelect = [&](int i) { chosen = i; };
    wide->onDone = [&] { ++done; };
    ui::test::tap(wide->buttons()[1], QRectF(wide->buttons()[1]->rect()).center());
    ui::test::tap(wide->doneButton(), QRectF(wide->doneButton()->rect()).center());
    // The tap on Done comes after the tap on the tab, so this also shows that Done does not report
    // a tab.
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(wide->selected(), 1);
}

// Every tab can be read whole: the first at rest, clear of the strip's edge and of the
// fade; each other, the last included, once a plain mouse wheel has turned the strip
// sideways far enough; at the end the chevron has gone.
// Six tabs in a strip too narrow for them, in a shown window of their own; and the part
// of the strip the tabs show through unfaded.
struct NarrowTabStrip {
    NarrowTabStrip() : strip(new PanelTabStrip({"Looks", "Font", "Style", "Highlight", "Motion", "Words"}, plainTheme(), 0))
    {
        strip->setParent(&window);
        ui::setFrame(strip, QRectF(0, 0, 220, 40));
        ui::test::showWindow(&window, QSize(400, 100));
        strip->layoutIfNeeded();
    }
    QRect unfaded() const
    {
        const QRect area(strip->scrollView()->mapTo(strip, QPoint(0, 0)), strip->scrollView()->size());
        // The right 14 percent of the scroll view counts as under the fade. A view 200 points wide
        // leaves 172 in which a tab must fit.
        return QRect(area.topLeft(), QSize(int(area.width() * 0.86), area.height()));
    }
    ui::Window window;
    PanelTabStrip* strip;
};

TEST(CaptionPanelViews, APlainWheelTurnsTheTabsSidewaysAndEachShowsWhole)
{
    NarrowTabStrip stage;
    PanelTabStrip* strip = stage.strip;
    ui::ScrollView* tabs = strip->scrollView();
    const QRect unfaded = stage.unfaded();
    // Asks for both, inside the strip and inside the unfaded part, so a tab half under the fade
    // does not count as readable.
    const auto showsWhole = [&](std::size_t i) {
        const EditorButton* button = strip->buttons()[i];
        const QRect shown(button->mapTo(strip, QPoint(0, 0)), button->size());
        return strip->rect().contains(shown) && unfaded.contains(shown);
    };
    EXPECT_TRUE(showsWhole(0)) << "the first tab is cut off at rest";
    ASSERT_TRUE(strip->showsMore());

    // Remembers each tab that has shown whole at any stop, as the strip is too narrow to show them
    // all together.
    std::vector<bool> seen(strip->buttons().size());
    // The cap of 40 notches ends the loop if the wheel has no effect, so the test fails instead of
    // hanging.
    for (int notch = 0; notch < 40 && tabs->contentOffset().x() < tabs->maximumContentOffset().x(); ++notch) {
        for (std::size_t i = 0; i < seen.size(); ++i)
            seen[i] = seen[i] || showsWhole(i);
        // Qt reports one wheel notch as 120 units. The turn is purely vertical, so the strip
        // itself has to make sideways movement of it.
        ui::test::wheel(tabs, QRectF(tabs->rect()).center(), QPoint(0, -120));
        ui::test::drainEvents();
    }
    // The loop looks before each notch, so the place where the last notch ended has to be looked
    // at here.
    for (std::size_t i = 0; i < seen.size(); ++i)
        seen[i] = seen[i] || showsWhole(i);
    EXPECT_FALSE(strip->showsMore()) << "the wheel did not reach the last tab";
    for (std::size_t i = 0; i < seen.size(); ++i)
        EXPECT_TRUE(seen[i]) << strip->titles()[i].toStdString() << " never showed whole";
    // And back: the wheel turned towards the screen brings the first tab back.
    for (int notch = 0; notch < 40 && tabs->contentOffset().x() > tabs->minimumContentOffset().x(); ++notch) {
        ui::test::wheel(tabs, QRectF(tabs->rect()).center(), QPoint(0, 120));
        ui::test::drainEvents();
    }
    EXPECT_TRUE(showsWhole(0));
}

// By keyboard: Tab reaches each tab and Done, one stop each, and brings each focused tab
// whole into view, clear of the fade (the chevron that says more lie beyond is none).
TEST(CaptionPanelViews, TabReachesEachTabWholeAndThenDone)
{
    NarrowTabStrip stage;
    ui::Window& window = stage.window;
    PanelTabStrip* strip = stage.strip;
    window.activateWindow();
    // Key focus goes to the active window, and activation may take some turns of the event loop,
    // so the test waits for it.
    ASSERT_TRUE(ui::test::runUntil([&] { return QApplication::activeWindow() == &window; }));
    const QRect unfaded = stage.unfaded();
    // Any focus left from showing the window is dropped, so that the walk does not start in the
    // middle of the strip.
    if (QWidget* focus = window.focusWidget())
        focus->clearFocus();
    std::vector<QWidget*> expected(strip->buttons().begin(), strip->buttons().end());
    expected.push_back(strip->doneButton());
    const std::vector<QWidget*> walked = ui::test::tabWalk(&window, int(expected.size()));
    // The first entry of the walk is left out of the comparison. What follows must be the tabs in
    // order and then Done, with no extra stop between them.
    EXPECT_EQ(std::vector<QWidget*>(walked.begin() + 1, walked.end()), expected) << ui::test::describeWalk(walked);
    // Walked again, each tab shows whole as it takes the focus.
    strip->buttons().front()->setFocus(Qt::TabFocusReason);
    for (std::size_t i = 0; i < strip->buttons().size(); ++i) {
        SCOPED_TRACE(strip->titles()[i].toStdString());
        ASSERT_EQ(window.focusWidget(), strip->buttons()[i]);
        const EditorButton* button = strip->buttons()[i];
        const QRect shown(button->mapTo(strip, QPoint(0, 0)), button->size());
        EXPECT_TRUE(unfaded.contains(shown)) << "under the fade or past the strip";
        // Moves on to the button the next pass expects. After the last tab the same key leads to
        // Done, which is checked after the loop.
        ui::test::typeKey(&window, Qt::Key_Tab);
    }
    EXPECT_EQ(window.focusWidget(), strip->doneButton());
}

TEST(CaptionPanelViews, TheColourRowMarksItsColourWhateverTheCase)
{
    const EditorTheme theme = plainTheme();
    struct Case {
        std::optional<QString> chosen;
        std::optional<int> marked;
    };
    // The first colour is in small letters and must still match swatch 5. A colour that is not
    // among the swatches marks nothing, just as no colour does.
    const Case cases[] = {{QStringLiteral("#ff4fa3"), 5}, {QStringLiteral("#000000"), std::nullopt}, {std::nullopt, std::nullopt}};
    for (const Case& c : cases) {
        PanelColorRow row(QStringLiteral("Text colour"), CaptionColor::swatches(), c.chosen, theme);
        EXPECT_EQ(row.selectedIndex(), c.marked);
    }
    ui::Window window;
    auto* row = new PanelColorRow(QStringLiteral("Text colour"), CaptionColor::swatches(), std::nullopt, theme);
    row->setParent(&window);
    ui::setFrame(row, QRectF(0, 0, 600, 90));
    ui::test::showWindow(&window, QSize(600, 90));
    QString reported;
    row->onSelect = [&](const QString& hex) { reported = hex; };
    ui::test::tap(row->buttons()[5], QRectF(row->buttons()[5]->rect()).center());
    // A tap reports the swatch's own spelling, in capitals, whatever form an edit may have used.
    EXPECT_EQ(reported, QStringLiteral("#FF4FA3"));
    EXPECT_EQ(row->selectedIndex(), 5);
    EXPECT_EQ(row->buttons()[5]->accessibilityLabel(), QStringLiteral("Text colour, Hot pink"));
}

TEST(CaptionPanelViews, ALookCardPlaysOnceAndRestsAfterItsLastTap)
{
    double now = 100;
    // Playback time comes from this variable, so the test moves the card exactly as far as it
    // wants. The clock is shared by the whole process and the lambda refers to a local, so it is
    // reset at the end.
    ui::FrameClock::shared().setTimeSource([&] { return now; });
    const EditorTheme theme = plainTheme();
    ui::Window window;
    auto* row = new CaptionLookGalleryRow(theme, {QStringLiteral("None"), QStringLiteral("Pop")}, true, std::nullopt);
    row->setParent(&window);
    ui::setFrame(row, QRectF(0, 0, 300, 165));
    ui::test::showWindow(&window, QSize(300, 170));
    CaptionLookCard* card = row->cards()[1];
    EXPECT_FALSE(row->cards()[1]->isOff());
    ui::test::tap(card, card->pictureFrame().center());
    EXPECT_FALSE(card->isPlaying()); // no sample: nothing plays
    row->scrollToSelection();        // nothing chosen yet... now card 1 is
    auto sample = YDVideoEditorCore::CaptionSample::build(YDVideoEditModel::look(CaptionPreset::pop), CaptionPreset::pop,
                                                          QStringLiteral("Three ways"), 25, 156, 278, 0.64);
    ASSERT_TRUE(sample);
    const double duration = sample->duration;
    card->showSample(sample, 2);
    EXPECT_FALSE(card->restImage().isNull());
    // A picture of the card at rest, to compare with the one taken directly after the tap.
    const QImage resting = card->grab().toImage();
    ui::test::tap(card, card->pictureFrame().center());
    EXPECT_TRUE(card->isPlaying());
    EXPECT_NE(card->grab().toImage(), resting); // the first moment of the animation, not the rest frame
    now += duration * 0.5;
    ui::FrameClock::shared().fireFrame();
    // Half the duration has passed since the tap, so the card must show exactly the middle of its
    // sample.
    EXPECT_NEAR(card->shownTime(), duration * 0.5, 1e-9);
    ui::test::tap(card, card->pictureFrame().center()); // restarts from the beginning
    now += duration; // past the first tap's end, not the second's
    ui::FrameClock::shared().fireFrame();
    // The second tap came at half the duration, so 1.5 durations after the first tap its own run
    // is exactly one duration old. A card still counting from the first tap would have stopped by
    // now.
    EXPECT_TRUE(card->isPlaying());
    now += 0.31;
    ui::FrameClock::shared().fireFrame();
    EXPECT_FALSE(card->isPlaying());
    // After playing, the card shows the sample's rest time and does not stay on the last frame.
    EXPECT_NEAR(card->shownTime(), sample->restTime, 1e-9);
    card->playSample();
    card->showSample(std::nullopt, 2); // clearing a playing card stops it and empties it
    EXPECT_FALSE(card->isPlaying());
    EXPECT_TRUE(card->restImage().isNull());
    ui::FrameClock::shared().setTimeSource({});
}

// MARK: pictures

void save(QWidget* window, const QString& name)
{
    // Every control of a pictured panel can be named by a screen reader.
    const QStringList unnamed = ui::test::unnamedControls(window);
    // These are expectations, not assertions, so the picture is saved even when a check fails and
    // can be looked at.
    EXPECT_TRUE(unnamed.isEmpty()) << name.toStdString() << ":\n" << unnamed.join(QLatin1Char('\n')).toStdString();
    const QImage image = window->grab().toImage();
    EXPECT_FALSE(ui::test::isBlank(image)) << name.toStdString();
    ui::test::saveScreenshot(image, name);
}

TEST_F(CaptionPanelFixture, EveryTabAsASheetAndInTheInspector)
{
    for (bool wide : {false, true}) {
        EditProject project = captionedEdit();
        // A caption box and the plate mode bring in rows that would otherwise be missing, so the
        // pictures show the tabs at their fullest.
        project.captions.look.box = YDVideoEditModel::CaptionBox();
        project.captions.look.active.mode = CaptionActiveMode::plate;
        open(F(), wide ? QSize(1440, 900) : QSize(800, 1000), wide, project);
        for (const QString& tab : strip()->titles()) {
            selectTab(tab);
            // The tab and the layout make up the name, as in captions-looks-sheet, so no picture
            // overwrites another.
            save(&stage->window, QStringLiteral("captions-%1-%2").arg(tab.toLower(), wide ? "inspector" : "sheet"));
        }
        TearDown();
    }
}

// The part of `widget` that shows on screen, in its own coordinates: its rect as every
// ancestor up to the window cuts it (a Qt child draws nothing outside its parent).
QRect shownPart(const QWidget* widget)
{
    // Each step moves the rect into the parent's coordinates and cuts it there; the last line
    // moves it back. A widget 100 wide at x = -30 is cut to 0 to 70 in its parent, which is 30 to
    // 100 in its own terms. The result equals the widget's rect only if nothing is cut.
    QRect shown = widget->rect();
    const QWidget* at = widget;
    for (; at->parentWidget() && !at->isWindow(); at = at->parentWidget())
        shown = shown.translated(at->pos()).intersected(at->parentWidget()->rect());
    return shown.translated(-widget->mapTo(at, QPoint(0, 0)));
}

// The look cards scroll out to the panel's edges: at rest the first card shows whole, and
// each card the keys focus scrolls whole into sight, ring and name, as a sheet and in the
// inspector, at the default and the largest text.
TEST_F(CaptionPanelFixture, EveryLookCardShowsWholeAtRestAndAsTheKeysReachIt)
{
    for (const auto size : {ui::ContentSizeCategory::large, ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge})
        for (bool wide : {false, true}) {
            SCOPED_TRACE(std::string(wide ? "inspector" : "sheet") +
                         (size == ui::ContentSizeCategory::large ? ", default text" : ", largest text"));
            // Set before open(), so the panel is built at this text size. The setting outlives the
            // panel, which is why it is put back after the loops.
            ui::updateSystemSettings([size](ui::SystemSettings& settings) { settings.textSize = size; });
            open(F(), wide ? QSize(1440, 900) : QSize(800, 1000), wide);
            stage->window.activateWindow();
            ASSERT_TRUE(ui::test::runUntil([&] { return QApplication::activeWindow() == &stage->window; }));
            auto* gallery = find<CaptionLookGalleryRow>({});
            ASSERT_NE(gallery, nullptr);
            reveal(gallery);
            const auto& cards = gallery->cards();
            // Checked before any card takes the focus, since focus scrolls and would hide a first
            // card that is cut at rest.
            EXPECT_EQ(shownPart(cards.front()), cards.front()->rect()) << "the None card is cut at rest";
            const QString shot = QStringLiteral("captions-looks-%1-%2-text")
                                     .arg(wide ? "inspector" : "sheet", size == ui::ContentSizeCategory::large ? "default" : "largest");
            save(panel()->view(), shot + QStringLiteral("-rest"));

            cards.front()->setFocus(Qt::TabFocusReason);
            for (std::size_t i = 0; i < cards.size(); ++i) {
                // Lets the scrolling that the focus change sets off take place before the card is
                // measured.
                ui::test::drainEvents();
                ASSERT_EQ(QApplication::focusWidget(), cards[i]) << i;
                EXPECT_EQ(shownPart(cards[i]), cards[i]->rect()) << "card " << i << " is cut when focused";
                save(panel()->view(), shot + QStringLiteral("-card%1").arg(i));
                // Moves to the card the next pass expects. After the last card the key leaves the
                // loop's range, and where it lands is not checked.
                ui::test::typeKey(&stage->window, Qt::Key_Tab);
            }
            TearDown();
        }
    ui::updateSystemSettings([](ui::SystemSettings& settings) { settings.textSize = ui::ContentSizeCategory::large; });
}

TEST_F(CaptionPanelFixture, LookCardsMidAnimation)
{
    double now = 50;
    ui::FrameClock::shared().setTimeSource([&] { return now; });
    open();
    auto* gallery = find<CaptionLookGalleryRow>({});
    // Starts at 1 because card 0 is None, which has no look to play.
    for (std::size_t i = 1; i < gallery->cards().size(); ++i)
        gallery->cards()[i]->playSample();
    // All cards started at the same moment, so one step of 0.6 s and a single frame put them all
    // at the same point of their samples.
    now += 0.6;
    ui::FrameClock::shared().fireFrame();
    ui::test::drainEvents();
    save(&stage->window, QStringLiteral("captions-look-cards-playing"));
    // Reset inside the body because the lambda refers to a local, and TearDown() runs only after
    // the body has ended.
    ui::FrameClock::shared().setTimeSource({});
}

} // namespace
} // namespace YDVideoEditor::test
