#pragma once
// EarningsHistoryViewModel: the history of earnings and payouts in three tabs (Holding,
// Ready, Paid). For each tab it keeps the rows loaded so far, the cursor of the next page
// and the load's phase: a tab's first page loads when the tab is first shown, later pages
// when the screen nears the end of the list, and a failed page again when the user asks.
// Each failure is told once as a notice. Holding and Ready list earning rows of that
// state, Paid lists payouts.
//
//   auto model = EarningsHistoryViewModel::create(affiliate, client, Tab::holding);
//   model->select(Tab::paid);
//   model->loadMore();
//
// Main thread only. Loads run in main-thread tasks that hold the model weakly; a result
// goes to the tab that asked for it, and one that arrives after the model went is dropped.

#include "PelloraCore/account/AffiliateClient.h"
#include "platform/runtime/Subject.h"

#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include <QString>

namespace Pellora {

class EarningsHistoryViewModel : public std::enable_shared_from_this<EarningsHistoryViewModel> {
public:
    using EarningRow = PelloraAPIContract::Components::Schemas::AffiliateEarningRow;
    using Payout = PelloraAPIContract::Components::Schemas::AffiliatePayout;
    using EarningsCursor = PelloraAPIContract::Components::Schemas::AffiliateEarningsCursor;
    using PayoutsCursor = PelloraAPIContract::Components::Schemas::AffiliatePayoutsCursor;

    enum class Tab { holding = 0, ready = 1, paid = 2 };
    static constexpr Tab allTabs[] = {Tab::holding, Tab::ready, Tab::paid};

    using Item = std::variant<EarningRow, Payout>;
    using Cursor = std::variant<EarningsCursor, PayoutsCursor>;

    struct Phase {
        enum class Kind { failed, loading, loaded };
        Kind kind = Kind::loading;
        QString message; // the failure's text; empty otherwise

        static Phase failed(QString message) { return {Kind::failed, std::move(message)}; }
        static Phase loading() { return {Kind::loading, {}}; }
        static Phase loaded() { return {Kind::loaded, {}}; }
        bool operator==(const Phase&) const = default;
    };

    struct Page {
        std::vector<Item> items;
        std::optional<Cursor> next;
        Phase phase = Phase::loading();
        bool operator==(const Page&) const = default;
    };

    struct State {
        Tab tab = Tab::holding;
        std::map<Tab, Page> pages;

        const Page* page(Tab of) const;
        bool operator==(const State&) const = default;
    };

    struct Fetched {
        std::vector<Item> items;
        std::optional<Cursor> next;
    };

    static std::shared_ptr<EarningsHistoryViewModel> create(PelloraCore::Affiliate affiliate,
                                                            std::shared_ptr<PelloraCore::AffiliateClientProtocol> client,
                                                            Tab tab);

    State state() const { return state_.value(); }
    runtime::Publisher<State> statePublisher() const { return state_.publisher(); }
    runtime::Publisher<QString> notices() const { return noticeSubject_.publisher(); }
    // As it was when the screen opened; never refreshed.
    const PelloraCore::Affiliate& affiliate() const { return affiliate_; }

    void select(Tab tab);
    // Only a loaded page with a next cursor asks for more.
    void loadMore();
    // Only a failed page: from the start when it has no rows, else from the failed cursor.
    void retry();

    // One page of a tab from the client; failures pass on unchanged.
    static runtime::Task<Fetched> fetchPage(std::shared_ptr<PelloraCore::AffiliateClientProtocol> client, Tab tab,
                                            std::optional<Cursor> cursor);

    struct Private {};
    EarningsHistoryViewModel(Private, PelloraCore::Affiliate affiliate,
                             std::shared_ptr<PelloraCore::AffiliateClientProtocol> client, Tab tab);

private:
    void load(Tab tab, std::optional<Cursor> cursor);
    static runtime::Task<void> loading(std::weak_ptr<EarningsHistoryViewModel> weak,
                                       std::shared_ptr<PelloraCore::AffiliateClientProtocol> client, Tab tab,
                                       std::optional<Cursor> cursor);
    void mutate(const std::function<void(State&)>& change);

    runtime::CurrentValueSubject<State> state_;
    const PelloraCore::Affiliate affiliate_;
    const std::shared_ptr<PelloraCore::AffiliateClientProtocol> client_;
    runtime::PassthroughSubject<QString> noticeSubject_;
};

} // namespace Pellora
