/*
 * Takes typed text through normalisation into one published state, and a claim from that state
 * through an asynchronous request to one of three ends: the router, a problem in the state, or a
 * notice. State changes go through `mutate`, so readers get whole states. `claim` marks the state
 * busy before its task starts, and `claiming` uses the model again only after locking its weak
 * pointer.
 */
#include "Pellora/earnings/EarningsCodeViewModel.h"

#include "PelloraCore/values/FailureTexts.h"
#include "platform/runtime/Executor.h"

namespace Pellora {

using PelloraAPIContract::Components::Schemas::APIErrorCode;
using RUZadedaDUR::APIFailure;

QString EarningsCodeViewModel::normalized(const QString& text)
{
    // Upper-casing first: it may lengthen the text, and a letter it makes counts.
    const QString upper = text.toUpper();
    // For example, "ab-c 12" becomes "AB-C 12" and is kept as "ABC12"; text with nothing to keep
    // gives an empty string.
    QString kept;
    kept.reserve(std::min(upper.size(), maximumLength));
    for (const QChar unit : upper) {
        // Every kept scalar is ASCII, so UTF-16 units stand for scalars here: surrogate
        // halves and everything else are dropped alike.
        const char16_t c = unit.unicode();
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')) {
            kept.append(unit);
            if (kept.size() == maximumLength)
                break;
        }
    }
    return kept;
}

std::shared_ptr<EarningsCodeViewModel>
EarningsCodeViewModel::create(std::shared_ptr<PelloraCore::AffiliateClientProtocol> affiliateClient,
                              std::shared_ptr<EarningsCodeRouting> router)
{
    return std::make_shared<EarningsCodeViewModel>(Private{}, std::move(affiliateClient), std::move(router));
}

EarningsCodeViewModel::EarningsCodeViewModel(Private, std::shared_ptr<PelloraCore::AffiliateClientProtocol> affiliateClient,
                                             std::shared_ptr<EarningsCodeRouting> router)
    : affiliateClient_(std::move(affiliateClient)), router_(std::move(router))
{
}

// Changes a copy and sends it once, so fields set in one `change` are published together.
void EarningsCodeViewModel::mutate(const std::function<void(State&)>& change)
{
    State next = state_.value();
    change(next);
    state_.send(std::move(next));
}

void EarningsCodeViewModel::update(const QString& text)
{
    const QString code = normalized(text);
    // Going from "ABC" to "abc-" gives the same code, so nothing is sent and a problem on show
    // stays.
    if (code == state_.value().code)
        return;
    mutate([&code](State& state) {
        state.code = code;
        state.problem.reset();
    });
}

void EarningsCodeViewModel::claim()
{
    const State now = state_.value();
    if (now.code.size() < minimumLength || now.isClaiming)
        return;
    // Set before the task is spawned, so a second call made before the answer returns at the check
    // above.
    mutate([](State& state) {
        state.isClaiming = true;
        state.problem.reset();
    });
    // The code is copied: an edit during the claim changes neither the request nor the code later
    // named as taken.
    runtime::spawnOnMain([weak = weak_from_this(), client = affiliateClient_, code = now.code] {
        return claiming(weak, client, code);
    });
}

// Static, with parameters by value: they live in the coroutine's frame across each wait without
// keeping the model alive.
runtime::Task<void> EarningsCodeViewModel::claiming(std::weak_ptr<EarningsCodeViewModel> weak,
                                                    std::shared_ptr<PelloraCore::AffiliateClientProtocol> client,
                                                    QString code)
{
    // C++ does not allow co_await inside a catch handler, so the failure is carried out of it to
    // the second request below.
    std::optional<APIFailure> failure;
    try {
        const PelloraCore::Affiliate affiliate = co_await client->createCode(code);
        if (auto self = weak.lock())
            self->router_->showEarnings(affiliate);
        co_return;
    } catch (...) {
        failure = APIFailure::from(std::current_exception());
    }
    // With the model gone nobody can use the answer, so the summary request is spared.
    if (weak.expired())
        co_return;
    if (PelloraCore::apiCode(*failure) == APIErrorCode::referralOwnerHasCode) {
        // The account has a code already: its affiliate leads on to the earnings screen.
        std::optional<PelloraCore::Affiliate> existing;
        try {
            existing = co_await client->summary();
        } catch (...) {
            existing.reset();
        }
        auto self = weak.lock();
        if (!self)
            co_return;
        if (existing) {
            self->router_->showEarnings(*existing);
            co_return;
        }
        // The notice tells of the first refusal, not of what made the summary fail.
        self->noticeSubject_.send(PelloraCore::message(*failure));
        self->mutate([](State& state) { state.isClaiming = false; });
        co_return;
    }
    if (auto self = weak.lock())
        self->refused(*failure, code);
}

// Sorts the failure into a problem or a notice; each path also clears `isClaiming`, without which
// `claim` would go on returning early.
void EarningsCodeViewModel::refused(const APIFailure& failure, const QString& code)
{
    const auto known = PelloraCore::apiCode(failure);
    if (known == APIErrorCode::invalidReferralCode) {
        mutate([](State& state) {
            state.problem = Problem::invalid();
            state.isClaiming = false;
        });
        return;
    }
    if (known == APIErrorCode::referralCodeTaken) {
        mutate([&code](State& state) {
            state.problem = Problem::taken(code);
            state.isClaiming = false;
        });
        return;
    }
    noticeSubject_.send(PelloraCore::message(failure));
    mutate([](State& state) { state.isClaiming = false; });
}

} // namespace Pellora
