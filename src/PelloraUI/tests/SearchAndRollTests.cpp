// Search result cells, camera-roll cells and the roll controls.
#include "PelloraUI/cells/PelloraRollCells.h"
#include "PelloraUI/cells/PelloraRollControls.h"
#include "PelloraUI/lists/PelloraResultCells.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using namespace PelloraUI;
using Position = PelloraGroupPosition;

// A plain still that is not null, so a test can tell a given picture from the placeholder, which
// shows as a null image.
QImage frameStill(QColor color)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

class ResultCellTest : public ::testing::Test {
protected:
    ComponentTheme theme{PelloraPalette::lightProvider()};
};

TEST_F(ResultCellTest, HeadShowsWhatItHasAndShapesItsCard)
{
    // One cell runs through all the cases, as it would when a list reuses it, so each configure
    // has to overwrite what the one before it left.
    PelloraResultHeadCell cell;
    EXPECT_EQ(cell.zoomSource(), nullptr);
    struct Case {
        const char* name;
        // An unset length or detail hides its label. The spoken value joins only the parts that
        // are there, length first, as in "0:42, 3 matches".
        std::optional<QString> length;
        std::optional<QString> detail;
        Position position;
        QString value;
        // A bit mask of rounded corners: 15 sets all four for a card on its own, 3 sets two of
        // them for the first row of a group.
        unsigned corners;
        // The inset is 12 where the row ends its card and 4 where another row follows.
        double bottom;
    };
    const std::vector<Case> cases{
        {"bare, alone", std::nullopt, std::nullopt, Position::only, {}, 15, 12},
        {"detail only, first", std::nullopt, QStringLiteral("3 matches"), Position::first, QStringLiteral("3 matches"), 3, 4},
        {"both", QStringLiteral("0:42"), QStringLiteral("3 matches"), Position::first, QStringLiteral("0:42, 3 matches"), 3, 4},
    };
    for (const Case& c : cases) {
        cell.configure(PelloraResultHead{QStringLiteral("Kitchen take"), c.detail, QImage(), 1, c.length, false}, c.position,
                       theme);
        PelloraResultHeadView* head = cell.headView();
        EXPECT_EQ(head->length()->isHidden(), !c.length) << c.name;
        EXPECT_EQ(head->detail()->isHidden(), !c.detail) << c.name;
        EXPECT_EQ(cell.accessibilityValue(), c.value) << c.name;
        EXPECT_EQ(PelloraGroupPositions::maskedCorners(cell.card()->position()), c.corners) << c.name;
        EXPECT_EQ(head->bottomInset(), c.bottom) << c.name;
    }
    // The source was null before the first configure; from then on it is the poster.
    EXPECT_EQ(cell.zoomSource(), cell.headView()->poster());
    // The last field picks the take: it turns on both the selected trait and the visible mark, so
    // that what is spoken and what is drawn agree.
    cell.configure(PelloraResultHead{QStringLiteral("Picked"), {}, frameStill(Qt::red), 0, {}, true}, Position::middle, theme);
    EXPECT_TRUE(cell.accessibilityTraits().testFlag(ui::AccessibilityTrait::selected));
    EXPECT_TRUE(cell.headView()->mark()->isOn());
    // Reused for a take without a poster: the placeholder, not the last picture.
    cell.configure(PelloraResultHead{QStringLiteral("Other"), {}, QImage(), 3, {}, false}, Position::middle, theme);
    EXPECT_TRUE(cell.headView()->poster()->image().isNull());
    // The tone goes from 0 to 3 with the new take, which shows that the placeholder takes its tone
    // from the latest configure.
    EXPECT_EQ(cell.headView()->poster()->tone(), 3);
    cell.layoutIfNeeded();
    ui::test::showWindow(&cell, QSize(360, 100));
    // Checked only after a layout pass and a show, since either of them could bring the line back
    // in a middle row.
    EXPECT_TRUE(cell.hairline()->isHidden());
}

