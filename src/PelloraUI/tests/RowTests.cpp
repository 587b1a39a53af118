/*
 * Checks the row value, the content view that lays it out, the row view that adds touch and
 * accessibility, and the script card. Most tests build a PelloraRow, apply it to a view and read
 * back geometry, colours, traits or the effects of simulated taps. The same view is often given
 * several rows in turn, because views keep and reuse their parts and must not carry state over
 * from the previous row. Tests that change the system's text size set it back to large before they
 * end.
 */
#include "PelloraUI/cells/PelloraScriptCard.h"
#include "PelloraUI/controls/PelloraProgressBar.h"
#include "PelloraUI/lists/PelloraRowView.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QContextMenuEvent>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>

namespace row_tests {
namespace {

using namespace PelloraUI;
using T = PelloraRow::Trailing;
using TK = PelloraRow::Trailing::Kind;

struct RowFixture : ::testing::Test {
    std::shared_ptr<YDDesignSystem::ThemeProvider> provider = PelloraPalette::provider(YDDesignSystem::AppTheme::light);
    // Built from provider, so it has to be declared after it: members are initialised in the order
    // of their declaration.
    ComponentTheme theme{provider};
    // Asks the provider at each call, so a test that switches the theme gets the colours of the
    // theme in force at that moment.
    ColorTokens colors() const { return provider->colors(); }
};

// Leaves every field but the title, trailing part and action at its default. Tests then set the
// one or two fields they are about.
PelloraRow titled(const QString& title, T trailing = T::of(TK::none), std::function<void()> action = {})
{
    return PelloraRow::titleTrailing(title, std::move(trailing), std::move(action));
}

// MARK: The row value

TEST(PelloraRowTest, SpokenValueJoinsSubtitleStatusAndTrailingText)
{
    // One row of the table: the texts to put into a PelloraRow and the value it should speak. An
    // absent optional adds neither text nor comma, while a present empty string still counts as a
    // text, so "" and "x" give ", x".
    struct Case {
        std::optional<QString> subtitle;
        std::optional<QString> status;
        T trailing;
        QString expected;
    };
    const auto none = T::of(TK::none);
    const std::vector<Case> cases{
        {"Today", "Synced", T::makeValue("3 clips"), "Today, Synced, 3 clips"},
        {std::nullopt, std::nullopt, none, ""},
        {std::nullopt, std::nullopt, T::makeMenu("Newest", {}), "Newest"},
        {std::nullopt, std::nullopt, T::makeValueAndSymbolButton("AB12", PelloraSymbol::copy, "Copy", {}), "AB12"},
        {std::nullopt, "Waiting", T::makeStruckAmount("$4"), "Waiting, $4"},
        // Controls, chevrons and marks have no text of their own.
        {"Sub", "Stat", T::makeToggle(true, {}), "Sub, Stat"},
        {"Sub", "Stat", T::makeSelection(true), "Sub, Stat"},
        {"Sub", "Stat", T::makeStepper({"3", "three", {}, {}}), "Sub, Stat"},
        {"Sub", "Stat", T::makeButton({"Go", {}}), "Sub, Stat"},
        {"Sub", std::nullopt, T::of(TK::chevron), "Sub"},
        // Present texts join as they are, empty ones included.
        {"", std::nullopt, T::makeValue("x"), ", x"},
    };
    for (const Case& c : cases) {
        PelloraRow row = titled("Title", c.trailing);
        row.subtitle = c.subtitle;
        // The tone is the same for each case because only the status text is expected in the
        // spoken value.
        if (c.status)
            row.status = PelloraRow::Status{*c.status, PelloraStatusTone::waiting};
        EXPECT_EQ(row.spokenValue(), c.expected) << c.expected.toStdString();
        EXPECT_EQ(row.spokenLabel(), QStringLiteral("Title"));
    }
}

TEST(PelloraRowTest, ChipActionRowsOfferOneCustomActionOthersNone)
{
    bool ran = false;
    // The closure captures ran by reference, so running the handler shows that the custom action
    // is wired to the chip's own action. The handler also returns true to report that it was
    // handled.
    const PelloraRow chip = titled("Plan", T::makeChipAction({"Upgrade", [&] { ran = true; }}));
    const auto actions = chip.customActions();
    ASSERT_TRUE(actions.has_value());
    ASSERT_EQ(actions->size(), 1u);
    EXPECT_EQ(actions->front().name, QStringLiteral("Upgrade"));
    EXPECT_TRUE(actions->front().handler());
    EXPECT_TRUE(ran);
    for (const T& other : {T::makeButton({"Go", {}}), T::makeChip("Here now"), T::of(TK::none)})
        EXPECT_FALSE(titled("x", other).customActions().has_value());

    // Same text with another tone must compare unequal, or a change of tone alone could pass for
    // an unchanged status.
    EXPECT_NE((PelloraRow::Status{"Live", PelloraStatusTone::positive}),
              (PelloraRow::Status{"Live", PelloraStatusTone::accent}));

    // The defaults other tests build on: optional parts absent, no leading picture, the switch
    // enabled and the title in body style.
    const PelloraRow plain = titled("Plain");
    EXPECT_FALSE(plain.subtitle || plain.status || plain.progress || plain.action);
    EXPECT_EQ(plain.leading.kind, PelloraRow::Leading::Kind::none);
    EXPECT_TRUE(plain.isToggleEnabled);
    EXPECT_EQ(plain.titleStyle, PelloraType::Style::body);
}

// MARK: Content view

TEST_F(RowFixture, ContentIndentsByDepthAndSizesItsLeadingPoster)
{
    PelloraRowContentView content(theme);
    // The inset is 16 points plus 24 for each level, up to level 4: depth 2 gives 16 + 48 = 64,
    // depth 4 gives 16 + 96 = 112, and depths 7 and 9 stay at 112 so that deep folders keep room
    // for their title.
    for (const auto& [depth, inset] : std::vector<std::pair<int, double>>{{0, 16}, {2, 64}, {4, 112}, {7, 112}, {9, 112}}) {
        PelloraRow row = titled("Folder");
        row.depth = depth;
        content.apply(row);
        EXPECT_EQ(content.rowLeadingInset(), inset) << depth;
    }
    PelloraRow poster = titled("Trip");
    poster.leading = PelloraRow::Leading::makePoster(QImage(), 3, PelloraRow::PosterSize::large);
    content.apply(poster);
    content.resize(343, 60);
    content.layoutIfNeeded();
    EXPECT_EQ(content.visibleLeadingView(), content.leadingPoster());
    EXPECT_EQ(content.leadingPoster()->size(), QSize(46, 46));
    // The poster's side follows the size in the row, 46 points for large and 40 for small, also
    // when a view that already has a poster is given the new row.
    poster.leading.size = PelloraRow::PosterSize::small;
    content.apply(poster);
    content.layoutIfNeeded();
    EXPECT_EQ(content.leadingPoster()->size(), QSize(40, 40));
    // The poster made earlier may still exist, but a row without a leading part must report none
    // as visible.
    content.apply(titled("Nothing before"));
    EXPECT_EQ(content.visibleLeadingView(), nullptr);
}

TEST_F(RowFixture, ContentSpacesItsTextColumnAndSpeaksClampedProgress)
{
    PelloraRowContentView content(theme);
    PelloraRow row = titled("Upload");
    row.status = PelloraRow::Status{"Waiting", PelloraStatusTone::waiting};
    content.apply(row);
    // The gap after the title depends on what follows it: 4 points before a status line, 2 before
    // a subtitle.
    EXPECT_EQ(content.spacingAfterTitleLine(), 4);
    row.subtitle = QStringLiteral("2 clips");
    content.apply(row);
    EXPECT_EQ(content.spacingAfterTitleLine(), 2);
    content.resize(343, 100);
    content.layoutIfNeeded();
    // 6 points between the subtitle and the status line.
    const QRect subtitle = content.subtitleLabel()->geometry();
    // Top plus height is used because QRect::bottom() is one less than the edge. One point of
    // tolerance allows for rounding to whole coordinates.
    EXPECT_NEAR(content.statusPill()->geometry().top() - (subtitle.top() + subtitle.height()), 6, 1);

    // Values outside 0 to 1 are clamped before they are spoken: 1.7 reads as 100 percent and -0.2
    // as zero, while 0.42 passes through.
    for (const auto& [progress, spoken] : std::vector<std::pair<double, double>>{{1.7, 1}, {-0.2, 0}, {0.42, 0.42}}) {
        row.progress = progress;
        content.apply(row);
        EXPECT_FALSE(content.progressBar()->isHidden());
        EXPECT_EQ(content.progressBar()->accessibilityValue(), percentText(spoken));
    }
    // An absent progress hides the bar, which differs from a progress of zero, where the bar stays
    // visible.
    row.progress.reset();
    content.apply(row);
    EXPECT_TRUE(content.progressBar()->isHidden());
}

TEST_F(RowFixture, ContentReusesItsControlsAndKeepsAnUnchangedTrailingRow)
{
    PelloraRowContentView content(theme);
    int tapped = 0;
    const PelloraRow button = titled("Clip", T::makeButton({"Retry", [&] { ++tapped; }}));
    content.apply(button);
    PelloraButton* made = content.button();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->title(), QStringLiteral("Retry"));
    // Switching to a value hides the button and keeps the object. Going back to the button row
    // must show that same object, which the pointer comparison below proves.
    content.apply(titled("Clip", T::makeValue("3")));
    EXPECT_TRUE(made->isHidden());
    content.apply(button);
    EXPECT_EQ(content.button(), made);
    EXPECT_FALSE(made->isHidden());

