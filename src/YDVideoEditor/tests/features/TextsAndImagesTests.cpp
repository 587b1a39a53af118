/*
 * Drives the text and image overlay feature against a real store and panel host, and checks what
 * each action leaves behind: the project, the selection, the undo count, the toast and the
 * haptics. Each test but the pure start-time one builds a stage, calls the feature or fires a
 * panel row's callback, then reads the store again. Changes travel from the feature through its
 * host into the shared store, so the undo count shows how edits were grouped. Panel closing and
 * focus changes finish in the event loop, so the tests drain it before looking at their results.
 */
#include "YDVideoEditor/panels/PanelInputs.h"
#include "YDVideoEditor/panels/TextsAndImages.h"
#include "YDVideoEditor/testing/PanelsFixture.h"
#include "edit-model/YDVideoEditModel/OverlayEdits.h"
#include "platform/runtime/testing/RunTask.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

using YDVideoEditModel::EditImage;
using YDVideoEditorCore::VideoFeel;

// Passes each step straight to StoreChanges over the stage's own store, so edits made by the
// feature land where the tests read them.
struct RecordingOverlaysHost : TextsAndImagesHost {
    StoreChanges changes;
    explicit RecordingOverlaysHost(std::shared_ptr<EditorStore> store) : changes{std::move(store), {}} {}
    bool applyChange(const EditorStore::Step& step) override { return changes.apply(step); }
};

// Member order matters here: stage is declared first because the initializer of host reads
// stage.store, and both are ready before the constructor body builds overlays. Destruction runs
// the other way, so overlays goes first and the panels and store it was built on go last.
struct OverlaysStage {
    explicit OverlaysStage(EditProject project = smallEdit()) : stage(QSize(800, 1000), project)
    {
        overlays = std::make_shared<TextsAndImages>(stage.context, stage.host.get());
        overlays->host = host;
    }
    ~OverlaysStage()
    {
        // The panel is closed and pending deletions are run while the feature and store still
        // exist; left to the member destructors, a queued deletion could run after what it uses
        // has gone.
        stage.host->closeActivePanel();
        ui::test::drainAndDelete();
    }
    PanelsStage stage;
    std::shared_ptr<RecordingOverlaysHost> host = std::make_shared<RecordingOverlaysHost>(stage.store);
    std::shared_ptr<TextsAndImages> overlays;
};

TEST(TextsAndImages, NewTextsStackAndTheLimitRefusesTheNext)
{
    EditProject project = smallEdit();
    // Starts with no cards, so the first new one lands at the base height of 0.32 and each later
    // one 0.08 below the one before.
    project.texts = {};
    OverlaysStage stage(project);
    std::vector<double> ys;
    for (int i = 0; i < 3; ++i) {
        stage.overlays->addText();
        // Read again on each pass, because a reference taken before addText may not describe the
        // project after it.
        const auto& texts = stage.stage.store->project().texts;
        ys.push_back(texts[texts.size() - 1].y);
    }
    EXPECT_NEAR(ys[0], 0.32, 1e-9);
    EXPECT_NEAR(ys[1], 0.40, 1e-9);
    EXPECT_NEAR(ys[2], 0.48, 1e-9);
    const auto& last = stage.stage.store->project().texts[stage.stage.store->project().texts.size() - 1];
    EXPECT_EQ(last.text, TextsAndImages::placeholderText);
    EXPECT_EQ(last.end - last.start, 2.5);
    EXPECT_EQ(stage.stage.store->selection(), EditorSelection::text(last.id));
    ASSERT_NE(stage.stage.host->activePanel(), nullptr);
    EXPECT_EQ(stage.stage.host->activePanel()->panelTitle(), std::optional<QString>(QStringLiteral("Text")));

    // Fill up to a hundred cards; the next is refused and nothing is selected.
    while (stage.stage.store->project().texts.size() < 100)
        stage.overlays->addText();
    // Taken after the hundredth card, so the comparisons below measure the refused call alone.
    const auto selected = stage.stage.store->selection();
    const int steps = stage.stage.undoSteps();
    stage.overlays->addText();
    EXPECT_EQ(stage.stage.store->project().texts.size(), 100u);
    EXPECT_EQ(stage.stage.undoSteps(), steps);
    EXPECT_EQ(stage.stage.store->selection(), selected);
}

TEST(TextsAndImages, StartTimesKeepHalfASecondOnTheVideo)
{
    // A length of 0 gives a project without clips, which is the empty edit in the first case.
    auto editOf = [](double length) {
        EditProject project;
        if (length > 0)
            project.clips = {EditClip{.id = clipA, .source = sourceA, .inPoint = 0, .outPoint = length}};
        return project;
    };
    struct Case {
        double length, wanted, start;
    };
    // The start is capped at the length minus 0.5 and never falls below 0. Wanting 10 in a 10 s
    // edit gives 9.5; in a 0.3 s edit the cap would be -0.2, so the start is 0; 4 in 10 s already
    // fits and stays.
    for (const Case& c : {Case{0, 5, 0}, Case{10, 10, 9.5}, Case{0.3, 0.3, 0}, Case{10, 4, 4}})
        EXPECT_DOUBLE_EQ(TextsAndImages::startTime(editOf(c.length), c.wanted), c.start) << c.length << " " << c.wanted;
}

