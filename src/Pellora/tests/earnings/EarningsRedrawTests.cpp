// The earnings screen drawn again over the rows and cards it keeps: after each change of
// the summary (a row's figure, words, state or place, rows added or taken away, the same
// rows again, the figures, the split, the code) and of the text size it shows pixel for
// pixel, and tells accessibility exactly, what a screen made with that summary shows; a
// redraw with the same rows makes and destroys no widget and applies no row again.
#include "Pellora/earnings/EarningsViewController.h"
#include "Pellora/tests/earnings/EarningsFakes.h"
#include "PelloraCore/testing/FakeAffiliateClient.h"

#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/defaults/Defaults.h"
#include "platform/runtime/Sources.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/WidgetTesting.h"

#include <QAccessible>
#include <QApplication>
#include <QChildEvent>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

using namespace Pellora;
using namespace Pellora::testing;
using PelloraCore::testing::FakeAffiliateClient;

namespace {

using Summary = Schemas::AffiliateSummary;
using Commission = Schemas::AffiliateCommissionRow;

// Wraps a commission row in the activity type that a summary's latest list holds. The holding date
// is the same for each row, so rows differ only in what the caller passes.
Schemas::AffiliateActivity commission(QString id, std::int64_t cents, bool first, QString earnedAt,
                                      Commission::StatePayload state = Commission::StatePayload::holding)
{
    Commission row;
    row.id = std::move(id);
    row.state = state;
    row.earnedAt = std::move(earnedAt);
    row.holdingUntil = QStringLiteral("2025-03-30T06:30:00Z");
    row.isFirstPayment = first;
    row.commissionAmountCents = cents;
    Schemas::AffiliateActivity entry;
    entry.value = row;
    return entry;
}

// The base that the tests here alter. Its rows stand in a fixed order that they index by number: 0
// is commission c1, 1 the clawback, 2 the signups, 3 commission c2. Adding or moving a row here
// means changing those indexes. The totals are set by hand and are not the sum of the rows.
Summary busySummary()
{
    auto made = summary();
    made.counts.signups = 3;
    made.counts.subscribed = 1;
    made.counts.waitlist = 1200;
    made.totals.earnedCents = 3250;
    made.totals.readyCents = 1250;
    made.totals.holdingCents = 1000;
    made.totals.firstEarnedAt = QStringLiteral("2025-02-04T18:00:00Z");
    made.nextPayoutDate = QStringLiteral("2025-03-14");
    // 06:30 UTC on 16 March is 23:30 on 15 March in Los Angeles, so on the screen's clock, 10:00
    // on the 16th, this row was earned yesterday. The next-day test relies on that.
    made.latest.push_back(commission(QStringLiteral("c1"), 1000, true, QStringLiteral("2025-03-16T06:30:00Z")));
    Schemas::AffiliateClawbackRow taken;
    taken.id = QStringLiteral("k1");
    taken.refundedAt = QStringLiteral("2025-03-12T18:00:00Z");
    taken.clawbackAmountCents = 499;
    Schemas::AffiliateActivity clawback;
    clawback.value = taken;
    made.latest.push_back(clawback);
    Schemas::AffiliateSignupsActivity signups;
    signups.day = QStringLiteral("2025-03-15");
    signups.code = QStringLiteral("SAM");
    signups.count = 2;
    Schemas::AffiliateActivity joined;
    joined.value = signups;
    made.latest.push_back(joined);
    made.latest.push_back(commission(QStringLiteral("c2"), 850, false, QStringLiteral("2025-03-02T12:00:00Z"),
                                     Commission::StatePayload::ready));
    made.scripts = {script("s1", "I cut every video in {city} with one app. Use {code} for {bonus} more.", "Hook", true),
                    script("s2", "Ten takes, one keeper. Try it with {code}.", "Story")};
    return made;
}

// Gives a reference into shape, so a test can alter the row in place. The index is not checked,
// and std::get throws when the row is of another kind; in busySummary only 0 and 3 are
// commissions.
Commission& commissionAt(Summary& shape, std::size_t index)
{
    return std::get<Commission>(shape.latest[index].value);
}

// One line per element an assistive technology reaches under `node` (hidden ones and
// what they hold are not reached): its depth, role, name, value, hint, identifier,
// actions, states and frame in the window.
void told(QAccessibleInterface* node, const QPoint& origin, int depth, QStringList& lines)
{
    if (!node || !node->isValid())
        return;
    const QAccessible::State state = node->state();
    // Returning before the children are visited leaves out the whole hidden branch, not just its
    // top element.
    if (state.invisible)
        return;
    QStringList actions;
    if (auto* doing = node->actionInterface())
        actions = doing->actionNames();
    // An accessible element need not have a QObject behind it; its identifier is then left empty.
    const QObject* object = node->object();
    // rect is in screen coordinates. Taking off the window's corner lets two windows at different
    // places on the screen give equal lines.
    const QRect frame = node->rect().translated(-origin);
    // Each arg call fills the lowest markers still open: indent %1, role %2, the five texts %3 to
    // %7, the four state flags %8 to %11, the frame %12 to %15. A new field has to be added in
    // both the pattern and the calls, at the same position.
    lines << QStringLiteral("%1%2 \"%3\" \"%4\" \"%5\" #%6 [%7] %8%9%10%11 %12,%13 %14x%15")
                 .arg(QString(depth * 2, QLatin1Char(' ')))
                 .arg(int(node->role()))
                 .arg(node->text(QAccessible::Name), node->text(QAccessible::Value), node->text(QAccessible::Description),
                      object ? object->objectName() : QString(), actions.join(QLatin1Char(',')))
                 .arg(state.disabled ? "d" : "-", state.checked ? "c" : "-", state.selected ? "s" : "-",
                      state.modal ? "m" : "-")
                 .arg(frame.x())
                 .arg(frame.y())
                 .arg(frame.width())
                 .arg(frame.height());
    // Children follow in their own order, so a changed reading order shows as a difference even
    // when the elements are the same.
    for (int i = 0; i < node->childCount(); ++i)
        told(node->child(i), origin, depth + 1, lines);
}

// Counts the widgets that join or leave a parent anywhere while it is installed.
class WidgetMoves final : public QObject {
public:
    // A filter on the application object sees the events of the other objects too, so no widget
    // has to be watched by name.
    WidgetMoves() { qApp->installEventFilter(this); }
    ~WidgetMoves() override { qApp->removeEventFilter(this); }
    int added = 0;
    int removed = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
            auto* child = static_cast<QChildEvent*>(event)->child();
            // ChildAdded can arrive while the child is still being constructed, so nothing but its
            // widget flag is asked. A widget moved from one parent to another counts once in each
            // total.
            if (child && child->isWidgetType())
                ++(event->type() == QEvent::ChildAdded ? added : removed);
        }
        // False lets the event go on to its receiver, so counting does not change what the screen
        // does.
        return false;
    }
};

