#pragma once
// Whether this build must be updated (a required update) or may be (an offered one),
// from the upgrade policy in the service's bootstrap answer. The last policy read is
// kept in the defaults under "update.policy." + the service origin and applied at the
// next launch before the service is asked; refresh() reads it again.
//
//   auto gate = PelloraCore::UpdateGate::create(dependencies);
//   gate->start();                                   // the kept policy's verdict
//   auto bag = gate->statePublisher().sink(show);    // current state first
//   co_await gate->refresh();                        // on each return to the foreground
//
// Main thread. An offered update on screen stays until dismiss(); a required one stays
// while the service cannot be reached. The store page opens only over https: any other
// link counts as a failure to open it (storeFailures).

#include "PelloraCore/setup/UpdatePolicySource.h"
#include "RUZadedaDUR/APIFailure.h"
#include "foundation/YDAppStorage/YDAppStorage.h"
#include "platform/defaults/Defaults.h"
#include "platform/runtime/Publisher.h"
#include "platform/runtime/Subject.h"

#include <functional>
#include <memory>
#include <optional>
#include <variant>

namespace PelloraCore {

struct UpdateAsk {
    enum class Kind { required, offered };
    Kind kind = Kind::required;
    QString latestVersion; // offered only
    QUrl appStoreURL;

    static UpdateAsk required(QUrl appStoreURL) { return {Kind::required, {}, std::move(appStoreURL)}; }
    static UpdateAsk offered(QString latestVersion, QUrl appStoreURL)
    {
        return {Kind::offered, std::move(latestVersion), std::move(appStoreURL)};
    }

    bool operator==(const UpdateAsk&) const = default;
};

class UpdateGate final : public std::enable_shared_from_this<UpdateGate> {
public:
    struct State {
        std::optional<UpdateAsk> ask;
        bool operator==(const State&) const = default;
    };

    struct Dependencies {
        std::shared_ptr<UpdatePolicySource> source;
        std::shared_ptr<defaults::Store> defaults;
        QString environment; // the service origin's absolute text
        std::optional<QString> currentVersion;
        // Opens the link on the main thread; answers whether it opened.
        std::function<runtime::Task<bool>(QUrl)> openURL;
        std::function<void(const RUZadedaDUR::APIFailure&)> report;
    };

    // The composition root's: the live source over `client`, the desktop's link
    // handler, and a report that logs "Couldn't read the update policy: ...".
    static Dependencies liveDependencies(std::shared_ptr<PelloraAPIContract::AccountAPI> client,
                                         std::shared_ptr<defaults::Store> defaults, const QUrl& origin,
                                         std::optional<QString> currentVersion);

    static std::shared_ptr<UpdateGate> create(Dependencies dependencies);

    State state() const { return stateSubject_.value(); }
    runtime::Publisher<State> statePublisher() const { return stateSubject_.publisher(); }
    // One event each time openStore() could not open the store page.
    runtime::Publisher<std::monostate> storeFailures() const { return storeFailureSubject_.publisher(); }

    void start();
    runtime::Task<void> refresh();
    void chooseUpdate();
    runtime::Task<void> openStore();
    void dismiss();
    void askDidAppear();
    static void forget(defaults::Store& defaults, const QString& environment);

    static QString policyKey(const QString& environment) { return QStringLiteral("update.policy.") + environment; }

private:
    explicit UpdateGate(Dependencies dependencies);
    std::optional<UpdatePolicy> readCachedPolicy() const;
    void keepPolicy(const std::optional<UpdatePolicy>& policy);
    void apply(const std::optional<UpdatePolicy>& policy);

    runtime::CurrentValueSubject<State> stateSubject_{State{}};
    runtime::PassthroughSubject<std::monostate> storeFailureSubject_;
    const Dependencies dependencies_;
    YDAppStorage::UpgradeGateEvaluator evaluator_;
    bool isRefreshing_ = false;
    bool isOpeningStore_ = false;
};

} // namespace PelloraCore