TEST(TextsAndImages, DuplicatesGoALittleLower)
{
    struct Case {
        double y, copied;
    };
    // A copy goes 0.08 lower, stopping at 1.0: 0.5 becomes 0.58, while 0.95 would become 1.03 and
    // is held at 1.0.
    for (const Case& c : {Case{0.5, 0.58}, Case{0.95, 1.0}}) {
        EditProject project = smallEdit();
        project = YDVideoEditModel::updateText(project, textT, [&](YDVideoEditModel::EditText& t) { t.y = c.y; });
        OverlaysStage stage(project);
        stage.overlays->duplicateText(textT);
        const auto& texts = stage.stage.store->project().texts;
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_NEAR(texts[1].y, c.copied, 1e-9) << c.y;
        EXPECT_EQ(texts[1].text, texts[0].text);
        EXPECT_EQ(stage.stage.store->selection(), EditorSelection::text(texts[1].id));
        EXPECT_EQ(stage.stage.haptics->played.size(), 0u);
    }
}

TEST(TextsAndImages, TypingIsOneUndoStepAndAnEmptyFieldKeepsThePlaceholder)
{
    OverlaysStage stage;
    stage.overlays->openPanel(textT, false);
    auto* field = rowOf<PanelTextRow>(stage.stage.host->activePanel());
    ASSERT_NE(field, nullptr);
    const int before = stage.stage.undoSteps();
    // Each keystroke reports the whole text so far, and all three must fold into the one undo step
    // that onEnd finishes.
    for (const QString& typed : {QStringLiteral("H"), QStringLiteral("He"), QStringLiteral("Hey")})
        field->onChange(typed);
    field->onEnd();
    EXPECT_EQ(stage.stage.store->project().texts[0].text, QStringLiteral("Hey"));
    EXPECT_EQ(stage.stage.undoSteps(), before + 1);

    // An emptied field doesn't store an empty string: the card goes back to the placeholder text,
    // so it still has something to show.
    field->onChange(QString());
    field->onEnd();
    EXPECT_EQ(stage.stage.store->project().texts[0].text, TextsAndImages::placeholderText);
    // The panel of a placeholder card shows an empty field.
    stage.stage.host->activePanel()->refresh();
    EXPECT_TRUE(rowOf<PanelTextRow>(stage.stage.host->activePanel())->text().isEmpty());

    // Undo removing the card closes its panel on the next refresh.
    stage.stage.store->replaceProject(YDVideoEditModel::EditProject(), smallSources());
    stage.stage.host->activePanel()->refresh();
    // The refresh finds its card gone and asks to close; the panel is only checked once the event
    // loop has run.
    ui::test::drainEvents();
    EXPECT_EQ(stage.stage.host->activePanel(), nullptr);
}

TEST(TextsAndImages, FillTheFrameCentresAndTheWidthDragTurnsItOff)
{
    EditProject project = smallEdit();
    // None of 0.3, 0.7 and 0.4 equals a filled value, so the checks for 0.5, 0.5 and 1.0 can't
    // pass unless the toggle really wrote them.
    const EditImage image(uuid(30), uuid(31), 0, 2, 0.3, 0.7, 0.4);
    project = YDVideoEditModel::addingImage(project, image);
    OverlaysStage stage(project);
    stage.overlays->openImagePanel(image.id);
    auto* panel = stage.stage.host->activePanel();
    ASSERT_NE(panel, nullptr);
    rowOf<PanelToggleRow>(panel)->onChange(true);
    // This is a copy, not a reference, so it must be read again after the drag.
    auto stored = stage.stage.store->project().images[0];
    EXPECT_TRUE(stored.fillsFrame);
    EXPECT_EQ(stored.width, 1.0);
    EXPECT_EQ(stored.x, 0.5);
    EXPECT_EQ(stored.y, 0.5);

    // A filled picture has a fixed width of 1.0, so choosing 0.6 by hand has to clear fillsFrame
    // as well, or the two would contradict each other.
    dragSlider(rowOf<PanelSliderRow>(panel), {0.6});
    stored = stage.stage.store->project().images[0];
    EXPECT_FALSE(stored.fillsFrame);
    EXPECT_NEAR(stored.width, 0.6, 0.02);
    EXPECT_FALSE(rowOf<PanelToggleRow>(stage.stage.host->activePanel())->row()->toggle()->isOn());
}