    // Counts how often the trailing side was rebuilt. Applying the same row twice in succession
    // must leave the count as it was.
    const int rebuilds = content.trailingRebuilds();
    content.apply(button);
    EXPECT_EQ(content.trailingRebuilds(), rebuilds);

    // Trailing none: the text column reaches the trailing inset.
    content.apply(titled("Alone"));
    content.resize(343, 50);
    EXPECT_TRUE(content.trailingViews().empty());
    // With nothing at the trailing side, only the 16-point inset is kept free: 343 - 16 = 327.
    EXPECT_EQ(content.textColumnFrame().right(), 343 - 16);
}

// A row view holds only what its rows showed; the parts made later sit among the children
// (painting and accessibility order) where they would have been made from the start.
TEST_F(RowFixture, PartsAreMadeOnFirstUseInTheirPlaces)
{
    // Takes the row by value, so the caller's row stays without subtitle and status and can be
    // used again in the same case.
    auto withSubtitleAndStatus = [](PelloraRow row) {
        row.subtitle = QStringLiteral("Today");
        row.status = PelloraRow::Status{QStringLiteral("Ready"), PelloraStatusTone::positive};
        return row;
    };
    PelloraRow marked = titled("Earned", T::makeAmount("+$10"));
    marked.leading = PelloraRow::Leading::makeMark(PelloraSymbol::add);
    PelloraRow poster = titled("Trip", T::makeToggle(true, {}));
    poster.leading = PelloraRow::Leading::makePoster(QImage(), 2, PelloraRow::PosterSize::small);
    PelloraRow progress = titled("Upload", T::makeSelection(true));
    progress.progress = 0.5;
    PelloraRow symbol = titled("Folder", T::of(TK::chevron));
    symbol.leading = PelloraRow::Leading::makeSymbol(PelloraSymbol::folder);
    struct Case {
        const char* name;
        std::vector<PelloraRow> rows;
        // Counts parts made over all the rows, not parts visible now. A title alone gives 1; a
        // mark, a title and a value give 3; a pill and a subtitle bring it to 5. Hiding the pill
        // and showing it again stays at 5 because it is reused.
        int madeAfterLast; // the direct children once the rows were applied in turn
    };
    const std::vector<Case> cases{
        {"a title alone", {titled("Alone")}, 1},
        {"a mark, a value", {marked}, 3},
        {"then a pill and a subtitle", {marked, withSubtitleAndStatus(marked)}, 5},
        {"the pill shown, hidden, shown", {withSubtitleAndStatus(marked), marked, withSubtitleAndStatus(marked)}, 5},
        {"controls before passive parts", {titled("Go", T::makeButton({"Go", {}})), poster, progress, symbol}, 8},
        {"the reverse", {symbol, progress, poster, titled("Go", T::makeButton({"Go", {}}))}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new view for each case, so the count starts from nothing and does not include parts of
        // the previous case.
        PelloraRowContentView content(theme);
        for (const PelloraRow& row : c.rows)
            content.apply(row);
        // Has to be read before the accessors below are called, since asking for a missing part
        // creates it and would raise the count. Children of the parts are left out.
        EXPECT_EQ(content.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(), c.madeAfterLast);

        // Asking for every part makes the rest; the parts then stand in the order of a
        // view that made them all at once, before the controls made on first use.
        const std::vector<QWidget*> parts{content.leadingSymbol(), content.leadingPoster(), content.leadingOverlay(),
                                          content.leadingMark(),   content.titleLabel(),    content.subtitleLabel(),
                                          content.statusPill(),    content.progressBar(),   content.valueLabel(),
                                          content.selectionMark(), content.toggle()};
        std::vector<QWidget*> inOrder;
        bool controlSeen = false;
        // Walks the children in their stacking order. QObject children need not be widgets, hence
        // the cast and the skip.
        for (QObject* child : content.children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (!widget)
                continue;
            if (std::find(parts.begin(), parts.end(), widget) != parts.end()) {
                EXPECT_FALSE(controlSeen) << "a part after a control made on first use";
                inOrder.push_back(widget);
            } else if (widget == content.button()) {
                controlSeen = true;
            }
        }
        // Comparing whole vectors checks the order and also that each part is a direct child and
        // appears once.
        EXPECT_EQ(inOrder, parts);
        // What the last row shows still shows; the parts made for asking stay hidden.
        const PelloraRow& last = c.rows.back();
        // Reading a part through its accessor must not show it, so visibility is compared with
        // what the last row carries rather than with what now exists.
        EXPECT_EQ(content.subtitleLabel()->isHidden(), !last.subtitle.has_value());
        EXPECT_EQ(content.statusPill()->isHidden(), !last.status.has_value());
        EXPECT_EQ(content.toggle()->isHidden(), last.trailing.kind != TK::toggle);
    }
}

TEST_F(RowFixture, SymbolButtonValuesAreSpelledOutUntilAPlainValueFollows)
{
    PelloraRowContentView content(theme);
    content.apply(titled("Code", T::makeValueAndSymbolButton("AB1", PelloraSymbol::copy, "Copy code", {})));
    // A code next to a symbol button is spoken character by character, "AB1" as "A B 1". The plain
    // value that follows uses the same label, so the spelled-out text has to be replaced there or
    // it would stick.
    EXPECT_EQ(content.valueLabel()->accessibilityLabel(), QStringLiteral("A B 1"));
    EXPECT_EQ(content.symbolButton()->accessibilityLabel(), QStringLiteral("Copy code"));
    content.apply(titled("Code", T::makeValue("AB1")));
    EXPECT_EQ(content.valueLabel()->accessibilityLabel(), QStringLiteral("AB1"));
}

TEST_F(RowFixture, ContentRescalesItsImagesWithTheTextSize)
{
    PelloraRowContentView content(theme);
    PelloraRow row = titled("Trips", T::of(TK::chevron));
    row.leading = PelloraRow::Leading::makeSymbol(PelloraSymbol::folder);
    content.apply(row);
    const double symbol = content.leadingSymbol()->pointSize();
    // The row is not applied again: the view has to react to the settings change by itself.
    // Returning to large must restore the exact first size, so scaling starts from the base size
    // and does not build up.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::accessibilityLarge; });
    EXPECT_GT(content.leadingSymbol()->pointSize(), symbol);
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::large; });
    EXPECT_EQ(content.leadingSymbol()->pointSize(), symbol);
}

