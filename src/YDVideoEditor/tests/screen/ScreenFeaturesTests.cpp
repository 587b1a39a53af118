// The feature parts joined into a whole editor screen: the script and Show cuts mode over
// an edit with a script, and video layers through the screen's own refusal rules.

#include "YDVideoEditor/preview/EditorPreviewView.h"
#include "YDVideoEditor/panels/EditorSheetHost.h"
#include "YDVideoEditor/store/look/EditorToastView.h"
#include "YDVideoEditorCore/safezone/SafeZoneOverlay.h"
#include "YDVideoEditor/preview/SafeZonePreview.h"
#include "YDVideoEditor/script-panels/ScriptController.h"
#include "YDVideoEditor/features/ShowCutsFeature.h"
#include "YDVideoEditor/script-panels/CutPiecePanelView.h"
#include "YDVideoEditor/timeline/ClipBlockView.h"
#include "YDVideoEditor/timeline/CutPieceView.h"
#include "YDVideoEditor/timeline/TimelineContentView.h"
#include "YDVideoEditor/timeline/TimelineHeaderView.h"
#include "YDVideoEditor/timeline/TimelineView.h"
#include "YDVideoEditor/features/VideoLayers.h"
#include "YDVideoEditor/panels/PanelRows.h"
#include "YDVideoEditor/store/look/EditorToolbar.h"
#include "YDVideoEditor/store/look/EditorTopBar.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Traits.h"
#include "platform/ui/testing/input/SyntheticInput.h"
#include "YDVideoEditor/tests/screen/ScreenFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace YDVideoEditor::test {
namespace {

using YDVideoEditModel::LineCutReason;
using YDVideoEditModel::ProjectLine;

// smallEdit with words over source A: the line over 1–3 s plays in clip A, the one over
// 4–5 s was cut as off script.
EditProject scriptedEdit()
{
    EditProject project = smallEdit();
    std::vector<YDVideoEditModel::EditWord> words;
    for (int i = 0; i < 8; ++i)
        words.emplace_back(QStringLiteral("w%1").arg(i), i + 0.1, i + 0.6);
    project.transcripts = YDVideoEditModel::Transcripts{{sourceA, YDVideoEditModel::TranscriptWords(std::move(words))}};
    auto line = [](int id, double start, double end, std::optional<LineCutReason> cut) {
        return ProjectLine(uuid(id), sourceA, start, end, cut, std::nullopt, std::nullopt,
                           {YDVideoEditModel::LinePiece(start, end)}, std::nullopt, std::nullopt);
    };
    project.lines = {line(50, 1, 3, std::nullopt), line(51, 4, 5, LineCutReason::offScript)};
    return project;
}

TEST(ScreenFeatures, ScriptAndShowCutsAreJoinedIn)
{
    ScreenStage stage(QSize(820, 1000), appBindings(), scriptedEdit());
    ASSERT_TRUE(stage.opened);
    ASSERT_NE(stage.screen->script(), nullptr);
    EXPECT_TRUE(stage.screen->script()->hasScript());
    ShowCutsFeature* cuts = stage.screen->showCuts();
    ASSERT_NE(cuts, nullptr);
    EXPECT_EQ(cuts->footage().size(), 1u);
    EXPECT_EQ(cuts->headerHeight(), 40);
    EXPECT_EQ(cuts->header()->parentWidget(), stage.screen->view());
    cuts->header()->pill()->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_TRUE(stage.screen->timeline()->showsCuts);
    EXPECT_EQ(cuts->header()->summaryLabel()->text(), QStringLiteral("1 cut shown · playback skips it"));
    // The timeline starts below the header.
    EXPECT_GE(stage.screen->timeline()->geometry().top(), cuts->header()->geometry().bottom());

    // Restoring through the script puts the line back as one undo step and the mode stays on.
    const int steps = int(stage.store().history().undoStack.size());
    EXPECT_TRUE(stage.screen->script()->toggleLine(uuid(51), 0, true));
    EXPECT_EQ(int(stage.store().history().undoStack.size()), steps + 1);
    EXPECT_TRUE(cuts->footage().empty());
    EXPECT_TRUE(cuts->isShowing());
}

// The Cuts pill sits at the header's trailing end in the column layout; the wide layout
// hides the header and puts the pill into the timeline's header row after the leading
// slot, hidden while the header is folded; back in the column the header takes it again.
TEST(ScreenFeatures, TheCutsPillMovesBetweenTheHeaderAndTheTimelineHeaderRow)
{
    ScreenStage stage(QSize(820, 1000), appBindings(), scriptedEdit());
    ASSERT_TRUE(stage.opened);
    VideoEditorViewController& s = *stage.screen;
    ShowCutsFeature* cuts = s.showCuts();
    ASSERT_NE(cuts, nullptr);
    CutsHeaderView* header = cuts->header();
    CutsPillButton* pill = header->pill();
    const auto inColumn = [&] {
        ASSERT_EQ(s.layout(), EditorLayout::Kind::column);
        EXPECT_EQ(pill->parentWidget(), header);
        EXPECT_TRUE(header->isVisible());
        EXPECT_TRUE(pill->isVisible());
        EXPECT_EQ(header->geometry().height(), 40);
        EXPECT_EQ(header->geometry().bottom() + 1, s.timeline()->geometry().top());
        EXPECT_EQ(pill->geometry().right() + 1, header->width() - 12);
    };
    inColumn();
    ui::test::saveScreenshot(ui::test::render(&stage.window), QStringLiteral("cuts-header-column-820x1000"));

    stage.window.resize(1440, 900);
    runtime::test::drainEvents();
    ASSERT_EQ(s.layout(), EditorLayout::Kind::wide);
    TimelineHeaderView* row = s.timelineHeader();
    EXPECT_EQ(pill->parentWidget(), row);
    EXPECT_TRUE(pill->isVisible());
    EXPECT_FALSE(header->isVisible());
    row->layoutIfNeeded();
    const QRectF placed = pill->geometry();
    EXPECT_EQ(placed.left(), 16 + 28 + 8);
    EXPECT_EQ(placed.width(), pill->sizeThatFits({}).width()); // it hugs its text
    EXPECT_EQ(placed.height(), row->height());
    EXPECT_LE(placed.right(), row->zoomOutButton()->geometry().left() - 8);
    // The timeline sits right under the header row: the hidden header takes no room.
    EXPECT_EQ(s.timeline()->geometry().top(), 44);
    // Folded (a cover over the bottom), the pill goes; unfolded, it comes back.
    cuts->panelsChanged(true);
    EXPECT_FALSE(pill->isVisible());
    EXPECT_EQ(pill->parentWidget(), row);
    cuts->panelsChanged(false);
    EXPECT_TRUE(pill->isVisible());
    pill->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_TRUE(cuts->isShowing());
    runtime::test::drainEvents();
    ui::test::saveScreenshot(ui::test::render(&stage.window), QStringLiteral("cuts-pill-wide-1440x900"));

    stage.window.resize(820, 1000);
    runtime::test::drainEvents();
    inColumn();
    row->layoutIfNeeded();
    EXPECT_EQ(header->pill()->geometry().height(), 40); // no longer laid out by the row
}

// With Show cuts on, the gap of every cut line shows its piece: the reason it was cut in a
// pill and for the screen reader, behind the clips. A tap on a piece selects it and opens
// its panel; activating the other one through the screen reader moves both there.
TEST(ScreenFeatures, ShowCutsDrawsAPiecePerCutLineAndATapSelectsIt)
{
    EditProject project = scriptedEdit();
    // Not played and not cut by the auto edit: cut by the user.
    project.lines.push_back(ProjectLine(uuid(52), sourceA, 6, 7.5, std::nullopt, std::nullopt, std::nullopt,
                                        {YDVideoEditModel::LinePiece(6, 7.5)}, std::nullopt, std::nullopt));
    ScreenStage stage(QSize(820, 1000), appBindings(), project);
    ASSERT_TRUE(stage.opened);
    ShowCutsFeature* cuts = stage.screen->showCuts();
    ASSERT_NE(cuts, nullptr);
    TimelineView* timeline = stage.screen->timeline();
    EXPECT_TRUE(timeline->cutPieceViews.isEmpty());
    // Wide enough for both reasons' pills.
    timeline->setZoom(128);
    cuts->header()->pill()->sendActions(ui::ControlEvent::primaryActionTriggered);
    runtime::test::drainEvents();
    ASSERT_TRUE(timeline->showsCuts);

    const struct {
        int line;
        const char* reason;
        const char* label;
    } pieces[] = {{51, "Off script", "Cut: Off script, 1.0 seconds"}, {52, "You cut", "Cut: You cut, 1.5 seconds"}};
    ASSERT_EQ(timeline->cutPieceViews.size(), 2);
    for (const auto& row : pieces) {
        SCOPED_TRACE(row.reason);
        auto* piece = dynamic_cast<CutPieceView*>(timeline->cutPieceViews.value(uuid(row.line)));
        ASSERT_TRUE(piece);
        EXPECT_EQ(piece->reason, QString::fromLatin1(row.reason));
        EXPECT_EQ(piece->accessibilityLabel(), QString::fromLatin1(row.label));
        EXPECT_EQ(piece->accessibilityIdentifier(),
                  QStringLiteral("timeline.cut.") + uuid(row.line).toString(QUuid::WithoutBraces).toLower());
        EXPECT_TRUE(piece->showsReason());
        EXPECT_FALSE(piece->isSelected);
        EXPECT_EQ(piece->parent(), timeline->contentView());
        EXPECT_GT(piece->frame().width(), 0);
    }
    // Behind everything else in the content.
    const auto& children = timeline->contentView()->children();
    const auto indexOf = [&](const ui::Node* node) {
        return std::find_if(children.begin(), children.end(), [&](const auto& child) { return child.get() == node; }) -
               children.begin();
    };
    EXPECT_LT(indexOf(timeline->cutPieceViews.value(uuid(51))->hostNode()), indexOf(timeline->blocks.value(clipA)));

    auto* first = dynamic_cast<CutPieceView*>(timeline->cutPieceViews.value(uuid(51)));
    auto* second = dynamic_cast<CutPieceView*>(timeline->cutPieceViews.value(uuid(52)));
    ASSERT_TRUE(QRectF(timeline->rect()).contains(first->frameInView().center()));
    ui::test::tap(timeline, first->frameInView().center());
    runtime::test::drainEvents();
    EXPECT_EQ(timeline->selectedCutPiece, uuid(51));
    EXPECT_TRUE(first->isSelected);
    EXPECT_EQ(first->border().width, 2);
    EXPECT_TRUE(first->border().dashes.empty());
    ASSERT_TRUE(cuts->panel()->content());
    EXPECT_EQ(cuts->panel()->content()->lineID, uuid(51));

    EXPECT_TRUE(second->accessibilityActivate());
    runtime::test::drainEvents();
    EXPECT_EQ(timeline->selectedCutPiece, uuid(52));
    EXPECT_FALSE(first->isSelected);
    EXPECT_EQ(first->border().width, 1);
    EXPECT_TRUE(second->isSelected);
    EXPECT_EQ(cuts->panel()->content()->lineID, uuid(52));
}

// Pictures of the editor's timeline (with the cuts header and the snapping switch over it)
// in light and dark, with Show cuts off and on. Saved under TOVO_SCREENSHOT_DIR when set.
TEST(ScreenFeatures, ShotsOfTheTimelineWithAndWithoutCuts)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        ui::updateSystemSettings([dark](ui::SystemSettings& settings) { settings.darkAppearance = dark; });
        {
            ScreenStage stage(QSize(820, 1000), appBindings(), scriptedEdit());
            ASSERT_TRUE(stage.opened);
            QWidget* root = stage.screen->view();
            TimelineView* timeline = stage.screen->timeline();
            const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
            const auto shoot = [&] {
                const QRect area = stage.screen->showCuts()->header()->geometry().united(timeline->geometry());
                return root->grab(area).toImage();
            };
            // Wide enough for the piece's reason.
            timeline->setZoom(128);
            const QImage off = shoot();
            ui::test::saveScreenshot(off, QStringLiteral("editor-timeline-%1").arg(look));
            stage.screen->showCuts()->header()->pill()->sendActions(ui::ControlEvent::primaryActionTriggered);
            runtime::test::drainEvents();
            ASSERT_EQ(timeline->cutPieceViews.size(), 1);
            const QImage on = shoot();
            ui::test::saveScreenshot(on, QStringLiteral("editor-timeline-show-cuts-%1").arg(look));
            EXPECT_FALSE(ui::test::isBlank(off));
            EXPECT_NE(off, on);
        }
    }
    ui::updateSystemSettings([](ui::SystemSettings& settings) { settings.darkAppearance = false; });
}