// One earnings screen in a window of its own over a fake client, on a fixed clock.
struct ShownScreen {
    std::shared_ptr<FakeAffiliateClient> client = std::make_shared<FakeAffiliateClient>();
    // Kept in memory, so a city stored by one screen reaches neither the machine's settings nor
    // the next screen.
    std::shared_ptr<defaults::InMemoryStore> defaults = std::make_shared<defaults::InMemoryStore>();
    std::shared_ptr<EarningsPromoCity> city = std::make_shared<EarningsPromoCity>(defaults);
    std::shared_ptr<EarningsViewModel> model;
    EarningsViewController* screen = nullptr;
    // Declared after the client and the model, so it is destroyed before them.
    std::unique_ptr<ui::Window> window;
    // The clock's present instant; a test may move it on.
    std::shared_ptr<QDateTime> now;

    ShownScreen(const Summary& shape, const YDDesignSystem::ComponentTheme& theme,
                QDateTime at = QDateTime(QDate(2025, 3, 16), QTime(10, 0), QTimeZone("America/Los_Angeles")))
        : now(std::make_shared<QDateTime>(std::move(at)))
    {
        client->bankLinks.otherwise = QUrl(QStringLiteral("https://connect.stripe.test/setup"));
        model = std::make_shared<EarningsViewModel>(
            affiliate(shape), EarningsViewModel::Dependencies{.affiliateClient = client,
                                                              .router = std::make_shared<RecordingEarningsRouter>(),
                                                              .bankGate = {[] { return false; }, runtime::just(false)},
                                                              .cityStore = city});
        // The clock holds its own share of now and reads it at each call, so moving the instant on
        // changes what the next redraw words. Zone and locale are fixed, which keeps the texts the
        // same on any machine.
        screen = new EarningsViewController({.viewModel = model,
                                             .theme = theme,
                                             .webDomain = QStringLiteral("tovo.ai"),
                                             .clock = [now = now] {
                                                 return EarningsRow::Clock{*now, QTimeZone("America/Los_Angeles"),
                                                                           QLocale("en_US")};
                                             }});
        window = std::make_unique<ui::Window>();
        window->setRootViewController(screen);
        // Each screen gets the same size, since pictures of different sizes cannot be compared
        // pixel by pixel.
        ui::test::showWindow(window.get(), QSize(430, 1900));
        settle();
    }

