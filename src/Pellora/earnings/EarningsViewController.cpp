/*
 * Runs the earnings screen: one scrolling stack of cards, redrawn from the affiliate state and the
 * saved city. draw chooses between the first-day view and the summary with its dashboard, and
 * layOut then sizes the stack. Next to that, syncBankPrompt keeps the bank sheet in line with the
 * view model, and armMidnight schedules a redraw for when the day changes. Both depend on whether
 * the screen is showing, which viewDidAppear and viewDidDisappear record in hasAppeared_ and
 * offScreen_.
 */
#include "Pellora/earnings/EarningsViewController.h"

#include "Pellora/basics/RouterActions.h"
#include "Pellora/earnings/EarningsCitySheet.h"
#include "Pellora/earnings/EarningsSummaryCard.h"
#include "Pellora/earnings/model/EarningsWording.h"
#include "PelloraUI/sheets/PelloraSheet.h"
#include "PelloraUI/tokens/PelloraPalette.h"
#include "platform/runtime/Sleep.h"
#include "platform/runtime/Sources.h"
#include "platform/runtime/Task.h"
#include "platform/ui/LifeToken.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QLocale>

#include <cmath>

namespace Pellora {

using Feel = PelloraUI::PelloraToaster::Feel;

EarningsViewController::EarningsViewController(Parts parts) : parts_(std::move(parts)) {}

// The pending midnight task is cancelled, and the prompt's sheet stops pointing at this screen.
// The delegate is cleared only while it is still this screen, so another one set later is left
// alone.
EarningsViewController::~EarningsViewController()
{
    if (midnight_)
        midnight_->cancel();
    if (bankPrompt_)
        if (auto* sheet = bankPrompt_->sheetPresentationController(); sheet && sheet->delegate() == this)
            sheet->setDelegate(nullptr);
}

// Built on first use and kept, so viewDidLoad and draw work on the same view. The callbacks read
// the model's state at the tap, not the state at the time of building.
EarningsScriptsSection* EarningsViewController::scriptsSection()
{
    if (!scriptsSection_) {
        scriptsSection_ = new EarningsScriptsSection(
            parts_.theme, {.seeAll =
                               ui::guarded(this, [this] {
                                   viewModel()->router()->showScripts(viewModel()->state());
                               }),
                           .open =
                               ui::guarded(this, [this](const QString& id) {
                                   viewModel()->router()->showScript(id, viewModel()->state());
                               }),
                           .record =
                               ui::guarded(this, [this](const QString& id) {
                                   viewModel()->record(id);
                               })});
    }
    return scriptsSection_;
}

EarningsLinkCard* EarningsViewController::linkCard()
{
    if (!linkCard_) {
        linkCard_ = new EarningsLinkCard(
            parts_.theme, parts_.webDomain, parts_.icon,
            ui::guarded(this, [this] {
                viewModel()->router()->showQRCard(viewModel()->state());
            }),
            ui::guarded(this, [this] {
                copyLink();
            }));
    }
    return linkCard_;
}

EarningsDashboardView* EarningsViewController::dashboard()
{
    if (!dashboard_) {
        dashboard_ = new EarningsDashboardView(parts_.theme, ui::guarded(this, [this] {
            viewModel()->router()->showHistory(viewModel()->state());
        }));
    }
    return dashboard_;
}

void EarningsViewController::viewDidLoad()
{
    root_ = new ui::LayoutCallbackView;
    subscriptions().add(parts_.theme.bindToView<ui::View>(root_, [](ui::View* view, const YDDesignSystem::ThemeState& state) {
        view->setBackgroundColor(state.colors.background);
    }));
    setView(root_);
    toaster_ = new PelloraUI::PelloraToaster(parts_.theme, this);
    // The waitlist card keeps the dark look whatever the application's theme.
    waitlistCard_ = new EarningsWaitlistCard(
        YDDesignSystem::ComponentTheme(PelloraUI::PelloraPalette::provider(YDDesignSystem::AppTheme::dark)));
    dayOne_ = new EarningsDayOneView(parts_.theme);
    summaryCard_ = new PelloraUI::PelloraBalanceCard(parts_.theme);

    content_ = new ui::ScrollView(root_);
    content_->setAlwaysBounceVertical(true);
    stack_ = new ui::StackView(content_->contentView());
    stack_->setAxis(ui::StackView::Axis::vertical);
    stack_->setSpacing(metrics_.spacing);
    // The order here is the order on screen. Every part is added once and stays in the stack; draw
    // only hides or shows them.
    for (QWidget* part : std::initializer_list<QWidget*>{scriptsSection(), summaryCard_, linkCard(), waitlistCard_,
                                                          dayOne_, dashboard()})
        stack_->addArrangedSubview(part);
    root_->onLayout = [this] { layOut(); };
    // The filter supplies two things from the root view: the Show event that leads to
    // viewDidAppear, and the language change that makes the latest rows be worded again.
    root_->installEventFilter(this);
    // The cards measure again at a new text size; the scroll is laid out again to match.
    PelloraUI::followTextSize(root_, [this] {
        stack_->setNeedsLayout();
        root_->setNeedsLayout();
    });

    const auto& model = viewModel();
    auto city = model->cityStore();
    // Fills the cards right away, so the screen has content before the bindings below deliver
    // anything.
    draw(model->state(), city ? city->city() : std::nullopt);

    // combineLatest needs a value from both sides before it delivers, so without a city store a
    // single empty city stands in; otherwise state changes would never reach draw.
    runtime::Publisher<std::optional<QString>> cities =
        city ? city->subject().publisher() : runtime::just(std::optional<QString>());
    bind(model->statePublisher().combineLatest(cities).removeDuplicates().receiveOnMain(),
         [this](const std::tuple<PelloraCore::Affiliate, std::optional<QString>>& shown) {
             draw(std::get<0>(shown), std::get<1>(shown));
         });
    bind(model->scriptRequests().receiveOnMain(), [this](const EarningsScriptRequest& request) {
        handleScriptRequest(request);
    });
    bind(model->notices().receiveOnMain(), [this](const QString& text) {
        toaster_->show(text, Feel::error, std::nullopt, view());
    });
    // The values are ignored: these three streams only say that something changed, and
    // syncBankPrompt reads the model afresh.
    bind(model->statePublisher().combineLatest(model->bankPromptPublisher(), model->bankGate().changes).receiveOnMain(),
         [this](const auto&) {
             syncBankPrompt();
         });
    bind(model->bankNotices().receiveOnMain(), [this](const EarningsViewModel::BankNotice& notice) {
        showBankNotice(notice);
    });
}

void EarningsViewController::layOut()
{
    const double width = root_->width();
    ui::setFrame(content_, QRectF(0, 0, width, root_->height()));
    const double inner = std::max(0.0, width - 2 * metrics_.side);
    // The height of -1 leaves the stack unconstrained, and rounding up keeps a fraction of a point
    // from being cut off.
    double height = std::ceil(stack_->sizeThatFits(QSizeF(inner, -1)).height());
    // On the first day the stack is stretched to at least the visible height. With a root 800 high
    // and margins of 40 in total, a stack of 500 becomes 760, while one of 900 stays 900 and
    // scrolls.
    if (fillsScreen_)
        height = std::max(height, root_->height() - metrics_.top - metrics_.bottom);
    ui::setFrame(stack_, QRectF(metrics_.side, metrics_.top, inner, height));
    stack_->setNeedsLayout();
    content_->setContentSize(QSizeF(width, metrics_.top + height + metrics_.bottom));
}

void EarningsViewController::draw(const PelloraCore::Affiliate& affiliate, const std::optional<QString>& city)
{
    const auto& summary = affiliate.summary();
    const auto scripts = viewModel()->scriptsContent(affiliate, city);
    scriptsSection()->setHidden(!scripts);
    if (scripts)
        scriptsSection()->show(*scripts);
    linkCard()->show(affiliate);

    const auto waitlist = summary.counts.waitlist;
    waitlistCard_->setHidden(waitlist < 1);
    if (waitlist >= 1) {
        waitlistCard_->count()->setText(QLocale().toString(qlonglong(waitlist)));
        waitlistCard_->setAccessibilityLabel(EarningsWording::waitlistLine(waitlist));
    }

    // Both signs must be missing: a signup without earnings, or a first earning without counted
    // signups, already brings the summary. Waitlist entries alone don't end the first day.
    const bool firstDay = summary.counts.signups == 0 && !summary.totals.firstEarnedAt;
    // Only the latest rows are worded by the day, so without visible rows no midnight redraw is
    // needed. Passing false also cancels one armed by an earlier draw.
    armMidnight(parts_.clock(), !firstDay && !summary.latest.empty());
    dayOne_->setHidden(!firstDay);
    summaryCard_->setHidden(firstDay);
    dashboard()->setHidden(firstDay);
    fillsScreen_ = firstDay;
    if (firstDay) {
        dayOne_->show(affiliate.code(), summary.minimumPayoutAmountCents, !scripts);
    } else {
        const auto clock = parts_.clock();
        const auto card = EarningsSummaryCard::content(summary, clock);
        summaryCard_->configure(card.balance, card.detail, card.split, card.spoken);
        dashboard()->showStats(viewModel()->stats());
        // Together these are what the rows' wording is taken to depend on: the entries, the local
        // date, the time zone and the locale. The time of day is left out, so redraws within one
        // day keep the rows, while the redraw after midnight finds a new date and rebuilds them.
        LatestWording wording{summary.latest, clock.now.toTimeZone(clock.timeZone).date(), clock.timeZone.id(),
                              clock.locale};
        if (wording != wordedLatest_) {
            std::vector<PelloraUI::PelloraRow> rows;
            rows.reserve(summary.latest.size());
            for (const auto& entry : summary.latest)
                rows.push_back(EarningsRow::activity(entry, clock));
            dashboard()->showLatest(rows);
            wordedLatest_ = std::move(wording);
        }
    }
    // Showing, hiding or refilling cards changes the stack's height, and with it the scroll range
    // that layOut sets.
    stack_->setNeedsLayout();
    root_->setNeedsLayout();
}

void EarningsViewController::copyLink()
{
    const QString code = viewModel()->state().code();
    // The clipboard gets the full link, while the notice below names the shorter shown form.
    QGuiApplication::clipboard()->setText(EarningsLinkCard::fullLink(parts_.webDomain, code));
    toaster_->show(EarningsWording::copiedLinkNotice(EarningsLinkCard::shownLink(parts_.webDomain, code)), Feel::neutral,
                   std::nullopt, view());
}

void EarningsViewController::handleScriptRequest(const EarningsScriptRequest& request)
{
    if (const auto* copy = std::get_if<EarningsScriptRequest::Copy>(&request.value)) {
        QGuiApplication::clipboard()->setText(copy->text);
        toaster_->show(EarningsWording::scriptCopiedNotice(), Feel::neutral, std::nullopt, view());
        return;
    }
    // A request is either a copy or a question; std::get would throw on a third kind, so a new one
    // needs its own branch above.
    const auto& ask = std::get<EarningsScriptRequest::AskCity>(request.value);
    // A second question while a sheet is up is dropped.
    if (presentedViewController())
        return;
    auto* sheet = new EarningsCitySheet(viewModel(), ask.question, parts_.theme);
    PelloraUI::PelloraSheet::configure(sheet, {ui::SheetPresentationController::Detent::large()});
    present(sheet, true);
}

// Only a failed notice uses its own text; the other kinds replace it with fixed wording and,
// except for a page that didn't open, also change the feel from error.
void EarningsViewController::showBankNotice(const EarningsViewModel::BankNotice& notice)
{
    using Kind = EarningsViewModel::BankNotice::Kind;
    QString text = notice.text;
    Feel feel = Feel::error;
    switch (notice.kind) {
    case Kind::failed:
        break;
    case Kind::pageDidntOpen:
        text = EarningsWording::bankLinkFailedNotice();
        break;
    case Kind::expired:
        text = EarningsWording::bankLinkExpiredNotice();
        feel = Feel::neutral;
        break;
    case Kind::verifying:
        text = EarningsWording::bankVerifyingNotice();
        feel = Feel::success;
        break;
    case Kind::ready:
        text = EarningsWording::bankReadyNotice();
        feel = Feel::success;
        break;
    }
    // While the bank prompt is up it lies over this screen, so the toast goes to the prompt's own
    // toaster. Once the model no longer wants the prompt it is about to go, and the screen's
    // toaster is used.
    PelloraUI::PelloraToaster* toaster = bankPrompt_ && viewModel()->showsBankPrompt() ? bankPrompt_->toaster() : toaster_;
    toaster->show(text, feel, std::nullopt, toaster == toaster_ ? view() : bankPrompt_->view());
    // The toast's words can be found by what drives the application.
    if (auto* toast = toaster->showing(); toast && toast->label())
        toast->label()->setAccessibilityIdentifier(QStringLiteral("earnings.toast"));
}

// Brings the sheet in line with what the model wants, whichever side is behind. Calling it again
// with nothing changed has no effect, so each event that may matter simply calls it.
void EarningsViewController::syncBankPrompt()
{
    // Nothing can be presented before the first appearance; viewDidAppear calls this again, so a
    // prompt wanted earlier isn't lost.
    if (!hasAppeared_)
        return;
    if (!viewModel()->showsBankPrompt()) {
        if (bankPrompt_) {
            QPointer<EarningsBankPrompt> prompt = bankPrompt_;
            // Cleared before the dismissal, so a call arriving in the middle of it finds no prompt
            // and doesn't take the sheet down twice.
            bankPrompt_ = nullptr;
            // Taken down by the screen, not put away by the creator.
            if (auto* sheet = prompt->sheetPresentationController(); sheet->delegate() == this)
                sheet->setDelegate(nullptr);
            if (prompt->presentingViewController())
                prompt->dismiss(true);
        }
        return;
    }
    // One prompt at a time, and never over another presented screen. Nothing is queued: the next
    // call tries again.
    if (bankPrompt_ || presentedViewController())
        return;
    auto* prompt = new EarningsBankPrompt(viewModel(), parts_.theme);
    PelloraUI::PelloraSheet::configureFitted(prompt, prompt->fittedContent(), this);
    prompt->sheetPresentationController()->setDelegate(this);
    bankPrompt_ = prompt;
    present(prompt, true);
}

void EarningsViewController::sheetDidDismiss(ui::SheetPresentationController*)
{
    // Forgotten before the model is told, so a sync set off by closeBankPrompt doesn't try to
    // dismiss a sheet that is already gone.
    bankPrompt_ = nullptr;
    viewModel()->closeBankPrompt();
}

bool EarningsViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Other translations word the rows otherwise.
    if (watched == root_ && event->type() == QEvent::LanguageChange)
        wordedLatest_.reset();
    if (watched == root_ && event->type() == QEvent::Show) {
        // Once the window has taken the view: a prompt can only go over a shown screen.
        QMetaObject::invokeMethod(
            this,
            [this, alive = ui::watch(this)] {
                // The call is queued, so by the time it runs the screen may be destroyed or hidden
                // again; both are checked first.
                if (alive && root_ && root_->isVisible())
                    viewDidAppear(false);
            },
            Qt::QueuedConnection);
    }
    return ui::ViewController::eventFilter(watched, event);
}