TEST(TextsAndImages, APictureThatWillNotLoadAddsNothing)
{
    EditProject project = smallEdit();
    const EditImage image(uuid(30), uuid(31), 0, 2, 0.3, 0.7, 0.4);
    project = YDVideoEditModel::addingImage(project, image);
    OverlaysStage stage(project);
    auto overlays = stage.overlays;
    // The replacement is asynchronous; runTask drives it to its end and hands back its result, so
    // the checks after it see the final state.
    const bool replaced = runtime::test::runTask([&] { return overlays->replaceImageOverlay(image.id, uuid(32)); });
    EXPECT_FALSE(replaced);
    EXPECT_EQ(stage.stage.store->project().images[0].id, image.id);
    EXPECT_EQ(stage.stage.toastText(), QStringLiteral("Couldn't load that image"));
    EXPECT_EQ(stage.stage.haptics->count(VideoFeel::failure), 1);
}

// A new card's panel takes the keys at once, as a sheet and in the inspector beside a
// wide editor (which is never presented, so only the host can tell it it is shown).
TEST(TextsAndImages, ANewCardsFieldTakesTheKeysInEitherLayout)
{
    for (const EditorLayout::Kind layout : {EditorLayout::Kind::column, EditorLayout::Kind::wide}) {
        SCOPED_TRACE(layout == EditorLayout::Kind::wide ? "inspector" : "sheet");
        EditProject project = smallEdit();
        project.texts = {};
        OverlaysStage stage(project);
        // Set before addText, since the panel opens in whichever layout the host has at that
        // moment.
        stage.stage.host->layout = layout;
        stage.stage.window.activateWindow();
        // Activation is answered by the window system later, and QApplication::focusWidget is null
        // while no window of the application is active.
        ASSERT_TRUE(ui::test::runUntil([&] { return QApplication::activeWindow() == &stage.stage.window; }));
        stage.overlays->addText();
        ui::test::drainEvents();
        auto* field = rowOf<PanelTextRow>(stage.stage.host->activePanel());
        ASSERT_NE(field, nullptr);
        QWidget* focus = QApplication::focusWidget();
        EXPECT_EQ(focus, field->textView()) << (focus ? focus->metaObject()->className() : "nothing has the focus");
        // The key goes to the window and not to the field, so the letter arrives only if focus is
        // truly there.
        ui::test::typeKey(&stage.stage.window, Qt::Key_H, Qt::NoModifier, QStringLiteral("H"));
        EXPECT_EQ(field->text(), QStringLiteral("H"));
    }
}

} // namespace
} // namespace YDVideoEditor::test

namespace YDVideoEditor::test {
namespace {

// The text panel by keys, in the inspector: Tab from its field reaches every control
// in the order the panel reads (the fonts, the looks, each swatch, the size slider,
// the switch), and Space on a swatch gives the card its colour.
TEST(TextsAndImages, TheTextPanelReadsByTabAndASwatchTakesSpace)
{
    OverlaysStage stage;
    stage.stage.host->layout = EditorLayout::Kind::wide;
    stage.stage.window.activateWindow();
    ASSERT_TRUE(ui::test::runUntil([&] { return QApplication::activeWindow() == &stage.stage.window; }));
    stage.overlays->openPanel(textT, false);
    ui::test::drainEvents();
    auto* field = rowOf<PanelTextRow>(stage.stage.host->activePanel());
    ASSERT_NE(field, nullptr);
    // Fixes the starting point, so the first Tab below leaves the text field.
    field->textView()->setFocus(Qt::TabFocusReason);
    QStringList reached;
    // Nineteen stops: five fonts, three looks, eight swatches, then the size slider, the switch
    // and Done.
    for (int i = 0; i < 19; ++i) {
        ui::test::typeKey(&stage.stage.window, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        // A switch reads as its row, one element with the row's title.
        QString label = QStringLiteral("(not a control)");
        // Focus may sit on an inner widget without a label, so the walk climbs the parents to the
        // nearest labelled view.
        for (QWidget* each = stage.stage.window.focusWidget(); each; each = each->parentWidget())
            if (auto* view = dynamic_cast<ui::View*>(each); view && !view->accessibilityLabel().isEmpty()) {
                label = view->accessibilityLabel();
                break;
            }
        reached << label;
    }
    EXPECT_EQ(reached.join(QStringLiteral(", ")).toStdString(),
              "Classic, Rounded, Serif, Mono, Condensed, Plain, Outline, Box, White, Black, Yellow, Red, Orange, "
              "Green, Blue, Purple, Size, Keep lines when resizing, Done");

    auto* swatches = rowOf<PanelSwatchesRow>(stage.stage.host->activePanel());
    ASSERT_NE(swatches, nullptr);
    // Index 6 follows the swatch order read above: White is 0, Green is 5, Blue is 6.
    HitTargetButton* blue = swatches->buttons()[6];
    blue->setFocus(Qt::TabFocusReason);
    ui::test::typeKey(&stage.stage.window, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    ui::test::drainEvents();
    EXPECT_EQ(stage.stage.store->project().texts[0].color, QStringLiteral("#0A84FF"));
    EXPECT_TRUE(swatches->buttons()[6]->accessibilityTraits().testFlag(ui::AccessibilityTrait::selected));
}

} // namespace
} // namespace YDVideoEditor::test