    static void settle()
    {
        // Several passes, because handling one round of events and deletions can post another.
        for (int i = 0; i < 4; ++i)
            ui::test::drainAndDelete();
    }

    // The summary read again, answered with `shape`.
    void redraw(const Summary& shape)
    {
        // The answer is queued before refresh asks for it. Pass a summary that differs from the
        // one on show: with an equal one the wait below would be satisfied at once, before the
        // answer had come. The ASSERT ends only this method, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        client->summaries.answers.push_back(affiliate(shape));
        model->refresh();
        ASSERT_TRUE(ui::test::runUntil([&] { return model->state() == affiliate(shape); }));
        settle();
    }

    QImage picture() const { return window->grab().toImage(); }

    std::vector<std::string> accessibility() const
    {
        QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window.get());
        QStringList lines;
        // Without an accessible root the list comes back empty, since told returns at once on
        // null.
        told(root, root ? root->rect().topLeft() : QPoint(), 0, lines);
        std::vector<std::string> readable;
        // Standard strings, so that a failed comparison prints the lines as text.
        for (const QString& line : lines)
            readable.push_back(line.toStdString());
        return readable;
    }

    // The views themselves, in row order, so tests can compare pointers to see whether a row kept
    // its view.
    std::vector<PelloraUI::PelloraRowView*> rowViews() const { return screen->dashboard()->latest()->rowViews(); }
};

class EarningsRedrawTest : public ::testing::TestWithParam<YDDesignSystem::AppTheme> {
protected:
    void SetUp() override
    {
        // The default locale and the system settings belong to the whole process, so they are set
        // for each test rather than taken from whatever ran before.
        QLocale::setDefault(QLocale("en_US"));
        ui::updateSystemSettings([&](ui::SystemSettings& s) { s.darkAppearance = GetParam() == YDDesignSystem::AppTheme::dark; });
        theme = std::make_unique<YDDesignSystem::ComponentTheme>(PelloraUI::PelloraPalette::provider(GetParam()));
    }
    void TearDown() override
    {
        // Widgets waiting to be deleted go first, so they do not have to react to the settings
        // changing back. The reset also undoes the text size that
        // ANewTextSizeShowsAsAScreenMadeAtIt leaves enlarged.
        ui::test::drainAndDelete();
        ui::updateSystemSettings([](ui::SystemSettings& s) { s = ui::SystemSettings{}; });
    }

    // The number of pixels that differ, and the first of them.
    static std::pair<int, QPoint> difference(const QImage& a, const QImage& b)
    {
        // A count of -1 cannot be mistaken for "no difference", so a check for 0 fails on a size
        // mismatch too.
        if (a.size() != b.size())
            return {-1, QPoint()};
        int count = 0;
        QPoint first(-1, -1);
        // Goes row by row from the top, so the point reported is the leftmost differing pixel of
        // the topmost differing row. It stays (-1, -1) when the pictures are equal.
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) {
                    if (count++ == 0)
                        first = QPoint(x, y);
                }
        return {count, first};
    }

    std::unique_ptr<YDDesignSystem::ComponentTheme> theme;
};

// name labels a failure in the trace; apply alters a fresh copy of busySummary and may rely on its
// row order.
struct Change {
    const char* name;
    std::function<void(Summary&)> apply;
};