TEST(ScreenFeatures, AFourthVideoAtOnceIsRefusedByTheScreen)
{
    ScreenStage stage;
    ASSERT_TRUE(stage.opened);
    VideoLayers* layers = stage.screen->videoLayers();
    ASSERT_NE(layers, nullptr);
    for (int i = 0; i < 4; ++i)
        layers->place({uuid(70 + i), QStringLiteral("B-roll"), 5, {}}, 0);
    EXPECT_EQ(stage.store().project().videos.size(), 3u);
    EXPECT_EQ(stage.screen->toast()->label()->text(), QStringLiteral("Up to 3 videos can show at once."));
}

// A picture of the wide editor with the TikTok zone over the canvas and the script in the
// inspector.
TEST(ScreenFeatures, ShotOfTheScriptBesideTheSafeZone)
{
    auto store = std::make_shared<defaults::InMemoryStore>();
    YDVideoEditorCore::SafeZoneSetting(store).write(YDVideoEditModel::SafeZone::Platform::tikTok);
    ScreenStage stage(QSize(1440, 900), appBindings(), scriptedEdit(),
                      {.configure = [store](VideoEditorConfiguration& c) { c.defaults = store; }});
    ASSERT_TRUE(stage.opened);
    stage.screen->script()->open();
    runtime::test::drainEvents();
    EXPECT_TRUE(stage.screen->sheets()->activePanel());
    EXPECT_FALSE(stage.screen->preview()->safeZoneView()->isHidden());
    const QImage image = ui::test::render(&stage.window);
    EXPECT_FALSE(ui::test::isBlank(image));
    ui::test::saveScreenshot(image, QStringLiteral("editor-script-safe-zone-1440x900"));
}

