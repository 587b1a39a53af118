#pragma once
// Subjects: publishers that code sends values into.
//
// - PassthroughSubject<T>: send() delivers to the current subscribers.
// - CurrentValueSubject<T>: also keeps a current value, which a new subscriber gets
//   first, synchronously, during its subscription. `sharedPublisher()` hands out the
//   values as the subject holds them, read-only and shared, for values too large to copy
//   for each subscriber.
//
// A value sent is held once: the current value, the deliveries and the values waiting
// for a subscriber still receiving the current one all share it.
//
// A subject is a handle: copies share one subject, and so do the publishers it hands
// out, which keep it alive. send() delivers synchronously on the sender's thread and may
// be called from any thread, as may subscribing and cancelling; no lock is held while a
// subscriber runs, so a subscriber may send again or cancel itself (it then gets nothing
// more). finish() completes every subscriber; a later subscriber gets the completion at
// once, and later sends are ignored.

#include "platform/runtime/Publisher.h"
#include "platform/runtime/ThreadSafety.h"

#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace runtime {

namespace detail {

template <class T>
class SubjectCore : public std::enable_shared_from_this<SubjectCore<T>> {
public:
    // A core with a current value replays it to each new subscriber. Each value sent is
    // held once, read-only: the current value and every delivery of it share it.
    explicit SubjectCore(std::optional<T> current)
        : keepsCurrent_(current.has_value())
        , current_(current ? std::make_shared<const T>(std::move(*current)) : nullptr)
    {
    }

    std::optional<T> current() const
    {
        MutexLock lock(mutex_);
        if (!current_)
            return std::nullopt;
        return *current_;
    }

    // The current value as held, shared; none without one.
    std::shared_ptr<const T> held() const
    {
        MutexLock lock(mutex_);
        return current_;
    }

    void send(T value) { sendShared(std::make_shared<const T>(std::move(value))); }

    void sendShared(std::shared_ptr<const T> shared)
    {
        std::vector<std::shared_ptr<Entry>> ready;
        {
            MutexLock lock(mutex_);
            if (finished_)
                return;
            ready.reserve(entries_.size());
            for (const auto& entry : entries_) {
                if (entry->handingOver)
                    entry->backlog.push_back(shared);
                else
                    ready.push_back(entry);
            }
            if (keepsCurrent_)
                current_ = shared;
        }
        for (const auto& entry : ready)
            entry->deliver(shared);
    }

    void finish()
    {
        std::vector<std::shared_ptr<Entry>> dropped; // released outside the lock
        std::vector<std::shared_ptr<Entry>> ended;
        {
            MutexLock lock(mutex_);
            if (finished_)
                return;
            finished_ = true;
            dropped.swap(entries_);
            for (const auto& entry : dropped) {
                // One still receiving the current value completes after its backlog.
                if (entry->handingOver)
                    entry->completionWaiting = true;
                else
                    ended.push_back(entry);
            }
        }
        for (const auto& entry : ended)
            entry->complete();
    }

    Publisher<T> publisher()
    {
        return Access::make<T>([core = this->shared_from_this()](Subscriber<T> subscriber) {
            Subscriber<Shared> shared;
            shared.value = [value = std::move(subscriber.value)](const Shared& held) { value(*held); };
            shared.completion = std::move(subscriber.completion);
            return core->subscribe(std::move(shared));
        });
    }

    // The values as the subject holds them, not copied.
    Publisher<std::shared_ptr<const T>> sharedPublisher()
    {
        return Access::make<Shared>([core = this->shared_from_this()](Subscriber<Shared> subscriber) {
            return core->subscribe(std::move(subscriber));
        });
    }

private:
    using Shared = std::shared_ptr<const T>;

    struct Entry {
        explicit Entry(Subscriber<Shared> s) : subscriber(std::move(s)) {}

