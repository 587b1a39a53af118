#include "YDVideoEditor/preview-gestures/CaptionEditing.h"
#include "YDVideoEditor/captions/CaptionPanelViews.h"
#include "YDVideoEditor/captions/CaptionWordsViewController.h"
#include "YDVideoEditor/captions/InlineCaptionViews.h"
#include "YDVideoEditor/panels/EditorPanelController.h"
#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditor/panels/EditorSheetHost.h"
#include "YDVideoEditor/panels/PanelRows.h"
#include "YDVideoEditor/playback/PreviewPipeline.h"
#include "YDVideoEditor/preview-gestures/PreviewGestures.h"
#include "YDVideoEditor/preview/PreviewCaptionViews.h"
#include "YDVideoEditor/timeline/TimelineChipView.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "edit-model/YDVideoEditModel/edits/CaptionLines.h"
#include "YDVideoEditor/tests/screen/ScreenFixture.h"

#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

struct CaptionScreen {
    explicit CaptionScreen(QSize size = QSize(820, 1000)) : stage(size, appBindings(), captionedEdit())
    {
        EXPECT_TRUE(stage.opened);
    }
    ScreenStage stage;

    CaptionEditing* captions() const { return stage.screen->captions(); }
    EditorPanelController* panel() const { return captions()->captionsPanel(); }
    // Taps a button through the real hit test and lets the screen settle.
    static void press(EditorButton* button)
    {
        ASSERT_NE(button, nullptr);
        ui::test::tap(button, QRectF(button->rect()).center());
        runtime::test::drainEvents();
    }
    EditorButton* toolbarButton(const QString& title) const { return stage.toolbarButton(title); }
    template <class Row>
    Row* row(const std::function<bool(Row*)>& matches) const
    {
        std::function<Row*(QWidget*)> visit = [&](QWidget* w) -> Row* {
            if (auto* pair = dynamic_cast<PanelPairRow*>(w)) {
                Row* found = visit(pair->first());
                return found ? found : visit(pair->second());
            }
            auto* typed = dynamic_cast<Row*>(w);
            return typed && matches(typed) ? typed : nullptr;
        };
        for (QWidget* w : panel()->rows())
            if (Row* found = visit(w))
                return found;
        return nullptr;
    }
    // Scrolls the panel until the row holding `view` shows.
    void reveal(QWidget* view) const
    {
        const auto& rows = panel()->rows();
        QWidget* top = view;
        while (top->parentWidget() && std::find(rows.begin(), rows.end(), top) == rows.end())
            top = top->parentWidget();
        panel()->scrollToReveal(top);
        runtime::test::drainEvents();
    }
    EditorButton* panelButton(const QString& title) const
    {
        auto* buttons = row<PanelButtonsRow>([&](PanelButtonsRow* r) {
            for (EditorButton* b : r->buttons())
                if (b->configuration().title == title)
                    return true;
            return false;
        });
        if (!buttons)
            return nullptr;
        for (EditorButton* b : buttons->buttons())
            if (b->configuration().title == title)
                return b;
        return nullptr;
    }
};