const std::vector<Change>& changes()
{
    static const std::vector<Change> table{
        {"a row's figure", [](Summary& s) { commissionAt(s, 0).commissionAmountCents = 1275; }},
        {"a row's words", [](Summary& s) { std::get<Schemas::AffiliateSignupsActivity>(s.latest[2].value).count = 1; }},
        {"a row's day", [](Summary& s) { commissionAt(s, 3).earnedAt = QStringLiteral("2025-03-16T01:00:00Z"); }},
        {"a row's state: refunded before payout", [](Summary& s) { commissionAt(s, 0).refundedAt = QStringLiteral("2025-03-16T08:00:00Z"); }},
        {"the rows' order", [](Summary& s) { std::swap(s.latest[0], s.latest[2]); }},
        {"one row added",
         [](Summary& s) {
             // Put in at the front, so each of the four existing rows moves down one place. 15:00
             // UTC is 08:00 that day on the screen's clock.
             s.latest.insert(s.latest.begin(), commission(QStringLiteral("c3"), 1999, true, QStringLiteral("2025-03-16T15:00:00Z")));
         }},
        {"one row removed", [](Summary& s) { s.latest.erase(s.latest.begin() + 1); }},
        {"every row removed", [](Summary& s) { s.latest.clear(); }},
        {"the same rows, other figures",
         [](Summary& s) {
             s.counts.signups = 4;
             s.counts.subscribed = 2;
             s.totals.earnedCents = 4250;
         }},
        {"the same rows, another split", [](Summary& s) { s.totals.readyCents = 2250; }},
        {"the same rows, the split's words", [](Summary& s) { s.minimumPayoutAmountCents = 2500; }},
        {"another code", [](Summary& s) { s.code = QStringLiteral("MAYA"); }},
        {"no friends' bonus", [](Summary& s) { s.referredFirstMonthBonusPercent = 0; }},
        {"the first day again",
         [](Summary& s) {
             s.counts = {};
             s.totals = {};
             s.latest.clear();
         }},
    };
    return table;
}

TEST_P(EarningsRedrawTest, EveryChangeShowsAndSpeaksAsAScreenMadeWithIt)
{
    // Each change starts from a screen and a summary of its own, so one failure cannot carry over
    // into the next.
    for (const Change& change : changes()) {
        SCOPED_TRACE(change.name);
        Summary changed = busySummary();
        change.apply(changed);
        ShownScreen kept(busySummary(), *theme);
        kept.picture(); // drawn once before the change, so a kept drawing would show
        ASSERT_NO_FATAL_FAILURE(kept.redraw(changed));
        ShownScreen fresh(changed, *theme);

        const auto [pixels, at] = difference(kept.picture(), fresh.picture());
        EXPECT_EQ(pixels, 0) << "first at " << at.x() << "," << at.y();
        // Both pictures are saved only on a difference, for comparing by eye.
        if (pixels != 0) {
            ui::test::saveScreenshot(kept.picture(), QStringLiteral("change-kept"));
            ui::test::saveScreenshot(fresh.picture(), QStringLiteral("change-fresh"));
        }
        EXPECT_EQ(kept.accessibility(), fresh.accessibility());
        // A summary can hide the dashboard, and its list is then not what the user sees, so the
        // rows are counted only while it shows.
        if (!kept.screen->dashboard()->isHidden())
            EXPECT_EQ(kept.screen->dashboard()->latest()->rows().size(), changed.latest.size());
    }
}

