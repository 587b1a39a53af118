#pragma once
// What this computer keeps of an account, forgotten once the service has deleted the
// account: every store that keeps something of accounts answers to `AccountForgetting`,
// and the composition root lists them all, in order, in one `AccountForgetters`, which
// is the only way the application forgets an account. Each store forgets its own files
// and state, whether or not the account is signed in now or owns the data; a store that
// holds nothing of the account does nothing. Nothing fails: a store logs what it could
// not remove, and the stores after it still forget.
//
//   auto forgetting = std::make_shared<AccountForgetters>(std::vector<std::shared_ptr<AccountForgetting>>{
//       AccountForgetters::step([bookmarks](const QString& id) { bookmarks->forgetAccount(id); }), library});
//   co_await forgetting->forgetAccount(accountId);   // back once every store has forgotten
//
// Main thread only. The caller keeps the forgetters alive until the task has ended.

#include "platform/runtime/Task.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace DAVuvuvoziz {

class AccountForgetting {
public:
    virtual ~AccountForgetting() = default;
    // Returns once everything this store keeps of `accountId` is gone (or could not be
    // removed, which it has logged).
    virtual runtime::Task<void> forgetAccount(QString accountId) = 0;
};

class AccountForgetters final : public AccountForgetting {
public:
    explicit AccountForgetters(std::vector<std::shared_ptr<AccountForgetting>> stores);

    // A store whose forgetting is over when `forget` returns.
    static std::shared_ptr<AccountForgetting> step(std::function<void(const QString& accountId)> forget);

    // Every store in list order, each awaited before the next.
    runtime::Task<void> forgetAccount(QString accountId) override;

    const std::vector<std::shared_ptr<AccountForgetting>>& stores() const { return stores_; }

private:
    std::vector<std::shared_ptr<AccountForgetting>> stores_;
};

} // namespace DAVuvuvoziz
