/*
 * Draws the editor's bars, status views, toast and card in chosen states and saves a picture of
 * each state for people to look at. Every test follows the same path: build a view on the stack,
 * feed it content, set its frame, force its layout, then pass it to renderOnBackground. No picture
 * is compared with a stored one, so the checks fail only when a picture comes out blank. The order
 * matters, because nothing here runs an event loop that would lay a view out later.
 */
#include "EditorFixture.h"
#include "YDVideoEditor/store/look/EditorStatusViews.h"
#include "YDVideoEditor/store/look/EditorSuggestionCard.h"
#include "YDVideoEditor/store/look/EditorToastView.h"
#include "YDVideoEditor/store/look/EditorToolbar.h"
#include "YDVideoEditor/store/look/EditorTopBar.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace YDVideoEditor {
namespace {

using test::standardTheme;

// Grabs `view` on a backdrop of the editor's background colour (the bars draw none of
// their own) and saves it as the screenshot editor38-<name>.
QImage renderOnBackground(QWidget* view, const QString& name)
{
    const QRectF frame = ui::frame(view);
    // Remembered because the view moves under the backdrop for the grab and has to go back
    // afterwards.
    QWidget* oldParent = view->parentWidget();
    ui::View backdrop;
    backdrop.setBackgroundColor(standardTheme().colors().background);
    ui::setFrame(&backdrop, QRectF(QPointF(0, 0), frame.size()));
    ui::addSubview(&backdrop, view);
    // Moves the view to the backdrop's origin at its old size, so a view that sat elsewhere in its
    // parent is still grabbed whole.
    ui::setFrame(view, QRectF(QPointF(0, 0), frame.size()));
    const QImage image = backdrop.grab().toImage();
    ui::test::saveScreenshot(image, QStringLiteral("editor38-") + name);
    // Has to happen before the backdrop goes out of scope. A Qt parent deletes its children, and
    // the callers' views live on the stack, so a view left under the backdrop would be destroyed
    // twice.
    view->setParent(oldParent);
    return image;
}

std::vector<EditorTool> sampleTools()
{
    // The ids (first strings) are what markOpenTool matches, so keep "volume" here. Together the
    // entries use the plain, on, dimmed and destructive looks, and "Remove background" is the
    // longest title, which shows how a long label fits its cell.
    return {
        {QStringLiteral("split"), QStringLiteral("Split"), EditorIcon::split, EditorTool::Look::plain(), {}},
        {QStringLiteral("volume"), QStringLiteral("Volume"), EditorIcon::volume, EditorTool::Look::on(), {}},
        {QStringLiteral("speed"), QStringLiteral("Speed"), EditorIcon::speed, EditorTool::Look::plain(), {}},
        {QStringLiteral("replace"), QStringLiteral("Replace"), EditorIcon::replace,
         EditorTool::Look::dimmed(QStringLiteral("No takes")), {}},
        {QStringLiteral("cutout"), QStringLiteral("Remove background"), EditorIcon::removeBackground,
         EditorTool::Look::plain(), {}},
        {QStringLiteral("duplicate"), QStringLiteral("Duplicate"), EditorIcon::duplicate, EditorTool::Look::plain(), {}},
        {QStringLiteral("delete"), QStringLiteral("Delete"), EditorIcon::delete_, EditorTool::Look::destructive(), {}},
    };
}

TEST(EditorScreenshotTest, TopBarInItsThreeChipWidths)
{
    // The pairs deduce as double and const char*, so names of different lengths can share one
    // list. Only 900 is above 800 and gets the unsaved state; 420 and 330 both show the failed
    // one.
    for (auto [width, name] : {std::pair{900.0, "topbar-wide"}, std::pair{420.0, "topbar-short"},
                               std::pair{330.0, "topbar-icon"}}) {
        EditorTopBar bar(standardTheme());
        bar.setUp(QStringLiteral("Morning routine"), true, true);
        bar.saveChip()->saveState = width > 800 ? EditorSaveState::unsaved : EditorSaveState::failed;
        // The state is a plain field, so the chip is told to refresh after the assignment, and
        // before the bar is laid out around it.
        bar.saveChip()->refresh();
        ui::setFrame(&bar, QRectF(0, 0, width, 52));
        bar.layoutIfNeeded();
        const QImage image = renderOnBackground(&bar, QString::fromLatin1(name));
        EXPECT_FALSE(ui::test::isBlank(image));
    }
}

TEST(EditorScreenshotTest, ToolbarRowGridAndStrip)
{
    EditorToolbar row(standardTheme());
    row.setUp();
    ui::setFrame(&row, QRectF(0, 0, 430, 72));
    row.showTools(sampleTools(), [] {});
    // Marks the layout as out of date so that the next call does the pass at once instead of
    // leaving it to a later event.
    row.setNeedsLayout();
    row.layoutIfNeeded();
    EXPECT_FALSE(ui::test::isBlank(renderOnBackground(&row, QStringLiteral("toolbar-row"))));

    EditorInspectorView inspector(standardTheme());
    inspector.setUp();
    // Declared after the inspector, so it is destroyed first and is never left for the inspector
    // to delete as a child.
    EditorToolbar grid(standardTheme());
    grid.setUp();
    grid.setStyle(EditorToolbar::Style::grid);
    grid.showTools(sampleTools(), [] {});
    // Takes the tool's id, not its title "Volume".
    grid.markOpenTool(QStringLiteral("volume"));
    pinEdges(&grid, inspector.toolSlot());
    ui::setFrame(&inspector, QRectF(0, 0, 340, 420));
    inspector.setNeedsLayout();
    inspector.layoutIfNeeded();
    // The inspector's pass comes first: it gives the slot its size, and the grid can then arrange
    // its cells in the space it was pinned to.
    grid.setNeedsLayout();
    grid.layoutIfNeeded();
    EXPECT_FALSE(ui::test::isBlank(renderOnBackground(&inspector, QStringLiteral("inspector-grid"))));

    EditorToolbar strip(standardTheme());
    strip.setUp();
    ui::setFrame(&strip, QRectF(0, 0, 430, 72));
    // The ring's 0.62 and the "62%" in the text are separate inputs, so change both together to
    // keep the picture consistent.
    strip.showStrip({EditorStrip::Icon::progress(0.62), QStringLiteral("Removing background"),
                     QStringLiteral("62% · about 20 s left"),
                     {{QStringLiteral("stop"), QStringLiteral("Stop"), EditorIcon::stop, false, {}},
                      {QStringLiteral("hide"), QStringLiteral("Hide"), EditorIcon::chevronDown, true, {}}}},
                    [] {});
    strip.setNeedsLayout();
    strip.layoutIfNeeded();
    // The strip is a view nested in the toolbar, so it gets its own layout pass before the grab.
    strip.stripView()->layoutIfNeeded();
    EXPECT_FALSE(ui::test::isBlank(renderOnBackground(&strip, QStringLiteral("toolbar-strip"))));

    // Reuses the toolbar that just showed progress, so this picture also shows whether the old
    // ring and buttons give way to the new content.
    strip.showStrip({EditorStrip::Icon::failed(), QStringLiteral("Couldn't remove the background"),
                     QStringLiteral("The clip is too dark. Try again with more light."),
                     {{QStringLiteral("retry"), QStringLiteral("Try again"), EditorIcon::retry, true, {}}}},
                    [] {});
    strip.stripView()->layoutIfNeeded();
    EXPECT_FALSE(ui::test::isBlank(renderOnBackground(&strip, QStringLiteral("toolbar-strip-failed"))));
}

TEST(EditorScreenshotTest, StatusViewsToastAndCard)
{
    EditorLoadingView loading(standardTheme());
    loading.setUp();
    ui::setFrame(&loading, QRectF(0, 0, 480, 360));
    loading.showProgress(QStringLiteral("Preparing footage"), 0.42);
    // The view's alpha is 0 after setUp, and at 0 the grab would hold nothing but the backdrop.
    loading.setAlpha(1);
    loading.layoutIfNeeded();
    EXPECT_FALSE(ui::test::isBlank(renderOnBackground(&loading, QStringLiteral("loading-progress"))));
    // Goes from progress to failure on one view, the way a real load fails, so leftovers of the
    // progress state would show up in the picture.
    loading.showFailure(QStringLiteral("The footage of one clip could not be read."));
    loading.layoutIfNeeded();
    EXPECT_FALSE(ui::test::isBlank(renderOnBackground(&loading, QStringLiteral("loading-failed"))));

    EditorWorkPill pill(standardTheme());
    pill.setUp();
    pill.label()->setText(QStringLiteral("Making a new version"), standardTheme().uiFont(13, QFont::DemiBold),
                          standardTheme().colors().textPrimary);
    ui::setFrame(&pill, QRectF(0, 0, 200, 30));
    pill.startActivity(false);
    pill.layoutIfNeeded();
    EXPECT_FALSE(ui::test::isBlank(renderOnBackground(&pill, QStringLiteral("workpill"))));

    CloudCopyNoteView note(standardTheme());
    note.setUp();
    note.setText(QStringLiteral("2 clips use cloud copies. Find original files"));
    note.show();
    // A height of 1e6 is in effect no limit: the note reports how tall its text gets when wrapped
    // to a width of 360.
    ui::setFrame(&note, QRectF(0, 0, 360, note.sizeThatFits({360, 1e6}).height()));
    note.layoutIfNeeded();
    EXPECT_FALSE(ui::test::isBlank(renderOnBackground(&note, QStringLiteral("cloudnote"))));

    // The clock is never advanced in this test, so the timed fade cannot begin before the grab.
    EditorToastView toast(standardTheme(), nullptr, std::make_shared<runtime::ManualClock>());
    toast.setUp();
    toast.show(QStringLiteral("Couldn't save. Check your connection and try again."),
               standardTheme().image(EditorIcon::saveFailed, 14, ui::SymbolWeight::semibold));
    // Measured after show, so that the size takes in the message and its icon.
    ui::setFrame(&toast, QRectF(QPointF(0, 0), toast.sizeThatFits({})));
    toast.layoutIfNeeded();
    EXPECT_FALSE(ui::test::isBlank(renderOnBackground(&toast, QStringLiteral("toast"))));

    EditorSuggestionCard card(standardTheme());
    card.configure(QStringLiteral("Remove the background?"),
                   QStringLiteral("This clip would look cleaner with you cut out over the picture behind."),
                   QStringLiteral("Not now"), QStringLiteral("Remove"), QStringLiteral("editor_cutout"));
    // A configured card stays hidden until it has a subject. Any id will do, so a random one is
    // used.
    card.setSubject(QUuid::createUuid());
    ui::setFrame(&card, QRectF(0, 0, 340, card.sizeThatFits({340, 1e6}).height()));
    card.layoutIfNeeded();
    EXPECT_FALSE(ui::test::isBlank(renderOnBackground(&card, QStringLiteral("card"))));
}

} // namespace
} // namespace YDVideoEditor