// The part of `widget` its ancestors up to `top` leave on screen, in its own coordinates.
QRect shownPart(const QWidget* widget, const QWidget* top)
{
    QRect shown = widget->rect();
    for (const QWidget* w = widget; w && w != top; w = w->parentWidget()) {
        const QWidget* parent = w->parentWidget();
        if (!parent)
            break;
        const QPoint at = widget->mapTo(parent, QPoint(0, 0));
        shown = shown.intersected(parent->rect().translated(-at));
    }
    return shown;
}

// The Clean audio help in the wide editor's inspector, at the default and the largest
// text: the note follows the last toggle with no room kept for the hidden loudness choice,
// its label is as tall as its wrapped text, and scrolled to the end the panel shows all of
// it (it sat under an empty gap and ran past the inspector's bottom).
TEST(ScreenFeatures, TheCleanAudioHelpShowsWholeAtEachTextSize)
{
    for (const auto textSize : {ui::ContentSizeCategory::large, ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge}) {
        const bool largest = textSize != ui::ContentSizeCategory::large;
        SCOPED_TRACE(largest ? "largest text" : "default text");
        ui::updateSystemSettings([&](ui::SystemSettings& s) { s.textSize = textSize; });
        ScreenStage stage(QSize(1600, 1000));
        ASSERT_TRUE(stage.opened);
        ASSERT_EQ(stage.screen->layout(), EditorLayout::Kind::wide);
        EditorButton* tool = stage.screen->toolsBar()->gridButtons().at(QStringLiteral("clean_audio"));
        ASSERT_NE(tool, nullptr);
        ui::test::tap(tool, QRectF(tool->rect()).center());
        runtime::test::drainEvents();
        EditorPanelController* panel = stage.screen->sheets()->activePanel();
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(panel->panelTitle(), std::optional<QString>(QStringLiteral("Clean audio")));

        PanelNoteRow* note = nullptr;
        QWidget* above = nullptr;
        for (QWidget* row : panel->rows()) {
            if (auto* found = dynamic_cast<PanelNoteRow*>(row)) {
                note = found;
                break;
            }
            if (!row->isHidden())
                above = row;
        }
        ASSERT_NE(note, nullptr);
        ASSERT_NE(above, nullptr);
        ASSERT_TRUE(dynamic_cast<PanelToggleRow*>(above)) << "the loudness choice is hidden while its toggle is off";
        QWidget* root = panel->view();
        const double gap = note->mapTo(root, QPoint(0, 0)).y() - (above->mapTo(root, QPoint(0, 0)).y() + above->height());
        EXPECT_LE(gap, panel->rowSpacing() + 1) << "the note follows the last shown row";

        ui::Label* label = note->label();
        EXPECT_GE(label->height(), std::ceil(label->textSize(label->width()).height()) - 1);
        if (!largest)
            EXPECT_EQ(shownPart(label, root), label->rect()) << "at the default text the help shows unscrolled";

        ui::ScrollView* scroll = nullptr;
        for (QWidget* w = label; w && !scroll; w = w->parentWidget())
            scroll = dynamic_cast<ui::ScrollView*>(w);
        ASSERT_NE(scroll, nullptr);
        const auto scrollToEnd = [&] {
            const double end = std::max(0.0, scroll->contentSize().height() - scroll->height());
            scroll->setContentOffset(QPointF(0, end), false);
            runtime::test::drainEvents();
        };
        scrollToEnd();
        EXPECT_EQ(shownPart(label, root), label->rect()) << "scrolled to the end, the help shows whole";
        const QImage image = ui::test::render(&stage.window);
        ui::test::saveScreenshot(image, largest ? QStringLiteral("editor-clean-audio-largest-text")
                                                : QStringLiteral("editor-clean-audio-default-text"));

        // Even out loudness on: the choice shows between its toggle and the note.
        panel->scrollToReveal(above);
        runtime::test::drainEvents();
        ui::test::tap(above, QPointF(above->width() - 20, above->height() / 2.0));
        runtime::test::drainEvents();
        ASSERT_TRUE(stage.store().project().audioCleanup.level);
        panel = stage.screen->sheets()->activePanel();
        ASSERT_NE(panel, nullptr);
        PanelSegmentRow* choice = nullptr;
        for (QWidget* row : panel->rows()) {
            if (auto* found = dynamic_cast<PanelSegmentRow*>(row))
                choice = found;
            if (auto* found = dynamic_cast<PanelNoteRow*>(row))
                note = found;
        }
        ASSERT_NE(choice, nullptr);
        ASSERT_TRUE(root->isAncestorOf(note));
        label = note->label();
        EXPECT_FALSE(choice->isHidden());
        EXPECT_GT(choice->height(), 0);
        EXPECT_GE(note->mapTo(root, QPoint(0, 0)).y(), choice->mapTo(root, QPoint(0, 0)).y() + choice->height())
            << "the note moves below the choice";
        scrollToEnd();
        EXPECT_EQ(shownPart(label, root), label->rect()) << "with the choice, the help still shows whole";
    }
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::large; });
}