// Home's Continue editing row at the largest text size in the smallest window: its Open in
// Editor button goes under the texts, narrowed to the row, and wraps its title.
TEST_F(RowFixture, AButtonNarrowedUnderTheTextsIsAsTallAsItsWrappedTitle)
{
    PelloraRowContentView content(theme);
    PelloraRow row = titled("Video · Jan 4 (2)", T::makeButton({"Open in Editor", {}}));
    row.subtitle = QStringLiteral("2:03 · 13 min ago");
    row.leading = PelloraRow::Leading::makePoster(QImage(), 3, PelloraRow::PosterSize::large);
    // Set before the row is applied, so the button is made and measured at the largest text size
    // from the start.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::accessibilityExtraExtraExtraLarge; });
    content.apply(row);
    for (const double width : {700.0, 380.0, 300.0}) {
        SCOPED_TRACE(width);
        // The width is fixed and the height left open with -1. Rounding up below keeps a
        // fractional height from cutting off the last part of a point.
        const double height = content.sizeThatFits(QSizeF(width, -1)).height();
        content.resize(int(width), int(std::ceil(height)));
        // Marks the layout as stale so that each width is laid out anew before the button is
        // measured.
        content.setNeedsLayout();
        content.layoutIfNeeded();
        const PelloraButton* button = content.button();
        ASSERT_NE(button, nullptr);
        // Measures the button again at the width it was really given. A height kept from a wider,
        // unwrapped layout would be too small here.
        EXPECT_GE(button->height(), int(button->sizeThatFits(QSizeF(button->width(), -1)).height()))
            << "the title needs " << button->sizeThatFits(QSizeF(button->width(), -1)).height() << " points at "
            << button->width() << " wide";
        EXPECT_LE(button->geometry().bottom(), content.height()) << "the row holds its button";
        EXPECT_LE(button->geometry().right(), int(width));
    }
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::large; });
}

