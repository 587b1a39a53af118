/*
 * Drives the panel rows with presses, drags, taps, keys and pastes, and checks what they report,
 * display and expose to accessibility. Most tests put one row in a window through Shown, point its
 * callbacks at a local log or counter, send input and compare the result with literal values.
 * Where haptics matter, the test shares a RecordingHaptics with the row's theme, and its counts
 * run on through the whole life of that row. Callbacks capture locals by reference, so these must
 * stay in scope for as long as input is sent.
 */
#include "YDVideoEditor/host/EditorFormatting.h"
#include "YDVideoEditor/host/ExportProgressViews.h"
#include "YDVideoEditor/panels/PanelInputs.h"
#include "YDVideoEditor/panels/PanelRows.h"
#include "YDVideoEditor/panels/PanelSettingRows.h"
#include "YDVideoEditor/testing/PanelsFixture.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/parts/SystemSymbols.h"

#include <QApplication>
#include <QClipboard>
#include <gtest/gtest.h>

namespace YDVideoEditor::test {
namespace {

using YDVideoEditorCore::VideoFeel;

// A row shown alone in a window, so input goes through the real hit test.
template <class Row>
struct Shown {
    // Becomes the row's Qt parent, so destroying a Shown deletes the row too. The pointer below is
    // only borrowed and must not outlive it.
    ui::Window window;
    Row* row;
    explicit Shown(Row* made, QSize size = QSize(320, 120)) : row(made)
    {
        row->setParent(&window);
        // Leaves 10 points at the left, right and top: the default window of 320 gives a row 300
        // wide. The height is what the row asks for at that width, so the window's height never
        // stretches it.
        ui::setFrame(row, QRectF(10, 10, size.width() - 20, ui::fittingSize(row, size.width() - 20).height()));
        ui::test::showWindow(&window, size);
    }
};

// Puts the three slider callbacks into one list, so a test can check their order along with the
// values. The callbacks capture this: the log has to stay where it is while the row can still call
// them.
struct SliderLog {
    QStringList events;
    void wire(PanelSliderRow* row)
    {
        row->onBegin = [this] { events << "begin"; };
        // Two decimals make the entries plain text to compare and hide the small error of going
        // from value to pixel and back.
        row->onChange = [this](double v) { events << QString::number(v, 'f', 2); };
        row->onEnd = [this] { events << "end"; };
    }
};

TEST(PanelSliderRow, SpeedDragSnapsToOneWithOneHapticPerEntry)
{
    auto haptics = std::make_shared<RecordingHaptics>();
    Shown<PanelSliderRow> shown(new PanelSliderRow(QStringLiteral("Playback speed"),
                                                   SliderScale::speed(multiplierText, {1}), 0.5,
                                                   recordingTheme(haptics)));
    PanelSliderRow* row = shown.row;
    SliderLog log;
    log.wire(row);
    const SliderScale scale = row->scale();
    // Lets the steps be written as speeds. The scale is not linear: 0.5 sits at a quarter of the
    // track and 1 at its middle.
    auto xFor = [&](double value) { return row->thumbCenter(scale.position(value)).x(); };
    const double y = row->thumbCenter(0).y();
    struct Step {
        double to;
        QString reported;
        int detentHaptics;
    };
    // Into the detent, within it, out of it, and back in.
    const std::vector<Step> steps = {{1.05, "1.00", 1}, {1.07, "1.00", 1}, {1.2, "1.20", 1}, {0.97, "1.00", 2}};
    ui::test::press(row, QPointF(xFor(0.5), y));
    for (const Step& step : steps) {
        ui::test::move(row, QPointF(xFor(step.to), y));
        // Looks at the last event only, so a step also passes if the row stays silent because the
        // snapped value has not changed, as between 1.05 and 1.07.
        EXPECT_EQ(log.events.back().left(4), step.reported.left(4)) << step.to;
        EXPECT_EQ(haptics->count(VideoFeel::detent), step.detentHaptics) << step.to;
        EXPECT_EQ(row->valueLabel()->text(), multiplierText(log.events.back().toDouble())) << step.to;
        EXPECT_EQ(row->accessibilityValue(), row->valueLabel()->text());
    }
    // Releases where the last move ended, so that the release brings no new position of its own.
    ui::test::release(row, QPointF(xFor(0.97), y));
    EXPECT_EQ(log.events.front(), "begin");
    EXPECT_EQ(log.events.back(), "end");
    // The whole drag is one change: four moves, yet a single begin.
    EXPECT_EQ(log.events.count("begin"), 1);
}

TEST(PanelSliderRow, MaximumPushesTheThumbBackAndAnAdjustmentIsOneCompleteChange)
{
    Shown<PanelSliderRow> shown(new PanelSliderRow(
        QStringLiteral("Overlap"), SliderScale::linear(0, 4, [](double v) { return QString::number(v, 'f', 2); }, {0}),
        0, plainTheme()));
    PanelSliderRow* row = shown.row;
    // The scale still runs to 4, so the track is longer than the part the thumb may use.
    row->maximumValue = 2.5;
    SliderLog log;
    log.wire(row);
    const double y = row->thumbCenter(0).y();
    ui::test::press(row, row->thumbCenter(0));
    // 0.9 of the track stands for 3.6, which is above the limit, so 2.50 is reported.
    ui::test::move(row, QPointF(row->thumbCenter(0.9).x(), y));
    EXPECT_EQ(log.events.back(), "2.50");
    // The thumb itself goes back to 0.625 and does not stay under the pointer at 0.9.
    EXPECT_FLOAT_EQ(row->position(), float(2.5 / 4));
    // Below the limit it moves freely again.
    ui::test::move(row, QPointF(row->thumbCenter(0.25).x(), y));
    EXPECT_EQ(log.events.back(), "1.00");
    ui::test::release(row, QPointF(row->thumbCenter(0.25).x(), y));

    // An assistive increment: begin, change, end within the one event.
    log.events.clear();
    // The step is a tenth of the track, here 0.4, and it starts from the 1.00 the drag left
    // behind.
    row->accessibilityIncrement();
    EXPECT_EQ(log.events, (QStringList{"begin", "1.40", "end"}));
    // Showing a value from elsewhere reports nothing, even above the limit.
    log.events.clear();
    // The limit holds for input alone: a value set by the owner is shown as it is, 3.70 with a
    // limit of 2.5.
    row->setValue(3.7);
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_EQ(row->valueLabel()->text(), "3.70");
}

// Focused, it answers the keys of a slider: a tenth of the track per arrow, a quarter per
// page, its ends on Home and End; each a complete change, none past an end.
TEST(PanelSliderRow, KeysMoveItAsAnAdjustmentDoes)
{
    Shown<PanelSliderRow> shown(new PanelSliderRow(
        QStringLiteral("Size"), SliderScale::linear(0, 1, [](double v) { return QString::number(v, 'f', 2); }, {}),
        0.5, plainTheme()));
    PanelSliderRow* row = shown.row;
    // Qt::TabFocus means that Tab reaches the row but a click does not give it the focus.
    EXPECT_EQ(row->focusPolicy(), Qt::TabFocus);
    SliderLog log;
    log.wire(row);
    // The order matters, since each press starts where the one before it ended: 0.5, 0.6, 0.7,
    // 0.6, 0.5, 0.75, 1, then Up finds no room, Home goes to 0 and PageDown finds no room. A key
    // without effect must not even send begin and end.
    const struct {
        int key;
        QStringList reported;
    } presses[] = {
        {Qt::Key_Right, {"begin", "0.60", "end"}}, {Qt::Key_Up, {"begin", "0.70", "end"}},
        {Qt::Key_Down, {"begin", "0.60", "end"}},  {Qt::Key_Left, {"begin", "0.50", "end"}},
        {Qt::Key_PageUp, {"begin", "0.75", "end"}}, {Qt::Key_End, {"begin", "1.00", "end"}},
        {Qt::Key_Up, {}},                           {Qt::Key_Home, {"begin", "0.00", "end"}},
        {Qt::Key_PageDown, {}},
    };
    for (const auto& press : presses) {
        log.events.clear();
        ui::test::keyClick(row, press.key);
        EXPECT_EQ(log.events, press.reported) << std::hex << press.key;
    }
}

TEST(PanelSliderRow, APressOnTheThumbThatDoesNotMoveReportsNoChange)
{
    Shown<PanelSliderRow> shown(new PanelSliderRow(QStringLiteral("Loudness"),
                                                   SliderScale::linear(0, 2, percentText, {1}), 1, plainTheme()));
    SliderLog log;
    log.wire(shown.row);
    // The value 1 on a scale from 0 to 2 puts the thumb at 0.5, right under the tap. Begin and end
    // still come as a pair, so an owner must not take them as proof that the value changed.
    ui::test::tap(shown.row, shown.row->thumbCenter(0.5));
    EXPECT_EQ(log.events, (QStringList{"begin", "end"}));
}

TEST(SliderScale, SpeedDoublesEveryQuarterAndLinearCopesWithAZeroSpan)
{
    const SliderScale speed = SliderScale::speed(multiplierText, {});
    // Each quarter of the track doubles the speed, so value = 0.25 × 16^position; 0.75 gives 0.25
    // × 8 = 2. Both directions are checked, because a drag needs position to value and setting a
    // value needs the inverse.
    const std::vector<std::pair<double, double>> table = {{0, 0.25}, {0.25, 0.5}, {0.5, 1}, {0.75, 2}, {1, 4}};
    for (auto [position, value] : table) {
        EXPECT_NEAR(speed.value(position), value, 1e-12) << position;
        EXPECT_NEAR(speed.position(value), position, 1e-12) << value;
    }
    // A speed below the slowest one, 0.25, is held at the start of the track instead of getting a
    // negative position.
    EXPECT_DOUBLE_EQ(speed.position(0.1), 0);
    // With equal ends the usual division by the span would be a division by zero; the position is
    // 0 whatever the value.
    EXPECT_DOUBLE_EQ(SliderScale::linear(1, 1, percentText, {}).position(5), 0);
}

TEST(HitTargetButton, GrowsToFortyFourPointsAroundItsCentre)
{
    struct Case {
        QSizeF size;
        QPointF point;
        bool inside;
    };
    // The target grows only along a side shorter than 44, by half of what is missing at each end.
    // A 24-point side gains 10, so it reaches from -10 to 34. In the 60×30 button the width gains
    // nothing, which is why -1 misses, and the height gains 7, reaching from -7 to 37.
    const std::vector<Case> cases = {
        {{24, 24}, {-10, 12}, true},  {{24, 24}, {-11, 12}, false}, {{24, 24}, {12, 34}, true},
        {{24, 24}, {12, 35}, false},  {{60, 30}, {-1, 15}, false},  {{60, 30}, {30, -7}, true},
        {{60, 30}, {30, -8}, false},  {{60, 30}, {30, 37}, true},
    };
    for (const Case& c : cases) {
        ui::Window window;
        auto* button = new HitTargetButton(&window);
        ui::setFrame(button, QRectF(QPointF(100, 100), c.size));
        ui::test::showWindow(&window, QSize(300, 300));
        int taps = 0;
        button->addAction(ui::ControlEvent::primaryActionTriggered, [&] { ++taps; });
        // The tap goes to the window and not to the button, since the question is whether a point
        // outside the button's frame still finds it.
        ui::test::tap(&window, QPointF(100, 100) + c.point);
        EXPECT_EQ(taps, c.inside ? 1 : 0) << c.size.width() << "x" << c.size.height() << " at " << c.point.x() << ","
                                          << c.point.y();
    }
}

TEST(PanelTextRow, PastesKeepFiveHundredCharactersWithAFamilyCountingAsOne)
{
    // One visible character made of four emoji and three joiners, 11 QChars in all. A limit
    // counted in QChars could cut it in the middle.
    const QString family = QString::fromUtf8("👨‍👩‍👧‍👦");
    struct Case {
        const char* what;
        QString pasted;
        QString kept;
    };
    // In the second case 499 letters and one family make 500 characters, though 510 QChars, and
    // the second family is dropped whole. The third shows that a one-line row keeps a pasted line
    // break, although the Return key cannot type one there.
    const std::vector<Case> cases = {
        {"600 letters", QString(600, 'a'), QString(500, 'a')},
        {"families", QString(499, 'b') + family + family, QString(499, 'b') + family},
        {"line breaks in one line", QStringLiteral("one\ntwo"), QStringLiteral("one\ntwo")},
    };
    for (const Case& c : cases) {
        QStringList changes;
        Shown<PanelTextRow> shown(
            new PanelTextRow(QString(), QStringLiteral("Find"), QStringLiteral("Find"), false, plainTheme()));
        shown.row->onChange = [&](const QString& text) { changes << text; };
        EXPECT_TRUE(shown.row->placeholder()->isVisibleTo(shown.row));
        QApplication::clipboard()->setText(c.pasted);
        shown.row->textView()->setFocus();
        shown.row->textView()->paste();
        EXPECT_EQ(shown.row->text(), c.kept) << c.what;
        // An ASSERT, because back() on an empty list is not allowed.
        ASSERT_FALSE(changes.isEmpty()) << c.what;
        // Only the last report has to match, so the row may report text on the way to the trimmed
        // result.
        EXPECT_EQ(changes.back(), c.kept) << c.what;
        EXPECT_FALSE(shown.row->placeholder()->isVisibleTo(shown.row)) << c.what;
    }
}

TEST(PanelTextRow, ReturnEndsAOneLineRowAndBreaksAMultiLineOne)
{
    for (bool multiline : {false, true}) {
        int ends = 0;
        Shown<PanelTextRow> shown(
            new PanelTextRow(QStringLiteral("Hi"), QStringLiteral("Text"), QStringLiteral("Your text"), multiline,
                             plainTheme()));
        shown.row->onEnd = [&] { ++ends; };
        shown.row->textView()->setFocus();
        // Places the cursor behind "Hi", so that a line break shows up at the end of the text.
        shown.row->textView()->moveCursor(QTextCursor::End);
        ui::test::keyClick(shown.row->textView(), Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_EQ(shown.row->text(), multiline ? QStringLiteral("Hi\n") : QStringLiteral("Hi")) << multiline;
        EXPECT_EQ(ends, multiline ? 0 : 1) << multiline;
    }
}

// Tab and Shift+Tab leave a text row for the control beside it and type nothing into it,
// one line or several: a tab typed into an overlay's text widened its box for nothing,
// and the keys could not leave the field.
TEST(PanelTextRow, TabGoesToTheNextControlAndTypesNothing)
{
    for (bool multiline : {false, true}) {
        SCOPED_TRACE(multiline ? "several lines" : "one line");
        ui::Window window;
        auto* row = new PanelTextRow(QStringLiteral("Hi"), QStringLiteral("Text"), QStringLiteral("Your text"), multiline,
                                     plainTheme());
        row->setParent(&window);
        ui::setFrame(row, QRectF(10, 10, 300, ui::fittingSize(row, 300).height()));
        // Made after the row joined the window, so it comes next in Qt's default tab order.
        auto* after = new ui::Button(QStringLiteral("Classic"), &window);
        ui::setFrame(after, QRectF(10, 110, 120, 44));
        ui::test::showWindow(&window, QSize(320, 200));
        window.activateWindow();
        // Activation is asynchronous, and Qt gives keyboard focus only within the active window.
        // Without the wait the focus checks below could run too early.
        ASSERT_TRUE(ui::test::runUntil([&] { return QApplication::activeWindow() == &window; }));
        row->textView()->setFocus(Qt::TabFocusReason);
        row->textView()->moveCursor(QTextCursor::End);

        // Typed at the window, so the key goes the way of a real one, and carries the text "\t"
        // that a field would insert if it took the key.
        ui::test::typeKey(&window, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        EXPECT_EQ(row->text().toStdString(), "Hi");
        EXPECT_EQ(window.focusWidget(), after) << "the keys stayed in the field";
        // Qt delivers Shift+Tab as its own key, Key_Backtab, with Shift still held.
        ui::test::typeKey(&window, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(window.focusWidget(), row->textView());
        EXPECT_EQ(row->text().toStdString(), "Hi");
    }
}

// The pictures the export draws from the platform's symbols are there: the finished
// card's Show in folder and the dialog's Save to row showed their folder as nothing.
TEST(ExportedView, ShowInFolderCarriesItsFolder)
{
    ExportedView view(plainTheme());
    // This view is never shown in a window, so the test has its subviews built by hand before it
    // asks for the button.
    view.setUpViews();
    EXPECT_FALSE(view.showButton()->configuration().image.isNull());
    EXPECT_FALSE(ui::systemSymbolImage(QStringLiteral("folder"), 15).isNull()) << "Save to's folder";
}

TEST(PanelSwatchesRow, MatchesHexTextInAnyCaseAndReportsThePalettesText)
{
    struct Case {
        QString chosen;
        std::optional<int> marked;
    };
    const std::vector<Case> cases = {{"#ffd60a", 2}, {"#FFD60A", 2}, {"#0a84ff", 6}, {"#123456", std::nullopt}};
    for (const Case& c : cases) {
        auto haptics = std::make_shared<RecordingHaptics>();
        Shown<PanelSwatchesRow> shown(new PanelSwatchesRow(c.chosen, recordingTheme(haptics)), QSize(420, 80));
        for (std::size_t i = 0; i < shown.row->buttons().size(); ++i) {
            const bool selected = shown.row->buttons()[i]->accessibilityTraits().testFlag(ui::AccessibilityTrait::selected);
            // An empty optional equals no index, so for #123456 this demands that every swatch is
            // unmarked.
            EXPECT_EQ(selected, c.marked == int(i)) << c.chosen.toStdString() << " swatch " << i;
        }
    }
    Shown<PanelSwatchesRow> shown(new PanelSwatchesRow(QStringLiteral("#ffffff"), plainTheme()), QSize(420, 80));
    QString reported;
    shown.row->onSelect = [&](const QString& hex) { reported = hex; };
    HitTargetButton* yellow = shown.row->buttons()[2];
    ui::test::tap(yellow, QPointF(16, 16));
    // The row reports its palette's own spelling, in capitals, whatever the case of the text it
    // was given.
    EXPECT_EQ(reported, QStringLiteral("#FFD60A"));
    // This row moves the mark itself on a tap, unlike the detail choices row, which waits for its
    // owner.
    EXPECT_TRUE(yellow->accessibilityTraits().testFlag(ui::AccessibilityTrait::selected));
}

// The eight swatches show whole and take their taps at every width a panel gives them,
// the inspector's narrower than their eight 40-point places too.
TEST(PanelSwatchesRow, EverySwatchShowsWholeInANarrowRow)
{
    // The row is 20 narrower than the window: 420, 300 and 256. Eight places of 40 need 320, so
    // the last two widths are too tight for them, and 256 is exactly eight swatches of 32 with no
    // gap left.
    for (const int width : {440, 320, 276}) {
        SCOPED_TRACE("window " + std::to_string(width) + " wide");
        Shown<PanelSwatchesRow> shown(new PanelSwatchesRow(QStringLiteral("#ffffff"), plainTheme()), QSize(width, 80));
        QString reported;
        shown.row->onSelect = [&](const QString& hex) { reported = hex; };
        const QRect row = shown.row->rect();
        int lastRight = 0;
        for (HitTargetButton* swatch : shown.row->buttons()) {
            const QRect placed(swatch->mapTo(shown.row, QPoint(0, 0)), swatch->size());
            EXPECT_TRUE(row.contains(placed)) << swatch->accessibilityLabel().toStdString();
            EXPECT_EQ(placed.width(), 32);
            EXPECT_GE(placed.left(), lastRight);
            // QRect::right() is the last pixel inside, so one more is the first free one.
            // Neighbours may touch but not overlap.
            lastRight = placed.right() + 1;
        }
        HitTargetButton* purple = shown.row->buttons().back();
        // The tap is given in the row's coordinates and has to find the last swatch, the first to
        // be cut off if the row were laid out too wide.
        ui::test::tap(shown.row, QRectF(purple->mapTo(shown.row, QPoint(0, 0)), QSizeF(purple->size())).center());
        EXPECT_EQ(reported, QStringLiteral("#BF5AF2"));
    }
}

TEST(PanelChoiceRows, TapsPlayTheStepBeforeReportingAndMarksFollowTheOwner)
{
    auto haptics = std::make_shared<RecordingHaptics>();
    Shown<PanelDetailChoicesRow> shown(
        new PanelDetailChoicesRow({{"1080p", "1080×1920"}, {"4K", "2160×3840"}}, recordingTheme(haptics)),
        QSize(360, 100));
    std::vector<int> reported;
    shown.row->onSelect = [&](int i) {
        // Checked inside the callback, since afterwards the order could no longer be seen. On the
        // first tap nothing is reported yet and the count must already be 1.
        EXPECT_EQ(haptics->count(VideoFeel::step), int(reported.size()) + 1);
        reported.push_back(i);
    };
    shown.row->showSelection(0, {});
    ui::test::tap(shown.row->buttons()[1], QPointF(10, 10));
    EXPECT_EQ(reported, std::vector<int>{1});
    // The row leaves the mark to its owner.
    EXPECT_TRUE(shown.row->buttons()[0]->accessibilityTraits().testFlag(ui::AccessibilityTrait::selected));
    // A disabled choice takes no taps.
    shown.row->showSelection(0, {1});
    ui::test::tap(shown.row->buttons()[1], QPointF(10, 10));
    EXPECT_EQ(reported, std::vector<int>{1});
}

TEST(PanelChipsRow, TheMarkedChipIsCentredOnceWhenTheChipsOverflow)
{
    std::vector<QString> titles;
    for (int i = 0; i < 20; ++i)
        titles.push_back(QStringLiteral("Font %1").arg(i));
    Shown<PanelChipsRow> overflowing(new PanelChipsRow(titles, std::nullopt, plainTheme(), 19));
    ui::ScrollView* scroll = overflowing.row->scrollView();
    // The marked chip is the last of the 20, so it cannot reach the middle; the offset stops at
    // its maximum, content width minus visible width.
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x(), scroll->contentSize().width() - scroll->width());
    // Later marks do not scroll.
    overflowing.row->showSelection(0);
    // Forces one more layout pass, in which a row that centred its mark on every layout would jump
    // back to the first chip.
    overflowing.row->setNeedsLayout();
    overflowing.row->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(scroll->contentOffset().x(), scroll->contentSize().width() - scroll->width());

    Shown<PanelChipsRow> fitting(new PanelChipsRow({"A", "B"}, std::vector<QString>{"A", "Bold"}, plainTheme(), 1));
    EXPECT_DOUBLE_EQ(fitting.row->scrollView()->contentOffset().x(), 0);
    // Spoken names are listed only where the accessible label differs from the title: "A" is
    // called "A" and needs none, while "B" answers to both "B" and "Bold".
    EXPECT_TRUE(fitting.row->inputLabels(0).empty());
    EXPECT_EQ(fitting.row->inputLabels(1), (std::vector<QString>{"B", "Bold"}));
    EXPECT_EQ(fitting.row->buttons()[1]->accessibilityLabel(), QStringLiteral("Bold"));
    // Tapping the marked chip reports it again.
    std::vector<int> picked;
    fitting.row->onSelect = [&](int i) { picked.push_back(i); };
    ui::test::tap(fitting.row->buttons()[1], QPointF(5, 5));
    EXPECT_EQ(picked, std::vector<int>{1});
}

TEST(PanelTextRows, SectionsShoutOnScreenOnlyAndWarningsReadAsOneUnlessLinked)
{
    int muted = 0;
    Shown<PanelSectionRow> section(new PanelSectionRow(
        QStringLiteral("Sound"), PanelSectionRow::Action{QStringLiteral("Mute"), EditorIcon::mute, [&] { ++muted; }},
        plainTheme()));
    // The capitals are for the eye only; the accessibility label keeps the text as it was passed
    // in.
    EXPECT_EQ(section.row->titleLabel()->text(), QStringLiteral("SOUND"));
    EXPECT_EQ(section.row->titleLabel()->accessibilityLabel(), QStringLiteral("Sound"));
    EXPECT_EQ(section.row->titleLabel()->accessibilityTraits(), ui::AccessibilityTraits(ui::AccessibilityTrait::header));
    ui::test::tap(section.row->actionButton(), QPointF(4, 4));
    EXPECT_EQ(muted, 1);

    int found = 0;
    for (bool linked : {false, true}) {
        std::optional<PanelWarningRow::Link> link;
        if (linked)
            link = PanelWarningRow::Link{QStringLiteral("Find originals"), [&] { ++found; }};
        Shown<PanelWarningRow> warning(
            new PanelWarningRow(QStringLiteral("3 clips play from cloud copies."), link, plainTheme()));
        // A warning without a link is read as one element. With a link the row steps back, so that
        // its button can be reached by itself.
        EXPECT_EQ(warning.row->isAccessibilityElement(), !linked);
        EXPECT_EQ(warning.row->accessibilityLabel(), QStringLiteral("3 clips play from cloud copies."));
        EXPECT_EQ(warning.row->linkButton() != nullptr, linked);
        if (linked) {
            EXPECT_GT(ui::frame(warning.row->linkButton()).top(), ui::frame(warning.row->label()).bottom());
            ui::test::tap(warning.row->linkButton(), QPointF(4, 4));
        }
    }
    // Only the second pass has a link to tap, hence one call from two rows.
    EXPECT_EQ(found, 1);

    Shown<PanelButtonsRow> buttons(new PanelButtonsRow(
        {{QStringLiteral("A"), std::nullopt, PanelButtonsRow::Style::primary, nullptr},
         {QStringLiteral("B"), EditorIcon::audio, PanelButtonsRow::Style::secondary, nullptr},
         {QStringLiteral("C"), std::nullopt, PanelButtonsRow::Style::destructive, nullptr}},
        plainTheme()));
    const auto& list = buttons.row->buttons();
    EXPECT_EQ(list[0]->width(), list[2]->width());
    // Three equal buttons and two gaps of 10 in a row 300 wide would be 93.33 each. Whole pixels
    // cannot give that, so the gap may be off by one.
    EXPECT_NEAR(ui::frame(list[1]).left() - ui::frame(list[0]).right(), 10, 1);
    EXPECT_TRUE(list[0]->configuration().image.isNull());
    EXPECT_FALSE(list[1]->configuration().image.isNull());
}

TEST(PanelValueRow, OnlyARowThatOpensTakesTouchesAndDims)
{
    for (bool opens : {false, true}) {
        auto* row = new PanelValueRow(QStringLiteral("Frame rate"), plainTheme());
        // Comes before Shown, which measures the row as it is and would otherwise size it without
        // its views.
        row->setUpViews(opens);
        Shown<PanelValueRow> shown(row);
        int taps = 0;
        row->addAction(ui::ControlEvent::primaryActionTriggered, [&] { ++taps; });
        // Press and release are sent apart because the dimming can only be seen while the row is
        // held.
        ui::test::press(row, QPointF(20, 20));
        EXPECT_DOUBLE_EQ(row->alpha(), opens ? 0.6 : 1.0) << opens;
        ui::test::release(row, QPointF(20, 20));
        EXPECT_EQ(taps, opens ? 1 : 0) << opens;
        EXPECT_EQ(row->accessibilityTraits(),
                  opens ? ui::AccessibilityTraits(ui::AccessibilityTrait::button)
                        : ui::AccessibilityTraits(ui::AccessibilityTrait::staticText));
    }
}

} // namespace
} // namespace YDVideoEditor::test
