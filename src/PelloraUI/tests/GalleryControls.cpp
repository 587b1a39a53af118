/*
 * Builds a list of sample controls, each put by hand into a state worth seeing, such as selected,
 * refused, open or partly filled. Sizes are mostly not set here: dynamic properties named
 * galleryFullWidth, galleryWidth and galleryHeight carry the wishes to whoever lays the list out.
 * Samples that need a backdrop or neighbours are placed by fixed coordinates inside a plain view,
 * and only that view enters the list. The burst at the end is frozen partway by swapping the
 * shared animator for a moment.
 */
#include "PelloraUI/tests/GalleryControls.h"

#include "PelloraUI/cells/PelloraScrubber.h"
#include "PelloraUI/controls/PelloraChip.h"
#include "PelloraUI/controls/PelloraChipBar.h"
#include "PelloraUI/controls/PelloraFootnote.h"
#include "PelloraUI/controls/PelloraIconButton.h"
#include "PelloraUI/controls/PelloraLabel.h"
#include "PelloraUI/controls/PelloraMarkView.h"
#include "PelloraUI/controls/PelloraProgressBar.h"
#include "PelloraUI/controls/PelloraSegmentedControl.h"
#include "PelloraUI/controls/PelloraStatusPill.h"
#include "PelloraUI/controls/PelloraStepper.h"
#include "PelloraUI/controls/PelloraSymbolView.h"
#include "PelloraUI/controls/PelloraTextField.h"
#include "PelloraUI/controls/PelloraToolbarButton.h"
#include "PelloraUI/forms/PelloraChoiceButton.h"
#include "PelloraUI/forms/PelloraChoiceRow.h"
#include "PelloraUI/forms/PelloraFieldRow.h"
#include "PelloraUI/forms/PelloraProgressRing.h"
#include "PelloraUI/forms/PelloraProgressRow.h"
#include "PelloraUI/forms/PelloraQuestBar.h"
#include "PelloraUI/forms/PelloraSearchField.h"
#include "PelloraUI/forms/PelloraStepDots.h"
#include "PelloraUI/forms/PelloraTextView.h"
#include "PelloraUI/intro/PelloraBeatBar.h"
#include "PelloraUI/lists/PelloraSectionHeader.h"
#include "PelloraUI/lists/PelloraSectionHeaderView.h"
#include "PelloraUI/lists/PelloraSettingRow.h"
#include "PelloraUI/mascot/PelloraBurstView.h"
#include "PelloraUI/tiles/PelloraGroupCell.h"
#include "platform/ui/Animator.h"