TEST_F(RowFixture, RowPostersLoadOffTheMainThread)
{
    PelloraRowContentView content(theme);
    PelloraRow row = titled("Trip");
    row.leading = PelloraRow::Leading::makePoster(QImage(), 2, PelloraRow::PosterSize::small);
    // Stands in for a slow load: the row carries a null image and this function, which builds a
    // plain green picture when it is called.
    row.leading.loadImage = [] {
        QImage picture(4, 4, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::green);
        return picture;
    };
    content.apply(row);
    // Right after apply the picture must not be there yet. The result arrives later, so the test
    // lets events run until the poster no longer reports loading and then reads a pixel.
    EXPECT_TRUE(content.leadingPoster()->image().isNull());
    ui::test::runUntil([&] { return !content.leadingPoster()->isLoading(); });
    EXPECT_EQ(content.leadingPoster()->image().pixelColor(0, 0), QColor(Qt::green));
}

// MARK: Row view

TEST_F(RowFixture, ActionRowsReadAsButtonsPressFaintAndRunOncePerTap)
{
    PelloraRowView view(theme);
    int ran = 0;
    // A row with an action gets the button trait. The faint fill appears on press and goes on
    // release, and the action runs once for the pair.
    view.apply(titled("Account", T::of(TK::chevron), [&] { ++ran; }));
    ui::test::showWindow(&view, QSize(343, 52));
    EXPECT_TRUE(view.accessibilityTraits().testFlag(ui::AccessibilityTrait::button));
    ui::test::press(&view, QPointF(100, 26));
    EXPECT_EQ(view.backgroundColor(), colors().fillFaint);
    ui::test::release(&view, QPointF(100, 26));
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(view.backgroundColor(), ui::Color::clear());

    // Without an action or menu: no trait, no pressed colour, nothing runs.
    view.apply(titled("Version", T::makeValue("2.4")));
    // The same view now shows a row without an action, so the trait and the press response of the
    // row before must be gone. The counter stays at 1.
    EXPECT_EQ(view.accessibilityTraits(), ui::AccessibilityTraits());
    ui::test::press(&view, QPointF(100, 26));
    EXPECT_EQ(view.backgroundColor(), ui::Color::clear());
    ui::test::release(&view, QPointF(100, 26));
    EXPECT_EQ(ran, 1);
}