// Kind picks the text style and the spoken word, the frame decides whether a picture shows, and
// the position sets the bottom inset. The cases mix the three so that none can stand in for
// another.
TEST_F(ResultCellTest, MomentRowsFollowKindFrameAndPlace)
{
    PelloraMomentCell cell;
    EXPECT_EQ(cell.zoomSource(), nullptr);
    struct Case {
        PelloraMoment::Kind kind;
        bool frame;
        Position position;
        PelloraType::Style style;
        double bottom;
        QString label;
    };
    const std::vector<Case> cases{
        {PelloraMoment::Kind::said, true, Position::middle, PelloraType::Style::spokenSmall, 4, QStringLiteral("Said, 0:12. the best pan")},
        {PelloraMoment::Kind::seen, false, Position::last, PelloraType::Style::moment, 12, QStringLiteral("Seen, 0:12. the best pan")},
        {PelloraMoment::Kind::said, true, Position::only, PelloraType::Style::spokenSmall, 12, QStringLiteral("Said, 0:12. the best pan")},
    };
    // Counts up once per framed case, so the first case has tone 1 and the third has tone 2. A
    // tone left from an earlier case would not match.
    int tone = 0;
    for (const Case& c : cases) {
        PelloraMoment moment{c.kind, QStringLiteral("0:12"), PelloraText(QStringLiteral("the best pan"), {TextRange{4, 4}}),
                             std::nullopt};
        if (c.frame)
            moment.frame = PelloraMoment::Frame{frameStill(Qt::blue), ++tone};
        cell.configure(moment, c.position, theme);
        PelloraMomentView* view = cell.momentView();
        EXPECT_EQ(view->text()->style(), c.style);
        EXPECT_EQ(view->frameView()->isHidden(), !c.frame);
        // The case without a frame follows one with a blue still in the same cell. Hiding the
        // frame view is not enough there: its image must be cleared too, or the old picture would
        // stay in the reused cell.
        if (c.frame)
            EXPECT_EQ(view->frameView()->tone(), tone);
        else
            EXPECT_TRUE(view->frameView()->image().isNull());
        EXPECT_EQ(view->bottomInset(), c.bottom);
        EXPECT_EQ(cell.accessibilityLabel(), c.label);
        // One marked range goes in and one must come out; which letters it covers is not checked
        // here.
        EXPECT_EQ(view->text()->value()->marks.size(), 1u);
    }
    EXPECT_EQ(cell.zoomSource(), cell.momentView()->line());
    // The cell was last alone in its card, with all corners rounded. As a middle row it must drop
    // them all, which is a mask of 0.
    cell.configure(PelloraMoment{PelloraMoment::Kind::said, QStringLiteral("0:01"), PelloraText(QStringLiteral("x")), std::nullopt},
                   Position::middle, theme);
    EXPECT_EQ(PelloraGroupPositions::maskedCorners(cell.card()->position()), 0u);
}

// The border shows while the cell is highlighted or selected, and goes only when neither holds.
// Both flags feed the same width, so ending a press must look at the selection before it clears
// the border.
TEST_F(ResultCellTest, PressedMomentDrawsAnAccentBorderThatSelectionKeeps)
{
    PelloraMomentCell cell;
    cell.configure(PelloraMoment{PelloraMoment::Kind::said, QStringLiteral("0:01"), PelloraText(QStringLiteral("x")), std::nullopt},
                   Position::only, theme);
    PelloraMomentView* view = cell.momentView();
    EXPECT_EQ(view->plateBorderWidth(), 0);
    cell.setHighlighted(true);
    EXPECT_EQ(view->plateBorderWidth(), 2);
    // The accent depends on the appearance, so it is resolved with the view's own traits, as the
    // view itself must do.
    EXPECT_EQ(view->plateBorderColor(), theme.state().colors.accent.qColor(view->traitCollection()));
    cell.setHighlighted(false);
    EXPECT_EQ(view->plateBorderWidth(), 0);
    // Selected first, then pressed and released: the release alone would take the width back to 0,
    // but the selection holds it at 2.
    cell.setSelected(true);
    cell.setHighlighted(true);
    cell.setHighlighted(false);
    EXPECT_EQ(view->plateBorderWidth(), 2);
}

