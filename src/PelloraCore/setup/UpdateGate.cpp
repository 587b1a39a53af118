/*
 * Turns an update policy into the ask that subscribers see. start() feeds in the kept policy and
 * refresh() a fetched one, which it also keeps; both end in apply(), where the evaluator's verdict
 * is weighed against the ask already showing. openStore(), dismiss() and askDidAppear() then act
 * on that current ask. Two flags, read and set on the main thread, keep refreshes and store
 * openings from overlapping.
 */
#include "PelloraCore/setup/UpdateGate.h"

#include "platform/openurl/OpenURL.h"
#include "platform/runtime/Executor.h"
#include "platform/runtime/Logger.h"

namespace PelloraCore {

UpdateGate::Dependencies UpdateGate::liveDependencies(std::shared_ptr<PelloraAPIContract::AccountAPI> client,
                                                      std::shared_ptr<defaults::Store> defaults, const QUrl& origin,
                                                      std::optional<QString> currentVersion)
{
    return {std::make_shared<LiveUpdatePolicySource>(std::move(client)),
            std::move(defaults),
            origin.toString(QUrl::FullyEncoded),
            std::move(currentVersion),
            [](QUrl url) { return openurl::openURL(std::move(url)); },
            [](const RUZadedaDUR::APIFailure& failure) {
                // Built on the first failure and reused for later ones.
                static const runtime::Logger log(QStringLiteral("com.yarrowdune.vovuzu"), QStringLiteral("updates"));
                log.error("Couldn't read the update policy: {}", runtime::pub(failure.what()));
            }};
}

// The constructor is private, which rules out make_shared. The gate has to be owned by a
// shared_ptr because refresh() and openStore() call shared_from_this().
std::shared_ptr<UpdateGate> UpdateGate::create(Dependencies dependencies)
{
    return std::shared_ptr<UpdateGate>(new UpdateGate(std::move(dependencies)));
}

// evaluator_ reads from dependencies_, so dependencies_ must stay declared before it in the class:
// members are initialised in declaration order.
UpdateGate::UpdateGate(Dependencies dependencies)
    : dependencies_(std::move(dependencies))
    , evaluator_(dependencies_.defaults, dependencies_.currentVersion)
{
}

std::optional<UpdatePolicy> UpdateGate::readCachedPolicy() const
{
    auto data = dependencies_.defaults->value<QByteArray>(policyKey(dependencies_.environment));
    if (!data)
        return std::nullopt;
    return UpdatePolicy::fromJSON(*data); // kept data that no longer reads stays, unreported
}

void UpdateGate::keepPolicy(const std::optional<UpdatePolicy>& policy)
{
    const QString key = policyKey(dependencies_.environment);
    if (!policy) {
        dependencies_.defaults->remove(key);
        return;
    }
    try {
        dependencies_.defaults->set(key, policy->toJSON());
    } catch (const std::exception&) {
        // When the new policy cannot be kept, the older copy goes too, so the next start() does
        // not apply an outdated verdict.
        dependencies_.defaults->remove(key);
    }
}

void UpdateGate::apply(const std::optional<UpdatePolicy>& policy)
{
    std::optional<UpdateAsk> ask;
    if (policy) {
        const auto decision = evaluator_.evaluate(policy->minimumVersion, policy->latestVersion);
        switch (decision.kind) {
        case YDAppStorage::UpgradeGateEvaluator::Decision::Kind::force:
            ask = UpdateAsk::required(policy->appStoreURL);
            break;
        case YDAppStorage::UpgradeGateEvaluator::Decision::Kind::soft:
            ask = UpdateAsk::offered(decision.latestVersion, policy->appStoreURL);
            break;
        case YDAppStorage::UpgradeGateEvaluator::Decision::Kind::none:
            break;
        }
    }
    const auto current = state().ask;
    // An unchanged ask is not sent again, so subscribers see no repeat after each refresh.
    if (ask == current)
        return;
    // An offer already on screen stays until it is dismissed.
    if (!ask && current && current->kind == UpdateAsk::Kind::offered)
        return;
    stateSubject_.send(State{ask});
}

void UpdateGate::start()
{
    Q_ASSERT(runtime::isMainThread());
    apply(readCachedPolicy());
}

runtime::Task<void> UpdateGate::refresh()
{
    Q_ASSERT(runtime::isMainThread());
    // Keeps the gate alive while the fetch is suspended.
    auto self = shared_from_this();
    // A second call returns at once; it does not wait for the running refresh or its result.
    if (isRefreshing_)
        co_return;
    isRefreshing_ = true;
    std::optional<RUZadedaDUR::APIFailure> failure;
    std::optional<UpdatePolicy> policy;
    try {
        policy = co_await dependencies_.source->fetchPolicy();
    } catch (...) {
        failure = RUZadedaDUR::APIFailure::from(std::current_exception());
    }
    // A failed fetch leaves both the kept policy and the current ask as they were. A successful
    // answer without a policy is different: it removes the kept copy and withdraws a required ask.
    if (failure) {
        dependencies_.report(*failure);
    } else {
        keepPolicy(policy);
        apply(policy);
    }
    isRefreshing_ = false;
}

void UpdateGate::chooseUpdate()
{
    // The queued task holds the gate weakly, so a gate destroyed before the task runs is simply
    // skipped.
    std::weak_ptr<UpdateGate> weak = weak_from_this();
    runtime::spawnOnMain([weak]() -> runtime::Task<void> {
        if (auto self = weak.lock())
            co_await self->openStore();
    });
}

runtime::Task<void> UpdateGate::openStore()
{
    Q_ASSERT(runtime::isMainThread());
    auto self = shared_from_this();
    // A copy, so a refresh that changes the state while the link is opening does not affect this
    // attempt.
    const auto ask = state().ask;
    if (!ask || isOpeningStore_)
        co_return;
    isOpeningStore_ = true;
    bool opened = false;
    // The link comes from the service: only a web page may be opened with it.
    if (ask->appStoreURL.scheme() == QStringLiteral("https")) {
        try {
            opened = co_await dependencies_.openURL(ask->appStoreURL);
        } catch (...) {
            opened = false;
        }
    }
    // A link that is not https, a refusal and an exception all arrive here as false and send one
    // event.
    if (!opened)
        storeFailureSubject_.send(std::monostate{});
    isOpeningStore_ = false;
}

// A required ask ignores this and stays.
void UpdateGate::dismiss()
{
    const auto ask = state().ask;
    if (ask && ask->kind == UpdateAsk::Kind::offered)
        stateSubject_.send(State{});
}

void UpdateGate::askDidAppear()
{
    const auto ask = state().ask;
    // Only offers are recorded as shown, under the version they name.
    if (ask && ask->kind == UpdateAsk::Kind::offered)
        evaluator_.markSoftUpgradeShown(ask->latestVersion);
}

// Works on the defaults alone and leaves a running gate's state as it is. The environment must be
// the same text the gate was given, or the policy key will not match.
void UpdateGate::forget(defaults::Store& defaults, const QString& environment)
{
    defaults.remove(policyKey(environment));
    YDAppStorage::UpgradeGateEvaluator::forgetSoftUpgradeShown(defaults);
}

} // namespace PelloraCore
