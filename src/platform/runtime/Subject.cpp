#include "platform/runtime/Subject.h"

namespace runtime {

// MARK: AnyCancellable

struct AnyCancellable::State {
    explicit State(std::function<void()> cancel) : action(std::move(cancel)) {}
    ~State() { run(); }

    // The action is taken out under the lock and run outside it, so it runs once even
    // when cancel() races with itself, and may cancel this very token again.
    void run()
    {
        std::function<void()> taken;
        {
            MutexLock lock(mutex);
            taken.swap(action);
        }
        if (taken)
            taken();
    }

    Mutex mutex;
    std::function<void()> action TOVO_GUARDED_BY(mutex);
};

AnyCancellable::AnyCancellable(std::function<void()> cancel)
    : state_(std::make_shared<State>(std::move(cancel)))
{
}

void AnyCancellable::cancel() const
{
    if (state_)
        state_->run();
}

void AnyCancellable::store(std::vector<AnyCancellable>& into) const
{
    into.push_back(*this);
}

// MARK: Upstreams

namespace detail {

void Upstreams::hold(AnyCancellable token)
{
    {
        MutexLock lock(mutex_);
        if (!cancelled_) {
            tokens_.push_back(std::move(token));
            return;
        }
    }
    token.cancel();
}

void Upstreams::cancel()
{
    std::vector<AnyCancellable> taken;
    {
        MutexLock lock(mutex_);
        cancelled_ = true;
        taken.swap(tokens_);
    }
    for (const auto& token : taken)
        token.cancel();
}

} // namespace detail

} // namespace runtime
