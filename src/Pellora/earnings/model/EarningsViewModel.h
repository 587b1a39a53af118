#pragma once
// EarningsViewModel: the model behind the earnings screen. It holds the creator's
// affiliate (code and summary) and the payout bank prompt's two flags, reads the summary
// again once when it is made and once after every payout bank link, runs that link and
// says how it ended, decides whether the bank prompt is wanted, and turns the affiliate
// into what the screen draws: the scripts section and the dashboard's three figures. It
// also answers the city sheet.
//
//   auto model = std::make_shared<EarningsViewModel>(affiliate, {.affiliateClient = client, ...});
//   model->refresh();
//   bind(model->bankNotices(), [this](const auto& notice) { toast(notice); });
//
// Main thread only. Service calls run in tasks that hold the model weakly: a result that
// arrives after the screen has gone is dropped.

#include "Pellora/earnings/model/EarningsBankLinking.h"
#include "Pellora/earnings/model/EarningsCityAsking.h"
#include "Pellora/earnings/model/EarningsPromoCity.h"
#include "Pellora/earnings/model/EarningsRouting.h"
#include "Pellora/earnings/model/EarningsScriptActions.h"
#include "Pellora/earnings/model/EarningsScriptRequest.h"
#include "Pellora/earnings/model/EarningsScriptsSection.h"
#include "Pellora/basics/RemoteSetting.h"
#include "PelloraCore/account/AffiliateClient.h"
#include "PelloraUI/earnings/PelloraStatsView.h"
#include "platform/runtime/Subject.h"

#include <QLocale>

#include <memory>
#include <optional>
#include <vector>

namespace Pellora {

class EarningsViewModel final : public EarningsCityAsking, public std::enable_shared_from_this<EarningsViewModel> {
public:
    struct BankPrompt {
        // Put away by the creator; not offered again while this model lives.
        bool isClosed = false;
        // A bank link is under way.
        bool isLinking = false;
        bool operator==(const BankPrompt&) const = default;
    };

    struct BankNotice {
        enum class Kind { failed, pageDidntOpen, expired, verifying, ready };
        Kind kind = Kind::failed;
        // The failure's user text (only for `failed`).
        QString text;

        static BankNotice failed(QString text) { return {Kind::failed, std::move(text)}; }
        static BankNotice of(Kind kind) { return {kind, {}}; }
        bool operator==(const BankNotice&) const = default;
    };

    struct Dependencies {
        std::shared_ptr<PelloraCore::AffiliateClientProtocol> affiliateClient;
        std::shared_ptr<EarningsRouting> router;
        // "vovuzu_mac_affiliate_stripe_connect": whether the payout bank link is offered.
        RemoteSetting<bool> bankGate;
        std::shared_ptr<EarningsBankLinking> bankLink;
        std::shared_ptr<EarningsPromoCity> cityStore;
        EarningsScriptActions actions;
    };

    EarningsViewModel(PelloraCore::Affiliate affiliate, Dependencies dependencies);
    ~EarningsViewModel() override;

    const PelloraCore::Affiliate& state() const { return current_; }
    runtime::Publisher<PelloraCore::Affiliate> statePublisher() const { return state_.publisher(); }
    BankPrompt bankPrompt() const { return bankPrompt_.value(); }
    runtime::Publisher<BankPrompt> bankPromptPublisher() const { return bankPrompt_.publisher(); }

    // Service failures' user texts.
    runtime::Publisher<QString> notices() const { return notices_.publisher(); }
    runtime::Publisher<BankNotice> bankNotices() const { return bankNotices_.publisher(); }
    runtime::Publisher<EarningsScriptRequest> scriptRequests() const { return scriptRequests_.publisher(); }

    // Reads the summary again; an answer without a code changes nothing.
    void refresh();
    // The bank prompt's "Add my bank": one link at a time.
    void linkBank();
    // "Not now" and swiping the prompt away; nothing while a link runs.
    void closeBankPrompt();
    bool showsBankPrompt() const;

    // Signups, subscribed and the subscribe rate, in `locale` ("–" without signups).
    std::vector<PelloraUI::PelloraStatsView::Stat> stats(const QLocale& locale = QLocale()) const;
    // None without a usable script.
    std::optional<EarningsScriptsSection::Content> scriptsContent(const PelloraCore::Affiliate& affiliate,
                                                                 const std::optional<QString>& city) const;
    // The scripts section's Record it.
    void record(const QString& scriptId);

    // The city sheet's asker.
    std::optional<QString> city() const override;
    std::optional<EarningsScripts::Filled> firstLine(const QString& city,
                                                    const EarningsCityQuestion& question) const override;
    void useCity(const QString& city, const EarningsCityQuestion& question) override;

    const std::shared_ptr<EarningsRouting>& router() const { return dependencies_.router; }
    const RemoteSetting<bool>& bankGate() const { return dependencies_.bankGate; }
    const std::shared_ptr<EarningsPromoCity>& cityStore() const { return dependencies_.cityStore; }

private:
    runtime::Task<void> handleBankReturn(EarningsBankLinkReturn ended);
    void setLinking(bool linking);
    void setState(PelloraCore::Affiliate affiliate);

    Dependencies dependencies_;
    // The subject's value, kept so readers can hold a reference.
    PelloraCore::Affiliate current_;
    runtime::CurrentValueSubject<PelloraCore::Affiliate> state_;
    runtime::CurrentValueSubject<BankPrompt> bankPrompt_{BankPrompt{}};
    runtime::PassthroughSubject<QString> notices_;
    runtime::PassthroughSubject<BankNotice> bankNotices_;
    runtime::PassthroughSubject<EarningsScriptRequest> scriptRequests_;
};

} // namespace Pellora