TEST_F(RowFixture, ToggleRowsFlipFromAnywhereAndSpeakForTheirSwitch)
{
    PelloraRowView view(theme);
    std::vector<bool> changes;
    PelloraRow row = titled("Captions", T::makeToggle(false, [&](bool on) { changes.push_back(on); }));
    row.subtitle = QStringLiteral("On every export");
    view.apply(row);
    ui::test::showWindow(&view, QSize(343, 60));
    // The row speaks for its switch: the row is the accessibility element, the switch is not, or
    // the same setting would be found twice. The label joins title and subtitle, and the value is
    // "0" or "1".
    EXPECT_TRUE(view.isAccessibilityElement());
    EXPECT_FALSE(view.content()->toggle()->isAccessibilityElement());
    EXPECT_EQ(view.accessibilityLabel(), QStringLiteral("Captions, On every export"));
    EXPECT_EQ(view.accessibilityValue(), QStringLiteral("0"));
    ui::test::tap(&view, QPointF(40, 30)); // on the title, away from the switch
    EXPECT_EQ(changes, std::vector<bool>{true});
    EXPECT_EQ(view.accessibilityValue(), QStringLiteral("1"));
    // Activation by assistive technology takes the same path as a tap. The switch was turned on by
    // the tap, so this turns it off and the callback receives false.
    view.accessibilityActivate();
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));

    // A disabled switch ignores taps on the row and on itself.
    row.isToggleEnabled = false;
    view.apply(row);
    view.layoutIfNeeded();
    ui::test::tap(&view, QPointF(40, 30));
    const QRect knob = view.content()->toggle()->geometry();
    ui::test::tap(&view, QPointF(knob.center()));
    // Still the two changes from before: neither the tap on the title nor the one on the switch
    // added a third.
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_FALSE(view.content()->toggle()->isEnabled());
}

