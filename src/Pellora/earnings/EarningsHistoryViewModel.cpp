/*
 * Keeps one published state, the chosen tab plus a page per tab, and replaces it whole through
 * mutate(). select(), loadMore() and retry() check a snapshot of that state and pass a cursor, or
 * none for the first page, to load(). load() marks the page loading and spawns a main-thread task
 * running loading(), which awaits fetchPage() and writes the rows or the failure back to the page
 * of the tab that asked.
 */
#include "Pellora/earnings/EarningsHistoryViewModel.h"

#include "PelloraCore/values/FailureTexts.h"
#include "platform/runtime/Executor.h"

namespace Pellora {

using RUZadedaDUR::APIFailure;
using EarningsState = PelloraCore::AffiliateClientProtocol::EarningsState;

const EarningsHistoryViewModel::Page* EarningsHistoryViewModel::State::page(Tab of) const
{
    // A tab not loaded yet gives null and gains no entry, as operator[] would give it. The pointer
    // reaches into this State's own map, so callers keep their State copy alive while they use it.
    const auto found = pages.find(of);
    return found == pages.end() ? nullptr : &found->second;
}

std::shared_ptr<EarningsHistoryViewModel>
EarningsHistoryViewModel::create(PelloraCore::Affiliate affiliate,
                                 std::shared_ptr<PelloraCore::AffiliateClientProtocol> client, Tab tab)
{
    auto model = std::make_shared<EarningsHistoryViewModel>(Private{}, std::move(affiliate), std::move(client), tab);
    // The task holds the model weakly, so the first load waits until it is shared.
    model->load(tab, std::nullopt);
    return model;
}

EarningsHistoryViewModel::EarningsHistoryViewModel(Private, PelloraCore::Affiliate affiliate,
                                                   std::shared_ptr<PelloraCore::AffiliateClientProtocol> client, Tab tab)
    : state_(State{.tab = tab, .pages = {}}), affiliate_(std::move(affiliate)), client_(std::move(client))
{
}

void EarningsHistoryViewModel::mutate(const std::function<void(State&)>& change)
{
    // The change works on a copy that is sent once, so subscribers see one finished state however
    // many fields it touched. It runs before this returns, which lets callers capture their locals
    // by reference.
    State next = state_.value();
    change(next);
    state_.send(std::move(next));
}

void EarningsHistoryViewModel::select(Tab tab)
{
    const State now = state_.value();
    if (now.tab == tab)
        return;
    // The new tab is published before its load begins, so on a first visit subscribers briefly get
    // a state whose page(tab) is null.
    mutate([tab](State& state) { state.tab = tab; });
    // A tab that has a page, whatever its phase, keeps it.
    if (!now.page(tab))
        load(tab, std::nullopt);
}

void EarningsHistoryViewModel::loadMore()
{
    const State now = state_.value();
    const Page* page = now.page(now.tab);
    // A loading page refuses because its request is still out, a failed one waits for retry(), and
    // an empty cursor means the list has ended.
    if (!page || page->phase.kind != Phase::Kind::loaded || !page->next)
        return;
    load(now.tab, page->next);
}

void EarningsHistoryViewModel::retry()
{
    const State now = state_.value();
    const Page* page = now.page(now.tab);
    if (!page || page->phase.kind != Phase::Kind::failed)
        return;
    // A failure leaves rows and cursor as they were, so with 20 rows shown and the second page
    // failed, next still points at that second page. Without rows there is nothing to continue
    // from, and the first page is asked for again.
    load(now.tab, page->items.empty() ? std::nullopt : page->next);
}

// Creates the tab's page on its first load. Later only the phase changes, so the rows already
// there stay visible while more are fetched.
void EarningsHistoryViewModel::load(Tab tab, std::optional<Cursor> cursor)
{
    // Marked loading before the task starts: the guards above then allow one request per tab.
    mutate([tab](State& state) { state.pages[tab].phase = Phase::loading(); });
    runtime::spawnOnMain([weak = weak_from_this(), client = client_, tab, cursor = std::move(cursor)] {
        return loading(weak, client, tab, cursor);
    });
}

runtime::Task<void> EarningsHistoryViewModel::loading(std::weak_ptr<EarningsHistoryViewModel> weak,
                                                      std::shared_ptr<PelloraCore::AffiliateClientProtocol> client,
                                                      Tab tab, std::optional<Cursor> cursor)
{
    std::optional<APIFailure> failure;
    Fetched fetched;
    try {
        fetched = co_await fetchPage(client, tab, cursor);
    } catch (...) {
        failure = APIFailure::from(std::current_exception());
    }
    // The model is locked after the await, so a slow request doesn't keep it alive; the client is
    // held by its own shared pointer until then.
    auto self = weak.lock();
    if (!self)
        co_return;
    if (failure) {
        const QString message = PelloraCore::message(*failure);
        // The failed phase is stored before the notice goes out, so a listener that reads state()
        // on the notice already finds it.
        self->mutate([tab, &message](State& state) { state.pages[tab].phase = Phase::failed(message); });
        self->noticeSubject_.send(message);
        co_return;
    }
    // A load without a cursor replaces the rows, one with a cursor appends: 20 rows and a further
    // page of 15 make 35.
    const bool fromStart = !cursor.has_value();
    self->mutate([tab, fromStart, &fetched](State& state) {
        Page& page = state.pages[tab];
        if (fromStart)
            page.items = std::move(fetched.items);
        else
            page.items.insert(page.items.end(), std::make_move_iterator(fetched.items.begin()),
                              std::make_move_iterator(fetched.items.end()));
        page.next = std::move(fetched.next);
        page.phase = Phase::loaded();
    });
}

runtime::Task<EarningsHistoryViewModel::Fetched>
EarningsHistoryViewModel::fetchPage(std::shared_ptr<PelloraCore::AffiliateClientProtocol> client, Tab tab,
                                    std::optional<Cursor> cursor)
{
    Fetched fetched;
    if (tab == Tab::paid) {
        std::optional<PayoutsCursor> after;
        // A cursor of the other list's kind is ignored and the first page is requested. The model
        // passes back cursors taken from the same tab's page, so there the kinds match.
        if (cursor)
            if (const auto* payouts = std::get_if<PayoutsCursor>(&*cursor))
                after = *payouts;
        auto page = co_await client->payouts(after);
        for (auto& payout : page.payouts)
            fetched.items.emplace_back(std::move(payout));
        if (page.next)
            fetched.next = Cursor(std::move(*page.next));
        co_return fetched;
    }
    std::optional<EarningsCursor> after;
    if (cursor)
        if (const auto* earnings = std::get_if<EarningsCursor>(&*cursor))
            after = *earnings;
    auto page = co_await client->earnings(tab == Tab::holding ? EarningsState::holding : EarningsState::ready, after);
    for (auto& row : page.earnings)
        fetched.items.emplace_back(std::move(row));
    if (page.next)
        fetched.next = Cursor(std::move(*page.next));
    co_return fetched;
}

} // namespace Pellora