// The view stands alone, in no window and with no layout pass between the steps, so the axis has
// to change as soon as the text size does.
TEST_F(ResultCellTest, MomentStacksItsTimeAtAccessibilitySizes)
{
    PelloraMomentView view(theme);
    EXPECT_EQ(view.said()->axis(), ui::StackView::Axis::horizontal);
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::accessibilityMedium; });
    EXPECT_EQ(view.said()->axis(), ui::StackView::Axis::vertical);
    // Back at an ordinary size the same view must lay its parts side by side again, so the switch
    // has to work both ways.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::large; });
    EXPECT_EQ(view.said()->axis(), ui::StackView::Axis::horizontal);
}

TEST_F(ResultCellTest, ClosingRowAlwaysEndsItsCard)
{
    PelloraResultMoreCell cell;
    // Configure takes no position, unlike the other result cells: this row closes the group by its
    // nature, so the caller has no place to pass.
    cell.configure(QStringLiteral("4 more in this take"), theme);
    EXPECT_EQ(cell.card()->position(), Position::last);
    EXPECT_EQ(cell.accessibilityLabel(), QStringLiteral("4 more in this take"));
    // Compared as a whole set, so an extra trait such as selected would fail too.
    EXPECT_EQ(cell.accessibilityTraits(), ui::AccessibilityTraits(ui::AccessibilityTrait::button));
}

TEST(ReadableColumnTest, CentredAndCappedAt560)
{
    // A width of 1000 leaves 440 over, half on each side, hence x = 220. At 400 the column takes
    // the full width, and 560 is the edge where the margin is just 0.
    for (const auto& [width, expected] : std::vector<std::pair<int, QRectF>>{
             {1000, QRectF(220, 0, 560, 300)}, {400, QRectF(0, 0, 400, 300)}, {560, QRectF(0, 0, 560, 300)}}) {
        QWidget view;
        view.resize(width, 300);
        // The guide's rectangle is returned by the call itself, for a view that has a size but was
        // never shown.
        EXPECT_EQ(addReadableColumnGuide(&view), expected) << width;
    }
}

// MARK: - Camera roll

class RollCellTest : public ::testing::Test {
protected:
    // The system theme follows the appearance setting, which the dark appearance test below relies
    // on; a fixed light theme would not change with it.
    ComponentTheme theme{PelloraPalette::provider(YDDesignSystem::AppTheme::system)};
};