TEST_F(RowFixture, RowsWithControlsOfTheirOwnAreNotOneElement)
{
    PelloraRowView view(theme);
    struct Case {
        T trailing;
        bool element;
    };
    // Rows with a stepper or buttons must leave those controls reachable one by one, so the row is
    // not an element. A switch, a chip action or a chevron is handled by the row itself, which
    // stays a single element.
    for (const Case& c : std::vector<Case>{{T::makeStepper({"2", "two", {}, {}}), false},
                                           {T::makeButtonAndMore({"Share", {}}, {}), false},
                                           {T::makeSymbolButton(PelloraSymbol::copy, "Copy", {}), false},
                                           {T::makeButton({"Go", {}}), false},
                                           {T::makeToggle(true, {}), true},
                                           {T::makeChipAction({"Go", {}}), true},
                                           {T::of(TK::chevron), true}}) {
        view.apply(titled("Row", c.trailing));
        EXPECT_EQ(view.isAccessibilityElement(), c.element) << int(c.trailing.kind);
    }
    // The selected trait has to follow the row in both directions, so the second row must clear
    // what the first one set.
    view.apply(titled("On", T::makeSelection(true)));
    EXPECT_TRUE(view.accessibilityTraits().testFlag(ui::AccessibilityTrait::selected));
    view.apply(titled("Off", T::makeSelection(false)));
    EXPECT_FALSE(view.accessibilityTraits().testFlag(ui::AccessibilityTrait::selected));
}

