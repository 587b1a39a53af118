/*
 * Forgets an account by awaiting a list of stores one after another in a coroutine, and wraps
 * plain callbacks so that they can stand in that list. An exception from a store or a callback
 * surfaces at the loop's await, where it is logged before the loop moves on.
 */
#include "DAVuvuvoziz/AccountForgetting.h"

#include "platform/runtime/Logger.h"

#include <exception>
#include <utility>

namespace DAVuvuvoziz {

namespace {

const runtime::Logger& forgettingLog()
{
    static const runtime::Logger logger("com.yarrowdune.vovuzu", "storage");
    return logger;
}

class ForgettingStep final : public AccountForgetting {
public:
    explicit ForgettingStep(std::function<void(const QString&)> forget) : forget_(std::move(forget)) {}

    runtime::Task<void> forgetAccount(QString accountId) override
    {
        forget_(accountId);
        // With nothing to await, this is what makes the function a coroutine, so the callback's
        // exception travels through the task.
        co_return;
    }

private:
    std::function<void(const QString&)> forget_;
};

} // namespace

AccountForgetters::AccountForgetters(std::vector<std::shared_ptr<AccountForgetting>> stores) : stores_(std::move(stores)) {}

std::shared_ptr<AccountForgetting> AccountForgetters::step(std::function<void(const QString& accountId)> forget)
{
    return std::make_shared<ForgettingStep>(std::move(forget));
}

// The id is taken by value because the coroutine needs it again after each suspension, when the
// caller's string may be gone.
runtime::Task<void> AccountForgetters::forgetAccount(QString accountId)
{
    // Held in the frame: a store stays until its own forgetting has ended.
    const std::vector<std::shared_ptr<AccountForgetting>> stores = stores_;
    for (const auto& store : stores) {
        try {
            co_await store->forgetAccount(accountId);
        } catch (const std::exception& error) {
            // One store's failure leaves the others to forget what they keep.
            forgettingLog().error("A store didn't forget a deleted account: {}", runtime::pub(QString::fromUtf8(error.what())));
        }
    }
}

} // namespace DAVuvuvoziz