namespace PelloraUI {

namespace {

// Marks the widget through a dynamic property, so it works for any QWidget without a common base
// class. It returns the same pointer, which lets a call be wrapped directly around a new widget.
QWidget* fullWidth(QWidget* widget)
{
    widget->setProperty("galleryFullWidth", true);
    return widget;
}

} // namespace

// The widgets in the returned list are created without a parent here, so the caller has to give
// them one or delete them. The order of the list is the order of the push_back calls. Most
// callbacks are left empty, since the samples are for looking at and not for use.
std::vector<QWidget*> galleryControls(const ComponentTheme& theme)
{
    std::vector<QWidget*> controls;
    using IB = PelloraIconButton;
    controls.push_back(new IB(theme, IB::Style::plain, PelloraSymbol::back, QStringLiteral("Back"), {}));
    auto* badged = new IB(theme, IB::Style::round, PelloraSymbol::notifications, QStringLiteral("Notifications"), {});
    // This count has one digit and the next sample's has four, so the list covers both a narrow
    // and a wide number on the round style.
    badged->setCount(3);
    controls.push_back(badged);
    auto* many = new IB(theme, IB::Style::round, PelloraSymbol::search, QStringLiteral("Search"), {});
    many->setCount(1234);
    controls.push_back(many);
    controls.push_back(new IB(theme, IB::Style::glass, PelloraSymbol::close, QStringLiteral("Close"), {}));
    controls.push_back(new PelloraToolbarButton(theme, PelloraToolbarButton::Kind::withText(QStringLiteral("New video")), {}));
    controls.push_back(
        new PelloraToolbarButton(theme, PelloraToolbarButton::Kind::withIcon(PelloraSymbol::sidebar, QStringLiteral("Sidebar")), {}));
    auto* hovered =
        new PelloraToolbarButton(theme, PelloraToolbarButton::Kind::withIcon(PelloraSymbol::sort, QStringLiteral("Sort")), {});
    // Calls the hover handler directly, so the hovered look appears without a pointer over the
    // button.
    hovered->hover()->hovered(true);
    controls.push_back(hovered);
    controls.push_back(new PelloraSymbolView(theme, PelloraSymbol::tip, PelloraSymbolSize::regular, &ColorTokens::textSecondary));

    // One bar holds the filter style in its selected, picker and ordinary forms, next to the wash
    // style. The chips are handed to the bar and do not enter the list themselves.
    auto* chipBar = new PelloraChipBar();
    auto* selected = new PelloraChip(theme, QStringLiteral("Search"), PelloraSymbol::search, PelloraChip::Style::filter, {});
    selected->setSelected(true);
    auto* picker = new PelloraChip(theme, QStringLiteral("Newest"), std::nullopt, PelloraChip::Style::filter, {});
    picker->setOpensPicker(true);
    chipBar->setChips({selected, picker,
                       new PelloraChip(theme, QStringLiteral("Tags"), PelloraSymbol::tag, PelloraChip::Style::filter, {}),
                       new PelloraChip(theme, QStringLiteral("Wash"), PelloraSymbol::account, PelloraChip::Style::wash, {})});
    controls.push_back(fullWidth(chipBar));

    controls.push_back(fullWidth(new PelloraChoiceButton(theme, QStringLiteral("A few times a week"),
                                                         QStringLiteral("\u2728"), false, {})));
    auto* chosen = new PelloraChoiceButton(theme, QStringLiteral("Every day, sometimes twice"), std::nullopt, false, {});
    chosen->setChosen(true, false);
    controls.push_back(fullWidth(chosen));
    // Chosen like the sample before it, but created with true for the flag ahead of the callback,
    // so the two can be compared side by side.
    auto* marked = new PelloraChoiceButton(theme, QStringLiteral("With a mark"), std::nullopt, true, {});
    marked->setChosen(true, false);
    controls.push_back(fullWidth(marked));
    auto* closed = new PelloraSettingRow(theme, QStringLiteral("Quality"));
    closed->setOpens(true);
    closed->setValue(QStringLiteral("1080p"));
    controls.push_back(fullWidth(closed));
    auto* open = new PelloraSettingRow(theme, QStringLiteral("Frame rate"));
    // Both setting rows can open, but only this one is open, so the pair shows the two states of
    // the same kind of row.
    open->setOpens(true);
    open->setOpen(true);
    open->setValue(QStringLiteral("30 fps"));
    controls.push_back(fullWidth(open));
    auto* choices = new PelloraChoiceRow(theme, {QStringLiteral("24"), QStringLiteral("30"), QStringLiteral("60")});
    choices->setChosen(1);
    controls.push_back(fullWidth(choices));
    auto* segments = new PelloraSegmentedControl(theme, {QStringLiteral("Words"), QStringLiteral("Meaning")}, 1);
    controls.push_back(fullWidth(segments));
    // The colours are given as pointers to members of ColorTokens and not as colour values, so the
    // bar can look them up in whichever theme it is given.
    auto* bar = new PelloraProgressBar(theme, &ColorTokens::surfaceBgSecondary, &ColorTokens::accent);
    bar->setProgress(0.42);
    controls.push_back(fullWidth(bar));
    auto* quest = new PelloraQuestBar(theme);
    quest->setProgress(0.3, false);
    controls.push_back(fullWidth(quest));
    auto* ring = new PelloraProgressRing(theme);
    ring->setFraction(0.7);
    controls.push_back(ring);
    controls.push_back(new PelloraStepDots(theme, 5, 2));
    const std::vector<std::pair<PelloraStatusTone, QString>> tones = {
        {PelloraStatusTone::waiting, QStringLiteral("Waiting")},
        {PelloraStatusTone::positive, QStringLiteral("Ready")},
        {PelloraStatusTone::accent, QStringLiteral("New")},
        {PelloraStatusTone::quiet, QStringLiteral("Draft")},
    };
    // Makes one pill for each entry. A further tone needs only another pair in the table above.
    for (const auto& [tone, text] : tones) {
        auto* pill = new PelloraStatusPill(theme);
        pill->label()->setText(text);
        pill->setTone(tone);
        controls.push_back(pill);
    }
    auto* markView = new PelloraMarkView(theme);
    markView->setSymbol(PelloraSymbol::folder);
    controls.push_back(markView);
    // The three marks show a job in progress from top to bottom: one step done, one being worked
    // on and one still waiting.
    const std::vector<std::pair<PelloraProgressRow::Mark, QString>> steps = {
        {PelloraProgressRow::Mark::done(PelloraSymbol::check), QStringLiteral("Footage uploaded")},
        {PelloraProgressRow::Mark::working(), QStringLiteral("Cutting the best moments")},
        {PelloraProgressRow::Mark::waiting(), QStringLiteral("Adding captions")},
    };
    for (const auto& [mark, text] : steps) {
        auto* row = new PelloraProgressRow(theme);
        row->setText(text, mark);
        controls.push_back(fullWidth(row));
    }
    controls.push_back(fullWidth(new PelloraTextField(theme, PelloraTextField::Kind::search(), QStringLiteral("Search your videos"))));
    auto* refused = new PelloraTextField(theme, PelloraTextField::Kind::code(), QStringLiteral("CODE"));
    // Filled in before it is refused, so the sample shows the refused border around real content
    // and not around a placeholder.
    refused->field()->setText(QStringLiteral("X7Q2"));
    refused->setRefused(true);
    controls.push_back(fullWidth(refused));
    auto* message = new PelloraTextView(theme, QStringLiteral("Tell us what happened"));
    // A height wish for the layout, not a size set on the widget. Unlike most full-width samples,
    // this one also asks for a fixed height.
    message->setProperty("galleryHeight", 90);
    controls.push_back(fullWidth(message));
    controls.push_back(fullWidth(new PelloraFieldRow(theme, PelloraSymbol::add, QStringLiteral("Video name"), QStringLiteral("Move"), {})));
    controls.push_back(fullWidth(new PelloraFootnote(theme, QStringLiteral("Footnotes explain a group of rows above them and wrap onto as many lines as they need."))));
    controls.push_back(new PelloraSearchField(theme, QStringLiteral("Find a video"), {}));
    controls.push_back(fullWidth(PelloraSectionHeader::withCaption(theme, QStringLiteral("Recent videos"), QStringLiteral("12 videos"))));
    controls.push_back(fullWidth(new PelloraSectionHeader(
        theme, QStringLiteral("Folders"),
        new PelloraButton(theme, QStringLiteral("See all"), std::nullopt, PelloraButton::Treatment::text, PelloraButton::Size::small, {}))));
    controls.push_back(fullWidth(PelloraSectionHeader::inCard(theme, QStringLiteral("Script"))));
    auto* stepper = new PelloraStepper(theme);
    // The empty lambdas do nothing when called, but they still count as callbacks, so both
    // directions of this stepper have one.
    stepper->setValue({QStringLiteral("3×"), QStringLiteral("three times"), [] {}, [] {}});
    controls.push_back(stepper);
    auto* atBound = new PelloraStepper(theme);
    // Here nullptr gives an empty callback for one direction, which is how a stepper is told that
    // its value cannot go further that way.
    atBound->setValue({QStringLiteral("1"), QStringLiteral("one"), nullptr, [] {}});
    controls.push_back(atBound);
    // The scrubber is drawn over video: a dark strip stands in for it.
    auto* video = new ui::View();
    video->setBackgroundColor(ui::Color(QColor(24, 26, 32)));
    video->setProperty("galleryWidth", 260);
    video->setProperty("galleryHeight", 44);
    auto* scrubber = new PelloraScrubber(theme);
    scrubber->setParent(video);
    // Centred in the strip: 12 + 236 + 12 = 260 across and 11 + 22 + 11 = 44 down. Changing the
    // strip's size means changing these numbers too. The geometry is set after the parent, because
    // in Qt setParent() moves a widget to the parent's origin.
    scrubber->setGeometry(12, 11, 236, 22);
    scrubber->setShown(0.4);
    // One mark lies before the shown position of 0.4 and one after it, so both cases are visible
    // in a single scrubber.
    scrubber->setMarks({0.2, 0.65});
    controls.push_back(video);

    // A group of three rows: plain, chosen, and a drop target.
    auto* group = new ui::View();
    // Must equal the number of cells times their height, here 156, because the cells below are
    // placed by hand and a smaller view would cut off the last one.
    group->setProperty("galleryHeight", 3 * 52);
    const std::vector<QString> rows = {QStringLiteral("Plain row"), QStringLiteral("Chosen row"),
                                       QStringLiteral("Drop target")};
    // The index picks the text, the position in the group and the state together: 0 stays plain, 1
    // is chosen and 2 is the drop target. Reordering the texts alone would put the wrong label on
    // a state.
    for (int i = 0; i < 3; ++i) {
        auto* cell = new PelloraGroupCell(group);
        auto* text = new PelloraLabel(theme, PelloraType::Style::body, &ColorTokens::textPrimary);
        text->setText(rows[std::size_t(i)]);
        auto* content = new ui::View();
        text->setParent(content);
        // A height of 22 starting at 15 leaves 15 below, which centres the text in the cell's 52.
        text->setGeometry(16, 15, 300, 22);
        cell->install(theme, content);
        // Tells the cell its place among the three, so the first, middle and last one can each be
        // drawn to suit it.
        cell->setPosition(PelloraGroupPositions::of(i, 3));
        cell->setChosen(i == 1);
        cell->setDropTarget(i == 2);
        // The tops fall at 0, 52 and 104, so the cells touch without gaps and read as one group.
        cell->setGeometry(0, i * 52, 688, 52);
    }
    controls.push_back(fullWidth(group));

    auto* stage = new ui::View();
    stage->setBackgroundColor(ui::Color(QColor(24, 26, 32)));
    stage->setProperty("galleryWidth", 300);
    stage->setProperty("galleryHeight", 120);
    auto* beats = new PelloraBeatBar(theme, 5);
    beats->setParent(stage);
    // Leaves 12 on either side of the stage: 12 + 276 + 12 = 300. As with the scrubber, the parent
    // has to be set first.
    beats->setGeometry(12, 10, 276, 5);
    beats->set(2, 0.5);
    auto* burst = new PelloraBurstView(theme, QStringLiteral("Nice!"));
    burst->setParent(stage);
    burst->move(92, 20);
    // Caught mid-pop: an animator that stops the burst at 60 % of its way.
    struct Midway : ui::Animator {
        void run(QObject*, const QByteArray&, const ui::Animation&, std::function<void(double)> step,
                 std::function<void(bool)>) override
        {
            // The completion callback is deliberately left uncalled, so whatever the burst does at
            // the end of its animation does not happen and it stays as this step left it.
            step(0.6);
        }
        void stop(QObject*, const QByteArray&) override {}
        // Reports the animation as still running, in keeping with a burst that never reaches its
        // end.
        bool isRunning(QObject*, const QByteArray&) const override { return true; }
    };
    // The animator is shared by the whole UI, so the current one is kept and put back straight
    // after pop(). The swap has to come before pop(), which starts the animation, and restoring it
    // keeps later animations from freezing at 0.6 as well.
    const auto previous = ui::animator();
    ui::setAnimator(std::make_shared<Midway>());
    burst->pop();
    ui::setAnimator(previous);
    controls.push_back(stage);
    return controls;
}

} // namespace PelloraUI