TEST_F(RowFixture, DimmedRowsStillRunAndChosenRowsKeepTheirColour)
{
    PelloraRowView view(theme);
    int ran = 0;
    PelloraRow row = titled("Old clip", T::of(TK::none), [&] { ++ran; });
    // Dimming changes the look and the spoken state, 0.4 opacity and the notEnabled trait, but
    // does not block the action. Code that wants a row to do nothing cannot rely on isDimmed.
    row.isDimmed = true;
    view.apply(row);
    ui::test::showWindow(&view, QSize(343, 52));
    EXPECT_DOUBLE_EQ(view.content()->alpha(), 0.4);
    EXPECT_TRUE(view.accessibilityTraits().testFlag(ui::AccessibilityTrait::notEnabled));
    ui::test::tap(&view, QPointF(100, 26));
    EXPECT_EQ(ran, 1);

    row.isDimmed = false;
    row.isChosen = true;
    view.apply(row);
    ui::test::press(&view, QPointF(100, 26));
    // The chosen colour wins over the faint pressed fill.
    EXPECT_EQ(view.backgroundColor(), colors().accentMuted);
    ui::test::release(&view, QPointF(100, 26));
    provider->setTheme(YDDesignSystem::AppTheme::dark);
    ui::test::drainEvents();
    // The row is not applied again after the theme switch, so the view has to refresh its
    // background itself. The expected colour is read from the provider after the switch for the
    // same reason.
    EXPECT_EQ(view.backgroundColor(), provider->colors().accentMuted);
}

TEST_F(RowFixture, MenuRowsOpenTheirMenuOnAClickAndAsAContextMenu)
{
    PelloraRowView view(theme);
    int picked = 0;
    view.apply(titled("Sort by", T::makeMenu("Newest", {{"Oldest", std::nullopt, [&] { ++picked; }, false}})));
    ui::test::showWindow(&view, QSize(343, 52));
    // A menu alone is enough to make the row a button, although it has no action of its own.
    EXPECT_EQ(view.accessibilityTraits(), ui::AccessibilityTrait::button);
    ui::test::press(&view, QPointF(100, 26));
    EXPECT_EQ(view.backgroundColor(), colors().fillFaint);
    ui::test::release(&view, QPointF(100, 26));
    // The menu opens on release rather than on press. The pointer is asserted because the next
    // lines use it, and triggering the entry must reach the closure given with the row.
    ASSERT_NE(view.openMenu(), nullptr);
    ASSERT_EQ(view.openMenu()->actions().size(), 1);
    view.openMenu()->actions().front()->trigger();
    EXPECT_EQ(picked, 1);
    view.openMenu()->close();

    // Sends the secondary click as Qt would, with the position both in the view and on the screen.
    // The first menu was closed before, so the menu found afterwards comes from this event.
    QContextMenuEvent secondary(QContextMenuEvent::Mouse, QPoint(100, 26), view.mapToGlobal(QPoint(100, 26)));
    QCoreApplication::sendEvent(&view, &secondary);
    ASSERT_NE(view.openMenu(), nullptr);
    EXPECT_EQ(view.openMenu()->actions().front()->text(), QStringLiteral("Oldest"));
    view.openMenu()->close();
}

TEST_F(RowFixture, InnerControlsKeepTheirTouchesLabelsPassThemOn)
{
    PelloraRowView view(theme);
    int row = 0, button = 0;
    view.apply(titled("Clip", T::makeButton({"Retry", [&] { ++button; }}), [&] { ++row; }));
    ui::test::showWindow(&view, QSize(343, 60));
    view.layoutIfNeeded();
    // A touch on the title is answered by the row view, so the row reacts there, while a touch on
    // the button goes to the button.
    EXPECT_EQ(view.hitTest(QPointF(view.titleLabel()->geometry().center())), &view);
    const QPointF onButton = QPointF(view.content()->button()->geometry().center());
    EXPECT_EQ(view.hitTest(onButton), view.content()->button());
    ui::test::tap(&view, onButton);
    // One tap runs one closure: the button takes the touch and the row's own action does not run
    // as well.
    EXPECT_EQ(button, 1);
    EXPECT_EQ(row, 0);
}