TEST_F(RollCellTest, PickLooksOverwriteEachOther)
{
    // The default locale belongs to the whole process, so it is pinned for the texts below and put
    // back on the last line. The checks are all EXPECT, which carries on after a failure; an
    // ASSERT would return early and leave this locale to later tests.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    PelloraRollVideoCell cell;
    // The parts are built by the first configure, so callers have to check for them before that.
    EXPECT_FALSE(cell.parts());
    using Pick = PelloraRollVideo::Pick;
    cell.configure(PelloraRollVideo{frameStill(Qt::red), 0, QStringLiteral("0:42"), QStringLiteral("42 seconds"), Pick::picked(3)},
                   theme);
    // This reference is read again after later configure calls, so it holds only as long as the
    // parts are built once and then reused.
    const auto& p = *cell.parts();
    const QColor accent = theme.state().colors.accent.qColor(cell.traitCollection());
    EXPECT_FALSE(p.circle->isHidden());
    EXPECT_FALSE(p.veil->isHidden());
    EXPECT_EQ(p.circle->text(), QStringLiteral("3"));
    EXPECT_EQ(p.circle->fill(), accent);
    EXPECT_EQ(cell.accessibilityValue(), QStringLiteral("Picked 3"));
    EXPECT_EQ(cell.accessibilityLabel(), QStringLiteral("42 seconds"));
    EXPECT_TRUE(cell.accessibilityTraits().testFlag(ui::AccessibilityTrait::selected));

    // Open means it can be picked but is not yet: the disc stays, empty and with a white border,
    // while the veil, the number, the spoken value and the selected trait of the third pick all
    // have to go.
    cell.configure(PelloraRollVideo{QImage(), 2, QStringLiteral("1:05"), QStringLiteral("1 minute"), Pick::open()}, theme);
    EXPECT_TRUE(p.veil->isHidden());
    EXPECT_FALSE(p.circle->isHidden());
    EXPECT_TRUE(p.circle->text().isEmpty());
    EXPECT_EQ(p.circle->fill(), QColor::fromRgbF(0, 0, 0, 0.18));
    EXPECT_EQ(p.circle->border(), QColor(Qt::white));
    EXPECT_TRUE(cell.accessibilityValue().isEmpty());
    EXPECT_EQ(cell.accessibilityTraits(), ui::AccessibilityTraits(ui::AccessibilityTrait::button));
    // No picture from the last video: the placeholder tone.
    EXPECT_TRUE(p.poster->image().isNull());
    EXPECT_EQ(p.poster->tone(), 2);

    // Picked first, so that the disc and the veil are both showing and the single look really has
    // something to hide.
    cell.configure(PelloraRollVideo{QImage(), 0, QStringLiteral("0:03"), QStringLiteral("3 seconds"), Pick::picked(1)}, theme);
    cell.configure(PelloraRollVideo{QImage(), 0, QStringLiteral("0:03"), QStringLiteral("3 seconds"), Pick::single()}, theme);
    EXPECT_TRUE(p.circle->isHidden());
    EXPECT_TRUE(p.veil->isHidden());
    QLocale::setDefault(QLocale::system());
}

TEST_F(RollCellTest, PickedDiscFollowsTheThemeAndPressDims)
{
    PelloraRollVideoCell cell;
    cell.configure(PelloraRollVideo{QImage(), 0, QStringLiteral("0:03"), QStringLiteral("3 seconds"),
                                    PelloraRollVideo::Pick::picked(2)},
                   theme);
    const QColor before = cell.parts()->circle->fill();
    // No configure follows the switch to dark, so the cell has to recolour its disc by itself.
    // Fill and border are both checked because a picked disc uses the accent for each.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.darkAppearance = true; });
    const QColor after = theme.state().colors.accent.qColor(cell.traitCollection());
    EXPECT_EQ(cell.parts()->circle->fill(), after);
    EXPECT_EQ(cell.parts()->circle->border(), after);
    EXPECT_EQ(cell.accent(), after);
    (void)before;
    cell.setHighlighted(true);
    // The dimming sits on the poster's parent, not on the poster, so whatever else that parent
    // holds dims with it.
    EXPECT_DOUBLE_EQ(ui::widgetAlpha(cell.parts()->poster->parentWidget()), 0.9);
    cell.setHighlighted(false);
    EXPECT_DOUBLE_EQ(ui::widgetAlpha(cell.parts()->poster->parentWidget()), 1.0);
}

TEST_F(RollCellTest, AlbumRowSpeaksNameAndCount)
{
    PelloraRollAlbumCell cell;
    EXPECT_FALSE(cell.parts());
    cell.configure(QStringLiteral("Recents"), QStringLiteral("1,204"), QImage(), 2, theme);
    // Kept to compare after the second configure: the same pointer means the views were refilled,
    // not built anew.
    auto* poster = cell.parts()->poster;
    cell.configure(QStringLiteral("Favourites"), QStringLiteral("12"), QImage(), 1, theme);
    EXPECT_EQ(cell.parts()->poster, poster);
    EXPECT_EQ(cell.accessibilityLabel(), QStringLiteral("Favourites, 12"));
    EXPECT_EQ(cell.accessibilityTraits(), ui::AccessibilityTraits(ui::AccessibilityTrait::button));
}

// MARK: - Controls