        void deliver(const Shared& value) const
        {
            if (active.load())
                subscriber.value(value);
        }
        void complete()
        {
            if (active.exchange(false) && subscriber.completion)
                subscriber.completion();
        }

        const Subscriber<Shared> subscriber;
        std::atomic<bool> active{true};
        // Guarded by the core's mutex. While the subscribing thread hands over the
        // current value, values sent meanwhile (and the completion) wait here so that
        // they arrive after it, in order.
        bool handingOver = false;
        std::deque<Shared> backlog;
        bool completionWaiting = false;
    };

    AnyCancellable subscribe(Subscriber<Shared> subscriber)
    {
        auto entry = std::make_shared<Entry>(std::move(subscriber));
        Shared first;
        bool finished = false;
        {
            MutexLock lock(mutex_);
            finished = finished_;
            if (!finished) {
                entries_.push_back(entry);
                first = current_;
                entry->handingOver = first != nullptr;
            }
        }
        if (finished) {
            entry->complete();
            return {};
        }
        AnyCancellable token([core = this->weak_from_this(), weakEntry = std::weak_ptr<Entry>(entry)] {
            auto entry = weakEntry.lock();
            if (!entry)
                return; // already dropped by finish()
            entry->active.store(false);
            if (auto self = core.lock())
                self->remove(entry);
        });
        if (first)
            handOver(*entry, std::move(first));
        return token;
    }

    void handOver(Entry& entry, Shared first)
    {
        entry.deliver(first);
        for (;;) {
            std::deque<Shared> batch;
            bool done = false;
            bool complete = false;
            {
                MutexLock lock(mutex_);
                if (entry.backlog.empty()) {
                    entry.handingOver = false;
                    done = true;
                    complete = entry.completionWaiting;
                } else {
                    batch.swap(entry.backlog);
                }
            }
            for (const auto& value : batch)
                entry.deliver(value);
            if (done) {
                if (complete)
                    entry.complete();
                return;
            }
        }
    }

    void remove(const std::shared_ptr<Entry>& entry)
    {
        MutexLock lock(mutex_);
        std::erase(entries_, entry);
    }

    mutable Mutex mutex_;
    const bool keepsCurrent_;
    Shared current_ TOVO_GUARDED_BY(mutex_);
    std::vector<std::shared_ptr<Entry>> entries_ TOVO_GUARDED_BY(mutex_);
    bool finished_ TOVO_GUARDED_BY(mutex_) = false;
};

} // namespace detail

template <class T>
class PassthroughSubject {
public:
    PassthroughSubject() : core_(std::make_shared<detail::SubjectCore<T>>(std::nullopt)) {}

    void send(T value) const { core_->send(std::move(value)); }
    void finish() const { core_->finish(); }
    Publisher<T> publisher() const { return core_->publisher(); }

private:
    std::shared_ptr<detail::SubjectCore<T>> core_;
};

template <class T>
class CurrentValueSubject {
public:
    explicit CurrentValueSubject(T initial)
        : core_(std::make_shared<detail::SubjectCore<T>>(std::optional<T>(std::move(initial))))
    {
    }

    T value() const { return *core_->current(); }
    // The current value as the subject holds it, read-only and shared: no copy.
    std::shared_ptr<const T> sharedValue() const { return core_->held(); }
    // Sends a value already held shared (never null), which is then held as it is.
    void sendShared(std::shared_ptr<const T> value) const { core_->sendShared(std::move(value)); }
    // Sets the current value, then delivers it; ignored once finished.
    void send(T value) const { core_->send(std::move(value)); }
    void finish() const { core_->finish(); }
    Publisher<T> publisher() const { return core_->publisher(); }
    // The same values as shared read-only copies, each the one the subject holds: a large
    // value is held once however many follow it.
    Publisher<std::shared_ptr<const T>> sharedPublisher() const { return core_->sharedPublisher(); }

private:
    std::shared_ptr<detail::SubjectCore<T>> core_;
};

} // namespace runtime
