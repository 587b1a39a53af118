/*
 * Keeps the current affiliate, publishes each change, and derives the screen's figures, scripts
 * and bank prompt from it on request. `refresh` and `linkBank` start main-thread tasks that end in
 * `setState` or in a notice. These tasks find the model through `weak_from_this`, so it must be
 * owned by a `shared_ptr`, or their results are lost. A bank link runs from the service's address
 * through the opened page to `handleBankReturn`, with `isLinking` set all the way.
 */
#include "Pellora/earnings/model/EarningsViewModel.h"

#include "Pellora/earnings/model/EarningsFormats.h"
#include "Pellora/earnings/model/EarningsWording.h"
#include "PelloraCore/values/FailureTexts.h"
#include "platform/runtime/ThreadSafety.h"

namespace Pellora {

using Bank = PelloraAPIContract::Components::Schemas::AffiliateBank;

namespace {

// Call only inside a `catch` block: it reads the exception being handled, and there is none
// outside.
QString failureText()
{
    return PelloraCore::message(RUZadedaDUR::APIFailure::from(std::current_exception()));
}

std::optional<EarningsScripts::Script> scriptWithId(const PelloraCore::Affiliate& affiliate, const QString& id)
{
    return EarningsScriptActions::usableScript(id, affiliate);
}

// The quotes go on last, so the cut and its "…" end up inside them and the marks are moved only
// once.
EarningsScripts::Filled filledOpening(const EarningsScripts::Script& script, const PelloraCore::Affiliate& affiliate,
                                      const std::optional<QString>& city, int sentences)
{
    const auto filled =
        EarningsScripts::fill(script.script, city, affiliate.code(), affiliate.referredFirstMonthBonusPercent());
    return EarningsScripts::opening(filled, sentences).quoted();
}

} // namespace

// `current_` copies the argument before `state_` moves it away. Members are initialized in the
// order they are declared, so these two declarations must not be swapped.
EarningsViewModel::EarningsViewModel(PelloraCore::Affiliate affiliate, Dependencies dependencies)
    : dependencies_(std::move(dependencies)), current_(affiliate), state_(std::move(affiliate))
{
}

void EarningsViewModel::setState(PelloraCore::Affiliate affiliate)
{
    // Set before the value is published, so a subscriber that calls `state()` in response already
    // reads the new affiliate.
    current_ = affiliate;
    state_.send(std::move(affiliate));
}

EarningsViewModel::~EarningsViewModel() = default;

void EarningsViewModel::refresh()
{
    runtime::assertMainThread("EarningsViewModel::refresh");
    std::weak_ptr<EarningsViewModel> weak = weak_from_this();
    auto client = dependencies_.affiliateClient;
    if (!client)
        return;
    // The task holds the client strongly, so the call can finish, but the model only weakly, so a
    // pending read does not keep it alive.
    runtime::spawnOnMain([weak, client]() -> runtime::Task<void> {
        std::optional<PelloraCore::Affiliate> read;
        std::optional<QString> failure;
        try {
            read = co_await client->summary();
        } catch (...) {
            failure = failureText();
        }
        auto self = weak.lock();
        if (!self)
            co_return;
        // A failure is only reported; the affiliate shown before stays in place.
        if (failure)
            self->notices_.send(*failure);
        else if (read)
            self->setState(std::move(*read));
    });
}

void EarningsViewModel::setLinking(bool linking)
{
    // Starts from a copy of the current prompt, so `isClosed` is carried over.
    BankPrompt prompt = bankPrompt_.value();
    prompt.isLinking = linking;
    bankPrompt_.send(prompt);
}

void EarningsViewModel::linkBank()
{
    runtime::assertMainThread("EarningsViewModel::linkBank");
    if (bankPrompt_.value().isLinking)
        return;
    // Set before the task is started, so a second press is refused even if the task has not run
    // yet.
    setLinking(true);
    std::weak_ptr<EarningsViewModel> weak = weak_from_this();
    auto client = dependencies_.affiliateClient;
    auto link = dependencies_.bankLink;
    runtime::spawnOnMain([weak, client, link]() -> runtime::Task<void> {
        QUrl url;
        std::optional<QString> failure;
        try {
            url = co_await client->bankLink();
        } catch (...) {
            failure = failureText();
        }
        if (failure) {
            if (auto self = weak.lock()) {
                // Cleared before the notice goes out, so a listener already finds the prompt free
                // for another try.
                self->setLinking(false);
                self->bankNotices_.send(BankNotice::failed(*failure));
            }
            co_return;
        }
        // Without a `bankLink` the outcome counts as a page that did not open.
        const EarningsBankLinkReturn ended = link ? co_await link->open(url) : EarningsBankLinkReturn::failed;
        // From here the model is held strongly, because `handleBankReturn` uses its members across
        // another wait.
        auto self = weak.lock();
        if (!self)
            co_return;
        co_await self->handleBankReturn(ended);
        // Cleared only after the summary was read again, so no second link can start on the old
        // bank state.
        self->setLinking(false);
    });
}

// Reads the summary again for every outcome, including `failed`, because the bank's state comes
// from the service and not from how the page ended. A page that did not open can therefore be
// followed by a second notice.
runtime::Task<void> EarningsViewModel::handleBankReturn(EarningsBankLinkReturn ended)
{
    if (ended == EarningsBankLinkReturn::failed)
        bankNotices_.send(BankNotice::of(BankNotice::Kind::pageDidntOpen));
    std::optional<PelloraCore::Affiliate> read;
    std::optional<QString> failure;
    try {
        read = co_await dependencies_.affiliateClient->summary();
    } catch (...) {
        failure = failureText();
    }
    if (failure) {
        bankNotices_.send(BankNotice::failed(*failure));
        co_return;
    }
    if (!read)
        co_return;
    setState(*read);
    const auto& bank = read->summary().bank;
    // No bank at all counts as still needing details. An expired link is reported only in that
    // case; if the bank is already verifying, that is the notice sent instead.
    const bool needsDetails = !bank || bank->state == Bank::StatePayload::needsDetails;
    if (ended == EarningsBankLinkReturn::expired && needsDetails)
        bankNotices_.send(BankNotice::of(BankNotice::Kind::expired));
    else if (bank && bank->state == Bank::StatePayload::verifying)
        bankNotices_.send(BankNotice::of(BankNotice::Kind::verifying));
    else if (bank && bank->state == Bank::StatePayload::ready)
        bankNotices_.send(BankNotice::of(BankNotice::Kind::ready));
}

void EarningsViewModel::closeBankPrompt()
{
    BankPrompt prompt = bankPrompt_.value();
    if (prompt.isLinking || prompt.isClosed)
        return;
    // Nothing in this class sets the flag back to false, so closing lasts as long as the model.
    prompt.isClosed = true;
    bankPrompt_.send(prompt);
}

bool EarningsViewModel::showsBankPrompt() const
{
    if (bankPrompt_.value().isClosed)
        return false;
    // A missing bank or one that needs details goes on to the gate; any other state means there is
    // nothing to ask for. A gate without a `read` function counts as off.
    if (const auto& bank = state().summary().bank; bank && bank->state != Bank::StatePayload::needsDetails)
        return false;
    return dependencies_.bankGate.read && dependencies_.bankGate.read();
}

std::vector<PelloraUI::PelloraStatsView::Stat> EarningsViewModel::stats(const QLocale& locale) const
{
    const auto& counts = state().summary().counts;
    QString rate = QStringLiteral("–");
    // Guards the division: 3 subscribed of 12 signups gives 0.25, while no signups leaves the
    // dash.
    if (counts.signups >= 1) {
        rate = EarningsFormats::percent(double(counts.subscribed) / double(counts.signups), locale);
    }
    return {
        {locale.toString(counts.signups), EarningsWording::signupsLabel()},
        {locale.toString(counts.subscribed), EarningsWording::subscribedLabel()},
        {rate, EarningsWording::subscribeRateLabel()},
    };
}

std::optional<EarningsScriptsSection::Content>
EarningsViewModel::scriptsContent(const PelloraCore::Affiliate& affiliate, const std::optional<QString>& city) const
{
    const auto usable = EarningsScripts::usableScripts(affiliate.scripts(), affiliate.referredFirstMonthBonusPercent());
    if (usable.empty())
        return std::nullopt;
    EarningsScriptsSection::Content content;
    // The count includes the lead: four usable scripts give a count of 4 and three tiles.
    content.count = std::int64_t(usable.size());
    // The first usable script leads whether or not it is the pick; `isPick` only decides about the
    // pill.
    const auto& lead = usable.front();
    content.lead = {
        .id = lead.id,
        .isPick = lead.isPick,
        .length = EarningsWording::aboutLengthTag(lead.category, lead.seconds),
        .lengthLabel = EarningsWording::lengthSpoken(lead.category, lead.seconds),
        .title = lead.title,
        .script = filledOpening(lead, affiliate, city, 2),
    };
    for (std::size_t i = 1; i < usable.size(); ++i)
        content.others.push_back(EarningsScriptsSection::Tile::forScript(usable[i], affiliate, city));
    return content;
}

void EarningsViewModel::record(const QString& scriptId)
{
    // Nothing is published when `perform` returns no request.
    if (auto request = dependencies_.actions.perform(EarningsScriptActions::Action::record, scriptId, state()))
        scriptRequests_.send(*request);
}

std::optional<QString> EarningsViewModel::city() const
{
    return dependencies_.cityStore ? dependencies_.cityStore->city() : std::nullopt;
}

std::optional<EarningsScripts::Filled> EarningsViewModel::firstLine(const QString& city,
                                                                    const EarningsCityQuestion& question) const
{
    const auto& affiliate = state();
    const auto script = scriptWithId(affiliate, question.scriptId);
    if (!script)
        return std::nullopt;
    // Cleans the city as `useCity` does, so the preview matches what would be stored: "  Lisbon "
    // is shown as "Lisbon". A blank entry becomes none and reads "your city".
    return EarningsScripts::cityLine(script->script, EarningsScripts::cleanCity(city), affiliate.code(),
                                     affiliate.referredFirstMonthBonusPercent())
        .quoted();
}

void EarningsViewModel::useCity(const QString& city, const EarningsCityQuestion& question)
{
    const auto cleaned = EarningsScripts::cleanCity(city);
    // A blank city stores nothing and does not run the action that was waiting for it.
    if (!cleaned)
        return;
    // Stored before the waiting action runs, so anything that reads the store from then on finds
    // the new city.
    if (dependencies_.cityStore)
        dependencies_.cityStore->setCity(cleaned);
    if (question.then)
        if (auto request = dependencies_.actions.perform(*question.then, question.scriptId, state()))
            scriptRequests_.send(*request);
}

} // namespace Pellora