TEST_F(RowFixture, ChipActionRowsOfferTheirActionToVoiceOver)
{
    PelloraRowView view(theme);
    bool chipped = false;
    view.apply(titled("Plan", T::makeChipAction({"Upgrade", [&] { chipped = true; }})));
    // The view passes on the custom action of its row. The size is asserted first because the
    // lines below index into the list.
    ASSERT_EQ(view.accessibilityCustomActions().size(), 1u);
    EXPECT_EQ(view.accessibilityCustomActions()[0].name, QStringLiteral("Upgrade"));
    view.accessibilityCustomActions()[0].handler();
    EXPECT_TRUE(chipped);
}

// MARK: Script card

TEST(PelloraScriptCardTest, FirstLinesKeepsThreeNonEmptyLines)
{
    // Blank lines are dropped before counting, so five texts separated by blank lines give the
    // first three. CR LF counts as one break, and CR, U+2028, U+2029, U+0085, vertical tab and
    // form feed also end a line. Kept lines are joined with a plain line feed.
    const std::vector<std::pair<QString, QString>> cases{
        {"One\n\nTwo\n\nThree\n\nFour\n\nFive", "One\nTwo\nThree"},
        {"A\r\nB\rC\u2028D", "A\nB\nC"},
        {"A\u2029B\u0085C\vD\fE", "A\nB\nC"},
        {"\n\n\n", ""},
        {"Only one", "Only one"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(PelloraScriptCard::firstLines(text), expected) << text.toStdString();
}

TEST_F(RowFixture, ScriptCardHidesItsLinesWithoutAScriptAndRetitlesItsButton)
{
    int edits = 0;
    PelloraScriptCard card(theme, QStringLiteral("Script"), QStringLiteral("Edit"), [&] { ++edits; });
    // Held across the update to show that the card changes the title of its button and does not
    // make a new one, so the action set at construction still runs.
    PelloraButton* button = card.button();
    card.update(std::nullopt, QStringLiteral("Add"),
                QStringLiteral("Write what you’ll say. It shows in the teleprompter and guides the auto edit."));
    EXPECT_TRUE(card.linesLabel()->isHidden());
    EXPECT_EQ(card.button(), button);
    EXPECT_EQ(button->title(), QStringLiteral("Add"));
    button->sendActions(ui::ControlEvent::primaryActionTriggered);
    EXPECT_EQ(edits, 1);
    // The height is derived from the width first. The card is laid out before its stack, because
    // the stack's own layout needs the frame the card gives it.
    card.resize(343, card.heightForWidth(343));
    card.layoutIfNeeded();
    card.stack()->layoutIfNeeded();
    // The header and the note, 4 points apart.
    const QRect header = card.header()->geometry();
    EXPECT_NEAR(card.noteLabel()->geometry().top() - (header.top() + header.height()), 4, 1);

    // Blank lines only: an empty text, still shown.
    card.update(QStringLiteral("\n\n"), QStringLiteral("Edit"), QStringLiteral("Note"));
    // Being hidden depends on whether there is a script, not on whether it has visible text: no
    // script hides the label, while a script of blank lines leaves it shown and empty. The limit
    // of three lines matches what firstLines keeps.
    EXPECT_FALSE(card.linesLabel()->isHidden());
    EXPECT_EQ(card.linesLabel()->text(), QString());
    EXPECT_EQ(card.linesLabel()->numberOfLines(), 3);
}

} // namespace
} // namespace row_tests