TEST(RollControlsTest, TitlePillTurnsItsChevronOncePerChange)
{
    const ComponentTheme theme(PelloraPalette::lightProvider());
    PelloraTitlePill pill(theme);
    pill.setTitle(QStringLiteral("Recents"));
    EXPECT_EQ(pill.accessibilityLabel(), QStringLiteral("Recents"));
    EXPECT_EQ(pill.accessibilityHint(), QStringLiteral("Shows your albums"));
    // Not in a window: at once, without animation.
    pill.setOpen(true);
    // Open is half a turn from closed, so the chevron points the opposite way.
    EXPECT_DOUBLE_EQ(pill.chevronTurn(), std::numbers::pi);
    EXPECT_TRUE(ui::test::recordingAnimator().withLabel(QStringLiteral("rollPill.chevron")).empty());
    // Closed again before the window shows, so this change records no animation and the count
    // below starts from zero.
    pill.setOpen(false);
    ui::test::showWindow(&pill, QSize(200, 38));
    pill.setOpen(true);
    // The second call changes nothing and must not start another turn, hence one recorded
    // animation for two calls.
    pill.setOpen(true);
    EXPECT_EQ(ui::test::recordingAnimator().withLabel(QStringLiteral("rollPill.chevron")).size(), 1u);
    EXPECT_EQ(pill.accessibilityValue(), QStringLiteral("Albums shown"));
    // Reduce Motion swaps the direction at once.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.reduceMotion = true; });
    pill.setOpen(false);
    EXPECT_DOUBLE_EQ(pill.chevronTurn(), 0);
    EXPECT_TRUE(pill.accessibilityValue().isEmpty());
    // Still 1, the turn from before: with Reduce Motion the chevron reached 0 without a new
    // animation.
    EXPECT_EQ(ui::test::recordingAnimator().withLabel(QStringLiteral("rollPill.chevron")).size(), 1u);
    // Taking the title away must clear the spoken label too, or the pill would go on announcing
    // the old album.
    pill.setTitle(std::nullopt);
    EXPECT_FALSE(pill.title());
    EXPECT_TRUE(pill.accessibilityLabel().isEmpty());
}

// Neither control changes its own state on a tap: it reports the tap, and its owner decides
// whether to call setOpen or setOn. An owner that does nothing, as here, leaves both as they were.
TEST(RollControlsTest, TapsLeaveStateToTheOwner)
{
    const ComponentTheme theme(PelloraPalette::lightProvider());
    ui::View host;
    auto* pill = new PelloraTitlePill(theme);
    pill->setTitle(QStringLiteral("Recents"));
    auto* toggle = new PelloraCheckToggle(theme, QStringLiteral("Pick several"));
    int taps = 0;
    pill->addAction(ui::ControlEvent::primaryActionTriggered, [&] { ++taps; });
    toggle->addAction(ui::ControlEvent::primaryActionTriggered, [&] { ++taps; });
    pill->setParent(&host);
    toggle->setParent(&host);
    ui::setFrame(pill, QRectF(0, 0, 200, 38));
    ui::setFrame(toggle, QRectF(0, 50, 200, 44));
    ui::test::showWindow(&host, QSize(220, 100));
    // Both points are the middle of their control, in its own coordinates. The two actions share
    // one counter, so 2 stands for one tap each.
    ui::test::tap(pill, QPointF(100, 19));
    ui::test::tap(toggle, QPointF(100, 22));
    EXPECT_EQ(taps, 2);
    EXPECT_FALSE(pill->isOpen());
    EXPECT_FALSE(toggle->isOn());

    EXPECT_EQ(toggle->accessibilityLabel(), QStringLiteral("Pick several"));
    EXPECT_EQ(toggle->accessibilityValue(), QStringLiteral("Off"));
    toggle->setOn(true);
    EXPECT_TRUE(toggle->mark()->isOn());
    EXPECT_EQ(toggle->accessibilityValue(), QStringLiteral("On"));
    // The same value again still sets the spoken value.
    toggle->setAccessibilityValue(QString());
    toggle->setOn(true);
    EXPECT_EQ(toggle->accessibilityValue(), QStringLiteral("On"));
    EXPECT_GE(toggle->sizeHint().height(), 44);
}

} // namespace