// Keys typed in place, once the preview's overlays follow them: the timeline's chip of
// the typed line reads as the line now does, the selection marks are those a refresh
// makes of the overlays now shown, and Return commits the typing as one step, which undo
// takes back.
TEST(EditorScreenCaptions, KeysTypedInPlaceShowWhereTheLineShowsAndReturnCommitsThemAsOneStep)
{
    CaptionScreen s;
    EditorStore& store = s.stage.store();
    const YDVideoEditModel::EditProject before = store.project();
    s.captions()->beginInlineEdit(0);
    runtime::test::drainEvents();
    ASSERT_TRUE(s.captions()->inlineEdit());
    InlineCaptionTextView* field = s.captions()->inlineEdit()->textView;
    ASSERT_TRUE(field);
    field->moveCursor(QTextCursor::End);
    PreviewPipeline* pipeline = s.stage.screen->pipeline();
    for (const QChar c : QStringLiteral(" and new")) {
        ui::test::keyClick(field, c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_A, QString(c));
        // The overlays wait for the keys to pause: their wait begins on the next turn.
        runtime::test::drainEvents();
        s.stage.clock->advance(std::chrono::milliseconds(40));
        EXPECT_TRUE(runtime::test::runUntil([&] { return !pipeline->liveOverlaysPending(); }));
        runtime::test::drainEvents();

        SCOPED_TRACE(field->toPlainText().toStdString());
        ASSERT_TRUE(s.captions()->inlineEdit());
        const int index = s.captions()->inlineEdit()->index;
        EXPECT_EQ(store.selection(), EditorSelection::caption(index));
        const auto lines = YDVideoEditModel::captionLines(store.project());
        ASSERT_LT(std::size_t(index), lines.size());
        const TimelineView* timeline = s.stage.screen->timeline();
        const auto chip = std::find_if(timeline->chips.begin(), timeline->chips.end(), [&](TimelineChipView* c) {
            return c->kind() == TimelineChipView::Kind::caption(index);
        });
        ASSERT_NE(chip, timeline->chips.end());
        EXPECT_EQ((*chip)->title(), YDVideoEditModel::TimelineWord::joinedText(lines[std::size_t(index)].words));
        const auto marks = s.stage.screen->preview()->selectionRect();
        s.stage.screen->previewGestures()->refreshSelection();
        EXPECT_EQ(s.stage.screen->preview()->selectionRect(), marks);
    }
    ui::test::keyClick(field, Qt::Key_Return);
    runtime::test::drainEvents();
    EXPECT_FALSE(s.captions()->inlineEdit());
    EXPECT_NE(store.project().transcripts, before.transcripts);
    EXPECT_TRUE(s.stage.screen->undoButton()->isEnabled());
    s.stage.screen->undo();
    runtime::test::drainEvents();
    EXPECT_EQ(store.project().transcripts, before.transcripts);
    EXPECT_FALSE(s.stage.screen->undoButton()->isEnabled());
}

// A screen torn down while a caption is typed in place: the field's focus-out ends the
// edit while the screen is going, which must touch nothing already gone.
TEST(EditorScreenCaptions, AScreenClosedWhileACaptionIsTypedInPlaceEndsQuietly)
{
    auto s = std::make_unique<CaptionScreen>();
    s->captions()->beginInlineEdit(0);
    runtime::test::drainEvents();
    ASSERT_TRUE(s->captions()->inlineEdit());
    InlineCaptionTextView* field = s->captions()->inlineEdit()->textView;
    ASSERT_TRUE(field);
    field->moveCursor(QTextCursor::End);
    ui::test::keyClick(field, Qt::Key_A, QStringLiteral("a"));
    runtime::test::drainEvents();
    // The commit asks for a draft a second on; the clock outlives the screen so that wait
    // can end, finding the screen gone.
    const std::shared_ptr<runtime::ManualClock> clock = s->stage.clock;
    s.reset();
    runtime::test::drainEvents();
    clock->advance(std::chrono::seconds(2));
    runtime::test::drainEvents();
}

// The toolbar's tool opens the panel for the whole edit even after a caption's Style tool
// opened it for one caption (the "colour one word" note goes).
TEST(EditorScreenCaptions, TheCaptionsToolOpensTheCaptionsPanelWithItsTabsOnScreen)
{
    CaptionScreen s;
    s.captions()->opensFromCaption = true;
    s.press(s.toolbarButton(QStringLiteral("Captions")));

    ASSERT_NE(s.panel(), nullptr);
    EXPECT_EQ(s.stage.screen->sheets()->activePanel(), s.panel());
    EXPECT_FALSE(s.captions()->opensFromCaption);
    auto* strip = dynamic_cast<PanelTabStrip*>(s.panel()->rows().front());
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->titles().front(), QStringLiteral("Looks"));
    EXPECT_EQ(s.row<PanelNoteRow>([](PanelNoteRow*) { return true; }), nullptr);
    EXPECT_TRUE(s.captions()->previewState().has_value());
}