// A toast never covers the close button, in either arrangement, in a short window and
// at the largest text (one was seen over it on a new user's road).
TEST(ScreenFeatures, AToastLeavesTheCloseButtonClear)
{
    for (const auto textSize : {ui::ContentSizeCategory::large, ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge}) {
        ui::updateSystemSettings([&](ui::SystemSettings& s) { s.textSize = textSize; });
        for (const QSize size : {QSize(1600, 1000), QSize(1280, 720), QSize(820, 1000), QSize(820, 640)}) {
            SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()) +
                         (textSize == ui::ContentSizeCategory::large ? " default text" : " largest text"));
            ScreenStage stage(size);
            ASSERT_TRUE(stage.opened);
            for (int i = 0; i < 4; ++i)
                stage.screen->videoLayers()->place({uuid(70 + i), QStringLiteral("B-roll"), 5, {}}, 0);
            runtime::test::drainEvents();
            EditorToastView* toast = stage.screen->toast();
            ASSERT_TRUE(toast->isVisible());
            QWidget* root = stage.screen->view();
            QWidget* close = stage.screen->topBar()->closeButton();
            const QRect toastFrame(toast->mapTo(root, QPoint(0, 0)), toast->size());
            const QRect closeFrame(close->mapTo(root, QPoint(0, 0)), close->size());
            EXPECT_FALSE(toastFrame.intersects(closeFrame)) << "toast at " << toastFrame.y() << "+" << toastFrame.height();
            // It sits 10 above the row under the preview, centred over the preview.
            QWidget* under = stage.screen->layout() == EditorLayout::Kind::wide ? stage.screen->controlBar()
                                                                                 : static_cast<QWidget*>(stage.screen->timeline());
            EXPECT_EQ(toastFrame.bottom() + 1, under->mapTo(root, QPoint(0, 0)).y() - 10);
            QWidget* preview = stage.screen->preview();
            EXPECT_NEAR(toastFrame.center().x(), preview->mapTo(root, QPoint(0, 0)).x() + preview->width() / 2.0, 1.5);
        }
    }
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::large; });
}

} // namespace
} // namespace YDVideoEditor::test