// Steps through summaries where a view made on first use, a kept row or a kept measure
// could go stale: after the last, the screen matches one made with it.
TEST_P(EarningsRedrawTest, EverySequenceShowsAndSpeaksAsAScreenMadeWithItsLast)
{
    // These helpers take the summary by value and return the altered copy, so busy stays untouched
    // and can serve as a step itself.
    auto refunded = [](Summary s) {
        commissionAt(s, 0).refundedAt = QStringLiteral("2025-03-16T08:00:00Z");
        return s;
    };
    auto signupsFirst = [](Summary s) {
        std::swap(s.latest[0], s.latest[2]);
        return s;
    };
    // Unlike the table's "the first day again", this keeps the rows, so the list has the same
    // content before, during and after the dashboard's absence.
    auto firstDayKeepingRows = [](Summary s) {
        s.counts = {};
        s.totals = {};
        return s;
    };
    auto noBonus = [](Summary s) {
        s.referredFirstMonthBonusPercent = 0;
        return s;
    };
    auto noRows = [](Summary s) {
        s.latest.clear();
        return s;
    };
    auto otherFigures = [](Summary s) {
        s.counts.signups = 4;
        return s;
    };
    const Summary busy = busySummary();
    struct Sequence {
        const char* name;
        std::vector<Summary> steps;
    };
    // Each step differs from the one before it, and the first differs from busy, which the screen
    // starts with; redraw needs that to know when the answer has arrived.
    const std::vector<Sequence> sequences{
        {"a refunded pill shown, hidden, shown", {refunded(busy), busy, refunded(busy)}},
        {"a row's amount hidden under signups and shown again", {signupsFirst(busy), busy}},
        {"the first day with the same rows, then the dashboard", {firstDayKeepingRows(busy), otherFigures(busy)}},
        {"every row removed and back", {noRows(busy), busy}},
        {"the bonus gone and back", {noBonus(busy), busy}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        ShownScreen kept(busy, *theme);
        kept.picture();
        for (const Summary& step : sequence.steps) {
            ASSERT_NO_FATAL_FAILURE(kept.redraw(step));
            // Each step is drawn, so whatever the screen keeps from drawing is filled with that
            // step's content and would show up as stale later.
            kept.picture();
        }
        ShownScreen fresh(sequence.steps.back(), *theme);
        const auto [pixels, at] = difference(kept.picture(), fresh.picture());
        EXPECT_EQ(pixels, 0) << "first at " << at.x() << "," << at.y();
        EXPECT_EQ(kept.accessibility(), fresh.accessibility());
    }
}

// The rows' days are worded for the clock's day: a redraw on the next day words the same
// rows again ("yesterday" becomes the date).
TEST_P(EarningsRedrawTest, ARedrawOnTheNextDayWordsTheSameRowsAgain)
{
    ShownScreen kept(busySummary(), *theme);
    kept.picture();
    // Row 0 is c1, earned at 23:30 on 15 March by the screen's clock, which starts on the 16th.
    const QString before = kept.rowViews()[0]->subtitleLabel()->text();
    ASSERT_TRUE(before.endsWith(QStringLiteral("yesterday"))) << before.toStdString();
    const QDateTime nextDay = kept.now->addDays(1);
    *kept.now = nextDay;
    auto shape = busySummary();
    // The rows stay equal, so only the clock can alter their words. The signups change because
    // redraw waits for a state that differs from the present one.
    shape.counts.signups = 4;
    ASSERT_NO_FATAL_FAILURE(kept.redraw(shape));
    ShownScreen fresh(shape, *theme, nextDay);

    EXPECT_NE(kept.rowViews()[0]->subtitleLabel()->text(), before);
    EXPECT_EQ(kept.rowViews()[0]->subtitleLabel()->text(), fresh.rowViews()[0]->subtitleLabel()->text());
    const auto [pixels, at] = difference(kept.picture(), fresh.picture());
    EXPECT_EQ(pixels, 0) << "first at " << at.x() << "," << at.y();
    EXPECT_EQ(kept.accessibility(), fresh.accessibility());
}

// What the cards measured is kept between redraws: a new text size measures again.
TEST_P(EarningsRedrawTest, ANewTextSizeShowsAsAScreenMadeAtIt)
{
    // The fonts of the larger size are loaded once beforehand: the first text drawn at a
    // size in a process can differ in a few pixels from later ones, which is not what this
    // test is about.
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::accessibilityExtraLarge; });
    // The temporary screen is gone at the end of this statement, before the size is set back, so
    // it never sees the smaller size.
    ShownScreen(busySummary(), *theme).picture();
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::large; });

    ShownScreen kept(busySummary(), *theme);
    kept.picture();
    ui::updateSystemSettings([](ui::SystemSettings& s) { s.textSize = ui::ContentSizeCategory::accessibilityExtraLarge; });
    // The open screen takes in the new size through the event loop, so it is given time before the
    // comparison.
    ShownScreen::settle();
    ShownScreen fresh(busySummary(), *theme);

    const auto [pixels, at] = difference(kept.picture(), fresh.picture());
    EXPECT_EQ(pixels, 0) << "first at " << at.x() << "," << at.y();
    if (pixels != 0) {
        ui::test::saveScreenshot(kept.picture(), QStringLiteral("text-size-kept"));
        ui::test::saveScreenshot(fresh.picture(), QStringLiteral("text-size-fresh"));
    }
    EXPECT_EQ(kept.accessibility(), fresh.accessibility());
}