// Draws from the model's current state without waiting for a change, for cases where only time has
// passed.
void EarningsViewController::redraw()
{
    const auto& model = viewModel();
    auto city = model->cityStore();
    draw(model->state(), city ? city->city() : std::nullopt);
}

void EarningsViewController::armMidnight(const EarningsRow::Clock& clock, bool wanted)
{
    // The earlier task goes first in every case, so at most one redraw is pending however often
    // draw runs.
    if (midnight_) {
        midnight_->cancel();
        midnight_.reset();
    }
    if (!wanted || offScreen_ || !parts_.timer)
        return;
    const QDate today = clock.calendar().dayOf(clock.now);
    // The wait is measured to the start of the next day in the clock's zone, so days made shorter
    // or longer by a clock change come out right. At 23:30 on an ordinary day it is 1,800,000 ms.
    const qint64 ms = std::max<qint64>(0, clock.now.msecsTo(today.addDays(1).startOfDay(clock.timeZone)));
    // The moment is fixed now, however late the task starts.
    const auto deadline = parts_.timer->now() + std::chrono::milliseconds(ms);
    midnight_ = runtime::spawnOnMain([this, alive = ui::watch(this), deadline, timer = parts_.timer]() -> runtime::Task<void> {
        co_await runtime::sleepUntil(deadline, timer);
        // The redraw passes through draw, which arms the following midnight, so the chain goes on
        // while rows are shown.
        if (alive)
            redraw();
    });
}

void EarningsViewController::viewDidDisappear(bool)
{
    offScreen_ = true;
    // The empty clock is never read, because armMidnight returns before using it when nothing is
    // wanted.
    armMidnight({}, false);
}

void EarningsViewController::viewDidAppear(bool)
{
    const bool first = !hasAppeared_;
    hasAppeared_ = true;
    // The flag is cleared before redraw, since armMidnight refuses to arm while it is set. The
    // redraw also catches up on a midnight that passed off screen.
    if (std::exchange(offScreen_, false))
        redraw();
    syncBankPrompt();
    // The notification question belongs to the first appearance only; later ones stop here.
    if (!first || !parts_.notificationAsk)
        return;
    auto ask = parts_.notificationAsk;
    runtime::spawnOnMain([this, alive = ui::watch(this), ask]() -> runtime::Task<void> {
        if (!alive)
            co_return;
        // The callback tries the bank prompt again, since syncBankPrompt holds back while
        // something else is presented.
        co_await ask->ask(PelloraNotificationAsk::Moment::earnings, this, ui::guarded(alive, [this] {
            syncBankPrompt();
        }));
    });
}

} // namespace Pellora