// A selected caption offers its tools on the preview; its Style tool opens the panel as
// opened from that caption, and the open sheet takes the tools away.
TEST(EditorScreenCaptions, ASelectedCaptionsStyleToolOpensThePanelFromTheCaption)
{
    CaptionScreen s;
    s.stage.screen->seekExactly(0.1);
    s.stage.store().select(EditorSelection::caption(0));
    runtime::test::drainEvents();

    PreviewSelectionBar* bar = s.stage.screen->preview()->selectionBar();
    const std::vector<QString> ids = bar->toolIDs();
    const auto style = std::find(ids.begin(), ids.end(), QStringLiteral("caption_style"));
    ASSERT_NE(style, ids.end());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(s.stage.screen->toolsBar()->hasTool(QStringLiteral("caption_style")));

    s.press(bar->buttons().at(std::size_t(style - ids.begin())));
    ASSERT_NE(s.panel(), nullptr);
    EXPECT_TRUE(s.captions()->opensFromCaption);
    EXPECT_NE(s.row<PanelNoteRow>([](PanelNoteRow*) { return true; }), nullptr);
    EXPECT_TRUE(bar->tools().empty());
    EXPECT_FALSE(bar->isVisible());
}

// Undo and redo rebuild the open panel's rows and the open words sheet from the restored
// edit, so neither shows a value the edit no longer has.
TEST(EditorScreenCaptions, UndoAndRedoRefreshThePanelAndTheWordsSheet)
{
    CaptionScreen s;
    s.press(s.toolbarButton(QStringLiteral("Captions")));
    ASSERT_NE(s.panel(), nullptr);
    const auto sizeRow = [&] {
        return s.row<PanelSliderRow>(
            [](PanelSliderRow* r) { return r->titleLabel()->text() == QStringLiteral("Size"); });
    };
    ASSERT_NE(sizeRow(), nullptr);
    const double before = s.stage.store().project().captions.size;
    const double position = sizeRow()->position();
    dragSlider(sizeRow(), {before * 1.4});
    runtime::test::drainEvents();
    ASSERT_NE(s.stage.store().project().captions.size, before);

    s.stage.screen->undo();
    runtime::test::drainEvents();
    EXPECT_EQ(s.stage.store().project().captions.size, before);
    ASSERT_NE(sizeRow(), nullptr);
    EXPECT_DOUBLE_EQ(sizeRow()->position(), position);

    ASSERT_TRUE(s.captions()->replaceAll(QStringLiteral("Cats"), QStringLiteral("Dogs")));
    s.captions()->openWordsSheet();
    runtime::test::drainEvents();
    CaptionWordsViewController* sheet = s.captions()->wordsSheet();
    ASSERT_NE(sheet, nullptr);
    const auto firstWord = [&] { return sheet->snapshot().at(0).words.at(0).text; };
    EXPECT_EQ(firstWord(), QStringLiteral("Dogs"));
    s.stage.screen->undo();
    runtime::test::drainEvents();
    EXPECT_EQ(firstWord(), QStringLiteral("Cats"));
    s.stage.screen->redo();
    runtime::test::drainEvents();
    EXPECT_EQ(firstWord(), QStringLiteral("Dogs"));
}

// "Save look…" asks for a name over the screen, whichever way the panel shows.
TEST(EditorScreenCaptions, SaveLookAsksForANameInEitherLayout)
{
    for (const QSize size : {QSize(820, 1000), QSize(1440, 900)}) {
        CaptionScreen s(size);
        s.press(s.toolbarButton(QStringLiteral("Captions")));
        ASSERT_NE(s.panel(), nullptr) << size.width();
        EditorButton* save = s.panelButton(QStringLiteral("Save look\u2026"));
        ASSERT_NE(save, nullptr) << size.width();
        s.reveal(save);
        s.press(save);
        ASSERT_EQ(s.stage.dialogs->alerts().size(), 1u) << size.width();
        EXPECT_EQ(s.stage.dialogs->alerts().front().title, QStringLiteral("Save look"));
    }
}

TEST(EditorScreenCaptions, TheCaptionsPanelInTheInspectorOverFrames)
{
    CaptionScreen s(QSize(1440, 900));
    s.stage.screen->seekExactly(0.4);
    s.press(s.toolbarButton(QStringLiteral("Captions")));
    ASSERT_NE(s.panel(), nullptr);
    EXPECT_EQ(s.stage.screen->layout(), EditorLayout::Kind::wide);
    EXPECT_TRUE(s.stage.screen->inspector()->isAncestorOf(s.panel()->view()));
    const QImage image = ui::test::render(&s.stage.window);
    EXPECT_FALSE(ui::test::isBlank(image));
    ui::test::saveScreenshot(image, QStringLiteral("editor-captions-1440x900"));
}

} // namespace
} // namespace YDVideoEditor::test