TEST_P(EarningsRedrawTest, ARedrawWithTheSameRowsMakesNoWidgetAndAppliesNoRow)
{
    ShownScreen kept(busySummary(), *theme);
    kept.picture();
    // Taken before the redraw and compared as pointers afterwards: equal lists mean the same views
    // in the same order.
    const std::vector<PelloraUI::PelloraRowView*> views = kept.rowViews();
    ASSERT_EQ(views.size(), 4u);
    // Reads the views taken above rather than asking the screen again, so the counts before and
    // after belong to the same objects.
    auto applies = [&] {
        std::vector<int> counts;
        for (auto* view : views)
            counts.push_back(view->applyCount());
        return counts;
    };
    const std::vector<int> before = applies();
    const QWidgetList widgets = QApplication::allWidgets();
    // A set, because the order in which Qt lists the widgets carries no meaning.
    const std::set<QWidget*> widgetsBefore(widgets.begin(), widgets.end());

    auto shape = busySummary();
    shape.counts.signups = 4;
    shape.totals.earnedCents = 4250;
    {
        // The block limits the counting to the redraw and its drawing; the filter is gone before
        // the checks that follow.
        WidgetMoves moves;
        ASSERT_NO_FATAL_FAILURE(kept.redraw(shape));
        kept.picture();
        EXPECT_EQ(moves.added, 0);
        EXPECT_EQ(moves.removed, 0);
    }
    // WidgetMoves sees only widgets that join or leave a parent. Comparing all widgets of the
    // process also catches one made without a parent.
    const QWidgetList after = QApplication::allWidgets();
    EXPECT_EQ(std::set<QWidget*>(after.begin(), after.end()), widgetsBefore);
    EXPECT_EQ(kept.rowViews(), views);
    EXPECT_EQ(applies(), before) << "no row is applied again";
    // 4250 cents. This shows that the redraw did reach the screen, so the zero counts above do not
    // come from nothing having happened.
    EXPECT_EQ(kept.screen->summaryCard()->balance()->text(), QStringLiteral("$42.50"));

    // One row's figure: that row alone is applied, in its own view.
    commissionAt(shape, 3).commissionAmountCents = 900;
    {
        WidgetMoves moves;
        ASSERT_NO_FATAL_FAILURE(kept.redraw(shape));
        EXPECT_EQ(moves.added, 0);
    }
    std::vector<int> expected = before;
    // Row 3 is c2, going from 850 to 900 cents; the other three counts must stay as they were.
    ++expected[3];
    EXPECT_EQ(kept.rowViews(), views);
    EXPECT_EQ(applies(), expected);
    // 900 cents is a whole number of dollars and is worded without a decimal part.
    EXPECT_EQ(views[3]->trailingLabel()->text(), QStringLiteral("+$9"));
}

// The dashboard to look at, drawn fresh and drawn again after a change, when
// TOVO_SCREENSHOT_DIR names a folder.
TEST_P(EarningsRedrawTest, Pictures)
{
    if (qEnvironmentVariableIsEmpty("TOVO_SCREENSHOT_DIR"))
        GTEST_SKIP() << "TOVO_SCREENSHOT_DIR names the folder for the pictures";
    const QString look = GetParam() == YDDesignSystem::AppTheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
    auto shape = busySummary();
    ShownScreen shown(shape, *theme);
    ui::test::saveScreenshot(shown.picture(), QStringLiteral("dashboard-") + look);
    commissionAt(shape, 0).refundedAt = QStringLiteral("2025-03-16T08:00:00Z");
    // Takes out the signups row, so the second picture shows three rows, the first of them now
    // refunded.
    shape.latest.erase(shape.latest.begin() + 2);
    shape.counts.signups = 4;
    ASSERT_NO_FATAL_FAILURE(shown.redraw(shape));
    ui::test::saveScreenshot(shown.picture(), QStringLiteral("dashboard-redrawn-") + look);
}

INSTANTIATE_TEST_SUITE_P(Looks, EarningsRedrawTest,
                         ::testing::Values(YDDesignSystem::AppTheme::light, YDDesignSystem::AppTheme::dark),
                         [](const auto& info) {
                             // The names become part of the test names, where GoogleTest needs
                             // them distinct and made of plain letters and digits.
                             return std::string(info.param == YDDesignSystem::AppTheme::dark ? "Dark" : "Light");
                         });

} // namespace
